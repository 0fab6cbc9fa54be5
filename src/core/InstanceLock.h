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
// Something else than a plain file where a lock file belongs (a folder, a
// pipe, a device, a link) is no copy's lock: it is moved aside beside it
// (its name and ".bad"), the transcriber is told, and the lock taken.
//
// Takes the home's lock for this run (the runtime folder's when the home
// cannot hold one). Returns false when another running copy holds it, or
// when no lock can be made at all; FailureText() then says which. Nothing
// is written then.
bool acquire();
// Takes the data folder's lock, once the folder is known and before
// anything in it is read or written. Returns false when another running
// copy holds it, or when the folder cannot hold a lock file (read-only for
// now, perhaps): a copy without the lock could write its work file beside
// another's once the folder is writable. FailureText() says which.
bool acquireDataFolder(const QString &dataFolder);
// The message for the last acquire that returned false: the running copy
// and the lock file that stopped it, or the lock that cannot be made and
// the system's reason.
QString FailureText();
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
