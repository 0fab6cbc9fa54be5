// Every change reaches the work file, whichever command makes it: the real
// program runs a command on a batch loaded from its command line and is
// killed at once (or at a named moment of the command's work-file write);
// started again, it rebuilds the batch as the command left it (or as it
// stood before). And a rebuild never loses what a file on the disk holds.

#include "PelkarTest.h"
#include "ProgramRun.h"
#include "TestFiles.h"

#include "app/StartUp.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "grid/FlexGrid.h"
#include "mainwindow/Form1.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kRecoveryQuestion = QStringLiteral(
    "Your previous run of Pelkar did not closedown properly. Would you like me to try a recovery "
    "to that point?");

// Rows 1 on of the grid: the row, TAB, the cells of columns 1 on joined by
// TAB (as the program's "rows" command prints them).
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

// What a run asked, for a failure's description.
QString asked(const ProgramRun &run)
{
    QStringList out;
    for (const MessageRecord &r : run.messages())
        out << r.kind + QLatin1Char(' ') + r.prompt.left(70).replace(kCrLf, QStringLiteral("|"))
                   + QStringLiteral(" -> ") + r.answer;
    return out.join(QLatin1Char('\n')) + QLatin1Char('\n') + run.errorOutput();
}

// How many questions a run answered (the results window asks none).
qsizetype answered(const ProgramRun &run)
{
    qsizetype n = 0;
    for (const MessageRecord &r : run.messages())
        n += r.kind.startsWith(QLatin1String("results")) ? 0 : 1;
    return n;
}

// The grid's rows as the program prints them for a "rows" command sent now;
// empty when it printed none.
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

// The rows of a births batch converted to the mother's-name period: an
// empty column before the district.
QStringList withMotherColumn(const QStringList &rows)
{
    QStringList out;
    for (const QString &row : rows) {
        QStringList cells = row.split(QLatin1Char('\t'));
        if (cells.size() >= 5)
            cells.insert(3, QString());
        else
            cells << QString();
        out << cells.join(QLatin1Char('\t'));
    }
    return out;
}

} // namespace

class tst_KilledCommands : public PelkarTest
{
    Q_OBJECT

private slots:
    void changeIsKeptWhicheverCommandMakesIt_data();
    void changeIsKeptWhicheverCommandMakesIt();
    void rebuildLosesNothingTheDiskHolds_data();
    void rebuildLosesNothingTheDiskHolds();
    void everyCommandReachesTheWorkFile();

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
        // A send checks its connection and uploads on this machine only:
        // nothing listens there, so it is refused at once.
        const QString settings = QDir(documentsData()).filePath(QStringLiteral("Pelkarini.txt"));
        QByteArray bytes = TestFiles::readBytes(settings);
        bytes.replace("Ping=www.quorvel.example", "Ping=127.0.0.1:1");
        bytes.replace("WebSite=www.quorvel.example", "WebSite=127.0.0.1");
        QVERIFY(TestFiles::writeBytes(settings, bytes));
    }
    static QString batchFixture()
    {
        return TestFiles::fixture(QStringLiteral("batch-births-plain-fiche/input.ZEL"));
    }
    QString documentsData() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("Pelkar_Files"));
    }
    QString workPath() const
    {
        return QDir(documentsData()).filePath(QStringLiteral("PelkarWork"));
    }
    // What the next start rebuilds from the work file's bytes, read as the
    // program reads them (its settings, its rebuild) without a window: the
    // grid's rows, or "<refused>".
    QStringList rebuiltFrom(const QByteArray &bytes)
    {
        ProgramObjects::releaseAll();
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        const QString data = homePath(QStringLiteral("rebuild"));
        QDir().mkpath(data);
        QFile::remove(QDir(data).filePath(QStringLiteral("Pelkarini.txt")));
        QFile::copy(QDir(documentsData()).filePath(QStringLiteral("Pelkarini.txt")),
                    QDir(data).filePath(QStringLiteral("Pelkarini.txt")));
        gProject->setDataPath(data);
        gProject->GetRegistryValues();
        FlexGrid grid;
        gTranscription->setGrid(&grid);
        QStringList rows{QStringLiteral("<refused>")};
        {
            clsWorkFile workFile;
            workFile.setGrid(&grid);
            QFile::remove(clsWorkFile::BackupPath());
            if (TestFiles::writeBytes(clsWorkFile::WorkFilePath(), bytes)
                && workFile.RestoreWorkfile())
                rows = gridRows(grid);
            workFile.DeleteWhenReleased();
        }
        ProgramObjects::releaseAll();
        return rows;
    }

    // The next start, in this process: the batch it rebuilds from the work
    // file, with the given answers.
    QStringList recovered(const QStringList &answers)
    {
        script->answer(answers);
        Form1 mainWindow;
        if (!mainWindow.Load())
            return {QStringLiteral("<no start>")};
        const QStringList rows = gridRows(mainWindow.fgInput());
        mainWindow.close();
        return rows;
    }
};

void tst_KilledCommands::changeIsKeptWhicheverCommandMakesIt_data()
{
    QTest::addColumn<QStringList>("steps");   // before the command; "@remove": the work file goes
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("answers"); // "<home>" stands for the test's folder
    QTest::addColumn<QString>("stopAt");      // "": killed once the command is over
    QTest::addColumn<int>("fileModeError");   // fchmod fails with it; 0: never

    const QStringList typed{"cell 2 1", "key End", "chars X"};
    // The open cell checked and saved, the row never left.
    QTest::newRow("typed-then-saved") << typed << "menu mnuSaveCont" << QStringList() << ""
                                      << 0;
    QTest::newRow("typed-then-saved-as")
        << typed << "menu mnuSaveAs" << QStringList{"<home>/1905B1A0012.ZEL"} << "" << 0;
    QTest::newRow("typed-then-sent") << typed << "menu mnuTransmit" << QStringList{"Yes"} << ""
                                     << 0;
    // Births of 1905 become births of 1912: the mother's-name column comes,
    // and the first whole write after OK is the one killed.
    QTest::newRow("header-edit-converting-the-grid-killed-at-its-first-whole-write")
        << QStringList{"menu mnuEditHeader", "type tbYear 1912"} << "click cbOk"
        << QStringList{"Ok", "Yes", "Yes"} << "renamed:1" << 0;
    QTest::newRow("work-file-removed-under-the-program-then-insert-blank")
        << QStringList{"cell 2 1", "@remove"} << "menu mnuInsertDown" << QStringList() << "" << 0;
    QTest::newRow("fill-down-into-existing-rows-across-a-page-line")
        << QStringList{"cell 5 1"} << "menu mnuFillDown"
        << QStringList{"2", "Use Existing Rows"} << "" << 0;
    QTest::newRow("file-system-without-permissions-second-save")
        << QStringList{"cell 2 1", "key End", "chars X", "key Tab", "menu mnuSaveCont"}
        << "menu mnuSaveCont" << QStringList() << "" << ENOSYS;
}

void tst_KilledCommands::changeIsKeptWhicheverCommandMakesIt()
{
    QFETCH(QStringList, steps);
    QFETCH(QString, command);
    QFETCH(QStringList, answers);
    QFETCH(QString, stopAt);
    QFETCH(int, fileModeError);
    prepareDataFolder();
    answers.replaceInStrings(QStringLiteral("<home>"), home());

    ProgramRun run(homePath(QStringLiteral("script")), answers, {batchFixture()});
    run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
    if (fileModeError != 0)
        run.setEnvironment(QStringLiteral("PELKAR_FILE_MODE_ERROR"),
                           QString::number(fileModeError));
    QVERIFY(run.start());
    QVERIFY2(run.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(run)));
    const QStringList loaded = listedRows(run);
    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("@remove"))
            QVERIFY(QFile::remove(workPath()));
        else
            run.command(step);
    }
    const QStringList before = listedRows(run);
    QVERIFY2(!before.isEmpty(), qPrintable(asked(run)));
    if (!stopAt.isEmpty())
        run.command(QStringLiteral("stop-at ") + stopAt);
    run.command(command);

    QStringList after;
    if (stopAt.isEmpty()) {
        after = listedRows(run);
        QVERIFY2(after != loaded, "the command changed nothing");
        QVERIFY(run.kill());
    } else {
        QVERIFY2(run.waitForExit(), qPrintable(asked(run)));
        QVERIFY2(run.exitStatus() == QProcess::CrashExit, qPrintable(asked(run)));
        after = withMotherColumn(before);
    }
    // A send goes on after its own questions, when the connection check
    // answers: what it asks then may come before the kill or not.
    if (command == QLatin1String("menu mnuTransmit"))
        QVERIFY2(answered(run) >= answers.size(), qPrintable(asked(run)));
    else
        QVERIFY2(answered(run) == answers.size(), qPrintable(asked(run)));
    // Every page and comment line is still there, with its text.
    const auto lines = [](const QStringList &rows) {
        QStringList out;
        for (const QString &row : rows) {
            const QString first = row.section(QLatin1Char('\t'), 1, 1);
            if (first.startsWith(u'+') || first.startsWith(u'#'))
                out << first;
        }
        return out;
    };
    for (const QString &line : lines(loaded))
        QVERIFY2(lines(after).count(line) >= lines(loaded).count(line), qPrintable(line));
    for (const MessageRecord &r : run.messages())
        QVERIFY2(!r.prompt.contains(QLatin1String("Error in SaveData")), qPrintable(r.prompt));

    const QStringList back = recovered({QStringLiteral("Yes"), QStringLiteral("Ok"),
                                        QStringLiteral("No")});
    QCOMPARE(script->records().value(0).prompt, kRecoveryQuestion);
    if (back != before || stopAt.isEmpty())
        QCOMPARE(back, after);
}

void tst_KilledCommands::rebuildLosesNothingTheDiskHolds_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("stopAt");
    // A damaged work file rebuilt, the rebuild's rewrite killed half-way.
    QTest::newRow("damaged-work-file-rebuild-killed-half-way")
        << "damaged" << QStringList{"Yes", "Ok", "Ok"} << "rows-half:1";
    // What an older rebuild left when killed so: its work file renamed
    // aside, the new one cut short, none in its place.
    QTest::newRow("set-aside-copy-and-a-cut-new-file-without-a-work-file")
        << "set-aside" << QStringList() << "";
}

void tst_KilledCommands::rebuildLosesNothingTheDiskHolds()
{
    QFETCH(QString, state);
    QFETCH(QStringList, answers);
    QFETCH(QString, stopAt);
    prepareDataFolder();

    // The batch's work file as a load writes it, and its rows.
    QStringList rows;
    QByteArray whole;
    {
        ProgramRun run(homePath(QStringLiteral("script0")), {}, {batchFixture()});
        run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
        QVERIFY(run.start());
        QVERIFY2(run.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(run)));
        rows = listedRows(run);
        whole = TestFiles::readBytes(workPath());
        QVERIFY(run.kill());
    }
    constexpr int kRecord = 250;
    QByteArray damaged = whole;
    damaged.replace(14 * kRecord, kRecord, QByteArray("garbage").leftJustified(kRecord, ' '));
    QStringList expected = rows;
    if (state == QLatin1String("damaged")) {
        // Row 5's record cannot be read: the rows after it move up.
        expected.clear();
        for (const QString &row : std::as_const(rows)) {
            const int n = row.section(QLatin1Char('\t'), 0, 0).toInt();
            if (n == 5)
                continue;
            expected << QString::number(n > 5 ? n - 1 : n) + QLatin1Char('\t')
                            + row.section(QLatin1Char('\t'), 1);
        }
        QVERIFY(TestFiles::writeBytes(workPath(), damaged));
        ProgramRun run(homePath(QStringLiteral("script1")), answers);
        run.setEnvironment(QStringLiteral("PELKAR_KILL_AT"), stopAt);
        QVERIFY(run.start());
        QVERIFY2(run.waitForExit(), qPrintable(asked(run)));
        QVERIFY2(run.exitStatus() == QProcess::CrashExit, qPrintable(asked(run)));
    } else {
        QVERIFY(QFile::remove(workPath()));
        QVERIFY(TestFiles::writeBytes(workPath() + QStringLiteral("-20260101-080000"), whole));
        QVERIFY(TestFiles::writeBytes(workPath() + QStringLiteral(".new"),
                                      whole.left(13 * kRecord + 40)));
    }

    // Started again: the batch comes back whole (offered from the copy
    // when the work file is missing).
    const QStringList back =
        state == QLatin1String("damaged")
            ? recovered({QStringLiteral("Yes"), QStringLiteral("Ok"), QStringLiteral("Ok"),
                         QStringLiteral("No")})
            : recovered({QStringLiteral("Yes"), QStringLiteral("Ok"), QStringLiteral("Yes"),
                         QStringLiteral("No")});
    QCOMPARE(back, expected);
}

// Every command of the Edit menu, the row and cell menus and the header
// edit, each changing something (or run over a change typed in the open
// cell), in one run of the real program on a batch loaded from its command
// line. After each the program stands idle: what the disk holds then is
// what a kill at once would leave, and it must rebuild to the grid the
// program shows. The run is then killed for real and started again.
void tst_KilledCommands::everyCommandReachesTheWorkFile()
{
    struct Move
    {
        const char *what;
        QStringList commands;
        QStringList answers;
        bool keystrokes = false; // typing in the box only: nothing is written
    };
    // Grid rows of the batch: 1 +PAGE,12; 2 ABBOT Ann; 3 ABBOT John William;
    // 4 ADAMS J_HN; 5 ADAMS Mary; 6 O"HARA Ann; 7 +PAGE,13; 8 ALLEN [CK]ATE;
    // 9 ALLEN *; 10 # Page torn; 11 AMOS Eli.
    const QList<Move> moves{
        {"typed", {"cell 2 1", "key End", "chars Q"}, {}, true},
        {"lowercase", {"menu mnuLowercase"}, {}},
        {"uppercase", {"menu mnuUppercase"}, {}},
        {"proper-case", {"menu mnuProperCase"}, {}},
        {"invert-case", {"menu mnuInvertCase"}, {}},
        {"delete-last-word", {"chars  JR", "menu mnuDelWord"}, {}},
        {"clear-box", {"menu mnuClearBox"}, {}},
        {"find-empty-box", {"chars ABBOTA", "menu mnuFindEmpty"}, {}},
        {"find-start-of-page", {"cell 11 1", "key End", "chars W", "menu mnuFindPageStart"}, {}},
        {"find-next-text", {"cell 5 1", "key End", "chars V", "menu mnuFindNextString"}, {}},
        {"insert-blank", {"cell 3 2", "menu mnuInsertDown"}, {}},
        {"replace-blank", {"menu mnuInsertUp"}, {}},
        {"fill-up", {"cell 6 2", "menu mnuFillUp"}, {"1", "Yes"}},
        {"fill-down", {"menu mnuFillDown"}, {"1", "Use Existing Rows"}},
        {"insert-new-row", {"cell 4 1", "menu mnuInsertRow"}, {}},
        {"delete-row", {"cell 3 1", "menu mnuDelRow"}, {"Yes"}},
        {"replace-deleted-row", {"menu mnuReplaceRow"}, {}},
        {"row-menu-insert", {"cell 6 1", "menu mnuInsertRow2"}, {}},
        {"row-menu-delete", {"menu mnuDelRow2"}, {}},
        {"cell-menu-insert-blank", {"cell 8 2", "menu mnuInsertDown2"}, {}},
        {"cell-menu-delete-cell", {"menu mnuDellUp"}, {}},
        {"change-font", {"cell 2 1", "key End", "chars U", "menu mnuChangeFont"}, {"Cancel", "Cancel"}},
        {"change-picklist-font", {"chars T", "menu mnuChangePickFont"}, {"Cancel", "Cancel"}},
        {"change-picklist-rows", {"chars S", "menu mnuChangePickRows"}, {"8"}},
        {"edit-forenames-rename",
         {"menu mnuEditForenames", "select lbForenames Ann", "click cmdDoAdd",
          "type tbEdit Anny", "click cmdDoAdd", "click cmdExit"},
         {"Yes", "Ok"}},
        {"edit-header-converting",
         {"menu mnuEditHeader", "type tbYear 1912", "click cbOk"},
         {"Ok", "Yes", "Yes"}},
        // The header edit's last question (keep the file of the old name)
        // comes once its form has gone.
        {"copy-surname", {"cell 2 3", "menu mnuCopySurname"}, {"No"}},
        // Last: the warning found may be a cell that cannot be left as it is.
        // The district left after the copy is new to 1912's list: added.
        {"find-next-warning", {"cell 3 1", "key End", "chars Y", "menu mnuFindWarning"}, {"Yes"}},
    };

    prepareDataFolder();
    QStringList answers;
    for (const Move &move : moves)
        answers << move.answers;
    ProgramRun run(homePath(QStringLiteral("script")), answers, {batchFixture()});
    run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
    QVERIFY(run.start());
    QVERIFY2(run.waitForOutputLine(QStringLiteral("started")), qPrintable(asked(run)));

    struct Taken
    {
        const char *what;
        QStringList shown;
        QByteArray disk;
    };
    QList<Taken> taken;
    QStringList shown = listedRows(run);
    const QByteArray loadedDisk = TestFiles::readBytes(workPath());
    qsizetype expectedAnswers = 0;
    for (const Move &move : moves) {
        for (const QString &command : move.commands)
            run.command(command);
        expectedAnswers += move.answers.size();
        // Some commands finish on the event loop's next turn: the grid is
        // listed until it shows the change.
        QStringList now;
        QDeadlineTimer deadline(kHangMsecs);
        do {
            now = listedRows(run);
        } while (now == shown && !deadline.hasExpired());
        QVERIFY2(now != shown, qPrintable(QString::fromLatin1(move.what) + u'\n' + asked(run)));
        QVERIFY2(answered(run) >= expectedAnswers, qPrintable(asked(run)));
        shown = now;
        const QByteArray disk = TestFiles::readBytes(workPath());
        if (move.keystrokes) {
            QVERIFY2(disk == taken.value(taken.size() - 1, Taken{"", {}, loadedDisk}).disk,
                     move.what);
            continue;
        }
        taken.append({move.what, shown, disk});
    }
    QVERIFY2(answered(run) == answers.size(), qPrintable(asked(run)));
    QVERIFY(run.kill());
    const QByteArray left = TestFiles::readBytes(workPath());

    for (const Taken &t : std::as_const(taken)) {
        const QStringList rebuilt = rebuiltFrom(t.disk);
        QVERIFY2(rebuilt == t.shown, qPrintable(QString::fromLatin1(t.what) + QStringLiteral(":\n")
                                                + rebuilt.join(u'\n') + QStringLiteral("\nshown:\n")
                                                + t.shown.join(u'\n')));
    }
    QVERIFY(TestFiles::writeBytes(workPath(), left));
    QCOMPARE(recovered({QStringLiteral("Yes"), QStringLiteral("Ok"), QStringLiteral("No")}),
             taken.last().shown);
}

PELKAR_TEST(tst_KilledCommands)
#include "tst_KilledCommands.moc"
