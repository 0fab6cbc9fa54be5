// Start-up and shut-down, in this process and with the real program.

#include "PelkarTest.h"
#include "ProgramRun.h"
#include "TestFiles.h"

#include "app/StartUp.h"
#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/InstanceLock.h"
#include "core/LineReader.h"
#include "core/Project.h"
#include "core/UserSettings.h"
#include "grid/FlexGrid.h"
#include "lists/Districts.h"
#include "lists/ForeNames.h"
#include "mainwindow/Form1.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QRegularExpression>
#include <QProcess>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QThread>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
const QString kApp = QStringLiteral("Pelkar");
const QString kCrLf = QStringLiteral("\r\n");

// Every file and folder under a folder with its size and time, leaving out
// the script files the test itself writes.
QStringList snapshot(const QString &folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.fileName().startsWith(QLatin1String("script")))
            continue;
        out << fi.filePath() + QLatin1Char(' ') + QString::number(fi.size()) + QLatin1Char(' ')
                   + QString::number(fi.lastModified().toMSecsSinceEpoch());
    }
    out.sort();
    return out;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Waits until the file holds the bytes (or is gone, for empty bytes and
// gone true); gives what it held at the end.
QByteArray waitForFile(const QString &path, const QByteArray &bytes, bool gone = false)
{
    QDeadlineTimer deadline(kHangMsecs);
    QByteArray now;
    do {
        now = readAll(path);
        if (gone ? !QFileInfo::exists(path) : now == bytes)
            break;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return now;
}

// The work file as a rebuild rewrites it: deleted-row records at its end
// are not written again.
QByteArray withoutTrailingDeletedRows(QByteArray bytes)
{
    constexpr int record = 250;
    while (bytes.size() >= record && bytes.at(bytes.size() - record) == '-')
        bytes.chop(record);
    return bytes;
}

// The records of a work file, trailing spaces dropped and the unwritten
// bytes shown as "~", so that a difference names its record.
QStringList records(const QByteArray &bytes)
{
    QStringList out;
    for (qsizetype at = 0; at < bytes.size(); at += 250) {
        QByteArray r = bytes.mid(at, 250);
        r.replace('\0', '~');
        out << QString::fromLatin1(r).trimmed();
    }
    return out;
}

// The test program that loads and edits a batch step by step (see
// crash_writer.cpp) and is killed between steps.
class CrashWriter
{
public:
    bool start(const QString &data, const QString &batch)
    {
        const QString program = qEnvironmentVariable("PELKAR_CRASH_WRITER");
        if (program.isEmpty())
            return false;
        mProcess.start(program, {data, batch});
        return mProcess.waitForStarted(kHangMsecs);
    }
    // Reads up to "ready step"; the grid rows it printed before it.
    bool waitForStep(int step, QStringList &rows)
    {
        rows.clear();
        QDeadlineTimer deadline(kHangMsecs);
        while (!deadline.hasExpired()) {
            while (mProcess.canReadLine()) {
                const QString line = QString::fromUtf8(mProcess.readLine()).chopped(1);
                if (line == QStringLiteral("ready ") + QString::number(step))
                    return true;
                if (line.startsWith(QLatin1String("row ")))
                    rows << line.mid(4);
            }
            if (!mProcess.waitForReadyRead(200) && mProcess.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    void next() { mProcess.write("\n"); }
    QProcess::ExitStatus kill()
    {
        mProcess.kill(); // SIGKILL
        mProcess.waitForFinished(kHangMsecs);
        return mProcess.exitStatus();
    }
    QString errors() { return QString::fromLocal8Bit(mProcess.readAllStandardError()); }

private:
    QProcess mProcess;
};

// Rows 1 on of the grid as the writer prints them: the row, TAB, the cells
// of columns 1 on joined by TAB.
QStringList gridRows(FlexGrid &grid)
{
    QStringList rows;
    for (int row = 1; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 1; col < grid.Cols(); ++col)
            cells << grid.TextMatrix(row, col);
        rows << QString::number(row) + QLatin1Char('\t') + cells.join(QLatin1Char('\t'));
    }
    return rows;
}

// The environment's HOME for the programs a test starts: any bytes, and
// put back as it was when the test's part is done.
class ProgramHome
{
public:
    explicit ProgramHome(const QByteArray &home) : mOld(qgetenv("HOME")) { qputenv("HOME", home); }
    ~ProgramHome() { qputenv("HOME", mOld); }
    ProgramHome(const ProgramHome &) = delete;
    ProgramHome &operator=(const ProgramHome &) = delete;

private:
    QByteArray mOld;
};

// What a run asked, for a failure's description.
QString asked(const ProgramRun &run)
{
    QStringList out;
    for (const MessageRecord &r : run.messages())
        out << r.kind + QLatin1Char(' ') + r.prompt.left(60).replace(kCrLf, QStringLiteral("|"))
                   + QStringLiteral(" -> ") + r.answer;
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n') + run.errorOutput();
}

// The grid's rows as the program printed them for a "rows" command sent
// now, in the form gridRows gives; empty when it printed none.
QStringList listedRows(ProgramRun &run)
{
    run.command(QStringLiteral("rows"));
    if (!run.waitForOutputLine(QStringLiteral("listed")))
        return {};
    QStringList lines = run.output().split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().trimmed() != QLatin1String("listed"))
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeLast();
    QStringList rows;
    while (!lines.isEmpty() && lines.last().startsWith(QLatin1String("row\t")))
        rows.prepend(lines.takeLast().mid(4));
    return rows;
}

const QString kRecoveryQuestion = QStringLiteral(
    "Your previous run of Pelkar did not closedown properly. Would you like me to try a recovery "
    "to that point?");
} // namespace

class tst_StartUp : public PelkarTest
{
    Q_OBJECT

private slots:
    void firstStartCreatesFoldersAndWelcomes();
    void exitClosesDownAndReleasesEverything();
    void missingFilesFolderStopsWithoutCreatingAnything();
    void outputBlockedByAFileStopsWithTheReason();
    void secondCopyIsRefusedAndTouchesNothing_data();
    void secondCopyIsRefusedAndTouchesNothing();
    void killedCopyDoesNotBlockTheNextStart();
    void dataFolderOfARunningCopyIsRefused();
    void lockNoCopyHoldsIsTakenOver_data();
    void lockNoCopyHoldsIsTakenOver();
    void endSignalClosesDownAndKeepsUnsavedRows_data();
    void endSignalClosesDownAndKeepsUnsavedRows();
    void firstStartInstallsTheShippedLists();
    void missingForenameFileClosesDown();
    void missingDistrictFileClosesDown();
    void unusableListsAreToldAtStart_data();
    void unusableListsAreToldAtStart();
    void traceOnWritesTheRunLine_data();
    void traceOnWritesTheRunLine();
    void crashedBatchIsRecovered_data();
    void crashedBatchIsRecovered();
    void declinedRecoveryDeletesTheWorkFile();
    void commandLineBatchIsLoaded();
    void commandLineNoBatchFileIsRefused_data();
    void commandLineNoBatchFileIsRefused();
    void lastBatchIsContinued_data();
    void lastBatchIsContinued();
    void workFileSurvivesAStartThatStopsEarly();
    void restoredBatchShowsEveryColumn_data();
    void restoredBatchShowsEveryColumn();
    void startWithoutABatchSelectsTheFiveColumnWidths();
    void saveLeftoversGoAtStartUp();
    void damagedWorkFileIsNeverRecoveredEmpty_data();
    void damagedWorkFileIsNeverRecoveredEmpty();
    void killedWriteRecoversBeforeOrAfter_data();
    void killedWriteRecoversBeforeOrAfter();
    void killedCommandRecoversBeforeOrAfter_data();
    void killedCommandRecoversBeforeOrAfter();
    void foldersOfAnyNameComeBackAtTheNextStart_data();
    void foldersOfAnyNameComeBackAtTheNextStart();
    void homeTheSystemNamesOtherwiseIsNeverCreated();
    void settingsThatCannotBeKeptAreTold();
    void relativeConfigFolderKeepsOneSettingsFile();
    void fullDiskAtStartShowsTheReason_data();
    void fullDiskAtStartShowsTheReason();

private:
    // A data folder as a first start that closed down cleanly leaves it.
    void prepareDataFolder()
    {
        script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
        {
            Form1 mainWindow;
            QVERIFY(mainWindow.Load());
            mainWindow.close();
        }
        script->clearRecords();
    }
    QString batchFixture() const
    {
        return QDir(QStringLiteral(PELKAR_FIXTURES))
            .filePath(QStringLiteral("batch-births-plain-fiche/input.ZEL"));
    }
    QString workPath() const { return QDir(documentsData()).filePath(QStringLiteral("PelkarWork")); }
    QString settingsPath() const
    {
        return QDir(documentsData()).filePath(QStringLiteral("Pelkarini.txt"));
    }

    QString documentsData() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("Pelkar_Files"));
    }
};

void tst_StartUp::firstStartCreatesFoldersAndWelcomes()
{
    script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
    auto mainWindow = std::make_unique<Form1>();
    QVERIFY(mainWindow->Load());

    const QDir data(documentsData());
    QVERIFY(data.exists());
    QVERIFY(QFileInfo(data.filePath(QStringLiteral("Files"))).isDir());
    QVERIFY(QFileInfo(data.filePath(QStringLiteral("Output"))).isDir());
    QCOMPARE(GetUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath")), data.path());
    QVERIFY(gForceMigration);
    QCOMPARE(gHeaderReason, 2);
    QCOMPARE(gVScrollWidth, 17 * 15);
    // A first start has no batch: the header form comes up, the main window
    // waits hidden behind it.
    QVERIFY(mainWindow->headerForm() && mainWindow->headerForm()->isVisible());
    QVERIFY(!mainWindow->isVisible());

    QCOMPARE(script->records().size(), 2);
    QCOMPARE(script->records()[0].buttons,
             (QStringList{QStringLiteral("Use Default"), QStringLiteral("Locate a New Folder")}));
    const MessageRecord &welcome = script->records()[1];
    QCOMPARE(welcome.kind, QStringLiteral("box"));
    QCOMPARE(welcome.title, QStringLiteral("Pelkar"));
    QCOMPARE(welcome.style, int(Mb::Information));
    QVERIFY(welcome.prompt.startsWith(QStringLiteral("Welcome to Pelkar\r\nHelp is available")));
    QVERIFY(welcome.prompt.contains(QStringLiteral("comfortable.\r\n\r\nYou can browse")));
    QVERIFY(gProject->InitialHelp());
    mainWindow->close();

    // Closing saved the settings: every section in its order, the welcome
    // recorded as shown.
    const auto lines = ReadTextLines(data.filePath(QStringLiteral("Pelkarini.txt")));
    QVERIFY(lines);
    QStringList sections;
    for (const QString &line : *lines) {
        if (line.startsWith(QLatin1Char('[')))
            sections << line;
    }
    QCOMPARE(sections, (QStringList{"[Startup]", "[Forms]", "[Picklist]", "[Options]", "[Warnings]",
                                    "[Web]", "[Fonts]", "[Ruler]", "[Batch]", "[Files]"}));
    QVERIFY(lines->contains(QStringLiteral("InitialHelp=Y")));
    mainWindow.reset();

    // The next start asks nothing: the folder is remembered, the welcome shown.
    script->clearRecords();
    mainWindow = std::make_unique<Form1>();
    QVERIFY(mainWindow->Load());
    QVERIFY(script->records().isEmpty());
    QVERIFY(!gForceMigration);
    mainWindow->close();
}

void tst_StartUp::exitClosesDownAndReleasesEverything()
{
    script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
    auto *mainWindow = new Form1;
    QVERIFY(mainWindow->Load());
    QVERIFY(gProject && gEvents && gTressel);
    QVERIFY(IsFormLoaded(QStringLiteral("FORM1")));
    // The companion sees a running program with nothing open yet.
    QCOMPARE(GetSharedSetting(kApp, QStringLiteral("Tressel"), QStringLiteral("YTQ")),
             QStringLiteral("~"));

    mainWindow->mnuExit_Click();
    QVERIFY(!mainWindow->isVisible());
    QVERIFY(gProject == nullptr);
    QVERIFY(gEvents == nullptr);
    QVERIFY(gTressel == nullptr);
    for (const char *key : {"YTQ", "District", "OldRow", "Saved"})
        QCOMPARE(GetSharedSetting(kApp, QStringLiteral("Tressel"), QString::fromLatin1(key), "<none>"),
                 QString());
    // The lock went with the run: the next copy may start.
    QVERIFY(InstanceLock::acquire());
    InstanceLock::release();
    delete mainWindow;
    QVERIFY(!IsFormLoaded(QStringLiteral("Form1")));
}

void tst_StartUp::missingFilesFolderStopsWithoutCreatingAnything()
{
    const QString data = homePath(QStringLiteral("MyData"));
    QVERIFY(QDir().mkpath(data));
    SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), data);
    const QString files = QDir(data).filePath(QStringLiteral("MovedAway"));
    QFile ini(QDir(data).filePath(QStringLiteral("Pelkarini.txt")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Files]\r\nFilesFolderpath=" + files.toUtf8() + "\r\n");
    ini.close();
    const QStringList before = snapshot(data);

    script->answer(QStringLiteral("Ok"));
    Form1 mainWindow;
    QVERIFY(!mainWindow.Load());

    QCOMPARE(script->records().size(), 1);
    const MessageRecord &r = script->records()[0];
    QCOMPARE(r.prompt, QStringLiteral("I can't find the folder holding your files.") + kCrLf
                           + QStringLiteral("Your ini says it should be ") + files + kCrLf
                           + QStringLiteral("You either need to replace it or contact ")
                           + Project::SupportEmail() + kCrLf
                           + QStringLiteral("Pelkar will now exit so that you can do that."));
    QCOMPARE(r.style, int(Mb::Critical));
    QCOMPARE(r.title, QStringLiteral("Pelkar"));
    QCOMPARE(snapshot(data), before);
    QVERIFY(!QFileInfo::exists(files));
    QVERIFY(gProject == nullptr && gEvents == nullptr);
    QVERIFY(!mainWindow.isVisible());
}

void tst_StartUp::outputBlockedByAFileStopsWithTheReason()
{
    const QString data = homePath(QStringLiteral("MyData"));
    QVERIFY(QDir().mkpath(QDir(data).filePath(QStringLiteral("Files"))));
    QFile blocker(QDir(data).filePath(QStringLiteral("Output")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), data);

    script->answer({QStringLiteral("Ok"), QStringLiteral("Ok")});
    Form1 mainWindow;
    QVERIFY(!mainWindow.Load());

    QCOMPARE(script->records().size(), 2);
    QCOMPARE(script->records()[0].prompt,
             QStringLiteral("There is a file existing with the same name as a needed Folder, this "
                            "will probably cause the program to fail - folder= ")
                 + blocker.fileName());
    const MessageRecord &r = script->records()[1];
    QCOMPARE(r.prompt, QStringLiteral("Error in MakeFileFolder, Line: 0 #20") + kCrLf
                           + qt_error_string(ENOTDIR) + kCrLf + QStringLiteral("Dirpath=")
                           + data + QStringLiteral(" (Does not Exist)") + kCrLf
                           + QStringLiteral("Pelkar can try to continue but may fail"));
    QCOMPARE(r.style, int(Mb::Exclamation));
}

void tst_StartUp::secondCopyIsRefusedAndTouchesNothing_data()
{
    QTest::addColumn<bool>("otherRuntimeFolder");
    QTest::newRow("same-runtime-folder") << false;
    // Same home, same data folder: the first copy's work file is still its
    // own, whatever runtime folder the second is given.
    QTest::newRow("other-runtime-folder") << true;
}

void tst_StartUp::secondCopyIsRefusedAndTouchesNothing()
{
    QFETCH(bool, otherRuntimeFolder);
    ProgramRun first(homePath(QStringLiteral("script1")), {QStringLiteral("Use Default"), QStringLiteral("Ok")});
    QVERIFY(first.start());
    QVERIFY2(first.waitForOutputLine(QStringLiteral("started")), qPrintable(first.errorOutput()));
    QCOMPARE(first.messages().value(1).prompt, WelcomeText());
    // Held still, locks and all, so that whatever changes in the files from
    // here on is the second copy's doing (the first would save its
    // settings once its window has stood still).
    QVERIFY(first.holdStill());
    const QStringList before = snapshot(home());

    const QString otherRuntime = QDir::temp().filePath(
        QStringLiteral("pelkar-runtime-%1").arg(QCoreApplication::applicationPid()));
    ProgramRun second(homePath(QStringLiteral("script2")), {QStringLiteral("Ok")});
    if (otherRuntimeFolder) {
        QVERIFY(QDir().mkpath(otherRuntime));
        QFile::setPermissions(otherRuntime,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        second.setEnvironment(QStringLiteral("XDG_RUNTIME_DIR"), otherRuntime);
    }
    QVERIFY(second.start());
    QVERIFY(second.waitForExit());
    if (otherRuntimeFolder)
        QDir(otherRuntime).removeRecursively();
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    const QList<MessageRecord> asked = second.messages();
    QCOMPARE(asked.size(), 1);
    // The refusal names the lock file, for whoever finds no copy running.
    QCOMPARE(asked[0].prompt, QStringLiteral("Pelkar is already running\r\nIf Pelkar is not running, "
                                             "delete \"")
                                  + InstanceLock::path() + QStringLiteral("\" and start again."));
    QCOMPARE(asked[0].title, QStringLiteral("Pelkar"));
    QCOMPARE(asked[0].style, int(Mb::Exclamation));
    QCOMPARE(snapshot(home()), before);
    first.kill();
}

void tst_StartUp::killedCopyDoesNotBlockTheNextStart()
{
    {
        ProgramRun crashed(homePath(QStringLiteral("script1")),
                           {QStringLiteral("Use Default"), QStringLiteral("Ok")});
        QVERIFY(crashed.start());
        QVERIFY(crashed.waitForMessages(2));
        QVERIFY(QFileInfo::exists(InstanceLock::path()));
        crashed.kill(); // SIGKILL: nothing is cleaned up
        QCOMPARE(crashed.exitStatus(), QProcess::CrashExit);
    }
    QVERIFY(QFileInfo::exists(InstanceLock::path()));

    // Never the already-running refusal: the welcome text again when the
    // crash came before the settings that record it were kept (they are
    // kept as they change), else a start that asks nothing.
    QFile settings(settingsPath());
    const bool welcomed =
        settings.open(QIODevice::ReadOnly) && settings.readAll().contains("\nInitialHelp=Y");
    ProgramRun next(homePath(QStringLiteral("script2")), {QStringLiteral("Ok")});
    QVERIFY(next.start());
    // Whatever the start asks, it asks before its start is over.
    QVERIFY2(next.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(next)));
    const QList<MessageRecord> told = next.messages();
    QVERIFY2(told.size() == (welcomed ? 0 : 1), qPrintable(asked(next)));
    if (!welcomed)
        QCOMPARE(told[0].prompt, WelcomeText());
    next.kill();
}

// Two homes whose settings name one data folder (a shared or synced folder):
// the second copy is refused before it reads anything there, so the first
// copy's work file is never offered, deleted or shared.
void tst_StartUp::dataFolderOfARunningCopyIsRefused()
{
    prepareDataFolder();
    ProgramRun first(homePath(QStringLiteral("script1")), {}, {batchFixture()});
    QVERIFY(first.start());
    QVERIFY2(first.waitForOutputLine(QStringLiteral("started")), qPrintable(first.errorOutput()));
    // Held still, locks and all: what changes in the folder from here on
    // is the second copy's doing.
    QVERIFY(first.holdStill());
    const QByteArray work = readAll(workPath());
    QVERIFY(!work.isEmpty());
    const QStringList before = snapshot(documentsData());
    const QString lock = QDir(documentsData()).filePath(QStringLiteral("Pelkar.lock"));

    const QString otherHome = homePath(QStringLiteral("other"));
    QVERIFY(QDir().mkpath(otherHome));
    {
        const ProgramHome programHome(QFile::encodeName(otherHome));
        ProgramRun second(homePath(QStringLiteral("script2")), {QStringLiteral("Ok")});
        QVERIFY(second.start());
        QVERIFY(second.waitForExit());
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        const QList<MessageRecord> told = second.messages();
        QVERIFY2(told.size() == 1, qPrintable(asked(second)));
        QCOMPARE(told[0].prompt,
                 QStringLiteral("Pelkar is already running\r\nIf Pelkar is not running, delete \"")
                     + lock + QStringLiteral("\" and start again."));
        QCOMPARE(told[0].style, int(Mb::Exclamation));
        QCOMPARE(told[0].title, QStringLiteral("Pelkar"));
    }
    QCOMPARE(snapshot(documentsData()), before);
    QCOMPARE(readAll(workPath()), work);
    QVERIFY(first.isRunning());
    first.kill();
}

void tst_StartUp::lockNoCopyHoldsIsTakenOver_data()
{
    QTest::addColumn<bool>("inDataFolder"); // else the home's
    QTest::addColumn<QString>("content");
    QTest::addColumn<bool>("held"); // locked open by a live process

    // What a power cut at start-up, a crash or a reused process number
    // leaves: three days old, and no process holds it.
    for (const bool data : {false, true}) {
        for (const char *content : {"empty", "zeros", "random", "dead-process", "live-process"})
            QTest::addRow("%s-%s", data ? "data-folder" : "home", content) << data << content << false;
        // Whatever it holds, a lock a live copy holds keeps the start out.
        QTest::addRow("%s-held-by-a-live-copy", data ? "data-folder" : "home") << data << "empty" << true;
    }
}

void tst_StartUp::lockNoCopyHoldsIsTakenOver()
{
    QFETCH(bool, inDataFolder);
    QFETCH(QString, content);
    QFETCH(bool, held);
    prepareDataFolder();
    const QString lock = inDataFolder ? QDir(documentsData()).filePath(QStringLiteral("Pelkar.lock"))
                                      : QDir(home()).filePath(QStringLiteral(".Pelkar.lock"));

    // A lock as QLockFile writes it: process, program, machine, machine and
    // boot ids, one a line.
    const auto lockNaming = [](qint64 pid, const QString &program) {
        return QByteArray::number(pid) + '\n' + program.toUtf8() + '\n'
               + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n'
               + QSysInfo::bootUniqueId() + '\n';
    };
    QByteArray bytes;
    if (content == QLatin1String("zeros")) {
        bytes = QByteArray(64, '\0');
    } else if (content == QLatin1String("random")) {
        QRandomGenerator random(40);
        for (int i = 0; i < 64; ++i)
            bytes.append(char(random.bounded(256)));
    } else if (content == QLatin1String("dead-process")) {
        QProcess gone;
        gone.start(QStringLiteral("sleep"), {QStringLiteral("0")});
        QVERIFY(gone.waitForStarted(kHangMsecs));
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished(kHangMsecs));
        bytes = lockNaming(pid, QStringLiteral("pelkar"));
    } else if (content == QLatin1String("live-process")) {
        // A process number the system has given to a live process since.
        bytes = lockNaming(QCoreApplication::applicationPid(),
                           QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    }
    {
        QFile file(lock);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addDays(-3),
                                 QFileDevice::FileModificationTime));
    }
    int holder = -1;
    if (held) {
        holder = ::open(QFile::encodeName(lock).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX | LOCK_NB) == 0);
    }

    ProgramRun run(homePath(QStringLiteral("script")),
                   held ? QStringList{QStringLiteral("Ok")} : QStringList{});
    run.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
    QVERIFY(run.start());
    QVERIFY(run.waitForExit());
    if (holder >= 0)
        ::close(holder);
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    if (held) {
        const QList<MessageRecord> told = run.messages();
        QVERIFY2(told.size() == 1, qPrintable(asked(run)));
        QCOMPARE(told[0].prompt,
                 QStringLiteral("Pelkar is already running\r\nIf Pelkar is not running, delete \"")
                     + lock + QStringLiteral("\" and start again."));
        QCOMPARE(readAll(lock), bytes);
        return;
    }
    QVERIFY2(run.messages().isEmpty(), qPrintable(asked(run)));
    QCOMPARE(run.output(), QStringLiteral("started\n"));
    // Taken over for the run, and given up at its end.
    QVERIFY(!QFileInfo::exists(lock));
}

// A terminate or hang-up signal (the system shutting down, a logout) closes
// the program down as a close by the system: nothing is asked, the settings
// are written, the companion is told the program has ended, and a batch
// with unsaved rows stays in the work file for the next start.
void tst_StartUp::endSignalClosesDownAndKeepsUnsavedRows_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("terminate-unsaved-rows") << int(SIGTERM) << true;
    QTest::newRow("terminate-nothing-unsaved") << int(SIGTERM) << false;
    QTest::newRow("hang-up-unsaved-rows") << int(SIGHUP) << true;
    QTest::newRow("hang-up-nothing-unsaved") << int(SIGHUP) << false;
}

void tst_StartUp::endSignalClosesDownAndKeepsUnsavedRows()
{
    QFETCH(int, signal);
    QFETCH(bool, unsaved);
    prepareDataFolder();
    CrashWriter writer;
    QVERIFY(writer.start(documentsData(), batchFixture()));
    QStringList written;
    QVERIFY2(writer.waitForStep(1, written), qPrintable(writer.errors()));
    const QByteArray loaded = readAll(workPath());
    QCOMPARE(writer.kill(), QProcess::CrashExit);

    // Unsaved: the rows a crash left, rebuilt and in no file yet. Else the
    // batch opened from its file and not changed.
    QStringList answers;
    QStringList arguments;
    if (unsaved) {
        answers = {QStringLiteral("Yes"), QStringLiteral("Ok")};
    } else {
        QVERIFY(QFile::remove(workPath()));
        arguments = {batchFixture()};
    }
    {
        ProgramRun run(homePath(QStringLiteral("script")), answers, arguments);
        QVERIFY(run.start());
        QVERIFY2(run.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(run)));
        QCOMPARE(records(waitForFile(workPath(), loaded)), records(loaded));
        QCOMPARE(GetSharedSetting(kApp, QStringLiteral("Tressel"), QStringLiteral("YTQ")),
                 QStringLiteral("1905B1"));
        // Whatever the close-down writes is seen afresh.
        QVERIFY(QFile::remove(settingsPath()));

        run.sendSignal(signal);
        QVERIFY2(run.waitForExit(), qPrintable(asked(run)));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        QVERIFY2(run.messages().size() == answers.size(), qPrintable(asked(run)));
    }
    const auto lines = ReadTextLines(settingsPath());
    QVERIFY(lines);
    QVERIFY(lines->contains(QStringLiteral("[Forms]")));
    QVERIFY(lines->contains(QStringLiteral("InitialHelp=Y")));
    for (const char *key : {"YTQ", "District", "OldRow", "Saved"})
        QCOMPARE(GetSharedSetting(kApp, QStringLiteral("Tressel"), QString::fromLatin1(key), "<none>"),
                 QString());
    QCOMPARE(GetUserSetting(kApp, QStringLiteral("Crash"), QStringLiteral("Handle")),
             QStringLiteral("-1"));
    QVERIFY(!QFileInfo::exists(InstanceLock::path()));
    if (!unsaved) {
        QVERIFY(!QFileInfo::exists(workPath()));
        return;
    }

    // The next start offers the rows back.
    QCOMPARE(records(readAll(workPath())), records(loaded));
    script->answer({QStringLiteral("Yes"), QStringLiteral("Ok"), QStringLiteral("No")});
    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    QCOMPARE(script->records().value(0).prompt, kRecoveryQuestion);
    QCOMPARE(gridRows(mainWindow.fgInput()), written);
    mainWindow.close();
}

void tst_StartUp::firstStartInstallsTheShippedLists()
{
    script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    const QDir data(documentsData());
    // The shipped files went to OriginalFiles, and the forename list was
    // made from them while the splash was up.
    QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("OriginalFiles/Pelkar_Districts.txt"))));
    QVERIFY(QFileInfo::exists(data.filePath(QStringLiteral("Files/Pelkar_Name2.txt"))));
    QVERIFY(gForeNames && gDistricts && gChangeMonitor && gTranscription);
    QVERIFY(gForeNames->TestForName(QStringLiteral("MARY")));
    // The pick list window exists, hidden until an entry box places it.
    QVERIFY(IsFormLoaded(QStringLiteral("frmPickList")));
    QVERIFY(!FindForm(QStringLiteral("frmPickList"))->property("visible").toBool());

    // The grid model is the main window's, laid out for the batch.
    gProject->setEventType(1);
    gProject->setIYear(1911);
    gProject->setQtr(4);
    gTranscription->SetupInputGrid();
    QCOMPARE(mainWindow.fgInput().Cols(), 6);
    QCOMPARE(mainWindow.fgInput().TextMatrix(0, 3), QStringLiteral("Mother"));
    mainWindow.close();
    QVERIFY(!gForeNames && !gDistricts && !gChangeMonitor && !gTranscription);
}

void tst_StartUp::missingForenameFileClosesDown()
{
    // A data folder of an earlier run whose lists have all gone.
    const QString data = homePath(QStringLiteral("MyData"));
    QVERIFY(QDir().mkpath(QDir(data).filePath(QStringLiteral("Files"))));
    SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), data);
    const QString nameFile = QDir(data).filePath(QStringLiteral("Files/Pelkar_Name2.txt"));

    script->answer({QStringLiteral("Ok"), QStringLiteral("Ok")});
    Form1 mainWindow;
    QVERIFY(!mainWindow.Load());
    QCOMPARE(script->records().size(), 2);
    QVERIFY(script->records()[0].prompt.startsWith(
        QStringLiteral("Forenames Init, Unable to find your Name File ") + nameFile));
    QCOMPARE(script->records()[1].prompt,
             QStringLiteral("Error Number 518\r\nUnable to open Name File"));
    QCOMPARE(script->records()[1].style, int(Mb::Critical));
    QVERIFY(gProject == nullptr && gEvents == nullptr);
    QVERIFY(!mainWindow.isVisible());
}

void tst_StartUp::missingDistrictFileClosesDown()
{
    // The district file is read once the start knows there is no batch to
    // reload; its absence ends the run cleanly, with no object used after
    // the shut-down released it.
    const QString data = homePath(QStringLiteral("MyData"));
    const QDir files(QDir(data).filePath(QStringLiteral("Files")));
    QVERIFY(QDir().mkpath(files.path()));
    QVERIFY(QFile::copy(QDir(Project::SystemFilesFolder()).filePath(QStringLiteral("OriginalFiles/Pelkar_Name.txt")),
                        files.filePath(QStringLiteral("Pelkar_Name2.txt"))));
    SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), data);

    script->answer({QStringLiteral("Ok"), QStringLiteral("Ok"), QStringLiteral("Ok")});
    Form1 mainWindow;
    QVERIFY(!mainWindow.Load());
    QCOMPARE(script->records().size(), 3);
    QCOMPARE(script->records()[0].prompt, WelcomeText());
    QVERIFY(script->records()[1].prompt.startsWith(
        QStringLiteral("Read_Districts, Unable to open your District File ")));
    QCOMPARE(script->records()[2].prompt,
             QStringLiteral("Error Number 515\r\nUnable to find District file"));
    QCOMPARE(script->records()[2].title, QStringLiteral("Pelkar.xxxx"));
    QVERIFY(gProject == nullptr && gEvents == nullptr && gTranscription == nullptr);
    QVERIFY(!mainWindow.isVisible());
}

void tst_StartUp::unusableListsAreToldAtStart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("told"); // %PATH% for the file

    QByteArray random;
    QRandomGenerator generator(42);
    for (int i = 0; i < 4000; ++i)
        random.append(char(generator.bounded(256)));
    const QString noDistricts = QStringLiteral("Read_Districts, Your District File %PATH% holds no "
                                               "districts: none can be checked or picked until it "
                                               "is replaced");
    QTest::newRow("empty-district-file") << "Pelkar_Districts.txt" << QByteArray() << noDistricts;
    QTest::newRow("district-file-of-notes-only")
        << "Pelkar_Districts.txt" << QByteArray("# nothing yet\r\n\r\n") << noDistricts;
    QTest::newRow("forename-file-of-random-bytes")
        << "Pelkar_Name2.txt" << random
        << QStringLiteral("Forenames Init, Your Name File %PATH% is not a text file: no forename "
                          "can be picked until it is replaced");
    QTest::newRow("empty-forename-file")
        << "Pelkar_Name2.txt" << QByteArray()
        << QStringLiteral("Forenames Init, Your Name File %PATH% holds no forenames");
}

// A list the start can read but that gives nothing to check or pick from
// is told at once, and the start goes on: the transcriber learns why no
// district is checked before keying a page.
void tst_StartUp::unusableListsAreToldAtStart()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, told);
    prepareDataFolder();
    const QString path = QDir(documentsData()).filePath(QStringLiteral("Files/") + file);
    QVERIFY(QFileInfo::exists(path));
    {
        QFile list(path);
        QVERIFY(list.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(list.write(bytes), bytes.size());
    }

    ProgramRun run(homePath(QStringLiteral("script")), {QStringLiteral("Ok")});
    run.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
    QVERIFY(run.start());
    QVERIFY2(run.waitForExit(), qPrintable(asked(run)));
    QCOMPARE(run.output(), QStringLiteral("started\n"));
    const QList<MessageRecord> records = run.messages();
    QVERIFY2(records.size() == 1, qPrintable(asked(run)));
    QCOMPARE(records[0].prompt, told.replace(QStringLiteral("%PATH%"), path));
    QCOMPARE(records[0].style, int(Mb::Exclamation));
}

void tst_StartUp::traceOnWritesTheRunLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<bool>("traced");
    QTest::newRow("upper-case") << "TRACEON" << true;
    QTest::newRow("any-case-with-blanks") << "  TraceOn " << true;
    QTest::newRow("a-batch-file-is-not-tracing") << "1911B3A0123.ZEL" << false;
    QTest::newRow("more-than-the-word") << "TRACEON2" << false;
}

void tst_StartUp::traceOnWritesTheRunLine()
{
    QFETCH(QString, commandLine);
    QFETCH(bool, traced);

    ProgramRun run(homePath(QStringLiteral("script")),
                   {QStringLiteral("Use Default"), QStringLiteral("Ok")}, {commandLine});
    QVERIFY(run.start());
    QVERIFY(run.waitForMessages(2));
    const QString trace = QDir(documentsData()).filePath(QStringLiteral("PelkarTrace"));
    // The line is written before the settings are read, long before the
    // welcome text.
    QCOMPARE(QFileInfo::exists(trace), traced);
    run.kill();
    if (!traced)
        return;
    QFile f(trace);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(f.readAll());
    static const QRegularExpression line(QStringLiteral(
        "^Run Started \\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d Version 7\\.4\\.0\r\n$"));
    QVERIFY2(line.match(text).hasMatch(), qPrintable(text));
}

void tst_StartUp::crashedBatchIsRecovered_data()
{
    QTest::addColumn<int>("killedAfter");
    QTest::newRow("after-the-load") << 1;
    QTest::newRow("after-a-cell-edit") << 2;
    QTest::newRow("after-a-row-added") << 3;
    QTest::newRow("after-the-last-row-deleted") << 4;
}

void tst_StartUp::crashedBatchIsRecovered()
{
    QFETCH(int, killedAfter);
    prepareDataFolder();

    CrashWriter writer;
    QVERIFY(writer.start(documentsData(), batchFixture()));
    QStringList written;
    for (int step = 1; step <= killedAfter; ++step) {
        QVERIFY2(writer.waitForStep(step, written), qPrintable(writer.errors()));
        if (step < killedAfter)
            writer.next();
    }
    const QByteArray flushed = readAll(workPath());
    QVERIFY(!flushed.isEmpty());
    QCOMPARE(writer.kill(), QProcess::CrashExit);

    // The real program offers the recovery and rewrites the work file from
    // the grid it rebuilt.
    {
        ProgramRun run(homePath(QStringLiteral("script")), {QStringLiteral("Yes"), QStringLiteral("Ok")});
        QVERIFY(run.start());
        QVERIFY2(run.waitForMessages(2), qPrintable(run.errorOutput()));
        const QList<MessageRecord> asked = run.messages();
        QCOMPARE(asked[0].kind, QStringLiteral("box"));
        QCOMPARE(asked[0].prompt, kRecoveryQuestion);
        QCOMPARE(asked[0].style, int(Mb::YesNo | Mb::Question));
        QCOMPARE(asked[0].title, QStringLiteral("Pelkar"));
        QCOMPARE(asked[1].kind, QStringLiteral("popup"));
        QCOMPARE(asked[1].prompt, QStringLiteral("ERROR RECOVERY - PELKAR IS RELOADING THE LAST BATCH"));
        QCOMPARE(asked[1].style, 0);
        // Killed once its start is over: the rewrite is done (after the load
        // alone it holds what the file held, so the file cannot tell), and
        // the kill does not land inside the rebuild.
        QVERIFY2(run.waitForOutputLine(QStringLiteral("started")), qPrintable(run.errorOutput()));
        const QByteArray expected = withoutTrailingDeletedRows(flushed);
        QCOMPARE(records(readAll(workPath())), records(expected));
        QVERIFY(run.kill());
        QCOMPARE(run.messages().size(), 2);
    }

    // The grid it rebuilds, here where it can be seen, from the file the
    // killed program left. What was rebuilt is in no file: closing offers to
    // save it, and is told not to.
    script->answer({QStringLiteral("Yes"), QStringLiteral("Ok"), QStringLiteral("No")});
    {
        Form1 mainWindow;
        QVERIFY(mainWindow.Load());
        QCOMPARE(script->records().value(0).prompt, kRecoveryQuestion);
        QVERIFY(mainWindow.isVisible());
        QCOMPARE(gridRows(mainWindow.fgInput()), written);
        QVERIFY(QFileInfo::exists(workPath()));
        mainWindow.close();
    }
    // A clean exit leaves no work file, and the next start asks nothing.
    QVERIFY(!QFileInfo::exists(workPath()));
    script->clearRecords();
    Form1 next;
    QVERIFY(next.Load());
    QVERIFY(script->records().isEmpty());
    next.close();
}

void tst_StartUp::declinedRecoveryDeletesTheWorkFile()
{
    prepareDataFolder();
    CrashWriter writer;
    QVERIFY(writer.start(documentsData(), batchFixture()));
    QStringList written;
    QVERIFY2(writer.waitForStep(1, written), qPrintable(writer.errors()));
    QVERIFY(QFileInfo::exists(workPath()));
    writer.kill();

    ProgramRun run(homePath(QStringLiteral("script")), {QStringLiteral("No")});
    QVERIFY(run.start());
    QVERIFY(run.waitForMessages(1));
    QCOMPARE(run.messages()[0].prompt, kRecoveryQuestion);
    waitForFile(workPath(), QByteArray(), true);
    QVERIFY(!QFileInfo::exists(workPath()));
    run.kill();
    QCOMPARE(run.messages().size(), 1);
    QVERIFY(!QFileInfo::exists(workPath()));

    // Nothing is left to offer.
    Form1 next;
    QVERIFY(next.Load());
    QVERIFY(script->records().isEmpty());
    QCOMPARE(next.fgInput().Rows(), 2);
    next.close();
}

void tst_StartUp::commandLineBatchIsLoaded()
{
    prepareDataFolder();
    // What the load writes into the work file, as the writer's own load
    // wrote it.
    CrashWriter writer;
    QVERIFY(writer.start(documentsData(), batchFixture()));
    QStringList loaded;
    QVERIFY2(writer.waitForStep(1, loaded), qPrintable(writer.errors()));
    const QByteArray expected = readAll(workPath());
    writer.kill();
    QVERIFY(QFile::remove(workPath()));

    {
        ProgramRun run(homePath(QStringLiteral("script")), {}, {batchFixture()});
        QVERIFY(run.start());
        QCOMPARE(records(waitForFile(workPath(), expected)), records(expected));
        run.kill();
        QVERIFY(run.messages().isEmpty());
    }
    QVERIFY(QFile::remove(workPath()));

    setCommandLine(batchFixture());
    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    QVERIFY(script->records().isEmpty());
    QCOMPARE(gridRows(mainWindow.fgInput()), loaded);
    QCOMPARE(GetSharedSetting(kApp, QStringLiteral("Tressel"), QStringLiteral("YTQ")),
             QStringLiteral("1905B1"));
    mainWindow.close();
}

void tst_StartUp::commandLineNoBatchFileIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("why");
    QTest::newRow("folder") << "folder" << "is a folder, not a batch file";
    QTest::newRow("named-pipe")
        << "pipe" << "is not a batch file: it is a device, pipe or socket, not a file on the disk";
    QTest::newRow("link-to-dev-zero")
        << "device" << "is not a batch file: it is a device, pipe or socket, not a file on the disk";
}

// What the command line names is looked at before it is opened: the start
// neither waits on a pipe nor reads a device without end, and says why.
void tst_StartUp::commandLineNoBatchFileIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, why);
    prepareDataFolder();
    const QString path = homePath(QStringLiteral("given.ZEL"));
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    else if (kind == QLatin1String("pipe"))
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));

    ProgramRun run(homePath(QStringLiteral("script")), {QStringLiteral("Ok")}, {path});
    QVERIFY(run.start());
    QVERIFY2(run.waitForMessages(1), qPrintable(run.errorOutput()));
    run.kill();
    const MessageRecord first = run.messages().constFirst();
    QCOMPARE(first.prompt, QStringLiteral("File ") + path + u' ' + why);
    QCOMPARE(first.title, QStringLiteral("Restore Error"));
}

void tst_StartUp::lastBatchIsContinued_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("fileKept");
    QTest::newRow("continued") << "Yes" << true;
    QTest::newRow("declined-goes-to-a-new-batch") << "No" << true;
    QTest::newRow("file-gone-asks-nothing") << "" << false;
}

void tst_StartUp::lastBatchIsContinued()
{
    QFETCH(QString, answer);
    QFETCH(bool, fileKept);
    prepareDataFolder();

    // A run that worked on the batch and closed down: the header stays in
    // the settings, the file in the save folder.
    setCommandLine(batchFixture());
    QString batchFile;
    QStringList loaded;
    {
        Form1 mainWindow;
        QVERIFY(mainWindow.Load());
        loaded = gridRows(mainWindow.fgInput());
        batchFile = QDir(gProject->SavePath()).filePath(gProject->BuildBatchName());
        QVERIFY(QFile::copy(batchFixture(), batchFile));
        mainWindow.close();
    }
    if (!fileKept)
        QVERIFY(QFile::remove(batchFile));
    setCommandLine(QString());

    if (!answer.isEmpty())
        script->answer(answer);
    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    // A batch continued shows the main window; otherwise the header form
    // comes up for a new one, the main window hidden behind it.
    const bool continued = answer == QLatin1String("Yes");
    QCOMPARE(mainWindow.isVisible(), continued);
    QCOMPARE(mainWindow.headerForm() != nullptr, !continued);
    if (answer.isEmpty()) {
        QVERIFY(script->records().isEmpty());
    } else {
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records()[0].kind, QStringLiteral("popup"));
        QCOMPARE(script->records()[0].prompt, QStringLiteral("Would you like to continue using batch \r\n")
                                                  + QFileInfo(batchFile).fileName() + QStringLiteral("?"));
        QCOMPARE(script->records()[0].style, 1);
    }
    if (answer == QLatin1String("Yes")) {
        QCOMPARE(gridRows(mainWindow.fgInput()), loaded);
        QCOMPARE(gHeaderReason, -1);
    } else {
        QCOMPARE(gHeaderReason, 2);
        QCOMPARE(gProject->iYear(), 0);
    }
    mainWindow.close();
}

void tst_StartUp::workFileSurvivesAStartThatStopsEarly()
{
    // A crashed run's work file, then a start that stops before the
    // recovery question (the forename file has gone).
    prepareDataFolder();
    CrashWriter writer;
    QVERIFY(writer.start(documentsData(), batchFixture()));
    QStringList written;
    QVERIFY2(writer.waitForStep(1, written), qPrintable(writer.errors()));
    writer.kill();
    const QByteArray left = readAll(workPath());
    const QDir data(documentsData());
    QVERIFY(QFile::remove(data.filePath(QStringLiteral("Files/Pelkar_Name2.txt"))));
    QVERIFY(QDir(data.filePath(QStringLiteral("OriginalFiles"))).removeRecursively());

    script->answer({QStringLiteral("Ok"), QStringLiteral("Ok")});
    {
        Form1 mainWindow;
        QVERIFY(!mainWindow.Load());
    }
    QCOMPARE(readAll(workPath()), left);
}

// How a start finds the batch it opens with.
enum class BatchStart { CommandLine, ContinueLast, CrashRebuild };
Q_DECLARE_METATYPE(BatchStart)

void tst_StartUp::restoredBatchShowsEveryColumn_data()
{
    QTest::addColumn<BatchStart>("start");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<int>("columns");
    // The stored widths of the batch's layout; empty: not restored, the
    // grid's width is shared out.
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("expected");
    const QString plain = QStringLiteral("batch-births-plain-fiche");
    const QString mother = QStringLiteral("batch-births-mother-film");
    QTest::newRow("command-line-shares-the-width")
        << BatchStart::CommandLine << plain << 5 << QString() << QString();
    QTest::newRow("command-line-six-columns-share-the-width")
        << BatchStart::CommandLine << mother << 6 << QString() << QString();
    QTest::newRow("command-line-stored-widths-corrected")
        << BatchStart::CommandLine << plain << 5 << QStringLiteral("0:20:2100:2200:900")
        << QStringLiteral("300:450:2100:2200:900");
    QTest::newRow("continued-batch-shares-the-width")
        << BatchStart::ContinueLast << mother << 6 << QString() << QString();
    QTest::newRow("continued-batch-stored-widths")
        << BatchStart::ContinueLast << plain << 5 << QStringLiteral("330:2400:10:1900:800")
        << QStringLiteral("330:2400:450:1900:800");
    QTest::newRow("crash-rebuild-shares-the-width")
        << BatchStart::CrashRebuild << plain << 5 << QString() << QString();
    QTest::newRow("crash-rebuild-six-columns-stored-widths")
        << BatchStart::CrashRebuild << mother << 6 << QStringLiteral("300:1900:1800:1700:0:800")
        << QStringLiteral("300:1900:1800:1700:450:800");
}

void tst_StartUp::restoredBatchShowsEveryColumn()
{
    QFETCH(BatchStart, start);
    QFETCH(QString, fixture);
    QFETCH(int, columns);
    QFETCH(QString, stored);
    QFETCH(QString, expected);
    const QString batch =
        QDir(QStringLiteral(PELKAR_FIXTURES)).filePath(fixture + QStringLiteral("/input.ZEL"));
    prepareDataFolder();

    QStringList arguments;
    QStringList answers;
    switch (start) {
    case BatchStart::CommandLine:
        arguments << batch;
        break;
    case BatchStart::ContinueLast: {
        // A run that worked on the batch: the header in the settings, the
        // file in the save folder.
        setCommandLine(batch);
        Form1 mainWindow;
        QVERIFY(mainWindow.Load());
        QVERIFY(QFile::copy(batch,
                            QDir(gProject->SavePath()).filePath(gProject->BuildBatchName())));
        mainWindow.close();
        setCommandLine(QString());
        answers << QStringLiteral("Yes");
        break;
    }
    case BatchStart::CrashRebuild: {
        CrashWriter writer;
        QVERIFY(writer.start(documentsData(), batch));
        QStringList written;
        QVERIFY2(writer.waitForStep(1, written), qPrintable(writer.errors()));
        writer.kill();
        answers << QStringLiteral("Yes") << QStringLiteral("Ok");
        break;
    }
    }

    // The widths the settings give: restored, or shared out from widths
    // that no grid could show.
    const QString widthsKey = QStringLiteral("ColWidth") + QString::number(columns);
    QString settings = QString::fromLatin1(readAll(settingsPath()));
    const auto setKey = [&settings](const QString &key, const QString &value) {
        const QRegularExpression line(QStringLiteral("(?m)^") + key + QStringLiteral("=[^\r\n]*"));
        QVERIFY2(settings.contains(line), qPrintable(key));
        settings.replace(line, key + QLatin1Char('=') + value);
    };
    setKey(QStringLiteral("RestoreCols"), stored.isEmpty() ? QStringLiteral("N") : QStringLiteral("Y"));
    setKey(widthsKey, stored.isEmpty() ? QStringList(columns, QStringLiteral("0")).join(u':') : stored);
    setKey(QStringLiteral("F1Width"), QStringLiteral("0"));
    QVERIFY(TestFiles::writeBytes(settingsPath(), settings.toLatin1()));

    // The real program, closed down as soon as it is up: closing records
    // the window's width and the grid's column widths in the settings.
    ProgramRun run(homePath(QStringLiteral("script")), answers, arguments);
    run.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
    QVERIFY(run.start());
    QVERIFY2(run.waitForExit(), qPrintable(run.errorOutput()));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
    QCOMPARE(run.messages().size(), answers.size());
    QVERIFY(!QFileInfo::exists(workPath()));

    const auto lines = ReadTextLines(settingsPath());
    QVERIFY(lines);
    const auto value = [&lines](const QString &key) {
        for (const QString &line : *lines) {
            if (line.startsWith(key + QLatin1Char('=')))
                return line.mid(key.size() + 1);
        }
        return QString();
    };
    const int windowWidth = value(QStringLiteral("F1Width")).toInt();
    QVERIFY(windowWidth > 0);
    const QString saved = value(widthsKey);
    if (!expected.isEmpty()) {
        QCOMPARE(saved, expected);
        return;
    }
    QList<int> widths;
    for (const QString &part : saved.split(u':'))
        widths << part.toInt();
    QCOMPARE(widths.size(), columns);
    // Surname, forenames, district, and the mother's name when there is
    // one, share what the row numbers and the page leave of the grid.
    const QList<int> shared = columns == 6 ? QList<int>{1, 2, 3, 4} : QList<int>{1, 2, 3};
    int total = 0;
    for (int col = 0; col < columns; ++col) {
        QVERIFY2(widths[col] > 0, qPrintable(saved));
        if (shared.contains(col))
            QCOMPARE(widths[col], widths[1]);
        total += widths[col];
    }
    QVERIFY2(widths[1] > widths[0] && widths[1] > widths[columns - 1], qPrintable(saved));
    // The grid is the window's width, less its frame and at most a scroll
    // bar.
    QVERIFY2(total <= windowWidth && total > windowWidth - 40 * 15,
             qPrintable(saved + QStringLiteral(" in ") + QString::number(windowWidth)));
}

void tst_StartUp::startWithoutABatchSelectsTheFiveColumnWidths()
{
    // Before any batch lays the grid out, the stored widths read are the
    // five-column layout's.
    prepareDataFolder();
    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    QCOMPARE(gHeaderReason, 2);
    QCOMPARE(gProject->ColWidth(1), 2205);
    QCOMPARE(gProject->ColWidth(2), 3510);
    QCOMPARE(gProject->DataLines(), 0);
    mainWindow.close();
}

void tst_StartUp::saveLeftoversGoAtStartUp()
{
    // What a save killed before its rename leaves beside the batch goes;
    // the batch and a user's own files that look alike stay.
    prepareDataFolder();
    const QDir output(QDir(documentsData()).filePath(QStringLiteral("Output")));
    const QStringList kept{QStringLiteral("1905B1A0012.ZEL"), QStringLiteral("1905B1A0012.ZEL.backup"),
                           QStringLiteral("1905B1A0012.ZEL.Ab12Cd"),
                           QStringLiteral("1905B1A0012.ZEL.pelkar-save-notes.txt")};
    const QStringList leftovers{QStringLiteral("1905B1A0012.ZEL.pelkar-save-Ab12Cd"),
                                QStringLiteral("1905B1A0013.ZEL.pelkar-save-x9Y8z7")};
    for (const QString &name : kept + leftovers) {
        QFile file(output.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("+INFO,ann@example.org,Password,SEQUENCED,BIRTHS\r\n");
    }

    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    QStringList expected = kept;
    expected.sort();
    QCOMPARE(output.entryList(QDir::Files | QDir::Hidden, QDir::Name), expected);
    mainWindow.close();
}

void tst_StartUp::damagedWorkFileIsNeverRecoveredEmpty_data()
{
    QTest::addColumn<bool>("folder");
    QTest::newRow("random-bytes") << false;
    QTest::newRow("folder-in-the-way") << true;
}

// What stands at the work file's path is no batch the real program can
// rebuild: it says why, offers no empty batch as the recovered work, and
// keeps what was there.
void tst_StartUp::damagedWorkFileIsNeverRecoveredEmpty()
{
    QFETCH(bool, folder);
    prepareDataFolder();
    const QByteArray random =
        readAll(TestFiles::fixture(QStringLiteral("workfile-random-bytes/input.bin")));
    if (folder)
        QVERIFY(QDir().mkpath(QDir(workPath()).filePath(QStringLiteral("mine"))));
    else
        QVERIFY(TestFiles::writeBytes(workPath(), random));

    const QStringList answers = folder ? QStringList{QStringLiteral("Ok")}
                                       : QStringList{QStringLiteral("Yes"), QStringLiteral("Ok"),
                                                     QStringLiteral("Ok")};
    ProgramRun run(homePath(QStringLiteral("script")), answers);
    QVERIFY(run.start());
    QVERIFY2(run.waitForMessages(answers.size()), qPrintable(run.errorOutput()));
    const QList<MessageRecord> asked = run.messages();
    if (folder) {
        QCOMPARE(asked[0].prompt,
                 QStringLiteral("A folder is in the way of Pelkar's work file:\r\n") + workPath()
                     + QStringLiteral("\r\nYour work is not kept safe against a crash until that "
                                      "folder is moved or renamed.\r\nPlease move or rename it, "
                                      "then start Pelkar again."));
    } else {
        QCOMPARE(asked[0].prompt, kRecoveryQuestion);
        QVERIFY2(asked[2].prompt.startsWith(
                     QStringLiteral("Failed to Decipher header line 1\r\n")),
                 qPrintable(asked[2].prompt));
    }
    run.kill();
    QCOMPARE(run.messages().size(), answers.size());

    if (folder) {
        QVERIFY(QFileInfo(QDir(workPath()).filePath(QStringLiteral("mine"))).isDir());
        return;
    }
    const QStringList kept = QDir(documentsData())
                                 .entryList({QStringLiteral("PelkarWork-*")}, QDir::Files);
    QCOMPARE(kept.size(), 1);
    QCOMPARE(readAll(QDir(documentsData()).filePath(kept.first())), random);
    QVERIFY(!QFileInfo::exists(workPath()));
}

void tst_StartUp::killedWriteRecoversBeforeOrAfter_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("point");
    for (const char *command : {"command-line-load", "file-open", "second-rebuild"}) {
        QStringList points{"whole-header", "rows-half", "renamed"};
        if (QByteArray(command) == "second-rebuild")
            points << "backup";
        for (const QString &point : points)
            QTest::addRow("%s-killed-at-%s", command, qPrintable(point)) << command << point;
        // The disk full half-way through the write, the program killed
        // once it has gone on.
        QTest::addRow("%s-disk-full", command) << command << QStringLiteral("full");
    }
}

// The real program kills itself at a named moment of a work-file write;
// started again, it rebuilds the batch as it stood before the command or
// after it, row for row, or offers nothing when there was nothing before.
void tst_StartUp::killedWriteRecoversBeforeOrAfter()
{
    QFETCH(QString, command);
    QFETCH(QString, point);
    prepareDataFolder();
    const QString other = QDir(QStringLiteral(PELKAR_FIXTURES))
                              .filePath(QStringLiteral("batch-births-mother-film/input.ZEL"));
    // Each batch's rows as a load leaves them, from the writer's load.
    const auto rowsOf = [&](const QString &batch, QStringList &rows) {
        CrashWriter writer;
        QVERIFY(writer.start(documentsData(), batch));
        QVERIFY2(writer.waitForStep(1, rows), qPrintable(writer.errors()));
        writer.kill();
        QVERIFY(QFile::remove(workPath()));
    };
    QStringList first;
    QStringList second;
    rowsOf(batchFixture(), first);
    rowsOf(other, second);

    // Killed at the moment, or the disk full there and the program killed
    // once it has gone on (its rows listed: every command before is over).
    const bool full = point == QLatin1String("full");
    const auto stopAt = [&](int nth) {
        return full ? QStringLiteral("rows-half:%1:full").arg(nth)
                    : point + QStringLiteral(":%1").arg(nth);
    };
    const auto endRun = [&](ProgramRun &run) {
        if (full) {
            QVERIFY2(!listedRows(run).isEmpty(), qPrintable(asked(run)));
            QVERIFY(run.kill());
            QVERIFY2(asked(run).contains(QStringLiteral("Pelkar cannot write its work file")),
                     qPrintable(asked(run)));
            return;
        }
        QVERIFY(run.waitForExit());
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
    };
    const QStringList fullAnswer = full ? QStringList{QStringLiteral("Ok")} : QStringList();

    QStringList before;
    QStringList after = first;
    if (command == QLatin1String("command-line-load")) {
        ProgramRun run(homePath(QStringLiteral("script")), fullAnswer, {batchFixture()});
        run.setEnvironment(QStringLiteral("PELKAR_KILL_AT"), stopAt(1));
        run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
        QVERIFY(run.start());
        endRun(run);
        if (QTest::currentTestFailed())
            return;
    } else if (command == QLatin1String("file-open")) {
        // The first batch on the command line, then File > Open of the
        // other: killed in the second whole write.
        before = first;
        after = second;
        ProgramRun run(homePath(QStringLiteral("script")), QStringList{other} + fullAnswer,
                       {batchFixture()});
        run.setEnvironment(QStringLiteral("PELKAR_KILL_AT"), stopAt(2));
        run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
        QVERIFY(run.start());
        QVERIFY2(run.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(run)));
        run.command(QStringLiteral("menu mnuFileOpen"));
        endRun(run);
        if (QTest::currentTestFailed())
            return;
    } else {
        // A crash, then a rebuild killed part-way.
        before = first;
        CrashWriter writer;
        QStringList written;
        QVERIFY(writer.start(documentsData(), batchFixture()));
        QVERIFY2(writer.waitForStep(1, written), qPrintable(writer.errors()));
        writer.kill();
        ProgramRun run(homePath(QStringLiteral("script")),
                       QStringList{QStringLiteral("Yes"), QStringLiteral("Ok")} + fullAnswer);
        run.setEnvironment(QStringLiteral("PELKAR_KILL_AT"), stopAt(1));
        run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
        QVERIFY(run.start());
        endRun(run);
        if (QTest::currentTestFailed())
            return;
    }

    const bool left = QFileInfo::exists(workPath());
    if (left)
        script->answer({QStringLiteral("Yes"), QStringLiteral("Ok"), QStringLiteral("No")});
    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    const QStringList recovered = left ? gridRows(mainWindow.fgInput()) : QStringList();
    if (recovered != before)
        QCOMPARE(recovered, after);
    if (!left)
        QVERIFY(script->records().isEmpty());
    mainWindow.close();
}

void tst_StartUp::killedCommandRecoversBeforeOrAfter_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("point"); // "full": the disk full half-way through
    for (const char *command : {"insert-blank", "replace-blank", "fill-down-new-rows", "rename"}) {
        for (const char *point : {"whole-header", "rows-half", "renamed"})
            QTest::addRow("%s-killed-at-%s", command, point) << command << point;
        QTest::addRow("%s-disk-full", command) << command << QStringLiteral("full");
    }
}

// A command of the real program that changes many rows at once, in a batch
// loaded from the command line: killed at a named moment of its work-file
// write (or the disk full half-way through it, and killed once it has gone
// on), the program started again rebuilds the batch as the same command
// left it in a run that was not killed, or as it stood before the command,
// row for row.
void tst_StartUp::killedCommandRecoversBeforeOrAfter()
{
    QFETCH(QString, command);
    QFETCH(QString, point);
    prepareDataFolder();
    const bool full = point == QLatin1String("full");

    // What makes ready for the command, the command, and what it asks.
    QStringList ready{QStringLiteral("cell 2 1")};
    QString line;
    QStringList answers;
    if (command == QLatin1String("insert-blank")) {
        line = QStringLiteral("menu mnuInsertDown");
    } else if (command == QLatin1String("replace-blank")) {
        // A blank cell at the top to pull the surnames up into.
        ready << QStringLiteral("menu mnuInsertDown");
        line = QStringLiteral("menu mnuInsertUp");
    } else if (command == QLatin1String("fill-down-new-rows")) {
        line = QStringLiteral("menu mnuFillDown");
        answers << QStringLiteral("3") << QStringLiteral("Insert New Rows");
    } else {
        // Ann renamed Anny in the forename editor, and in every entry.
        ready = QStringList{QStringLiteral("menu mnuEditForenames"),
                            QStringLiteral("select lbForenames Ann"),
                            QStringLiteral("click cmdDoAdd"), QStringLiteral("type tbEdit Anny")};
        line = QStringLiteral("click cmdDoAdd");
        answers << QStringLiteral("Yes") << QStringLiteral("Ok");
    }
    const QString names =
        QDir(documentsData()).filePath(QStringLiteral("Files/Pelkar_Name2.txt"));
    const QByteArray namesBefore = readAll(names);

    // One run through to the end of the command, one stopped in it; each
    // starts from the same folder.
    QStringList before;
    QStringList after;
    QStringList killedBefore;
    for (const bool stopped : {false, true}) {
        QStringList runAnswers = answers;
        if (stopped && full)
            runAnswers << QStringLiteral("Ok"); // the failed write told
        ProgramRun run(homePath(stopped ? QStringLiteral("script2") : QStringLiteral("script1")),
                       runAnswers, {batchFixture()});
        run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
        QVERIFY(run.start());
        QVERIFY2(run.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(run)));
        for (const QString &step : std::as_const(ready))
            run.command(step);
        (stopped ? killedBefore : before) = listedRows(run);
        if (stopped) {
            run.command(QStringLiteral("stop-at ")
                        + (full ? QStringLiteral("rows-half:1:full") : point));
        }
        run.command(line);
        if (!stopped) {
            after = listedRows(run);
            QVERIFY(run.kill());
            QVERIFY2(run.messages().size() == answers.size(), qPrintable(asked(run)));
            QVERIFY(QFile::remove(workPath()));
            QFile::remove(workPath() + QStringLiteral(".new"));
            if (!namesBefore.isEmpty())
                QVERIFY(TestFiles::writeBytes(names, namesBefore));
            continue;
        }
        if (full) {
            QVERIFY2(!listedRows(run).isEmpty(), qPrintable(asked(run)));
            QVERIFY(run.kill());
            QVERIFY2(asked(run).contains(QStringLiteral("Pelkar cannot write its work file")),
                     qPrintable(asked(run)));
        } else {
            QVERIFY2(run.waitForExit(), qPrintable(asked(run)));
            QVERIFY2(run.exitStatus() == QProcess::CrashExit, qPrintable(asked(run)));
        }
    }
    QVERIFY(!before.isEmpty());
    QCOMPARE(killedBefore, before);
    QVERIFY2(after != before, "the command changed nothing");

    script->answer({QStringLiteral("Yes"), QStringLiteral("Ok"), QStringLiteral("No")});
    Form1 mainWindow;
    QVERIFY(mainWindow.Load());
    const QStringList recovered = gridRows(mainWindow.fgInput());
    if (recovered != before)
        QCOMPARE(recovered, after);
    mainWindow.close();
}

// Homes, data and save folders whose names Windows-1252 cannot hold, or
// that end in a space: the real program keeps them through a start that
// ends (saved and closed, or killed), and the next start offers what that
// one left, asking nothing else.
void tst_StartUp::foldersOfAnyNameComeBackAtTheNextStart_data()
{
    QTest::addColumn<QString>("homeName");
    QTest::addColumn<QString>("dataName"); // empty: the default folder
    QTest::addColumn<QString>("saveName"); // empty: the data folder's Output
    QTest::addColumn<bool>("crash");

    QTest::newRow("polish-home") << QStringLiteral("\u0141ukasz") << QString() << QString() << false;
    QTest::newRow("greek-home-crash-recovered")
        << QStringLiteral("\u0393\u03b9\u03ce\u03c1\u03b3\u03bf\u03c2") << QString()
        << QString() << true;
    QTest::newRow("chinese-home-and-save-folder")
        << QStringLiteral("\u5f20\u4f1f") << QString() << QStringLiteral("Zhang \u5f20\u4f1f")
        << false;
    QTest::newRow("chinese-save-folder-crash-recovered")
        << QStringLiteral("anne") << QString() << QStringLiteral("Zhang \u5f20\u4f1f") << true;
    QTest::newRow("polish-data-folder")
        << QStringLiteral("anne") << QStringLiteral("Dane \u0141ukasza") << QString() << false;
    QTest::newRow("data-folder-ending-in-a-space")
        << QStringLiteral("anne") << QStringLiteral("Data ") << QString() << false;
    QTest::newRow("data-folder-beginning-with-a-space")
        << QStringLiteral("anne") << QStringLiteral(" Data") << QString() << false;
    QTest::newRow("save-folder-ending-in-a-space")
        << QStringLiteral("anne") << QString() << QStringLiteral("Save ") << false;
}

void tst_StartUp::foldersOfAnyNameComeBackAtTheNextStart()
{
    QFETCH(QString, homeName);
    QFETCH(QString, dataName);
    QFETCH(QString, saveName);
    QFETCH(bool, crash);

    const QDir t(home());
    const QStringList before = t.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    const QString userHome = t.filePath(homeName);
    QVERIFY(QDir().mkpath(userHome));
    const QString data = dataName.isEmpty()
                             ? QDir(userHome).filePath(QStringLiteral("Documents/Pelkar_Files"))
                             : t.filePath(dataName);
    if (!dataName.isEmpty())
        QVERIFY(QDir().mkpath(data));
    const QString save = saveName.isEmpty() ? QDir(data).filePath(QStringLiteral("Output"))
                                            : t.filePath(saveName);
    if (!saveName.isEmpty())
        QVERIFY(QDir().mkpath(save));
    const QString batch = t.filePath(QStringLiteral("1905B1A0012.ZEL"));
    QVERIFY(QFile::copy(batchFixture(), batch));
    const QString work = QDir(data).filePath(QStringLiteral("PelkarWork"));
    const QString saved = QDir(save).filePath(QStringLiteral("1905B1A0012.ZEL"));

    // The first start: the data folder chosen, the batch of the command
    // line loaded, the save folder chosen from the File menu; then closed
    // (the batch unchanged), or killed.
    QStringList answers = dataName.isEmpty()
                              ? QStringList{QStringLiteral("Use Default")}
                              : QStringList{QStringLiteral("Locate a New Folder"), data};
    answers << QStringLiteral("Ok");
    const int started = int(answers.size());
    if (!saveName.isEmpty())
        answers << save;
    {
        const ProgramHome programHome(QFile::encodeName(userHome));
        ProgramRun first(homePath(QStringLiteral("script1")), answers, {batch});
        first.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
        QVERIFY(first.start());
        QVERIFY2(first.waitForMessages(started), qPrintable(first.errorOutput()));
        if (!saveName.isEmpty()) {
            first.command(QStringLiteral("menu mnuDefPath"));
            QVERIFY2(first.waitForMessages(started + 1), qPrintable(first.errorOutput()));
        }
        if (crash) {
            // Killed once its start is over (the batch loaded into the work
            // file) and the save folder chosen is in its settings.
            QVERIFY2(first.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(first)));
            QDeadlineTimer deadline(kHangMsecs);
            while (!deadline.hasExpired() && !saveName.isEmpty()
                   && !readAll(QDir(data).filePath(QStringLiteral("Pelkarini.txt")))
                           .contains("SavePath=/"))
                QThread::msleep(20);
            first.kill();
            QVERIFY(readAll(work).size() >= 1000);
        } else {
            first.command(QStringLiteral("close"));
            QVERIFY2(first.waitForExit(), qPrintable(asked(first)));
            QCOMPARE(first.exitStatus(), QProcess::NormalExit);
            // The batch as a save leaves it in the save folder.
            QVERIFY(QFile::copy(batch, saved));
        }
        QCOMPARE(first.messages().size(), answers.size());
        QCOMPARE(GetUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath")), data);
    }

    // The next start finds every folder as it was chosen and offers the
    // batch: continued, or rebuilt from the work file.
    // A run killed before anything saved its settings shows the welcome
    // again; one that saved them (a close, a save folder chosen, or its
    // window settled before the kill) has recorded the welcome as shown.
    const bool welcomeAgain = !readAll(QDir(data).filePath(QStringLiteral("Pelkarini.txt")))
                                   .contains("\r\nInitialHelp=Y\r\n");
    if (!crash || !saveName.isEmpty())
        QVERIFY(!welcomeAgain);
    QStringList next = crash ? QStringList{QStringLiteral("Yes"), QStringLiteral("Ok")}
                             : QStringList{QStringLiteral("Yes")};
    if (welcomeAgain)
        next.prepend(QStringLiteral("Ok"));
    {
        const ProgramHome programHome(QFile::encodeName(userHome));
        ProgramRun second(homePath(QStringLiteral("script2")), next);
        second.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
        QVERIFY(second.start());
        QVERIFY2(second.waitForExit(), qPrintable(second.errorOutput()));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QStringList prompts;
        for (const MessageRecord &r : second.messages())
            prompts << r.prompt;
        QVERIFY2(prompts.size() == next.size(), qPrintable(asked(second)));
        if (welcomeAgain)
            QCOMPARE(prompts.value(0), WelcomeText());
        QCOMPARE(prompts.value(welcomeAgain ? 1 : 0), crash ? kRecoveryQuestion
                                       : QStringLiteral("Would you like to continue using batch "
                                                        "\r\n1905B1A0012.ZEL?"));
        QVERIFY(!QFileInfo::exists(work));
    }

    // The settings file keeps its own form: what Windows-1252 cannot hold
    // is "?" there, whatever the per-user settings keep beside it.
    const auto lines = ReadTextLines(QDir(data).filePath(QStringLiteral("Pelkarini.txt")));
    QVERIFY(lines);
    const auto asFileHolds = [](const QString &text) {
        QString out = text;
        for (QChar &c : out) {
            if (c.unicode() > 0xFF)
                c = u'?';
        }
        return out;
    };
    QVERIFY(lines->contains(QStringLiteral("FilesFolderpath=")
                            + asFileHolds(QDir(data).filePath(QStringLiteral("Files")))));
    if (!saveName.isEmpty())
        QVERIFY(lines->contains(QStringLiteral("SavePath=") + asFileHolds(save)));
    // Nothing was made beside the folders chosen.
    QStringList made = t.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    made.sort();
    QStringList expected = before;
    expected << homeName;
    if (!dataName.isEmpty())
        expected << dataName;
    if (!saveName.isEmpty())
        expected << saveName;
    expected.removeDuplicates();
    expected.sort();
    QVERIFY2(made == expected, qPrintable(made.join(u',')));
}

// A home whose name the system gives in bytes that are no UTF-8 (an old
// Latin-1 name): the program never makes a folder of the name as it reads
// it, says so, and works in the folder chosen instead, also at the next
// start.
void tst_StartUp::homeTheSystemNamesOtherwiseIsNeverCreated()
{
    const QByteArray userHome = QFile::encodeName(home()) + "/Andr\xe9";
    QVERIFY(::mkdir(userHome.constData(), 0700) == 0);
    const QString seen = QFile::decodeName(userHome);
    const QString data = homePath(QStringLiteral("Data"));
    QVERIFY(QDir().mkpath(data));
    const QString defaultFolder = seen + QStringLiteral("/Documents/Pelkar_Files");

    {
        const ProgramHome programHome(userHome);
        ProgramRun first(homePath(QStringLiteral("script1")),
                         {QStringLiteral("Use Default"), QStringLiteral("Ok"),
                          QStringLiteral("Locate a New Folder"), data, QStringLiteral("Ok")});
        first.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
        QVERIFY(first.start());
        QVERIFY2(first.waitForExit(), qPrintable(first.errorOutput()));
        const QList<MessageRecord> asked = first.messages();
        QCOMPARE(asked.size(), 5);
        QCOMPARE(asked[1].prompt, QStringLiteral("Pelkar could not create the folder ")
                                      + defaultFolder + kCrLf + QStringLiteral("Your home folder ")
                                      + seen + QStringLiteral(" does not exist.") + kCrLf
                                      + QStringLiteral("Please choose another folder."));
        QCOMPARE(asked[1].style, int(Mb::Critical));
        QCOMPARE(asked[2].buttons,
                 (QStringList{QStringLiteral("Use Default"), QStringLiteral("Locate a New Folder")}));
        QCOMPARE(asked[4].prompt, WelcomeText());
    }
    QVERIFY(!QFileInfo::exists(seen));
    QVERIFY(QFileInfo(QDir(data).filePath(QStringLiteral("Files"))).isDir());

    const ProgramHome programHome(userHome);
    ProgramRun second(homePath(QStringLiteral("script2")), {});
    second.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
    QVERIFY(second.start());
    QVERIFY2(second.waitForExit(), qPrintable(second.errorOutput()));
    QCOMPARE(second.messages().size(), 0);
    QVERIFY(!QFileInfo::exists(seen));
}

// A settings folder that cannot be written (here its parent is a file,
// which stops the owner and the administrator alike): every start says
// where and why, instead of starting afresh without a word.
void tst_StartUp::settingsThatCannotBeKeptAreTold()
{
    const QString blocker = homePath(QStringLiteral("config-file"));
    QVERIFY(TestFiles::writeBytes(blocker, "not a folder"));
    const QString told = QStringLiteral("Pelkar cannot keep its settings in") + kCrLf
                         + QDir(blocker).filePath(QStringLiteral("Pelkar/Pelkar.ini")) + kCrLf
                         + qt_error_string(ENOTDIR) + kCrLf
                         + QStringLiteral("Your data folder, recent files and other settings will "
                                          "not be remembered at the next start until that is put "
                                          "right.");
    for (const char *script : {"script1", "script2"}) {
        ProgramRun run(homePath(QString::fromLatin1(script)),
                       {QStringLiteral("Use Default"), QStringLiteral("Ok"), QStringLiteral("Ok")});
        run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), blocker);
        QVERIFY(run.start());
        QVERIFY2(run.waitForMessages(2), qPrintable(::asked(run)));
        run.kill();
        const QList<MessageRecord> asked = run.messages();
        QCOMPARE(asked[0].buttons,
                 (QStringList{QStringLiteral("Use Default"), QStringLiteral("Locate a New Folder")}));
        QCOMPARE(asked[1].prompt, told);
        QCOMPARE(asked[1].style, int(Mb::Exclamation));
        QCOMPARE(asked[1].title, QStringLiteral("Pelkar"));
    }
}

// XDG_CONFIG_HOME holding a relative path names no folder: the settings
// stay in the home's own, one file, wherever the start goes.
void tst_StartUp::relativeConfigFolderKeepsOneSettingsFile()
{
    for (const char *script : {"script1", "script2"}) {
        const bool first = qstrcmp(script, "script1") == 0;
        ProgramRun run(homePath(QString::fromLatin1(script)),
                       first ? QStringList{QStringLiteral("Use Default"), QStringLiteral("Ok")}
                             : QStringList{});
        run.setEnvironment(QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("settings"));
        run.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
        run.setWorkingDirectory(home());
        QVERIFY(run.start());
        QVERIFY2(run.waitForExit(), qPrintable(run.errorOutput()));
        QCOMPARE(run.messages().size(), first ? 2 : 0);
    }
    QStringList found;
    QDirIterator it(home(), {QStringLiteral("Pelkar.ini")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    QCOMPARE(found, QStringList{homePath(QStringLiteral(".config/Pelkar/Pelkar.ini"))});
}

// A list file to be copied onto a full disk at start: the system's reason
// is shown, never only a file that cannot be found. The disk is a small
// memory file system of the program's own (a user and mount namespace: no
// privileges needed).
void tst_StartUp::fullDiskAtStartShowsTheReason_data()
{
    QTest::addColumn<QString>("from");     // in the data folder
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("after"); // the messages after the copy's
    QTest::newRow("district-file")
        << QStringLiteral("OriginalFiles/Pelkar_Districts.txt")
        << QStringLiteral("Files/Pelkar_Districts.txt")
        << QStringList{QStringLiteral("Error Number 515\r\nUnable to copy District file")};
    QTest::newRow("forename-file")
        << QStringLiteral("Files/Pelkar_Name.txt") << QStringLiteral("Files/Pelkar_Name2.txt")
        << QStringList{QStringLiteral("Forenames Init, Unable to find your Name File @DATA@/"
                                      "Files/Pelkar_Name2.txt ")
                           + qt_error_string(ENOENT),
                       QStringLiteral("Error Number 518\r\nUnable to open Name File")};
}

void tst_StartUp::fullDiskAtStartShowsTheReason()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, after);
    if (QProcess::execute(QStringLiteral("unshare"), {QStringLiteral("-rm"), QStringLiteral("true")})
        != 0)
        QSKIP("No user and mount namespace here to mount a full file system in");
    const QDir original(
        QDir(QStringLiteral(PELKAR_SOURCE_RESOURCES)).filePath(QStringLiteral("OriginalFiles")));
    const QString full = homePath(QStringLiteral("full"));
    const QDir ready(homePath(QStringLiteral("ready")));
    for (const char *folder : {"full", "ready/Files", "ready/OriginalFiles", "ready/Output"})
        QVERIFY(QDir(home()).mkpath(QString::fromLatin1(folder)));
    // Everything a start needs is there, but the file it must copy.
    const QStringList files{QStringLiteral("OriginalFiles/Pelkar_Districts.txt"),
                            QStringLiteral("Files/Pelkar_Name.txt"),
                            QStringLiteral("Files/Pelkar_Name2.txt"),
                            QStringLiteral("Files/Pelkar_Districts.txt")};
    for (const QString &file : files) {
        if (file != to)
            QVERIFY(QFile::copy(original.filePath(QFileInfo(file).fileName().replace(
                                    QStringLiteral("Name2"), QStringLiteral("Name"))),
                                ready.filePath(file)));
    }
    QVERIFY(TestFiles::writeBytes(ready.filePath(QStringLiteral("Pelkarini.txt")),
                                  "[Startup]\r\nInitialHelp=Y\r\n"));
    SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), full);

    // The data folder is put on the new file system, which is then filled.
    QStringList answers(1 + after.size(), QStringLiteral("Ok"));
    ProgramRun run(homePath(QStringLiteral("script")), answers,
                   {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"),
                    QStringLiteral("mount -t tmpfs -o size=64k tmpfs \"$1\" && cp -R \"$2\"/. "
                                   "\"$1\" && { dd if=/dev/zero of=\"$1/filler\" bs=4096 "
                                   "2>/dev/null; exec \"$3\"; }"),
                    QStringLiteral("sh"), full, ready.path(), qEnvironmentVariable("PELKAR_PROGRAM")});
    run.setProgram(QStringLiteral("unshare"));
    QVERIFY(run.start());
    QVERIFY2(run.waitForExit(), qPrintable(asked(run)));
    QStringList prompts;
    for (const MessageRecord &r : run.messages())
        prompts << r.prompt;
    QStringList expected{QStringLiteral("Pelkar could not copy") + kCrLf + QDir(full).filePath(from)
                         + kCrLf + QStringLiteral("to") + kCrLf + QDir(full).filePath(to) + kCrLf
                         + qt_error_string(ENOSPC)};
    for (const QString &text : after)
        expected << QString(text).replace(QStringLiteral("@DATA@"), full);
    QCOMPARE(prompts, expected);
    QCOMPARE(run.messages().constFirst().style, int(Mb::Critical));
}

PELKAR_TEST(tst_StartUp)
#include "tst_StartUp.moc"
