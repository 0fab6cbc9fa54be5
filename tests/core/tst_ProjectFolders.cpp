/*
 * Checks how Project picks its data folder at start-up and how it moves into the save and files
 * folders, with every dialog answered from a queue. A test queues answers with script->answer, in
 * the order the dialogs will appear, then calls the Project method. It then reads
 * script->records() in order, checking each dialog's kind, prompt, style, title and buttons or
 * start folder. The chosen folder is read through the user setting Startup/DataPath, and
 * gForceMigration shows whether a new folder was chosen. setUpCase notes the current folder and
 * the Documents-based default, and tearDownCase moves back to that folder.
 */
#include "PelkarTest.h"

#include "core/DataFolderSetUp.h"
#include "core/FolderChoice.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>

namespace {
// The application key for user settings, so the helpers below read and write the same entry that
// Project uses.
const QString kApp = QStringLiteral("Pelkar");

QString storedDataPath()
{
    return GetUserSetting(kApp, "Startup", "DataPath", "<none>");
}

// Must run before the Project is built and GetPathToFolders is called, because the search reads
// the stored value first.
void storeDataPath(const QString &value)
{
    SaveUserSetting(kApp, "Startup", "DataPath", value);
}

// The first-run explanation as the transcriber reads it.
QString firstRunText(const QString &defaultFolder)
{
    // Compared exactly with the prompt of the first-run box, so every character must match the
    // text Project shows: the CR LF pairs, the punctuation after "is:" and the leading blank
    // before "You".
    return QStringLiteral(
               "In version 7 all the files (e.g. the DistrictFile and your transcribed files)\r\n"
               "are stored in a new folder which now needs to be created.\r\n"
               "The default for this folder is:,\r\n")
           + defaultFolder
           + QStringLiteral(
               "\r\n\r\n"
               " You can select to use this default, or create your own.\r\n\r\n"
               "It is STRONGLY RECOMMENDED that you click the Use Default button\r\n\r\n"
               "Pelkar will automatically copy any transcribed files to a new Output folder\r\n"
               "below Pelkar_Files.\r\n\r\n"
               "If you decide to create your own then you should do so somewhere to\r\n"
               "which you have full access e.g. Below your My Documents folder\r\n"
               "Please give the folder a name you will recognise e.g. PelkarFiles\r\n\r\n"
               "If you are unsure how to select a different folder....\r\n\r\n"
               "The following window shows the folder it starts in (beside 'Look in:' at the top)\r\n"
               "with the folders inside it listed below. Double-click a folder to open it;\r\n"
               "the green arrow at the top goes back up one level.\r\n"
               "With the folder you want to put it in open,\r\n"
               "click the 'Create New Folder' button at the top right of the window\r\n"
               "(a yellow folder with a green plus sign (+) on it)\r\n"
               "and a 'New Folder' will appear with its name highlighted.\r\n"
               "Type the name you want to give the folder (e.g. 'PelkarFiles') replacing\r\n"
               "the text 'New Folder' and press Enter, then click the Choose button.\r\n"
               "If you make a mistake and don't know what to do, click the Cancel button,\r\n"
               "and Pelkar will finish and you can start over.\r\n");
}

// canonicalFilePath resolves links and ".." but gives an empty string for a path that does not
// exist, so both sides of a comparison must exist or two different missing paths would compare
// equal.
QString canonical(const QString &path)
{
    return QFileInfo(path).canonicalFilePath();
}
} // namespace

// Each test begins with nothing stored under DataPath and no Pelkar_Files folder, unless the test
// itself writes one before building its Project.
class ProjectFoldersTest : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        // Recorded so that tearDownCase can move back, because GoToSaveDir, GoToFileDir and
        // goToSaveDir's setCurrent all change the process-wide current folder.
        mStartFolder = QDir::currentPath();
        mDocuments = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Fails the case at once unless the platform's Documents location is the Documents folder
        // under the test's home, so the default folder the tests create and delete stays inside
        // the test's own folder.
        QCOMPARE(canonical(mDocuments), canonical(homePath("Documents")));
        // The folder the first-run box names and that "Use Default" creates, for example
        // <Documents>/Pelkar_Files.
        mDefault = QDir(mDocuments).filePath("Pelkar_Files");
    }

    // The tests move the current folder into the test's own folder, which
    // goes when the test ends.
    void tearDownCase() override { QDir::setCurrent(mStartFolder); }

    QString mStartFolder;
    QString mDocuments;
    QString mDefault;

    // A custom dialog is answered by the text of its button, so the buttons must come in this
    // order and with these exact words for the queued "Use Default" and "Locate a New Folder"
    // answers to match.
    void expectFirstRunBox(int index)
    {
        // Guards the at() call below: without it a short record list would index out of range
        // instead of failing cleanly. QVERIFY leaves only this helper, so the caller runs on with
        // the test already marked failed.
        QVERIFY(script->records().size() > index);
        const MessageRecord &r = script->records().at(index);
        QCOMPARE(r.kind, QStringLiteral("custom"));
        QCOMPARE(r.prompt, firstRunText(mDefault));
        QCOMPARE(r.style, int(Mb::IconInformation));
        QCOMPARE(r.title, QStringLiteral("Pelkar"));
        QCOMPARE(r.buttons, (QStringList{"Use Default", "Locate a New Folder"}));
    }

    // For plain message boxes; style holds the Mb flags as an int, the same way the script records
    // them.
    void expectBox(int index, const QString &prompt, int style, const QString &title)
    {
        QVERIFY(script->records().size() > index);
        const MessageRecord &r = script->records().at(index);
        QCOMPARE(r.kind, QStringLiteral("box"));
        QCOMPARE(r.prompt, prompt);
        QCOMPARE(r.style, style);
        QCOMPARE(r.title, title);
    }

    // The folder dialog records its start folder in info, and the data-folder search always opens
    // it on Documents.
    void expectFolderDialog(int index)
    {
        QVERIFY(script->records().size() > index);
        const MessageRecord &r = script->records().at(index);
        QCOMPARE(r.kind, QStringLiteral("chooseFolder"));
        QCOMPARE(r.title, QStringLiteral("Pelkar - Select Folder"));
        QCOMPARE(r.info, mDocuments);
    }

    // The choice waits to be kept until the start has set the folder up:
    // what was stored before stays until then.
    void expectChosen(const Project &p, const QString &folder,
                      const QString &stored = QStringLiteral("<none>"))
    {
        // The Project, the set-up step and the stored setting are read separately, because the
        // stored value is only updated later, once start-up has created the folder.
        QCOMPARE(p.DataPath(), folder);
        QCOMPARE(DataFolderSetUp::ChosenFolder(), folder);
        QCOMPARE(storedDataPath(), stored);
        // The folder search also names the files folder as <folder>/Files; when a stored folder is
        // found this is left empty (see storedFolderExists).
        QCOMPARE(p.FilesPath(), QDir(folder).filePath("Files"));
        // Raised only when a folder was chosen in a dialog; every case that reads an existing
        // stored folder, or fails, expects it clear.
        QVERIFY(gForceMigration);
    }

private slots:
    // A single answer gives exactly one record, the first-run box, and the default folder is
    // created.
    void firstRunUseDefault()
    {
        script->answer("Use Default");
        Project p;
        QVERIFY(p.GetPathToFolders());
        QCOMPARE(script->records().size(), 1);
        expectFirstRunBox(0);
        QVERIFY(QFileInfo(mDefault).isDir());
        expectChosen(p, mDefault);
        // The shared program data folder is named and created as part of the same search.
        QCOMPARE(p.CommonAppData(), Project::SystemFilesFolder());
        QVERIFY(QFileInfo(p.CommonAppData()).isDir());
        // Files and Output are the start-up's to make.
        QCOMPARE(QDir(mDefault).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The folder is made beforehand because the queued answer is returned as the dialog's result
    // as it stands, and expectChosen needs a real folder.
    void firstRunLocateFolder()
    {
        const QString mine = homePath("My Pelkar");
        QVERIFY(QDir().mkpath(mine));
        // Answers are used in order: the button of the first-run box first, then the path the
        // folder dialog returns.
        script->answer({"Locate a New Folder", mine});
        Project p;
        QVERIFY(p.GetPathToFolders());
        expectFirstRunBox(0);
        expectFolderDialog(1);
        expectChosen(p, mine);
        QVERIFY(!QFileInfo::exists(mDefault));
    }

    // Cancelling the folder dialog ends the search: GetPathToFolders returns false, nothing is
    // stored, no migration is forced and no default folder appears.
    void firstRunLocateCancelled()
    {
        script->answer({"Locate a New Folder", "<cancel>"});
        Project p;
        QVERIFY(!p.GetPathToFolders());
        // Only two records, the first-run box and the dialog: the search does not offer the
        // first-run box again after a cancel.
        QCOMPARE(script->records().size(), 2);
        expectFolderDialog(1);
        QCOMPARE(storedDataPath(), QStringLiteral("<none>"));
        QVERIFY(!gForceMigration);
        QVERIFY(p.DataPath().isEmpty());
        QVERIFY(!QFileInfo::exists(mDefault));
    }

    // A relative answer is refused and the first-run box comes back. The four records are the
    // first-run box, the dialog, the refusal and the first-run box again; the second "Use Default"
    // ends the search.
    void relativeFolderChosenAsksAgain()
    {
        script->answer({"Locate a New Folder", "relative/folder", "Ok", "Use Default"});
        Project p;
        QVERIFY(p.GetPathToFolders());
        QCOMPARE(script->records().size(), 4);
        // The refusal speaks of a drive even on a path without one; ValidDrive decides, and
        // "relative/folder" is not absolute.
        expectBox(2, "Sorry, Pelkar cannot use drive relative/folder - Try Again.", Mb::Critical,
                  "Invalid Drive");
        expectFirstRunBox(3);
        expectChosen(p, mDefault);
    }

    // A stored value that is not absolute is reported with an exclamation box before the first-run
    // box, and the old value stays stored until start-up keeps the new choice.
    void storedRelativeDataPath()
    {
        storeDataPath("Pelkar_Files");
        script->answer({"Ok", "Use Default"});
        Project p;
        QVERIFY(p.GetPathToFolders());
        QCOMPARE(script->records().size(), 2);
        expectBox(0, "Invalid drive letter in registry Datapath Pelkar_Files", Mb::Exclamation,
                  "Pelkar");
        expectFirstRunBox(1);
        expectChosen(p, mDefault, QStringLiteral("Pelkar_Files"));
    }

    // A stored folder that exists is taken silently: no dialogs, no forced migration.
    void storedFolderExists()
    {
        const QString data = homePath("data");
        QVERIFY(QDir().mkpath(data));
        storeDataPath(data);
        Project p;
        QVERIFY(p.GetPathToFolders());
        QCOMPARE(p.DataPath(), data);
        // The settings load names the files folder, not the folder search.
        QVERIFY(p.FilesPath().isEmpty());
        QVERIFY(!gForceMigration);
        QVERIFY(script->records().isEmpty());
    }

    // A stored folder that has gone ends the run: a critical box, GetPathToFolders returns false,
    // and the folder is not recreated.
    void storedFolderDeleted()
    {
        const QString gone = homePath("gone");
        storeDataPath(gone);
        script->answer("Ok");
        Project p;
        QVERIFY(!p.GetPathToFolders());
        QCOMPARE(script->records().size(), 1);
        expectBox(0,
                  "The folder where the data files are stored no longer exists\r\n"
                  "It was " + gone + "\r\n"
                  "If you have deleted it we need to create a new one\r\n"
                  "If you have moved it then we need to locate it\r\n"
                  "Pelkar will now end. You can then either recreate the folder where it was\r\n"
                  "or simply restart Pelkar and you will be prompted to locate a folder\r\n"
                  " If you recreate it you will still have to locate that folder when\r\n"
                  "Pelkar is restarted.",
                  Mb::Critical, "Pelkar");
        QCOMPARE(storedDataPath(), QString());
        QVERIFY(p.DataPath().isEmpty());
        QVERIFY(!gForceMigration);
        QVERIFY(!QFileInfo::exists(gone));
    }

    // A file standing where the default folder should go: the transcriber is
    // told so and chooses again; the file is left alone.
    void defaultFolderCannotBeCreated()
    {
        // A plain file at the default path makes creating the folder fail, which sends the search
        // back to the first-run box.
        QFile blocker(mDefault);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.write("not a folder");
        blocker.close();
        const QString mine = homePath("elsewhere");
        QVERIFY(QDir().mkpath(mine));
        // Four answers: "Use Default", "Ok" for the error box, then "Locate a New Folder" and the
        // path. The records come in that order: first-run box, error, first-run box, dialog.
        script->answer({"Use Default", "Ok", "Locate a New Folder", mine});
        Project p;
        QVERIFY(p.GetPathToFolders());
        QCOMPARE(script->records().size(), 4);
        expectBox(1,
                  "Pelkar could not create the folder " + mDefault
                      + "\r\nA file of that name is in the way.\r\nPlease choose another folder.",
                  Mb::Critical, "Pelkar");
        expectFirstRunBox(2);
        expectFolderDialog(3);
        expectChosen(p, mine);
        // The file in the way is still a file afterwards: the search neither deletes nor replaces
        // it.
        QVERIFY(QFileInfo(mDefault).isFile());
    }

    // Shows ValidDrive's rule: blanks around the path are ignored, and then only an absolute path
    // passes. "~" is not expanded, so "~/data" counts as relative, and an empty or blank path
    // fails.
    void validDrive_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");

        QTest::newRow("absolute") << "/home/anne/Pelkar_Files" << true;
        QTest::newRow("absolute-with-blanks-around") << "  /data  " << true;
        QTest::newRow("relative") << "Pelkar_Files" << false;
        QTest::newRow("dot-relative") << "./data" << false;
        QTest::newRow("home-shorthand-is-relative") << "~/data" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks-only") << "   " << false;
    }

    void validDrive()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QCOMPARE(Project::ValidDrive(path), valid);
    }

    // Each row sets what stands at the stored save folder and whether Output exists, then gives
    // the messages GoToSaveDir shows, their styles, where SavePath ends and which folder becomes
    // current.
    void goToSaveDir_data()
    {
        QTest::addColumn<QString>("savePath");    // relative to the test's folder; empty: none
        QTest::addColumn<QString>("make");        // what stands at savePath: "folder", "file", ""
        QTest::addColumn<bool>("makeOutput");
        QTest::addColumn<bool>("fellBack");       // SavePath is Output afterwards
        QTest::addColumn<QString>("current");     // relative; empty: the current folder stays
        QTest::addColumn<QStringList>("messages"); // %1: the stored save folder
        QTest::addColumn<QList<int>>("styles");

        const QString reverted = "Your Save folder %1 no longer exists.\r\n"
                                 "I have reverted to saving in the folder Output.";
        const QString fileInTheWay =
            "There is a file existing with the same name as a needed Folder, this will "
            "probably cause the program to fail - folder= %1";
        // qt_error_string(ENOENT) gives the platform's own wording for a missing file, so the
        // expected message follows the system rather than a fixed English text.
        const QString noOutput = "Error 2 (" + qt_error_string(ENOENT)
                                 + ") in procedure GoToSaveDir of Class Module Project";
        const int exclamation = Mb::Exclamation;
        const int critical = Mb::Critical;
        const int okOnly = Mb::OkOnly;

        // Nothing stored: SavePath is data/Output, that folder becomes current, and no message is
        // shown.
        QTest::newRow("none-stored-uses-output")
            << "" << "" << true << false << "data/Output" << QStringList() << QList<int>();
        QTest::newRow("stored-folder-used")
            << "batches" << "folder" << true << false << "batches" << QStringList()
            << QList<int>();
        // The stored folder is gone: one exclamation box, and SavePath falls back to Output.
        QTest::newRow("stored-folder-deleted-falls-back")
            << "batches" << "" << true << true << "data/Output" << QStringList{reverted}
            << QList<int>{exclamation};
        // A file stands at the stored path: a critical box about the file comes first, then the
        // same fallback message as for a missing folder.
        QTest::newRow("file-where-folder-was")
            << "batches" << "file" << true << true << "data/Output"
            << QStringList{fileInTheWay, reverted} << QList<int>{critical, exclamation};
        // Neither the stored folder nor Output exists: after the fallback message an OkOnly error
        // box follows, and the current folder stays at home (empty current).
        QTest::newRow("output-missing-too")
            << "batches" << "" << false << true << "" << QStringList{reverted, noOutput}
            << QList<int>{exclamation, okOnly};
    }

    void goToSaveDir()
    {
        QFETCH(QString, savePath);
        QFETCH(QString, make);
        QFETCH(bool, makeOutput);
        QFETCH(bool, fellBack);
        QFETCH(QString, current);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, styles);

        const QString data = homePath("data");
        const QString output = QDir(data).filePath("Output");
        QVERIFY(QDir().mkpath(data));
        if (makeOutput)
            QVERIFY(QDir().mkpath(output));
        // An empty savePath stands for nothing stored, so setSavePath below receives a null
        // QString.
        const QString stored = savePath.isEmpty() ? QString() : homePath(savePath);
        if (make == "folder")
            QVERIFY(QDir().mkpath(stored));
        if (make == "file") {
            // Opening for writing creates an empty file; the QFile closes it when this block ends,
            // before GoToSaveDir looks at the path.
            QFile f(stored);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // Starts from a known folder, so a row whose current folder should not change can check
        // that it is still home.
        QVERIFY(QDir::setCurrent(home()));
        Project p;
        p.setDataPath(data);
        p.setSavePath(stored);
        // One "Ok" for each message the row expects, so each box is answered and none is left
        // waiting.
        for (int i = 0; i < messages.size(); ++i)
            script->answer("Ok");

        p.GoToSaveDir();

        QCOMPARE(script->records().size(), messages.size());
        for (int i = 0; i < messages.size(); ++i) {
            const MessageRecord &r = script->records().at(i);
            QCOMPARE(r.kind, QStringLiteral("box"));
            // "%1" in the expected text is the stored save path, filled in here.
            QCOMPARE(r.prompt, QString(messages.at(i)).replace("%1", stored));
            QCOMPARE(r.style, styles.at(i));
            QCOMPARE(r.title, QStringLiteral("Pelkar"));
        }
        // Falls back to Output when the row says so or when nothing was stored. In
        // "stored-folder-used" fellBack is false and stored is set, so SavePath stays
        // <home>/batches.
        QCOMPARE(p.SavePath(), fellBack || stored.isEmpty() ? output : stored);
        QCOMPARE(canonical(QDir::currentPath()),
                 canonical(current.isEmpty() ? home() : homePath(current)));
    }

    // First a files folder that exists: it becomes current with no message. Then a missing one: an
    // OkOnly error naming the path, and the current folder does not move.
    void goToFileDir()
    {
        const QString files = homePath("data/Files");
        QVERIFY(QDir().mkpath(files));
        Project p;
        p.setFilesPath(files);
        p.GoToFileDir();
        QCOMPARE(canonical(QDir::currentPath()), canonical(files));
        QVERIFY(script->records().isEmpty());

        const QString gone = homePath("data/Gone");
        p.setFilesPath(gone);
        script->answer("Ok");
        p.GoToFileDir();
        QCOMPARE(script->records().size(), 1);
        const MessageRecord &r = script->records().constFirst();
        QCOMPARE(r.prompt, "Error 2 (" + qt_error_string(ENOENT)
                               + ") in procedure GoToFileDir of Class Module Project.\r\nPath="
                               + gone);
        QCOMPARE(r.style, int(Mb::OkOnly));
        QCOMPARE(r.title, QStringLiteral("Pelkar"));
        QCOMPARE(canonical(QDir::currentPath()), canonical(files));
    }

    // Until they are set, ScanPath follows DataPath, and SavePath and the original files folder
    // are built under it ("/data/Output", "/data/OriginalFiles"); once set, ScanPath and SavePath
    // keep their own values.
    void pathsFollowDataPath()
    {
        Project p;
        p.setDataPath("/data");
        QCOMPARE(p.ScanPath(), QString("/data"));
        QCOMPARE(p.SavePath(), QString("/data/Output"));
        QCOMPARE(p.GetOriginalFilesPath(), QString("/data/OriginalFiles"));
        p.setScanPath("/scans");
        p.setSavePath("/batches");
        QCOMPARE(p.ScanPath(), QString("/scans"));
        QCOMPARE(p.SavePath(), QString("/batches"));
    }

    // The dialog opens on the given folder, with a trailing separator dropped, unless the given
    // path is shorter than two characters. Then the keyword decides: "MyDocs" opens on Documents
    // and any other keyword on the Desktop. Cancelling returns false and empties the path.
    void browseForFolder_data()
    {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("start");  // "documents", "desktop" or a path
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("chosen");

        QTest::newRow("empty-opens-on-documents") << "" << "MyDocs" << "documents" << "/x" << true;
        QTest::newRow("one-character-opens-on-documents")
            << "/" << "MyDocs" << "documents" << "/x" << true;
        QTest::newRow("other-keyword-opens-on-desktop")
            << "" << "Desktop" << "desktop" << "/x" << true;
        QTest::newRow("given-folder-used") << "/srv/scans" << "MyDocs" << "/srv/scans" << "/x"
                                           << true;
        QTest::newRow("trailing-separator-dropped")
            << "/srv/scans/" << "MyDocs" << "/srv/scans" << "/x" << true;
        QTest::newRow("cancel-empties-path")
            << "/srv/scans" << "MyDocs" << "/srv/scans" << "<cancel>" << false;
    }

    void browseForFolder()
    {
        QFETCH(QString, given);
        QFETCH(QString, keyword);
        QFETCH(QString, start);
        QFETCH(QString, answer);
        QFETCH(bool, chosen);
        // Turns the row's words into the real locations of this machine, so the table does not
        // depend on where Documents or the Desktop are.
        if (start == "documents")
            start = mDocuments;
        else if (start == "desktop")
            start = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);

        script->answer(answer);
        QString path = given;
        // The path is passed in and out: it gives the start folder and receives the chosen folder,
        // or an empty string after a cancel.
        QCOMPARE(BrowseForFolder(path, keyword), chosen);
        QCOMPARE(path, chosen ? answer : QString());
        const MessageRecord &r = script->records().constFirst();
        QCOMPARE(r.kind, QStringLiteral("chooseFolder"));
        QCOMPARE(r.title, QStringLiteral("Pelkar - Select Folder"));
        QCOMPARE(r.info, start);
    }
};

PELKAR_TEST(ProjectFoldersTest)
#include "tst_ProjectFolders.moc"
