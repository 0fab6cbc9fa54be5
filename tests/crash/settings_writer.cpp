// A transcriber's run for the settings crash test: starts the real main
// window on the data folder the settings name, sets up the typed births
// batch (see TypedBatch.h), then makes the one change of a setting that its
// arguments name, the way the transcriber makes it:
//   paste N TEXT         clicks line N of the Copy/Paste window and answers
//                        its question with TEXT
//   paste-window X Y W   moves the Copy/Paste window and gives it a width
//   window X Y W H       moves and sizes the main window (pixels)
//   unplaced X Y W H     the same on a system that tells no window's place
//   district             types a row's surname, forename and district and
//                        leaves the district cell
//   scan PATH            Scan > Show Scan Image, the dialog answered PATH
//   scan-zoom PATH       the same, then Zoom In
//   scan-closed PATH     the same, then the viewer's own close box
//   menu NAME [ANSWER..] chooses the main window's menu item NAME and
//                        answers what it asks with the answers given
// Once the change is made and any save it set going has run (the program
// saves a place that changes with a drag once the window stands still),
// it prints the main window's frame in twips ("frame L T W H") and
// "changed", then waits for a line on stdin: the test kills it there with
// SIGKILL. Any message the program shows beyond those the change asks is
// a failure (exit 1, the reason on stderr).
//
// PELKAR_SETTINGS_CHANGE=CHANGE[\nARGUMENT...] settings_writer

#include "HangLimit.h"
#include "TypedBatch.h"

#include "app/StartUp.h"
#include "core/FormRegistry.h"
#include "core/ScriptedServices.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/WindowFrame.h"
#include "entry/frmCopyPaste.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QTimer>

#include <algorithm>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class SystemClock : public Clock
{
public:
    QDateTime now() override { return QDateTime::currentDateTime(); }
};

// Lets the program run until the save it set going for a changed or a
// settling value has run: the timers the project names so are then no
// longer active. False when it is still settling at the hang limit.
bool waitForSettledSave()
{
    QDeadlineTimer deadline(kHangMsecs);
    QCoreApplication::processEvents();
    for (;;) {
        // The settings' own timers and the district list's.
        const QList<QTimer *> timers = qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
        const bool settling = std::any_of(timers.begin(), timers.end(), [](const QTimer *t) {
            const QString name = t->objectName();
            return t->isActive()
                   && (name.startsWith(QLatin1String("PelkarSettings"))
                       || name == QLatin1String("PelkarDistrictsSettle"));
        });
        if (!settling)
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

bool chooseMenu(Form1 &window, const QString &name)
{
    QAction *item = window.MenuItem(name);
    if (!item)
        return false;
    item->trigger();
    return true;
}

// Ends the run at once, as the kill would: no shut-down runs.
int fail(const char *why)
{
    std::fprintf(stderr, "%s\n", why);
    std::fflush(stderr);
    std::_Exit(1);
}

QWidget *scanViewer()
{
    return qobject_cast<QWidget *>(FindForm(QStringLiteral("frmScanView")));
}

// The transcriber drags the window's frame to the rectangle given, in steps
// as a drag reports itself, once the window stands where the program put it.
void dragFrame(QWidget &window, const QRect &to)
{
    while (WindowStillBeingPlaced(window))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const QRect from = WindowFrameRect(window);
    const QSize frame = from.size() - window.size();
    for (int step = 1; step <= 4; ++step) {
        const auto between = [step](int a, int b) { return a + (b - a) * step / 4; };
        window.move(between(from.x(), to.x()), between(from.y(), to.y()));
        window.resize(QSize(between(from.width(), to.width()), between(from.height(), to.height()))
                      - frame);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelkar"));
    // Not on the command line, which the program takes for a batch to load.
    const QStringList args = qEnvironmentVariable("PELKAR_SETTINGS_CHANGE").split(u'\n');
    if (args.value(0).isEmpty())
        return fail("no change named");
    const QString change = args.at(0);
    const auto number = [&args](int i) { return args.value(i).toInt(); };

    auto script = installScriptedServices();
    Services::install(std::make_unique<SystemClock>());
    int failures = 0;
    script->onUnexpected = [&failures](const MessageRecord &r) {
        std::fprintf(stderr, "message: %s\n", r.prompt.toUtf8().constData());
        ++failures;
    };

    Form1 window;
    if (!window.Load() || failures > 0)
        return fail("the start failed");
    TypedBatch::startBatch(window);
    QCoreApplication::processEvents();
    if (failures > 0)
        return fail("the batch could not be set up");

    if (change == QLatin1String("paste")) {
        auto *paste = window.findChild<frmCopyPaste *>();
        if (!paste || !paste->isVisible())
            return fail("no Copy/Paste window on view");
        QListWidget *list = paste->List1();
        QListWidgetItem *line = list->item(number(1) - 1);
        if (!line)
            return fail("no such paste line");
        script->answer(args.value(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(line).center());
    } else if (change == QLatin1String("paste-window")) {
        auto *paste = window.findChild<frmCopyPaste *>();
        if (!paste || !paste->isVisible())
            return fail("no Copy/Paste window on view");
        dragFrame(*paste, QRect(number(1), number(2), number(3), WindowFrameRect(*paste).height()));
    } else if (change == QLatin1String("window") || change == QLatin1String("unplaced")) {
        if (change == QLatin1String("unplaced"))
            static_cast<ScriptedScreen &>(Services::screen()).windowPlaces = false;
        dragFrame(window, QRect(number(1), number(2), number(3), number(4)));
    } else if (change == QLatin1String("district")) {
        for (const QChar ch : QStringLiteral("ABBOT\tAnn\tBath,5c\t")) {
            if (!TypedBatch::press(window, ch))
                return fail("no entry box on view");
        }
    } else if (change.startsWith(QLatin1String("scan"))) {
        script->answer(args.value(1));
        if (!chooseMenu(window, QStringLiteral("mnuShowScanImage")))
            return fail("no scan menu item");
        QCoreApplication::processEvents();
        if (!scanViewer() || !scanViewer()->isVisible())
            return fail("no scan viewer on view");
        if (!waitForSettledSave())
            return fail("the scan's settings never settled");
        if (change == QLatin1String("scan-zoom") && !chooseMenu(window, QStringLiteral("mnuZoomIn")))
            return fail("no zoom menu item");
        if (change == QLatin1String("scan-closed"))
            scanViewer()->close();
    } else if (change == QLatin1String("menu")) {
        script->answer(args.mid(2));
        if (!chooseMenu(window, args.value(1)))
            return fail("no such menu item");
    } else {
        return fail("no such change");
    }
    if (!waitForSettledSave())
        return fail("the settings never settled");
    if (failures > 0 || !script->pending().isEmpty())
        return fail("an answer was not asked for");

    const QRect frame = WindowFrameRect(window);
    std::printf("frame %d %d %d %d\nchanged\n", PixelsToTwipsX(frame.x()),
                PixelsToTwipsY(frame.y()), PixelsToTwipsX(frame.width()),
                PixelsToTwipsY(frame.height()));
    std::fflush(stdout);
    std::string line;
    std::getline(std::cin, line);
    // Ends as a crash would: nothing shut down.
    std::_Exit(0);
}
