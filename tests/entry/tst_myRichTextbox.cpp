// The general entry box's rules, typed key by key into the rich-text model
// over a grid without a window: each column's case mode and refused
// characters, pastes, the navigation keys, the copy of the row above, fill,
// the "+"/"#" row rule, the age warning, the scan keys and help topics.

#include "EntryKeys.h"
#include "PelkarTest.h"
#include "RecordingPickList.h"
#include "RecordingStatusBar.h"
#include "TestBatch.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/clsEvents.h"
#include "entry/RichTextBox.h"
#include "entry/myRichTextbox.h"
#include "grid/FlexGrid.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Transcription.h"

#include <QClipboard>
#include <QGuiApplication>

using EntryKeys::press;

namespace {

// Columns of the test layout: every field the box serves, side by side.
enum Col { Surname = 1, Forenames, Mother, District, Page, AaD, DoB, Spouse, ColCount };

// Maps the lowercase column names used in the data tables to Col values. A name not in the table
// gives -1, which would open a cell outside the grid, so every data row must use one of the eight
// keys.
int columnNamed(const QString &name)
{
    // Static, so the table is built once on the first call and shared by every case after it.
    static const QHash<QString, int> cols = {
        {"surname", Surname}, {"forenames", Forenames}, {"mother", Mother}, {"district", District},
        {"page", Page},       {"aad", AaD},             {"dob", DoB},       {"spouse", Spouse},
    };
    return cols.value(name, -1);
}

} // namespace

// Each case gets fresh program objects and a five-row grid whose columns 1 to 8 are the eight
// entry fields. A handler is attached to a visible RichTextBox, and keys are pressed into that
// box. Each case then checks the box text, the grid cell behind it, the beeps counted by input(),
// the change monitor and where the grid's cursor ended.
class tst_myRichTextbox : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        // The globals are created before any setter below runs, because the setters are called
        // through gProject and gTranscription.
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        // Beeping is on, so each refused key can show up in input().beeps, which the data tables
        // count.
        gProject->setBeepit(true);
        // A year from 1865 on keeps the age-at-death warning away from every case except
        // ageWarningOncePerRun, which sets 1860 itself.
        gProject->setIYear(1900);
        gProject->setPageValidate(true);
        // Sets the surname, mother and spouse columns to mode "M". typing() sets all three again
        // from its own mode column.
        for (const char *mode : {"M"}) {
            gProject->setSurnameCase(mode);
            gProject->setMotherNameCase(mode);
            gProject->setSpouseNameCase(mode);
        }
        // DoB is upper-cased as typed, so "12 ja 1901!" becomes "12 JA 1901!" in the dob rows.
        gProject->setDoBUpper(true);

        grid = TestBatch::makeGrid();
        gTranscription->setGrid(grid.get());
        gTranscription->setSurnameCol(Surname);
        gTranscription->setForenamesCol(Forenames);
        gTranscription->setMotherCol(Mother);
        gTranscription->setDistrictCol(District);
        gTranscription->setPageCol(Page);
        gTranscription->setAaDCol(AaD);
        gTranscription->setDoBCol(DoB);
        gTranscription->setSpouseCol(Spouse);
        // ColCount is 9, so columns 0 to 8 exist and the fields sit at 1 (Surname) to 8 (Spouse).
        // Column numbers must be set before any key reaches the handler.
        grid->setCols(ColCount);
        // Row 2 is the first row a key can reach: Up, vertical Shift-Tab and vertical Backspace
        // all stop there. Rows 3 and 4 start empty, and navigation checks that the count stays 5.
        grid->setRows(5);
        // Row 1 holds a "+" page line, so row 2 is the first data row and has no data row above it
        // to copy from.
        grid->setTextMatrix(1, 1, "+PAGE,123");
        // Row 2 is the row above for row-3 copies: "0" copies the whole surname, and "3" on Mother
        // copies "Bro" from "Brown".
        const QStringList row2 = {"Smith", "John Henry", "Brown", "Leeds", "12", "", "", "Jones"};
        for (int c = 0; c < row2.size(); ++c)
            grid->setTextMatrix(2, 1 + c, row2[c]);

        box = std::make_unique<RichTextBox>();
        box->setVisible(true);
        handler = std::make_unique<myRichTextbox>();
        // The handler works on this box from here on; every key the tests press goes to the box,
        // not to the handler.
        handler->setARTB(box.get());
        // What the main window's cell-entry loop does on every move.
        QObject::connect(grid.get(), &FlexGrid::EnterCell, box.get(), [this] {
            // Counts each cell entry, so navigation can check that a move fires EnterCell exactly
            // once and a refused move fires it never.
            ++enters;
            gCurrentRow = grid->Row();
            gCurrentCol = grid->Col();
            // Events are held off while the new cell's text is loaded, so loading is not handled
            // as typed input.
            EventsOffGuard quiet;
            box->setText(grid->Text());
            // The caret goes to the end so the next typed key appends.
            box->setSelStart(int(box->Text().size()));
        });
    }

    void tearDownCase() override
    {
        // The handler is reset first because it was given the box's address; the grid outlives
        // releaseAll because gTranscription was given its address.
        handler.reset();
        box.reset();
        ProgramObjects::releaseAll();
        grid.reset();
    }

    // Opens the box on a cell, as the cell-entry loop would.
    void openCell(int row, int col, const QString &text = QString())
    {
        // The cell is written before the move, so the grid and the box start with the same text.
        grid->setTextMatrix(row, col, text);
        grid->setRowCol(row, col);
        // If the move landed on the cell but the globals still name another row, they are set
        // here. This covers a move onto the cell already current, which may fire no EnterCell.
        if (grid->Row() == row && grid->Col() == col && gCurrentRow != row) {
            gCurrentRow = row;
            gCurrentCol = col;
        }
        // Loads the box with events held off and the caret at the end, the same as the EnterCell
        // handler. enters is then zeroed, so only moves caused by the pressed keys are counted.
        EventsOffGuard quiet;
        box->setText(text);
        box->setSelStart(int(text.size()));
        gCurrentRow = row;
        gCurrentCol = col;
        enters = 0;
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<RichTextBox> box;
    std::unique_ptr<myRichTextbox> handler;
    RecordingPickList pickList;
    // Number of EnterCell signals since the last openCell.
    int enters = 0;

private slots:
    // Each row names a column, the case mode for the three name columns, the row to open, the
    // keys, the text expected in both box and cell, and the beep count. A "^" before a letter
    // holds Shift for that letter and inverts its case: in mode U, "smi^th" gives "SMItH". Tokens
    // in angle brackets are single keys or selections.
    void typing_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("beeps");

        QTest::newRow("surname-M-obrien") << "surname" << "M" << 3 << "o'brien" << "O'Brien" << 0;
        // Shift on the first letter leaves it lower, and the letter after the apostrophe is still
        // capitalised: "o'Brien".
        QTest::newRow("surname-M-shift-on-first-letter")
            << "surname" << "M" << 3 << "^o'brien" << "o'Brien" << 0;
        // Space, apostrophe, hyphen and full stop each start a new capitalised word in mode M.
        QTest::newRow("surname-M-separators")
            << "surname" << "M" << 3 << "a b'c-d.e" << "A B'C-D.E" << 0;
        QTest::newRow("surname-U") << "surname" << "U" << 3 << "smith-jones" << "SMITH-JONES" << 0;
        QTest::newRow("surname-U-shift-lowers-one")
            << "surname" << "U" << 3 << "smi^th" << "SMItH" << 0;
        QTest::newRow("surname-L") << "surname" << "L" << 3 << "SMITH" << "smith" << 0;
        QTest::newRow("surname-D-as-typed") << "surname" << "D" << 3 << "sMiTh" << "sMiTh" << 0;
        // "mc^do" gives "McDo"; Backspace then removes only the "o" and leaves the remaining
        // letters' case as it was.
        QTest::newRow("surname-backspace-recases-nothing")
            << "surname" << "M" << 3 << "mc^do<BS>" << "McD" << 0;
        QTest::newRow("surname-digit-refused") << "surname" << "M" << 3 << "ab1" << "Ab" << 1;
        // Inside braces digits and commas are accepted, while a bare digit beeps.
        QTest::newRow("surname-digits-inside-braces")
            << "surname" << "M" << 3 << "a{1,2}" << "A{1,2}" << 0;
        QTest::newRow("surname-odd-character-refused") << "surname" << "M" << 3 << "a!b" << "Ab" << 1;
        QTest::newRow("surname-double-quote-refused")
            << "surname" << "M" << 3 << "a\"b" << "Ab" << 1;
        // The first "]" has no "[" before it, so it is refused with one beep; the later "]" closes
        // "[c" and is kept.
        QTest::newRow("surname-close-bracket-needs-open")
            << "surname" << "M" << 3 << "a]b[c]" << "Ab[c]" << 1;
        QTest::newRow("surname-round-brackets") << "surname" << "M" << 3 << "a)(b)" << "A(b)" << 1;
        // A line starting "#" takes every character as typed, with no casing and no refusals.
        QTest::newRow("surname-comment-line-any-character-uncased")
            << "surname" << "M" << 3 << "#note! x1" << "#note! x1" << 0;
        // On a "+" line the digits and comma after "+PAGE" are kept, but "!" is refused.
        QTest::newRow("surname-page-line-digits-and-comma")
            << "surname" << "M" << 3 << "+PAGE,12!" << "+PAGE,12" << 1;
        QTest::newRow("surname-plus-not-at-start") << "surname" << "M" << 3 << "a+" << "A" << 1;
        QTest::newRow("mother-M-hyphen") << "mother" << "M" << 3 << "mary-ann" << "Mary-Ann" << 0;
        QTest::newRow("mother-digit-refused") << "mother" << "M" << 3 << "a1" << "A" << 1;
        QTest::newRow("mother-question-mark") << "mother" << "M" << 3 << "?" << "?" << 0;
        QTest::newRow("spouse-U") << "spouse" << "U" << 3 << "jones" << "JONES" << 0;
        QTest::newRow("page-allowed") << "page" << "M" << 3 << "12a/3 &b" << "12a/3 &b" << 0;
        // Both "!" and "(" are refused in Page, which gives two beeps.
        QTest::newRow("page-refused") << "page" << "M" << 3 << "12!(" << "12" << 2;
        // A hyphen may only stand alone in AaD, so the "5" after it is refused.
        QTest::newRow("aad-leading-hyphen-alone") << "aad" << "M" << 3 << "-5" << "-" << 1;
        // One "m" after the digits is accepted and a second is refused. In an empty box "m" is
        // refused outright.
        QTest::newRow("aad-months") << "aad" << "M" << 3 << "3mm" << "3m" << 1;
        QTest::newRow("aad-m-in-empty-box") << "aad" << "M" << 3 << "m" << "" << 1;
        QTest::newRow("dob-upper-anything") << "dob" << "M" << 3 << "12 ja 1901!" << "12 JA 1901!" << 0;
        QTest::newRow("dob-double-quote-refused") << "dob" << "M" << 3 << "12\"" << "12" << 1;
        // A digit in an empty box on row 3 copies from the cell above: "0" copies all of it, n
        // copies its first n characters, and a digit past its length copies all of it. On row 2
        // there is no data row above, and after typed text the digit is refused.
        QTest::newRow("copy-previous-surname") << "surname" << "M" << 3 << "0" << "Smith" << 0;
        QTest::newRow("copy-first-three-of-mother") << "mother" << "M" << 3 << "3" << "Bro" << 0;
        QTest::newRow("copy-digit-beyond-length") << "mother" << "M" << 3 << "9" << "Brown" << 0;
        QTest::newRow("copy-refused-on-row-2") << "mother" << "M" << 2 << "3" << "" << 1;
        QTest::newRow("copy-refused-in-typed-box") << "surname" << "M" << 3 << "a3" << "A" << 1;
        // The text is cut at the selection: the selection and all after it go.
        QTest::newRow("selection-backspace-cuts-the-text")
            << "surname" << "D" << 3 << "Smithson<Sel:1,3><BS>" << "S" << 0;
        QTest::newRow("selection-from-start-backspace-empties-cell")
            << "surname" << "D" << 3 << "Smithson<Sel:0,3><BS>" << "" << 0;
        QTest::newRow("backspace-at-start-empties-cell")
            << "surname" << "D" << 3 << "Smith<Sel:0,0><BS>" << "" << 0;
        // F9 removes the last word but leaves the space before it; Shift-F9 empties the box.
        QTest::newRow("f9-deletes-last-word")
            << "mother" << "D" << 3 << "Mary Ann<F9>" << "Mary " << 0;
        QTest::newRow("shift-f9-clears") << "mother" << "D" << 3 << "Mary Ann<S-F9>" << "" << 0;
    }

    void typing()
    {
        QFETCH(QString, column);
        QFETCH(QString, mode);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(int, beeps);

        // All three name modes are set, so the column alone decides which mode applies.
        gProject->setSurnameCase(mode);
        gProject->setMotherNameCase(mode);
        gProject->setSpouseNameCase(mode);
        if (row == 2)
            grid->setTextMatrix(2, Mother, QString());
        // Opens an empty cell, so every character of the expected text came from the keys.
        openCell(row, columnNamed(column));
        press(*box, input(), keys);
        QCOMPARE(box->Text(), expected);
        // Each key must reach the grid cell as well as the box.
        QCOMPARE(grid->TextMatrix(row, columnNamed(column)), expected);
        QCOMPARE(input().beeps, beeps);
        // A change is expected when the text ends non-empty or any bracketed key was pressed. For
        // example, "copy-refused-on-row-2" ends empty with no "<", so no change may be recorded.
        QCOMPARE(gChangeMonitor->AnyChange(), !expected.isEmpty() || keys.contains("<"));
    }

    // Whatever is pasted passes the rules of what is typed; Shift, held for
    // the paste key, does not invert the pasted letters.
    void paste_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("expected");

        QTest::newRow("cased") << "surname" << "o'brien" << false << "O'Brien";
        QTest::newRow("shift-held") << "surname" << "o'brien" << true << "O'Brien";
        // Tab, double quote and "!" are dropped from a paste without stopping it, leaving "Abcde".
        QTest::newRow("tab-quote-and-odd-dropped") << "surname" << "ab\tc\"d!e" << false << "Abcde";
        // Everything from the line break on is dropped, so only "ab" is pasted and cased.
        QTest::newRow("line-break-ends-paste") << "surname" << "ab\r\ncd" << false << "Ab";
        // A character outside Windows-1252 is dropped.
        QTest::newRow("outside-windows-1252") << "surname" << "a\u0142b" << false << "Ab";
        QTest::newRow("dob-quote-and-tab") << "dob" << "1\"2\t3" << false << "123";
    }

    void paste()
    {
        QFETCH(QString, column);
        QFETCH(QString, pasted);
        QFETCH(bool, shift);
        QFETCH(QString, expected);

        openCell(3, columnNamed(column));
        // Shift is held only around the paste and released after it, so it cannot reach a later
        // key.
        input().shift = shift;
        box->pasteText(pasted);
        input().shift = false;
        QCOMPARE(box->Text(), expected);
        QCOMPARE(grid->TextMatrix(3, columnNamed(column)), expected);
    }

    void pasteWithCtrlV()
    {
        // Goes through the real system clipboard and Ctrl-V rather than pasteText.
        QClipboard *clipboard = QGuiApplication::clipboard();
        clipboard->setText("mc\"donald");
        // Skips when the clipboard does not give back what was just set on it.
        if (clipboard->text() != "mc\"donald")
            QSKIP("no clipboard on this platform");
        openCell(3, Surname);
        press(*box, input(), "<C-V>");
        // The quote is dropped and the rest is cased as typed: "d" follows "c" with no separator,
        // so it stays lower.
        QCOMPARE(grid->TextMatrix(3, Surname), QString("Mcdonald"));
    }

    // Each row gives the start cell, whether Tab moves vertically, the keys, the cell expected
    // afterwards and the beep count. Column 8 is the last column and row 2 the first data row, so
    // wraps land on 8 and stops land on 2.
    void navigation_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("endRow");
        QTest::addColumn<int>("endCol");
        QTest::addColumn<int>("beeps");

        QTest::newRow("tab-next-column") << 3 << 1 << false << "a<Tab>" << 3 << 2 << 0;
        QTest::newRow("enter-next-column") << 3 << 1 << false << "a<Enter>" << 3 << 2 << 0;
        // Tab from the last column wraps to column 1 of the next row.
        QTest::newRow("tab-wraps-to-next-row") << 3 << 8 << false << "a<Tab>" << 4 << 1 << 0;
        QTest::newRow("vertical-tab-goes-down") << 3 << 3 << true << "a<Tab>" << 4 << 3 << 0;
        QTest::newRow("shift-tab-previous") << 3 << 3 << false << "<S-Tab>" << 3 << 2 << 0;
        // On row 2 there is no data row above, so Shift-Tab from column 1 goes to that row's own
        // last column.
        QTest::newRow("shift-tab-first-cell-to-its-last") << 2 << 1 << false << "<S-Tab>" << 2 << 8 << 0;
        QTest::newRow("shift-tab-wraps-to-row-above") << 3 << 1 << false << "<S-Tab>" << 2 << 8 << 0;
        QTest::newRow("vertical-shift-tab-stops-at-row-2")
            << 2 << 3 << true << "<S-Tab>" << 2 << 3 << 0;
        // Enter on a "#" line goes straight to the next row instead of the next column.
        QTest::newRow("comment-enter-next-row") << 3 << 1 << false << "#x<Enter>" << 4 << 1 << 0;
        QTest::newRow("backspace-empty-left") << 3 << 3 << false << "<BS>" << 3 << 2 << 0;
        QTest::newRow("backspace-empty-column-1-up")
            << 3 << 1 << false << "<BS>" << 2 << 8 << 0;
        QTest::newRow("backspace-empty-vertical-up") << 3 << 3 << true << "<BS>" << 2 << 3 << 0;
        // Vertical Backspace on row 2 stays put with a beep, while the horizontal one on row 2,
        // column 1 stays put silently.
        QTest::newRow("backspace-empty-vertical-stops-at-row-2")
            << 2 << 3 << true << "<BS>" << 2 << 3 << 1;
        QTest::newRow("backspace-column-1-row-2-stays") << 2 << 1 << false << "<BS>" << 2 << 1 << 0;
        QTest::newRow("left-at-start") << 3 << 3 << false << "<Left>" << 3 << 2 << 0;
        QTest::newRow("left-at-start-column-1") << 3 << 1 << false << "<Left>" << 2 << 8 << 0;
        // Left or Right moves to another cell only when the caret is already at that end of the
        // text.
        QTest::newRow("left-inside-text") << 3 << 3 << false << "ab<Left>" << 3 << 3 << 0;
        QTest::newRow("right-at-end") << 3 << 1 << false << "ab<Right>" << 3 << 2 << 0;
        QTest::newRow("right-inside-text") << 3 << 1 << false << "ab<Left><Right>" << 3 << 1 << 0;
        QTest::newRow("up") << 3 << 2 << false << "<Up>" << 2 << 2 << 0;
        QTest::newRow("up-stops-at-row-2") << 2 << 2 << false << "<Up>" << 2 << 2 << 0;
        QTest::newRow("down") << 3 << 2 << false << "<Down>" << 4 << 2 << 0;
        QTest::newRow("home") << 3 << 3 << false << "<Home>" << 3 << 1 << 0;
        // Home from column 1 goes to the last column.
        QTest::newRow("home-from-column-1") << 3 << 1 << false << "<Home>" << 3 << 8 << 0;
    }

    void navigation()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, vertical);
        QFETCH(QString, keys);
        QFETCH(int, endRow);
        QFETCH(int, endCol);
        QFETCH(int, beeps);

        // The vertical flag is set before the cell opens, so the first key already follows it.
        gProject->setVerticalTab(vertical);
        openCell(row, col);
        press(*box, input(), keys);
        QCOMPARE(grid->Row(), endRow);
        QCOMPARE(grid->Col(), endCol);
        QCOMPARE(input().beeps, beeps);
        // A key that moves fires EnterCell exactly once; one that stays fires it never.
        QCOMPARE(enters, endRow == row && endCol == col ? 0 : 1);
        // None of these moves adds a row; only the two ...AddsRow cases below do.
        QCOMPARE(grid->Rows(), 5);
    }

    void enterCopiesPreviousValueIntoEmptyCell()
    {
        openCell(3, Mother);
        // Enter in an empty Mother cell on row 3 fills it from row 2 and then moves on to
        // District.
        press(*box, input(), "<Enter>");
        QCOMPARE(grid->TextMatrix(3, Mother), QString("Brown"));
        QCOMPARE(grid->Col(), int(District));
    }

    void downOnLastFilledRowAddsRow()
    {
        // With row 4 given data it is the last filled row, and also the last row of the five.
        grid->setTextMatrix(4, Surname, "Taylor");
        openCell(4, Forenames, "Ann");
        press(*box, input(), "<Down>");
        // Down from the last filled row adds a row, taking the count from 5 to 6, and moves into
        // it.
        QCOMPARE(grid->Rows(), 6);
        QCOMPARE(grid->Row(), 5);
    }

    void verticalEnterOnLastFilledRowAddsRow()
    {
        gProject->setVerticalTab(true);
        grid->setTextMatrix(4, Surname, "Taylor");
        openCell(4, Mother, "Ann");
        press(*box, input(), "<Enter>");
        QCOMPARE(grid->Rows(), 6);
        QCOMPARE(grid->Row(), 5);
        // Vertical Enter adds the row in the same way but keeps the column.
        QCOMPARE(grid->Col(), int(Mother));
    }

    void skipSurnameSendsTab()
    {
        // With skip on, Tab from Spouse, the last column, lands on Surname of the next row.
        gProject->setSkip(true);
        openCell(3, Spouse, "Ann");
        press(*box, input(), "<Tab>");
        QCOMPARE(grid->Row(), 4);
        QCOMPARE(grid->Col(), int(Surname));
        // The box must have sent exactly these two key records, in this order.
        QCOMPARE(input().sentKeys, (QList<QPoint>{{9, 1}, {9, 0}}));
    }

    void overSizeWidensBox()
    {
        gProject->setOverSize(true);
        openCell(3, Surname);
        // The box starts exactly one cell wide, so 26 letters must overflow it.
        box->Move(0, 0, grid->CellWidth(), 240);
        press(*box, input(), "abcdefghijklmnopqrstuvwxyz");
        QVERIFY(box->Width() > grid->CellWidth());
        // The box grows to the right only; its left edge stays on the cell.
        QCOMPARE(box->Left(), grid->CellLeft());
    }

    void pageKeysStopAtTheEnds()
    {
        // Forty rows give room for whole pages in both directions.
        grid->setRows(40);
        openCell(5, Surname);
        press(*box, input(), "<PgUp>");
        // PgUp from row 5 stops at row 2 instead of reaching the page line in row 1.
        QCOMPARE(grid->Row(), 2);
        press(*box, input(), "<PgDn><PgDn><PgDn><PgDn><PgDn>");
        // Five PgDn keys stop at row 39, the last row, and add none.
        QCOMPARE(grid->Row(), 39);
    }

    void plusNeedsBlankRow()
    {
        // Queues the reply the message box will be given.
        script->answer("Ok");
        openCell(2, Surname);
        // Row 2 has data in its other columns, so "+" in its first cell is refused with a critical
        // box and no beep.
        press(*box, input(), "+");
        QCOMPARE(box->Text(), QString());
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QString("The rest of this row must be blank first"));
        QCOMPARE(script->records().at(0).style, int(Mb::Critical));
        QCOMPARE(script->records().at(0).title, QString("Pelkar"));
        QCOMPARE(input().beeps, 0);
    }

    // A "?" beside other characters: an error box for an edited cell, a
    // quiet status-bar warning for one not yet changed under "Warn only
    // when Changed".
    void questionMarkInSurname_data()
    {
        // Each row gives whether change warnings are on, the keys, and the expected box prompt or
        // status-bar text.
        QTest::addColumn<bool>("changeWarning");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("status");

        QTest::newRow("edited-cell-error-box")
            << false << "ab?" << "A ? is only allowed if it is the only character in a field."
            << "";
        QTest::newRow("unchanged-cell-status-warning") << true << "?" << "" << "Invalid use of ?";
        QTest::newRow("lone-question-mark") << false << "<BS>?" << "" << "";
    }

    void questionMarkInSurname()
    {
        QFETCH(bool, changeWarning);
        QFETCH(QString, keys);
        QFETCH(QString, message);
        QFETCH(QString, status);

        RecordingStatusBar statusBar;
        gProject->setDistValidate(true);
        gProject->setChangeWarning(changeWarning);
        if (!message.isEmpty())
            script->answer("Ok");
        // The starting text matches the keys: "S" so that Backspace empties it before "?", and a
        // full surname so that "?" is added beside other characters. Otherwise the cell starts
        // empty.
        openCell(3, Surname, keys.startsWith("<") ? "S" : keys.startsWith("?") ? "Smith" : "");
        // Cleared after opening, so the loaded text does not count as an edit and only the keys
        // can mark the cell changed.
        gChangeMonitor->ClearChange();
        press(*box, input(), keys);
        QCOMPARE(script->records().isEmpty() ? QString() : script->records().at(0).prompt, message);
        QCOMPARE(statusBar.current(), status);
        // The "?" stays only in the row where neither a prompt nor a status is expected.
        QCOMPARE(box->Text().endsWith("?"), message.isEmpty() && status.isEmpty());
    }

    void fillFromEmptyBoxIsRefused()
    {
        script->answer("Ok");
        openCell(3, Mother);
        // Insert asks to fill, but an empty box is refused with an exclamation box.
        press(*box, input(), "<Ins>");
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QString("You can't fill with an empty field - type something first"));
        QCOMPARE(script->records().at(0).style, int(Mb::Exclamation));
        QCOMPARE(script->records().at(0).title, QString("Pelkar - Invalid Fill"));
    }

    void insertFillsDownAndShiftInsertUp()
    {
        // Each fill dialog is cancelled; only the titles tell fill down from fill up.
        script->answer("<cancel>");
        openCell(3, Mother, "Ann");
        press(*box, input(), "<Ins>");
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).title, QString("Pelkar FillDown"));
        script->clearRecords();
        script->answer("<cancel>");
        press(*box, input(), "<S-Ins>");
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).title, QString("Pelkar FillUp"));
        // The cancelled fill up left row 2's Mother as it was.
        QCOMPARE(grid->TextMatrix(2, Mother), QString("Brown"));
    }

    void ageWarningOncePerRun()
    {
        // 1860 is before 1865, so the first AaD key brings the warning.
        gProject->setIYear(1860);
        script->answer("Ok");
        openCell(3, AaD);
        press(*box, input(), "5");
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QString("Warning... Prior to 1865, Death records did not contain Age at Death "
                         "information\r\nYou can enter the information if you wish but there is "
                         "no guarantee that Quorvel\r\nwill accept the information - currently "
                         "(Feb 2005) their website states that the field\r\nshould be blank."));
        QCOMPARE(script->records().at(0).style, int(Mb::Information));
        // The flag is set by the first warning and then stops any second one.
        QVERIFY(gAgeWarningShown);
        openCell(4, AaD);
        press(*box, input(), "6");
        // Still one record after a key on row 4, and both keys were kept.
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(grid->TextMatrix(3, AaD), QString("5"));
        QCOMPARE(grid->TextMatrix(4, AaD), QString("6"));
    }

    void addTextCasedAsTypedWithoutShift()
    {
        openCell(3, Surname, "Van ");
        input().shift = true;
        // AddText is cased as typed, each word capitalised in mode M, with the held Shift ignored:
        // "Van " plus "der berg" gives "Van Der Berg".
        handler->AddText("der berg");
        input().shift = false;
        QCOMPARE(box->Text(), QString("Van Der Berg"));
        QCOMPARE(grid->TextMatrix(3, Surname), QString("Van Der Berg"));
        // With DontformatPaste on, the added text goes in as given, so the "x" stays lower.
        gProject->setDontformatPaste(true);
        handler->AddText(" x");
        QCOMPARE(grid->TextMatrix(3, Surname), QString("Van Der Berg x"));
    }

    void scanKeys_data()
    {
        // Each row gives whether the scan is shown, the keys, and the window calls expected in
        // order.
        QTest::addColumn<bool>("scanOn");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("calls");

        QTest::newRow("shift-arrows") << true << "<S-Left><S-Right><S-Up><S-Down>"
                                      << QStringList{"ScrollLeft", "ScrollRight", "ScrollUp",
                                                     "ScrollDown"};
        QTest::newRow("ctrl-ruler") << true << "<C-Up><C-Down>" << QStringList{"RulerUp", "RulerDown"};
        QTest::newRow("alt-page") << true << "<A-Up><A-Down>"
                                  << QStringList{"ScrollPage(0)", "ScrollPage(2)"};
        // With the scan off, the scroll, ruler and page keys call nothing.
        QTest::newRow("no-scan-shown") << false << "<S-Left><C-Up><A-Down>" << QStringList{};
        // F11 and F12 zoom even with the scan off; Shift-F11 adds no call, so three keys make two
        // calls.
        QTest::newRow("zoom") << false << "<F11><F12><S-F11>" << QStringList{"ZoomIn", "ZoomOut"};
        QTest::newRow("picker-in-name-column") << false << "<F4>" << QStringList{"Wakeup"};
    }

    void scanKeys()
    {
        QFETCH(bool, scanOn);
        QFETCH(QString, keys);
        QFETCH(QStringList, calls);

        // Records the calls the keys make to the main window.
        EntryKeys::RecordingWindow window;
        gProject->setScanOn(scanOn);
        openCell(3, Surname, "Ab");
        press(*box, input(), keys);
        QCOMPARE(window.calls, calls);
        // None of these keys moves the cell or changes the text.
        QCOMPARE(grid->Row(), 3);
        QCOMPARE(grid->Col(), int(Surname));
        QCOMPARE(box->Text(), QString("Ab"));
    }

    void pickerRefusedOutsideNameColumns()
    {
        EntryKeys::RecordingWindow window;
        openCell(3, Page);
        press(*box, input(), "<F4>");
        QVERIFY(window.calls.isEmpty());
        // F4 outside a name column makes no window call and beeps once.
        QCOMPARE(input().beeps, 1);
    }

    void rightButtonPopsUpMenu()
    {
        EntryKeys::RecordingWindow window;
        openCell(3, Surname, "Ab");
        // The globals give the cell the right-button release moves to before the menu pops up.
        gNewRow = 2;
        gNewCol = 3;
        box->releaseMouseButton(2, 0, 0, 0);
        QCOMPARE(grid->Row(), 2);
        QCOMPARE(grid->Col(), 3);
        QCOMPARE(window.calls, (QStringList{"Set_TextBox", "PopupCellMenu"}));
        window.calls.clear();
        // Mouse column 0 brings the row menu instead of the cell menu.
        window.mouseCol = 0;
        box->releaseMouseButton(2, 0, 0, 0);
        QCOMPARE(window.calls, (QStringList{"Set_TextBox", "PopupRowMenu"}));
    }

    void helpContextFollowsColumn_data()
    {
        // Each row gives a column and the help topic number expected after focus enters it.
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("topic");

        QTest::newRow("surname") << int(Surname) << 6135;
        QTest::newRow("dob") << int(DoB) << 6143;
        QTest::newRow("aad") << int(AaD) << 6138;
        QTest::newRow("mother") << int(Mother) << 6140;
        QTest::newRow("page") << int(Page) << 6204;
        QTest::newRow("spouse") << int(Spouse) << 6141;
        // Forenames sets no topic of its own, so it keeps the Page topic set by the first focusIn.
        QTest::newRow("forenames-keeps-last") << int(Forenames) << 6204;
    }

    void helpContextFollowsColumn()
    {
        QFETCH(int, col);
        QFETCH(int, topic);

        // Focusing Page first gives the Forenames row a known topic to keep.
        gCurrentCol = Page;
        box->focusIn();
        gCurrentCol = col;
        box->focusIn();
        QCOMPARE(handler->HelpContextID(), topic);
    }
};

PELKAR_TEST(tst_myRichTextbox)
#include "tst_myRichTextbox.moc"
