// The cell-entry loop as the transcriber meets it: each move of the grid's
// current cell (keys in the entry box, clicks on the grid) checks the cell
// left and lays the right entry box over the new cell; a refused cell keeps
// the box; a typed surname reaches the grid and, once its row is left, the
// work file.

#include "MainWindowFixture.h"

#include "core/FormRegistry.h"
#include "core/ScriptedServices.h"
#include "core/Services.h"
#include "core/clsEvents.h"
#include "entry/RichTextBox.h"
#include "entry/RichTextView.h"
#include "entry/frmCopyPaste.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridView.h"
#include "mainwindow/Form1BoxParts.h"
#include "mainwindow/ShowStatus.h"
#include "transcription/clsWorkFile.h"
#include "windows/clsTressel.h"
#include "windows/frmPickList.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTest>
#include <QStyleOptionViewItem>
#include <QWindow>

#include <cmath>

namespace {

QString readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

// A companion value as the companion reads it from the per-user file.
QString companionValue(const QString &key)
{
    const QString app = QStringLiteral("Pelkar");
    QSettings raw(QSettings(QSettings::IniFormat, QSettings::UserScope, app, app).fileName(),
                  QSettings::IniFormat);
    return raw.value(clsTressel::section() + u'/' + key, QStringLiteral("<none>")).toString();
}

frmPickList *pickList()
{
    return qobject_cast<frmPickList *>(FindForm(QStringLiteral("frmPickList")));
}

} // namespace

class tst_Form1EnterCell : public MainWindowFixture
{
    Q_OBJECT

    // The grid cell's rectangle on the window's central widget.
    QRect cellRect(int row, int col) const
    {
        FlexGridView *view = window->gridView();
        const QRect r = view->visualRect(view->model()->index(row, col));
        return QRect(view->viewport()->mapTo(window->centralWidget(), r.topLeft()), r.size());
    }

    void clickCell(int row, int col)
    {
        FlexGridView *view = window->gridView();
        if (row == 0) {
            QHeaderView *titles = view->horizontalHeader();
            QTest::mouseClick(titles->viewport(), Qt::LeftButton, {},
                              QPoint(titles->sectionViewportPosition(col) + 5,
                                     titles->height() / 2));
            return;
        }
        const QRect r = view->visualRect(view->model()->index(row, col));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, r.center());
    }

    // The one entry box on view ("" when none).
    QString shownBox() const
    {
        QStringList shown;
        for (RichTextView *v :
             {window->rtb1View(), window->tbForeNameView(), window->tbDistrictView()}) {
            if (v->isVisibleTo(window.get()))
                shown << v->objectName();
        }
        return shown.join(u',');
    }

    QWidget *shownBoxView() const
    {
        for (RichTextView *v :
             {window->rtb1View(), window->tbForeNameView(), window->tbDistrictView()}) {
            if (v->isVisibleTo(window.get()))
                return v;
        }
        return nullptr;
    }

private slots:
    // Started: the general box lies over the first entry's surname, ready
    // for typing, with the surname's help topic.
    void firstBoxIsOverTheFirstCell()
    {
        startWindow();
        FlexGrid &grid = window->fgInput();
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QCOMPARE(window->rtb1().Text(), QStringLiteral("ABBOT"));
        QVERIFY(window->rtb1View()->geometry().contains(cellRect(2, 1).center()));
        QCOMPARE(window->rtb1View()->property("HelpContextID").toInt(), 6135);
        QCOMPARE(window->CurrentRow(), 1);
    }

    void moves_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromCol");
        // "click:r,c" on the grid, or a key typed into the shown box.
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("box");

        QTest::newRow("tab-surname-to-forenames") << 2 << 1 << "Tab" << 2 << 2 << "tbForeName";
        QTest::newRow("enter-surname-to-forenames") << 2 << 1 << "Return" << 2 << 2 << "tbForeName";
        QTest::newRow("down-to-next-row") << 2 << 1 << "Down" << 3 << 1 << "rtb1";
        QTest::newRow("up-from-first-entry-stays") << 2 << 1 << "Up" << 2 << 1 << "rtb1";
        QTest::newRow("tab-page-to-next-row") << 2 << 4 << "Tab" << 3 << 1 << "rtb1";
        QTest::newRow("click-district") << 2 << 1 << "click:4,3" << 4 << 3 << "tbDistrict";
        QTest::newRow("click-forenames") << 2 << 1 << "click:5,2" << 5 << 2 << "tbForeName";
        QTest::newRow("click-page") << 3 << 1 << "click:5,4" << 5 << 4 << "rtb1";
        // "+" and "#" lines are edited in column 1 only.
        QTest::newRow("click-page-line-col-2") << 2 << 1 << "click:7,2" << 7 << 1 << "rtb1";
        QTest::newRow("click-comment-line-col-3") << 2 << 1 << "click:10,3" << 10 << 1 << "rtb1";
        // The batch's first "+PAGE" line is never entered.
        QTest::newRow("click-first-page-line") << 3 << 1 << "click:1,2" << 3 << 1 << "rtb1";
        QTest::newRow("click-titles") << 3 << 1 << "click:0,2" << 3 << 1 << "rtb1";
    }

    void moves()
    {
        QFETCH(int, fromRow);
        QFETCH(int, fromCol);
        QFETCH(QString, action);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, box);
        startWindow();
        FlexGrid &grid = window->fgInput();
        grid.setRowCol(fromRow, fromCol);
        QCOMPARE(grid.Row(), fromRow);
        QCOMPARE(grid.Col(), fromCol);

        if (action.startsWith(QLatin1String("click:"))) {
            const QStringList rc = action.mid(6).split(u',');
            clickCell(rc.at(0).toInt(), rc.at(1).toInt());
        } else {
            QWidget *target = shownBoxView();
            QVERIFY(target);
            const Qt::Key key = action == QLatin1String("Tab")      ? Qt::Key_Tab
                                : action == QLatin1String("Return") ? Qt::Key_Return
                                : action == QLatin1String("Down")   ? Qt::Key_Down
                                                                    : Qt::Key_Up;
            QTest::keyClick(target, key);
        }
        QCOMPARE(grid.Row(), row);
        QCOMPARE(grid.Col(), col);
        QCOMPARE(gCurrentRow, row);
        QCOMPARE(gCurrentCol, col);
        QCOMPARE(shownBox(), box);
        QWidget *shown = shownBoxView();
        QVERIFY(shown->geometry().contains(cellRect(row, col).center()));
        QVERIFY(shown->hasFocus() || !window->isActiveWindow());
    }

    // A surname that may not be left keeps the box on it, says why, and
    // its row is not written to the work file.
    void invalidCellIsRefused()
    {
        startWindow();
        FlexGrid &grid = window->fgInput();
        const QString workBefore = readAll(clsWorkFile::WorkFilePath());
        {
            EventsOffGuard quiet;
            grid.setTextMatrix(2, 1, QStringLiteral("AB+BOT"));
        }
        clickCell(4, 1);
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 1);
        QCOMPARE(gCurrentRow, 2);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QVERIFY(window->rtb1View()->geometry().contains(cellRect(2, 1).center()));
        QCOMPARE(window->gShowStatus()->message(),
                 QStringLiteral("Invalid Surname: + Must be 1st char"));
        QCOMPARE(readAll(clsWorkFile::WorkFilePath()), workBefore);
    }

    // The transcriber types at once after the start: the surname goes into
    // the grid cell, and into the work file once its cell is left.
    void typedSurnameReachesGridAndWorkFile()
    {
        startWindow();
        FlexGrid &grid = window->fgInput();
        QWidget *box = shownBoxView();
        QCOMPARE(box, static_cast<QWidget *>(window->rtb1View()));
        window->rtb1().setText(QString()); // the box writes the cell as it changes
        QCOMPARE(grid.TextMatrix(2, 1), QString());
        QTest::keyClicks(box, QStringLiteral("ADAMS"));
        QTest::keyClick(box, Qt::Key_Tab);
        // Cased by the surname column's rule (capital first).
        QCOMPARE(grid.TextMatrix(2, 1), QStringLiteral("Adams"));
        QCOMPARE(grid.Row(), 2);
        QCOMPARE(grid.Col(), 2);
        QCOMPARE(shownBox(), QStringLiteral("tbForeName"));
        // The cell left is in the work file at once: a crash now would cost
        // nothing typed.
        QVERIFY(readAll(clsWorkFile::WorkFilePath()).contains(QLatin1String("Adams")));

        clickCell(3, 1);
        QCOMPARE(grid.Row(), 3);
        const QString work = readAll(clsWorkFile::WorkFilePath());
        QVERIFY(work.contains(QLatin1String("Adams")));
    }

    // The ruler follows the entry rows crossed, "+" and "#" lines not
    // counted; into the first entry it goes home (0); within a row, never.
    void rulerFollowsRows_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("fromCol");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<QString>("calls");
        QTest::newRow("down-three") << 2 << 1 << 5 << 1 << "Ruler3";
        QTest::newRow("over-a-page-line") << 6 << 1 << 8 << 1 << "Ruler1";
        QTest::newRow("over-a-comment-line") << 9 << 1 << 11 << 1 << "Ruler1";
        QTest::newRow("up-two") << 5 << 1 << 3 << 1 << "Ruler-2";
        QTest::newRow("home-to-first-entry") << 4 << 1 << 2 << 1 << "Ruler0";
        QTest::newRow("same-row") << 3 << 1 << 3 << 4 << "";
    }

    void rulerFollowsRows()
    {
        QFETCH(int, fromRow);
        QFETCH(int, fromCol);
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        QFETCH(QString, calls);
        startWindow();
        gProject->setAutoMoveRuler(true);
        window->fgInput().setRowCol(fromRow, fromCol);
        scan.calls.clear();
        clickCell(toRow, toCol);
        QCOMPARE(window->fgInput().Row(), toRow);
        QCOMPARE(scan.calls.join(u','), calls);
    }

    // Leaving the "+PAGE" line gives it back its colours.
    void pageLineLeftIsRecoloured()
    {
        startWindow();
        FlexGrid &grid = window->fgInput();
        grid.setRowCol(7, 1);
        {
            EventsOffGuard quiet;
            grid.setCellBackColorAt(7, 1, 0x0000FF);
            grid.setCellBackColorAt(7, 3, 0x0000FF);
        }
        clickCell(8, 1);
        QCOMPARE(grid.Row(), 8);
        grid.setRowCol(7, 1); // events pass; the cell is read back below
        QCOMPARE(grid.CellBackColor(), Transcription::kHeaderGreen);
        {
            EventsOffGuard quiet;
            grid.setCol(3);
        }
        QCOMPARE(grid.CellBackColor(), Transcription::kWhite);
    }

    // On a deaths batch with the age ignored, the age column is stepped
    // over in the direction of travel.
    void ageColumnSteppedOver_data()
    {
        QTest::addColumn<int>("fromCol");
        QTest::addColumn<int>("col");
        QTest::newRow("rightwards-to-district") << 2 << 4;
        QTest::newRow("leftwards-to-forenames") << 5 << 2;
    }

    void ageColumnSteppedOver()
    {
        QFETCH(int, fromCol);
        QFETCH(int, col);
        startWindow();
        const QString deaths = QDir(gProject->SavePath()).filePath(QStringLiteral("1950D1E0201.ZEL"));
        QFile::remove(deaths);
        QVERIFY(QFile::copy(QDir(QStringLiteral(PELKAR_FIXTURES))
                                .filePath(QStringLiteral("batch-deaths-age-film/input.ZEL")),
                            deaths));
        QVERIFY(QFile::setPermissions(deaths, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(gTranscription->Restore(deaths));
        window->SetUpMainForm();
        QVERIFY(gProject->bDeath());
        QCOMPARE(gTranscription->AaDCol(), 3);
        gProject->setIgnoreAaD(true);
        FlexGrid &grid = window->fgInput();
        grid.setRowCol(2, fromCol);
        clickCell(2, 3);
        QCOMPARE(grid.Col(), col);
        QCOMPARE(gCurrentCol, col);
        QWidget *shown = shownBoxView();
        QVERIFY(shown);
        QVERIFY(shown->geometry().contains(cellRect(2, col).center()));
    }

    // A right click on a cell moves there and pops up the cell menu; on a
    // row label the row menu; either keeps the box over the cell.
    void rightClickPopsUpTheMenus_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("cellMenu");
        QTest::newRow("cell") << 1 << true;
        QTest::newRow("row-label") << 0 << false;
    }

    void rightClickPopsUpTheMenus()
    {
        QFETCH(int, col);
        QFETCH(bool, cellMenu);
        startWindow();
        FlexGridView *view = window->gridView();
        QPoint at;
        QWidget *target = view->viewport();
        if (col == 0) {
            target = view->verticalHeader()->viewport();
            at = QPoint(5, view->verticalHeader()->sectionViewportPosition(4) + 3);
        } else {
            at = view->visualRect(view->model()->index(4, col)).center();
        }
        QTest::mouseClick(target, Qt::RightButton, {}, at);
        QCOMPARE(window->fgInput().Row(), 4);
        QCOMPARE(gCurrentRow, 4);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QMenu *shown = cellMenu ? window->CellPopup() : window->RowPopup();
        QMenu *other = cellMenu ? window->RowPopup() : window->CellPopup();
        QVERIFY(shown->isVisible());
        QVERIFY(!other->isVisible());
        shown->hide();
    }

    // The side scroll bar: a step moves the current row with it; dragging
    // the thumb only scrolls the view.
    void scrollBarMovesOrScrolls()
    {
        startWindow();
        FlexGrid &grid = window->fgInput();
        QScrollBar *bar = window->VScroll1();
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(gCurrentRow, 3);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));

        bar->setSliderDown(true);
        bar->setSliderPosition(8);
        bar->setSliderDown(false);
        QCOMPARE(grid.Row(), 3);
        QCOMPARE(gCurrentRow, 3);
    }

    // The pick list hangs under the district box; where the screen ends
    // too close below, it goes above the box instead, unless it would then
    // leave the screen's top.
    void pickListUnderOrAboveTheBox_data()
    {
        QTest::addColumn<int>("windowTop");
        // Screen pixels left under the cell beyond the list's own height.
        QTest::addColumn<int>("roomBelow");
        QTest::addColumn<bool>("above");
        QTest::newRow("room-below") << 400 << 200 << false;
        QTest::newRow("screen-ends-below") << 400 << 10 << true;
        QTest::newRow("no-room-above-either") << 0 << 10 << false;
    }

    void pickListUnderOrAboveTheBox()
    {
        QFETCH(int, windowTop);
        QFETCH(int, roomBelow);
        QFETCH(bool, above);
        startWindow();
        gProject->setDistPick(true);
        gProject->setDropDownPick(true);
        window->move(0, windowTop);
        frmPickList *pick = pickList();
        QVERIFY(pick);
        FlexGridView *view = window->gridView();
        const int districtCol = gTranscription->DistrictCol();
        const QRect local = view->visualRect(view->model()->index(4, districtCol));
        const QRect cell(view->viewport()->mapToGlobal(local.topLeft()), local.size());
        const int height = pick->frameGeometry().height();
        QVERIFY(cell.top() < height + 50 ? windowTop == 0 : windowTop > 0);
        auto &screen = static_cast<ScriptedScreen &>(Services::screen());
        screen.rect = QRect(0, 0, 1920, cell.bottom() + 1 + height + roomBelow);

        clickCell(4, districtCol);
        QCOMPARE(shownBox(), QStringLiteral("tbDistrict"));
        QVERIFY(pick->isVisible());
        const QRect placed = pick->frameGeometry();
        // The grid's own cell rectangle and the one the list is placed by
        // may differ by the rounding of a pixel.
        const int edge = above ? placed.bottom() + 1 : placed.top();
        const int expected = above ? cell.top() : cell.bottom() + 1;
        QVERIFY2(std::abs(edge - expected) <= 2,
                 qPrintable(QStringLiteral("list edge %1, cell edge %2").arg(edge).arg(expected)));
        QVERIFY(std::abs(placed.left() - cell.left()) <= 2);
    }

    // The drop-down list is a frameless list right under the box it serves,
    // as a combo box's list is, and the box keeps the keyboard: letters
    // typed go on narrowing it. Where the system places no windows (a
    // Wayland session) the list is a popup attached to the main window,
    // the free list too, which then stands under the box, as wide as the
    // transcriber made it.
    void pickListUnderTheBoxLeavesItTheKeyboard_data()
    {
        QTest::addColumn<bool>("systemPlaces");
        QTest::addColumn<bool>("dropDown");
        QTest::newRow("drop-down") << true << true;
        QTest::newRow("drop-down, compositor places") << false << true;
        QTest::newRow("free list, compositor places") << false << false;
    }

    void pickListUnderTheBoxLeavesItTheKeyboard()
    {
        QFETCH(bool, systemPlaces);
        QFETCH(bool, dropDown);
        auto &screen = static_cast<ScriptedScreen &>(Services::screen());
        screen.windowPlaces = systemPlaces;
        startWindow();
        gProject->setForePick(true);
        if (dropDown)
            window->MenuItem(QStringLiteral("mnuDropDownPicklist"))->trigger();
        QCOMPARE(gProject->DropDownPick(), dropDown);
        window->move(0, 40);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), kHangMsecs));
        frmPickList *pick = pickList();
        QVERIFY(pick);
        const int width = pick->width();

        const int forenames = gTranscription->ForenamesCol();
        clickCell(4, forenames);
        QCOMPARE(shownBox(), QStringLiteral("tbForeName"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Jo"));
        QTRY_VERIFY(pick->isVisible());

        QCOMPARE(pick->windowType(), systemPlaces ? Qt::Tool : Qt::ToolTip);
        if (dropDown)
            QVERIFY(pick->windowFlags().testFlag(Qt::FramelessWindowHint) || !systemPlaces);
        QVERIFY(pick->windowFlags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(pick->testAttribute(Qt::WA_ShowWithoutActivating));
        QCOMPARE(pick->windowHandle()->transientParent(), window->windowHandle());
        // (The offscreen platform gives even a popup a frame.)
        if (systemPlaces)
            QCOMPARE(pick->frameGeometry(), pick->geometry());
        // The cell with its grid lines, as the box covers it.
        FlexGridView *view = window->gridView();
        const QRect local = view->visualRect(view->model()->index(4, forenames));
        const QRect cell(view->viewport()->mapToGlobal(local.topLeft()),
                         QSize(view->columnWidth(forenames), view->rowHeight(4)));
        QCOMPARE(pick->geometry().topLeft(), QPoint(cell.left(), cell.bottom() + 1));
        QCOMPARE(pick->width(), dropDown ? cell.width() : width);

        // The keyboard stayed with the box. (The offscreen platform activates
        // every window it shows but a popup, whatever its hints say: the
        // tool window's hints are checked above.)
        if (!systemPlaces) {
            QCOMPARE(QApplication::activeWindow(), window.get());
            QCOMPARE(QApplication::focusWidget(), window->tbForeNameView());
        }
    }

    // A Wayland compositor takes a window's popups away when another window
    // gets the keyboard, and Qt then closes them. The pick list, which
    // refuses every other close, must not stay on view there: drawn into
    // again, a popup taken away makes the compositor end the program's
    // connection. It and the paste texts come back once the main window has
    // the keyboard again.
    void popupsTakenAwayComeBackWithTheKeyboard()
    {
        static_cast<ScriptedScreen &>(Services::screen()).windowPlaces = false;
        startWindow();
        gProject->setForePick(true);
        gProject->setCopyPaste(true);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get(), kHangMsecs));
        window->setPasteTexts(window->boxParts());
        QWidget *paste = window->boxParts()->pasteWindow();
        paste->show();
        clickCell(4, gTranscription->ForenamesCol());
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Jo"));
        frmPickList *pick = pickList();
        QTRY_VERIFY(pick && pick->isVisible());
        QTRY_VERIFY(paste->isVisible());

        // What Qt does when the compositor takes the popups away.
        QWidget other;
        other.show();
        QVERIFY(QTest::qWaitForWindowActive(&other, kHangMsecs));
        pick->windowHandle()->close();
        paste->windowHandle()->close();
        QVERIFY(!pick->isVisible());
        QVERIFY(pick->Dismissed());
        QVERIFY(!paste->isVisible());

        other.hide();
        window->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), window.get());
        QTRY_VERIFY(pick->isVisible());
        QVERIFY(!pick->Dismissed());
        QVERIFY(paste->isVisible());
        // The box types on with the list beside it.
        QTest::keyClicks(window->tbForeNameView(), QStringLiteral("s"));
        QCOMPARE(QApplication::focusWidget(), window->tbForeNameView());
        QVERIFY(pick->isVisible());
    }

    // The entry box's frame is its outermost pixels on any screen: at 150%
    // a frame drawn a logical pixel inside the box's edge left a strip of
    // the box below and to the right of it, which looked like the cell
    // showing past the box. (Run at QT_SCALE_FACTOR=1.5 and 2 too.)
    void boxFrameIsItsOutermostPixels()
    {
        startWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), kHangMsecs));
        for (const int col : {1, gTranscription->ForenamesCol(), gTranscription->DistrictCol()}) {
            clickCell(4, col);
            QWidget *box = shownBoxView();
            QVERIFY(box);
            const QImage shot = box->grab().toImage();
            const QRgb frame = box->palette().color(QPalette::Mid).rgb();
            const int midX = shot.width() / 2;
            const int midY = shot.height() / 2;
            const QString where = QStringLiteral("column %1").arg(col);
            QVERIFY2(shot.pixel(midX, 0) == frame, qPrintable(where + " top"));
            QVERIFY2(shot.pixel(midX, shot.height() - 1) == frame, qPrintable(where + " bottom"));
            QVERIFY2(shot.pixel(0, midY) == frame, qPrintable(where + " left"));
            QVERIFY2(shot.pixel(shot.width() - 1, midY) == frame, qPrintable(where + " right"));
        }
    }

    // Every entry box lies over its cell as the grid draws it, in the
    // screen's own pixels: its frame over the grid line above the cell and
    // the cell's own lines right and below, the line left of it (the cell
    // before's) left showing. The forename and district boxes were placed
    // from the grid's sizes, a pixel off the cell the grid draws: over a
    // strip of the row above, the cell's lines below and right showing.
    // (Run at QT_SCALE_FACTOR=1.5 and 2 too, where the lines are one or two
    // pixels.)
    void boxCoversItsCell_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        for (const int row : {3, 4}) {
            for (const char *column : {"surname", "forenames", "district"})
                QTest::addRow("%s, row %d", column, row) << row << QString::fromLatin1(column);
        }
    }

    void boxCoversItsCell()
    {
        QFETCH(int, row);
        QFETCH(QString, column);
        startWindow();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get(), kHangMsecs));
        const int col = column == QLatin1String("surname")     ? 1
                        : column == QLatin1String("forenames") ? gTranscription->ForenamesCol()
                                                               : gTranscription->DistrictCol();
        clickCell(row, col);
        auto *box = qobject_cast<RichTextView *>(shownBoxView());
        QVERIFY(box);
        // No letter in the box, whose edges of grey could pass for its frame.
        box->box()->setText(QString());
        const qreal ratio = window->devicePixelRatioF();
        const QRect logical(box->mapTo(window.get(), QPoint(0, 0)), box->size());
        const QImage with = window->grab().toImage();
        box->hide();
        const QImage without = window->grab().toImage();
        box->show();
        QStyleOptionViewItem option;
        option.initFrom(window->gridView());
        const QRgb line = QColor::fromRgba(QRgb(window->gridView()->style()->styleHint(
                                               QStyle::SH_Table_GridLineColor, &option,
                                               window->gridView())))
                              .rgb();
        // From a point inside the cell, along a row or column of pixels: the
        // first line met, and the last pixel of that line.
        const QPoint centre = (QPointF(logical.center()) * ratio).toPoint();
        const auto lineEnd = [&without, line](QPoint at, QPoint step) {
            while (QRect(QPoint(), without.size()).contains(at + step)
                   && (without.pixel(at) | 0xFF000000u) != line)
                at += step;
            while (QRect(QPoint(), without.size()).contains(at + step)
                   && (without.pixel(at + step) | 0xFF000000u) == line)
                at += step;
            return at;
        };
        // Left: the line of the cell before, or the row titles' edge.
        const QHeaderView *titles = window->gridView()->verticalHeader();
        const int titlesEnd = int(std::ceil(
                titles->mapTo(window.get(), QPoint(titles->width(), 0)).x() * ratio));
        int left = centre.x();
        while (left - 1 >= titlesEnd && (without.pixel(left - 1, centre.y()) | 0xFF000000u) != line)
            --left;
        const QRect cell(QPoint(left, lineEnd(centre, {0, -1}).y()),
                         QPoint(lineEnd(centre, {1, 0}).x(), lineEnd(centre, {0, 1}).y()));
        // The box's own extent: its frame is its outermost pixels.
        const QRgb frame = box->palette().color(QPalette::Mid).rgb();
        const auto frameAt = [&with, frame](QPoint at, QPoint step) {
            while (QRect(QPoint(), with.size()).contains(at + step)
                   && (with.pixel(at) | 0xFF000000u) != frame)
                at += step;
            return at;
        };
        const QRect shown(QPoint(frameAt(centre, {-1, 0}).x(), frameAt(centre, {0, -1}).y()),
                          QPoint(frameAt(centre, {1, 0}).x(), frameAt(centre, {0, 1}).y()));
        QCOMPARE(shown, cell);
    }

    // A click in the side scroll bar's track moves a page of rows, the
    // current cell with it; at the ends it stops at the first entry or the
    // last row.
    void scrollBarTrackMovesAPage_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<bool>("down");
        QTest::newRow("page-down") << 2 << true;
        QTest::newRow("page-up") << 40 << false;
    }

    void scrollBarTrackMovesAPage()
    {
        QFETCH(int, fromRow);
        QFETCH(bool, down);
        startWindow();
        // More entries than a page shows.
        QFile file(batch);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = file.readAll().split('\n').mid(0, 5);
        file.close();
        for (int i = 0; i < 60; ++i)
            lines << QByteArray("ABBOT,Ann,Ashford,2a,12\r");
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(lines.join('\n') + '\n');
        file.close();
        QVERIFY(gTranscription->Restore(batch));
        window->SetUpMainForm();
        FlexGrid &grid = window->fgInput();
        grid.setRowCol(fromRow, 1);
        const int page = gTranscription->RowsVisible();
        QVERIFY2(page >= 2 && page < grid.Rows() - 4, qPrintable(QString::number(page)));
        const int top = grid.TopRow();
        const int expected = std::clamp(down ? top + page : top - page, 2, grid.Rows() - 1);
        QVERIFY(std::abs(expected - fromRow) >= 2);

        QScrollBar *bar = window->VScroll1();
        bar->setPageStep(page);
        bar->triggerAction(down ? QAbstractSlider::SliderPageStepAdd
                                : QAbstractSlider::SliderPageStepSub);
        QCOMPARE(grid.Row(), expected);
        QCOMPARE(gCurrentRow, expected);
        QCOMPARE(shownBox(), QStringLiteral("rtb1"));
        QVERIFY(grid.RowIsVisible(expected));
        QVERIFY(window->rtb1View()->geometry().contains(cellRect(expected, 1).center()));
    }

    // A cell entered holding a character no column of its kind takes is
    // flagged in the status bar with a beep; on a comment line, not.
    void unusualCharacterWarned_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("warned");
        QTest::newRow("surname-with-at") << 3 << 1 << "ABB@T" << true;
        QTest::newRow("page-with-slash") << 3 << 4 << "12/3" << false;
        QTest::newRow("district-with-ampersand") << 3 << 3 << "Leeds & Bath" << false;
        QTest::newRow("surname-with-ampersand") << 3 << 1 << "ABB&T" << true;
        QTest::newRow("comment-line") << 10 << 1 << "# torn @ corner" << false;
    }

    void unusualCharacterWarned()
    {
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(bool, warned);
        startWindow();
        gProject->setBeepit(true);
        FlexGrid &grid = window->fgInput();
        {
            EventsOffGuard quiet;
            grid.setTextMatrix(row, col, text);
        }
        input().beeps = 0;
        clickCell(row, col);
        QCOMPARE(grid.Row(), row);
        QCOMPARE(gCurrentCol, col);
        QCOMPARE(window->gShowStatus()->message() == QLatin1String("Unusual Character"), warned);
        QCOMPARE(input().beeps, warned ? 1 : 0);
    }

    // "Do not validate" offers itself for the district and page cells, its
    // caption naming which, ticked when that row's value was let through
    // unvalidated; elsewhere it is off.
    void validateEntryItemFollowsTheCell_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("letThrough");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("ticked");
        const QString district = QStringLiteral("Do Not Validate this District");
        const QString page = QStringLiteral("Do Not Validate this Page Number");
        QTest::newRow("district") << 3 << false << district << true << false;
        QTest::newRow("district-let-through") << 3 << true << district << true << true;
        QTest::newRow("page") << 4 << false << page << true << false;
        QTest::newRow("page-let-through") << 4 << true << page << true << true;
        QTest::newRow("forenames") << 2 << true << QString() << false << false;
    }

    void validateEntryItemFollowsTheCell()
    {
        QFETCH(int, col);
        QFETCH(bool, letThrough);
        QFETCH(QString, caption);
        QFETCH(bool, enabled);
        QFETCH(bool, ticked);
        startWindow();
        QAction *item = window->MenuItem(QStringLiteral("mnuValidateEntry"));
        QVERIFY(item);
        // Left ticked by the cell before, to see the move put it right.
        item->setEnabled(true);
        item->setChecked(!ticked);
        if (letThrough) {
            gTranscription->SetDistrictNotValidated(5);
            gTranscription->SetPageNotValidated(5);
        }
        QCOMPARE(gProject->DistValidate(), !letThrough);
        clickCell(5, col);
        QCOMPARE(window->fgInput().Col(), col);
        if (!caption.isEmpty())
            QCOMPARE(item->text(), caption);
        QCOMPARE(item->isEnabled(), enabled);
        QCOMPARE(item->isChecked(), ticked);
        // Entering its cell turns checking back on for new entries.
        if (col == 3)
            QVERIFY(gProject->DistValidate());
        if (col == 4)
            QVERIFY(gProject->PageValidate());
    }

    // The companion is told the row left and the row entered (district and
    // page); within a row, only on coming to the page.
    void companionFollowsTheRows_data()
    {
        QTest::addColumn<int>("toRow");
        QTest::addColumn<int>("toCol");
        QTest::addColumn<QString>("oldRow");
        QTest::addColumn<QString>("district");
        QTest::newRow("next-row") << 3 << 1 << "6,Ashford,2a,12" << "Leeds, West,9b,12";
        QTest::newRow("page-cell-same-row") << 2 << 4 << "<none>" << "Ashford,2a,12";
        QTest::newRow("forename-same-row") << 2 << 2 << "<none>" << "<none>";
    }

    void companionFollowsTheRows()
    {
        QFETCH(int, toRow);
        QFETCH(int, toCol);
        QFETCH(QString, oldRow);
        QFETCH(QString, district);
        startWindow();
        QVERIFY(gTressel);
        gTressel->flush(); // what the start-up wrote, out of the way
        {
            QSettings raw(QSettings(QSettings::IniFormat, QSettings::UserScope,
                                    QStringLiteral("Pelkar"), QStringLiteral("Pelkar"))
                              .fileName(),
                          QSettings::IniFormat);
            raw.remove(clsTressel::section() + QStringLiteral("/OldRow"));
            raw.remove(clsTressel::section() + QStringLiteral("/District"));
        }
        clickCell(toRow, toCol);
        QCOMPARE(window->fgInput().Row(), toRow);
        QCOMPARE(window->fgInput().Col(), toCol);
        gTressel->flush();
        QCOMPARE(companionValue(QStringLiteral("OldRow")), oldRow);
        QCOMPARE(companionValue(QStringLiteral("District")), district);
    }

    // A move that is refused beeps when beeping is on: onto the batch's
    // first "+PAGE" line, or away from a cell that may not be left.
    void refusedMoveBeeps_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<int>("clickRow");
        QTest::addColumn<bool>("beepit");
        QTest::addColumn<int>("beeps");
        QTest::newRow("first-page-line") << "ABBOT" << 1 << true << 1;
        QTest::newRow("invalid-cell-quiet") << "AB+BOT" << 4 << false << 0;
        QTest::newRow("first-page-line-quiet") << "ABBOT" << 1 << false << 0;
        // The check beeps with its message, the refusal once more.
        QTest::newRow("invalid-cell") << "AB+BOT" << 4 << true << 2;
        QTest::newRow("accepted-move") << "ABBOT" << 4 << true << 0;
    }

    void refusedMoveBeeps()
    {
        QFETCH(QString, surname);
        QFETCH(int, clickRow);
        QFETCH(bool, beepit);
        QFETCH(int, beeps);
        startWindow();
        gProject->setBeepit(beepit);
        FlexGrid &grid = window->fgInput();
        {
            EventsOffGuard quiet;
            grid.setTextMatrix(2, 1, surname);
        }
        input().beeps = 0;
        clickCell(clickRow, 2);
        QCOMPARE(input().beeps, beeps);
        const bool refused = clickRow == 1 || surname.contains(u'+');
        QCOMPARE(grid.Row(), refused ? 2 : clickRow);
        QCOMPARE(gCurrentRow, grid.Row());
        QVERIFY(window->rtb1View()->isVisibleTo(window.get()) || clickRow != 1);
    }

    // Shift inverts the case rule for the letter typed with it, and only
    // that letter: what the keyboard says by the time the letter is handled
    // (Shift already let go, or already down for the next capital) must not
    // case it.
    void shiftCasesOnlyItsOwnLetter_data()
    {
        QTest::addColumn<QString>("mode");
        // A letter after "^" is typed with Shift.
        QTest::addColumn<QString>("keys");
        // What the keyboard says of Shift when each letter is handled.
        QTest::addColumn<bool>("keyboardShift");
        QTest::addColumn<QString>("expected");
        QTest::newRow("mixed-shift-each-released-early") << "M" << "^S^M^I^T^H" << false << "sMITH";
        QTest::newRow("mixed-no-shift-next-already-down") << "M" << "smith" << true << "Smith";
        QTest::newRow("mixed-shift-first") << "M" << "^smith" << false << "smith";
        QTest::newRow("upper-plain") << "U" << "smith" << true << "SMITH";
        QTest::newRow("upper-shift-middle") << "U" << "sm^ith" << false << "SMiTH";
        QTest::newRow("lower-shift-first") << "L" << "^smith" << true << "Smith";
    }

    void shiftCasesOnlyItsOwnLetter()
    {
        QFETCH(QString, mode);
        QFETCH(QString, keys);
        QFETCH(bool, keyboardShift);
        QFETCH(QString, expected);
        startWindow();
        gProject->setSurnameCase(mode);
        window->rtb1().setText(QString());
        QWidget *box = window->rtb1View();
        input().shift = keyboardShift;
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const bool shift = keys.at(i) == u'^';
            if (shift)
                ++i;
            const char letter = char(keys.at(i).toUpper().unicode());
            QTest::keyClick(box, Qt::Key(Qt::Key_A + (letter - 'A')),
                            shift ? Qt::ShiftModifier : Qt::NoModifier);
        }
        input().shift = false;
        QCOMPARE(window->rtb1().Text(), expected);
        QCOMPARE(window->fgInput().TextMatrix(2, 1), expected);
    }
};

PELKAR_TEST(tst_Form1EnterCell)
#include "tst_Form1EnterCell.moc"
