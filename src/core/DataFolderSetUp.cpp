/*
 * Keeps a chosen data folder in memory until the set-up it names has been made and flushed to
 * disk, and only then stores it as the per-user DataPath setting. The lists table and
 * neededOriginals work out which shipped originals the forename and district lists still need.
 * ListsMissingText reports on the program's copies of those originals, and
 * InstallMissingShippedLists copies them into the data folder's OriginalFiles. The choice and the
 * moment hook are function-local statics shared by every call. FolderChosen must come before
 * KeepChosenFolder, which clears the choice once it has stored it.
 */
#include "core/DataFolderSetUp.h"

#include "core/FileHelpers.h"
#include "core/MessageWindows.h"
#include "core/Services.h"
#include "core/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace DataFolderSetUp {

namespace {

const QString kApp = QStringLiteral("Pelkar");
const QString kStartup = QStringLiteral("Startup");
const QString kCrLf = QStringLiteral("\r\n");
const QString kFiles = QStringLiteral("Files");
const QString kOriginalFiles = QStringLiteral("OriginalFiles");
const QString kOutput = QStringLiteral("Output");
const QString kNameList = QStringLiteral("Pelkar_Name2.txt");
const QString kShippedNames = QStringLiteral("Pelkar_Name.txt");
const QString kDistricts = QStringLiteral("Pelkar_Districts.txt");

MomentHook &momentHook()
{
    static MomentHook hook;
    return hook;
}

void atMoment(const char *moment)
{
    // An empty std::function would throw std::bad_function_call when called, so with no hook set a
    // moment does nothing.
    if (momentHook())
        momentHook()(moment);
}

QString &chosen()
{
    // An empty value means no choice is waiting to be kept.
    static QString folder;
    return folder;
}

bool isFile(const QString &path)
{
    return QFileInfo(path).isFile();
}

// A list the start needs, and the shipped files it can be made from.
struct List
{
    QString name;              // in the files folder
    QString shipped;           // in OriginalFiles, and in the program's folder
    QStringList alsoFrom;      // other files it is made from, relative to the data folder
};

// Example: the forename list can also be made from Pelkar_Name.txt in the files folder, or from
// Pelkar_Name2.txt already in OriginalFiles; the district list has no other source.
QList<List> lists(const QString &dataFolder, const QString &filesFolder)
{
    const QDir data(dataFolder);
    return {
        {QDir(filesFolder).filePath(kNameList), kShippedNames,
         {QDir(filesFolder).filePath(kShippedNames),
          data.filePath(kOriginalFiles + u'/' + kNameList)}},
        {QDir(filesFolder).filePath(kDistricts), kDistricts, {}},
    };
}

// The shipped originals a list needs and cannot be made without.
QStringList neededOriginals(const QString &dataFolder, const QString &filesFolder)
{
    QStringList needed;
    const QDir originals(QDir(dataFolder).filePath(kOriginalFiles));
    for (const List &list : lists(dataFolder, filesFolder)) {
        // A list already made, or with its shipped original already in OriginalFiles, needs
        // nothing.
        if (isFile(list.name) || isFile(originals.filePath(list.shipped)))
            continue;
        bool madeFromOther = false;
        // The || short-circuits, so once one source is found the remaining ones are not looked at.
        for (const QString &other : list.alsoFrom)
            madeFromOther = madeFromOther || isFile(other);
        if (!madeFromOther)
            needed.append(list.shipped);
    }
    return needed;
}

// The system's reason why a shipped file cannot be read.
QString unreadable(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    // Opening the file the way a reader would leaves errno holding the system's own reason.
    // O_NONBLOCK keeps a pipe at that path from hanging the open.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
        ::close(fd);
        // open succeeds on a folder, so a folder where the file belongs is reported as EISDIR. An
        // empty result means the file could be read.
        return QFileInfo(path).isFile() ? QString() : qt_error_string(EISDIR);
    }
    return qt_error_string(errno);
}

QString missingText(const QStringList &paths, const QStringList &reasons)
{
    QString text = kProductName
                   + QStringLiteral(" cannot make your forename and district lists: the reference "
                                    "files it ships with cannot be read.")
                   + kCrLf;
    // paths and reasons are indexed together, so they must have the same length.
    for (qsizetype i = 0; i < paths.size(); ++i)
        text += QDir::toNativeSeparators(paths.at(i)) + kCrLf + reasons.at(i) + kCrLf;
    return text
           + QStringLiteral("If Pelkar has been moved, or its folder is on a disk or share that "
                            "is not there now, put it back (or install Pelkar again), then start "
                            "Pelkar again: it will finish setting up your data folder.");
}

// Hands the file's contents, or a folder's names, to the disk.
void flush(const QString &path, bool folder)
{
    const QByteArray name = QFile::encodeName(path);
    const int fd = ::open(name.constData(),
                          (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

void setMomentHook(MomentHook hook)
{
    momentHook() = std::move(hook);
}

void FolderChosen(const QString &folder)
{
    chosen() = folder;
    // The hook runs once the choice is held in memory but before anything is written, so a stop
    // here leaves no stored DataPath.
    atMoment("folder-chosen");
}

QString ChosenFolder()
{
    return chosen();
}

void ForgetChoice()
{
    chosen().clear();
}

bool SetUpUnfinished(const QString &dataFolder)
{
    // A path that is empty or is not a folder is not reported as unfinished.
    if (dataFolder.isEmpty() || !QFileInfo(dataFolder).isDir())
        return false;
    const QDir data(dataFolder);
    // Any one of these marks means an earlier set-up got far enough to leave it.
    if (QFileInfo::exists(data.filePath(kFiles))
        || QFileInfo::exists(data.filePath(QStringLiteral("Pelkarini.txt")))
        || QFileInfo::exists(data.filePath(QStringLiteral("Pelkar.ini"))))
        return false;
    // V6Cleaned defaults to N, so the folder counts as unfinished unless the setting has been set
    // to Y.
    return GetUserSetting(kApp, kStartup, QStringLiteral("V6Cleaned"), QStringLiteral("N"))
           != QLatin1String("Y");
}

QString ListsMissingText(const QString &dataFolder, const QString &filesFolder,
                         const QString &programFolder)
{
    const QStringList needed = neededOriginals(dataFolder, filesFolder);
    if (needed.isEmpty())
        return QString();
    QStringList paths;
    QStringList reasons;
    const QDir shipped(QDir(programFolder).filePath(kOriginalFiles));
    for (const QString &name : needed) {
        const QString path = shipped.filePath(name);
        paths.append(path);
        // With no program folder known, the reason given is the system's text for ENOENT.
        const QString reason = programFolder.isEmpty() ? qt_error_string(ENOENT) : unreadable(path);
        // unreadable returns an empty string when the file opens, so an original that is readable
        // but still needed is reported as not copied.
        reasons.append(reason.isEmpty() ? QStringLiteral("It was not copied.") : reason);
    }
    return missingText(paths, reasons);
}

void InstallMissingShippedLists(const QString &dataFolder, const QString &filesFolder,
                                const QString &programFolder)
{
    if (dataFolder.isEmpty())
        return;
    // The hook fires before the check, so it runs even when nothing needs copying.
    atMoment("folders-made");
    const QStringList needed = neededOriginals(dataFolder, filesFolder);
    if (needed.isEmpty())
        return;
    const QString originals = QDir(dataFolder).filePath(kOriginalFiles);
    QDir().mkpath(originals);
    QStringList paths;
    QStringList reasons;
    for (const QString &name : needed) {
        const QString from = QDir(QDir(programFolder).filePath(kOriginalFiles)).filePath(name);
        QString reason;
        // Only the copies that fail go into the message.
        if (!programFolder.isEmpty() && CopyFileOver(from, QDir(originals).filePath(name), &reason))
            continue;
        paths.append(from);
        reasons.append(programFolder.isEmpty() ? qt_error_string(ENOENT) : reason);
    }
    // Puts the names of the newly copied files in OriginalFiles on the disk.
    flush(originals, true);
    if (!paths.isEmpty())
        ShowMessage(missingText(paths, reasons), Mb::Critical, kProductName);
}

bool KeepChosenFolder(const QString &filesFolder)
{
    // Taken as a copy, because the static is cleared at the end, and only after the setting has
    // been saved.
    const QString folder = chosen();
    if (folder.isEmpty())
        return true;
    const QDir data(folder);
    const QString output = data.filePath(kOutput);
    const QString originals = data.filePath(kOriginalFiles);
    const QStringList needed{QDir(filesFolder).filePath(kNameList),
                             QDir(filesFolder).filePath(kDistricts)};
    // If anything the set-up needs is missing, nothing is stored and the choice is kept waiting.
    if (!QFileInfo(filesFolder).isDir() || !QFileInfo(output).isDir())
        return false;
    for (const QString &file : needed) {
        if (!isFile(file))
            return false;
    }
    atMoment("set-up-made");
    // The files first, then every folder that names one of them, up to the
    // folder above the data folder (which names the data folder itself, and
    // was perhaps made by this start too): a cut after this point finds them
    // all, whatever the file system kept.
    for (const QString &made : {filesFolder, originals}) {
        for (const QString &name : QDir(made).entryList(QDir::Files))
            flush(QDir(made).filePath(name), false);
    }
    for (const QString &made : {filesFolder, originals, output, folder})
        flush(made, true);
    const QString above = QFileInfo(folder).absolutePath();
    flush(above, true);
    // Example: for /home/a/Pelkar, above is /home/a, and the next folder up is /home, which names
    // a.
    flush(QFileInfo(above).absolutePath(), true);
    // The setting is stored only after every flush, so a cut before this point leaves no DataPath.
    SaveUserSetting(kApp, kStartup, QStringLiteral("DataPath"), folder);
    // Clearing the choice makes a later call do nothing and return true.
    chosen().clear();
    return true;
}

} // namespace DataFolderSetUp
