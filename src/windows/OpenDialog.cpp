/*
 * Wraps the dialog service's file choosers and the folder browser, giving each its title, filter,
 * starting folder and preset name, and keeps the folders the choices lead to in the global
 * project. The open, save, scan and save-folder dialogs read gProject, so a project must exist
 * before they are called. Paths are split at either kind of separator so that stored paths still
 * using backslashes work. GetSpecialFolderPath maps the old numeric folder ids onto QStandardPaths
 * locations and the system files folder.
 */
#include "windows/OpenDialog.h"

#include "core/FileHelpers.h"
#include "core/FolderChoice.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// The filters are "description|patterns" pairs joined by '|', with patterns split by ';'.
const QString kInputFilter = QStringLiteral(
    "ZEL Files (*.ZEL;*.SCA)|*.ZEL;*.SCA|All Files (*.*)|*.*|Pelkar Files (*.ZEL)|*.ZEL|"
    "Lumivark Files (*.SCA)|*.SCA");
const QString kSaveFilter = QStringLiteral("Pelkar Files (*.ZEL)|*.ZEL|All Files (*.*)|*.*");
const QString kScanFilter = QStringLiteral(
    "Tif or JPG Files (*.tif; *.jpg)|*.tif;*.tiff;*.jpg|All Files (*.*)|*.*");
const QString kAllFilter = QStringLiteral("All Files (*.*)|*.*");

// The folder part of a path (before its last separator); stored paths from
// an earlier installation may still use "\".
int lastSeparator(const QString &path)
{
    // The larger of the two indexes wins: "C:\a/b\c.zel" gives the index of the final backslash;
    // -1 when the path has neither separator.
    return std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
}
} // namespace

bool OpenInputFileDialog(QString &path)
{
    // What a dialog gives is used as chosen: a name may begin or end with a
    // space.
    path = Services::dialogs().openFile(kProductName + QStringLiteral(" Open Input File"),
                                        gProject->SavePath(), kInputFilter);
    if (path.isEmpty())
        return false;
    // Only the last three characters are compared, uppercased: "batch.zel" gives "ZEL".
    if (VbUCase(path.right(3)) == QLatin1String("ZEL") && gProject->bLumivark())
        gProject->setBLumivark(false);
    return true;
}

bool SaveFileDialog(QString &path)
{
    path = Services::dialogs().saveFile(kProductName + QStringLiteral(" Open Save File"),
                                        gProject->SavePath(), gProject->BatchName(), kSaveFilter);
    return !path.isEmpty();
}

bool SelectScanFileDialog(QString &path)
{
    QString folder = gProject->ScanPath();
    // A folder that holds only spaces counts as none stored.
    if (VbTrim(folder).isEmpty())
        folder = gProject->DataPath();
    // A stored folder that no longer exists is replaced by the data folder, which is stored at
    // once, even if the dialog is then cancelled.
    if (!FolderExists(folder)) {
        folder = gProject->DataPath();
        gProject->setScanPath(folder);
    }
    path = Services::dialogs().openFile(kProductName + QStringLiteral(" - Select Scan File"),
                                        folder, kScanFilter);
    if (path.isEmpty())
        return false;
    const int cut = lastSeparator(path);
    // "C:/scans/p1.jpg" stores "C:/scans"; a path with no separator stores an empty scan folder.
    gProject->setScanPath(cut >= 0 ? path.left(cut) : QString());
    return true;
}

QString bOpenSuppFile(const QString &presentPath)
{
    const int cut = lastSeparator(presentPath);
    // "D:\data\supp.txt" gives the folder "D:\data" and the preset name "supp.txt".
    const QString folder = cut >= 0 ? presentPath.left(cut) : QString();
    const QString name = cut >= 0 ? presentPath.mid(cut + 1) : presentPath;
    const QString chosen =
        Services::dialogs().openFile(kProductName + QStringLiteral(" Define Supplementary File"),
                                     folder, kAllFilter, name, false);
    if (chosen.isEmpty())
        return QString();
    if (!QFileInfo::exists(chosen)) {
        // Opening for writing creates the empty file; the QFile closes it when it goes out of
        // scope.
        QFile file(chosen);
        if (!file.open(QIODevice::WriteOnly)) {
            // 75: the old "Path/File access error".
            SystemMessageBox(QStringLiteral("Error 75 (") + file.errorString()
                                 + QStringLiteral(") in procedure bOpenSuppFile of Module OpenDialog"),
                             Mb::Critical, kProductName);
            return QString();
        }
    }
    return chosen;
}

bool DefineSavePath()
{
    QString folder = gProject->SavePath();
    // The present save folder is where the browser starts; only after a choice is the value folder
    // then holds stored.
    if (!BrowseForFolder(folder, QStringLiteral("MyDocs")))
        return false;
    gProject->setSavePath(folder);
    return true;
}

QString GetSpecialFolderPath(int folderId)
{
    QString folder;
    switch (folderId) {
    case 0:
    // 0 and 16 both give the desktop.
    case 16:
        folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
        break;
    case 5:
        folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        break;
    case 26:
        folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        break;
    case 35:
        folder = Project::SystemFilesFolder();
        break;
    default:
        SystemMessageBox(QStringLiteral("An invalid folder ID was specified ")
                             + QString::number(folderId) + kCrLf
                             + QStringLiteral("Press OK to continue"),
                         Mb::OkOnly, kProductName);
        return QString();
    }
    // QStandardPaths returns an empty text when it cannot decide on a location, and that counts as
    // missing too.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        SystemMessageBox(QStringLiteral("The folder does not exist ") + QString::number(folderId)
                             + kCrLf + QStringLiteral("Press OK to continue"),
                         Mb::OkOnly, kProductName);
        return QString();
    }
    // "C:/Users/x/Desktop" comes back as "C:/Users/x/Desktop/".
    return QDir(folder).absolutePath() + QLatin1Char('/');
}
