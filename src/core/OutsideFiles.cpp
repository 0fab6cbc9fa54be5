/*
 * Looks at and reads paths that may hold anything. KindOf and KindOfEntry classify with stat and
 * lstat, and KindText words a kind for a message. ReadPlainFile looks by path, opens without
 * blocking, checks again on the descriptor, then reads in bounded chunks; ReadAtMost applies the
 * same bounded chunking to an open QIODevice. SetAside renames an entry to the first free aside
 * name. Failures carry the errno and qt_error_string's text for it.
 */
#include "core/OutsideFiles.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OutsideFiles {

namespace {

Kind kindOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::Plain;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISFIFO(mode))
        return Kind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return Kind::Device;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    // Reached only for what the checks above do not name; a link never gets here, since stat
    // follows it and the callers handle what lstat reports as a link.
    return Kind::Other;
}

QString systemText(int error)
{
    return qt_error_string(error);
}

constexpr qint64 kChunk = 64 * 1024;

} // namespace

Kind KindOf(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) == 0)
        return kindOfMode(info.st_mode);
    // Any failure other than a missing target, such as a denied search, is reported as Missing.
    if (errno == ENOENT && ::lstat(name.constData(), &info) == 0 && S_ISLNK(info.st_mode))
        return Kind::DanglingLink;
    return Kind::Missing;
}

Kind KindOfEntry(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::lstat(name.constData(), &info) != 0)
        return Kind::Missing;
    if (!S_ISLNK(info.st_mode))
        return kindOfMode(info.st_mode);
    // Any failure of stat, not only a missing target, counts as dangling.
    return ::stat(name.constData(), &info) == 0 ? Kind::Link : Kind::DanglingLink;
}

QString KindText(Kind kind)
{
    switch (kind) {
    case Kind::Folder:
        return QStringLiteral("a folder");
    case Kind::Pipe:
        return QStringLiteral("a pipe (FIFO)");
    case Kind::Device:
        return QStringLiteral("a device");
    case Kind::Socket:
        return QStringLiteral("a socket");
    case Kind::DanglingLink:
        return QStringLiteral("a link to something that does not exist");
    case Kind::Link:
        return QStringLiteral("a link");
    case Kind::Other:
        return QStringLiteral("no plain file");
    case Kind::Plain:
    case Kind::Missing:
        break;
    }
    return QString();
}

Read ReadPlainFile(const QString &path, qint64 limit)
{
    Read read;
    const QByteArray name = QFile::encodeName(path);
    // A device is never opened at all: opening some of them does something.
    const Kind seen = KindOf(path);
    // Missing goes on to the open, so that the open's own error is what gets reported.
    if (seen != Kind::Plain && seen != Kind::Missing) {
        read.kind = seen;
        read.reason = QStringLiteral("it is ") + KindText(seen)
                      + (seen == Kind::DanglingLink ? QString() : QStringLiteral(", not a file"));
        return read;
    }
    // O_NONBLOCK: a pipe opens at once instead of waiting for a writer; the
    // kind is then taken from what was opened, so nothing can be swapped in
    // between the look and the read.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        read.error = errno;
        // A missing name is looked at again so that a dangling link is named as such; any other
        // failure records the kind as Plain with the system's text.
        read.kind = read.error == ENOENT ? KindOf(path) : Kind::Plain;
        if (read.kind == Kind::DanglingLink)
            read.reason = QStringLiteral("it is ") + KindText(read.kind);
        else
            read.reason = systemText(read.error);
        return read;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        read.error = errno;
        read.reason = systemText(read.error);
        ::close(fd);
        return read;
    }
    read.kind = kindOfMode(info.st_mode);
    if (read.kind != Kind::Plain) {
        read.reason = QStringLiteral("it is ") + KindText(read.kind) + QStringLiteral(", not a file");
        ::close(fd);
        return read;
    }
    read.size = info.st_size;
    // The size from fstat is checked before anything is read, so an oversized file costs no
    // memory.
    if (read.size > limit) {
        read.tooLarge = true;
        read.reason = QStringLiteral("it is too large (") + QString::number(read.size)
                      + QStringLiteral(" bytes)");
        ::close(fd);
        return read;
    }
    // Plain files read as usual from here on.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    QByteArray bytes;
    bytes.reserve(qsizetype(std::min(read.size, limit) + 1));
    // At most limit + 1 bytes are taken, so a file that grew can be told from one that fits. With
    // limit 100 and a 40-byte file, 41 bytes are reserved. The first read asks for 101 and gets
    // 40, the next asks for 61 and gets 0, and the 40 bytes are returned.
    while (bytes.size() <= limit) {
        const qsizetype had = bytes.size();
        const qsizetype want = qsizetype(std::min<qint64>(kChunk, limit + 1 - had));
        bytes.resize(had + want);
        const ssize_t got = ::read(fd, bytes.data() + had, size_t(want));
        // An interrupted read drops the space it opened and tries again.
        if (got < 0 && errno == EINTR) {
            bytes.resize(had);
            continue;
        }
        if (got < 0) {
            read.error = errno;
            read.reason = systemText(read.error);
            ::close(fd);
            return read;
        }
        bytes.resize(had + got);
        if (got == 0)
            break;
    }
    ::close(fd);
    // A file that grew past the bound since it was looked at.
    if (bytes.size() > limit) {
        read.tooLarge = true;
        read.size = bytes.size();
        read.reason = QStringLiteral("it is too large (more than ") + QString::number(limit)
                      + QStringLiteral(" bytes)");
        return read;
    }
    read.ok = true;
    read.bytes = std::move(bytes);
    return read;
}

QByteArray ReadAtMost(QIODevice &device, qint64 limit)
{
    QByteArray bytes;
    // A sequential device has no size, so nothing is reserved and the buffer grows chunk by chunk.
    const qint64 left = device.isSequential() ? -1 : device.size() - device.pos();
    if (left >= 0)
        bytes.reserve(qsizetype(std::min(left, limit) + 1));
    while (bytes.size() <= limit) {
        const qsizetype had = bytes.size();
        const qsizetype want = qsizetype(std::min<qint64>(kChunk, limit + 1 - had));
        bytes.resize(had + want);
        const qint64 got = device.read(bytes.data() + had, want);
        bytes.resize(had + std::max<qint64>(got, 0));
        // An error ends the read the same way the end does, and what was read so far is returned.
        if (got <= 0)
            break;
    }
    return bytes;
}

QString SetAside(const QString &path, const QString &asidePath, QString *reason)
{
    const QByteArray from = QFile::encodeName(path);
    // Tries asidePath, then asidePath1 up to asidePath99.
    for (int n = 0; n < 100; ++n) {
        const QString to = asidePath + (n == 0 ? QString() : QString::number(n));
        const QByteArray target = QFile::encodeName(to);
        struct stat taken {};
        // lstat sees any entry, a dangling link included, so such a name is passed over.
        if (::lstat(target.constData(), &taken) == 0)
            continue;
        // rename() moves a link itself, never what it points to.
        if (::rename(from.constData(), target.constData()) == 0)
            return to;
        const int error = errno;
        // These errors are taken to mean the name is in the way, and the next name is tried.
        if (error == EEXIST || error == ENOTEMPTY || error == EISDIR || error == ENOTDIR)
            continue;
        if (reason)
            *reason = error == ENOENT ? QString() : systemText(error);
        return QString();
    }
    // When all 100 names are taken, the reason is EEXIST's text.
    if (reason)
        *reason = systemText(EEXIST);
    return QString();
}

} // namespace OutsideFiles
