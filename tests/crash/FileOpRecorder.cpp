#include "FileOpRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The recorder's own state is plain C++: the calls it stands in for may come
// from anywhere, at any time.
struct RawOp
{
    FileOpRecorder::Op::Kind kind = FileOpRecorder::Op::Kind::Flush;
    std::string path;
    std::string source;
    bool folder = false;
    bool hadPrior = false;
    std::string prior;
};

// Read without the lock, so a call made while not recording costs only an atomic load.
std::atomic<bool> gRecording{false};
std::mutex gMutex;
// Set by start with a trailing '/', so a root of /r matches /r/a but not /rx/a.
std::string gRoot;
std::vector<RawOp> gOps;

template <typename Function>
Function realFunction(const char *name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

std::string descriptorPath(int fd)
{
    // Resolves a descriptor to its path through the /proc/self/fd symbolic link. readlink adds no
    // terminating NUL, hence the explicit length; a failure gives an empty string.
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t size = ::readlink(link, target, sizeof target);
    return size > 0 ? std::string(target, size_t(size)) : std::string();
}

// Joins a relative path to the working folder or to the folder open at dirfd. For example, dirfd
// on /data with "x.ini" gives /data/x.ini. An empty path gives the base itself, and null gives "",
// which underRoot never matches.
std::string absolutePath(int dirfd, const char *path)
{
    if (!path)
        return std::string();
    if (path[0] == '/')
        return path;
    std::string base;
    if (dirfd == AT_FDCWD) {
        char cwd[4096];
        if (::getcwd(cwd, sizeof cwd))
            base = cwd;
    } else {
        base = descriptorPath(dirfd);
    }
    return path[0] ? base + '/' + path : base;
}

bool underRoot(const std::string &path)
{
    // Before start, gRoot is empty and nothing matches.
    return !gRoot.empty() && path.compare(0, gRoot.size(), gRoot) == 0;
}

// Returns false for a missing name or for anything not a regular file, such as a folder, which
// leaves hadPrior false for that name change.
bool readWhole(const std::string &path, std::string &bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return false;
    }
    bytes.clear();
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, size_t(n));
    ::close(fd);
    return true;
}

void recordFlush(int fd)
{
    if (!gRecording)
        return;
    // Holding the lock while resolving and appending keeps the order of gOps the same as the order
    // in which the calls took the lock.
    std::lock_guard lock(gMutex);
    RawOp op;
    op.kind = FileOpRecorder::Op::Kind::Flush;
    op.path = descriptorPath(fd);
    if (!underRoot(op.path))
        return;
    struct stat info {};
    // A folder flush marks which later-checked name changes became durable in UndoUnflushedNames.
    op.folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
    gOps.push_back(std::move(op));
}

// What stands at the target before a name is put there; kept once the
// call has succeeded.
struct NameChange
{
    RawOp op;
    bool watched = false;
};

// Must run before the real call, because a successful rename or link replaces what stood at the
// target and its content could not be read afterwards.
NameChange beforeNameChange(FileOpRecorder::Op::Kind kind, std::string source,
                            std::string target)
{
    NameChange change;
    change.op.kind = kind;
    change.op.path = std::move(target);
    change.op.source = std::move(source);
    // When not recording, watched stays false, so afterNameChange appends nothing.
    if (!gRecording)
        return change;
    std::lock_guard lock(gMutex);
    change.watched = underRoot(change.op.path);
    if (change.watched)
        change.op.hadPrior = readWhole(change.op.path, change.op.prior);
    return change;
}

int afterNameChange(NameChange &change, int result)
{
    // Only a successful call (0) is kept. gRecording is checked again because stop may have run
    // during the real call.
    if (result == 0 && change.watched && gRecording) {
        std::lock_guard lock(gMutex);
        gOps.push_back(std::move(change.op));
    }
    return result;
}

} // namespace

// The calls stood in for: each is passed on to the C library's own.
extern "C" {

int fsync(int fd)
{
    // The function-local static resolves the real function once; C++ makes that initialization
    // thread-safe.
    static const auto real = realFunction<int (*)(int)>("fsync");
    const int result = real(fd);
    if (result == 0)
        recordFlush(fd);
    return result;
}

int fdatasync(int fd)
{
    static const auto real = realFunction<int (*)(int)>("fdatasync");
    const int result = real(fd);
    if (result == 0)
        recordFlush(fd);
    return result;
}

int rename(const char *from, const char *to) noexcept
{
    static const auto real = realFunction<int (*)(const char *, const char *)>("rename");
    NameChange change = beforeNameChange(FileOpRecorder::Op::Kind::Rename,
                                         absolutePath(AT_FDCWD, from),
                                         absolutePath(AT_FDCWD, to));
    return afterNameChange(change, real(from, to));
}

int renameat(int fromDir, const char *from, int toDir, const char *to) noexcept
{
    static const auto real =
        realFunction<int (*)(int, const char *, int, const char *)>("renameat");
    NameChange change = beforeNameChange(FileOpRecorder::Op::Kind::Rename,
                                         absolutePath(fromDir, from), absolutePath(toDir, to));
    return afterNameChange(change, real(fromDir, from, toDir, to));
}

int renameat2(int fromDir, const char *from, int toDir, const char *to,
              unsigned int flags) noexcept
{
    static const auto real = realFunction<int (*)(int, const char *, int, const char *,
                                                  unsigned int)>("renameat2");
    NameChange change = beforeNameChange(FileOpRecorder::Op::Kind::Rename,
                                         absolutePath(fromDir, from), absolutePath(toDir, to));
    return afterNameChange(change, real(fromDir, from, toDir, to, flags));
}

int link(const char *from, const char *to) noexcept
{
    static const auto real = realFunction<int (*)(const char *, const char *)>("link");
    NameChange change = beforeNameChange(FileOpRecorder::Op::Kind::Link,
                                         absolutePath(AT_FDCWD, from),
                                         absolutePath(AT_FDCWD, to));
    return afterNameChange(change, real(from, to));
}

int linkat(int fromDir, const char *from, int toDir, const char *to, int flags) noexcept
{
    static const auto real =
        realFunction<int (*)(int, const char *, int, const char *, int)>("linkat");
    // A file linked from its descriptor (AT_EMPTY_PATH) has no source name.
    const std::string source =
        (flags & AT_EMPTY_PATH) && !from[0] ? std::string() : absolutePath(fromDir, from);
    NameChange change =
        beforeNameChange(FileOpRecorder::Op::Kind::Link, source, absolutePath(toDir, to));
    return afterNameChange(change, real(fromDir, from, toDir, to, flags));
}

} // extern "C"

namespace FileOpRecorder {

void start(const QString &root)
{
    std::lock_guard lock(gMutex);
    gOps.clear();
    gRoot = QFile::encodeName(QDir(root).absolutePath()).toStdString() + '/';
    // Set last, after the root and the cleared list are ready under the lock.
    gRecording = true;
}

QList<Op> stop()
{
    gRecording = false;
    std::lock_guard lock(gMutex);
    QList<Op> ops;
    for (const RawOp &raw : gOps) {
        Op op;
        op.kind = raw.kind;
        op.path = QFile::decodeName(QByteArray::fromStdString(raw.path));
        op.source = QFile::decodeName(QByteArray::fromStdString(raw.source));
        op.folder = raw.folder;
        op.hadPrior = raw.hadPrior;
        op.prior = QByteArray::fromStdString(raw.prior);
        ops.append(op);
    }
    gOps.clear();
    return ops;
}

QStringList flushes(const QList<Op> &ops, const QString &root)
{
    const QDir base(root);
    QStringList out;
    for (const Op &op : ops) {
        if (op.kind == Op::Kind::Flush)
            out << base.relativeFilePath(op.path) + (op.folder ? QStringLiteral("/") : QString());
    }
    return out;
}

QStringList UndoUnflushedNames(const QList<Op> &ops)
{
    QStringList undone;
    // Newest first, so undoing a later name change restores what an earlier one left before that
    // earlier one is undone. For example, with two renames onto x.ini, undoing the second brings
    // back the first file's bytes, and undoing the first brings back the original.
    for (qsizetype i = ops.size() - 1; i >= 0; --i) {
        const Op &op = ops.at(i);
        if (op.kind == Op::Kind::Flush)
            continue;
        const QString folder = QFileInfo(op.path).absolutePath();
        bool durable = false;
        // Only a later flush of the folder holding the target counts; a flush of the file itself
        // does not make its name durable.
        for (qsizetype j = i + 1; j < ops.size() && !durable; ++j) {
            const Op &later = ops.at(j);
            durable = later.kind == Op::Kind::Flush && later.folder
                      && QDir(later.path) == QDir(folder);
        }
        if (durable)
            continue;
        undone << op.path;
        // A rename that did not happen leaves its source where it was.
        if (op.kind == Op::Kind::Rename && !op.source.isEmpty() && !QFileInfo::exists(op.source)) {
            QFile renamed(op.path);
            QFile source(op.source);
            if (renamed.open(QIODevice::ReadOnly) && source.open(QIODevice::WriteOnly))
                source.write(renamed.readAll());
        }
        // The target is removed first, then refilled with its earlier content if it had any;
        // otherwise the name is left absent.
        QFile::remove(op.path);
        if (op.hadPrior) {
            QFile file(op.path);
            if (file.open(QIODevice::WriteOnly))
                file.write(op.prior);
        }
    }
    return undone;
}

} // namespace FileOpRecorder
