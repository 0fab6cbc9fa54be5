// Whole-row changes of the grid: insert, delete and its undo, filling down
// and up, renumbering and converting the columns to another event type or
// period. After each the work file must hold the grid's rows under their
// new numbers, so that a crash never brings back a row in the wrong place.

#include "PelkarTest.h"
#include "TestBatch.h"
#include "RecordingEntryBoxes.h"
#include "RecordingStatusBar.h"
#include "TestFiles.h"

#include "core/Globals.h"
#include "core/HeaderTypes.h"
#include "core/Project.h"
#include "core/SettingsFileStore.h"
#include "core/Services.h"
#include "grid/FlexGrid.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"

#include <QDir>

namespace {

// Runs the grid's row operations through the shared global objects and checks up to three views
// after each: the grid, the raw work file records, and the grid rebuilt from that work file.
// setUpCase gives one grid to both the transcription and the work file, so both act on the same
// rows. Each test starts with loadBatch, which writes a fresh work file and marks everything
// saved, so AnyChange afterwards reports only what the test itself did. Answers to the questions
// the code asks are queued in advance with script->answer, and the recorded prompts, titles and
// styles are checked afterwards.
constexpr int kRecord = 250;
// Records count from 1, so workRows starts reading at byte (12 - 1) * 250 = 2750; the eleven
// records before that hold no grid row.
constexpr int kFirstRowRecord = 12; // grid row 2

} // namespace

// Each case builds its own globals in setUpCase and frees them in tearDownCase, so no state
// carries from one case to the next.
class tst_RowOperations : public PelkarTest
{
    Q_OBJECT

protected:
    // The globals are created in this order before the grid, and the grid is made last so it can
    // be handed to both the transcription and the work file.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        ProgramObjects::createWorkFile();
        QVERIFY(TestBatch::useDataFolder(homePath("data")));
        // With numbering P every row carries its own number counting from 1, which the expected
        // row strings below rely on; renumbering switches the mode for its own cases.
        gProject->setRowNumbering(QStringLiteral("P"));

        grid = TestBatch::makeGrid();
        gTranscription->setGrid(grid.get());
        gWorkFile->setGrid(grid.get());
        statusBar = std::make_unique<RecordingStatusBar>();
        boxes = std::make_unique<RecordingEntryBoxes>();
    }

    void tearDownCase() override
    {
        // The globals are released while the grid they were given still exists, and only then are
        // the status bar and the grid dropped.
        boxes.reset();
        ProgramObjects::releaseAll();
        statusBar.reset();
        grid.reset();
    }

    // A births batch of 1911 quarter 2 (surname, forenames, district, page)
    // with four entries, written whole to a fresh work file; nothing counts
    // as changed and the current cell is the last row's page.
    void loadBatch(const QList<QStringList> &rows = {{"SMITH", "John", "Leeds,9b", "123"},
                                                      {"JONES", "Mary", "Bury,8a", "123"},
                                                      {"KAY", "Ann", "Ashton,8c", "123"},
                                                      {"LEE", "Bo", "Bury,8a", "123"}})
    {
        // The project fields are set before SetupInputGrid so the grid is laid out for births of
        // 1911 quarter 2; converting to quarter 3 later adds a column.
        Project &p = *gProject;
        p.setEventType(EventType::Births);
        p.setIYear(1911);
        p.setQtr(2);
        p.setSourceType(SourceType::Scan);
        p.setIVnf(VolumeNumberFormat::Vnf9z);
        p.setBatchName(QStringLiteral("1911B2S0123.ZEL"));
        p.setPageLetter(QStringLiteral("S"));
        p.setPage(QStringLiteral("0123"));
        gTranscription->SetupInputGrid();
        gTranscription->AddLine1();
        // Rows 0 and 1 come before the entries, so four entries give 6 rows numbered 2 to 5;
        // column 0 is the row number and data starts at column 1.
        grid->setRows(2 + rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            for (int c = 0; c < rows[i].size(); ++c)
                grid->setTextMatrix(2 + i, 1 + c, rows[i][c]);
        }
        // Fills column 0 with the row numbers before anything is saved, so the work file records
        // carry them.
        gTranscription->RenumberAllRows(-1);
        gWorkFile->StartNewWorkfile();
        QVERIFY(gWorkFile->SaveHeaderToWork());
        QVERIFY(gWorkFile->SaveGridToWork());
        // Clears the change flag so the initial writing of the batch does not count as an unsaved
        // change.
        gChangeMonitor->DataSaved();
        // Column 4 is the page column in the births quarter 2 layout; with four entries the cursor
        // starts on row 5.
        setCurrent(grid->Rows() - 1, 4);
    }

    // Sets both the global current cell and the grid cursor, so code that reads either sees the
    // same cell.
    void setCurrent(int row, int col)
    {
        gCurrentRow = row;
        gCurrentCol = col;
        grid->setRowCol(row, col);
    }

    // Rows 2 on, cells joined by "|", row numbers included.
    QStringList gridRows() const
    {
        QStringList rows;
        // Starts at row 2 so the two rows before the entries are left out; the result compares
        // directly with the expected strings in the data tables.
        for (int r = 2; r < grid->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }

    // The work file's row records (grid row 2 on), trailing blanks dropped
    // and TABs shown as "|".
    QStringList workRows() const
    {
        // The whole file is read again on each call, so the result shows what is on disk at that
        // moment, not a cached copy.
        const QByteArray bytes = TestFiles::readBytes(clsWorkFile::WorkFilePath());
        QStringList rows;
        for (qsizetype at = qsizetype(kFirstRowRecord - 1) * kRecord; at < bytes.size();
             at += kRecord) {
            // Each record is cut to exactly kRecord bytes and trimmed; a district such as Leeds,9b
            // is stored as two TAB-separated fields, so it shows here as Leeds|9b.
            rows << QString::fromLatin1(bytes.mid(at, kRecord).trimmed()).replace(u'\t', u'|');
        }
        return rows;
    }

    // What a rebuild after a crash at this moment would make of the grid.
    QStringList rebuiltRows()
    {
        // Closing first makes the restore read only what is already on disk, as it would after a
        // crash.
        gWorkFile->CloseWork();
        if (!gWorkFile->RestoreWorkfile())
            return {QStringLiteral("<rebuild failed>")};
        return gridRows();
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<RecordingStatusBar> statusBar;
    std::unique_ptr<RecordingEntryBoxes> boxes;

private slots:
    // ---- Add and insert ------------------------------------------------------------

    void addRowNumbersOnAndMarksTheChange()
    {
        loadBatch();
        // Four entries fill rows 2 to 5, so the added row is row 6, the grid grows to 7 rows and
        // the new row is numbered 6.
        gTranscription->AddRow();
        QCOMPARE(grid->Rows(), 7);
        QCOMPARE(grid->TextMatrix(6, 0), QStringLiteral("6"));
        QVERIFY(gChangeMonitor->AnyChange());
    }

    void insertRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expectedGrid");

        QTest::newRow("between-entries-renumbers-the-rows-after")
            << 3
            << QStringList{"2|SMITH|John|Leeds,9b|123", "3||||", "4|JONES|Mary|Bury,8a|123",
                           "5|KAY|Ann|Ashton,8c|123", "6|LEE|Bo|Bury,8a|123"};
        QTest::newRow("first-entry-row")
            << 2
            << QStringList{"2||||", "3|SMITH|John|Leeds,9b|123", "4|JONES|Mary|Bury,8a|123",
                           "5|KAY|Ann|Ashton,8c|123", "6|LEE|Bo|Bury,8a|123"};
        // Row 6 is one past the last entry, so the insert appends and no existing row is
        // renumbered.
        QTest::newRow("after-the-last-row")
            << 6
            << QStringList{"2|SMITH|John|Leeds,9b|123", "3|JONES|Mary|Bury,8a|123",
                           "4|KAY|Ann|Ashton,8c|123", "5|LEE|Bo|Bury,8a|123", "6||||"};
    }

    void insertRow()
    {
        QFETCH(int, row);
        QFETCH(QStringList, expectedGrid);

        loadBatch();
        // Flags travel with their rows.
        gTranscription->SetDistrictNotValidated(5);
        gTranscription->InsertRow(row);

        QCOMPARE(gridRows(), expectedGrid);
        // The cursor is left on the inserted row, at column 1, the first data column.
        QCOMPARE(grid->Row(), row);
        QCOMPARE(grid->Col(), 1);
        QVERIFY(gChangeMonitor->AnyChange());
        QCOMPARE(gTranscription->IsDistrictValidated(5), row <= 5);
        QCOMPARE(gTranscription->IsDistrictValidated(6), row > 5);
        // The rebuilt grid must match, so the insert has rewritten every shifted row under its new
        // number in the work file.
        QCOMPARE(rebuiltRows(), expectedGrid);
    }

    // ---- Delete and undo -------------------------------------------------------------

    void deleteRow_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("answer"); // empty: no question expected
        QTest::addColumn<QStringList>("expectedGrid");

        // The middle row holds only a space, which counts as blank, so deleting it asks no
        // question.
        const QList<QStringList> withBlank{{"SMITH", "John", "Leeds,9b", "123"},
                                           {"", " ", "", ""},
                                           {"KAY", "Ann", "Ashton,8c", "123"}};
        QTest::newRow("blank-row-goes-without-a-question")
            << withBlank << 3 << QString()
            << QStringList{"2|SMITH|John|Leeds,9b|123", "3|KAY|Ann|Ashton,8c|123"};
        // An empty row list makes the case use loadBatch's four default entries.
        QTest::newRow("data-row-yes-deletes-and-renumbers")
            << QList<QStringList>() << 3 << QStringLiteral("Yes")
            << QStringList{"2|SMITH|John|Leeds,9b|123", "3|KAY|Ann|Ashton,8c|123",
                           "4|LEE|Bo|Bury,8a|123"};
        QTest::newRow("data-row-no-keeps-it")
            << QList<QStringList>() << 3 << QStringLiteral("No")
            << QStringList{"2|SMITH|John|Leeds,9b|123", "3|JONES|Mary|Bury,8a|123",
                           "4|KAY|Ann|Ashton,8c|123", "5|LEE|Bo|Bury,8a|123"};
        QTest::newRow("last-row")
            << QList<QStringList>() << 5 << QStringLiteral("Yes")
            << QStringList{"2|SMITH|John|Leeds,9b|123", "3|JONES|Mary|Bury,8a|123",
                           "4|KAY|Ann|Ashton,8c|123"};
    }

    void deleteRow()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, row);
        QFETCH(QString, answer);
        QFETCH(QStringList, expectedGrid);

        if (rows.isEmpty())
            loadBatch();
        else
            loadBatch(rows);
        // Kept so the No case can show the work file was not touched at all.
        const QByteArray before = TestFiles::readBytes(clsWorkFile::WorkFilePath());
        // Kept so the No case can show the cell's colour is back to what it was before the
        // question.
        const std::uint32_t colour = grid->cellBackColorAt(row, 2);
        setCurrent(row, 2);
        // Flags the row below the one being deleted; after a delete that row moves up and must
        // still carry the flag.
        gTranscription->SetPageNotValidated(row + 1);
        if (!answer.isEmpty())
            script->answer(answer);
        gTranscription->DeleteRow(row);

        QCOMPARE(gridRows(), expectedGrid);
        // Whatever the answer, the batch counts as changed.
        QVERIFY(gChangeMonitor->AnyChange());
        if (!answer.isEmpty()) {
            const MessageRecord &asked = script->records().at(0);
            QCOMPARE(asked.prompt, QStringLiteral("There is data in Row %1 ! Delete anyway?").arg(row));
            QCOMPARE(asked.title, QStringLiteral("Pelkar Delete Row!"));
            QCOMPARE(asked.style, Mb::YesNo | Mb::Question);
        }
        // Both a blank row, which asks nothing, and a Yes answer count as deleted.
        const bool deleted = answer != QStringLiteral("No");
        // A deleted row is held for UndoDeleteRow; a refused delete holds nothing.
        QCOMPARE(gTranscription->DeletedRowHeld(), deleted);
        QCOMPARE(grid->Row() < grid->Rows(), true);
        if (!deleted) {
            // The red of the question is gone again.
            QCOMPARE(grid->cellBackColorAt(row, 2), colour);
            QCOMPARE(TestFiles::readBytes(clsWorkFile::WorkFilePath()), before);
            return;
        }
        // After a delete the current row is the one above the deleted row, for example row 2 after
        // deleting row 3.
        QCOMPARE(gCurrentRow, row - 1);
        // The flag of the row after the deleted one moved up with it.
        QVERIFY(!gTranscription->IsPageValidated(row));
        // The work file ends with the shortened grid's last row: the old
        // last row has no record left to come back from.
        QCOMPARE(workRows().size(), grid->Rows() - 2);
        QCOMPARE(rebuiltRows(), expectedGrid);
    }

    void deleteRefusesTheLastEntry()
    {
        // With only one entry the grid has rows 0 to 2, and row 2 is the only entry row.
        loadBatch({{"SMITH", "John", "Leeds,9b", "123"}});
        script->answer("Ok");
        gTranscription->DeleteRow(2);
        QCOMPARE(script->records().at(0).prompt, QStringLiteral("Can't Delete the last row"));
        QCOMPARE(script->records().at(0).style, int(Mb::Exclamation));
        QCOMPARE(gridRows(), QStringList{"2|SMITH|John|Leeds,9b|123"});
        // Nothing is held after a refused delete, so a later undo has nothing to restore.
        QVERIFY(!gTranscription->DeletedRowHeld());
    }

    void undoPutsTheRowBackOnce()
    {
        loadBatch();
        const QStringList original = gridRows();
        const QStringList originalWork = workRows();
        setCurrent(3, 1);
        script->answer("Yes");
        gTranscription->DeleteRow(3);
        // Undo at the same row puts JONES back at row 3 and shifts the later rows down again.
        gTranscription->UndoDeleteRow(3);

        QCOMPARE(gridRows(), original);
        // The work file records must be back as they were before the delete, not merely the grid.
        QCOMPARE(workRows(), originalWork);
        QVERIFY(!gTranscription->DeletedRowHeld());

        script->answer("Ok");
        // The held row is used up by the first undo, so a second undo only shows the information
        // message.
        gTranscription->UndoDeleteRow(3);
        QCOMPARE(script->records().last().prompt, QStringLiteral("No valid row to restore"));
        QCOMPARE(script->records().last().style, int(Mb::Information));
        QCOMPARE(gridRows(), original);
    }

    // What the row let through unchecked comes back with it, and stays
    // with its own row, not with the row that took its place meanwhile.
    void undoRestoresTheRowsAcceptedFields()
    {
        loadBatch();
        gTranscription->SetDistrictNotValidated(3);
        gTranscription->SetPageNotValidated(3);
        setCurrent(3, 1);
        script->answer("Yes");
        gTranscription->DeleteRow(3);
        // After the delete row 3 holds KAY, which had no flags, so row 3 reads as validated.
        QVERIFY(gTranscription->IsDistrictValidated(3));
        QVERIFY(gTranscription->IsPageValidated(3));
        gTranscription->UndoDeleteRow(3);
        QVERIFY(!gTranscription->IsDistrictValidated(3));
        QVERIFY(!gTranscription->IsPageValidated(3));
        // KAY, now back on row 4, keeps its own clean state instead of the flags JONES brought
        // back.
        QVERIFY(gTranscription->IsDistrictValidated(4));
        QVERIFY(gTranscription->IsPageValidated(4));
    }

    void undoAfterAColumnChangeRestoresNothing()
    {
        loadBatch();
        setCurrent(3, 1);
        script->answer("Yes");
        gTranscription->DeleteRow(3);
        gProject->setQtr(3);
        // Converting to quarter 3 adds the Mother column, so the held row no longer fits the
        // grid's columns.
        gTranscription->ConvertGrid(EventType::Births, 1911, 3, false);
        script->answer("Ok");
        gTranscription->UndoDeleteRow(3);
        QCOMPARE(script->records().last().prompt, QStringLiteral("No valid row to restore"));
        // Five rows are the two rows before the entries plus the three entries left after the
        // delete; nothing was put back.
        QCOMPARE(grid->Rows(), 5);
        QVERIFY(!gTranscription->DeletedRowHeld());
    }

    // ---- Fill down -------------------------------------------------------------------

    void fillDown_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QStringList>("answers"); // the count, then the rows choice
        QTest::addColumn<QString>("message");     // the one error message, if any
        QTest::addColumn<QStringList>("expectedPages");

        // The message text is compared exactly as the code builds it.
        const QString range = QStringLiteral("Must be a number in the range 1 to200");
        // From the last row a count of 2 fills the current row and appends two new rows, giving
        // rows 5, 6 and 7.
        QTest::newRow("from-last-row-appends-new-rows")
            << 5 << QStringList{"2"} << QString()
            << QStringList{"2|123", "3|123", "4|123", "5|99a", "6|99a", "7|99a"};
        // From row 2 a count of 2 writes rows 3 and 4 after the current row; row 5 keeps its page.
        QTest::newRow("into-existing-rows")
            << 2 << QStringList{"2", "Use Existing Rows"} << QString()
            << QStringList{"2|99a", "3|99a", "4|99a", "5|123"};
        // From row 4 a count of 3 uses row 5, then appends rows 6 and 7 once the existing rows run
        // out.
        QTest::newRow("existing-rows-run-out-then-new-ones")
            << 4 << QStringList{"3", "Use Existing Rows"} << QString()
            << QStringList{"2|123", "3|123", "4|99a", "5|99a", "6|99a", "7|99a"};
        QTest::newRow("insert-new-rows-below")
            << 2 << QStringList{"2", "Insert New Rows"} << QString()
            << QStringList{"2|99a", "3|99a", "4|99a", "5|123", "6|123", "7|123"};
        // On a refused count the current cell still shows the value but no other row is touched.
        QTest::newRow("zero-out-of-range")
            << 2 << QStringList{"0"} << range
            << QStringList{"2|99a", "3|123", "4|123", "5|123"};
        QTest::newRow("201-out-of-range")
            << 2 << QStringList{"201"} << range
            << QStringList{"2|99a", "3|123", "4|123", "5|123"};
        // A count that is not a number ends the fill without any message, unlike a number out of
        // range.
        QTest::newRow("not-a-number-does-nothing")
            << 2 << QStringList{"many"} << QString()
            << QStringList{"2|99a", "3|123", "4|123", "5|123"};
        QTest::newRow("cancel-does-nothing")
            << 2 << QStringList{"Cancel"} << QString()
            << QStringList{"2|99a", "3|123", "4|123", "5|123"};
    }

    void fillDown()
    {
        QFETCH(int, fromRow);
        QFETCH(QStringList, answers);
        QFETCH(QString, message);
        QFETCH(QStringList, expectedPages);

        loadBatch();
        setCurrent(fromRow, 4);
        script->answer(answers);
        if (!message.isEmpty())
            script->answer("Ok");
        // The surrounding spaces are trimmed: the prompt and the cells show 99a.
        gTranscription->FillDown(QStringLiteral("  99a "));

        QStringList pages;
        for (int r = 2; r < grid->Rows(); ++r)
            pages << grid->TextMatrix(r, 0) + u'|' + grid->TextMatrix(r, 4);
        QCOMPARE(pages, expectedPages);
        const MessageRecord &asked = script->records().at(0);
        QCOMPARE(asked.title, QStringLiteral("Pelkar FillDown"));
        QCOMPARE(asked.prompt, QStringLiteral("How many copies of \"99a\" do you want "
                                              "inserting?\r\nMaximum is 200"));
        if (answers.size() > 1) {
            QCOMPARE(script->records().at(1).buttons,
                     (QStringList{"Use Existing Rows", "Insert New Rows"}));
            QCOMPARE(script->records().at(1).prompt,
                     QStringLiteral("There are existing rows below this one.\r\nDo you want to "
                                    "insert \"99a\" into those Existing Rows,\r\n or Insert New "
                                    "Rows?"));
        }
        if (!message.isEmpty()) {
            QCOMPARE(script->records().last().prompt, message);
            QCOMPARE(script->records().last().style, int(Mb::Critical));
        }
        QCOMPARE(grid->Row(), fromRow);
        QCOMPARE(grid->Col(), 4);
        QVERIFY(boxes->focusBacks() >= 1);
        // A fill happened when rows were added or row 3 took the value; the current cell alone
        // does not count as a change, so the refused cases expect no change.
        const bool filled = expectedPages.size() > 4 || expectedPages.at(1).endsWith("99a");
        QCOMPARE(gChangeMonitor->AnyChange(), filled);
        if (filled) {
            // Every filled row must already be in the work file, so a rebuild shows the same grid.
            QCOMPARE(rebuiltRows(), gridRows());
        }
    }

    void fillRefusesHeaderAndCommentLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        QTest::newRow("page-line") << QStringLiteral("+PAGE,124")
                                   << QStringLiteral("Can't fill on a +PAGE line");
        QTest::newRow("comment-line") << QStringLiteral("#COMMENT torn")
                                      << QStringLiteral("Can't fill on a comment line");
    }

    void fillRefusesHeaderAndCommentLines()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);

        loadBatch();
        setCurrent(3, 1);
        script->answer("Ok");
        // The fill text itself is a page or comment line, so it is refused before any count is
        // asked for.
        gTranscription->FillDown(text);
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().last().prompt, message);
        QCOMPARE(script->records().last().style, int(Mb::Critical));
        // Still four entries in six rows: nothing was added.
        QCOMPARE(grid->Rows(), 6);
        QCOMPARE(boxes->focusBacks(), 1);
    }

    // ---- Fill up ---------------------------------------------------------------------

    void fillUp_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QStringList>("expectedPages");

        // Row 2 is empty, row 3 holds 123 and row 4 holds only a space; the current row 5 shows 77
        // in every case, even when nothing is filled.
        const QStringList unchanged{"2|", "3|123", "4| ", "5|77"};
        const QString overwrite =
            QStringLiteral("There is data in row 3, do you want to overwrite it?");
        // One copy goes into row 4, whose page is only a space, so it counts as empty and nothing
        // is asked.
        QTest::newRow("into-an-empty-row-asks-nothing")
            << QStringList{"1"} << QString() << QStringList{"2|", "3|123", "4|77", "5|77"};
        // Three copies reach row 3, which holds data, so the overwrite question names row 3 only.
        QTest::newRow("overwrite-yes")
            << QStringList{"3", "Yes"} << overwrite << QStringList{"2|77", "3|77", "4|77", "5|77"};
        QTest::newRow("overwrite-no") << QStringList{"3", "No"} << overwrite << unchanged;
        // Only rows 2 to 4 are above the current row, so the maximum is 3 and a count of 4 is
        // refused.
        QTest::newRow("more-than-the-rows-above")
            << QStringList{"4", "Ok"}
            << QStringLiteral("There are insufficient rows available to insert that many copies")
            << unchanged;
        // Unlike fill down, a non-number here shows the range message, built from the 3 rows
        // available.
        QTest::newRow("not-a-number")
            << QStringList{"x", "Ok"} << QStringLiteral("Must be a number in the range 1 to3")
            << unchanged;
        QTest::newRow("zero-does-nothing") << QStringList{"0"} << QString() << unchanged;
        QTest::newRow("empty-does-nothing") << QStringList{""} << QString() << unchanged;
    }

    void fillUp()
    {
        QFETCH(QStringList, answers);
        QFETCH(QString, message);
        QFETCH(QStringList, expectedPages);

        loadBatch({{"SMITH", "John", "Leeds,9b", ""},
                   {"JONES", "Mary", "Bury,8a", "123"},
                   {"KAY", "Ann", "Ashton,8c", " "},
                   {"LEE", "Bo", "Bury,8a", "55"}});
        setCurrent(5, 4);
        script->answer(answers);
        // Starting from row 5 leaves three rows above, which is where the maximum of 3 in the
        // prompt comes from.
        gTranscription->FillUp(QStringLiteral("77"));

        QStringList pages;
        for (int r = 2; r < grid->Rows(); ++r)
            pages << grid->TextMatrix(r, 0) + u'|' + grid->TextMatrix(r, 4);
        QCOMPARE(pages, expectedPages);
        QCOMPARE(script->records().at(0).title, QStringLiteral("Pelkar FillUp"));
        QCOMPARE(script->records().at(0).prompt,
                 QStringLiteral("How many copies of \"77\" do you want inserting?\r\nMaximum is 3"));
        if (!message.isEmpty())
            QCOMPARE(script->records().last().prompt, message);
        QCOMPARE(boxes->focusBacks(), 1);
        // Row 4 is the first row above the current one, so it takes 77 whenever any copy was made.
        const bool filled = expectedPages.at(2).endsWith("77");
        // A fill up is a change like any other: unsaved until the next save.
        QCOMPARE(gChangeMonitor->AnyChange(), filled);
        if (filled)
            QCOMPARE(rebuiltRows(), gridRows());
    }

    // A fill across a page or comment line keeps the line as it was and
    // puts its copies into the entries beyond it, as many as asked; the
    // work file holds the same.
    void fillPassesOverPageAndCommentLines_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QStringList>("answers");
        // Column 1 shows whether a row is an entry, a +PAGE line or a comment line; column 4 is
        // the page.
        QTest::addColumn<QStringList>("expected"); // column 1 | page, rows 2 on

        // From row 2 the two copies go into rows 4 and 6, skipping the page line at row 3 and the
        // comment line at row 5.
        QTest::newRow("down-into-existing-rows-across-a-page-line")
            << false << 2 << QStringList{"2", "Use Existing Rows"}
            << QStringList{"SMITH|99a", "+PAGE,124|", "JONES|99a", "#COMMENT torn|", "KAY|99a"};
        // Rows 4 and 6 take two copies and the other two copies go into new rows 7 and 8.
        QTest::newRow("down-across-both-lines-then-new-rows")
            << false << 2 << QStringList{"4", "Use Existing Rows"}
            << QStringList{"SMITH|99a", "+PAGE,124|", "JONES|99a", "#COMMENT torn|", "KAY|99a",
                           "|99a", "|99a"};
        QTest::newRow("down-from-below-a-comment-line")
            << false << 4 << QStringList{"1", "Use Existing Rows"}
            << QStringList{"SMITH|123", "+PAGE,124|", "JONES|99a", "#COMMENT torn|", "KAY|99a"};
        // Upwards from row 6 the copies go into rows 4 and 2; Yes answers the question about
        // overwriting their data.
        QTest::newRow("up-across-a-comment-and-a-page-line")
            << true << 6 << QStringList{"2", "Yes"}
            << QStringList{"SMITH|99a", "+PAGE,124|", "JONES|99a", "#COMMENT torn|", "KAY|99a"};
        // Only two entries lie above row 6, so a count of 3 is refused and only the current row
        // shows the value.
        QTest::newRow("up-more-than-the-entries-above")
            << true << 6 << QStringList{"3", "Ok"}
            << QStringList{"SMITH|123", "+PAGE,124|", "JONES|124", "#COMMENT torn|", "KAY|99a"};
    }

    void fillPassesOverPageAndCommentLines()
    {
        QFETCH(bool, up);
        QFETCH(int, fromRow);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, expected);

        // A one-cell row puts the line's text in column 1 and leaves the other cells empty.
        loadBatch({{"SMITH", "John", "Leeds,9b", "123"},
                   {"+PAGE,124"},
                   {"JONES", "Mary", "Bury,8a", "124"},
                   {"#COMMENT torn"},
                   {"KAY", "Ann", "Ashton,8c", "124"}});
        setCurrent(fromRow, 4);
        script->answer(answers);
        if (up)
            gTranscription->FillUp(QStringLiteral("99a"));
        else
            gTranscription->FillDown(QStringLiteral("99a"));

        QStringList cells;
        for (int r = 2; r < grid->Rows(); ++r)
            cells << grid->TextMatrix(r, 1) + u'|' + grid->TextMatrix(r, 4);
        QCOMPARE(cells, expected);
        // A fill refused leaves only the open cell changed, which its row
        // keeps until the cell is left.
        if (answers.constLast() != QLatin1String("Ok"))
            QCOMPARE(rebuiltRows(), gridRows());
    }

    void fillUpNearTheTopOnlyBeeps()
    {
        loadBatch();
        // The beep is only counted while beeping is switched on in the project.
        gProject->setBeepit(true);
        setCurrent(2, 4);
        // Row 2 is the first entry, so there is no row above to fill and no count is asked for.
        gTranscription->FillUp(QStringLiteral("77"));
        QCOMPARE(input().beeps, 1);
        QCOMPARE(boxes->focusBacks(), 1);
        QVERIFY(script->records().isEmpty());
    }

    // ---- Renumbering -------------------------------------------------------------------

    void renumbering_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("P-every-row-from-1") << QStringLiteral("P")
                                            << QStringList{"1", "2", "3", "4", "5", "6", "7"};
        QTest::newRow("D-page-line-repeats-the-number-before")
            << QStringLiteral("D") << QStringList{"0", "1", "2", "3", "4", "4", "5"};
    }

    void renumbering()
    {
        QFETCH(QString, mode);
        QFETCH(QStringList, numbers);

        // Entries at rows 2 to 4, a page line at row 5 and one more entry at row 6.
        loadBatch({{"A", "a", "Leeds,9b", "1"},
                   {"B", "b", "Leeds,9b", "1"},
                   {"C", "c", "Leeds,9b", "1"},
                   {"+PAGE,124"},
                   {"E", "e", "Leeds,9b", "124"}});
        gProject->setRowNumbering(mode);
        // An insert before the page line renumbers every row after it.
        gTranscription->InsertRow(3);
        // Gives the inserted row content before the renumbering.
        grid->setTextMatrix(3, 1, QStringLiteral("BB"));
        gTranscription->RenumberAllRows(-1);
        QStringList shown;
        // Starts at row 1, so the number the mode gives row 1 is compared too: 1 under P, 0 under
        // D.
        for (int r = 1; r < grid->Rows(); ++r)
            shown << grid->TextMatrix(r, 0);
        // Under D the page line at row 6 repeats the 4 of row 5, and E after it takes 5.
        QCOMPARE(shown, numbers);
    }

    // ---- Converting the columns ----------------------------------------------------

    void convertBirthsToTheMotherPeriodAndBack()
    {
        loadBatch();
        gProject->setQtr(3);
        // Quarter 3 births add a Mother column at column 3, so district and page move one column
        // right.
        gTranscription->ConvertGrid(EventType::Births, 1911, 3, false);

        QCOMPARE(grid->Cols(), 6);
        QCOMPARE(grid->TextMatrix(0, 3), QStringLiteral("Mother"));
        QCOMPARE(gTranscription->DistrictCol(), 4);
        QCOMPARE(gridRows().first(), QStringLiteral("2|SMITH|John||Leeds,9b|123"));
        // In the work record the district's comma becomes a field break, Leeds|9b, and the empty
        // Mother field stays in place.
        QCOMPARE(workRows().first(), QStringLiteral("2|SMITH|John||Leeds|9b|123"));

        // Typed into the Mother column so the way back to quarter 2 must drop a column that holds
        // data.
        grid->setTextMatrix(2, 3, QStringLiteral("BROWN"));
        gProject->setQtr(2);
        gTranscription->ConvertGrid(EventType::Births, 1911, 2, false);
        QCOMPARE(grid->Cols(), 5);
        QCOMPARE(gTranscription->DistrictCol(), 3);
        QCOMPARE(gridRows().first(), QStringLiteral("2|SMITH|John|Leeds,9b|123"));
        QCOMPARE(workRows().first(), QStringLiteral("2|SMITH|John|Leeds|9b|123"));
        // The rebuilt grid keeps four entries and five columns, so the work file was rewritten in
        // the new layout.
        QCOMPARE(rebuiltRows().size(), 4);
        QCOMPARE(grid->Cols(), 5);
    }

    void convertMarriagesByPeriod_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<int>("cols");
        QTest::newRow("before-the-spouse-quarter") << 1912 << 1 << 5;
        QTest::newRow("from-the-spouse-quarter") << 1912 << 2 << 6;
        QTest::newRow("later-year") << 1913 << 1 << 6;
    }

    void convertMarriagesByPeriod()
    {
        QFETCH(int, year);
        QFETCH(int, quarter);
        QFETCH(int, cols);

        loadBatch();
        gProject->setEventType(EventType::Marriages);
        gProject->setIYear(year);
        gProject->setQtr(quarter);
        // Marriages get six columns from 1912 quarter 2 on and five before it; the district and
        // page are looked up through DistrictCol and PageCol so each layout is checked at its own
        // positions.
        gTranscription->ConvertGrid(EventType::Marriages, year, quarter, false);
        QCOMPARE(grid->Cols(), cols);
        QCOMPARE(grid->TextMatrix(2, gTranscription->DistrictCol()), QStringLiteral("Leeds,9b"));
        QCOMPARE(grid->TextMatrix(2, gTranscription->PageCol()), QStringLiteral("123"));
    }
};

PELKAR_TEST(tst_RowOperations)
#include "tst_RowOperations.moc"
