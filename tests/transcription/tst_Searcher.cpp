// The search behind Find and Find Next: which cells it tests and in which
// order, from any current cell the grid may have, and that it always ends,
// saying "The search text was not found" exactly once when nothing matched.

#include "PelkarTest.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "transcription/Searcher.h"

#include <memory>

namespace {

// Prompt the searcher must show once, titled Find and with the exclamation style, whenever a
// search that had text to look for ends without a hit.
const QString kNotFound = QStringLiteral("The search text was not found");

// Rows 2-5, columns 1-3 are the data cells. The titles, the first page
// line and the row numbers hold texts a search must never find.
std::unique_ptr<FlexGrid> makeSearchGrid()
{
    auto grid = std::make_unique<FlexGrid>();
    grid->setRows(6);
    grid->setCols(4);
    // Case-blind "smith" matches only three data cells: (3,1) SMITH, (4,2) Smithers Ann and (5,3)
    // Smithfield. The first of these to be reached therefore shows the scan order. Row 0, row 1
    // and the column-0 label of row 3 also contain SMITH, and no search may reach them.
    const QStringList rows[] = {
        {"", "Surname SMITH", "Forenames", "District"},
        {"1", "+PAGE SMITH", "", ""},
        {"2", "JONES", "Mary", "Bath"},
        {"SMITH", "SMITH", "John", "Leeds"},
        {"4", "BROWN", "Smithers Ann", "York"},
        {"5", "GREEN", "Eliza", "Smithfield"},
    };
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 4; ++c)
            grid->setTextMatrix(r, c, rows[r][c]);
    return grid;
}

} // namespace

class tst_Searcher : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        // With beeping on, any beep a search made would show in input().beeps. The tests below
        // expect that count to stay 0, except when FindNext runs before a start cell was recorded.
        gProject->setBeepit(true);
        grid = makeSearchGrid();
        searcher = std::make_unique<Searcher>();
        // The searcher scans only the grid given here. programWideSearcherComesAndGoes shows that
        // a fresh searcher starts with none.
        searcher->setGrid(grid.get());
    }

    void tearDownCase() override
    {
        searcher.reset();
        grid.reset();
    }

    // What the find dialog does: opening reads FindText (recording the
    // start cell), then Find Next stores the text and searches.
    bool findFrom(int row, int col, const QString &text)
    {
        // The current cell is set before FindText is read, because reading FindText records the
        // start cell. Swapped, the start would be whatever cell was current before.
        grid->setRowCol(row, col);
        searcher->FindText();
        searcher->setFindText(text);
        return searcher->Find();
    }

    // What the main window does with a hit.
    void moveToFound() { grid->setRowCol(searcher->FoundRow(), searcher->FoundCol()); }

    // Used after a search that should fail. The scripted message service must hold exactly one
    // record, the not-found prompt, so no other message may have been raised.
    void expectNotFoundOnce()
    {
        QCOMPARE(script->records().size(), 1);
        const MessageRecord &r = script->records().first();
        QCOMPARE(r.prompt, kNotFound);
        QCOMPARE(r.title, QStringLiteral("Find"));
        QCOMPARE(r.style, int(Mb::Exclamation));
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<Searcher> searcher;

private slots:
    void find_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("inCol");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("startCol");
        QTest::addColumn<int>("foundRow"); // 0: not found
        QTest::addColumn<int>("foundCol");

        // From (2,1) the scan goes down column 1, and (3,1) holds SMITH. It is the first hit
        // although (4,2) and (5,3) also match.
        QTest::newRow("all-columns-first-hit-down-the-column")
            << "smith" << false << false << 2 << 1 << 3 << 1;
        // From (3,1), its own SMITH is passed over and rows 4 and 5 of column 1 miss. Column 2
        // then runs from row 2 and reaches Smithers Ann at (4,2).
        QTest::newRow("current-cell-skipped-even-when-it-matches")
            << "smith" << false << false << 3 << 1 << 4 << 2;
        // Column 1 has no rows left after row 5, so the scan goes on at (2,2), which holds Mary.
        QTest::newRow("after-last-row-continues-at-row-2-of-next-column")
            << "Mary" << false << false << 5 << 1 << 2 << 2;
        // From (4,3), only (5,3) is left in the last column. The scan then starts column 1 again
        // at row 2 and finds JONES at (2,1).
        QTest::newRow("after-last-column-continues-at-column-1")
            << "JONES" << false << false << 4 << 3 << 2 << 1;
        // From the last data cell the scan wraps to (2,1), where JONES misses, then reaches SMITH
        // at (3,1).
        QTest::newRow("start-on-last-cell-wraps-to-first")
            << "smith" << false << false << 5 << 3 << 3 << 1;
        QTest::newRow("without-case-finds-upper-and-mixed")
            << "smith" << false << false << 3 << 2 << 4 << 2;
        // Matching case, SMITH at (3,1) fails. The first cell holding Smith as typed is Smithers
        // Ann at (4,2).
        QTest::newRow("with-case-skips-upper") << "Smith" << true << false << 2 << 1 << 4 << 2;
        QTest::newRow("with-case-lower-finds-nothing")
            << "smith" << true << false << 2 << 1 << 0 << 0;
        // Leading and trailing blanks are removed before matching, so Leeds at (3,3) is found from
        // (2,1).
        QTest::newRow("text-is-trimmed") << "  Leeds  " << false << false << 2 << 1 << 3 << 3;
        QTest::newRow("current-column-wraps-within-column")
            << "smith" << false << true << 5 << 2 << 4 << 2;
        // JONES lies only in column 1. Held to column 2, the scan tests (4,2), (5,2) and (2,2),
        // then stops on coming back to (3,2).
        QTest::newRow("current-column-never-leaves-it")
            << "JONES" << false << true << 3 << 2 << 0 << 0;
        // Leeds exists only in the start cell. The full round comes back to that cell without
        // testing it, so the search fails.
        QTest::newRow("only-match-is-current-cell") << "Leeds" << false << false << 3 << 3 << 0 << 0;
        QTest::newRow("only-match-is-current-cell-in-column")
            << "Leeds" << false << true << 3 << 3 << 0 << 0;
        QTest::newRow("nothing-matches") << "zzz" << false << false << 2 << 1 << 0 << 0;
        // Row 3's label in column 0 also reads SMITH, but the scan covers only columns 1-3 and
        // finds (3,1).
        QTest::newRow("start-in-column-0-searches-data-only")
            << "SMITH" << true << false << 3 << 0 << 3 << 1;
        QTest::newRow("start-in-column-0-nothing-matches")
            << "zzz" << false << false << 3 << 0 << 0 << 0;
        QTest::newRow("start-in-row-0-reaches-row-2-last") << "Mary" << false << false << 0 << 2
                                                           << 2 << 2;
        QTest::newRow("start-in-row-0-nothing-matches")
            << "zzz" << false << false << 0 << 2 << 0 << 0;
        QTest::newRow("start-in-row-1-nothing-matches-in-column")
            << "zzz" << false << true << 1 << 3 << 0 << 0;
        // From the corner cell (0,0), which lies outside the data, JONES at (2,1) is still
        // reached.
        QTest::newRow("start-on-corner-cell") << "JONES" << false << false << 0 << 0 << 2 << 1;
        QTest::newRow("start-on-corner-cell-nothing-matches")
            << "zzz" << false << true << 0 << 0 << 0 << 0;
    }

    void find()
    {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(bool, inCol);
        QFETCH(int, startRow);
        QFETCH(int, startCol);
        QFETCH(int, foundRow);
        QFETCH(int, foundCol);

        searcher->setFindInCol(inCol);
        searcher->setFindText(text);
        // Set after the text: the search text must follow it.
        searcher->setMatchCase(matchCase);
        grid->setRowCol(startRow, startCol);
        searcher->FindText();
        // Only a failing search queues the answer to the not-found message. A hit must raise no
        // message at all, as the records check below confirms.
        if (foundRow == 0)
            script->answer("Ok");

        const bool found = searcher->Find();

        QCOMPARE(found, foundRow != 0);
        // Found() reports the same outcome that Find returned.
        QCOMPARE(searcher->Found(), found);
        if (found) {
            QCOMPARE(searcher->FoundRow(), foundRow);
            QCOMPARE(searcher->FoundCol(), foundCol);
            QVERIFY(script->records().isEmpty());
        } else {
            expectNotFoundOnce();
        }
        // The search itself never moves the grid, and leaves events on.
        QCOMPARE(grid->Row(), startRow);
        QCOMPARE(grid->Col(), startCol);
        // The scan holds events off while it runs (see eventsAreHeldOffDuringTheScan). A count of
        // 0 here shows it gave them back.
        QCOMPARE(gEvents->count(), 0);
        QCOMPARE(input().beeps, 0);
    }

    void findNextVisitsEveryHitInOrder_data()
    {
        QTest::addColumn<bool>("inCol");
        QTest::addColumn<QList<QPoint>>("hits"); // x: column, y: row
        QTest::addColumn<bool>("endsNotFound");
        // From (2,1) the hits come in scan order: (3,1), (4,2), (5,3), then (3,1) again after the
        // wrap. The SMITH texts in row 0, row 1 and column 0 are never visited.
        QTest::newRow("all-columns-round-and-round")
            << false << QList<QPoint>{{1, 3}, {2, 4}, {3, 5}, {1, 3}, {2, 4}} << false;
        // The column's one hit is then the current cell.
        QTest::newRow("current-column-one-hit") << true << QList<QPoint>{{1, 3}} << true;
    }

    void findNextVisitsEveryHitInOrder()
    {
        QFETCH(bool, inCol);
        QFETCH(QList<QPoint>, hits);
        QFETCH(bool, endsNotFound);
        searcher->setFindInCol(inCol);
        QVERIFY(findFrom(2, 1, QStringLiteral("smith")));
        for (qsizetype i = 0; i < hits.size(); ++i) {
            if (i > 0)
                QVERIFY(searcher->FindNext());
            QCOMPARE(QPoint(searcher->FoundCol(), searcher->FoundRow()), hits.at(i));
            // Moving the grid to each hit makes the next FindNext start just after it.
            moveToFound();
        }
        // In column 1 the only hit is (3,1). Once the grid is moved there, FindNext goes round the
        // column back to its own cell and fails, raising the one message.
        if (endsNotFound) {
            script->answer("Ok");
            QVERIFY(!searcher->FindNext());
            expectNotFoundOnce();
        }
        QCOMPARE(input().beeps, 0);
    }

    // Held to the column of the last hit while the grid was moved to
    // another column, the search never meets its start cell: it ends after
    // the column's cells.
    void heldToColumnAwayFromStartEnds()
    {
        searcher->setFindInCol(true);
        // From (3,1), held to column 1, the scan wraps past row 5 and finds JONES at (2,1).
        QVERIFY(findFrom(3, 1, QStringLiteral("JONES")));
        QCOMPARE(searcher->FoundRow(), 2);
        // The grid now sits on (5,2), which holds Eliza, but the search stays in column 1, where
        // Eliza does not appear.
        grid->setRowCol(5, 2);
        searcher->setFindText(QStringLiteral("Eliza"));
        script->answer("Ok");
        QVERIFY(!searcher->FindNext());
        expectNotFoundOnce();
        // A failed search keeps the column of the previous hit.
        QCOMPARE(searcher->FoundCol(), 1);
    }

    // A position left from a search on a larger grid is brought back in.
    void positionFromLargerGridIsClamped()
    {
        // Twelve rows put "far" at (11,3), beyond the six rows the grid is cut back to below.
        grid->setRows(12);
        grid->setTextMatrix(11, 3, QStringLiteral("far"));
        QVERIFY(findFrom(2, 3, QStringLiteral("far")));
        moveToFound();
        // The last hit, (11,3), now lies past the grid's last row. FindNext must still reach JONES
        // at (2,1).
        grid->setRows(6);
        searcher->setFindText(QStringLiteral("JONES"));
        QVERIFY(searcher->FindNext());
        QCOMPARE(searcher->FoundRow(), 2);
        QCOMPARE(searcher->FoundCol(), 1);
    }

    void gridWithoutDataCellsFindsNothing()
    {
        // Two rows leave only the title row and the first page line, so there is no data cell. The
        // search must end with the message rather than loop.
        grid->setRows(2);
        script->answer("Ok");
        QVERIFY(!findFrom(1, 1, QStringLiteral("SMITH")));
        expectNotFoundOnce();
    }

    void findNextBeforeAnySearchOnlyBeeps_data()
    {
        QTest::addColumn<bool>("beepOption");
        QTest::addColumn<int>("beeps");
        QTest::newRow("beep-on") << true << 1;
        QTest::newRow("beep-off") << false << 0;
    }

    void findNextBeforeAnySearchOnlyBeeps()
    {
        QFETCH(bool, beepOption);
        QFETCH(int, beeps);
        // The project's beep option alone decides whether a search without a recorded start beeps:
        // once when on, never when off.
        gProject->setBeepit(beepOption);
        searcher->setFindText(QStringLiteral("JONES"));
        // FindText was never read here, so no start cell exists. FindNext fails without raising a
        // message.
        QVERIFY(!searcher->FindNext());
        QVERIFY(!searcher->Found());
        QCOMPARE(input().beeps, beeps);
        QVERIFY(script->records().isEmpty());
        // Find records no start either: only reading FindText does.
        QVERIFY(!searcher->Find());
        QCOMPARE(input().beeps, 2 * beeps);
    }

    void blankTextIsNotSearched_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "    ";
    }

    void blankTextIsNotSearched()
    {
        QFETCH(QString, text);
        // Empty or all-blank text fails at once, with no message, no beep and nothing marked
        // found.
        QVERIFY(!findFrom(2, 1, text));
        QVERIFY(!searcher->Found());
        QVERIFY(script->records().isEmpty());
        QCOMPARE(input().beeps, 0);
        // Kept as typed.
        QCOMPARE(searcher->FindText(), text);
    }

    void eventsAreHeldOffDuringTheScan()
    {
        // Stays -1 unless the not-found message is raised.
        int countWhileAsking = -1;
        // No answer queued: the scripted service calls this while the
        // search is still going.
        script->onUnexpected = [&](const MessageRecord &) { countWhileAsking = gEvents->count(); };
        QVERIFY(!findFrom(2, 1, QStringLiteral("zzz")));
        // The event count was 1 while the prompt was shown, so events stay held off until the
        // prompt returns. The count then falls back to 0.
        QCOMPARE(countWhileAsking, 1);
        QCOMPARE(gEvents->count(), 0);
    }

    void programWideSearcherComesAndGoes()
    {
        // The program-wide searcher exists only between createSearcher and releaseAll.
        QVERIFY(!gSearcher);
        ProgramObjects::createSearcher();
        QVERIFY(gSearcher);
        // A new searcher starts with no grid, no hit and no column limit.
        QVERIFY(!gSearcher->grid());
        QVERIFY(!gSearcher->Found());
        QVERIFY(!gSearcher->FindInCol());
        ProgramObjects::releaseAll();
        QVERIFY(!gSearcher);
    }

    void forgetsADestroyedGrid()
    {
        grid->setRowCol(2, 1);
        searcher->FindText();
        // After the grid is destroyed, the searcher's grid() must read null and FindNext must
        // return false.
        grid.reset();
        searcher->setFindText(QStringLiteral("JONES"));
        QVERIFY(!searcher->FindNext());
        QVERIFY(!searcher->grid());
    }
};

PELKAR_TEST(tst_Searcher)
#include "tst_Searcher.moc"
