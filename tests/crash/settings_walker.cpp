// A transcriber's run for the settings walk: starts the real main window on
// the data folder the settings name (a first start when there is none) and
// the batch its command line names, then makes the changes its walk names
// one after another, the way the transcriber makes them, one step a line,
// fields apart by tabs:
//   menu NAME [ANSWER...]     chooses the main window's menu item NAME and
//                             answers what it asks with the answers given
//   viewer NAME               chooses the scan viewer's menu item NAME
//   cell ROW page|district    goes to that row's page or district cell
//   paste N TEXT              clicks line N of the Copy/Paste window and
//                             answers its question with TEXT
//   turn STEP Left|Right      turns the scan by STEP degrees in the Image
//                             Tools
//   start [ANSWER...]         nothing: the start itself is the change (only
//                             as the first step; its answers are the start's)
// After each step, once the program has written what the change set going
// (nothing of the settings' own timers left to run), it prints "step N"
// and waits for a line on stdin: the settings file is then as a kill would
// leave it. It then saves the settings as its close-down does (the
// windows' places, the grid's columns, every setting at once), prints
// "reference N" and waits again. Once the walk is over it prints
// "unwalked NAME" for each item of the menus that PELKAR_WALK_COVERS names
// that was on view and could be chosen at some point of the walk but was
// not chosen, then "walked", and waits for the kill. Any message the
// program shows beyond those the walk answers is a failure (exit 1, the
// reason on stderr).
//
// PELKAR_SETTINGS_WALK=STEP\nSTEP... PELKAR_WALK_COVERS=MENU,... settings_walker [BATCH]

#include "HangLimit.h"

#include "app/StartUp.h"
#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/ScriptedServices.h"
#include "core/Services.h"
#include "entry/frmCopyPaste.h"
#include "mainwindow/Form1.h"
#include "transcription/Transcription.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QListWidget>
#include <QMenu>
#include <QSet>
#include <QTest>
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

// Ends the run at once, as the kill would: no shut-down runs.
[[noreturn]] void fail(const QString &why)
{
    std::fprintf(stderr, "%s\n", why.toUtf8().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// Lets the program run until what a change set going has run: the posted
// events handled and no timer of the settings' own still to fire. A limit
// only a hang reaches.
void waitForSettingsWritten()
{
    QDeadlineTimer deadline(kHangMsecs);
    for (;;) {
        QCoreApplication::processEvents();
        const QList<QTimer *> timers = qApp->findChildren<QTimer *>(Qt::FindDirectChildrenOnly);
        const bool waiting = std::any_of(timers.begin(), timers.end(), [](const QTimer *t) {
            return t->isActive() && t->objectName().startsWith(QLatin1String("PelkarSettings"));
        });
        if (!waiting)
            return;
        if (deadline.hasExpired())
            fail(QStringLiteral("the settings were never written"));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
}

void waitForLine()
{
    std::string line;
    if (!std::getline(std::cin, line))
        std::_Exit(0);
}

QWidget *topLevel(const QString &name)
{
    return qobject_cast<QWidget *>(FindForm(name));
}

// A click on a line of a list, as the mouse gives it.
void clickLine(QListWidget &list, int row)
{
    QListWidgetItem *line = list.item(row);
    if (!line)
        fail(QStringLiteral("no such line"));
    const QPoint at = list.visualItemRect(line).center();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
}

// The items of a menu and of its submenus that the transcriber can choose.
void collectItems(const QMenu &menu, QSet<QString> &into)
{
    for (QAction *a : menu.actions()) {
        if (a->isSeparator() || !a->isVisible() || !a->isEnabled())
            continue;
        if (a->menu())
            collectItems(*a->menu(), into);
        else if (!a->objectName().isEmpty())
            into.insert(a->objectName());
    }
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pelkar"));
    // Not on the command line, which the program takes for a batch to load.
    const QStringList steps = qEnvironmentVariable("PELKAR_SETTINGS_WALK").split(u'\n');
    const QStringList covers =
        qEnvironmentVariable("PELKAR_WALK_COVERS").split(u',', Qt::SkipEmptyParts);
    // A walk of many changes need not wait half a second for each write.
    Project::setWriteDelay(0);

    auto script = installScriptedServices();
    Services::install(std::make_unique<SystemClock>());
    QStringList unexpected;
    script->onUnexpected = [&unexpected](const MessageRecord &r) { unexpected << r.prompt; };
    if (steps.value(0).startsWith(QLatin1String("start")))
        script->answer(steps.value(0).split(u'\t').mid(1));

    Form1 window;
    if (!window.Load() || !unexpected.isEmpty())
        fail(QStringLiteral("the start failed: ") + unexpected.join(u'|'));

    QSet<QString> chosen;
    QSet<QString> choosable;
    const auto noteChoosable = [&] {
        for (const QString &name : covers) {
            QAction *item = window.MenuItem(name);
            if (item && item->menu())
                collectItems(*item->menu(), choosable);
        }
    };
    noteChoosable();

    for (qsizetype n = 0; n < steps.size(); ++n) {
        const QStringList fields = steps.at(n).split(u'\t');
        const QString &kind = fields.at(0);
        if (kind == QLatin1String("menu")) {
            script->answer(fields.mid(2));
            QAction *item = window.MenuItem(fields.value(1));
            if (!item || !item->isEnabled() || !item->isVisible())
                fail(QStringLiteral("no such menu item to choose: ") + fields.value(1));
            chosen.insert(fields.value(1));
            item->trigger();
        } else if (kind == QLatin1String("viewer")) {
            QWidget *viewer = topLevel(QStringLiteral("frmScanView"));
            auto *item = viewer ? viewer->findChild<QAction *>(fields.value(1)) : nullptr;
            if (!item || !item->isEnabled())
                fail(QStringLiteral("no such viewer item: ") + fields.value(1));
            item->trigger();
        } else if (kind == QLatin1String("cell")) {
            const int col = fields.value(2) == QLatin1String("page") ? gTranscription->PageCol()
                                                                   : gTranscription->DistrictCol();
            window.GoToCell(fields.value(1).toInt(), col);
        } else if (kind == QLatin1String("paste")) {
            auto *paste = window.findChild<frmCopyPaste *>();
            if (!paste || !paste->isVisible())
                fail(QStringLiteral("no Copy/Paste window on view"));
            script->answer(fields.value(2));
            clickLine(*paste->List1(), fields.value(1).toInt() - 1);
        } else if (kind == QLatin1String("turn")) {
            QWidget *viewer = topLevel(QStringLiteral("frmScanView"));
            QWidget *tools = viewer ? viewer->findChild<QWidget *>(QStringLiteral("frmScanTools"))
                                    : nullptr;
            if (!tools)
                tools = topLevel(QStringLiteral("frmScanTools"));
            auto *step = tools ? tools->findChild<QComboBox *>(QStringLiteral("cmbRotate")) : nullptr;
            auto *button = tools ? tools->findChild<QAbstractButton *>(fields.value(2)) : nullptr;
            if (!step || !button)
                fail(QStringLiteral("no Image Tools on view"));
            step->setCurrentIndex(step->findText(fields.value(1)));
            emit step->activated(step->currentIndex());
            button->click();
        } else if (kind != QLatin1String("start")) {
            fail(QStringLiteral("no such step: ") + kind);
        }
        waitForSettingsWritten();
        if (!unexpected.isEmpty())
            fail(QStringLiteral("unexpected message: ") + unexpected.join(u'|'));
        if (!script->pending().isEmpty())
            fail(QStringLiteral("an answer was not asked for: ") + script->pending().join(u'|'));
        noteChoosable();

        std::printf("step %lld\n", static_cast<long long>(n + 1));
        std::fflush(stdout);
        waitForLine();
        SaveSettingsForCloseDown();
        std::printf("reference %lld\n", static_cast<long long>(n + 1));
        std::fflush(stdout);
        waitForLine();
    }

    QStringList missed(choosable.begin(), choosable.end());
    missed.sort();
    for (const QString &name : std::as_const(missed)) {
        if (!chosen.contains(name))
            std::printf("unwalked %s\n", name.toUtf8().constData());
    }
    std::puts("walked");
    std::fflush(stdout);
    waitForLine();
    // Ends as a crash would: nothing shut down.
    std::_Exit(0);
}
