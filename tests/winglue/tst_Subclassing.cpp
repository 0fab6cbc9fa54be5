// Watching windows' messages: the before and after phases around the
// window's own handling, a handled message ending there, the message
// tables, the failures of watching, releases from inside a callback however
// deeply nested, and the move handlers that remember both windows' places
// and drag the pick list along.

#include "PelkarTest.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/clsEvents.h"
#include "winglue/cSelfSubHookCallback.h"
#include "winglue/mSubClassing.h"

#include <QMoveEvent>
#include <QThread>
#include <QWheelEvent>

#include <memory>

// Lets PlaceChanges be a QTest data column in onlyChangesStored_data.
Q_DECLARE_METATYPE(PlaceChanges)
#include <optional>

using namespace WindowMessage;

namespace {
// A window that records what its own handling sees.
class RecordingWindow : public QObject
{
public:
    // The window keeps a reference to the test's log, so the log must outlive it.
    explicit RecordingWindow(QStringList &log) : mLog(log) {}

    bool event(QEvent *e) override
    {
        // MessageOf gives zero for events that have no window message, and those events are not
        // logged. Normal handling then goes on either way.
        if (const int message = MessageOf(e))
            mLog << QStringLiteral("own %1").arg(message);
        return QObject::event(e);
    }

private:
    QStringList &mLog;
};

// The event is delivered synchronously, so its callbacks have run by the time this returns. The
// logs show a move as message 71.
void sendMove(QObject *window)
{
    QMoveEvent move(QPoint(10, 10), QPoint(0, 0));
    QCoreApplication::sendEvent(window, &move);
}

// A vertical wheel step, 120 by default, is delivered synchronously. Watchers see it as message
// 522, as the order of calls in messageTables shows.
void sendWheel(QObject *window, int distance = 120)
{
    QWheelEvent wheel(QPointF(5, 5), QPointF(105, 205), QPoint(), QPoint(0, distance),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(window, &wheel);
}
} // namespace

class SubclasserTest : public PelkarTest
{
    Q_OBJECT

protected:
    // Each case gets a fresh log, window and subclasser, so message tables and watches never carry
    // over between cases.
    void setUpCase() override
    {
        log.clear();
        window = std::make_unique<RecordingWindow>(log);
        subclasser = std::make_unique<cSelfSubHookCallback>();
    }

    void tearDownCase() override
    {
        // The subclasser is destroyed before the window it watches. Either may already be null
        // when a case has reset it.
        subclasser.reset();
        window.reset();
    }

    // A callback that logs each phase; onBefore runs inside the before
    // phase and may set bHandled.
    cSelfSubHookCallback::Callback logging(std::function<void(bool &)> onBefore = {})
    {
        // The callback checks that it is called for this case's window, and logs the phase, the
        // message and the current lParamUser.
        return [this, onBefore](bool bBefore, bool &bHandled, QObject *hWnd, int uMsg, qint64,
                                qint64, int &lParamUser) {
            QCOMPARE(hWnd, window.get());
            log << QStringLiteral("%1 %2 user %3")
                       .arg(bBefore ? "before" : "after")
                       .arg(uMsg)
                       .arg(lParamUser);
            // onBefore may set bHandled, and it is called only in the before phase.
            if (bBefore && onBefore)
                onBefore(bHandled);
        };
    }

    QStringList log;
    std::unique_ptr<RecordingWindow> window;
    // releaseWhileNested destroys it from inside a callback, so it may be null when a case ends.
    std::unique_ptr<cSelfSubHookCallback> subclasser;

private slots:
    void phasesAroundTheWindowsOwnHandling_data()
    {
        // when is the phase mask: 1 is before, 2 is after and 3 is both, as the expected logs
        // show.
        QTest::addColumn<int>("when");
        QTest::addColumn<QList<int>>("messages");
        QTest::addColumn<bool>("handleBefore");
        QTest::addColumn<QStringList>("expected");

        const QList<int> moved{WM_WINDOWPOSCHANGED};
        QTest::newRow("before-only") << 1 << moved << false
                                     << QStringList{"before 71 user 7", "own 71"};
        QTest::newRow("after-only") << 2 << moved << false
                                    << QStringList{"own 71", "after 71 user 7"};
        QTest::newRow("both") << 3 << moved << false
                              << QStringList{"before 71 user 7", "own 71", "after 71 user 7"};
        // Setting bHandled in the before phase ends the message, so neither the window nor the
        // after phase sees it.
        QTest::newRow("handled-before-ends-the-message")
            << 3 << moved << true << QStringList{"before 71 user 7"};
        // A message missing from the tables goes straight to the window.
        QTest::newRow("other-message-untouched")
            << 3 << QList<int>{WM_MOUSEWHEEL} << false << QStringList{"own 71"};
        // ALL_MESSAGES takes every message, the move included.
        QTest::newRow("all-messages")
            << 3 << QList<int>{cSelfSubHookCallback::ALL_MESSAGES} << false
            << QStringList{"before 71 user 7", "own 71", "after 71 user 7"};
        QTest::newRow("no-messages-added") << 3 << QList<int>{} << false << QStringList{"own 71"};
    }

    void phasesAroundTheWindowsOwnHandling()
    {
        QFETCH(int, when);
        QFETCH(QList<int>, messages);
        QFETCH(bool, handleBefore);
        QFETCH(QStringList, expected);

        // The 7 passed here is the lParamUser value each call receives. No owner is given, so only
        // a release ends the watch.
        QVERIFY(subclasser->ssc_Subclass(window.get(), 7, nullptr,
                                         logging([handleBefore](bool &h) { h = handleBefore; })));
        for (int message : messages)
            subclasser->ssc_AddMsg(window.get(), when, {message});
        sendMove(window.get());
        QCOMPARE(log, expected);
    }

    // What the callback writes into lParamUser is what the next call gets;
    // zSet_lParamUser replaces it.
    void lParamUserIsKeptPerWindow()
    {
        // Each call logs the value and then adds 10. The first two moves log 1 and 11, and
        // zSet_lParamUser then sets 5 for the third.
        QVERIFY(subclasser->ssc_Subclass(
            window.get(), 1, nullptr,
            [this](bool, bool &, QObject *, int, qint64, qint64, int &user) {
                log << QString::number(user);
                user += 10;
            }));
        subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE,
                               {WM_WINDOWPOSCHANGED});
        sendMove(window.get());
        sendMove(window.get());
        subclasser->zSet_lParamUser(window.get(), 5);
        sendMove(window.get());
        QCOMPARE(log, (QStringList{"1", "own 71", "11", "own 71", "5", "own 71"}));
    }

    // Each case changes the before table, then a move and a wheel turn show
    // which of the two the table holds.
    void messageTables_data()
    {
        QTest::addColumn<QList<int>>("added");
        QTest::addColumn<QList<int>>("removed");
        QTest::addColumn<QStringList>("seen");

        const int all = cSelfSubHookCallback::ALL_MESSAGES;
        QList<int> full;
        // full fills the before table with MSG_ENTRIES numbers from 1000 on. None of them is ever
        // sent, so with that table nothing the case sends is seen.
        for (int m = 1000; m < 1000 + cSelfSubHookCallback::MSG_ENTRIES; ++m)
            full << m;
        QTest::newRow("both-added") << QList<int>{71, 522} << QList<int>{}
                                    << QStringList{"71", "522"};
        QTest::newRow("one-removed") << QList<int>{71, 522} << QList<int>{71}
                                     << QStringList{"522"};
        // Adding one message after ALL_MESSAGES leaves the table holding only that message, so the
        // move is no longer seen.
        QTest::newRow("all-then-one-keeps-only-that-one")
            << QList<int>{all, 522} << QList<int>{} << QStringList{"522"};
        // Removing ALL_MESSAGES empties the table.
        QTest::newRow("removing-all-empties") << QList<int>{71, 522} << QList<int>{all}
                                              << QStringList{};
        // Once the table is full, 522 has no place left and is refused.
        QTest::newRow("thirty-third-refused") << full + QList<int>{522} << QList<int>{}
                                              << QStringList{};
    }

    void messageTables()
    {
        QFETCH(QList<int>, added);
        QFETCH(QList<int>, removed);
        QFETCH(QStringList, seen);

        QStringList calls;
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, nullptr,
                                         [&calls](bool, bool &, QObject *, int uMsg, qint64, qint64,
                                                  int &) { calls << QString::number(uMsg); }));
        for (int message : added)
            subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE, {message});
        for (int message : removed)
            subclasser->ssc_DelMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE, {message});
        // The calls follow the order of sending: 71 for the move, then 522 for the wheel turn.
        sendMove(window.get());
        sendWheel(window.get());
        QCOMPARE(calls, seen);
    }

    // A full table takes a message again once one was removed; one call
    // that overflows stops at the first message that does not fit.
    void fullTableAndFreedPlace()
    {
        QStringList calls;
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, nullptr,
                                         [&calls](bool, bool &, QObject *, int uMsg, qint64, qint64,
                                                  int &) { calls << QString::number(uMsg); }));
        const int before = cSelfSubHookCallback::MSG_BEFORE;
        for (int m = 1000; m < 1000 + cSelfSubHookCallback::MSG_ENTRIES; ++m)
            subclasser->ssc_AddMsg(window.get(), before, {m});
        // Neither message fits while the table is full.
        subclasser->ssc_AddMsg(window.get(), before, {522, 71});
        sendMove(window.get());
        sendWheel(window.get());
        QCOMPARE(calls, QStringList{});

        // Two places are freed, so 522 and 71 both fit. The log order follows the sends, not the
        // adds.
        subclasser->ssc_DelMsg(window.get(), before, {1003, 1004});
        subclasser->ssc_AddMsg(window.get(), before, {522, 71});
        sendMove(window.get());
        sendWheel(window.get());
        QCOMPARE(calls, (QStringList{"71", "522"}));
    }

    // Added again after a removal, a message is held once, so that one
    // removal takes it out.
    void readdedMessageIsRemovedByOneRemoval()
    {
        QStringList calls;
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, nullptr,
                                         [&calls](bool, bool &, QObject *, int uMsg, qint64, qint64,
                                                  int &) { calls << QString::number(uMsg); }));
        const int before = cSelfSubHookCallback::MSG_BEFORE;
        subclasser->ssc_AddMsg(window.get(), before, {1000, 71});
        subclasser->ssc_DelMsg(window.get(), before, {1000});
        // 71 is already held and must not take the freed place a second time, or the removal below
        // would leave a copy behind.
        subclasser->ssc_AddMsg(window.get(), before, {71});
        subclasser->ssc_DelMsg(window.get(), before, {71});
        sendMove(window.get());
        QCOMPARE(calls, QStringList{});
    }

    void watchingFails_data()
    {
        QTest::addColumn<QString>("which");
        QTest::newRow("no-window") << "no-window";
        QTest::newRow("no-callback") << "no-callback";
        QTest::newRow("window-of-another-thread") << "other-thread";
    }

    void watchingFails()
    {
        QFETCH(QString, which);
        // The thread is never started. foreign only belongs to it.
        QThread other;
        QObject foreign;
        foreign.moveToThread(&other);
        QObject *target = window.get();
        cSelfSubHookCallback::Callback callback = logging();
        if (which == QLatin1String("no-window"))
            target = nullptr;
        else if (which == QLatin1String("no-callback"))
            callback = {};
        else
            target = &foreign;
        // A null window, an empty callback, or an object of another thread is refused, and no
        // watch is left behind.
        QVERIFY(!subclasser->ssc_Subclass(target, 0, nullptr, callback));
        QVERIFY(!subclasser->isSubclassed(target));
    }

    // A second watch of the same window by the same subclasser is refused
    // and the first goes on; another subclasser may watch it too.
    void secondWatchRefused()
    {
        QVERIFY(subclasser->ssc_Subclass(window.get(), 1, nullptr, logging()));
        subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE, {71});
        // The second watch of the same subclasser is refused, and lParamUser stays 1.
        QVERIFY(!subclasser->ssc_Subclass(window.get(), 2, nullptr, logging()));
        cSelfSubHookCallback other;
        // Another subclasser keeps its own table and user value, so its after phase logs 3.
        QVERIFY(other.ssc_Subclass(window.get(), 3, nullptr, logging()));
        other.ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_AFTER, {71});
        sendMove(window.get());
        QCOMPARE(log, (QStringList{"before 71 user 1", "own 71", "after 71 user 3"}));
    }

    void destroyedWindowIsReleased()
    {
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, nullptr, logging()));
        QObject *gone = window.get();
        // Destroying the window ends its watch without any call to ssc_UnSubclass.
        window.reset();
        QVERIFY(!subclasser->isSubclassed(gone));
        // A new window may take the same place.
        window = std::make_unique<RecordingWindow>(log);
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, nullptr, logging()));
    }

    // A callback may destroy the window whose message it handles.
    void windowDestroyedInsideItsCallback()
    {
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, nullptr, logging([this](bool &) {
            window.reset();
        })));
        subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE_AND_AFTER, {71});
        // The address is taken before the send, because window is null afterwards and only the
        // address is checked.
        QObject *gone = window.get();
        sendMove(gone);
        QVERIFY(!window);
        QVERIFY(!subclasser->isSubclassed(gone));
        // The window is gone during the before phase. It never logs own 71, and the after phase
        // does not run.
        QCOMPARE(log, QStringList{"before 71 user 0"});
    }

    // Once the callback's owner is gone, nothing calls into it.
    void ownerGoneStopsCallbacks()
    {
        auto owner = std::make_unique<QObject>();
        // owner is the callback's owner, and destroying it ends the watch at once.
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, owner.get(), logging()));
        subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE_AND_AFTER, {71});
        owner.reset();
        QVERIFY(!subclasser->isSubclassed(window.get()));
        sendMove(window.get());
        QCOMPARE(log, QStringList{"own 71"});
    }

    // A callback that releases its own window: the message in hand still
    // reaches the window, but not the after phase; later ones pass by.
    void releaseFromInsideTheCallback()
    {
        QVERIFY(subclasser->ssc_Subclass(window.get(), 0, nullptr, logging([this](bool &) {
            subclasser->ssc_UnSubclass(window.get());
        })));
        subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE_AND_AFTER, {71});
        sendMove(window.get());
        sendMove(window.get());
        // The first move reaches the window but skips its after phase, and the second move reaches
        // only the window.
        QCOMPARE(log, (QStringList{"before 71 user 0", "own 71", "own 71"}));
        // The filter goes with the next turn of the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sendMove(window.get());
        QCOMPARE(log.size(), 4);
    }

    // Messages of the same window nest (a callback that causes another);
    // releasing the whole subclasser from the innermost one lets every
    // level return safely, each message reaching the window once.
    void releaseWhileNested()
    {
        int depth = 0;
        QVERIFY(subclasser->ssc_Subclass(
            window.get(), 0, nullptr,
            [&](bool bBefore, bool &, QObject *hWnd, int, qint64, qint64, int &) {
                log << QStringLiteral("%1 at depth %2")
                           .arg(bBefore ? "before" : "after")
                           .arg(depth);
                if (!bBefore)
                    return;
                // depth rises around the nested send, so each level logs its own depth.
                ++depth;
                if (depth < 3)
                    sendMove(hWnd);
                else
                    subclasser.reset();
                --depth;
            }));
        subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE_AND_AFTER, {71});
        sendMove(window.get());
        // No after phase runs. Each of the three moves reaches the window once, the innermost
        // first.
        QCOMPARE(log, (QStringList{"before at depth 0", "before at depth 1", "before at depth 2",
                                   "own 71", "own 71", "own 71"}));
        // After the deferred deletes, a move passes straight to the window and adds one line,
        // making seven.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        sendMove(window.get());
        QCOMPARE(log.size(), 7);
    }

    // The after phase of an outer message still runs when an inner one of
    // the same window was handled meanwhile.
    void nestedMessagesKeepTheirOwnPhases()
    {
        // inner is true only while the nested move is sent.
        bool inner = false;
        QVERIFY(subclasser->ssc_Subclass(
            window.get(), 0, nullptr,
            [&](bool bBefore, bool &bHandled, QObject *hWnd, int, qint64, qint64, int &) {
                log << QStringLiteral("%1 %2")
                           .arg(bBefore ? "before" : "after")
                           .arg(inner ? "inner" : "outer");
                if (bBefore && !inner) {
                    inner = true;
                    sendMove(hWnd);
                    inner = false;
                } else if (bBefore) {
                    // The inner move is handled in its before phase, so neither the window nor an
                    // after phase sees it.
                    bHandled = true;
                }
            }));
        subclasser->ssc_AddMsg(window.get(), cSelfSubHookCallback::MSG_BEFORE_AND_AFTER, {71});
        sendMove(window.get());
        // The only own 71 belongs to the outer move, and its after phase still follows.
        QCOMPARE(log, (QStringList{"before outer", "before inner", "own 71", "after outer"}));
    }
};

namespace {
// The main window as the move handlers see it.
class FakeMainWindow final : public MainWindowPlace
{
public:
    bool mainVisible() const override { return visible; }
    bool mainMinimised() const override { return minimised; }
    QRect mainGeometry() const override { return geometry; }
    PlaceChanges mainChanges() const override { return changes; }
    // Counting the calls tells the tests that the main window placed the drop-down list.
    void Position_DropDown() override { ++dropDowns; }

    bool visible = true;
    bool minimised = false;
    // Matches the position recorded in setUpCase, in twips.
    QRect geometry{3000, 1500, 12000, 9000};
    PlaceChanges changes;
    int dropDowns = 0;
};

class FakePickList final : public Project::PickWindow
{
public:
    bool pickVisible() const override { return visible; }
    void setPickVisible(bool v) override { visible = v; }
    bool pickMinimised() const override { return minimised; }
    void setPickNormal() override { minimised = false; }
    QRect pickGeometry() const override { return geometry; }
    PlaceChanges pickChanges() const override { return changes; }
    // Each move is counted and checks that events are held off during it. Once a move finds them
    // on, movesHeldEventsOff stays false.
    void movePick(int left, int top) override
    {
        ++moves;
        movesHeldEventsOff = movesHeldEventsOff && gEvents->NoEvents();
        geometry.moveTo(left, top);
        // While the list stands aside, its kept place moves with it.
        if (!ownPlace.isNull())
            ownPlace = QPoint(left, top);
    }
    QPoint pickPlace() const override
    {
        // Returns the kept place while the list stands aside, and its real top-left otherwise.
        return ownPlace.isNull() ? geometry.topLeft() : ownPlace;
    }

    bool visible = true;
    bool minimised = false;
    int moves = 0;
    bool movesHeldEventsOff = true;
    QRect geometry{16000, 2000, 3000, 4000};
    // Where the list is kept while it stands aside (at geometry) for the
    // entry box; null while it stands there.
    QPoint ownPlace;
    PlaceChanges changes;
};
} // namespace

class MoveHandlersTest : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        // Each case gets fresh events and project objects. The fakes are reset by assignment and
        // then registered, and the main window's last place is recorded as (3000, 1500) to measure
        // moves from.
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        main = FakeMainWindow();
        pick = FakePickList();
        SetMainWindowPlace(&main);
        Project::SetPickWindow(&pick);
        RecordMainWindowPosition(3000, 1500);
    }

    void tearDownCase() override
    {
        // Clears the globals' pointers to the fakes at the end of each case.
        Project::SetPickWindow(nullptr);
        SetMainWindowPlace(nullptr);
    }

    FakeMainWindow main;
    FakePickList pick;

private slots:
    // The main window moves from (3000, 1500) by (100, 50) twips and grows.
    void mainWindowMoved_data()
    {
        QTest::addColumn<bool>("movePick");
        QTest::addColumn<bool>("dropDown");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("pickMinimised");
        QTest::addColumn<QPoint>("ownPlace");
        QTest::addColumn<QPoint>("pickAt");
        QTest::addColumn<int>("moves");
        QTest::addColumn<int>("dropDowns");
        // A null rect means nothing was stored, and the check below then expects 0, 0, 0, 200.
        QTest::addColumn<QRect>("pickStored"); // left, top, width, height

        const QPoint stays(16000, 2000);
        const QRect stored(16000, 2000, 3000, 4000);
        // The list is dragged by (100, 50), from (16000, 2000) to (16100, 2050), and that place is
        // stored.
        QTest::newRow("move-pick-drags-by-the-displacement")
            << true << false << true << false << QPoint() << QPoint(16100, 2050) << 1 << 0
            << QRect(16100, 2050, 3000, 4000);
        // Standing aside for the entry box at the main window's old place,
        // the list is dragged from its own place, not from where it stood.
        QTest::newRow("move-pick-drags-from-its-own-place")
            << true << false << true << false << QPoint(15000, 1000) << QPoint(15100, 1050) << 1
            << 0 << QRect(15100, 1050, 3000, 4000);
        // Put again at its place, so that it stands clear of the entry box
        // wherever the main window has gone.
        QTest::newRow("move-pick-off-put-again-at-its-place")
            << false << false << true << false << QPoint() << stays << 1 << 0 << stored;
        QTest::newRow("move-pick-off-put-again-at-its-own-place")
            << false << false << true << false << QPoint(15000, 1000) << QPoint(15000, 1000) << 1
            << 0 << QRect(15000, 1000, 3000, 4000);
        // With the drop-down on, the main window places the list through Position_DropDown, and
        // movePick is never called.
        QTest::newRow("drop-down-placed-under-the-box")
            << true << true << true << false << QPoint() << stays << 0 << 1 << QRect(0, 0, 0, 0);
        // A hidden main window does not drag the list.
        QTest::newRow("hidden-main-window-does-not-drag")
            << true << false << false << false << QPoint() << stays << 0 << 0 << stored;
        // A minimised list is still dragged, but its place is not stored.
        QTest::newRow("minimised-pick-list-not-stored")
            << true << false << true << true << QPoint() << QPoint(16100, 2050) << 1 << 0
            << QRect(0, 0, 0, 0);
    }

    void mainWindowMoved()
    {
        QFETCH(bool, movePick);
        QFETCH(bool, dropDown);
        QFETCH(bool, visible);
        QFETCH(bool, pickMinimised);
        QFETCH(QPoint, ownPlace);
        QFETCH(QPoint, pickAt);
        QFETCH(int, moves);
        QFETCH(int, dropDowns);
        QFETCH(QRect, pickStored);

        gProject->setMovePick(movePick);
        gProject->setDropDownPick(dropDown);
        main.visible = visible;
        pick.minimised = pickMinimised;
        pick.ownPlace = ownPlace;
        // Values to tell a store from none.
        gProject->setPickleft(0);
        gProject->setPicktop(0);
        gProject->setPickWidth(0);
        gProject->setPickHeight(0);
        main.geometry = QRect(3100, 1550, 13000, 9500);

        OnMainWindowMoved();

        QCOMPARE(pick.geometry.topLeft(), pickAt);
        QCOMPARE(pick.moves, moves);
        // Every drag must happen with events held off.
        QVERIFY(pick.movesHeldEventsOff);
        QCOMPARE(main.dropDowns, dropDowns);
        // The main window's new place is always stored and becomes the recorded place for the next
        // move.
        QCOMPARE((QRect(gProject->Form1left(), gProject->Form1Top(), gProject->Form1Width(),
                        gProject->Form1Height())),
                 QRect(3100, 1550, 13000, 9500));
        QCOMPARE(QPoint(RecordedMainWindowLeft(), RecordedMainWindowTop()), QPoint(3100, 1550));
        if (!dropDown) {
            QCOMPARE((QRect(gProject->Pickleft(), gProject->Picktop(), gProject->PickWidth(),
                            gProject->PickHeight())),
                     pickStored.isNull() ? QRect(0, 0, 0, 200) : pickStored);
        }
        // The next move drags from the new place only.
        if (movePick && visible && !dropDown) {
            main.geometry.moveTo(3000, 1550);
            OnMainWindowMoved();
            QCOMPARE(pick.geometry.topLeft(), pickAt - QPoint(100, 0));
        }
    }

    void nothingWhileMinimisedOrEventsHeldOff_data()
    {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("main-window-minimised") << true;
        QTest::newRow("events-held-off") << false;
    }

    // Neither handler moves the list, stores a place or updates the recorded main window place
    // while the main window is minimised or an EventsOffGuard is alive.
    void nothingWhileMinimisedOrEventsHeldOff()
    {
        QFETCH(bool, minimised);
        gProject->setMovePick(true);
        gProject->setForm1left(0);
        gProject->setPickleft(0);
        main.minimised = minimised;
        // The guard lives to the end of the case, and only in the events-held-off row.
        std::optional<EventsOffGuard> quiet;
        if (!minimised)
            quiet.emplace();
        main.geometry.translate(100, 50);

        OnMainWindowMoved();
        if (!minimised)
            OnPickListMoved();

        QCOMPARE(pick.geometry.topLeft(), QPoint(16000, 2000));
        QCOMPARE(gProject->Form1left(), 0);
        QCOMPARE(gProject->Pickleft(), 0);
        QCOMPARE(RecordedMainWindowLeft(), 3000);
    }

    // Only what the transcriber changed is stored: a place or size the
    // program or the window manager gave a window leaves the stored one.
    void onlyChangesStored_data()
    {
        QTest::addColumn<PlaceChanges>("changes");
        QTest::addColumn<QRect>("mainStored");
        QTest::addColumn<QRect>("pickStored");
        const QRect mainNew(3100, 1550, 13000, 9500);
        const QRect pickNew(5000, 6000, 2500, 3500);
        // The stored rects start at main (1500, 750, 12000, 9000) and pick (9000, 1500, 3000,
        // 3000). The rows show which of the new values replace them.
        QTest::newRow("nothing-changed") << PlaceChanges{false, false, false}
                                         << QRect(1500, 750, 12000, 9000)
                                         << QRect(9000, 1500, 3000, 3000);
        // Only the places are replaced, and the sizes stay.
        QTest::newRow("moved-only") << PlaceChanges{true, false, false}
                                    << QRect(3100, 1550, 12000, 9000)
                                    << QRect(5000, 6000, 3000, 3000);
        // Only the width is replaced, in both rects.
        QTest::newRow("widened-only") << PlaceChanges{false, true, false}
                                      << QRect(1500, 750, 13000, 9000)
                                      << QRect(9000, 1500, 2500, 3000);
        // A default PlaceChanges counts as everything changed.
        QTest::newRow("everything-changed") << PlaceChanges{} << mainNew << pickNew;
    }

    void onlyChangesStored()
    {
        QFETCH(PlaceChanges, changes);
        QFETCH(QRect, mainStored);
        QFETCH(QRect, pickStored);
        // movePick and dropDown are off, so the list itself is not dragged here.
        gProject->setMovePick(false);
        gProject->setDropDownPick(false);
        gProject->setForm1left(1500);
        gProject->setForm1Top(750);
        gProject->setForm1Width(12000);
        gProject->setForm1Height(9000);
        gProject->setPickleft(9000);
        gProject->setPicktop(1500);
        gProject->setPickWidth(3000);
        gProject->setPickHeight(3000);
        main.changes = changes;
        pick.changes = changes;
        main.geometry = QRect(3100, 1550, 13000, 9500);
        pick.geometry = QRect(5000, 6000, 2500, 3500);

        OnMainWindowMoved();
        QCOMPARE((QRect(gProject->Form1left(), gProject->Form1Top(), gProject->Form1Width(),
                        gProject->Form1Height())),
                 mainStored);
        QCOMPARE((QRect(gProject->Pickleft(), gProject->Picktop(), gProject->PickWidth(),
                        gProject->PickHeight())),
                 pickStored);
        // SavePickPosition keeps to the same rule and leaves the stored rect as it was.
        gProject->SavePickPosition();
        QCOMPARE((QRect(gProject->Pickleft(), gProject->Picktop(), gProject->PickWidth(),
                        gProject->PickHeight())),
                 pickStored);
    }

    void pickListMoved_data()
    {
        QTest::addColumn<bool>("pickVisible");
        QTest::addColumn<bool>("mainVisible");
        QTest::addColumn<bool>("stored");
        // The list's place is stored only while both windows are visible.
        QTest::newRow("both-on-view") << true << true << true;
        QTest::newRow("pick-list-hidden") << false << true << false;
        QTest::newRow("main-window-hidden") << true << false << false;
    }

    void pickListMoved()
    {
        QFETCH(bool, pickVisible);
        QFETCH(bool, mainVisible);
        QFETCH(bool, stored);
        pick.visible = pickVisible;
        main.visible = mainVisible;
        pick.geometry = QRect(5000, 6000, 2500, 3500);

        OnPickListMoved();

        const QRect place(gProject->Pickleft(), gProject->Picktop(), gProject->PickWidth(),
                          gProject->PickHeight());
        // Stored means all four values match the list's geometry.
        QCOMPARE(place == pick.geometry, stored);
    }
};

PELKAR_TEST(SubclasserTest)
PELKAR_TEST(MoveHandlersTest)
#include "tst_Subclassing.moc"
