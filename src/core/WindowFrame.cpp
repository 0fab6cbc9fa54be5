#include "core/WindowFrame.h"

#include "core/Services.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// How long after the window manager has framed a window it may go on
// placing it. The framing itself is waited for however long it takes: on a
// busy machine the window manager may answer seconds late.
constexpr int kSettleTicks = 120;
constexpr int kTickMs = 25;
// How long the frame must stand where asked before it is left alone.
constexpr int kHeldTicks = 4;
// How often the window is put right before it is left where it stands.
constexpr int kMostCorrections = 3;
// Room for a title bar that a window first shown before any frame of the
// program's is known is given above the screen's foot.
constexpr int kTitleRoom = 64;
// How often a window left unframed (no window manager ran yet) is looked at
// for the frame one draws once it comes up.
constexpr int kFrameWatchMs = 250;

// The last frame margins a window manager drew for any of the program's
// windows.
QMargins gLastMargins;

// Whether Qt's margins for a window are those of a frame the window manager
// drew. Before it has framed a window, Qt reckons them from the window's own
// X window, whose size still lags the one the program asked (a window just
// made is one pixel square): nothing then stands to the left or above, and
// the right and bottom margins are that lag, negative as often as not. A
// splash screen measured so gave margins of -439 and -200, and every window
// sized by them came up that much larger.
bool drawnByWindowManager(const QMargins &m)
{
    return m.left() >= 0 && m.top() >= 0 && m.right() >= 0 && m.bottom() >= 0
           && (m.left() > 0 || m.top() > 0);
}

// The margins of the frame a window manager has drawn around the window as
// its native window tells them now. The widget's own copy, which Qt's
// moves of the window go by, is renewed only when the window moves: a
// window manager that comes up after the window is shown frames it where
// it stands, unseen by that copy.
QMargins nativeMargins(const QWidget &window)
{
    const QWindow *handle = window.windowHandle();
    if (!handle || !window.testAttribute(Qt::WA_WState_Created))
        return {};
    const QMargins m = handle->frameMargins();
    return drawnByWindowManager(m) ? m : QMargins();
}

// A window maximised or full screen is framed without the borders at its
// sides (or at all): its margins are no guide to another window's.
bool framedAsMaximised(const QWidget &window)
{
    return window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen);
}

QMargins ownMargins(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    const QRect inside = window.geometry();
    const QMargins m(inside.left() - frame.left(), inside.top() - frame.top(),
                     frame.right() - inside.right(), frame.bottom() - inside.bottom());
    if (!drawnByWindowManager(m))
        return {};
    if (!framedAsMaximised(window))
        gLastMargins = m;
    return m;
}

// The frame's margins: the window's own once Qt knows them, else those of
// another of the program's windows on view, else the last known (the same
// window manager frames them alike). Qt learns a window's margins only
// after the window manager has framed it, and not always even then.
QMargins frameMargins(const QWidget &window)
{
    if (const QMargins own = ownMargins(window); !own.isNull())
        return own;
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other == &window || !other->isVisible() || other->windowType() == Qt::Popup
            || other->windowType() == Qt::ToolTip || framedAsMaximised(*other))
            continue;
        if (const QMargins theirs = ownMargins(*other); !theirs.isNull())
            return theirs;
    }
    return gLastMargins;
}

// Whether Qt takes a move() of the window as the frame's place: a window
// not made yet is placed by its frame when the window manager maps it; a
// made one by its inside, less the margins Qt knows.
bool placesFrame(const QWidget &window)
{
    return !window.testAttribute(Qt::WA_WState_Created) || !ownMargins(window).isNull();
}

void moveFrame(QWidget &window, const QPoint &topLeft)
{
    if (placesFrame(window)) {
        window.move(topLeft);
        return;
    }
    const QMargins m = frameMargins(window);
    window.move(topLeft + QPoint(m.left(), m.top()));
}

// Gives the frame the size asked; a width or height of 0 or less keeps
// the window's own.
void resizeFrame(QWidget &window, const QSize &frameSize)
{
    const QMargins m = frameMargins(window);
    const int width = frameSize.width() > 0 ? frameSize.width() - m.left() - m.right()
                                            : window.width();
    const int height = frameSize.height() > 0 ? frameSize.height() - m.top() - m.bottom()
                                              : window.height();
    const QSize inside(std::max(1, width), std::max(1, height));
    if (inside != window.size())
        window.resize(inside);
}

// Watches where a window the program placed comes to stand: puts it right
// once the window manager has framed it (the place asked may have been taken
// as the inside's until the margins were known), and takes the frame it then
// stands in as the program's. Whatever changes after that is the
// transcriber's doing.
class PlaceKeeper : public QObject
{
public:
    static PlaceKeeper *find(const QWidget &window)
    {
        for (QObject *child : window.children()) {
            if (auto *found = dynamic_cast<PlaceKeeper *>(child))
                return found;
        }
        return nullptr;
    }

    static PlaceKeeper &of(QWidget &window)
    {
        PlaceKeeper *keeper = find(window);
        return keeper ? *keeper : *new PlaceKeeper(window);
    }

    // The program has placed the window. A width or height of 0 or less
    // was not asked: it stays as the last placing left it (the window's
    // own, and so the transcriber's to store, when none ever was asked).
    // The inside first given may be less than the size asked (see
    // PlaceWindowFrame); none when it is the size asked.
    void placed(const QPoint &topLeft, const QSize &size, const QSize &firstInside = QSize())
    {
        mTopLeft = topLeft;
        mSize = size;
        mFirstInside = firstInside;
        mCorrecting = true;
        mMoved = false;
        mFitted = false;
        mChanged.place = false;
        if (size.width() > 0)
            mChanged.width = false;
        if (size.height() > 0)
            mChanged.height = false;
        settle();
    }

    // The program has placed the window itself: only watched.
    void kept()
    {
        mCorrecting = false;
        mMoved = false;
        mChanged = PlaceChanges{false, false, false};
        settle();
    }

    bool settling() const { return mSettling; }

    // The width and height the program last asked that the transcriber has
    // not changed since (0 for none): a window moved by the program keeps
    // them, put right once framed if they were not met yet.
    QSize programSize() const
    {
        return QSize(mChanged.width ? 0 : mSize.width(), mChanged.height ? 0 : mSize.height());
    }

    PlaceChanges changes() const
    {
        // While the window manager places the window, only a width or
        // height the program never asked is the window's own.
        if (mSettling)
            return PlaceChanges{false, mChanged.width, mChanged.height};
        // A change not yet seen as an event (asked for in the midst of one)
        // counts too.
        PlaceChanges now = mChanged;
        if (mWindow && mWindow->isVisible()) {
            const QRect frame = WindowFrameRect(*mWindow);
            now.place = now.place || frame.topLeft() != mStood.topLeft();
            now.width = now.width || frame.width() != mStood.width();
            now.height = now.height || frame.height() != mStood.height();
        }
        return now;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != mWindow)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            // Shown again: the window manager places it again. One the
            // transcriber has moved is only watched, not put back.
            if (mMoved)
                mCorrecting = false;
            mFitted = false;
            settle();
            break;
        case QEvent::Move:
        case QEvent::Resize:
            noteChange();
            break;
        default:
            break;
        }
        return false;
    }

private:
    explicit PlaceKeeper(QWidget &window) : QObject(&window), mWindow(&window)
    {
        mTimer.setInterval(kTickMs);
        connect(&mTimer, &QTimer::timeout, this, &PlaceKeeper::tick);
        mFrameWatch.setInterval(kFrameWatchMs);
        connect(&mFrameWatch, &QTimer::timeout, this, &PlaceKeeper::watchFrame);
        window.installEventFilter(this);
    }

    void settle()
    {
        mUnframed = false;
        mFrameWatch.stop();
        mSettling = true;
        mTicks = 0;
        mHeld = 0;
        mCorrections = 0;
        mLast = QRect();
        if (mWindow && mWindow->isVisible())
            mTimer.start();
    }

    void noteChange()
    {
        if (mSettling || !mWindow || !mWindow->isVisible())
            return;
        if (framedLate())
            return;
        const QRect frame = WindowFrameRect(*mWindow);
        mMoved = mMoved || frame != mStood;
        if (frame.topLeft() != mStood.topLeft())
            mChanged.place = true;
        if (frame.width() != mStood.width())
            mChanged.width = true;
        if (frame.height() != mStood.height())
            mChanged.height = true;
    }

    void tick()
    {
        if (!mWindow || !mWindow->isVisible()) {
            mTimer.stop();
            return;
        }
        const QRect frame = WindowFrameRect(*mWindow);
        const QWindow *handle = mWindow->windowHandle();
        const bool exposed = handle && handle->isExposed();
        if (!mCorrecting) {
            // Not framed yet: where it stands is not where it will stand.
            if (!exposed && ownMargins(*mWindow).isNull())
                return;
            ++mTicks;
            // Left where it comes to stand.
            mHeld = frame == mLast ? mHeld + 1 : 0;
            mLast = frame;
            if (mHeld >= kHeldTicks || mTicks >= kSettleTicks)
                finish();
            return;
        }
        // The window's own frame once Qt knows it; until then that of the
        // program's other windows, given the window manager a moment to
        // frame this one. A window on the screen without margins has no
        // frame at all (a window manager that draws none).
        if (exposed || !ownMargins(*mWindow).isNull())
            ++mTicks;
        const bool framed = !ownMargins(*mWindow).isNull()
                            || (mTicks >= kHeldTicks && (!frameMargins(*mWindow).isNull() || exposed));
        // A put-right not answered yet: judged once the frame has moved.
        if (framed && mCorrections > 0 && frame == mCorrectedFrom && mTicks < kSettleTicks)
            return;
        if (framed) {
            // The window manager may still be placing the window when it
            // has told its frame: the place is checked until it holds. Only
            // the mistake looked for is put right, the inside standing where
            // (or as large as) the frame should; a window moved or sized
            // since by anyone else is left as it is.
            const QMargins m = frameMargins(*mWindow);
            const QPoint insideAt = frame.topLeft() + QPoint(m.left(), m.top());
            const QSize grown = mSize.grownBy(m);
            const bool placed = frame.topLeft() == mTopLeft;
            const bool sized = (mSize.width() <= 0 || frame.width() == mSize.width())
                               && (mSize.height() <= 0 || frame.height() == mSize.height());
            const bool placedAsInside = insideAt == mTopLeft;
            bool sizedAsInside = (mSize.width() <= 0 || frame.width() == grown.width())
                                 && (mSize.height() <= 0 || frame.height() == grown.height());
            // A window manager that keeps every new frame on the screen
            // (mutter) answers the same mistake with that frame fitted to
            // it: the title bar at the top, the rest as high as the screen.
            const QRect grownAt(mTopLeft, QSize(mSize.width() > 0 ? grown.width() : frame.width(),
                                                mSize.height() > 0 ? grown.height() : frame.height()));
            const bool fittedAsInside = !sized && !sizedAsInside && grownAt != frame
                                        && FitFrameToScreen(grownAt) == frame;
            // Or still the inside first given, room left for a title bar.
            const bool firstInside = mFirstInside.isValid() && mWindow->size() == mFirstInside;
            sizedAsInside = sizedAsInside || fittedAsInside || (!sized && firstInside);
            if (placed && sized) {
                if (++mHeld >= kHeldTicks) {
                    finish();
                    return;
                }
            } else if ((sized || sizedAsInside)
                       && (placed || placedAsInside || !sized)
                       && mCorrections < kMostCorrections) {
                // A frame that came up larger than asked may also have been
                // moved by the window manager to fit the screen: both are
                // put right.
                ++mCorrections;
                mHeld = 0;
                mCorrectedFrom = frame;
                resizeFrame(*mWindow, mSize);
                moveFrame(*mWindow, mTopLeft);
            } else {
                // Held elsewhere (a smallest size, the window manager's own
                // rules, the transcriber's hand): left where it is.
                finish();
                return;
            }
        }
        // A window manager that will not let the window stand there.
        if (mTicks >= kSettleTicks)
            finish();
    }

    // A window left where it stood with no frame at all, since no window
    // manager ran yet, is framed by the one that comes up later around its
    // inside (the title bar above the screen for a window at its top):
    // once framed, it is placed again as at a show. What the framing moved
    // is no one's doing but the window manager's.
    bool framedLate()
    {
        if (!mUnframed || !mWindow)
            return false;
        const QMargins m = nativeMargins(*mWindow);
        if (m.isNull())
            return false;
        mUnframed = false;
        mFrameWatch.stop();
        gLastMargins = m;
        // The inside is placed itself: Qt's own moves go by a frame it has
        // not learnt of yet.
        const QRect inside = mWindow->geometry();
        QRect frame = inside.marginsAdded(m);
        if (mCorrecting && !mMoved) {
            frame.moveTopLeft(mTopLeft);
            if (mSize.width() > 0)
                frame.setWidth(mSize.width());
            if (mSize.height() > 0)
                frame.setHeight(mSize.height());
        }
        if (!(mWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            const QRect wanted = FitFrameToScreen(frame).marginsRemoved(m);
            if (wanted != inside)
                mWindow->setGeometry(wanted);
        }
        // Watched until it stands there, as the program's place.
        mCorrecting = false;
        mFitted = true;
        settle();
        return true;
    }

    void watchFrame()
    {
        if (!mWindow || !mWindow->isVisible() || !mUnframed) {
            mFrameWatch.stop();
            return;
        }
        framedLate();
    }

    // Whether a window manager may yet come up and frame the window: X11
    // (where one can start at any time), a window that takes a frame.
    bool mayBeFramedLater() const
    {
        if (!mWindow || !mWindow->isVisible()
            || QGuiApplication::platformName() != QLatin1String("xcb")
            || mWindow->windowFlags().testFlag(Qt::FramelessWindowHint))
            return false;
        const Qt::WindowType type = mWindow->windowType();
        return type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen
               && ownMargins(*mWindow).isNull() && nativeMargins(*mWindow).isNull();
    }

    // Wherever the window now stands is the program's place for it, once
    // wholly on its screen: a window the window manager framed late, or
    // held somewhere of its own, never keeps its title bar off the screen.
    void finish()
    {
        mTimer.stop();
        mSettling = false;
        if (!mWindow)
            return;
        const QRect frame = WindowFrameRect(*mWindow);
        const QRect fitted = FitFrameToScreen(frame);
        if (fitted != frame && !mFitted && mWindow->isVisible()
            && !(mWindow->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            // Once only: a window manager that keeps it off is not fought.
            mFitted = true;
            if (fitted.size() != frame.size())
                resizeFrame(*mWindow, fitted.size());
            moveFrame(*mWindow, fitted.topLeft());
            mCorrecting = false;
            settle();
            return;
        }
        mStood = frame;
        mUnframed = mayBeFramedLater();
        if (mUnframed)
            mFrameWatch.start();
        else
            mFrameWatch.stop();
    }

    QPointer<QWidget> mWindow;
    QPoint mTopLeft;
    QSize mSize;
    QRect mStood;
    QRect mLast;
    // Where the frame stood when last put right.
    QRect mCorrectedFrom;
    QSize mFirstInside;
    QTimer mTimer;
    QTimer mFrameWatch;
    // Left where it stood with no frame while no window manager ran.
    bool mUnframed = false;
    // A new window's width and height are its own until one is asked.
    PlaceChanges mChanged{false, true, true};
    // The transcriber has moved or sized the window since it was placed.
    bool mMoved = false;
    bool mCorrecting = false;
    // The frame has been fitted to the screen once since it was placed.
    bool mFitted = false;
    bool mSettling = false;
    int mTicks = 0;
    int mHeld = 0;
    int mCorrections = 0;
};

const QScreen *screenFor(const QRect &frame)
{
    if (QScreen *at = QGuiApplication::screenAt(frame.center()))
        return at;
    const QScreen *nearest = QGuiApplication::primaryScreen();
    long long best = -1;
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        const QPoint to(std::clamp(frame.center().x(), area.left(), area.right()),
                        std::clamp(frame.center().y(), area.top(), area.bottom()));
        const QPoint off = to - frame.center();
        const long long distance = 1LL * off.x() * off.x() + 1LL * off.y() * off.y();
        if (best < 0 || distance < best) {
            best = distance;
            nearest = screen;
        }
    }
    return nearest;
}


// Keeps the side popups off the screen while another of the program's
// windows comes up (see SideWindowMayShow).
class SidePopupGate : public QObject
{
public:
    static SidePopupGate &instance()
    {
        static QPointer<SidePopupGate> gate;
        if (!gate)
            gate = new SidePopupGate();
        return *gate;
    }

    void add(QWidget &side)
    {
        if (!mSides.contains(&side))
            mSides.append(&side);
    }

    bool mayShow(QWidget &side)
    {
        if (mayShowNow(side))
            return true;
        wait(side);
        return false;
    }

    void wait(QWidget &side)
    {
        add(side);
        if (!mWaiting.contains(&side))
            mWaiting.append(&side);
    }

    void forget(QWidget &side) { mWaiting.removeAll(&side); }

    bool waiting(const QWidget &side) const
    {
        return std::any_of(mWaiting.begin(), mWaiting.end(),
                           [&side](const QPointer<QWidget> &w) { return w == &side; });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            mSides.removeAll(nullptr);
            if (!mSides.isEmpty() && comingUp(watched) && SideWindowsArePopups()) {
                putAway();
                mAppearing.append(static_cast<QWidget *>(watched));
            }
            break;
        case QEvent::Hide:
            if (watched->isWidgetType() && mAppearing.removeAll(static_cast<QWidget *>(watched)))
                comeBackSoon();
            break;
        case QEvent::Paint:
            // Drawn, the window goes to the compositor before anything the
            // program sends after: it is on the screen, with the keyboard,
            // before a popup shown from here on is.
            if (!mAppearing.isEmpty() && watched->isWidgetType()
                && mAppearing.removeAll(static_cast<QWidget *>(watched)->window()))
                comeBackSoon();
            break;
        default:
            break;
        }
        return false;
    }

private:
    SidePopupGate() : QObject(QCoreApplication::instance())
    {
        QCoreApplication::instance()->installEventFilter(this);
        connect(qApp, &QGuiApplication::focusWindowChanged, this, [this] { comeBackSoon(); });
    }

    bool mayShowNow(const QWidget &side) const
    {
        const QWidget *parent = side.parentWidget() ? side.parentWidget()->window() : nullptr;
        // One with no window to hang on cannot be taken away with it.
        if (!parent)
            return true;
        return mAppearing.isEmpty() && parent->isVisible() && !parent->isMinimized()
               && parent->isActiveWindow();
    }

    // A window of the program, not a side window nor a popup or tooltip,
    // about to reach the screen.
    bool comingUp(QObject *watched) const
    {
        if (!watched->isWidgetType())
            return false;
        const auto *widget = static_cast<QWidget *>(watched);
        const Qt::WindowType type = widget->windowType();
        return widget->isWindow() && type != Qt::Popup && type != Qt::ToolTip
               && type != Qt::Desktop && !mSides.contains(widget);
    }

    void putAway()
    {
        for (const QPointer<QWidget> &side : std::as_const(mSides)) {
            if (side && side->isVisible()) {
                // Not the side window's own hiding: it comes back.
                side->QWidget::setVisible(false);
                wait(*side);
            }
        }
    }

    void comeBackSoon()
    {
        QTimer::singleShot(0, this, [this] { comeBack(); });
    }

    void comeBack()
    {
        mSides.removeAll(nullptr);
        mWaiting.removeAll(nullptr);
        mAppearing.removeAll(nullptr);
        const QList<QPointer<QWidget>> waiting = mWaiting;
        for (const QPointer<QWidget> &side : waiting) {
            if (side && mayShowNow(*side)) {
                mWaiting.removeAll(side);
                side->show();
            }
        }
    }

    QList<QPointer<QWidget>> mSides;
    QList<QPointer<QWidget>> mWaiting;
    QList<QPointer<QWidget>> mAppearing;
};

// Gives a window that gets the keyboard after it was closed a window of
// the system back (see GuardFocusWindow). It acts on the window's focus-in,
// which comes straight after the window is made the focus window and before
// anything asks that window for its window of the system.
class FocusWindowGuard : public QObject
{
public:
    explicit FocusWindowGuard(QObject *parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn && watched->isWindowType()) {
            auto *window = static_cast<QWindow *>(watched);
            if (!window->handle())
                window->create();
        }
        return false;
    }
};

} // namespace

QRect FitFrameToScreen(const QRect &frame)
{
    const QScreen *screen = screenFor(frame);
    if (!screen)
        return frame;
    const QRect area = screen->availableGeometry();
    QRect fitted(frame.topLeft(), frame.size().boundedTo(area.size()));
    fitted.moveTo(std::clamp(fitted.left(), area.left(), area.right() + 1 - fitted.width()),
                  std::clamp(fitted.top(), area.top(), area.bottom() + 1 - fitted.height()));
    return fitted;
}

QRect ScreenAreaFor(const QRect &frame)
{
    const QScreen *screen = screenFor(frame);
    return screen ? screen->availableGeometry() : QRect();
}

void PlaceWindowFrame(QWidget &window, const QPoint &topLeft, const QSize &sizeAsked)
{
    PlaceKeeper &keeper = PlaceKeeper::of(window);
    QSize size = sizeAsked;
    if (size.width() <= 0)
        size.setWidth(keeper.programSize().width());
    if (size.height() <= 0)
        size.setHeight(keeper.programSize().height());
    QRect frame(topLeft, WindowFrameRect(window).size());
    if (size.width() > 0)
        frame.setWidth(size.width());
    if (size.height() > 0)
        frame.setHeight(size.height());
    const QRect fitted = FitFrameToScreen(frame);
    // What was asked is made smaller to fit; the window keeps the rest of
    // its own size, whose fitting is its own (a form that scrolls).
    QSize asked = size;
    if (size.width() > 0)
        asked.setWidth(fitted.width());
    if (size.height() > 0)
        asked.setHeight(fitted.height());
    // Before any frame of the program's is known, the inside is given the
    // frame's size. A window manager that keeps new windows on the screen
    // answers an inside reaching the screen's foot by cutting it shorter
    // (mutter) or by maximising it (kwin), which no later put-right undoes:
    // such a window is first made shorter, room left for a title bar, and
    // given its whole size once framed.
    QSize inside = asked;
    const QScreen *screen = screenFor(fitted);
    if (asked.height() > 0 && screen && frameMargins(window).isNull()) {
        const int below = screen->availableGeometry().bottom() - fitted.bottom();
        if (below < kTitleRoom)
            inside.setHeight(std::max(1, asked.height() - (kTitleRoom - below)));
    }
    resizeFrame(window, inside);
    moveFrame(window, fitted.topLeft());
    keeper.placed(fitted.topLeft(), asked, inside != asked ? inside : QSize());
}

void KeepWindowPlace(QWidget &window)
{
    PlaceKeeper::of(window).kept();
}

PlaceChanges ChangedByTranscriber(const QWidget &window)
{
    if (const PlaceKeeper *keeper = PlaceKeeper::find(window))
        return keeper->changes();
    // Placed by the window manager alone: where it stands on view is the
    // transcriber's to keep; a window never shown stands nowhere yet.
    if (!window.isVisible())
        return PlaceChanges{false, false, false};
    return PlaceChanges{};
}

bool WindowStillBeingPlaced(const QWidget &window)
{
    const PlaceKeeper *keeper = PlaceKeeper::find(window);
    return keeper && keeper->settling();
}

QRect WindowFrameRect(const QWidget &window)
{
    // Qt's frame for a window not framed yet would take its guessed margins.
    if (!window.testAttribute(Qt::WA_WState_Created) || !ownMargins(window).isNull())
        return window.frameGeometry();
    return window.geometry().marginsAdded(frameMargins(window));
}

bool SideWindowsArePopups()
{
    return !Services::screen().placesWindows();
}

void MakeSideWindow(QWidget &window, Qt::WindowFlags placedFlags)
{
    const Qt::WindowFlags flags = SideWindowsArePopups()
                                      ? Qt::ToolTip | Qt::WindowDoesNotAcceptFocus
                                      : placedFlags;
    if (window.windowFlags() != flags) {
        const bool shown = window.isVisible();
        window.setWindowFlags(flags);
        if (shown)
            window.show();
    }
    window.setAttribute(Qt::WA_ShowWithoutActivating);
    if (SideWindowsArePopups())
        SidePopupGate::instance().add(window);
}

bool SideWindowMayShow(QWidget &window)
{
    return !SideWindowsArePopups() || SidePopupGate::instance().mayShow(window);
}

void SideWindowHidden(QWidget &window)
{
    if (SideWindowsArePopups())
        SidePopupGate::instance().forget(window);
}

void SideWindowTakenAway(QWidget &window)
{
    if (SideWindowsArePopups())
        SidePopupGate::instance().wait(window);
}

bool SideWindowWaiting(const QWidget &window)
{
    return SideWindowsArePopups() && SidePopupGate::instance().waiting(window);
}

void PlaceSideWindow(QWidget &window, const QRect &geometry)
{
    if (window.geometry() == geometry)
        return;
    const bool again = SideWindowsArePopups() && window.isVisible();
    if (again)
        window.hide();
    window.setGeometry(geometry);
    if (again)
        window.show();
}

void GuardFocusWindow()
{
    static QPointer<FocusWindowGuard> guard;
    if (guard || !QCoreApplication::instance())
        return;
    guard = new FocusWindowGuard(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(guard);
}
