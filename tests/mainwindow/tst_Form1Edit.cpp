// The Edit menu and the grid's pop-up menus through the real main window:
// each command's effect on the grid, the current cell, the entry box and the
// work file, and what it says when it refuses.

#include "MainWindowFixture.h"

#include "core/Services.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridView.h"
#include "entry/RichTextBox.h"
#include "entry/RichTextView.h"
#include "windows/frmDistricts.h"
#include "mainwindow/ShowStatus.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Searcher.h"
#include "transcription/frmFind.h"
#include "transcription/clsWorkFile.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

namespace {

// The text of the work file's record of a grid row ("" when none).
QString workRecord(int row)
{
    // The work file holds fixed 250-byte records, and grid row r sits at record r + 9; for
    // example, row 2 starts at byte 2750. Records are read as Latin-1 and trimmed, and the result
    // is empty if the file cannot be opened or positioned.
    QFile file(clsWorkFile::WorkFilePath());
    if (!file.open(QIODevice::ReadOnly) || !file.seek(qint64(row + 9) * 250))
        return QString();
    return QString::fromLatin1(file.read(250)).trimmed();
}

} // namespace

// Each test calls startWindow first and then drives the window only through its menu actions, keys
// and mouse clicks, checking the grid, the globals and the work file afterwards.
class tst_Form1Edit : public MainWindowFixture
{
    Q_OBJECT

    FlexGrid &grid() { return window->fgInput(); }

    void trigger(const char *name)
    {
        // QVERIFY2 names the missing action on failure, but it only returns from this helper, not
        // from the calling test.
        QAction *action = window->MenuItem(QString::fromLatin1(name));
        QVERIFY2(action, name);
        action->trigger();
    }

    // Through the cell-entry loop, as a click would.
    void goTo(int row, int col)
    {
        // setRowCol runs the cell-entry handling, so comparing the globals confirms that the move
        // was not refused.
        grid().setRowCol(row, col);
        QCOMPARE(gCurrentRow, row);
        QCOMPARE(gCurrentCol, col);
    }

    void setQuietly(int row, int col, const QString &text)
    {
        // Events are held off while the guard lives, so the text goes in as test setup and not as
        // an edit the window reacts to.
        EventsOffGuard quiet;
        grid().setTextMatrix(row, col, text);
    }

    QStringList column(int col)
    {
        QStringList texts;
        // Row 0 holds the row labels, so the walk starts at row 1; rowTexts likewise starts at
        // column 1.
        for (int row = 1; row < grid().Rows(); ++row)
            texts << grid().TextMatrix(row, col);
        return texts;
    }

    QStringList rowTexts(int row)
    {
        QStringList texts;
        for (int col = 1; col < grid().Cols(); ++col)
            texts << grid().TextMatrix(row, col);
        return texts;
    }

    QString shownBox() const
    {
        QStringList shown;
        // A single name in the result means exactly one entry box shows. isVisibleTo checks
        // visibility against the window, so the answer is the same whether or not the window is on
        // screen.
        for (RichTextView *v :
             {window->rtb1View(), window->tbForeNameView(), window->tbDistrictView()}) {
            if (v->isVisibleTo(window.get()))
                shown << v->objectName();
        }
        return shown.join(u',');
    }

    QString status() const { return window->gShowStatus()->message(); }


private slots:
    // ---- Case changes ----------------------------------------------------------------
    void caseChanges_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("selStart");
        QTest::addColumn<int>("selLength");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("cell");

        // The surname cell of row 2 starts as "ABBOT". Selection 1/2 lowercases "BB", and 3/2
        // inverts "OT". Proper case always works on the whole word. The forenames box changes but
        // its cell does not, and the district box is left as it was.
        QTest::newRow("lower-whole") << 1 << "mnuLowercase" << 0 << 0 << "abbot" << "abbot";
        QTest::newRow("lower-selection") << 1 << "mnuLowercase" << 1 << 2 << "AbbOT" << "AbbOT";
        QTest::newRow("invert-selection") << 1 << "mnuInvertCase" << 3 << 2 << "ABBot" << "ABBot";
        QTest::newRow("proper-ignores-selection")
            << 1 << "mnuProperCase" << 1 << 2 << "Abbot" << "Abbot";
        QTest::newRow("upper-forenames") << 2 << "mnuUppercase" << 0 << 0 << "ANN" << "Ann";
        QTest::newRow("district-untouched")
            << 3 << "mnuLowercase" << 0 << 0 << "Ashford,2a" << "Ashford,2a";
    }

    void caseChanges()
    {
        QFETCH(int, col);
        QFETCH(QString, command);
        QFETCH(int, selStart);
        QFETCH(int, selLength);
        QFETCH(QString, box);
        QFETCH(QString, cell);
        startWindow();
        goTo(2, col);
        // Each column has its own box: surname, forenames or district.
        RichTextBox &shown = col == 1   ? window->rtb1()
                             : col == 2 ? window->tbForeName()
                                        : window->tbDistrict();
        shown.setSelStart(selStart);
        shown.setSelLength(selLength);
        trigger(command.toLatin1().constData());
        QCOMPARE(shown.Text(), box);
        QCOMPARE(grid().TextMatrix(2, col), cell);
        QCOMPARE(grid().Row(), 2);
        QCOMPARE(grid().Col(), col);
        // Only the surname column writes back to its cell, so only there is the row marked
        // changed.
        if (col == 1) {
            // The selection stays, for the next command.
            QCOMPARE(shown.SelStart(), selStart);
            QCOMPARE(shown.SelLength(), selLength);
            QVERIFY(gChangeMonitor->RowChanged());
        }
    }

    // The menu's keys typed into the box reach the same commands.
    void caseKeysFromTheBox()
    {
        startWindow();
        goTo(2, 1);
        // Ctrl+L lowercases and Ctrl+P applies proper case, the same as the menu commands, with
        // the cell and box updated together.
        QTest::keyClick(window->rtb1View(), Qt::Key_L, Qt::ControlModifier);
        QCOMPARE(grid().TextMatrix(2, 1), QStringLiteral("abbot"));
        QTest::keyClick(window->rtb1View(), Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(grid().TextMatrix(2, 1), QStringLiteral("Abbot"));
        QCOMPARE(window->rtb1().Text(), QStringLiteral("Abbot"));
    }

    // ---- Finding cells -------------------------------------------------------------
    // Find Empty Box goes down the current column, passing "+" and "#"
    // lines, wrapping to the top; the current row is never a hit.
    void findEmpty_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QList<int>>("emptied");
        QTest::addColumn<int>("row");

        // The listed rows have their page cell emptied first. From row 3 with rows 5 and 9 empty,
        // the hit is 5. From row 9 with rows 3 and 5 empty, the search wraps to 3. A row of 0
        // stands for no hit.
        QTest::newRow("next-below") << 3 << QList<int>{5, 9} << 5;
        QTest::newRow("wraps-to-top") << 9 << QList<int>{3, 5} << 3;
        QTest::newRow("current-row-is-no-hit") << 5 << QList<int>{5} << 0;
        QTest::newRow("none") << 2 << QList<int>{} << 0;
    }

    void findEmpty()
    {
        QFETCH(int, fromRow);
        QFETCH(QList<int>, emptied);
        QFETCH(int, row);
        startWindow();
        for (int r : emptied)
            setQuietly(r, 4, QString());
        goTo(fromRow, 4);
        // The beep counter is reset before the command runs.
        input().beeps = 0;
        trigger("mnuFindEmpty");
        // With no hit, the grid stays on the starting row and the status reports it.
        QCOMPARE(grid().Row(), row ? row : fromRow);
        QCOMPARE(grid().Col(), 4);
        QCOMPARE(gCurrentRow, row ? row : fromRow);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        if (!row)
            QCOMPARE(status(), QStringLiteral("No Empty cell"));
    }

    // Find Start of Page: the first entry under the "+PAGE" line above,
    // passing over the line directly above; rows 2 and 3 of the batch's
    // first page go to its first entry, or stay.
    void findPageStart_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("row");
        // Row 7 is the second "+PAGE" line and row 1 the first. From row 11 the result is row 8.
        // From row 8, the line directly above is passed over, so the result is row 2, the batch's
        // first entry.
        QTest::newRow("within-second-page") << 11 << 8;
        QTest::newRow("first-entry-goes-to-page-before") << 8 << 2;
        QTest::newRow("within-first-page") << 5 << 2;
        QTest::newRow("first-entry-of-batch-stays") << 2 << 2;
    }

    void findPageStart()
    {
        QFETCH(int, fromRow);
        QFETCH(int, row);
        startWindow();
        goTo(fromRow, 1);
        trigger("mnuFindPageStart");
        QCOMPARE(grid().Row(), row);
        QCOMPARE(gCurrentRow, row);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QVERIFY(window->rtb1View()->isVisibleTo(window.get()));
        // The surname box shows the text of the cell it landed on.
        QCOMPARE(window->rtb1().Text(), grid().TextMatrix(row, 1));
    }

    // Find Next Warning goes to the next cell that fails the row checks and
    // says why; past the last one it says so and stays.
    void findWarning()
    {
        startWindow();
        // An emptied page cell in row 4 is the first failure after row 3, reported as "Blank".
        setQuietly(4, 4, QString());
        goTo(3, 1);
        trigger("mnuFindWarning");
        QCOMPARE(grid().Row(), 4);
        QCOMPARE(grid().Col(), 4);
        QCOMPARE(gCurrentRow, 4);
        QCOMPARE(gCurrentCol, 4);
        QCOMPARE(status(), QStringLiteral("Blank"));
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));

        // The next one, in another column of a later row.
        setQuietly(4, 4, QStringLiteral("12"));
        // With row 4 mended, the next failure is row 5's district, and the district box opens for
        // it.
        trigger("mnuFindWarning");
        QCOMPARE(grid().Row(), 5);
        QCOMPARE(grid().Col(), 3);
        QCOMPARE(status(), QStringLiteral("Missing Volume Code"));
        QCOMPARE(shownBox(), QStringLiteral("tbDistrict"));
        // Leaving it would ask about the district: back on a plain cell.
        {
            // The move back to (4,4) is made with events off, so leaving the district cell asks
            // nothing. Set_TextBox then opens the plain box there.
            EventsOffGuard quiet;
            grid().setRowCol(4, 4);
            gCurrentRow = 4;
            gCurrentCol = 4;
        }
        window->Set_TextBox();

        // From the last row nothing remains, so the grid stays put.
        goTo(grid().Rows() - 1, 4);
        trigger("mnuFindWarning");
        QCOMPARE(grid().Row(), grid().Rows() - 1);
        QCOMPARE(status(), QStringLiteral("No more Errors"));
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
    }

    // Find and Find Next run the cell-entry loop for the cell found: the
    // row left is checked and the right box opens there.
    void findOpensTheBoxOnTheHit()
    {
        startWindow();
        goTo(2, 2);
        // The zero timer fires only once the modal Find dialog's own loop runs, so it must be
        // queued before the trigger call, which blocks until the dialog closes.
        QTimer::singleShot(0, this, [] {
            auto *find = qobject_cast<frmFind *>(QApplication::activeModalWidget());
            QVERIFY(find);
            find->Text1()->setText(QStringLiteral("ann"));
            find->cmdFind()->click();
        });
        trigger("mnuFindString");
        // "ann" finds "Ann" in row 6 of the forenames column, so that column's box opens on it.
        QCOMPARE(grid().Row(), 6);
        QCOMPARE(grid().Col(), 2);
        QCOMPARE(gCurrentRow, 6);
        QCOMPARE(gCurrentCol, 2);
        QCOMPARE(shownBox(), QStringLiteral("tbForeName"));
        QCOMPARE(window->tbForeName().Text(), QStringLiteral("Ann"));

        // A hit in the same row, in another column.
        setQuietly(6, 4, QStringLiteral("99"));
        // Setting the search text directly lets Find Next run without opening the dialog.
        gSearcher->setFindText(QStringLiteral("99"));
        trigger("mnuFindNextString");
        QCOMPARE(grid().Row(), 6);
        QCOMPARE(grid().Col(), 4);
        QCOMPARE(gCurrentCol, 4);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QCOMPARE(window->rtb1().Text(), QStringLiteral("99"));
    }

    // ---- Moving a column's cells -------------------------------------------------
    // Insert Blank moves the column's cells down one from the current row,
    // into a new last row; "+" and "#" lines keep their cells.
    void insertBlankMovesTheColumnDown()
    {
        startWindow();
        const int rows = grid().Rows();
        // Row 6 becomes "12x" and the last row "13z". F5 at (5,4) then empties row 5, pushes row
        // 5's "12" to row 6, and moves row 6's "12x" past the "+PAGE" line at row 7 to row 8. The
        // last value goes into a new last row with no surname.
        setQuietly(6, 4, QStringLiteral("12x"));
        setQuietly(rows - 1, 4, QStringLiteral("13z"));
        goTo(5, 4);
        QTest::keyClick(window->rtb1View(), Qt::Key_F5);
        QCOMPARE(grid().Rows(), rows + 1);
        QCOMPARE(grid().TextMatrix(5, 4), QString());
        QCOMPARE(grid().TextMatrix(6, 4), QStringLiteral("12"));
        QCOMPARE(grid().TextMatrix(7, 4), QString()); // the "+PAGE" line
        QCOMPARE(grid().TextMatrix(8, 4), QStringLiteral("12x"));
        QCOMPARE(grid().TextMatrix(rows, 4), QStringLiteral("13z"));
        QCOMPARE(grid().TextMatrix(rows, 1), QString());
        // The work file's records follow the cells that moved.
        QVERIFY(workRecord(8).endsWith(QLatin1String("\t12x")));
        QVERIFY(workRecord(rows).endsWith(QLatin1String("\t13z")));
        QCOMPARE(gCurrentRow, 5);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QCOMPARE(window->rtb1().Text(), QString());
    }

    // Replace Blank pulls the column's cells up into the blank current
    // cell; a last row left blank goes.
    void replaceBlankPullsTheColumnUp()
    {
        startWindow();
        const int rows = grid().Rows();
        // F6 at the blank (5,4) pulls "12x" up from row 6. Row 6 then takes the next entry's value
        // from past the "+PAGE" line, and the last row's page cell is left empty.
        setQuietly(5, 4, QString());
        setQuietly(6, 4, QStringLiteral("12x"));
        goTo(5, 4);
        QTest::keyClick(window->rtb1View(), Qt::Key_F6);
        QCOMPARE(grid().Rows(), rows);
        QCOMPARE(grid().TextMatrix(5, 4), QStringLiteral("12x"));
        QCOMPARE(grid().TextMatrix(6, 4), QStringLiteral("13"));
        QCOMPARE(grid().TextMatrix(7, 4), QString());
        QCOMPARE(grid().TextMatrix(rows - 1, 4), QString());
        QVERIFY(workRecord(5).endsWith(QLatin1String("\t12x")));
        QCOMPARE(gCurrentRow, 5);
        QCOMPARE(window->rtb1().Text(), QStringLiteral("12x"));

        // A blank last row goes with its record.
        // (row 10 is a comment line, passed over.)
        const int last = grid().Rows() - 1;
        // Row 11 is made blank apart from "13z" in its page cell. Replace Blank at row 9 pulls
        // "13z" up past comment row 10, which leaves row 11 entirely blank, so the row is removed.
        QCOMPARE(last, 11);
        for (int col = 1; col < grid().Cols(); ++col)
            setQuietly(last, col, col == 4 ? QStringLiteral("13z") : QString());
        setQuietly(9, 4, QString());
        goTo(9, 4);
        trigger("mnuInsertUp");
        QCOMPARE(grid().Rows(), last);
        QCOMPARE(grid().TextMatrix(9, 4), QStringLiteral("13z"));
        QVERIFY(workRecord(9).endsWith(QLatin1String("\t13z")));
        // The work file was written whole without it: no record is left.
        QVERIFY(workRecord(last).trimmed().isEmpty());
    }

    // The commands that change many rows write them in one go; the work
    // file is then byte for byte what writing each row alone leaves.
    void manyRowCommandsLeaveTheRowByRowBytes_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<int>("rowsAdded");

        // The answers feed the count prompt and then the rows choice. Filling 5 from row 9 finds
        // only row 11 after comment row 10, so four rows are added. Filling 4 as new rows adds all
        // four.
        QTest::newRow("insert-blank") << "mnuInsertDown" << 5 << 4 << QStringList() << 1;
        QTest::newRow("insert-blank-forenames") << "mnuInsertDown" << 3 << 2 << QStringList() << 1;
        QTest::newRow("replace-blank") << "mnuInsertUp" << 5 << 4 << QStringList() << 0;
        QTest::newRow("replace-blank-surnames") << "mnuInsertUp" << 4 << 1 << QStringList() << 0;
        QTest::newRow("fill-down-existing-rows")
            << "mnuFillDown" << 3 << 4 << QStringList{"2", "Use Existing Rows"} << 0;
        // The comment line below is passed over: one entry there, four new.
        QTest::newRow("fill-down-past-the-end")
            << "mnuFillDown" << 9 << 4 << QStringList{"5", "Use Existing Rows"} << 4;
        QTest::newRow("fill-down-new-rows")
            << "mnuFillDown" << 3 << 4 << QStringList{"4", "Insert New Rows"} << 4;
    }

    void manyRowCommandsLeaveTheRowByRowBytes()
    {
        QFETCH(QString, command);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QStringList, answers);
        QFETCH(int, rowsAdded);

        startWindow();
        const int rows = grid().Rows();
        if (command == QLatin1String("mnuInsertUp"))
            setQuietly(row, col, QString());
        goTo(row, col);
        script->answer(answers);
        trigger(command.toLatin1().constData());
        QCOMPARE(grid().Rows(), rows + rowsAdded);
        // The current row does not move, whatever the command added.
        QCOMPARE(gCurrentRow, row);

        QFile file(clsWorkFile::WorkFilePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray together = file.readAll();
        // Row 1, the first "+PAGE" line, has no record of its own.
        for (int r = 2; r < grid().Rows(); ++r)
            QVERIFY(gWorkFile->SaveRowToWork(r));
        QVERIFY(file.seek(0));
        QCOMPARE(file.readAll(), together);
    }

    void replaceBlankOnAFilledCellMovesNothing()
    {
        startWindow();
        goTo(5, 4);
        gChangeMonitor->ClearChange();
        const QStringList before = column(4);
        input().beeps = 0;
        // Row 5 is not blank, so the command refuses: the column is unchanged and the status says
        // why.
        trigger("mnuInsertUp");
        QCOMPARE(column(4), before);
        QCOMPARE(status(), QStringLiteral("Cell must be blank"));
        QCOMPARE(gCurrentRow, 5);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
    }

    // ---- Rows ------------------------------------------------------------------------
    // A row deleted and put back keeps its cells and what it let through
    // unchecked; the work file follows each step.
    void deleteAndReplaceRow()
    {
        startWindow();
        const int rows = grid().Rows();
        const QStringList row4 = rowTexts(4);
        const QString label = grid().TextMatrix(4, 0);
        // Row 4's district is marked as let through unchecked. Replace Row stays hidden until a
        // row has been deleted.
        gTranscription->SetDistrictNotValidated(4);
        QAction *replace = window->MenuItem(QStringLiteral("mnuReplaceRow"));
        QVERIFY(!replace->isVisible());
        goTo(4, 1);
        script->answer(QStringLiteral("Yes"));
        // F8 asks before deleting a row with data, naming the row by its label in column 0. After
        // the delete, row 5's ADAMS/Mary moves up to row 4, bringing its own validated flag with
        // it.
        QTest::keyClick(window->rtb1View(), Qt::Key_F8);
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QStringLiteral("There is data in Row %1 ! Delete anyway?").arg(label));
        QCOMPARE(grid().Rows(), rows - 1);
        QCOMPARE(grid().TextMatrix(4, 1), QStringLiteral("ADAMS"));
        QCOMPARE(grid().TextMatrix(4, 2), QStringLiteral("Mary"));
        QVERIFY(gTranscription->IsDistrictValidated(4));
        QVERIFY(replace->isVisible());
        QCOMPARE(gCurrentRow, 4);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QVERIFY(workRecord(rows - 1).trimmed().isEmpty());
        QVERIFY(workRecord(4).contains(QLatin1String("Mary")));

        // Replace Row restores row 4's cells and its unchecked district flag, pushes Mary back to
        // row 5, and hides the item again.
        trigger("mnuReplaceRow");
        QCOMPARE(grid().Rows(), rows);
        QCOMPARE(rowTexts(4), row4);
        QVERIFY(!gTranscription->IsDistrictValidated(4));
        QVERIFY(gTranscription->IsDistrictValidated(5));
        QVERIFY(!replace->isVisible());
        QVERIFY(workRecord(4).contains(QLatin1String("J_HN")));
        QVERIFY(workRecord(5).contains(QLatin1String("Mary")));
    }

    void insertRowFromTheRowMenu()
    {
        startWindow();
        const int rows = grid().Rows();
        goTo(3, 2);
        FlexGridView *view = window->gridView();
        // The click lands 3 pixels inside the header section of row 4. This makes row 4 current
        // and opens the row menu, which is hidden so the test can go on.
        QTest::mouseClick(view->verticalHeader()->viewport(), Qt::RightButton, {},
                          QPoint(5, view->verticalHeader()->sectionViewportPosition(4) + 3));
        QCOMPARE(gCurrentRow, 4);
        QVERIFY(window->RowPopup()->isVisible());
        window->RowPopup()->hide();
        // The inserted blank row takes row 4, pushing J_HN to row 5, and the cursor moves to the
        // surname column.
        trigger("mnuInsertRow2");
        QCOMPARE(grid().Rows(), rows + 1);
        QCOMPARE(rowTexts(4).join(QString()), QString());
        QCOMPARE(grid().TextMatrix(5, 1), QStringLiteral("ADAMS"));
        QCOMPARE(grid().TextMatrix(5, 2).trimmed(), QStringLiteral("J_HN"));
        QCOMPARE(grid().Row(), 4);
        QCOMPARE(grid().Col(), 1);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QVERIFY(workRecord(5).contains(QLatin1String("J_HN")));
    }

    // The cell menu acts on the clicked row in the current column.
    void insertBlankFromTheCellMenu()
    {
        startWindow();
        setQuietly(4, 4, QStringLiteral("12x"));
        goTo(2, 4);
        FlexGridView *view = window->gridView();
        // Clicking a cell in column 1 changes the row only; the current column stays 4, so the
        // command works on the page column.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {},
                          view->visualRect(view->model()->index(4, 1)).center());
        QCOMPARE(gCurrentRow, 4);
        QVERIFY(window->CellPopup()->isVisible());
        window->CellPopup()->hide();
        trigger("mnuInsertDown2");
        QCOMPARE(grid().TextMatrix(4, 4), QString());
        QCOMPARE(grid().TextMatrix(5, 4), QStringLiteral("12x"));
        QCOMPARE(grid().TextMatrix(4, 1), QStringLiteral("ADAMS"));
    }

    // The commands that change the grid refuse while the open cell may
    // not be left (it says why) or while the window is busy (silently).
    void gridCommandsRefuse_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("busy");
        // Each command runs twice: once with an invalid surname open ("+" not first) and once with
        // the window saving. setBSaving is cleared straight after the trigger so the checks and
        // later steps are not blocked. Neither case opens a dialog.
        for (const char *command : {"mnuInsertRow", "mnuDelRow", "mnuInsertDown", "mnuInsertUp",
                                    "mnuFindEmpty", "mnuFindPageStart", "mnuFindWarning"}) {
            QTest::newRow(QByteArray(command).append("-invalid").constData())
                << QString::fromLatin1(command) << false;
            QTest::newRow(QByteArray(command).append("-busy").constData())
                << QString::fromLatin1(command) << true;
        }
    }

    void gridCommandsRefuse()
    {
        QFETCH(QString, command);
        QFETCH(bool, busy);
        startWindow();
        goTo(9, 1);
        if (busy)
            window->setBSaving(true);
        else
            setQuietly(9, 1, QStringLiteral("AL+LEN"));
        const QStringList before = column(1);
        trigger(command.toLatin1().constData());
        window->setBSaving(false);
        QCOMPARE(column(1), before);
        QCOMPARE(grid().Row(), 9);
        QCOMPARE(gCurrentRow, 9);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        if (!busy)
            QCOMPARE(status(), QStringLiteral("Invalid Surname: + Must be 1st char"));
        QVERIFY(script->records().isEmpty());
    }

    // ---- The open box ----------------------------------------------------------------
    // F9 and Shift+F9 reach the menu's commands from every box.
    void deleteWordAndClearBox_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("clear");
        QTest::addColumn<QString>("text");
        // F9 removes the last word, leaving "John " of the forenames in row 3 or nothing of the
        // single-word surname. Shift+F9 empties the box.
        QTest::newRow("word-surname") << 3 << 1 << false << "";
        QTest::newRow("word-forenames") << 3 << 2 << false << "John ";
        QTest::newRow("clear-forenames") << 3 << 2 << true << "";
        QTest::newRow("clear-surname") << 2 << 1 << true << "";
    }

    void deleteWordAndClearBox()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(bool, clear);
        QFETCH(QString, text);
        startWindow();
        goTo(row, col);
        QWidget *view = col == 1 ? static_cast<QWidget *>(window->rtb1View())
                                 : window->tbForeNameView();
        QTest::keyClick(view, Qt::Key_F9, clear ? Qt::ShiftModifier : Qt::NoModifier);
        const RichTextBox &box = col == 1 ? window->rtb1() : window->tbForeName();
        QCOMPARE(box.Text(), text);
    }

    // Fill: the district column only beeps; elsewhere the box fills.
    void fillFromTheMenu()
    {
        startWindow();
        goTo(4, 1);
        // Shift+Insert asks for a row count, titled "Pelkar FillUp", and then for a Yes. Filling
        // one row from row 4 leaves row 3's surname "ADAMS", and the current row stays 4.
        script->answer({QStringLiteral("1"), QStringLiteral("Yes")});
        QTest::keyClick(window->rtb1View(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(script->records().size(), 2);
        QCOMPARE(script->records().at(0).kind, QStringLiteral("input"));
        QCOMPARE(script->records().at(0).title, QStringLiteral("Pelkar FillUp"));
        QCOMPARE(grid().TextMatrix(3, 1), QStringLiteral("ADAMS"));
        QCOMPARE(gCurrentRow, 4);

        script->clearRecords();
        // With beeping on, Fill in the district column beeps once and opens no dialog.
        gProject->setBeepit(true);
        goTo(4, 3);
        input().beeps = 0;
        trigger("mnuFillDown");
        QCOMPARE(input().beeps, 1);
        QVERIFY(script->records().isEmpty());
    }

    // Copy Surname puts the row's surname into the mother's column and
    // moves on; on any other column it does nothing.
    void copySurname()
    {
        startWindow();
        // A second batch, one with a mother's column, is copied into the save path. The copy is
        // given owner read and write permission before it is restored, and the form is then laid
        // out again.
        const QString mother = QDir(gProject->SavePath()).filePath(QStringLiteral("mother.ZEL"));
        QVERIFY(QFile::copy(QDir(QStringLiteral(PELKAR_FIXTURES))
                                .filePath(QStringLiteral("batch-births-mother-film/input.ZEL")),
                            mother));
        QVERIFY(QFile::setPermissions(mother, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(gTranscription->Restore(mother));
        window->SetUpMainForm();
        script->clearRecords();
        const int motherCol = gTranscription->MotherCol();
        QCOMPARE(motherCol, 3);

        goTo(2, 1);
        // From column 1 the command does nothing: the text and the column stay as they were.
        window->mnuCopySurname_Click();
        QCOMPARE(grid().TextMatrix(2, 1), QStringLiteral("BAKER"));
        QCOMPARE(grid().Col(), 1);

        setQuietly(2, motherCol, QString());
        goTo(2, motherCol);
        // On the emptied mother's cell, the row's surname is copied in and the cursor moves one
        // column right.
        window->mnuCopySurname_Click();
        QCOMPARE(grid().TextMatrix(2, motherCol), QStringLiteral("BAKER"));
        QCOMPARE(grid().Row(), 2);
        QCOMPARE(grid().Col(), motherCol + 1);
    }

    // ---- Letting one entry through --------------------------------------------------
    void validateEntryAsksThenToggles_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("district")
            << 3
            << "This option will prevent Pelkar from doing any validation on this District and "
               "Volume Number.\r\nThis may result in a file which cannot be uploaded if you "
               "enter an invalid District Name.\r\nAre you certain this is what you want to do?";
        QTest::newRow("page")
            << 4
            << "This option will prevent Pelkar from doing any validation on this Page "
               "Number.\r\nThis may result in a file which cannot be uploaded if you enter an "
               "invalid Page Number.\r\nAre you certain this is what you want to do?";
    }

    void validateEntryAsksThenToggles()
    {
        QFETCH(int, col);
        QFETCH(QString, prompt);
        startWindow();
        goTo(5, col);
        QAction *item = window->MenuItem(QStringLiteral("mnuValidateEntry"));
        QVERIFY(item->isEnabled());
        // The lambda picks the flag that matches the column: the district or the page flag of row
        // 5.
        const auto validated = [col] {
            return col == 3 ? gTranscription->IsDistrictValidated(5)
                            : gTranscription->IsPageValidated(5);
        };

        script->answer(QStringLiteral("No"));
        // Shift+F1 goes to whichever box is open: the district box for column 3, the surname box
        // for the page column. Answering No leaves the item unchecked and the entry still checked.
        QTest::keyClick(shownBox() == QLatin1String("rtb1")
                            ? static_cast<QWidget *>(window->rtb1View())
                            : window->tbDistrictView(),
                        Qt::Key_F1, Qt::ShiftModifier);
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt, prompt);
        QCOMPARE(script->records().at(0).style, Mb::YesNo | Mb::Exclamation);
        QVERIFY(!item->isChecked());
        QVERIFY(validated());

        script->answer(QStringLiteral("Yes"));
        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(!validated());

        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(validated());

        // The page is asked about once; the district every time.
        script->clearRecords();
        // Only the district asks again; the page was confirmed once already.
        if (col == 3)
            script->answer(QStringLiteral("Yes"));
        item->trigger();
        QCOMPARE(script->records().size(), col == 3 ? 1 : 0);
        QVERIFY(item->isChecked());
        QVERIFY(!validated());
    }

    // ---- The list editors -------------------------------------------------------------
    void editorRefusedWhileACreditLineStands()
    {
        startWindow();
        // Comment row 10 is turned into a "+CREDIT" line. The district editor then refuses with
        // one prompt naming that row, and the main window stays shown.
        setQuietly(10, 1, QStringLiteral("+CREDIT,Ann,Smith,x"));
        goTo(3, 1);
        script->answer(QStringLiteral("Ok"));
        trigger("mnuEditDistricts");
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QStringLiteral("There is a +Credit entry at row 10\r\nThese must be moved to "
                                "the Header Form - Click on that entry and then Press Tab\r\nThe "
                                "requested action cannot happen until this entry is removed"));
        QVERIFY(window->isVisible());
        QVERIFY(!window->findChild<frmDistricts *>());
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
    }

    void editorReturnsToTheBox()
    {
        startWindow();
        goTo(3, 1);
        trigger("mnuEditDistricts");
        auto *editor = window->findChild<frmDistricts *>();
        QVERIFY(editor && editor->isVisible());
        QVERIFY(!window->isVisible());
        QPointer<QWidget> guard(editor);
        // Closing the editor brings the main window back with the surname box open. The editor
        // itself is removed later, hence the retrying check.
        editor->close();
        QVERIFY(window->isVisible());
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QTRY_VERIFY(guard.isNull());
    }
};

PELKAR_TEST(tst_Form1Edit)
#include "tst_Form1Edit.moc"
