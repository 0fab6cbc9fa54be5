#pragma once

// What the program asks of the file system while a test watches: every
// flush (fsync, fdatasync) and every file renamed or linked into place under
// a folder, in order, from the program's code and Qt's alike. The test
// executable that links this file stands in for those calls of the C
// library (they are passed on unchanged), so that it counts and orders them
// without tracing.
//
// From the record, UndoUnflushedNames builds what a power cut right after
// the recorded calls could leave on the disk: a name change reaches the disk
// for certain only once its folder is flushed after it.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace FileOpRecorder {

struct Op
{
    enum class Kind { Flush, Rename, Link };
    Kind kind = Kind::Flush;
    // The file or folder flushed; the name renamed or linked to.
    QString path;
    // Renamed or linked from ("" for a file linked from its descriptor).
    QString source;
    // A flush of a folder (its names) rather than of a file.
    bool folder = false;
    // What stood at path before a rename or link put another file there.
    bool hadPrior = false;
    QByteArray prior;
};

// Records the calls on paths under root (an absolute folder) from now on.
void start(const QString &root);
// Stops recording and gives what was recorded.
QList<Op> stop();

// The flushes among the calls, each as "file" or "folder/" relative to
// root, in order.
QStringList flushes(const QList<Op> &ops, const QString &root);

// The files as they stand, made what a power cut right after the recorded
// calls may leave at worst: newest first, every rename or link into place
// that no later flush of its folder made durable is undone (what stood there
// before comes back, or nothing; a renamed file stands at its old name
// again), while every removal stays, as on a file
// system that keeps no order between name changes (a FAT-formatted USB
// stick) and as POSIX allows. The paths undone, for a failure's message.
QStringList UndoUnflushedNames(const QList<Op> &ops);

} // namespace FileOpRecorder
