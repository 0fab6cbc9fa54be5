// The batch file: restoring it into the grid and saving it back (golden
// round trips), the data lines' odd forms that older files hold, every
// message of a restore, the checks and report of a save, the "+PAGE" row
// check, and the guarantees that no failed save or cancelled load can cost
// the transcriber a file.

#include "PeakMemory.h"
#include "PelkarTest.h"
#include "RecordingEntryBoxes.h"
#include "RecordingStatusBar.h"
#include "TestFiles.h"

#include "core/Cp1252.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "transcription/Change_Monitor.h"
#include "transcription/EntryBoxes.h"
#include "transcription/Transcription.h"

#include <QDir>
#include <QFile>
#include <QRect>
#include <QScopeGuard>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// Drives the transcription object's batch-file restore and save through the shared globals
// gProject, gTranscription, gChangeMonitor and gEvents, with a FlexGrid and a recording status bar
// made fresh for each case. Restore tests write a batch file, or a folder, pipe, device link or
// sparse file, under the case's home, restore it, and then compare the grid text, cell colours,
// the scripted message records and the project's state. Save tests build the header and rows
// directly with gridOf, call SaveData, and compare the written bytes, SaveFindings, the invalid
// flag and the unsaved flag. Lambdas set on batchFileHooks stand in for the work file, the
// companion and the recent-file list, and record the order in which they are called. setUpCase
// must run before each case so that the globals, paths and grid exist.
const QString kCrLf = QStringLiteral("\r\n");
// Placeholder in expected message texts; restoreMessages and awkwardBatchFiles replace it with the
// real path before comparing.
const QString kPathMark = QStringLiteral("%PATH%");
// Placeholder for the open error of the probed path; restoreMessages replaces it with the text of
// QFile::errorString, or with nothing when the path opens.
const QString kErrorMark = QStringLiteral("%ERR%");

// A message as the tables write it: kind, style or icon, title, prompt
// (the results window: its result line and its information text).
QString recordText(const MessageRecord &r)
{
    // Joins the fields in a fixed order. For example, kind "box", style 16, title T and prompt P
    // give "box 16 T: P".
    QString text = r.kind + u' ' + QString::number(r.style) + u' ' + r.title
                   + QStringLiteral(": ") + r.prompt;
    // Only a results record has its information text appended after " | ", so every other kind is
    // compared by its prompt alone.
    if (r.kind == QLatin1String("results"))
        text += QStringLiteral(" | ") + r.info;
    return text;
}

// The modeless "Save Results" window, as recordText writes it; focus: it
// took the keyboard focus.
QString results(const QString &result, const QString &info, bool focus = false)
{
    // The focus flag only switches the style number between 1 and 0. For example, results("A",
    // "B", true) gives "results 1 Save Results: A | B".
    return QStringLiteral("results %1 Save Results: ").arg(focus ? 1 : 0) + result
           + QStringLiteral(" | ") + info;
}
// The record left by a save that shuts a results window an earlier save opened. Its prompt is
// empty, and recordText adds no info because the kind is not "results".
const QString kResultsClosed = QStringLiteral("results-closed 0 Save Results: ");

QByteArray crlf(const QStringList &lines)
{
    // Each line is encoded as Windows-1252 and followed by CR LF, the last line included. An empty
    // list gives empty bytes.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += Cp1252::encode(line) + "\r\n";
    return bytes;
}

// The header of a births batch of 1905 on fiche, page 12, letter A.
QStringList birthsHeader()
{
    return {QStringLiteral("+INFO,ann@example.org,Password,SEQUENCED,BIRTHS"),
            QStringLiteral("#,9z,Ann Smith,Wessex,1905B1A0012.ZEL,2-Mar-2026,Y,N,N,A,12,7.4"),
            QStringLiteral("#,"),
            QStringLiteral("+F,1905,Mar,,12,Fiche 12,14-Mar-2026"),
            QStringLiteral("+PAGE,12")};
}

// Shown when the header lacks the "#" batch details; it is the first of three prompts in the
// format-and-letter-supplied row, each answered with Ok.
const QString kDetailsMissing
        = QStringLiteral("box 16 Pelkar: That File has details missing from the Header section.")
          + kCrLf
          + QStringLiteral("When the Data Lines have been read I will display the Header Screen")
          + kCrLf + QStringLiteral("Please use that to enter the missing details.");
// The letter comes from the first legible data row's surname, so ABBOT gives "A".
const QString kLetterSupplied
        = QStringLiteral("box 64 Pelkar: The file did not contain Page Letter.") + kCrLf
          + QStringLiteral("I have supplied one from the first legible data row") + kCrLf
          + QStringLiteral("This was an 'A'") + kCrLf
          + QStringLiteral("Please check very carefully that this is correct and amend it") + kCrLf
          + QStringLiteral("if needed using Edit Header.");
// The first data row whose volume gives a format decides it; a "9b" volume yields the format the
// header writes as 9z.
const QString kFormatSupplied
        = QStringLiteral("box 64 Pelkar: The file did not contain a Volume Format.") + kCrLf
          + QStringLiteral("I have supplied one from the first valid data row.") + kCrLf
          + QStringLiteral("This format was 9z") + kCrLf
          + QStringLiteral("Please check very carefully that this is correct and amend it") + kCrLf
          + QStringLiteral("if needed using Edit Header.");
// The result line of the results window after a save that succeeded but had findings.
const QString kSavedResult
        = QStringLiteral("Your file has been saved.") + kCrLf
          + QStringLiteral("Most messages, including Out of Sequence, are informative only.  If "
                           "you have typed exactly what is on the source document then you can "
                           "ignore them (see Save Results in Pelkar Help)");

} // namespace

// Each case gets fresh globals, paths and grid from setUpCase. The fixture owns the grid and
// status bar, and the transcription holds only a raw pointer to the grid.
class tst_SaveRestore : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        // The globals the restore and save read are all made before any path or option is set on
        // them.
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        // Inputs are written under "in" and restored by path. Saves go to "Output", where
        // savedFile() looks, so a save never writes over its own input.
        gProject->setDataPath(home());
        gProject->setSavePath(homePath("Output"));
        // Both folders must exist before a case writes into them; mkpath returns true if they
        // already exist.
        QVERIFY(QDir().mkpath(homePath("Output")));
        QVERIFY(QDir().mkpath(homePath("in")));
        // The "#" batch line writes these two options as "Y,N".
        gProject->setSurnameCase(QStringLiteral("U"));
        // The grid is created before it is handed to the transcription, so SetupInputGrid and
        // Restore always have a grid to fill.
        grid = std::make_unique<FlexGrid>();
        gTranscription->setGrid(grid.get());
        // Records every status message, whether it is marked as an error, and how many arrive off
        // the main thread.
        status = std::make_unique<RecordingStatusBar>();
    }

    void tearDownCase() override
    {
        // Undoes InstallBatchSaver from silentSaveThroughBatchSaver, so no saver outlives its
        // case.
        SetBatchSaver(nullptr);
        // The grid pointer is detached before grid.reset() destroys the grid, so the transcription
        // is never left pointing at a freed grid.
        if (gTranscription)
            gTranscription->setGrid(nullptr);
        status.reset();
        grid.reset();
    }

    QStringList messages() const
    {
        // The messages come in the order the script recorded them, so comparisons also check the
        // order of the prompts.
        QStringList list;
        for (const MessageRecord &r : script->records())
            list << recordText(r);
        return list;
    }

    // Grid rows 1 on, columns 1 on, tab between cells, CR LF after rows:
    // the form of the fixtures' grid.txt.
    QByteArray gridBytes() const
    {
        // Starting at 1 skips the fixed row 0; the column loop also skips column 0, where gridOf
        // writes row labels.
        QStringList rows;
        for (int row = 1; row < grid->Rows(); ++row) {
            QStringList cells;
            for (int col = 1; col < grid->Cols(); ++col)
                cells << grid->TextMatrix(row, col);
            rows << cells.join(u'\t');
        }
        // Every row, the last included, ends in CR LF, which is the byte form of the fixtures'
        // grid.txt.
        return crlf(rows);
    }

    // With four data columns, an empty row reads "|||", the form the tests expect for ignored
    // lines.
    QString rowText(int row) const
    {
        QStringList cells;
        for (int col = 1; col < grid->Cols(); ++col)
            cells << grid->TextMatrix(row, col);
        return cells.join(u'|');
    }

    QString savedFile() const
    {
        // The path a save writes and a default Restore() reads: the save folder joined with the
        // current BatchName.
        return QDir(gProject->SavePath()).filePath(gProject->BatchName());
    }

    // A batch header set directly, for the save's own tests: births (or
    // deaths) of 1905, grid rows as given ("|" between cells) after the
    // page line of row 1, each row labelled with its own number.
    void gridOf(const QStringList &rows, const QString &layout = QStringLiteral("births"))
    {
        // Both "deaths" and "deaths-dob" set event type 2; any other layout is births (1). Only
        // "deaths-dob" also moves the year, to 1975.
        gProject->setEventType(layout.startsWith(QLatin1String("deaths")) ? 2 : 1);
        gProject->setIYear(layout == QLatin1String("deaths-dob") ? 1975 : 1905);
        gProject->setQtr(1);
        gProject->setSourceType(1);
        gProject->setSourceRef(QStringLiteral("Fiche 12"));
        gProject->setBatchnumber(12);
        gProject->setIVnf(1);
        gProject->setUserID(QStringLiteral("Ann Smith"));
        gProject->setSyndicate(QStringLiteral("Wessex"));
        gProject->setEmail(QStringLiteral("ann@example.org"));
        gProject->setBatchName(QStringLiteral("1905B1A0012.ZEL"));
        gProject->setBatchStarted(QDate(2026, 3, 2));
        gProject->setPage(QStringLiteral("12"));
        gProject->setPageLetter(QStringLiteral("A"));
        // SetupInputGrid lays out the columns for the event type just set, before the rows are
        // sized and filled.
        gTranscription->SetupInputGrid();
        // Two given rows make four grid rows: row 0 fixed, row 1 the page line, then rows 2 and 3.
        grid->setRows(int(rows.size()) + 2);
        grid->setTextMatrix(1, 0, QStringLiteral("1"));
        grid->setTextMatrix(1, 1, QStringLiteral("+PAGE,12"));
        for (int i = 0; i < rows.size(); ++i) {
            const int row = i + 2;
            grid->setTextMatrix(row, 0, QString::number(row));
            // Cells beyond the grid's columns are dropped. Missing cells keep whatever
            // SetupInputGrid left in them.
            const QStringList cells = rows.at(i).split(u'|');
            for (int col = 1; col <= cells.size() && col < grid->Cols(); ++col)
                grid->setTextMatrix(row, col, cells.at(col - 1));
        }
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<RecordingStatusBar> status;

private slots:
    // ---- Golden round trips ------------------------------------------------
    void roundTrip_data()
    {
        // Each folder holds input.ZEL, the grid.txt the restore must produce, and the expected.ZEL
        // the save must write.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("expectedMessages");

        // These fixtures load without any prompt, so no answers are given and no messages are
        // expected.
        for (const char *folder : {"batch-births-plain-fiche", "batch-births-mother-film",
                                   "batch-marriages-plain-scan", "batch-marriages-spouse-fiche",
                                   "batch-deaths-age-film", "batch-deaths-dob-scan",
                                   "batch-semicolons-lf"})
            QTest::newRow(folder) << QString::fromLatin1(folder) << QStringList()
                                  << QStringList();
        // A "+CREDIT" line among the data rows is moved into the header with one notice, which is
        // answered Ok.
        QTest::newRow("batch-credit-in-data")
                << QStringLiteral("batch-credit-in-data") << QStringList{QStringLiteral("Ok")}
                << QStringList{QStringLiteral("box 64 Pelkar: +Credit at line 2 moved to Header")};
        // "+" lines written with ";": the credit's fields reach the header,
        // the page lines are read as page lines and written with ",".
        QTest::newRow("batch-semicolon-plus-lines")
                << QStringLiteral("batch-semicolon-plus-lines") << QStringList{QStringLiteral("Ok")}
                << QStringList{QStringLiteral("box 64 Pelkar: +Credit at line 2 moved to Header")};
    }

    // Each event type, period and source; credit and comment lines,
    // wildcards, commas and quotes in cells: restored into the grid, then
    // saved back. The only field a save dates (the source line's date of
    // writing) reads 14-Mar-2026 in the inputs, the scripted clock's day.
    void roundTrip()
    {
        QFETCH(QString, folder);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, expectedMessages);

        // The input is copied into "in" so that the save, which writes into "Output", leaves the
        // fixture untouched.
        const QString input = homePath("in/" + folder + ".ZEL");
        QVERIFY(QFile::copy(TestFiles::fixture(folder + "/input.ZEL"), input));
        script->answer(answers);

        // The expected messages are checked before the grid, so a prompt that came out wrong is
        // reported first.
        QVERIFY(gTranscription->Restore(input));
        QCOMPARE(messages(), expectedMessages);
        QCOMPARE(gridBytes(), TestFiles::readBytes(TestFiles::fixture(folder + "/grid.txt")));
        // Row 1 holds the "+PAGE" line, and only its first cell is coloured header green.
        QCOMPARE(grid->cellBackColorAt(1, 1), Transcription::kHeaderGreen);

        // SaveData(false) opens no results window, so the messages already checked stay as they
        // are.
        QVERIFY(gTranscription->SaveData(false));
        QCOMPARE(TestFiles::readBytes(savedFile()),
                 TestFiles::readBytes(TestFiles::fixture(folder + "/expected.ZEL")));
        // A successful save shows "Saved" on the status bar and clears the change monitor.
        QCOMPARE(status->current(), QStringLiteral("Saved"));
        QVERIFY(!gChangeMonitor->AnyChange());
    }

    // A file that cannot be had leaves the open batch as it stood: its header,
    // its rows and its unsaved state, so nothing is lost and nothing is
    // written under the wrong header.
    void missingFileKeepsTheOpenBatch()
    {
        // A real batch is loaded first and marked changed, then its grid bytes, name and year are
        // kept to compare after the failed load.
        const QString input = homePath("in/births-plain-fiche.ZEL");
        QVERIFY(QFile::copy(TestFiles::fixture("batch-births-plain-fiche/input.ZEL"), input));
        QVERIFY(gTranscription->Restore(input));
        gChangeMonitor->Changed();
        const QByteArray before = gridBytes();
        const QString name = gProject->BatchName();
        const int year = gProject->iYear();

        const QString missing = homePath("in/gone.ZEL");
        script->answer(QStringLiteral("Ok"));
        // With one Ok answer, the missing file gives exactly one message, and every piece of the
        // open batch, its unsaved state included, must still be there.
        QVERIFY(!gTranscription->Restore(missing));
        QCOMPARE(messages().size(), 1);
        QCOMPARE(gridBytes(), before);
        QCOMPARE(gProject->BatchName(), name);
        QCOMPARE(gProject->iYear(), year);
        QVERIFY(gChangeMonitor->AnyChange());
    }

    // ---- Data lines as older files hold them --------------------------------
    void restoreDataLine_data()
    {
        // Each line is appended after birthsHeader, so it lands in grid row 2. The columns are
        // surname, forenames, district with its volume joined by a comma, and page.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("cells");
        QTest::addColumn<bool>("green"); // a "+" or "#" line: green in column 1 only

        // A line without commas is split on semicolons. "SMITH;John;Leeds;9b;123" gives the
        // district cell "Leeds,9b".
        QTest::newRow("semicolons-read-as-commas")
                << "SMITH;John;Leeds;9b;123" << "SMITH|John|Leeds,9b|123" << false;
        // Once a line has commas, any semicolon is an ordinary character of its cell.
        QTest::newRow("semicolon-inside-cell-kept")
                << "SMITH,Jo;hn,Leeds,9b,123" << "SMITH|Jo;hn|Leeds,9b|123" << false;
        QTest::newRow("comment-keeps-semicolons")
                << "# a;b;c;d;e" << "# a;b;c;d;e|||" << true;
        QTest::newRow("comment-with-commas-in-column-1")
                << "# torn, faint, wet" << "# torn, faint, wet|||" << true;
        // With district or volume empty, the cell holds only the other one; with both empty it
        // stays empty.
        QTest::newRow("volume-without-district")
                << "SMITH,John,,9b,123" << "SMITH|John|9b|123" << false;
        QTest::newRow("district-without-volume")
                << "SMITH,John,Leeds,,123" << "SMITH|John|Leeds|123" << false;
        QTest::newRow("empty-district") << "SMITH,John,,,123" << "SMITH|John||123" << false;
        // A quote that does not open a field is kept as a letter of the cell.
        QTest::newRow("quote-in-unquoted-cell")
                << "O\"BRIEN,John,Leeds,9b,123" << "O\"BRIEN|John|Leeds,9b|123" << false;
        // A quoted field may hold a comma; the quotes are dropped and the text is joined with the
        // volume.
        QTest::newRow("quote-in-cell-and-quoted-comma")
                << "O\"BRIEN,John,\"Leeds, West\",9b,123" << "O\"BRIEN|John|Leeds, West,9b|123"
                << false;
        QTest::newRow("quoted-comma-in-forenames")
                << "SMITH,\"John, Jr\",Leeds,9b,123" << "SMITH|John, Jr|Leeds,9b|123" << false;
        // Leading and trailing spaces of the whole line are removed before it is split.
        QTest::newRow("spaces-around-line-trimmed")
                << "   SMITH,John,Leeds,9b,123   " << "SMITH|John|Leeds,9b|123" << false;
        // A page line in lower case is still coloured, and a page line written with ";" is
        // rewritten with ",".
        QTest::newRow("page-line-any-case-coloured") << "+page,13" << "+page,13|||" << true;
        QTest::newRow("page-line-semicolon-read-as-comma")
                << "+PAGE;13" << "+PAGE,13|||" << true;
        // Any "+" line has its semicolons turned into commas, and all its text stays in column 1.
        QTest::newRow("other-plus-line-semicolons-read-as-commas")
                << "+NOTE;torn;faint" << "+NOTE,torn,faint|||" << true;
    }

    void restoreDataLine()
    {
        QFETCH(QString, line);
        QFETCH(QString, cells);
        QFETCH(bool, green);

        // Every case writes the same file name; a later write replaces the earlier one.
        const QString input = homePath("in/line.ZEL");
        QVERIFY(TestFiles::writeBytes(input, crlf(birthsHeader() << line)));
        QVERIFY(gTranscription->Restore(input));
        QCOMPARE(rowText(2), cells);
        // Only column 1 of a "+" or "#" line turns green; column 2 stays white on every line.
        QCOMPARE(grid->cellBackColorAt(2, 1) == Transcription::kHeaderGreen, green);
        QCOMPARE(grid->cellBackColorAt(2, 2), Transcription::kWhite);
    }

    // A credit line written with ";" gives the header all three fields, and
    // a page line written so passes the save's page check.
    void semicolonPlusLinesReadAsCommas()
    {
        // The credit follows one entry, and the "+PAGE;13" line and ADAMS row follow the credit,
        // so the page check sees 13 after 12.
        const QString input = homePath("in/x.ZEL");
        QVERIFY(TestFiles::writeBytes(
                input, crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12"
                                           << "+CREDIT;Ann Lee;ann@example.org;Transcriber"
                                           << "+PAGE;13" << "ADAMS,Bob,Leeds,9b,13")));
        // One Ok answers the notice that the credit line was moved.
        script->answer("Ok");
        QVERIFY(gTranscription->Restore(input));
        QCOMPARE(messages(),
                 QStringList{QStringLiteral("box 64 Pelkar: +Credit at line 2 moved to Header")});
        // All three credit fields reach the header, which shows the line was split on ";".
        QCOMPARE(gProject->CreditName(), QStringLiteral("Ann Lee"));
        QCOMPARE(gProject->CreditEmail(), QStringLiteral("ann@example.org"));
        QCOMPARE(gProject->CreditType(), QStringLiteral("Transcriber"));

        QVERIFY(gTranscription->SaveData(false));
        // No findings means the page line, now "+PAGE,13", passed the page check.
        QCOMPARE(gTranscription->SaveFindings(), QString());
        QVERIFY(!gProject->Invalid());
        // The saved file ends with the page line written with a comma, followed by the entry.
        QVERIFY(TestFiles::readBytes(savedFile())
                        .endsWith(crlf({"+PAGE,13", "ADAMS,Bob,Leeds,9b,13"})));
    }

    // ---- Every message of a restore -------------------------------------------
    void restoreMessages_data()
    {
        // named passes the path, quoted passes it in double quotes, default and workfile pass
        // nothing.
        QTest::addColumn<QString>("source"); // named, quoted, default, workfile
        // An empty value leaves no file at the path; the "<dir>" marker makes a folder there
        // instead.
        QTest::addColumn<QByteArray>("content"); // empty: no file; "<dir>": a folder
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("expected");
        // The value Restore must return.
        QTest::addColumn<bool>("loaded");

        // The two special values of the content column.
        const QByteArray none;
        const QByteArray folder("<dir>");
        // The same "does not exist" message is expected whether the path is named, quoted or taken
        // from the batch name.
        const QString missing = QStringLiteral("box 48 Pelkar: File %PATH% does not exist");
        QTest::newRow("named-file-missing")
                << "named" << none << QStringList{"Ok"} << QStringList{missing} << false;
        QTest::newRow("named-file-in-quotes-missing")
                << "quoted" << none << QStringList{"Ok"} << QStringList{missing} << false;
        QTest::newRow("batch-file-missing")
                << "default" << none << QStringList{"Ok"} << QStringList{missing} << false;
        // A folder at the path is refused with its own error, both as a named path and as the
        // default batch file.
        QTest::newRow("named-file-a-folder")
                << "named" << folder << QStringList{"Ok"}
                << QStringList{"box 16 Restore Error: File %PATH% is a folder, not a batch file"}
                << false;
        QTest::newRow("batch-file-a-folder")
                << "default" << folder << QStringList{"Ok"}
                << QStringList{"box 16 Restore Error: File %PATH% is a folder, not a batch file"}
                << false;
        // No file at all, while the hooks report a work file whose rebuild fails.
        QTest::newRow("work-file-unrecoverable")
                << "workfile" << none << QStringList{"Ok"}
                << QStringList{"box 16 Pelkar: Unable to restore your workfile - please report to "
                               "support@quorvel.example"}
                << false;
        // A first line that is not "+INFO" ends the load at once.
        QTest::newRow("header-not-info")
                << "named" << QByteArray("HELLO\r\n") << QStringList{"Ok"}
                << QStringList{"box 16 Pelkar: That is not a valid file - The first line does not "
                               "start with +INFO."}
                << false;
        // Cancel on an unknown header line aborts the load, so nothing is loaded.
        QTest::newRow("header-unknown-line-cancelled")
                << "named" << crlf(QStringList{birthsHeader().first(), "+X,1"})
                << QStringList{"Cancel"}
                << QStringList{"custom 32515 Pelkar: Unknown line in File - +X,1" + kCrLf
                               + "Click Ok to ignore this line, or Cancel to abort this load"}
                << false;
        // With Ok, a line of six fields is ignored and the load goes on, so it ends loaded.
        QTest::newRow("too-many-fields-ok")
                << "named" << crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12,13")
                << QStringList{"Ok"}
                << QStringList{"box 17 Pelkar: Line 2 - ABBOT,Ann,Leeds,9b,12,13" + kCrLf
                               + "has too many fields and has been ignored"}
                << true;
        // A long line is shown by its start only; one of megabytes is no
        // entry at all, and is never split into fields.
        const QString longLine = "ABBOT,Ann,Leeds,9b,12," + QString(2000, u'x') + ",13";
        // The line is 22 + 2000 + 3 = 2025 characters; the message shows its first 120, then
        // "...".
        QTest::newRow("too-many-fields-long-line-cut")
                << "named" << crlf(birthsHeader() << longLine) << QStringList{"Ok"}
                << QStringList{"box 17 Pelkar: Line 2 - " + longLine.left(120) + "..." + kCrLf
                               + "has too many fields and has been ignored"}
                << true;
        // Here the line is 22 + 5,000,000 + 3 = 5,000,025 characters. The message reports that
        // length as "too long" rather than counting its fields.
        const QString megabytesLine = "ABBOT,Ann,Leeds,9b,12," + QString(5000000, u'x') + ",13";
        QTest::newRow("line-of-megabytes-cut")
                << "named" << crlf(birthsHeader() << megabytesLine) << QStringList{"Ok"}
                << QStringList{"box 17 Pelkar: Line 2 - " + megabytesLine.left(120) + "..." + kCrLf
                               + "is too long (5000025 characters) and has been ignored"}
                << true;
        // The shown start is "+X" plus 118 y's, which is 120 characters, then "...". Cancel aborts
        // the load.
        QTest::newRow("header-line-of-megabytes-cut")
                << "named"
                << crlf(QStringList{birthsHeader().first(), "+X" + QString(5000000, u'y')})
                << QStringList{"Cancel"}
                << QStringList{"custom 32515 Pelkar: Unknown line in File - +X"
                               + QString(118, u'y') + "..." + kCrLf
                               + "Click Ok to ignore this line, or Cancel to abort this load"}
                << false;
        // Four fields are too few; Cancel aborts the load, so it returns false.
        QTest::newRow("insufficient-fields-cancelled")
                << "named" << crlf(birthsHeader() << "ABBOT,Ann,Leeds,12")
                << QStringList{"Cancel"}
                << QStringList{"box 17 Pelkar: Line 2 - ABBOT,Ann,Leeds,12" + kCrLf
                               + "has insufficient fields and has been ignored"}
                << false;
        // A damaged line's control characters are shown by their pictures.
        QTest::newRow("insufficient-fields-control-characters")
                << "named" << crlf(birthsHeader()) + QByteArray("AB\0BOT,Ann\x07,Leeds,12\r\n", 22)
                << QStringList{"Cancel"}
                << QStringList{QString("box 17 Pelkar: Line 2 - AB") + QChar(0x2400) + "BOT,Ann"
                               + QChar(0x2407) + ",Leeds,12" + kCrLf
                               + "has insufficient fields and has been ignored"}
                << false;
        // A credit right after the page line is moved with a notice, and the load completes.
        QTest::newRow("credit-line-moved")
                << "named"
                << crlf(birthsHeader() << "+CREDIT,Gil Day,gil@example.org,Checker"
                                       << "ABBOT,Ann,Leeds,9b,12")
                << QStringList{"Ok"}
                << QStringList{"box 64 Pelkar: +Credit at line 1 moved to Header"} << true;
        // A credit line with only a name is still moved to the header, with a warning that the
        // batch cannot be saved until it is fixed.
        QTest::newRow("invalid-credit-line-moved")
                << "named"
                << crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12" << "+CREDIT,Gil Day")
                << QStringList{"Ok"}
                << QStringList{"box 16 Pelkar: The +Credit entry at line 2 has been moved to the "
                               "Header."
                               + kCrLf
                               + "It is however invalid and the file cannot be saved or uploaded "
                                 "until corrected."
                               + kCrLf + "Please use Edit Header to fix the entry"}
                << true;
        // No "#" batch line: no volume format and no page letter. The letter
        // comes from the first data row, the format from the first row whose
        // volume gives one (no volume, then a wildcard volume, give none).
        QTest::newRow("format-and-letter-supplied")
                << "named"
                << crlf({"+INFO,ann@example.org,Password,SEQUENCED,BIRTHS", "#,",
                         "+F,1905,Mar,,12,Fiche 12,14-Mar-2026", "+PAGE,12", "# first",
                         "ABBOT,Ann,Leeds,,12", "ADAMS,Bob,Leeds,9*,12", "ALLEN,Cy,Leeds,9b,12",
                         "AMOS,Di,Leeds,77,12"})
                << QStringList{"Ok", "Ok", "Ok"}
                << QStringList{kDetailsMissing, kLetterSupplied, kFormatSupplied} << true;
    }

    void restoreMessages()
    {
        QFETCH(QString, source);
        QFETCH(QByteArray, content);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, expected);
        QFETCH(bool, loaded);

        // The name makes the "default" source resolve to the save folder's 1905B1A0012.ZEL.
        gProject->setBatchName(QStringLiteral("1905B1A0012.ZEL"));
        // The default source must sit where savedFile() points; every other source uses one file
        // under "in".
        QString path = source == QLatin1String("default") ? savedFile() : homePath("in/x.ZEL");
        if (content == "<dir>")
            QVERIFY(QDir().mkpath(path));
        else if (!content.isEmpty())
            QVERIFY(TestFiles::writeBytes(path, content));
        // The open error is recorded before Restore runs, so the text matches whatever the path
        // gives at that moment.
        QFile probe(path);
        const QString error = probe.open(QIODevice::ReadOnly) ? QString() : probe.errorString();

        bool rebuildAsked = false;
        // The work-file source reports that a work file exists and makes its rebuild fail,
        // recording that the rebuild was asked for.
        if (source == QLatin1String("workfile")) {
            gTranscription->batchFileHooks().workFileExists = [] { return true; };
            gTranscription->batchFileHooks().restoreWorkfile = [&rebuildAsked] {
                rebuildAsked = true;
                return false;
            };
        }
        script->answer(answers);
        // Default and workfile pass an empty argument, so Restore chooses the file to load by
        // itself.
        const QString argument = source == QLatin1String("named")    ? path
                                 : source == QLatin1String("quoted") ? u'"' + path + u'"'
                                                                     : QString();
        QCOMPARE(gTranscription->Restore(argument), loaded);
        // The placeholders are filled in only now, when the path and the error are known.
        for (QString &line : expected)
            line.replace(kPathMark, path).replace(kErrorMark, error);
        QCOMPARE(messages(), expected);
        // A rebuild is asked for only in the work-file case; no other source reaches that hook.
        QCOMPARE(rebuildAsked, source == QLatin1String("workfile"));
    }

    // Files that are no batch, or a batch with a great deal of nothing in
    // it, through the load itself: what is loaded, what the transcriber is
    // told, and that the memory taken stays far below what the file could
    // make it take.
    void awkwardBatchFiles_data()
    {
        // file writes the content; folder, pipe, device and sparse make that kind of path instead.
        QTest::addColumn<QString>("kind"); // file, folder, pipe, device, sparse
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<QStringList>("rows"); // grid rows 2 on, when loaded
        QTest::addColumn<QStringList>("expected");

        // Header plus two sound rows: every loaded case must still yield these two rows.
        const QByteArray entries = crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12"
                                                       << "ADAMS,Bob,Leeds,9b,12");
        const QStringList both{"ABBOT|Ann|Leeds,9b|12", "ADAMS|Bob|Leeds,9b|12"};
        // The common start of each refusal; kPathMark is replaced later.
        const QString refused = QStringLiteral("box 16 Restore Error: File %PATH% ");
        const QString notOnDisk = refused
                                  + "is not a batch file: it is a device, pipe or socket, not a "
                                    "file on the disk";
        const QString utf8 = refused
                             + "is written in UTF-8, not in the Windows-1252 code page of batch "
                               "files."
                             + kCrLf
                             + "It has not been opened, so that none of its letters is changed: "
                               "save it again as Windows-1252 (ANSI) and open it then.";

        // Two million LF bytes, replaced pair by pair, give one million CR LF empty lines after
        // the entries.
        QTest::newRow("million-empty-crlf-lines")
                << "file" << entries + QByteArray(2'000'000, '\n').replace("\n\n", "\r\n") << true
                << both << QStringList();
        // 9,900,000 CR bytes with no LF among them.
        QTest::newRow("bare-cr-bytes-ten-megabytes")
                << "file" << entries + QByteArray(9'900'000, '\r') << true << both
                << QStringList();
        // One million lines that each hold a single space.
        QTest::newRow("million-lines-of-spaces")
                << "file" << entries + QByteArray(1'000'000, ' ').replace(" ", " \r\n") << true
                << both << QStringList();
        // One million bare LF lines come before the entries, and the entries still land in rows 2
        // and 3.
        QTest::newRow("entries-after-empty-lines")
                << "file"
                << crlf(birthsHeader()) + QByteArray(1'000'000, '\n')
                           + crlf({"ABBOT,Ann,Leeds,9b,12", "ADAMS,Bob,Leeds,9b,12"})
                << true << both << QStringList();
        // A damaged file whose line holds megabytes: told by its start, its
        // length and (an entry) its row; never split into millions of fields.
        const QString commas = QString(120, u',') + "...";
        // Inserting at index 1 puts the eight million commas between "+INFO" and the "#" line,
        // where they are an unknown header line.
        QStringList header = birthsHeader();
        header.insert(1, QString(8'000'000, u','));
        // Answered Ok, the line is ignored and the two entries still load.
        QTest::newRow("header-line-of-eight-million-commas")
                << "file" << crlf(header << "ABBOT,Ann,Leeds,9b,12" << "ADAMS,Bob,Leeds,9b,12")
                << true << both
                << QStringList{"custom 32515 Pelkar: Unknown line in File - " + commas + kCrLf
                               + "Click Ok to ignore this line, or Cancel to abort this load"};
        QTest::newRow("entry-line-of-eight-million-commas")
                << "file" << entries + QByteArray(8'000'000, ',') << true
                << (QStringList(both) << "|||")
                << QStringList{"box 17 Pelkar: Line 4 - " + commas + kCrLf
                               + "is too long (8000000 characters) and has been ignored"};
        QTest::newRow("entry-line-of-eight-megabytes-of-letters")
                << "file" << entries + QByteArray(8'000'000, 'A') << true
                << (QStringList(both) << "|||")
                << QStringList{"box 17 Pelkar: Line 4 - " + QString(120, u'A') + "..." + kCrLf
                               + "is too long (8000000 characters) and has been ignored"};
        // A folder, a named pipe and a link to a device are refused, and nothing is loaded.
        QTest::newRow("folder") << "folder" << QByteArray() << false << QStringList()
                                << QStringList{refused + "is a folder, not a batch file"};
        QTest::newRow("named-pipe") << "pipe" << QByteArray() << false << QStringList()
                                    << QStringList{notOnDisk};
        QTest::newRow("link-to-dev-zero") << "device" << QByteArray() << false << QStringList()
                                          << QStringList{notOnDisk};
        // A sparse file one byte over the bound; the refusal gives its size, kMaxBatchFileBytes +
        // 1.
        QTest::newRow("beyond-any-batch")
                << "sparse" << QByteArray() << false << QStringList()
                << QStringList{refused + "is too large to be a batch file ("
                               + QString::number(Transcription::kMaxBatchFileBytes + 1)
                               + " bytes)"};
        // A UTF-8 byte order mark is enough to refuse the file unopened.
        QTest::newRow("utf8-with-byte-order-mark")
                << "file" << "\xEF\xBB\xBF" + entries << false << QStringList()
                << QStringList{utf8};
        // A two-byte UTF-8 letter inside an entry also refuses the file.
        QTest::newRow("utf8-letters")
                << "file" << crlf(birthsHeader()) + "ZO\xC3\x8B,Ann,Leeds,9b,12\r\n" << false
                << QStringList() << QStringList{utf8};
        // The same letter as Windows-1252 writes it is read as it is.
        QTest::newRow("cp1252-letters")
                << "file" << crlf(birthsHeader()) + "ZO\xCB,Ann,Leeds,9b,12\r\n" << true
                << QStringList{QStringLiteral("ZO\u00CB|Ann|Leeds,9b|12")} << QStringList();
        // Two letters of Windows-1252 that happen to pair as UTF-8 would
        // mark the file; one lone high letter does not.
        QTest::newRow("cp1252-high-letters-not-utf8")
                << "file" << crlf(birthsHeader()) + "\xC9TIENNE,\xE9mile,Leeds,9b,12\r\n" << true
                << QStringList{QStringLiteral("\u00C9TIENNE|\u00E9mile|Leeds,9b|12")}
                << QStringList();
    }

    void awkwardBatchFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, content);
        QFETCH(bool, loaded);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);

        const QString path = homePath("in/x.ZEL");
        // Only the "file" kind writes content; every other kind builds a special path with no
        // bytes written.
        if (kind == QLatin1String("file")) {
            QVERIFY(TestFiles::writeBytes(path, content));
        } else if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("pipe")) {
            // mkfifo makes a named pipe at the path; 0 means it was created.
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("device")) {
            // A symbolic link whose target is a device, not a file on the disk.
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        } else {
            // resize extends the file to one byte over the bound without writing its bytes.
            QFile sparse(path);
            QVERIFY(sparse.open(QIODevice::WriteOnly));
            QVERIFY(sparse.resize(Transcription::kMaxBatchFileBytes + 1));
        }
        // One Ok per expected message, so each ignorable line is ignored and the load goes on.
        script->answer(QStringList(expected.size(), QStringLiteral("Ok")));
        // Memory is sampled from here, so only the restore's growth counts. Where measurable() is
        // false the bound is not checked.
        PeakMemory::Growth growth;
        QCOMPARE(gTranscription->Restore(path), loaded);
        if (growth.measurable())
            QVERIFY2(growth.megabytes() < 64, qPrintable(QString::number(growth.megabytes())
                                                         + QStringLiteral(" MB")));
        // The placeholders are filled in after Restore, when the path is known.
        for (QString &line : expected)
            line.replace(kPathMark, path);
        QCOMPARE(messages(), expected);
        if (loaded) {
            // rows lists grid rows 2 on, so the grid has that many rows plus row 0 and the page
            // row.
            QCOMPARE(grid->Rows(), int(rows.size()) + 2);
            for (qsizetype i = 0; i < rows.size(); ++i)
                QCOMPARE(rowText(int(i) + 2), rows.at(i));
        }
    }

    // A batch is read into room for its own size: a read that asked for the
    // size bound (64 MiB) every time made each load, and every input of the
    // batch fuzzer, reserve that much.
    void batchReadTakesRoomForItsOwnSize()
    {
        const QString path = homePath("in/x.ZEL");
        // A one-entry batch is a few hundred bytes, so its read should reserve close to nothing.
        QVERIFY(TestFiles::writeBytes(path, crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12")));
        // This measures reserved address space, not only memory touched, so a large reservation
        // counts even if it is never filled.
        PeakMemory::AddressSpaceGrowth growth;
        QVERIFY(gTranscription->Restore(path));
        // Skips the whole check where reservations cannot be seen; the row check below then does
        // not run.
        if (!growth.measurable())
            QSKIP("The address space cannot be measured here");
        QVERIFY2(growth.megabytes() < 16,
                 qPrintable(QString::number(growth.megabytes()) + QStringLiteral(" MB reserved")));
        QCOMPARE(rowText(2), QStringLiteral("ABBOT|Ann|Leeds,9b|12"));
    }

    // Lines that hold something but are no entry: each is told, and the
    // load cancelled at the first has taken no room for the others.
    void linesOfNoEntryTakeNoRoomBeforehand()
    {
        const QString path = homePath("in/x.ZEL");
        // Three million "x" lines of 3 bytes each: 9,000,000 bytes that are not entries.
        QVERIFY(TestFiles::writeBytes(path, crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12")
                                                    + QByteArray("x\r\n").repeated(3'000'000)));
        script->answer(QStringLiteral("Cancel"));
        PeakMemory::Growth growth;
        QVERIFY(!gTranscription->Restore(path));
        if (growth.measurable())
            QVERIFY2(growth.megabytes() < 64, qPrintable(QString::number(growth.megabytes())
                                                         + QStringLiteral(" MB")));
        QCOMPARE(messages(), QStringList{"box 17 Pelkar: Line 3 - x" + kCrLf
                                         + "has insufficient fields and has been ignored"});
    }

    void restoreSuppliesFormatAndLetter()
    {
        // No details on the "#" line. The first entry's volume "XI" sets the format and its
        // surname sets the letter.
        const QString input = homePath("in/x.ZEL");
        QVERIFY(TestFiles::writeBytes(
                input, crlf({"+INFO,a@b.org,Password,SEQUENCED,BIRTHS", "#,",
                             "+F,1905,Mar,,12,Fiche 12,14-Mar-2026", "+PAGE,12",
                             "BAKER,Ann,Leeds,XI,12", "CARR,Bob,Leeds,9b,12"})));
        // Three Ok answers: missing details, letter supplied, format supplied.
        script->answer({"Ok", "Ok", "Ok"});
        QVERIFY(gTranscription->Restore(input));
        // "XI" gives format number 3, and BAKER gives letter "B".
        QCOMPARE(gProject->iVnf(), 3);
        QCOMPARE(gProject->PageLetter(), QStringLiteral("B"));
    }

    // Pressing OK on a bad line leaves an empty grid row in its place.
    void okOnBadLineLeavesEmptyRow()
    {
        const QString input = homePath("in/x.ZEL");
        // "BAD,LINE" has two fields, too few for an entry.
        QVERIFY(TestFiles::writeBytes(input, crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12"
                                                                 << "BAD,LINE"
                                                                 << "ADAMS,Bob,Leeds,9b,12")));
        // Ok ignores the bad line; its row stays as an empty row rather than closing up the grid.
        script->answer("Ok");
        QVERIFY(gTranscription->Restore(input));
        QCOMPARE(rowText(2), QStringLiteral("ABBOT|Ann|Leeds,9b|12"));
        QCOMPARE(rowText(3), QStringLiteral("|||"));
        QCOMPARE(rowText(4), QStringLiteral("ADAMS|Bob|Leeds,9b|12"));
        // Five rows: row 0, the page row, and rows 2 to 4.
        QCOMPARE(grid->Rows(), 5);
    }

    // Cancel on a bad line stops the load; the rows read so far stay, but
    // nothing may write them over the whole file they came from.
    void cancelledLoadCannotOverwriteSource()
    {
        // The name points savedFile() at the same file that Restore() with no argument loads.
        gProject->setBatchName(QStringLiteral("1905B1A0012.ZEL"));
        const QByteArray original = crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12" << "BAD,LINE"
                                                        << "ADAMS,Bob,Leeds,9b,12");
        QVERIFY(TestFiles::writeBytes(savedFile(), original));
        const QString source = savedFile();
        script->answer("Cancel");

        // Cancel on BAD,LINE stops the load after ABBOT.
        QVERIFY(!gTranscription->Restore());
        QCOMPARE(rowText(2), QStringLiteral("ABBOT|Ann|Leeds,9b|12"));
        // The batch name is cleared and nothing is marked changed or queued, yet the grid still
        // redraws with the rows read so far.
        QVERIFY(gProject->BatchName().isEmpty());
        QVERIFY(!gChangeMonitor->AnyChange());
        QCOMPARE(gEvents->count(), 0);
        QVERIFY(grid->Redraw());

        // With no name the save is refused, so the partly read rows never replace the file they
        // came from.
        QVERIFY(!gTranscription->SaveData(false));
        QCOMPARE(TestFiles::readBytes(source), original);
    }

    // A rebuild from the work file never opens the batch file.
    void workFileRebuildsInsteadOfBatchFile()
    {
        // No file by this name exists, so a "does not exist" message would show if the batch file
        // were opened.
        gProject->setBatchName(QStringLiteral("gone.ZEL"));
        // The hooks report a work file and a rebuild that succeeds.
        gTranscription->batchFileHooks().workFileExists = [] { return true; };
        gTranscription->batchFileHooks().restoreWorkfile = [] { return true; };
        QVERIFY(gTranscription->Restore());
        QVERIFY(messages().isEmpty());
    }

    // After a load the work file mirrors the batch and the companion knows
    // its key.
    void loadWritesWorkFileAndKey()
    {
        QStringList calls;
        auto &hooks = gTranscription->batchFileHooks();
        // Each hook appends to calls, so the comparison checks both calls and their order.
        hooks.saveToWorkFile = [&calls] { calls << QStringLiteral("work file"); };
        hooks.companionBatchKey = [&calls](const QString &key) { calls << key; };
        const QString input = homePath("in/x.ZEL");
        QVERIFY(TestFiles::writeBytes(input, crlf(birthsHeader() << "ABBOT,Ann,Leeds,9b,12")));
        QVERIFY(gTranscription->Restore(input));
        // The work file is written before the key is passed on; the key "1905B1" is the batch
        // name's first six characters.
        QCOMPARE(calls, (QStringList{"work file", "1905B1"}));
        QCOMPARE(gEvents->count(), 0);
        // A load leaves the status bar empty and queues no events.
        QCOMPARE(status->current(), QString());
    }

    // ---- The save's checks and findings -----------------------------------------
    void saveFindings_data()
    {
        QTest::addColumn<QString>("layout");
        // When set, an empty age in a deaths batch does not make the row incomplete.
        QTest::addColumn<bool>("ignoreAaD");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("findings");
        // The value gProject->Invalid() must have after the save.
        QTest::addColumn<bool>("invalid");
        // The value IncompleteCount() must return after the save.
        QTest::addColumn<int>("incomplete");

        const QString b = QStringLiteral("births");
        QTest::newRow("sound-row") << b << false << QStringList{"ABBOT|Ann|Leeds,9b|12"}
                                   << QStringList() << false << 0;
        // One empty row gives one "incomplete" finding, makes the batch invalid and counts 1.
        QTest::newRow("incomplete-told-once")
                << b << false << QStringList{"ABBOT|||"}
                << QStringList{"Row 2: Row is incomplete"} << true << 1;
        // An unusual character is reported but does not make the batch invalid.
        QTest::newRow("unusual-character")
                << b << false << QStringList{"ABB%T|Ann|Leeds,9b|12"}
                << QStringList{"Row 2: Unusual Character in \"ABB%T\""} << false << 0;
        // A "?" with other letters makes the batch invalid without making the row incomplete.
        QTest::newRow("question-mark-not-alone")
                << b << false << QStringList{"ABBOT|A?n|Leeds,9b|12"}
                << QStringList{"Row 2: A ? must be the only character"} << true << 0;
        // The findings follow the order of the patterns, not of the text: "--" is reported before
        // "- -" even though "- -" comes first in the cell.
        QTest::newRow("unusual-entries-in-pattern-order")
                << b << false << QStringList{"ABBOT|Ann - - Jo--|Leeds,9b|12"}
                << QStringList{"Row 2: Comment: \"--\" is an unusual entry.",
                               "Row 2: Comment: \"- -\" is an unusual entry."}
                << false << 0;
        QTest::newRow("inner-double-space")
                << b << false << QStringList{"ABBOT|Ann  Mary|Leeds,9b|12"}
                << QStringList{"Row 2: Comment: Multiple spaces are unusual."} << false << 0;
        // Spaces at the edges are trimmed before the check, so the double spaces there give no
        // finding.
        QTest::newRow("edge-spaces-trimmed-first")
                << b << false << QStringList{"ABBOT|  Ann  |Leeds,9b|12"} << QStringList()
                << false << 0;
        // A space between two digits of a page is unusual; a digit, space and letter is not.
        QTest::newRow("page-digit-space-digit")
                << b << false << QStringList{"ABBOT|Ann|Leeds,9b|12 3"}
                << QStringList{"Row 2: Comment: Spaces are unusual in a page number."} << false
                << 0;
        QTest::newRow("page-digit-space-letter")
                << b << false << QStringList{"ABBOT|Ann|Leeds,9b|12 A"} << QStringList() << false
                << 0;
        // "(*)" in a district gives a comment and an error, and the error makes the batch invalid.
        QTest::newRow("any-volume-in-district-is-an-error")
                << b << false << QStringList{"ABBOT|Ann|Leeds,(*)|12"}
                << QStringList{"Row 2: Comment: Brackets are unusual in Districts.",
                               "Row 2: Error: (*) not allowed in District."}
                << true << 0;
        QTest::newRow("any-volume-elsewhere-is-a-comment")
                << b << false << QStringList{"ABBOT|(*)|Leeds,9b|12"}
                << QStringList{"Row 2: Unusual Character in \"(*)\"",
                               "Row 2: Comment: \"(*)\" is an unusual entry."}
                << false << 0;
        // A row's sequence finding comes before the findings about its cells.
        QTest::newRow("out-of-sequence-before-cells")
                << b << false << QStringList{"BAKER|Ann|Leeds,9b|12", "ABBOT||Leeds,9b|12"}
                << QStringList{"Row 3: Out of Sequence", "Row 3: Row is incomplete"} << true << 1;
        // A wildcard in the earlier row's forenames makes the later "Jo" no sequence error; with
        // whole forenames it is one.
        QTest::newRow("earlier-forenames-cut-at-a-wildcard")
                << b << false << QStringList{"SMITH|John*|Leeds,9b|12", "SMITH|Jo|Leeds,9b|12"}
                << QStringList() << false << 0;
        QTest::newRow("earlier-forenames-whole")
                << b << false << QStringList{"SMITH|John|Leeds,9b|12", "SMITH|Jo|Leeds,9b|12"}
                << QStringList{"Row 3: Out of Sequence"} << false << 0;
        // A "#" without a following space is reported, but the batch stays valid.
        QTest::newRow("invalid-comment")
                << b << false << QStringList{"#note|x|y|z"}
                << QStringList{"Row 2: Please check - invalid comment or theory"} << false << 0;
        // A page finding has no colon after the row, and a skipped page makes the batch invalid.
        QTest::newRow("page-out-of-order")
                << b << false << QStringList{"+PAGE,14"}
                << QStringList{"Row 2 Incorrect Page Number"} << true << 0;
        // "Invalid Format" carries no row label.
        QTest::newRow("page-line-without-comma")
                << b << false << QStringList{"+PAGE 13"} << QStringList{"Invalid Format"} << true
                << 0;
        QTest::newRow("other-plus-line-unchecked")
                << b << false << QStringList{"+CREDIT,x"} << QStringList() << false << 0;
        // Deaths of 1905: an empty age is ignored only when ignoreAaD is set.
        QTest::newRow("deaths-empty-age-ignored")
                << "deaths" << true << QStringList{"ABBOT|Ann||Leeds,9b|12"} << QStringList()
                << false << 0;
        QTest::newRow("deaths-empty-age-counted")
                << "deaths" << false << QStringList{"ABBOT|Ann||Leeds,9b|12"}
                << QStringList{"Row 2: Row is incomplete"} << true << 1;
        // Deaths of 1975 ("deaths-dob"): an empty third cell counts as incomplete even with the
        // flag set.
        QTest::newRow("deaths-empty-birth-date-always-counted")
                << "deaths-dob" << true << QStringList{"ABBOT|Ann||Leeds,9b|12"}
                << QStringList{"Row 2: Row is incomplete"} << true << 1;
    }

    void saveFindings()
    {
        QFETCH(QString, layout);
        QFETCH(bool, ignoreAaD);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, findings);
        QFETCH(bool, invalid);
        QFETCH(int, incomplete);

        // The flag is set before the save reads it; gridOf does not touch it.
        gProject->setIgnoreAaD(ignoreAaD);
        gridOf(rows, layout);
        QVERIFY(gTranscription->SaveData(false));
        // Findings are joined with CR LF in the order the save made them.
        QCOMPARE(gTranscription->SaveFindings(), findings.join(kCrLf));
        QCOMPARE(gProject->Invalid(), invalid);
        QCOMPARE(gTranscription->IncompleteCount(), incomplete);
        // Only row 3 can be out of sequence in these rows, so the flag must match that one
        // finding.
        QCOMPARE(gProject->SequenceError(), findings.contains("Row 3: Out of Sequence"));
        // SaveData(false) records no message of its own, even when there are findings.
        QVERIFY(script->records().isEmpty());
    }

    // A long batch: its findings come in row order, the row being edited
    // is checked like any other and speaks to the status bar from the
    // program's own thread, and the lines are written in order.
    void longBatchKeepsRowOrder()
    {
        QStringList rows;
        QStringList findings;
        // The header lines the save writes for gridOf's header; the rows' lines are appended after
        // them.
        QStringList lines = {"+INFO,ann@example.org,Password,SEQUENCED,BIRTHS",
                             "#,9z,Ann Smith,Wessex,1905B1A0012.ZEL,2-Mar-2026,Y,N,N,A,12,7.4",
                             "#,", "+F,1905,Mar,,12,Fiche 12,14-Mar-2026", "+PAGE,12"};
        // 1700 rows, grid rows 2 to 1701.
        const int count = 1700;
        for (int i = 0; i < count; ++i) {
            // The grid row of entry i, and the row label of its findings.
            const int row = i + 2;
            const QString label = QStringLiteral("Row %1: ").arg(row);
            // Surnames in order: the sequence check reads letters only.
            QString surname = QStringLiteral("A");
            // Three base-26 digits, most significant first, follow the "A". For example, i = 27
            // gives digits 0, 1, 1 and so "AABB"; i = 0 gives "AAAA".
            for (int n = i, place = 0; place < 3; ++place, n /= 26)
                surname.insert(1, QChar(u'A' + n % 26));
            // Row 700 (i = 698) falls back to "AAAA", before row 699's name, and so is out of
            // sequence. It still goes through the switch, as case 2.
            if (row == 700) {
                surname = QStringLiteral("AAAA");
                findings << label + "Out of Sequence";
            }
            // Row 1000 is the next page, 13, and passes. Row 1400 jumps to 15 and gives a page
            // finding. Both skip the entry switch.
            if (row == 1000 || row == 1400) {
                const QString page = row == 1000 ? "+PAGE,13" : "+PAGE,15";
                rows << page + "|||";
                lines << page;
                if (row == 1400)
                    findings << QStringLiteral("Row %1 Incorrect Page Number").arg(row);
                continue;
            }
            // The four cases repeat: sound, incomplete, "?" misused, double space.
            switch (i % 4) {
            case 0:
                rows << surname + "|Ann|Leeds,9b|12";
                lines << surname + ",Ann,Leeds,9b,12";
                break;
            case 1:
                rows << surname + "|||";
                // An empty row is written with five empty fields, the district and volume each
                // empty.
                lines << surname + ",,,,";
                findings << label + "Row is incomplete";
                break;
            case 2:
                rows << surname + "|A?n|Leeds,9b|12";
                lines << surname + ",A?n,Leeds,9b,12";
                findings << label + "A ? must be the only character";
                break;
            default:
                rows << surname + "|Ann  Mary|Leeds,9b|12";
                lines << surname + ",Ann  Mary,Leeds,9b,12";
                findings << label + "Comment: Multiple spaces are unusual.";
                break;
            }
        }
        gridOf(rows);
        // A "?" row being edited: its check follows the project's flag and
        // may report to the status bar (with the change warning on).
        gCurrentRow = 800;
        // With district validation and the change warning on, the edited row's check reports to
        // the status bar.
        gProject->setDistValidate(true);
        gProject->setChangeWarning(true);
        QCOMPARE(grid->TextMatrix(800, 2), QStringLiteral("A?n"));

        // The bytes must be exactly the header plus each line in row order.
        QVERIFY(gTranscription->SaveData(false));
        QCOMPARE(gTranscription->SaveFindings(), findings.join(kCrLf));
        QCOMPARE(TestFiles::readBytes(savedFile()), crlf(lines));
        // count / 4 = 425 rows are case 1. The page rows (i = 998 and i = 1398) are both case 2,
        // so none of the 425 is lost.
        QCOMPARE(gTranscription->IncompleteCount(), count / 4);
        QVERIFY(gProject->SequenceError());
        // No status message may arrive from another thread.
        QCOMPARE(status->offMainThread, 0);
        // The edited row's "?" is reported on the status bar as "Invalid use of ?".
        QVERIFY(std::any_of(status->messages.cbegin(), status->messages.cend(),
                            [](const RecordingStatusBar::Message &m) {
                                return m.text == QLatin1String("Invalid use of ?");
                            }));
        QVERIFY(script->records().isEmpty());
    }

    // The results window lists the findings; without findings it stays shut.
    void resultsWindow()
    {
        // Row 2 is incomplete, so the save with a window opens the results.
        gridOf({"ABBOT|||", "ADAMS|Bob|Leeds,9b|12"});
        QVERIFY(gTranscription->SaveData(true));
        QCOMPARE(messages(), QStringList{results(kSavedResult, "Row 2: Row is incomplete")});

        // The next save closes the window of the last; only a save with
        // findings opens a new one.
        script->clearRecords();
        // Completing row 2 leaves this save with no findings.
        grid->setTextMatrix(2, 2, QStringLiteral("Ann"));
        grid->setTextMatrix(2, 3, QStringLiteral("Leeds,9b"));
        grid->setTextMatrix(2, 4, QStringLiteral("12"));
        QVERIFY(gTranscription->SaveData(true));
        // The save with no findings only closes the window the last one opened.
        QCOMPARE(messages(), QStringList{kResultsClosed});

        script->clearRecords();
        // No window is open and there are no findings, so nothing is recorded.
        QVERIFY(gTranscription->SaveData(true));
        QVERIFY(messages().isEmpty());
    }

    // Rows 2 on all blank: the header alone.
    void blankGridWritesHeaderOnly()
    {
        // Cells holding only spaces count as blank, so neither row is written.
        gridOf({"|||", " | | | "});
        QVERIFY(gTranscription->SaveData(true));
        QCOMPARE(TestFiles::readBytes(savedFile()),
                 crlf({"+INFO,ann@example.org,Password,SEQUENCED,BIRTHS",
                       "#,9z,Ann Smith,Wessex,1905B1A0012.ZEL,2-Mar-2026,Y,N,N,A,12,7.4", "#,",
                       "+F,1905,Mar,,12,Fiche 12,14-Mar-2026", "+PAGE,12"}));
    }

    // Comment and "+" rows are written exactly as typed; data cells
    // trimmed, the district split in two.
    void dataLineForms()
    {
        // Column 1 holds a comment with spaces around it. The other rows give a district with a
        // comma, a district alone, an empty district and a volume alone.
        gridOf({"  # kept as typed |x|y|z", " ABBOT | Ann |Leeds, West,9b| 12 ",
                "ADAMS|Bob|Leeds|12", "ALLEN|Cy||12", "AMOS|Di \"Jo\"|9b|12"});
        QVERIFY(gTranscription->SaveData(false));
        const QByteArray bytes = TestFiles::readBytes(savedFile());
        // The comment keeps its spaces and drops cells 2 to 4. "Leeds, West,9b" becomes the quoted
        // district plus 9b. "Leeds" gets an empty volume, an empty cell two empty fields, and "9b"
        // alone goes first with an empty field after it.
        QVERIFY(bytes.endsWith(crlf({"  # kept as typed ", "ABBOT,Ann,\"Leeds, West\",9b,12",
                                     "ADAMS,Bob,Leeds,,12", "ALLEN,Cy,,,12",
                                     "AMOS,Di \"Jo\",9b,,12"})));
    }

    // ---- "+PAGE" rows ----------------------------------------------------------------
    void startOfPage_data()
    {
        // The "+PAGE" line in row 1 that the row being checked follows.
        QTest::addColumn<QString>("previous");
        QTest::addColumn<QString>("line");
        // Whether StartofPage accepts the line.
        QTest::addColumn<bool>("accepted");
        // The reason it writes; empty when it accepts.
        QTest::addColumn<QString>("message");
        // Whether cells 2 to 4 of the row are cleared.
        QTest::addColumn<bool>("emptied");

        // Accepted: the next page, a first letter after a plain page, the next letter, letters in
        // either case, and the next page with letter A.
        QTest::newRow("next-page") << "+PAGE,12" << "+PAGE,13" << true << "" << true;
        QTest::newRow("letter-after-plain-page") << "+PAGE,12" << "+PAGE,12A" << true << "" << true;
        QTest::newRow("next-letter") << "+PAGE,12A" << "+PAGE,12B" << true << "" << true;
        QTest::newRow("lower-case-letters") << "+PAGE,12a" << "+page,12b" << true << "" << true;
        QTest::newRow("next-page-with-a") << "+PAGE,12" << "+PAGE,13A" << true << "" << true;
        // Refused as out of order, yet cells 2 to 4 are still cleared.
        QTest::newRow("next-page-with-b")
                << "+PAGE,12" << "+PAGE,13B" << false << "Row 3 Incorrect Page Number" << true;
        QTest::newRow("page-skipped")
                << "+PAGE,12" << "+PAGE,14" << false << "Row 3 Incorrect Page Number" << true;
        QTest::newRow("same-page-again")
                << "+PAGE,12" << "+PAGE,12" << false << "Row 3 Incorrect Page Number" << true;
        QTest::newRow("letter-skipped")
                << "+PAGE,12A" << "+PAGE,12C" << false << "Row 3 Incorrect Page Number" << true;
        // Bad format and a line that is not a page line keep the other cells and post an error on
        // the status bar.
        QTest::newRow("space-for-comma")
                << "+PAGE,12" << "+PAGE 13" << false << "Invalid Format" << false;
        QTest::newRow("not-a-page-line")
                << "+PAGE,12" << "+PAGX,13" << false << "Invalid Entry" << false;
    }

    void startOfPage()
    {
        QFETCH(QString, previous);
        QFETCH(QString, line);
        QFETCH(bool, accepted);
        QFETCH(QString, message);
        QFETCH(bool, emptied);

        // The line goes into row 3 with x, y, z in its other cells, to show whether they are
        // cleared.
        gridOf({"ABBOT|Ann|Leeds,9b|12", line + "|x|y|z"});
        // Row 1 is overwritten with the case's previous page line.
        grid->setTextMatrix(1, 1, previous);
        QString reason;
        // Row 3 is checked against the page line above it.
        QCOMPARE(gTranscription->StartofPage(3, &reason), accepted);
        QCOMPARE(reason, message);
        QCOMPARE(rowText(3), line + (emptied ? QStringLiteral("|||") : QStringLiteral("|x|y|z")));
        // Only the format and entry errors post a status error; an out-of-order page does not.
        const bool statusError = message == QLatin1String("Invalid Format")
                                 || message == QLatin1String("Invalid Entry");
        QCOMPARE(!status->messages.isEmpty() && status->messages.last().error, statusError);
    }

    // ---- A save never costs the previous file ----------------------------------------
    // The file is replaced, never emptied and rewritten: a second name for
    // the old file still reads the old bytes.
    void saveReplacesFileWhole()
    {
        gridOf({"ABBOT|Ann|Leeds,9b|12"});
        // An old file under the batch's name, to be replaced.
        const QByteArray old("old contents\r\n");
        QVERIFY(TestFiles::writeBytes(savedFile(), old));
        const QString link = homePath("old-link");
        // A hard link: a second name for the same file on disk.
        QCOMPARE(::link(QFile::encodeName(savedFile()).constData(),
                        QFile::encodeName(link).constData()),
                 0);
        QVERIFY(gTranscription->SaveData(false));
        // The link still holds the old bytes, so the save put a new file in place rather than
        // rewriting the old one.
        QCOMPARE(TestFiles::readBytes(link), old);
        QVERIFY(TestFiles::readBytes(savedFile()).endsWith("ABBOT,Ann,Leeds,9b,12\r\n"));
    }

    void failedWriteReported()
    {
        gridOf({"ABBOT|Ann|Leeds,9b|12"});
        // Marks the batch unsaved, so the failed save must leave it so.
        gChangeMonitor->Changed();
        // A save folder that does not exist.
        gProject->setSavePath(homePath("gone"));
        QVERIFY(!gTranscription->SaveData(true));
        // The results say which file could not be written, and why.
        QCOMPARE(messages(),
                 QStringList{results("Your data has NOT been saved" + kCrLf
                                         + "Pelkar cannot write the batch file:" + kCrLf
                                         + QDir(homePath("gone")).filePath("1905B1A0012.ZEL")
                                         + kCrLf + qt_error_string(ENOENT),
                                     "Error in SaveData, error=76" + kCrLf + " (Path not found)"
                                             + kCrLf
                                             + "If this error persists then try changing the "
                                               "SavePath.")});
        QVERIFY(gProject->Invalid());
        QVERIFY(gChangeMonitor->AnyChange());
        QCOMPARE(status->current(), QStringLiteral("Not saved"));
        QVERIFY(status->messages.last().error);
        // The save does not create the missing folder.
        QVERIFY(!QFileInfo::exists(homePath("gone")));
    }

    // What fails after the file is safely on disk is told apart: the data
    // is saved, and the save says so.
    void laterFailureReportedApart()
    {
        gridOf({"ABBOT|Ann|Leeds,9b|12"});
        gChangeMonitor->Changed();
        QStringList calls;
        auto &hooks = gTranscription->batchFileHooks();
        // Returning false makes the recent-file update fail after the file is written.
        hooks.proposeRecentFile = [&calls](const QString &path) {
            calls << QStringLiteral("propose ") + QFileInfo(path).fileName();
            return false;
        };
        // Records the flag the companion is given, for the call-order check.
        hooks.companionSaved = [&calls](bool unsaved) {
            calls << QStringLiteral("companion %1").arg(unsaved);
        };
        QVERIFY(gTranscription->SaveData(true));
        QCOMPARE(messages(), QStringList{results("Your file has been saved, but:" + kCrLf
                                                         + "The list of recent files could not "
                                                           "be updated.",
                                                 "")});
        // The recent list is offered the file before the companion is told.
        QCOMPARE(calls, (QStringList{"propose 1905B1A0012.ZEL", "companion 1"}));
        // The file is written, so the batch is valid and no longer unsaved despite the later
        // failure.
        QVERIFY(!gProject->Invalid());
        QVERIFY(!gChangeMonitor->AnyChange());
        QVERIFY(QFileInfo::exists(savedFile()));
    }

    void secondSaveDuringSaveRefused()
    {
        gridOf({"ABBOT|Ann|Leeds,9b|12"});
        bool inner = true;
        // The hook runs in the middle of the outer save and tries a second save there.
        gTranscription->batchFileHooks().proposeRecentFile = [&inner](const QString &) {
            inner = gTranscription->SaveData(false);
            return true;
        };
        QVERIFY(gTranscription->SaveData(false));
        // The inner save is refused while the outer one runs, and Saving() is false once the outer
        // one returns.
        QVERIFY(!inner);
        QVERIFY(!gTranscription->Saving());
    }

    void batchWithoutNameNotSaved()
    {
        gridOf({"ABBOT|Ann|Leeds,9b|12"});
        // An empty name makes savedFile() the folder itself, so nothing must be written there.
        gProject->setBatchName(QString());
        QVERIFY(!gTranscription->SaveData(false));
        QVERIFY(QDir(homePath("Output")).isEmpty());
        // The refusal is reported through SaveFindings, not in a window.
        QVERIFY(gTranscription->SaveFindings().startsWith("Error in SaveData, error=52"));
    }

    // The page-letter check's save: no window, the file written.
    void silentSaveThroughBatchSaver()
    {
        // Makes the transcription the saver that Saver() returns; tearDownCase clears it.
        Transcription::InstallBatchSaver();
        // The empty second row gives row 3 for the page line below. ABBOT's incomplete finding
        // must still record no message.
        gridOf({"ABBOT|||", ""});
        QVERIFY(Saver().SaveSilently());
        QVERIFY(QFileInfo::exists(savedFile()));
        QVERIFY(script->records().isEmpty());
        // "+PAGE,13" after row 1's "+PAGE,12" is the next page, so Saver's page check accepts it.
        grid->setTextMatrix(3, 1, QStringLiteral("+PAGE,13"));
        QVERIFY(Saver().StartofPage(3));
    }

    // ---- Entries that could not load again -----------------------------------------
    // Every entry either comes back from a save and a load exactly as it
    // was, or the save is refused, naming the row and the entry.
    void awkwardEntries_data()
    {
        // Cells listed in grid order; col replaces one of them.
        QTest::addColumn<int>("col"); // 1 surname, 2 forenames, 3 district, 4 page
        QTest::addColumn<QString>("entry");
        // Whether the entry is saved and restored back unchanged; false means the save must refuse
        // it.
        QTest::addColumn<bool>("loadsAgain");

        // These load back: quotes inside or alone at one end, commas and semicolons.
        QTest::newRow("plain") << 2 << "Ann" << true;
        QTest::newRow("comma") << 2 << "Ann, Mary" << true;
        QTest::newRow("semicolon") << 2 << "Ann;Mary" << true;
        QTest::newRow("semicolon-and-comma") << 2 << "Ann;Mary, Jo" << true;
        QTest::newRow("quotes-inside") << 2 << "Ann \"Jo\" Mary" << true;
        QTest::newRow("quote-at-start") << 2 << "\"Ann" << true;
        QTest::newRow("quote-at-end") << 2 << "Ann\"" << true;
        QTest::newRow("lone-quote") << 2 << "\"" << true;
        QTest::newRow("quote-at-start-then-comma") << 2 << "\"a,b" << true;
        QTest::newRow("comma-then-quote") << 2 << "a,\"b" << true;
        QTest::newRow("quote-comma-in-surname") << 1 << "O\"B,X" << true;
        QTest::newRow("quote-in-district-name") << 3 << "Leeds \"W\",9b" << true;
        // A separator with nothing on one side of it: the district goes
        // into the file whole, so that it loads back as it was.
        QTest::newRow("district-separator-at-the-end") << 3 << "Leeds," << true;
        // Districts with a stray comma load back because they are written whole.
        QTest::newRow("district-comma-after-the-volume") << 3 << "Bath,5c," << true;
        QTest::newRow("district-commas-at-the-end") << 3 << "Bath,,," << true;
        QTest::newRow("district-separator-first") << 3 << ",5c" << true;
        QTest::newRow("district-comma-alone") << 3 << "," << true;
        // A quote in the page cell also loads back.
        QTest::newRow("quote-in-page") << 4 << "12\"" << true;
        QTest::newRow("quote-and-semicolon") << 2 << "Ann;\"Jo" << true;
        // Refused: entries wrapped in quotes, two quotes, or a quote followed by a comma, whose
        // written form the reader would not give back as typed.
        QTest::newRow("quotes-around-entry") << 2 << "\"Ann\"" << false;
        QTest::newRow("two-quotes") << 2 << "\"\"" << false;
        QTest::newRow("quote-then-comma") << 2 << "12\"," << false;
        QTest::newRow("quote-comma-quote") << 2 << "a\",\"b" << false;
        QTest::newRow("quotes-around-surname") << 1 << "\"ABBOT\"" << false;
    }

    void awkwardEntries()
    {
        QFETCH(int, col);
        QFETCH(QString, entry);
        QFETCH(bool, loadsAgain);

        QStringList cells = {"ABBOT", "Ann", "Leeds,9b", "12"};
        // col is 1-based, and cells is 0-based.
        cells[col - 1] = entry;
        // ADAMS follows so that the next row can be checked to load intact after the awkward one.
        gridOf({cells.join(u'|'), "ADAMS|Bob|Leeds,9b|12"});
        const bool saved = gTranscription->SaveData(false);
        if (saved) {
            // The saved file is loaded back, and the entry must return exactly as typed.
            QVERIFY(gTranscription->Restore(savedFile()));
            QCOMPARE(grid->TextMatrix(2, col), entry);
            QCOMPARE(rowText(3), QStringLiteral("ADAMS|Bob|Leeds,9b|12"));
        } else {
            // The refusal names row 2 and the entry as typed, and no file is written.
            QCOMPARE(gTranscription->SaveFindings(),
                     "Row 2: Cannot save the entry " + entry
                             + " as it is: a double quote in it would stop the file loading it "
                               "again. Please change the double quote to an apostrophe.");
            QVERIFY(!QFileInfo::exists(savedFile()));
            QVERIFY(gProject->Invalid());
        }
        QCOMPARE(saved, loadsAgain);
    }

    // ---- Saves refused, with the reason in the results window ------------------------
    void saveRefused_data()
    {
        // event, entry or name: which header field or cell is spoiled.
        QTest::addColumn<QString>("fault");
        // The expected information text of the results window.
        QTest::addColumn<QString>("info");

        // No event type stops the save before any file is made.
        QTest::newRow("no-event-type")
                << "event" << "The batch header has no event type (Births, Deaths or Marriages), so "
                              "the file cannot be saved."
                                      + kCrLf
                                      + "Please use Edit Header to choose one, then save again.";
        // Row 3 forenames "12\"," would not load back, so the whole save is refused.
        QTest::newRow("entry-would-not-load-again")
                << "entry"
                << "Row 3: Cannot save the entry 12\", as it is: a double quote in it would stop "
                   "the file loading it again. Please change the double quote to an apostrophe.";
        // A name with "../" is refused.
        QTest::newRow("name-leads-out-of-the-folder")
                << "name" << "Error in SaveData, error=52" + kCrLf + " (Bad file name or number)"
                                     + kCrLf
                                     + "If this error persists then try changing the SavePath.";
    }

    // Nothing is written, anywhere; the old file stays; the batch is still
    // unsaved.
    void saveRefused()
    {
        QFETCH(QString, fault);
        QFETCH(QString, info);

        gridOf({"ABBOT|Ann|Leeds,9b|12", "ADAMS|Bob|Leeds,9b|12"});
        // An old file under the batch name, which no refused save may touch.
        const QByteArray old("old contents\r\n");
        QVERIFY(TestFiles::writeBytes(savedFile(), old));
        // Marks unsaved, so the refusal can be seen to leave it so.
        gChangeMonitor->Changed();
        // Spoils one thing, chosen by the fault column.
        if (fault == QLatin1String("event"))
            gProject->setEventType(0);
        else if (fault == QLatin1String("entry"))
            grid->setTextMatrix(3, 2, QStringLiteral("12\","));
        else
            gProject->setBatchName(QStringLiteral("../x.ZEL"));

        QVERIFY(!gTranscription->SaveData(true));
        QCOMPARE(messages(), QStringList{results("Your data has NOT been saved", info)});
        // The old file keeps its bytes, and no other file appears in Output.
        QCOMPARE(TestFiles::readBytes(homePath("Output/1905B1A0012.ZEL")), old);
        QCOMPARE(QDir(homePath("Output")).entryList(QDir::Files), QStringList{"1905B1A0012.ZEL"});
        // "../x.ZEL" from the Output folder is home/x.ZEL; it must not exist.
        QVERIFY(!QFileInfo::exists(homePath("x.ZEL")));
        QVERIFY(gProject->Invalid());
        QVERIFY(gChangeMonitor->AnyChange());
    }

    // A file whose "+INFO" line cannot be read gives a batch without an
    // event type: it is not saved as marriages, and is saved once the
    // header has one.
    void batchWithoutInfoLineSavedOnlyWithAnEventType()
    {
        const QString input = homePath("in/x.ZEL");
        QStringList lines = birthsHeader() << "ABBOT,Ann,Leeds,9b,12";
        // "+INFO" with no fields, so the event type stays 0.
        lines[0] = QStringLiteral("+INFO");
        QVERIFY(TestFiles::writeBytes(input, crlf(lines)));
        // Two Ok answers for the two notices this header gives.
        script->answer({"Ok", "Ok"});
        QVERIFY(gTranscription->Restore(input));
        QCOMPARE(gProject->EventType(), 0);
        // Cleared so that a save message would be seen on its own.
        script->clearRecords();

        // No event type, so no file, rather than a guessed one.
        QVERIFY(!gTranscription->SaveData(false));
        QVERIFY(!QFileInfo::exists(savedFile()));

        // Once the type is set, the same batch saves; the "+INFO" line is written with an empty
        // email and BIRTHS.
        gProject->setEventType(1); // as the header form would
        QVERIFY(gTranscription->SaveData(false));
        QVERIFY(TestFiles::readBytes(savedFile())
                        .startsWith("+INFO,,Password,SEQUENCED,BIRTHS\r\n"));
    }

    // A header naming a file outside the save folder: the batch is named
    // from its header, and the save writes there and nowhere else.
    void headerNameOutsideSaveFolderNeverWritten()
    {
        const QString input = homePath("in/x.ZEL");
        QStringList lines = birthsHeader() << "ABBOT,Ann,Leeds,9b,12";
        // The batch details name a file one folder up.
        lines[1] = QStringLiteral("#,9z,Ann Smith,Wessex,../victim.ZEL,2-Mar-2026,Y,N,N,A,12,7.4");
        QVERIFY(TestFiles::writeBytes(input, crlf(lines)));
        const QByteArray victim("not a batch\r\n");
        // A file at the place that name leads to, which must keep its bytes.
        QVERIFY(TestFiles::writeBytes(homePath("victim.ZEL"), victim));
        script->answer("Ok");
        // With one Ok answer, the name is replaced by one built from the header details.
        QVERIFY(gTranscription->Restore(input));
        QCOMPARE(messages(),
                 QStringList{"box 16 Pelkar: The file name in the header, ../victim.ZEL, is not a "
                             "plain file name and has not been used."
                             + kCrLf
                             + "The batch is named 1905B1A0012.ZEL from its header details "
                               "instead."});
        QCOMPARE(gProject->BatchName(), QStringLiteral("1905B1A0012.ZEL"));

        QVERIFY(gTranscription->SaveData(false));
        // The save writes the name built from the header in Output, and the header's first two
        // lines match those birthsHeader gives.
        QVERIFY(TestFiles::readBytes(homePath("Output/1905B1A0012.ZEL"))
                        .startsWith(crlf(birthsHeader().first(2))));
        QCOMPARE(TestFiles::readBytes(homePath("victim.ZEL")), victim);
    }

    // ---- The pick list around a save --------------------------------------------------
    void pickListAroundSave_data()
    {
        // true: the list is the drop-down kind; false: the free kind.
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<int>("col"); // gCurrentCol
        // Whether the row is left incomplete, so that the save has findings and opens the results
        // window.
        QTest::addColumn<bool>("findings");
        // Each show or hide of the list, in order.
        QTest::addColumn<QStringList>("changes"); // of the list's visibility, in turn
        // Whether the list must be hidden while the save runs.
        QTest::addColumn<bool>("hiddenWhileSaving");
        QTest::addColumn<QStringList>("expected");

        // The results record without focus, and with the window taking focus.
        const QString incomplete = results(kSavedResult, "Row 2: Row is incomplete");
        const QString focused = results(kSavedResult, "Row 2: Row is incomplete", true);
        // Hidden for the save, and shown back when the entry box takes focus back; with no
        // findings there is no window.
        QTest::newRow("drop-down-hidden-then-back-with-the-box")
                << true << 3 << false << QStringList{"hide", "show"} << true << QStringList();
        // With findings, the list is shown back, then hidden again under the results window, which
        // takes the focus.
        QTest::newRow("drop-down-hidden-again-under-results")
                << true << 3 << true << QStringList{"hide", "show", "hide"} << true
                << QStringList{focused};
        QTest::newRow("drop-down-forenames-column")
                << true << 2 << true << QStringList{"hide", "show", "hide"} << true
                << QStringList{focused};
        // Column 1 has no pick list, so it is hidden for the save and not shown back, and the
        // window does not take the focus.
        QTest::newRow("drop-down-off-list-column")
                << true << 1 << true << QStringList{"hide"} << true << QStringList{incomplete};
        // The free list is never hidden or shown, and the window does not take the focus.
        QTest::newRow("free-list-left-alone")
                << false << 3 << true << QStringList() << false << QStringList{incomplete};
    }

    void pickListAroundSave()
    {
        QFETCH(bool, dropDown);
        QFETCH(int, col);
        QFETCH(bool, findings);
        QFETCH(QStringList, changes);
        QFETCH(bool, hiddenWhileSaving);
        QFETCH(QStringList, expected);

        // The list as the window shows it, and the box that brings it up
        // when it takes the focus back, as the real boxes do.
        struct Window final : Project::PickWindow
        {
            bool pickVisible() const override { return visible; }
            // Records only real changes, so setting the same state twice adds nothing to changes.
            void setPickVisible(bool on) override
            {
                if (on != visible)
                    changes << (on ? QStringLiteral("show") : QStringLiteral("hide"));
                visible = on;
            }
            bool pickMinimised() const override { return false; }
            void setPickNormal() override {}
            QRect pickGeometry() const override { return {}; }
            void movePick(int, int) override {}
            // The list starts shown.
            bool visible = true;
            QStringList changes;
        } window;
        struct Boxes final : RecordingEntryBoxes
        {
            // Taking the focus back shows the list again, as a real entry box does.
            void GiveFocusBack() override { gProject->ShowPickList(); }
        } boxes;
        Project::SetPickWindow(&window);
        // The global window pointer is cleared however the case ends.
        auto restore = qScopeGuard([] { Project::SetPickWindow(nullptr); });

        gridOf({findings ? "ABBOT|||" : "ABBOT|Ann|Leeds,9b|12"});
        // District and forename lists on; the drop-down flag is chosen per row.
        gProject->setDistPick(true);
        gProject->setForePick(true);
        gProject->setDropDownPick(dropDown);
        // gCurrentCol is global, so its old value is put back however the case ends.
        const int oldCol = gCurrentCol;
        gCurrentCol = col;
        auto restoreCol = qScopeGuard([oldCol] { gCurrentCol = oldCol; });
        bool visibleWhileSaving = true;
        // The hook runs after the file is written, during the save, so it samples the list's
        // visibility mid-save.
        gTranscription->batchFileHooks().proposeRecentFile = [&](const QString &) {
            visibleWhileSaving = window.visible;
            return true;
        };

        QVERIFY(gTranscription->SaveData(true));
        QCOMPARE(visibleWhileSaving, !hiddenWhileSaving);
        QCOMPARE(window.changes, changes);
        QCOMPARE(messages(), expected);
    }
};

PELKAR_TEST(tst_SaveRestore)
#include "tst_SaveRestore.moc"
