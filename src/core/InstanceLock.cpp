#include "core/InstanceLock.h"

#include "core/MessageWindows.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QSysInfo>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct HeldLocks
{
    std::unique_ptr<QLockFile> home;
    std::unique_ptr<QLockFile> dataFolder;
    QString dataFolderPath;
};

HeldLocks &held()
{
    static HeldLocks locks;
    return locks;
}

QString &lastRefusal()
{
    static QString path;
    return path;
}

// A copy creates its lock file and locks it a moment later: an empty file
// younger than this may be such a copy's, and is left alone.
constexpr qint64 kStartingMsecs = 10'000;

// The runtime folder's lock: only where the home cannot hold one.
QString runtimeLockPath()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return QDir(folder).filePath(QStringLiteral("Pelkar.lock"));
}

enum class Owner {
    Alive,   // a running copy holds it
    Stale,   // no process holds it, and it has been removed
    Unknown, // it cannot be told: left as it is
};

// What a whole lock file names: its process, program and machine, one a
// line. A file cut short or filled with anything else names nobody.
bool namesAnotherMachine(const QByteArray &content, bool &whole)
{
    const QList<QByteArray> lines = content.split('\n');
    bool numeric = false;
    whole = lines.size() >= 4 && lines.at(0).toLongLong(&numeric) > 0 && numeric;
    if (!whole)
        return false;
    const QString machine = QString::fromUtf8(lines.at(2));
    return !machine.isEmpty() && machine != QSysInfo::machineHostName();
}

// Looks at a lock file that QLockFile would not take, and removes it when
// no process holds it locked. The file is removed only while it is locked
// here and is still the one opened, so that two copies clearing one stale
// lock at once never remove the lock the first of them has just taken.
Owner clearIfStale(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Owner::Stale : Owner::Unknown;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Held, or a file system without locks: only QLockFile's own
        // judgement (it found the lock's process alive) is left.
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return held ? Owner::Alive : Owner::Unknown;
    }
    struct stat opened {};
    struct stat named {};
    Owner owner = Owner::Unknown;
    if (::fstat(fd, &opened) == 0) {
        QByteArray content(4096, '\0');
        const ssize_t got = ::read(fd, content.data(), content.size());
        content.resize(got > 0 ? got : 0);
        bool whole = false;
        const bool otherMachine = namesAnotherMachine(content, whole);
        const qint64 ageMsecs = qAbs(
            QDateTime::fromSecsSinceEpoch(opened.st_mtim.tv_sec).msecsTo(QDateTime::currentDateTime()));
        if (otherMachine)
            owner = Owner::Unknown; // its copy's locks may not reach this machine
        else if (opened.st_size == 0 && ageMsecs < kStartingMsecs)
            owner = Owner::Alive;
        else
            owner = Owner::Stale;
    }
    if (owner == Owner::Stale) {
        const bool same = ::stat(name.constData(), &named) == 0 && named.st_dev == opened.st_dev
                          && named.st_ino == opened.st_ino;
        if (same && ::unlink(name.constData()) != 0)
            owner = Owner::Unknown;
    }
    ::close(fd);
    return owner;
}

// 1 taken, 0 held by another running copy, -1 the file could not be made.
int tryLock(const QString &path, std::unique_ptr<QLockFile> &into)
{
    // A stale lock is cleared and the lock tried again; another copy may
    // take it in between, and is then the one running.
    for (int attempt = 0; attempt < 3; ++attempt) {
        auto lock = std::make_unique<QLockFile>(path);
        // Age alone never makes a live copy's lock stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            into = std::move(lock);
            return 1;
        }
        if (lock->error() != QLockFile::LockFailedError)
            return -1;
        if (clearIfStale(path) != Owner::Stale) {
            lastRefusal() = path;
            return 0;
        }
    }
    lastRefusal() = path;
    return 0;
}
} // namespace

namespace InstanceLock {

QString path()
{
    // The home, not the runtime folder: a second copy started with another
    // XDG_RUNTIME_DIR shares the home and the data folder, and its work file.
    return QDir::home().filePath(QStringLiteral(".Pelkar.lock"));
}

QString dataFolderPath(const QString &dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("Pelkar.lock"));
}

bool acquire()
{
    if (held().home)
        return true;
    const int taken = tryLock(path(), held().home);
    if (taken >= 0)
        return taken == 1;
    return tryLock(runtimeLockPath(), held().home) == 1;
}

bool acquireDataFolder(const QString &dataFolder)
{
    const QString lockPath = dataFolderPath(dataFolder);
    if (held().dataFolder && held().dataFolderPath == lockPath)
        return true;
    held().dataFolder.reset();
    held().dataFolderPath.clear();
    if (tryLock(lockPath, held().dataFolder) == 0)
        return false;
    held().dataFolderPath = lockPath;
    return true;
}

void release()
{
    held().dataFolder.reset();
    held().dataFolderPath.clear();
    held().home.reset();
}

QString refusedBy()
{
    return lastRefusal();
}

QString RefusalText(const QString &lockFile)
{
    return kProductName + QStringLiteral(" is already running") + QStringLiteral("\r\n")
           + QStringLiteral("If ") + kProductName + QStringLiteral(" is not running, delete \"")
           + QDir::toNativeSeparators(lockFile) + QStringLiteral("\" and start again.");
}

} // namespace InstanceLock
