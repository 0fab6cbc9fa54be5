#pragma once

// A look at the settings file before its keys are read: what stands in its
// place when it is no readable file, and whether a file the program wrote
// has been cut short since. Reading the keys themselves belongs to the
// settings load.

#include <QDir>
#include <QString>
#include <QStringList>

namespace SettingsFileCheck {

// The largest settings file read: some hundred times any the program writes.
constexpr qint64 kLargestSettingsFile = 4 * 1024 * 1024;

enum class Outcome {
    Readable,   // a plain file that reads (or nothing there at all)
    SetAside,   // it could not be read, and has been moved aside as "Pelkarini.bad"
    LeftAsItIs, // it could not be read, nor moved aside: nothing is read from it
};

// A settings file that cannot be read at all (a folder, pipe, device or link
// to nothing in its place, a file this user may not read, one far too large)
// is moved aside and the transcriber told, with the system's reason; the
// defaults take its place. Nothing is opened that could wait (a pipe) or
// never end (a device).
Outcome SetAsideUnreadable(const QDir &data, const QString &path);

// A settings file the program wrote (it begins with the one-space line a
// save puts before a section) that lacks sections the program always writes
// (sections, in their order) was cut short: a disk fault, a copy
// interrupted. The transcriber is told once, naming the file and what is
// missing, and a copy of the file as it is kept as "Pelkarini.cut" before
// anything writes it again. Nothing is said for a file of the program's that
// is whole or holds no setting yet, nor for one written by hand.
void KeepCopyIfCutShort(const QDir &data, const QString &path, const QStringList &sections);

} // namespace SettingsFileCheck
