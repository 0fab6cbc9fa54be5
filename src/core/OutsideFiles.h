#pragma once

// Reading files that come from outside the program's control (a settings
// file, a lock file, a batch file): nothing here can hang on a pipe, follow
// a device into memory, or read more than a bound, and every refusal carries
// the system's reason.

#include <QByteArray>
#include <QString>

class QIODevice;

namespace OutsideFiles {

// What stands at a path. A link is followed; one that leads nowhere is
// DanglingLink.
enum class Kind { Missing, Plain, Folder, Pipe, Device, Socket, DanglingLink, Link, Other };

// What stands at the path, without opening it; a link is followed.
Kind KindOf(const QString &path);
// What stands at the path itself, a link not followed: Link for a link
// that leads somewhere, DanglingLink for one that leads nowhere.
Kind KindOfEntry(const QString &path);
// "a folder", "a pipe (FIFO)", ... for a message; empty for Plain and Missing.
QString KindText(Kind kind);

struct Read
{
    bool ok = false;        // bytes hold the whole file
    QByteArray bytes;
    Kind kind = Kind::Missing;
    int error = 0;          // the system's error number of a failed open or read
    bool tooLarge = false;  // a plain file of more than the limit
    qint64 size = 0;        // the plain file's size
    // Why the file could not be read, for a message ("Permission denied",
    // "it is a pipe (FIFO), not a file", ...); empty when ok.
    QString reason;
};

// Opens the path without waiting for anyone (a pipe with no writer does
// not hold the open), and reads it whole when it is a plain file of at most
// limit bytes. The memory taken follows the file's size, never the limit.
Read ReadPlainFile(const QString &path, qint64 limit);

// Reads the open device from where it stands to its end, but never more
// than limit + 1 bytes (one more than the limit, so that the caller can
// tell a device that holds more). Grows with what is read: a small file
// never costs the limit.
QByteArray ReadAtMost(QIODevice &device, qint64 limit);

// Moves what stands at path aside to asidePath (or, when that name is
// taken, asidePath and a number), without following a link and without
// replacing anything. Returns the new path, or an empty text with the
// system's reason in reason. A path that has gone meanwhile gives an empty
// text and no reason.
QString SetAside(const QString &path, const QString &asidePath, QString *reason);

} // namespace OutsideFiles
