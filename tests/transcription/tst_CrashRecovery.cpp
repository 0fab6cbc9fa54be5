// The recovery step's choices that need no window: the command line that
// only switches tracing on, the scan that cannot be reopened, and the reset
// before a new batch.

#include "PelkarTest.h"
#include "RecordingStatusBar.h"
#include "TestFiles.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/SettingsFileStore.h"
#include "grid/FlexGrid.h"
#include "transcription/CrashRecovery.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"

#include <QDir>

namespace {

// Stands in for the recovery windows and records each call as text, in order, so a test can
// compare the exact sequence.
class RecordingWindows : public RecoveryWindows
{
public:
    void HideForm1() override { calls << QStringLiteral("hide"); }
    void Edit_Header() override { calls << QStringLiteral("header"); }
    // GetPicture records the path it was given and reports the load as failing unless loads is
    // set.
    bool GetPicture(const QString &path) override
    {
        calls << QStringLiteral("picture ") + path;
        return loads;
    }
    // The caption text itself is recorded, such as "Close Scan" followed by "Show Scan Image".
    void setScanMenuCaption(const QString &caption) override { calls << caption; }
    void setZoomEnabled(bool enabled) override
    {
        calls << (enabled ? QStringLiteral("zoom on") : QStringLiteral("zoom off"));
    }

    bool loads = false;
    QStringList calls;
};

} // namespace

class tst_CrashRecovery : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        ProgramObjects::createWorkFile();
        // Creating data/Output makes the data folder and its Output subfolder exist before the
        // project points at them.
        QVERIFY(QDir().mkpath(homePath("data/Output")));
        gProject->setDataPath(homePath("data"));
        gProject->setFilesPath(homePath("data/Files"));
        // The ini store is cleared before GetRegistryValues, which must report success for the
        // case to go on.
        ClearIniStore();
        QVERIFY(gProject->GetRegistryValues());
        grid = std::make_unique<FlexGrid>();
        // The transcription and the work file are bound to the same grid.
        gTranscription->setGrid(grid.get());
        gWorkFile->setGrid(grid.get());
        // Batch file hooks are bound only after both objects hold the grid.
        ProgramObjects::bindBatchFileHooks();
        statusBar = std::make_unique<RecordingStatusBar>();
        // Recovery prompts that need a window go to the recording stub.
        SetRecoveryWindows(&windows);
    }

    void tearDownCase() override
    {
        // The stub is unregistered before the program objects are released.
        SetRecoveryWindows(nullptr);
        ProgramObjects::releaseAll();
        statusBar.reset();
        grid.reset();
    }

private slots:
    void traceOnIsNeverABatchFile_data();
    void traceOnIsNeverABatchFile();
    void scanQuestion_data();
    void scanQuestion();
    void resetStartsAnEmptyWorkFile();
    void folderInTheWayIsToldOnce();

private:
    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<RecordingStatusBar> statusBar;
    RecordingWindows windows;
};

void tst_CrashRecovery::traceOnIsNeverABatchFile_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("triedAsFile");
    // "TRACEON" in any case, padded with blanks or not, and a command line of blanks alone are
    // never opened as files. "TRACEON.ZEL" is opened as a file.
    QTest::newRow("upper-case") << "TRACEON" << false;
    QTest::newRow("any-case-with-blanks") << "  traceOn  " << false;
    QTest::newRow("blanks-only") << "   " << false;
    QTest::newRow("a-file-name") << "TRACEON.ZEL" << true;
}

void tst_CrashRecovery::traceOnIsNeverABatchFile()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, triedAsFile);
    // One Ok is scripted only when the missing-file message box is expected.
    if (triedAsFile)
        script->answer(QStringLiteral("Ok"));
    // OfferCrashRecovery returns false for every row here.
    QVERIFY(!OfferCrashRecovery(commandLine));
    QCOMPARE(script->records().size(), triedAsFile ? 1 : 0);
    if (triedAsFile) {
        QCOMPARE(script->records()[0].prompt,
                 QStringLiteral("File ") + commandLine + QStringLiteral(" does not exist"));
    }
}

void tst_CrashRecovery::scanQuestion_data()
{
    QTest::addColumn<QString>("scanFile");
    QTest::addColumn<bool>("fileThere");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("calls");
    // Without a recorded scan or its file nothing is asked. A "No" answer clears the file but
    // keeps the scan on, and a failed "Yes" load closes the scan menu and turns zoom off.
    QTest::newRow("none-recorded-asks-nothing") << "" << false << "" << QStringList();
    QTest::newRow("file-gone-asks-nothing") << "page7.jpg" << false << "" << QStringList();
    QTest::newRow("declined-forgets-the-scan") << "page7.jpg" << true << "No" << QStringList();
    QTest::newRow("failed-load-closes-the-scan-menu")
        << "page7.jpg" << true << "Yes"
        << QStringList{"picture", "Close Scan", "Show Scan Image", "zoom off"};
}

void tst_CrashRecovery::scanQuestion()
{
    QFETCH(QString, scanFile);
    QFETCH(bool, fileThere);
    QFETCH(QString, answer);
    QFETCH(QStringList, calls);

    QVERIFY(QDir().mkpath(homePath("scans")));
    gProject->setScanPath(homePath("scans"));
    gProject->setScanFile(scanFile);
    gProject->setScanOn(true);
    // The expected scan path is the scan folder joined with the recorded name.
    const QString scan = QDir(homePath("scans")).filePath(scanFile);
    if (fileThere)
        QVERIFY(TestFiles::writeBytes(scan, "not really a picture"));
    if (!answer.isEmpty())
        script->answer(answer);

    OfferReopenScan();

    // No scripted answer means no question may appear, and the recorded scan name must stay as it
    // was.
    if (answer.isEmpty()) {
        QVERIFY(script->records().isEmpty());
        QCOMPARE(gProject->ScanFile(), scanFile);
        return;
    }
    QCOMPARE(script->records()[0].prompt,
             QStringLiteral("Would you like to Reopen Scan \r\npage7.jpg ?"));
    // Whichever answer is given, the recorded scan file is cleared afterwards.
    QCOMPARE(gProject->ScanFile(), QString());
    if (!calls.isEmpty())
        calls[0] = QStringLiteral("picture ") + scan;
    QCOMPARE(windows.calls, calls);
    // The scan stays on only after "No". A "Yes" whose load fails turns it off.
    QCOMPARE(gProject->ScanOn(), answer == QLatin1String("No"));
}

void tst_CrashRecovery::resetStartsAnEmptyWorkFile()
{
    // A 3000-byte work file shows that the reset empties an existing file rather than only
    // creating one.
    QVERIFY(TestFiles::writeBytes(clsWorkFile::WorkFilePath(), QByteArray(3000, 'x')));
    gProject->setInvalid(true);
    gProject->setDataLines(12);
    // Marking page 4 as not validated gives one validation entry for the reset to clear.
    gTranscription->SetPageNotValidated(4);
    QCOMPARE(gTranscription->ValidationEntryCount(), 1);

    ResetForNewBatch();

    QVERIFY(!gProject->Invalid());
    QCOMPARE(gProject->DataLines(), 0);
    QCOMPARE(gTranscription->ValidationEntryCount(), 0);
    QVERIFY(gWorkFile->WorkExists());
    // The work file is still there after the reset, but with no bytes in it.
    QCOMPARE(TestFiles::readBytes(clsWorkFile::WorkFilePath()), QByteArray());
}

// A folder at the work file's path: no recovery question, one plain word
// that it is in the way (not the system's "No such file or directory"), and
// the new batch's work file does not repeat it.
void tst_CrashRecovery::folderInTheWayIsToldOnce()
{
    const QString path = clsWorkFile::WorkFilePath();
    // A directory is made at the exact path of the work file.
    QVERIFY(QDir().mkpath(path));
    script->answer(QStringLiteral("Ok"));

    QVERIFY(!OfferCrashRecovery(QString()));
    // Running the new-batch reset after the recovery offer must not add a second message.
    ResetForNewBatch();

    QCOMPARE(script->records().size(), 1);
    QCOMPARE(script->records()[0].prompt,
             QStringLiteral("A folder is in the way of Pelkar's work file:\r\n") + path
                 + QStringLiteral("\r\nYour work is not kept safe against a crash until that "
                                  "folder is moved or renamed.\r\nPlease move or rename it, "
                                  "then start Pelkar again."));
    // The folder in the way is left where it is.
    QVERIFY(QFileInfo(path).isDir());
}

PELKAR_TEST(tst_CrashRecovery)
#include "tst_CrashRecovery.moc"
