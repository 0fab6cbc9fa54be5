// The main window's watch, on a plain main window standing in for Form1
// with three entry boxes and the real pick list: a wheel turn over a box is
// relayed with its distance and buttons and kept from the box; moving the
// main window remembers its place and drags the pick list along; moving the
// pick list remembers its place; Hook and UnHook pair up.

#include "PelkarTest.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "mainwindow/MainWindowHooks.h"
#include "windows/frmPickList.h"
#include "winglue/EventRaise.h"

#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QWheelEvent>

#include <memory>

namespace {
// Counts the events of one type that reach the object it watches.
class EventCounter : public QObject
{
public:
    // The type defaults to wheel turns, so the four box counters need no argument; the move count
    // in nothingMovesWhileEventsAreHeldOff passes QEvent::Move instead.
    explicit EventCounter(QEvent::Type type = QEvent::Wheel) : mType(type) {}
    int count = 0;

protected:
    // Returns false so the counted event still goes on to the object. A count of 0 on a box
    // therefore means the wheel never got as far as this filter.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == mType)
            ++count;
        return false;
    }

private:
    QEvent::Type mType;
};

// Builds a vertical turn of the given angle distance at the widget's centre, with no pixel delta
// and no inverted scrolling. sendEvent delivers it at once, so the relay and the counters have run
// by the time this returns.
void turnWheel(QWidget *over, int distance, Qt::MouseButtons buttons = Qt::NoButton,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF at(over->width() / 2.0, over->height() / 2.0);
    QWheelEvent wheel(at, over->mapToGlobal(at), QPoint(), QPoint(0, distance), buttons, modifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(over, &wheel);
}
} // namespace

class tst_MainWindowHooks : public PelkarTest
{
    Q_OBJECT

protected:
    // Events and the project exist before any window, because the hooks and the checks read
    // gEvents and gProject. Each box gets its counter before Hook, so every box is already watched
    // by the test when the hooks attach.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        main = std::make_unique<QMainWindow>();
        main->setObjectName(QStringLiteral("Form1"));
        auto *central = new QWidget(main.get());
        main->setCentralWidget(central);
        const char *names[] = {"rtb1", "tbDistrict", "tbForeName", "fgInput"};
        for (int i = 0; i < 4; ++i) {
            boxes[i] = new QLineEdit(central);
            boxes[i]->setObjectName(QString::fromLatin1(names[i]));
            // Boxes sit 110 pixels apart and are 100 wide: box 3 spans x 340 to 440. A turn at one
            // box's centre lands on that box alone.
            boxes[i]->setGeometry(10 + 110 * i, 10, 100, 24);
            boxes[i]->installEventFilter(&counters[i]);
        }
        main->setGeometry(100, 100, 800, 600);
        main->show();
        // The pick list is a child of the main window, so main.reset() in tearDownCase also
        // destroys it.
        pickList = new frmPickList(main.get());
        // On the screen: a list moved along is kept on it.
        pickList->move(600, 120);
        pickList->show();
        // Waiting for both windows to be exposed lets later moves and resizes go through the
        // window system, which is why the checks that follow use QTRY.
        QVERIFY(QTest::qWaitForWindowExposed(main.get(), kHangMsecs));
        QVERIFY(QTest::qWaitForWindowExposed(pickList, kHangMsecs));

        relay = std::make_unique<EventRaise>();
        // Each relayed turn is logged as "distance buttons". A right-button turn of 120 becomes
        // "120 2".
        connect(relay.get(), &EventRaise::MouseWheel, this, [this](int &distance, int &buttons) {
            wheels << QStringLiteral("%1 %2").arg(distance).arg(buttons);
        });
        hooks = std::make_unique<MainWindowHooks>(main.get());
        // Only the first three boxes are handed to the hooks. fgInput stays unwatched and serves
        // as the grid in wheelOverTheGridIsNotRelayed.
        hooks->setEntryBoxes(boxes[0], boxes[1], boxes[2]);
        hooks->setWheelRelay(relay.get());
        // Counts calls instead of placing anything, so a drop-down placement shows up as a count
        // and leaves the pick list where it is.
        hooks->setPositionDropDown([this] { ++dropDowns; });
        hooks->Hook();
    }

    // The hooks go first, while the relay and the windows they watch still exist. The counters and
    // the log are members that live across test functions, so they are zeroed here.
    void tearDownCase() override
    {
        hooks.reset();
        relay.reset();
        main.reset();
        wheels.clear();
        dropDowns = 0;
        for (auto &counter : counters)
            counter.count = 0;
    }

    std::unique_ptr<QMainWindow> main;
    frmPickList *pickList = nullptr;
    QLineEdit *boxes[4] = {};
    EventCounter counters[4];
    std::unique_ptr<EventRaise> relay;
    std::unique_ptr<MainWindowHooks> hooks;
    QStringList wheels;
    int dropDowns = 0;

private slots:
    void wheelOverAnEntryBoxIsRelayed_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("distance");
        QTest::addColumn<int>("buttons");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("eventsOff");
        QTest::addColumn<QString>("relayed");

        // The relayed button value is not Qt's flag value. Left plus middle (Qt's 1|4 = 5) is
        // expected as 17, and Shift plus Ctrl with no button held gives 12, so keyboard modifiers
        // fold into the same number.
        QTest::newRow("district-away") << 1 << 120 << 0 << 0 << false << "120 0";
        QTest::newRow("district-towards") << 1 << -120 << 0 << 0 << false << "-120 0";
        QTest::newRow("rich-text-right-button-held")
            << 0 << 120 << int(Qt::RightButton) << 0 << false << "120 2";
        QTest::newRow("forename-two-notches-left-and-middle")
            << 2 << -240 << int(Qt::LeftButton | Qt::MiddleButton) << 0 << false << "-240 17";
        QTest::newRow("shift-and-ctrl") << 1 << 120 << 0
                                        << int(Qt::ShiftModifier | Qt::ControlModifier) << false
                                        << "120 12";
        // Holding events off does not stop the wheel relay.
        QTest::newRow("relayed-while-events-held-off")
            << 1 << -120 << int(Qt::RightButton) << 0 << true << "-120 2";
    }

    void wheelOverAnEntryBoxIsRelayed()
    {
        QFETCH(int, box);
        QFETCH(int, distance);
        QFETCH(int, buttons);
        QFETCH(int, modifiers);
        QFETCH(bool, eventsOff);
        QFETCH(QString, relayed);

        if (eventsOff)
            gEvents->EventsOff();
        turnWheel(boxes[box], distance, Qt::MouseButtons(buttons),
                  Qt::KeyboardModifiers(modifiers));
        // Exactly one entry, so a turn is relayed once and not once per watch.
        QCOMPARE(wheels, QStringList{relayed});
        QCOMPARE(counters[box].count, 0);
    }

    // fgInput was never given to setEntryBoxes. Its turn is not relayed and reaches the box,
    // giving a count of 1.
    void wheelOverTheGridIsNotRelayed()
    {
        turnWheel(boxes[3], 120);
        QCOMPARE(wheels, QStringList{});
        QCOMPARE(counters[3].count, 1);
    }

    // The main window moved by (20, 10) pixels, (300, 150) twips.
    void movingTheMainWindowDragsThePickList()
    {
        gProject->setMovePick(true);
        const QPoint pickAt = pickList->pos();
        main->move(main->pos() + QPoint(20, 10));
        // The pick list is expected to shift by the same pixel offset as the main window.
        QTRY_COMPARE(pickList->pos(), pickAt + QPoint(20, 10));
        // The frame, title bar included, as the settings keep every window.
        const QRect g = main->frameGeometry();
        QCOMPARE(gProject->Form1left(), PixelsToTwipsX(g.left()));
        QCOMPARE(gProject->Form1Top(), PixelsToTwipsY(g.top()));
        QCOMPARE(gProject->Form1Width(), PixelsToTwipsX(g.width()));
        QCOMPARE(gProject->Form1Height(), PixelsToTwipsY(g.height()));
        QCOMPARE(gProject->Pickleft(), PixelsToTwipsX(pickList->x()));
        // Drop-down style is not turned on in this case, so the pick list is dragged directly and
        // the placement callback is not used.
        QCOMPARE(dropDowns, 0);
    }

    void resizingTheMainWindowRemembersItsSize()
    {
        main->resize(700, 500);
        QTRY_COMPARE(gProject->Form1Width(), PixelsToTwipsX(main->frameGeometry().width()));
        QCOMPARE(gProject->Form1Height(), PixelsToTwipsY(main->frameGeometry().height()));
        // The window's own layout still ran.
        QCOMPARE(main->centralWidget()->size(), QSize(700, 500));
    }

    void dropDownStylePlacesThePickListUnderTheBox()
    {
        gProject->setMovePick(true);
        gProject->setDropDownPick(true);
        const QPoint pickAt = pickList->pos();
        main->move(main->pos() + QPoint(20, 10));
        // In drop-down style the callback does the placing. Since the test's callback only counts,
        // the pick list stays at pickAt.
        QTRY_VERIFY(dropDowns > 0);
        QCOMPARE(pickList->pos(), pickAt);
    }

    void nothingMovesWhileEventsAreHeldOff()
    {
        gProject->setMovePick(true);
        const QPoint pickAt = pickList->pos();
        const int left = gProject->Form1left();
        EventCounter moves(QEvent::Move);
        main->installEventFilter(&moves);
        gEvents->EventsOff();
        main->move(main->pos() + QPoint(20, 10));
        // Waiting until the move reaches the window shows the move really happened. The unchanged
        // pick list and Form1left then show that the hooks ignored it.
        QTRY_VERIFY(moves.count > 0);
        QCOMPARE(pickList->pos(), pickAt);
        QCOMPARE(gProject->Form1left(), left);
    }

    void movingThePickListRemembersItsPlace()
    {
        pickList->move(900, 300);
        QTRY_COMPARE(gProject->Pickleft(), PixelsToTwipsX(900));
        QCOMPARE(gProject->Picktop(), PixelsToTwipsY(300));
        // The width is taken from the frame, as it is for the main window.
        QCOMPARE(gProject->PickWidth(), PixelsToTwipsX(pickList->frameGeometry().width()));
    }

    // Hook twice, UnHook while minimised, Hook on restore: one watch per
    // window, so one relay per turn.
    void hookAndUnHookPairUp()
    {
        // A second Hook while already hooked must not add a second watch, so one turn still gives
        // one relay.
        hooks->Hook();
        turnWheel(boxes[1], 120);
        QCOMPARE(wheels.size(), 1);

        main->showMinimized();
        hooks->UnHook();
        // The second UnHook has nothing to release and must leave the state as the first one did.
        hooks->UnHook();
        QVERIFY(!hooks->bHooked());
        for (QObject *window :
             {static_cast<QObject *>(main.get()), static_cast<QObject *>(pickList),
              static_cast<QObject *>(boxes[0])})
            QVERIFY(!hooks->cSubclasserHooker().isSubclassed(window));
        turnWheel(boxes[1], 120);
        QCOMPARE(wheels.size(), 1);
        // Once unhooked, the turn reaches the box and is not relayed.
        QCOMPARE(counters[1].count, 1);

        main->showNormal();
        hooks->Hook();
        QVERIFY(hooks->bHooked());
        QVERIFY(hooks->cSubclasserHooker().isSubclassed(pickList));
        turnWheel(boxes[1], -120);
        // The log is not cleared within a case, so it holds the turn from before minimising
        // followed by the one after Hook.
        QCOMPARE(wheels, (QStringList{"120 0", "-120 0"}));
    }

    // A box that has no window yet is skipped; the others are still watched.
    void missingBoxIsSkipped()
    {
        // Unhooking first means the new set of boxes takes effect on the next Hook.
        hooks->UnHook();
        hooks->setEntryBoxes(nullptr, boxes[1], boxes[2]);
        hooks->Hook();
        QVERIFY(hooks->bHooked());
        // With no first box given, its turn is neither relayed nor blocked; only box 2's turn
        // appears in the log.
        turnWheel(boxes[0], 120);
        turnWheel(boxes[2], 120);
        QCOMPARE(wheels, QStringList{"120 0"});
    }
};

PELKAR_TEST(tst_MainWindowHooks)
#include "tst_MainWindowHooks.moc"
