/*
 * Tests the pick-list window and the rules Project uses to place it, in two test classes.
 * PickListWindowTest builds fresh global events, project and transcription objects for each case.
 * It installs ShownBoxes and RecordingTaker as the entry boxes and text taker, then creates a real
 * frmPickList and drives it through PickList(), mouse clicks, resizes and close events.
 * PickPlacementTest registers a FakePickWindow through Project::SetPickWindow instead, so that
 * Project's show, hide and save operations can be checked against plain fields. Each tearDownCase
 * clears the global pointers its setUpCase installed.
 */
#include "PelkarTest.h"

#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "lists/PickListSink.h"
#include "transcription/EntryBoxes.h"
#include "transcription/Transcription.h"
#include "windows/frmPickList.h"

#include <QCloseEvent>
#include <QAbstractItemDelegate>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include <memory>

namespace {

// Entry boxes of which the test chooses the one on view; counts the times
// the focus is handed back.
class ShownBoxes final : public EntryBoxes
{
public:
    // Only one box can report itself visible at a time, because each Visible method compares
    // against this single value; None makes all three report hidden.
    enum Shown { None, District, Forename, RichText };
    Shown shown = None;
    // Incremented by each GiveFocusBack call; the click tests compare it with the number of
    // hand-backs they expect.
    int focusBack = 0;

    bool DistrictBoxVisible() const override { return shown == District; }
    bool ForenameBoxVisible() const override { return shown == Forename; }
    bool RichTextboxVisible() const override { return shown == RichText; }
    // Both validators return true, so no case here depends on a failed validation.
    bool DistrictValidate() override { return true; }
    bool ForenameValidate() override { return true; }
    // Focus, hide and clear calls do nothing and are not recorded; only GiveFocusBack leaves a
    // trace.
    void FocusDistrictBox(bool) override {}
    void FocusForenameBox(bool) override {}
    void HideRichTextbox() override {}
    void HideForenameBox() override {}
    void HideDistrictBox() override {}
    void ClearRichTextbox() override {}
    void GiveFocusBack() override { ++focusBack; }
};

// Each text passed in is appended in call order to the list for its box, so comparing whole lists
// shows a missing, extra or misrouted call.
class RecordingTaker final : public PickedTextTaker
{
public:
    QStringList district;
    QStringList forename;
    void DistrictAddText(const QString &text) override { district << text; }
    void ForenameAddText(const QString &text) override { forename << text; }
};

// A pick-list window that only keeps its state, for the placement rules.
class FakePickWindow final : public Project::PickWindow
{
public:
    bool visible = false;
    bool minimised = false;
    bool maximised = false;
    // The width is 2400 and the height 3000, the reverse of the project's 3000 by 2400 set in
    // savePickPosition. The free-window row expects (300, 450, 2400, 3000), which shows exactly
    // which fields were copied from here.
    QRect geometry{300, 450, 2400, 3000};
    int moves = 0;
    int normals = 0;
    // -1 means movePick has not run; otherwise it holds what gEvents->NoEvents() returned during
    // the last move, and showPickList expects 1.
    int noEventsWhileMoving = -1;

    bool pickVisible() const override { return visible; }
    void setPickVisible(bool on) override { visible = on; }
    bool pickMinimised() const override { return minimised; }
    // Counts each restore and clears both flags, leaving the window neither minimised nor
    // maximised.
    void setPickNormal() override
    {
        ++normals;
        minimised = maximised = false;
    }
    QRect pickGeometry() const override { return geometry; }
    // Moves the top-left corner and keeps the size, so only the stored left and top can change
    // through a move.
    void movePick(int left, int top) override
    {
        ++moves;
        noEventsWhileMoving = gEvents->NoEvents();
        geometry.moveTo(left, top);
    }
};

} // namespace

// The pick-list window itself, under the offscreen platform.
class PickListWindowTest : public PelkarTest
{
    Q_OBJECT

protected:
    // The global objects are created before the project values are set, and the window is created
    // last. The constructor then sees nine rows and a size of 3000 by 2400 twips, as
    // loadsSizedEmptyAndInstalled checks.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createTranscription();
        gProject->setPickRows(9);
        gProject->setPickWidth(3000);
        gProject->setPickHeight(2400);
        // Fresh objects are assigned into the same members, so the counters and lists start empty
        // while the addresses handed to SetBoxes and SetPickTaker stay the same.
        mBoxes = ShownBoxes();
        mTaker = RecordingTaker();
        SetBoxes(&mBoxes);
        SetPickTaker(&mTaker);
        mWindow = std::make_unique<frmPickList>();
    }

    // The window is destroyed first, while boxes and taker are still installed;
    // loadsSizedEmptyAndInstalled shows that destroying it also clears Project::pickWindow().
    void tearDownCase() override
    {
        mWindow.reset();
        SetBoxes(nullptr);
        SetPickTaker(nullptr);
    }

    // Goes through PickList(), which is the window itself while it exists, as
    // loadsSizedEmptyAndInstalled checks. The list is emptied first, so each call gives a list of
    // exactly these texts.
    void fill(const QStringList &texts)
    {
        PickList().PickClear();
        for (const QString &t : texts)
            PickList().NextText(t);
    }

    // n is 1-based like the numbers shown in column 0. The click lands at the centre of that
    // item's rectangle on the viewport, the widget that receives a tree view's mouse input.
    void clickRow(int n)
    {
        QTreeWidget *lv = mWindow->lvPick();
        const QRect r = lv->visualItemRect(lv->topLevelItem(n - 1));
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, r.center());
    }

    ShownBoxes mBoxes;
    RecordingTaker mTaker;
    std::unique_ptr<frmPickList> mWindow;

private slots:
    // Checks that a new window is titled, sized from twips, empty, not flagged, installed as the
    // PickList sink and registered as a loaded form, with no events queued. The window is then
    // destroyed early; tearDownCase's reset on an empty pointer does nothing.
    void loadsSizedEmptyAndInstalled()
    {
        QCOMPARE(mWindow->windowTitle(), QStringLiteral("Picklist"));
        QCOMPARE(mWindow->width(), TwipsToPixelsX(3000));
        QCOMPARE(mWindow->height(), TwipsToPixelsY(2400));
        QCOMPARE(mWindow->iCount(), 0);
        QVERIFY(!mWindow->bFromPickList());
        QCOMPARE(&PickList(), static_cast<PickListSink *>(mWindow.get()));
        QVERIFY(IsFormLoaded(QStringLiteral("frmPickList")));
        QCOMPARE(gEvents->count(), 0);
        mWindow.reset();
        QCOMPARE(PickList().iCount(), 0); // the stand-in is back
        QVERIFY(!Project::pickWindow());
    }

    // A stored row count of 0 must be replaced by 999 when the window is constructed, so the
    // window is rebuilt after the setting changes.
    void storedRowsBelowOneBecomeMax()
    {
        mWindow.reset();
        gProject->setPickRows(0);
        mWindow = std::make_unique<frmPickList>();
        QCOMPARE(gProject->PickRows(), 999);
    }

    // Twelve padded texts against the nine-row limit from setUpCase: rows 1 to 9 must show their
    // number, the trimmed text and the key "nK", and texts 10 to 12 are dropped.
    void rowsAreNumberedKeyedAndCapped()
    {
        QStringList texts;
        for (int i = 1; i <= 12; ++i)
            texts << QStringLiteral("  Place %1 ").arg(i);
        fill(texts);
        QCOMPARE(mWindow->iCount(), 9);
        QTreeWidget *lv = mWindow->lvPick();
        for (int n = 1; n <= 9; ++n) {
            QCOMPARE(lv->topLevelItem(n - 1)->text(0), QString::number(n));
            QCOMPARE(lv->topLevelItem(n - 1)->text(1), QStringLiteral("Place %1").arg(n));
            QCOMPARE(mWindow->Key(n), QStringLiteral("%1K").arg(n));
        }

        // Numbering starts again after the list is emptied.
        fill({QStringLiteral("Bath")});
        QCOMPARE(mWindow->iCount(), 1);
        QCOMPARE(lv->topLevelItem(0)->text(0), QStringLiteral("1"));
        QCOMPARE(mWindow->Key(1), QStringLiteral("1K"));
        // The test expects ShowFOptions to leave the list empty.
        mWindow->ShowFOptions();
        QCOMPARE(mWindow->iCount(), 0);
    }

    // With a limit of 20, all twelve rows are kept, and the keys and numbers run past one digit;
    // row 12 has key "12K" and shows "12".
    void keysPastNine()
    {
        gProject->setPickRows(20);
        QStringList texts;
        for (int i = 0; i < 12; ++i)
            texts << QStringLiteral("x");
        fill(texts);
        QCOMPARE(mWindow->Key(12), QStringLiteral("12K"));
        QCOMPARE(mWindow->lvPick()->topLevelItem(11)->text(0), QStringLiteral("12"));
    }

    // Rows 1 to 3 return their text trimmed and set the flag. Any n outside 1 to 3 (0, -1 or 4)
    // returns an empty string and leaves the flag as it was, which is why both starting values are
    // tried.
    void pickText_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("flagBefore");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("flagAfter");
        QTest::newRow("first-row-sets-flag") << 1 << false << "Abbey" << true;
        QTest::newRow("last-row-trimmed") << 3 << false << "Cole Harbour" << true;
        QTest::newRow("zero-leaves-flag-off") << 0 << false << "" << false;
        QTest::newRow("past-end-leaves-flag-off") << 4 << false << "" << false;
        QTest::newRow("negative-leaves-flag-on") << -1 << true << "" << true;
        QTest::newRow("past-end-leaves-flag-on") << 4 << true << "" << true;
    }

    void pickText()
    {
        QFETCH(int, n);
        QFETCH(bool, flagBefore);
        QFETCH(QString, text);
        QFETCH(bool, flagAfter);
        fill({QStringLiteral("Abbey"), QStringLiteral("Bow"), QStringLiteral("  Cole Harbour  ")});
        // The flag is set first so that the result shows whether PickText changed it or left it
        // alone.
        mWindow->setBFromPickList(flagBefore);
        QCOMPARE(mWindow->PickText(n), text);
        QCOMPARE(mWindow->bFromPickList(), flagAfter);
    }

    // The box column holds an int because QTest data columns need a registered type;
    // clickSendsRowText casts it back to ShownBoxes::Shown.
    void clickSendsRowText_data()
    {
        QTest::addColumn<int>("shown");
        QTest::addColumn<QStringList>("district");
        QTest::addColumn<QStringList>("forename");
        QTest::addColumn<int>("focusBack");
        QTest::addColumn<bool>("flag");
        // Clicking row 3 with the district box shown sends the trimmed text to the district list
        // and hands focus back once. The forename box gets the text with no hand-back, and the
        // rich text box gets nothing and leaves the flag off.
        QTest::newRow("district-box") << int(ShownBoxes::District) << QStringList{"Cole Harbour"}
                                      << QStringList{} << 1 << true;
        QTest::newRow("forename-box") << int(ShownBoxes::Forename) << QStringList{}
                                      << QStringList{"Cole Harbour"} << 0 << true;
        QTest::newRow("rich-text-box-takes-nothing")
            << int(ShownBoxes::RichText) << QStringList{} << QStringList{} << 0 << false;
    }

    void clickSendsRowText()
    {
        QFETCH(int, shown);
        QFETCH(QStringList, district);
        QFETCH(QStringList, forename);
        QFETCH(int, focusBack);
        QFETCH(bool, flag);
        mBoxes.shown = ShownBoxes::Shown(shown);
        // The window is shown and exposed before filling, so that the items have on-screen
        // rectangles for clickRow to aim at.
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get(), kHangMsecs));
        fill({QStringLiteral("Abbey"), QStringLiteral("Bow"), QStringLiteral(" Cole Harbour ")});
        clickRow(3);
        QCOMPARE(mTaker.district, district);
        QCOMPARE(mTaker.forename, forename);
        QCOMPARE(mBoxes.focusBack, focusBack);
        QCOMPARE(mWindow->bFromPickList(), flag);
    }

    // A click at (5, 5) in an empty list hits no item; the test expects focus to be handed back
    // once and no text to be sent.
    void clickInEmptyListGivesFocusBack()
    {
        mBoxes.shown = ShownBoxes::District;
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get(), kHangMsecs));
        QTest::mouseClick(mWindow->lvPick()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(mBoxes.focusBack, 1);
        QVERIFY(mTaker.district.isEmpty());
    }

    void doubleClickGivesFocusBack()
    {
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get(), kHangMsecs));
        fill({QStringLiteral("Abbey")});
        QTreeWidget *lv = mWindow->lvPick();
        const QPoint at = lv->visualItemRect(lv->topLevelItem(0)).center();
        QTest::mouseDClick(lv->viewport(), Qt::LeftButton, {}, at);
        // At least one hand-back is required, so the count produced by the double-click's separate
        // mouse events is not fixed.
        QVERIFY(mBoxes.focusBack >= 1);
    }

    void closeBoxOnlyKeepsSize()
    {
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get(), kHangMsecs));
        mWindow->resize(TwipsToPixelsX(4500), TwipsToPixelsY(3600));
        // The size kept is the frame's, title bar included.
        const int width = PixelsToTwipsX(mWindow->frameGeometry().width());
        const int height = PixelsToTwipsY(mWindow->frameGeometry().height());
        // The event is sent directly rather than by calling close(), so that its accepted state
        // can be read afterwards; the window ignoring it keeps the window open.
        QCloseEvent close;
        QApplication::sendEvent(mWindow.get(), &close);
        QVERIFY(!close.isAccepted());
        QVERIFY(mWindow->isVisible());
        QCOMPARE(gProject->PickWidth(), width);
        QCOMPARE(gProject->PickHeight(), height);

        // A docked drop-down leaves the free window's size alone.
        gProject->setDropDownPick(true);
        mWindow->resize(TwipsToPixelsX(6000), TwipsToPixelsY(6000));
        QCloseEvent again;
        QApplication::sendEvent(mWindow.get(), &again);
        QVERIFY(mWindow->isVisible());
        QCOMPARE(gProject->PickWidth(), width);
        QCOMPARE(gProject->PickHeight(), height);

        // Shut-down closes it for good.
        mWindow->Unload();
        QVERIFY(!mWindow->isVisible());
    }

    // A 10 by 10 pixel resize must be raised to 1200 by 1000 twips, with the list filling the
    // window's whole client rectangle.
    void tooSmallIsEnlarged()
    {
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get(), kHangMsecs));
        mWindow->resize(10, 10);
        QCOMPARE(mWindow->width(), TwipsToPixelsX(1200));
        QCOMPARE(mWindow->height(), TwipsToPixelsY(1000));
        QCOMPARE(mWindow->lvPick()->geometry(), mWindow->rect());
    }

    void numberColumnWidth()
    {
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get(), kHangMsecs));
        // The width of column 0 with the nine-row limit from setUpCase, used as the baseline for
        // what follows.
        const int three = mWindow->lvPick()->columnWidth(0);
        // ChangeRows must store the new limit and widen column 0. The resize afterwards is
        // expected to bring the column back to the baseline width.
        mWindow->ChangeRows(150);
        QCOMPARE(gProject->PickRows(), 150);
        QVERIFY(mWindow->lvPick()->columnWidth(0) > three);
        mWindow->resize(mWindow->width() + 20, mWindow->height());
        QCOMPARE(mWindow->lvPick()->columnWidth(0), three);
    }

    // Every row shows its whole number, in the pick-list font as the main
    // window sets it: the number column is as wide as the list's own drawing
    // needs for it, margins included.
    void everyRowShowsItsNumber_data()
    {
        // rows is how many texts are filled and pickRows is the limit; 112 of 150 brings in
        // three-digit numbers, and points 0 keeps the list's own font.
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("pickRows");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        QTest::newRow("twelve-rows") << 12 << 12 << QString() << 0;
        QTest::newRow("twelve-rows-times-8") << 12 << 12 << "Times New Roman" << 8;
        QTest::newRow("ninety-nine-rows-times-8") << 99 << 99 << "Times New Roman" << 8;
        QTest::newRow("hundred-and-twelve-rows-times-8") << 112 << 150 << "Times New Roman" << 8;
    }

    void everyRowShowsItsNumber()
    {
        QFETCH(int, rows);
        QFETCH(int, pickRows);
        QFETCH(QString, family);
        QFETCH(int, points);
        mWindow->show();
        QVERIFY(QTest::qWaitForWindowExposed(mWindow.get(), kHangMsecs));
        if (points > 0) {
            QFont font = mWindow->lvPick()->font();
            if (!family.isEmpty())
                font.setFamily(family);
            font.setPointSize(points);
            mWindow->lvPick()->setFont(font);
            // The font is set on the list before NewFontSize is called, so the window works from
            // the new font.
            mWindow->NewFontSize();
        }
        // The limit is raised before filling so that every text is kept; iCount confirms all rows
        // arrived.
        mWindow->ChangeRows(pickRows);
        fill(QStringList(rows, QStringLiteral("Bath")));
        QCOMPARE(mWindow->iCount(), rows);
        QTreeWidget *lv = mWindow->lvPick();
        // The option is built the way the view would build it, with its style state, widget and
        // font, so the delegate's sizeHint measures each number as it is drawn.
        QStyleOptionViewItem option;
        option.initFrom(lv);
        option.widget = lv;
        option.font = lv->font();
        for (int n = 1; n <= rows; ++n) {
            const QModelIndex cell = lv->model()->index(n - 1, 0);
            QCOMPARE(cell.data().toString(), QString::number(n));
            const int needed = lv->itemDelegate()->sizeHint(option, cell).width();
            QVERIFY2(lv->columnWidth(0) >= needed,
                     qPrintable(QStringLiteral("row %1 needs %2, the column is %3")
                                    .arg(n).arg(needed).arg(lv->columnWidth(0))));
        }
    }

    void placeRemembered()
    {
        // DistPick on and the district column current make ShowPickList show the window at the
        // stored 1500 by 900 twips, converted to pixels.
        gProject->setDistPick(true);
        gProject->setPickleft(1500);
        gProject->setPicktop(900);
        gCurrentCol = gTranscription->DistrictCol();
        gProject->ShowPickList();
        QVERIFY(mWindow->isVisible());
        QCOMPARE(mWindow->pos(), QPoint(TwipsToPixelsX(1500), TwipsToPixelsY(900)));

        // The transcriber moves and sizes the list once it stands.
        QTRY_VERIFY(!WindowStillBeingPlaced(*mWindow));
        mWindow->move(TwipsToPixelsX(3000), TwipsToPixelsY(1800));
        mWindow->resize(TwipsToPixelsX(4500), TwipsToPixelsY(3000));
        // QWidget::move positions the frame, so the left and top read back as the same 3000 and
        // 1800 twips the window was moved to.
        gProject->SavePickPosition();
        // The place and size kept are the frame's, title bar included.
        QCOMPARE(gProject->Pickleft(), 3000);
        QCOMPARE(gProject->Picktop(), 1800);
        QCOMPARE(gProject->PickWidth(), PixelsToTwipsX(mWindow->frameGeometry().width()));
        QCOMPARE(gProject->PickHeight(), PixelsToTwipsY(mWindow->frameGeometry().height()));

        gProject->HidePickList();
        QVERIFY(!mWindow->isVisible());
    }
};

// The placement operations of Project, against a window that only keeps
// its state.
class PickPlacementTest : public PelkarTest
{
    Q_OBJECT

protected:
    // A fresh fake is assigned into the member, so all counters start at zero, and the same
    // address is registered with Project.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createTranscription();
        mWindow = FakePickWindow();
        Project::SetPickWindow(&mWindow);
    }

    void tearDownCase() override { Project::SetPickWindow(nullptr); }

    // Maps a data-row name to a column index; any other name gives 7, which the rows treat as a
    // column the list never serves.
    int column(const QString &which) const
    {
        if (which == QLatin1String("district"))
            return gTranscription->DistrictCol();
        if (which == QLatin1String("forename"))
            return gTranscription->ForenamesCol();
        return 7;
    }

    FakePickWindow mWindow;

private slots:
    // The list serves the forename column only with ForePick and the district column only with
    // DistPick, and any other column never.
    void pickListColumn_data()
    {
        QTest::addColumn<bool>("fore");
        QTest::addColumn<bool>("dist");
        QTest::addColumn<QString>("col");
        QTest::addColumn<bool>("served");
        QTest::newRow("forename-with-forepick") << true << false << "forename" << true;
        QTest::newRow("forename-without-forepick") << false << true << "forename" << false;
        QTest::newRow("district-with-distpick") << false << true << "district" << true;
        QTest::newRow("district-without-distpick") << true << false << "district" << false;
        QTest::newRow("other-column-never") << true << true << "other" << false;
    }

    void pickListColumn()
    {
        QFETCH(bool, fore);
        QFETCH(bool, dist);
        QFETCH(QString, col);
        QFETCH(bool, served);
        gProject->setForePick(fore);
        gProject->setDistPick(dist);
        QCOMPARE(gProject->PickListColumn(column(col)), served);
    }

    // Rows give the settings, the current column and the starting visibility, then expect the
    // final visibility and whether one move happened. For example, in dropdown-hides-off-column,
    // keep and both picks are on and the column is other; the window ends hidden yet is still
    // moved once.
    void showPickList_data()
    {
        QTest::addColumn<bool>("fore");
        QTest::addColumn<bool>("dist");
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<QString>("col");
        QTest::addColumn<bool>("visibleBefore");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("moved");
        // clang-format off
        QTest::newRow("district-column-shown")        << false << true  << false << false << "district" << false << true  << true;
        QTest::newRow("forepick-only-still-district") << true  << false << false << false << "district" << false << true  << true;
        QTest::newRow("other-column-left-hidden")     << true  << true  << false << false << "other"    << false << false << false;
        QTest::newRow("other-column-left-shown")      << true  << true  << false << false << "other"    << true  << true  << false;
        QTest::newRow("keep-visible-any-column")      << true  << false << true  << false << "other"    << false << true  << true;
        QTest::newRow("both-off-nothing")             << false << false << true  << false << "forename" << false << false << false;
        QTest::newRow("both-off-dropdown-hides")      << false << false << false << true  << "other"    << true  << false << false;
        QTest::newRow("dropdown-hides-off-column")    << true  << true  << true  << true  << "other"    << true  << false << true;
        QTest::newRow("dropdown-shows-on-column")     << true  << true  << false << true  << "forename" << false << true  << true;
        // clang-format on
    }

    void showPickList()
    {
        QFETCH(bool, fore);
        QFETCH(bool, dist);
        QFETCH(bool, keep);
        QFETCH(bool, dropDown);
        QFETCH(QString, col);
        QFETCH(bool, visibleBefore);
        QFETCH(bool, visible);
        QFETCH(bool, moved);
        gProject->setForePick(fore);
        gProject->setDistPick(dist);
        gProject->setKeepPickListVisible(keep);
        gProject->setPickleft(1500);
        gProject->setPicktop(900);
        gProject->setDropDownPick(dropDown);
        gCurrentCol = column(col);
        mWindow.visible = visibleBefore;
        // The fake always starts minimised, so normals counts whether ShowPickList restored the
        // window.
        mWindow.minimised = true;

        gProject->ShowPickList();
        QCOMPARE(mWindow.visible, visible);
        QCOMPARE(mWindow.moves, moved ? 1 : 0);
        if (moved) {
            QCOMPARE(mWindow.geometry.topLeft(), QPoint(1500, 900));
            // The move must happen while NoEvents() reads 1.
            QCOMPARE(mWindow.noEventsWhileMoving, 1);
        }
        // Restored only when the list serves a column at all.
        QCOMPARE(mWindow.normals, (fore || dist) ? 1 : 0);
        // ShowPickList must leave no events queued in any row.
        QCOMPARE(gEvents->count(), 0);
    }

    void hidePickIfNotWanted_data()
    {
        QTest::addColumn<bool>("keep");
        QTest::addColumn<bool>("loaded");
        QTest::addColumn<bool>("visible");
        QTest::newRow("hidden") << false << true << false;
        QTest::newRow("kept-visible") << true << true << true;
        QTest::newRow("never-loaded-untouched") << false << false << true;
    }

    // Hiding happens only when a form named frmPickList is registered and KeepPickListVisible is
    // off; with no registered form the window stays as it was.
    void hidePickIfNotWanted()
    {
        QFETCH(bool, keep);
        QFETCH(bool, loaded);
        QFETCH(bool, visible);
        // A plain QObject registered under the pick-list form name is enough to count as loaded.
        QObject form;
        if (loaded)
            RegisterForm(&form, QStringLiteral("frmPickList"));
        gProject->setKeepPickListVisible(keep);
        mWindow.visible = true;
        gProject->HidePickIfNotWanted();
        QCOMPARE(mWindow.visible, visible);
    }

    void savePickPosition_data()
    {
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<bool>("minimised");
        QTest::addColumn<QRect>("stored");
        // These are the values savePickPosition stores before each call, so the minimised row
        // expects nothing to change.
        const QRect before(600, 750, 3000, 2400);
        QTest::newRow("free-window-all") << false << false << QRect(300, 450, 2400, 3000);
        // With the drop-down on, only the height is copied from the fake (3000); left, top and
        // width keep 600, 750 and 3000.
        QTest::newRow("dropdown-height-only") << true << false << QRect(600, 750, 3000, 3000);
        QTest::newRow("minimised-nothing") << false << true << before;
    }

    void savePickPosition()
    {
        QFETCH(bool, dropDown);
        QFETCH(bool, minimised);
        QFETCH(QRect, stored);
        gProject->setPickleft(600);
        gProject->setPicktop(750);
        gProject->setPickWidth(3000);
        gProject->setPickHeight(2400);
        gProject->setDropDownPick(dropDown);
        mWindow.minimised = minimised;
        gProject->SavePickPosition();
        QCOMPARE(QRect(gProject->Pickleft(), gProject->Picktop(), gProject->PickWidth(),
                       gProject->PickHeight()),
                 stored);
    }

    // With no window registered, the three calls must complete without a window to act on, and the
    // height read afterwards must be 200.
    void withoutWindowNothingHappens()
    {
        Project::SetPickWindow(nullptr);
        gProject->setDistPick(true);
        gCurrentCol = gTranscription->DistrictCol();
        gProject->ShowPickList();
        gProject->HidePickList();
        gProject->SavePickPosition();
        QCOMPARE(gProject->PickHeight(), 200);
    }
};

PELKAR_TEST(PickListWindowTest)
PELKAR_TEST(PickPlacementTest)
#include "tst_PickList.moc"
