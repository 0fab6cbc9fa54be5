#include "core/InstanceLock.h"

#include "core/MessageWindows.h"
#include "core/OutsideFiles.h"
#include "core/Services.h"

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
    // Never waits (a pipe put there) and never follows a link: what is
    // not a plain file is no copy's lock (see notALock).
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? Owner::Stale : Owner::Unknown;
    if (struct stat kind {}; ::fstat(fd, &kind) != 0 || !S_ISREG(kind.st_mode)) {
        ::close(fd);
        return Owner::Unknown;
    }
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

QString &failure()
{
    static QString text;
    return text;
}

// Why no file can be made at the path: the system's reason, found by
// making one the way a lock is made. Empty when one could be made after all
// (it is removed again).
QString whyNoFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? QString() : qt_error_string(errno);
    // A lock file holds who holds it: a full disk takes the name but not that.
    const int written = int(::write(fd, "0\n", 2));
    const int error = errno;
    ::close(fd);
    ::unlink(name.constData());
    return written == 2 ? QString() : qt_error_string(written < 0 ? error : ENOSPC);
}

// Something no copy of the program ever makes (a folder, a pipe, a device,
// a link) standing where a lock file belongs: it holds no lock, and would
// either refuse every start or hang the look at it. It is moved aside, and
// the transcriber told. False when it could not be moved; failure() then
// says why.
bool notALock(const QString &path)
{
    const OutsideFiles::Kind kind = OutsideFiles::KindOfEntry(path);
    if (kind == OutsideFiles::Kind::Missing || kind == OutsideFiles::Kind::Plain)
        return true;
    const QString crLf = QStringLiteral("\r\n");
    const QString found = kProductName + QStringLiteral(" found ") + OutsideFiles::KindText(kind)
                          + QStringLiteral(" where its lock file belongs:") + crLf
                          + QDir::toNativeSeparators(path) + crLf;
    QString reason;
    const QString aside = OutsideFiles::SetAside(path, path + QStringLiteral(".bad"), &reason);
    if (aside.isEmpty() && !reason.isEmpty()) {
        failure() = found + QStringLiteral("It could not be moved aside: ") + reason + crLf
                    + QStringLiteral("Please move or delete it, then start ") + kProductName
                    + QStringLiteral(" again.");
        return false;
    }
    // Empty with no reason: another copy starting at the same moment moved it.
    if (!aside.isEmpty())
        SystemMessageBox(found + QStringLiteral("No copy of ") + kProductName
                             + QStringLiteral(" makes such a thing, so it has been moved aside to")
                             + crLf + QDir::toNativeSeparators(aside),
                         Mb::Exclamation, kProductName);
    return true;
}

// 1 taken, 0 held by another running copy, -1 the file could not be made
// (failure() holds the system's reason), -2 something in the way could not
// be moved aside (failure() holds the whole message).
int tryLock(const QString &path, std::unique_ptr<QLockFile> &into)
{
    // A stale lock is cleared and the lock tried again; another copy may
    // take it in between, and is then the one running.
    bool couldNotMake = false;
    for (int attempt = 0; attempt < 3; ++attempt) {
        couldNotMake = false;
        if (!notALock(path))
            return -2;
        auto lock = std::make_unique<QLockFile>(path);
        // Age alone never makes a live copy's lock stale.
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            into = std::move(lock);
            return 1;
        }
        if (lock->error() != QLockFile::LockFailedError) {
            const QString reason = whyNoFile(path);
            // Made after all (the folder came back a moment ago): try again.
            if (reason.isEmpty()) {
                couldNotMake = true;
                continue;
            }
            failure() = reason;
            return -1;
        }
        if (clearIfStale(path) != Owner::Stale) {
            lastRefusal() = path;
            failure() = InstanceLock::RefusalText(path);
            return 0;
        }
    }
    if (couldNotMake) {
        failure() = qt_error_string(EIO);
        return -1;
    }
    lastRefusal() = path;
    failure() = InstanceLock::RefusalText(path);
    return 0;
}

// The message for a lock that cannot be made at all: without it a second
// copy could open the same files, so the start does not go on.
QString cannotMake(const QString &where, const QString &path, const QString &reason)
{
    const QString crLf = QStringLiteral("\r\n");
    return kProductName + QStringLiteral(" cannot make its lock file") + where + QStringLiteral(":")
           + crLf + QDir::toNativeSeparators(path) + crLf + reason + crLf
           + QStringLiteral("Without it a second copy of ") + kProductName
           + QStringLiteral(" could use the same files, and the same work file, at the same time.")
           + crLf + kProductName + QStringLiteral(" will now end: start it again once that folder "
                                                  "can be written.");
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
    failure().clear();
    const int taken = tryLock(path(), held().home);
    if (taken >= 0)
        return taken == 1;
    // A home that holds no lock file (read-only, say): the runtime folder's.
    const QString homeFailure =
        taken == -2 ? failure() : cannotMake(QString(), path(), failure());
    const int runtime = tryLock(runtimeLockPath(), held().home);
    if (runtime < 0)
        failure() = homeFailure;
    return runtime == 1;
}

bool acquireDataFolder(const QString &dataFolder)
{
    const QString lockPath = dataFolderPath(dataFolder);
    if (held().dataFolder && held().dataFolderPath == lockPath)
        return true;
    held().dataFolder.reset();
    held().dataFolderPath.clear();
    failure().clear();
    // A folder that cannot hold the lock now (a share or disk that is
    // read-only at the moment) may be writable a minute later, when a copy
    // without the lock would write its work file beside another copy's.
    const int taken = tryLock(lockPath, held().dataFolder);
    if (taken == -1)
        failure() = cannotMake(QStringLiteral(" in your data folder"), lockPath, failure());
    if (taken != 1)
        return false;
    held().dataFolderPath = lockPath;
    return true;
}

QString FailureText()
{
    return failure();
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
