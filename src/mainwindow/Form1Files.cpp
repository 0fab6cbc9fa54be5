// The File menu's batch commands: open, the recent files, save, save as,
// save and exit, exit without saving, where the files are, the printer.

#include "mainwindow/Form1.h"

#include "core/FileHelpers.h"
#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "entry/DistrictBox.h"
#include "entry/EntryBoxSet.h"
#include "entry/ForenameBox.h"
#include "entry/myRichTextbox.h"
#include "grid/FlexGrid.h"
#include "header/HeaderRules.h"
#include "header/frmHeader.h"
#include "mainwindow/BatchFilePaths.h"
#include "mainwindow/Form1MenuItems.h"
#include "mainwindow/StartUpHooks.h"
#include "transcription/Change_Monitor.h"
#include "transcription/CrashRecovery.h"
#include "transcription/Recent_files.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"
#include "windows/OpenDialog.h"
#include "windows/frmPickList.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QScopedValueRollback>

using namespace BatchFilePaths;

namespace {

// CR LF line breaks join the parts of each message built in this file.
const QString kCrLf = QStringLiteral("\r\n");

// Callers treat Cancel and NoAnswer alike as ending the command; Yes means save first, and any
// other answer goes on without saving.
int AskSaveFirst()
{
    return ShowMessage(QStringLiteral("Do you want to save the existing data first?"),
                       Mb::YesNoCancel | Mb::Question, kProductName);
}

// A batch opened from one file and named by its header after another: when
// a file of the header's name is already in the save folder, Save would
// replace that other batch. The transcriber decides, as Save As asks; No
// keeps the name of the file opened.
void AskBeforeNamingAfterAnotherFile(const QString &opened)
{
    // gProject is dereferenced without a check; both callers return early when it is null.
    Project &project = *gProject;
    const QString name = project.BatchName();
    const QString openedName = QFileInfo(opened).fileName();
    const QString other = InSaveFolder(name);
    // No question is asked in any case where no other file is at risk: no name from the header,
    // the name already the opened file's, no save-folder path, no such file, or the same file
    // reached by another path (canonical paths compare after links are resolved). An opened name
    // that fails the plain-name test also returns here.
    if (name.isEmpty() || name == openedName || other.isEmpty() || !FileExists(other)
        || QFileInfo(other).canonicalFilePath() == QFileInfo(opened).canonicalFilePath()
        || !Project::IsPlainFileName(openedName))
        return;
    // Any answer but Yes, including closing the box, sets the batch name back to the opened file's
    // name.
    if (SystemMessageBox(QStringLiteral("The header of ") + openedName
                             + QStringLiteral(" names the batch ") + name
                             + QStringLiteral(", and a file of that name already exists:") + kCrLf
                             + QDir::toNativeSeparators(other) + kCrLf
                             + QStringLiteral("Do you want Save to replace it?") + kCrLf
                             + QStringLiteral("No keeps the name ") + openedName
                             + QStringLiteral(", so that Save writes the file you opened."),
                         Mb::YesNo | Mb::Question, kProductName)
        != Mb::Yes)
        project.setBatchName(openedName);
}

} // namespace

void Form1::ConnectFileCommands()
{
    // A menu action is connected only when MenuItem finds it, so a name with no action is passed
    // over.
    const auto on = [this](const char *name, void (Form1::*slot)()) {
        if (QAction *action = MenuItem(QString::fromLatin1(name)))
            connect(action, &QAction::triggered, this, slot);
    };
    on("mnuFileOpen", &Form1::mnuFileOpen_Click);
    on("mnuSaveCont", &Form1::mnuSaveCont_Click);
    on("mnuSaveAs", &Form1::mnuSaveAs_Click);
    on("mnuSaveExit", &Form1::mnuSaveExit_Click);
    on("mnuSetPrinter", &Form1::mnuSetPrinter_Click);
    on("mnuFileLocate", &Form1::mnuFileLocate_Click);
    on("mnuEditHeader", &Form1::mnuEditHeader_Click);
    on("mnuNewPage", &Form1::mnuNewPage_Click);
    // Each recent-file entry captures its own number, so one slot serves them all; the third
    // entry, for example, calls mnurecent1_Click(3).
    for (int n = 1; n <= Recent_files::kMaxShown; ++n) {
        if (QAction *action = MenuItem(Form1MenuItems::recentName(n)))
            connect(action, &QAction::triggered, this, [this, n] { mnurecent1_Click(n); });
    }
}

bool Form1::SaveRefused()
{
    // True when the save must not go on. The || short-circuits, so entries are not checked once
    // the credit test has failed.
    return !gTranscription->TestForCredit(false) || !gTranscription->CheckInvalidEntries(true);
}

void Form1::mnuFileOpen_Click()
{
    if (CantUseMenues() || !gProject || !gTranscription)
        return;
    // mLoading stays true for the whole command and is put back to its earlier value on every
    // return path.
    QScopedValueRollback<bool> loading(mLoading, true);
    UnloadResultsWindow();
    // The question comes only when the change monitor has seen a change; with no monitor or no
    // change, the open goes straight on.
    if (gChangeMonitor && gChangeMonitor->AnyChange()) {
        const int answer = AskSaveFirst();
        if (answer == Mb::Cancel || answer == Mb::NoAnswer) {
            Boxes().GiveFocusBack();
            return;
        }
        if (answer == Mb::Yes) {
            // Entries are checked before the save, so an invalid cell stops the open and leaves
            // the batch as it was.
            if (!gTranscription->CheckInvalidEntries(true)) {
                Boxes().GiveFocusBack();
                return;
            }
            // Unsaved rows are never dropped for another batch: a save that
            // failed (it has said so) ends the command.
            if (!gTranscription->SaveData(true)) {
                Boxes().GiveFocusBack();
                return;
            }
        }
    }
    // The pick list is hidden and the column settings are kept before LoadFile replaces the grid.
    gProject->HidePickList();
    gProject->RememberCols();

    // An empty path is passed here, where mnurecent1_Click passes the chosen file. The load's
    // result is not used, and the header result decides what follows.
    LoadFile(QString());
    // Another batch came in: the scan of the one before is not its own.
    if (gHeaderResult != 3)
        CloseScanOfOldBatch();
    // A header result of 5 ends in RunCloseDown, with no batch naming done.
    if (gHeaderResult == 5) {
        RunCloseDown(0, QString(), QString());
        return;
    }
    if (!gProject->HeaderIsComplete())
        return; // the header form is open for the file just read
    // The header's fields name the batch; a name they make that is not a
    // plain file name is never taken.
    const QString built = gProject->BuildBatchName();
    // The built name replaces the batch name only when it passes IsPlainFileName; otherwise the
    // old name stays.
    if (Project::IsPlainFileName(built))
        gProject->setBatchName(built);
    AskBeforeNamingAfterAnotherFile(mOpenedFile);
    // Only a header result of 3 returns focus to the entry box, and that same value skipped
    // CloseScanOfOldBatch above.
    if (gHeaderResult == 3)
        Boxes().GiveFocusBack();
}

void Form1::mnurecent1_Click(int Index)
{
    if (CantUseMenues() || !gProject || !gTranscription || !gRecentFiles)
        return;
    QScopedValueRollback<bool> loading(mLoading, true);
    gProject->GoToSaveDir();
    const QString file = gRecentFiles->FileName(Index);
    // A missing file beeps and is reported before any question is asked, so nothing of the open
    // batch is touched.
    if (!FileExists(file)) {
        BeepIfEnabled();
        ShowMessage(QStringLiteral("Sorry - I can't find that file"), Mb::Exclamation,
                    kProductName);
        Boxes().GiveFocusBack();
        return;
    }
    // Unlike File Open, the save question comes even when nothing has changed, and entries are not
    // checked before the save.
    const int answer = AskSaveFirst();
    if (answer == Mb::Cancel || answer == Mb::NoAnswer) {
        Boxes().GiveFocusBack();
        return;
    }
    if (answer == Mb::Yes && !gTranscription->SaveData(true)) {
        Boxes().GiveFocusBack();
        return;
    }

    // The grid is left to the load: a file that fails to load gives the
    // open batch back.
    {
        // The three entry boxes are hidden with events off, so the grid handlers that test
        // NoEvents return at once.
        EventsOffGuard quiet;
        if (gRichTextbox)
            gRichTextbox->HideRtb();
        if (gDistrictBox)
            gDistrictBox->HideRtb();
        if (gForenameBox)
            gForenameBox->HideRtb();
    }
    if (auto *pickList = qobject_cast<frmPickList *>(FindForm(QStringLiteral("frmPickList"))))
        pickList->PickClear();

    // loaded is false when the file did not load. In that case, with a complete header, the box is
    // laid again over the open batch's current cell.
    const bool loaded = LoadFile(file);
    if (gHeaderResult != 3)
        CloseScanOfOldBatch();
    if (gHeaderResult == 5) {
        RunCloseDown(0, QString(), QString());
        return;
    }
    // The naming check runs only when the new file loaded.
    if (loaded)
        AskBeforeNamingAfterAnotherFile(file);
    if (!loaded && gProject->HeaderIsComplete())
        Set_TextBox();
}

void Form1::mnuNewPage_Click()
{
    if (CantUseMenues() || !gProject || !gTranscription)
        return;
    Project &project = *gProject;
    {
        // The whole command runs with mLoading true, restored when this block closes.
        QScopedValueRollback<bool> loading(mLoading, true);
        const int answer = AskSaveFirst();
        if (answer == Mb::Cancel || answer == Mb::NoAnswer) {
            Boxes().GiveFocusBack();
            return;
        }
        if (answer == Mb::Yes) {
            if (!gTranscription->CheckInvalidEntries(true)) {
                Boxes().GiveFocusBack();
                return;
            }
            if (!gTranscription->SaveData(true)) {
                Boxes().GiveFocusBack();
                return;
            }
            // A results window still open after the save brings a second question; Yes goes on and
            // schedules that window for deletion.
            if (QObject *results = FindForm(QStringLiteral("frmMessage"))) {
                if (ShowMessage(QStringLiteral("Do you still want to start a new Page?"),
                                Mb::YesNo | Mb::Question, kProductName)
                    != Mb::Yes) {
                    Boxes().GiveFocusBack();
                    return;
                }
                results->deleteLater();
            }
        }

        // From here the old batch is taken apart. Hooks, column settings, scan, remembered deleted
        // row and work file go before the grid is emptied.
        UnHook();
        project.RememberCols();
        CloseScanOfOldBatch();
        ForgetDeletedRow();
        if (gWorkFile)
            gWorkFile->DeleteWork();
        project.HidePickList();
        // An empty batch name and code page are left for the header form to fill again.
        project.setBatchName(QString());
        project.setCodePage(QString());
        {
            EventsOffGuard quiet;
            if (gRichTextbox) {
                gRichTextbox->HideRtb();
                gRichTextbox->Clear();
            }
            if (gDistrictBox) {
                gDistrictBox->ClearBox();
                gDistrictBox->HideRtb();
            }
            if (gForenameBox) {
                gForenameBox->ClearBox();
                gForenameBox->HideRtb();
            }
            if (auto *pickList =
                    qobject_cast<frmPickList *>(FindForm(QStringLiteral("frmPickList"))))
                pickList->PickClear();
            // The grid drops to two rows and the current cell to row 1, column 1. Events are off,
            // so no cell-entry handling runs.
            mGrid->Clear();
            mGrid->setRows(2);
            gCurrentRow = 1;
            gCurrentCol = 1;
        }
        ResetForNewBatch();
        gTranscription->setKeepGrid(false);

        // NextPageNumber takes the length by reference; whatever it leaves there is stored back
        // before the new page is set.
        int length = project.PageNumberLength();
        const QString page = HeaderRules::NextPageNumber(project.Page(), length);
        project.setPageNumberLength(length);
        project.setPage(page);
        bMovePickAtEdit = project.MovePick();
        // gHeaderReason is reset before the header form is awaited and shown with the next page
        // number.
        gHeaderReason = 0;
        WaitForHeaderForm();
        if (myFrmHeader)
            myFrmHeader->ShowNextBatch(page);
    }
}

void Form1::mnuSaveCont_Click()
{
    if (CantUseMenues() || !gProject || !gTranscription)
        return;
    // mSaving stays true for the save and is restored on every return.
    QScopedValueRollback<bool> saving(mSaving, true);
    // A refusal or a failed save returns focus and leaves the header-edit copy and the recent list
    // as they were.
    if (SaveRefused() || !gTranscription->SaveData(true)) {
        Boxes().GiveFocusBack();
        return;
    }
    // The copy kept for a header edit is stale once the batch is saved.
    DeleteFileIfExists(PreCopyPath(gProject->BatchName()));
    // The saved file's save-folder path is offered to the recent files.
    if (gRecentFiles)
        gRecentFiles->Propose(InSaveFolder(gProject->BatchName()));
}

void Form1::mnuSaveAs_Click()
{
    if (CantUseMenues() || !gProject || !gTranscription)
        return;
    QScopedValueRollback<bool> saving(mSaving, true);
    if (SaveRefused()) {
        Boxes().GiveFocusBack();
        return;
    }
    QString path;
    // SaveFileDialog fills path; a false result ends the command.
    if (!SaveFileDialog(path)) {
        Boxes().GiveFocusBack();
        return;
    }
    // The overwrite question comes only for an existing file, and any answer but Yes stops.
    if (FileExists(path)
        && SystemMessageBox(QStringLiteral("File ") + path + QStringLiteral(" already exists.")
                                + kCrLf + QStringLiteral("Do you want to overwrite it?"),
                            Mb::YesNo | Mb::Question, kProductName)
               != Mb::Yes) {
        Boxes().GiveFocusBack();
        return;
    }
    // A place the file cannot be written to is said plainly, before any
    // save is tried (the save's own advice is about the save folder).
    QSaveFile probe(path);
    // QSaveFile writes to a temporary file beside the target, and cancelWriting discards it, so
    // the probe leaves an existing file as it was.
    if (!probe.open(QIODevice::WriteOnly)) {
        ShowMessage(QStringLiteral("mnuSaveAs, Unable to open ") + path
                        + QStringLiteral(" for writing - your data have NOT been saved"),
                    Mb::Critical, kProductName);
        Boxes().GiveFocusBack();
        return;
    }
    probe.cancelWriting();
    // The file is replaced whole by the save: an old file stays until the
    // new one is written.
    if (gTranscription->SaveData(true, path) && gRecentFiles)
        gRecentFiles->Propose(path);
    // Focus goes back whether or not the save worked.
    Boxes().GiveFocusBack();
}

void Form1::mnuSaveExit_Click()
{
    if (CantUseMenues() || !gProject || !gTranscription)
        return;
    QScopedValueRollback<bool> saving(mSaving, true);
    if (SaveRefused()) {
        Boxes().GiveFocusBack();
        return;
    }
    if (!gTranscription->SaveData(true)) {
        // Nothing was written: the work file is the batch's only copy.
        Boxes().GiveFocusBack();
        return;
    }
    Project &project = *gProject;
    // After a successful save, an invalid entry, a sequence error or a wrong page letter brings
    // one more question. Any answer but Yes keeps the program running with the batch saved.
    if ((project.Invalid() || project.SequenceError() || project.WrongPageletter())
        && ShowMessage(QStringLiteral("Do you still wish to Exit?"), Mb::YesNo | Mb::Question,
                       kProductName)
               != Mb::Yes) {
        Boxes().GiveFocusBack();
        return;
    }
    // The work file is deleted only once the save has succeeded and the exit is confirmed.
    if (gWorkFile)
        gWorkFile->DeleteWork();
    if (gRecentFiles)
        gRecentFiles->Propose(InSaveFolder(project.BatchName()));
    project.GoToSaveDir();
    DeleteFileIfExists(PreCopyPath(project.BatchName()));
    // mSaving is cleared here because RunCloseDown runs before the rollback would restore it on
    // return.
    mSaving = false;
    RunCloseDown(0, QString(), QString());
}

void Form1::mnuExit_Click()
{
    if (CantUseMenues() || !gProject)
        return;
    {
        // Events stay off while the results window unloads and the question is asked, and come
        // back when this block closes.
        EventsOffGuard quiet;
        UnloadResultsWindow();
        if (gChangeMonitor && gChangeMonitor->AnyChange()
            && ShowMessage(QStringLiteral("Are you sure that you want to exit without saving "
                                          "your changes?"),
                           Mb::YesNo | Mb::Question, kProductName + QStringLiteral(" Exit Program"))
                   != Mb::Yes) {
            Boxes().GiveFocusBack();
            return;
        }
    }
    Project &project = *gProject;
    project.RememberCols();
    // The work file is deleted after the confirmation, so unsaved rows are not kept.
    if (gWorkFile)
        gWorkFile->DeleteWork();
    project.GoToSaveDir();
    const QString batch = InSaveFolder(project.BatchName());
    // A batch that was never saved leaves the recent files.
    if (gRecentFiles && !project.BatchName().isEmpty() && !FileExists(batch))
        gRecentFiles->Remove(batch);
    DeleteFileIfExists(PreCopyPath(project.BatchName()));
    RunCloseDown(0, QString(), QString());
}

void Form1::mnuSetPrinter_Click()
{
    if (CantUseMenues())
        return;
    // Printer setup is passed to the services' dialogs; no other state changes.
    Services::dialogs().printerSetup();
}

void Form1::mnuFileLocate_Click()
{
    if (!gProject)
        return;
    QString text = QStringLiteral("Your Files are stored below folder:") + kCrLf
                   + gProject->DataPath();
    const QString output = QDir(gProject->DataPath()).filePath(QStringLiteral("Output"));
    // The second line is added only when the save folder is not DataPath's Output folder.
    // cleanPath is applied to both paths first, so a trailing separator or a ".." does not count
    // as a difference.
    if (QDir::cleanPath(gProject->SavePath()) != QDir::cleanPath(output))
        text += kCrLf + kCrLf + QStringLiteral("Your transcribed files are in ")
                + gProject->SavePath();
    SystemMessageBox(text, Mb::Information, kProductName);
}

void Form1::SaveWithNewName(const QString &oldName)
{
    if (!gProject || !gTranscription)
        return;
    Project &project = *gProject;
    project.GoToSaveDir();
    // The question comes only when an old name is given, differs from the name the header now
    // builds, and has a file in the save folder.
    if (!oldName.isEmpty() && oldName != project.BuildBatchName()
        && FileExists(InSaveFolder(oldName))) {
        QAction *lumivark = MenuItem(QStringLiteral("mnuLumivarkNaming"));
        const bool nowLumivark = lumivark && lumivark->isChecked();
        // a and b swap with the naming menu item's check: the old file is named by the scheme not
        // checked, the new name by the one checked.
        const QString a = nowLumivark ? QStringLiteral("Pelkar") : QStringLiteral("Lumivark");
        const QString b = nowLumivark ? QStringLiteral("Lumivark") : QStringLiteral("Pelkar");
        if (ShowMessage(QStringLiteral("A ") + a + QStringLiteral(" file with the old name of ")
                            + oldName + QStringLiteral(" exists.") + kCrLf
                            + QStringLiteral("Would you like to delete it and save the file with "
                                             "the ")
                            + b + QStringLiteral(" name ") + project.BuildBatchName()
                            + QStringLiteral("?") + kCrLf
                            + QStringLiteral("You should normally answer Yes as otherwise you "
                                             "will have files with both both names."),
                        Mb::YesNo | Mb::Question, kProductName)
                == Mb::Yes) {
            // The old file goes only once the batch stands under the new name.
            if (gTranscription->SaveData(false))
                DeleteFileIfExists(InSaveFolder(oldName));
            // SetUpMainForm follows whether or not the save succeeded.
            SetUpMainForm();
            return;
        }
    }
    // With no question, or an answer other than Yes, the batch is saved under the current name and
    // any old file stays.
    gTranscription->SaveData(false);
    SetUpMainForm();
}
