#pragma once

// The one-copy-at-a-time rule. Two lock files are held for the whole run:
// one in the user's home (the runtime folder's only when the home cannot
// hold one), and one in the data folder, since what a second copy must not
// reach is the work file there, whichever home its settings come from.
//
// A lock belongs to a live copy while that copy holds the file locked (an
// flock the system drops when the process ends, however it ends). A lock
// file no process holds is stale whatever it says: one a crashed copy left,
// or one a power cut left empty or half-written, never blocks a start.

#include <QString>

namespace InstanceLock {
// Takes the home's lock for this run. Returns false when another running
// copy holds it; nothing is written then.
bool acquire();
// Takes the data folder's lock, once the folder is known and before
// anything in it is read or written. Returns false when another running
// copy holds it. A folder that cannot hold a lock file at all is no reason
// to refuse the start (nothing can be written there either).
bool acquireDataFolder(const QString &dataFolder);
// Gives both locks up (shut-down, tests).
void release();
// The home's lock file path.
QString path();
// The data folder's lock file path.
QString dataFolderPath(const QString &dataFolder);
// The lock file that refused the last acquire, for the message.
QString refusedBy();
// What the transcriber is told when a start is refused: that Pelkar is
// running, and how to clear a lock no copy holds any more.
QString RefusalText(const QString &lockFile);
} // namespace InstanceLock
