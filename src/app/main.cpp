// Pelkar: keying in the entries of a civil-registration index.

#include "app/EndSignals.h"
#include "app/StartUp.h"
#include "core/QtServices.h"
#include "core/ScriptedServices.h"
#include "core/UserSettings.h"
#include "grid/FlexGrid.h"
#include "mainwindow/Form1.h"
#include "mainwindow/HelpKeyFilter.h"
#include "transcription/clsWorkFile.h"
#include "windows/frmAbout.h"
#include "winglue/KeySend.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QSocketNotifier>
#include <QTimer>
#include <QWindow>

#include <cstdio>

#include <algorithm>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// For the crash tests: a moment of a work-file write ("rows-half", or
// "rows-half:2" for its second time from now) at which the program kills
// itself, as a power cut or a crash would stop it. "rows-half:1:full" fills
// the disk there instead: no file may grow past what the write in hand has
// reached, so the rest of that write, and every later one that would grow
// a file, is refused as a full disk refuses it (EFBIG for ENOSPC).
void StopAtWritePoint(const QString &spec)
{
    const QStringList parts = spec.split(u':');
    const QString point = parts.value(0);
    const int nth = std::max(1, parts.value(1).toInt());
    const bool full = parts.value(2) == QLatin1String("full");
    clsWorkFile::setWritePointHook([point, nth, full, seen = 0](const char *at) mutable {
        if (point != QLatin1String(at) || ++seen != nth)
            return;
        if (!full) {
            ::kill(::getpid(), SIGKILL);
            return;
        }
        const QString work = clsWorkFile::WorkFilePath();
        const QFileInfo inHand(work + QStringLiteral(".new"));
        const qint64 reached = inHand.exists() ? inHand.size() : QFileInfo(work).size();
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(std::max<qint64>(0, reached));
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

} // namespace

int main(int argc, char **argv)
{
    IgnoreRelativeConfigHome();
    QApplication app(argc, argv);
    // The run ends with the main window alone (closedDown below). The main
    // window is hidden while the header form or an editor stands in for it,
    // and a window closing then (a message box, the scan viewer) must not
    // end the run behind the transcriber's back.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("Pelkar"));
    QApplication::setApplicationVersion(QStringLiteral("%1.%2.%3")
                                           .arg(PELKAR_VERSION_MAJOR)
                                           .arg(PELKAR_VERSION_MINOR)
                                           .arg(PELKAR_VERSION_PATCH));
    QApplication::setWindowIcon(QIcon(frmAbout::AboutIconPath()));
    // Ties the windows to the installed desktop entry (its name and icon).
    QGuiApplication::setDesktopFileName(QStringLiteral("pelkar"));
    installQtServices(SendKey);

    // A test that starts the program names a file of answers here, so that
    // no message box can wait for a person who is not there.
    const QString scriptPath = qEnvironmentVariable("PELKAR_SCRIPT");
    std::shared_ptr<Script> script;
    if (!scriptPath.isEmpty()) {
        script = std::make_shared<Script>();
        script->loadAnswers(scriptPath);
        script->setLogFile(scriptPath + QStringLiteral(".log"));
        Services::install(std::make_unique<ScriptedMessageService>(script));
        Services::install(std::make_unique<ScriptedDialogService>(script));
        // A test that watches the desktop open the help pages keeps the
        // desktop's own way of opening them.
        if (!qEnvironmentVariableIsSet("PELKAR_DESKTOP_SHELL"))
            Services::install(std::make_unique<ScriptedShellService>(script));
    }

    // A crash test names a moment of a work-file write (see StopAtWritePoint).
    if (script && qEnvironmentVariableIsSet("PELKAR_KILL_AT"))
        StopAtWritePoint(qEnvironmentVariable("PELKAR_KILL_AT"));

    // F1 opens the help page of whatever the transcriber is on.
    InstallHelpKey();

    Form1 mainWindow;
    // The run ends with the main window, even when it closes hidden behind
    // the header form (the last window on view is then not its own).
    QObject::connect(&mainWindow, &Form1::closedDown, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    if (!mainWindow.Load())
        return 0;
    // "started" on the standard output tells a test that the start is over
    // and the event loop runs (the start-up benchmark times the start by it).
    // A test that looks only at what a start leaves behind (the settings
    // file holds the window's place and the grid's column widths) has the
    // program close down the orderly way as soon as the start is over.
    // The shut-down itself runs, without the close box's save question.
    if (script)
        QTimer::singleShot(0, &mainWindow, [] {
            std::fputs("started\n", stdout);
            std::fflush(stdout);
            if (qEnvironmentVariableIsSet("PELKAR_CLOSE_WHEN_STARTED"))
                CloseDown(0, QString(), QString());
        });
    // A test that plays the transcriber's part beyond the messages writes
    // commands on the program's standard input, one a line. "close": the
    // close box of the window in front is clicked (the header form while
    // it is open, else the main window); "menu NAME": that window's menu
    // item of that control name is chosen; "type" and "click" below.
    std::unique_ptr<QSocketNotifier> commands;
    if (script && qEnvironmentVariableIsSet("PELKAR_READ_COMMANDS")) {
        commands = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(commands.get(), &QSocketNotifier::activated, &mainWindow,
                         [&mainWindow, &commands] {
                             char buffer[256];
                             const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                             if (got <= 0) {
                                 commands->setEnabled(false);
                                 return;
                             }
                             const QByteArray lines(buffer, int(got));
                             for (const QByteArray &line : lines.split('\n')) {
                                 const QByteArray command = line.trimmed();
                                 QWidget *front = mainWindow.headerForm()
                                                      ? mainWindow.headerForm()
                                                      : &mainWindow;
                                 if (command.startsWith("menu ")) {
                                     const QString name =
                                         QString::fromLatin1(command.mid(5).trimmed());
                                     QAction *item = front == &mainWindow
                                                         ? mainWindow.MenuItem(name)
                                                         : front->findChild<QAction *>(name);
                                     if (item)
                                         item->trigger();
                                     continue;
                                 }
                                 // "type NAME TEXT": the text typed over the
                                 // box of that name, when it is on view and
                                 // open to typing as for the transcriber;
                                 // "click NAME": the button of that name
                                 // pressed.
                                 const QList<QByteArray> words = command.split(' ');
                                 if (words.size() >= 2 && words[0] == "type") {
                                     auto *box = front->findChild<QLineEdit *>(
                                         QString::fromLatin1(words[1]));
                                     if (box && box->isVisible() && box->isEnabled()
                                         && !box->isReadOnly()) {
                                         box->setFocus(Qt::TabFocusReason);
                                         box->selectAll();
                                         box->insert(QString::fromUtf8(
                                             command.mid(words[0].size() + words[1].size() + 2)));
                                     }
                                     continue;
                                 }
                                 if (words.size() == 2 && words[0] == "click") {
                                     if (auto *button = front->findChild<QAbstractButton *>(
                                             QString::fromLatin1(words[1])))
                                         button->click();
                                     continue;
                                 }
                                 // "cell ROW COL": that cell made the current
                                 // one; "select NAME TEXT": that entry of the
                                 // list of that name chosen; "rows": the
                                 // grid's rows printed (the row number, TAB,
                                 // the cells of columns 1 on joined by TAB,
                                 // each line after "row" and a TAB), then
                                 // "listed"; "stop-at MOMENT": as
                                 // PELKAR_KILL_AT, counted from now.
                                 if (words.size() == 3 && words[0] == "cell") {
                                     mainWindow.GoToCell(words[1].toInt(), words[2].toInt());
                                     continue;
                                 }
                                 if (words.size() >= 3 && words[0] == "select") {
                                     const QString text = QString::fromUtf8(
                                         command.mid(words[0].size() + words[1].size() + 2));
                                     if (auto *list = front->findChild<QListWidget *>(
                                             QString::fromLatin1(words[1]))) {
                                         const auto found =
                                             list->findItems(text, Qt::MatchExactly);
                                         if (!found.isEmpty()) {
                                             list->setCurrentItem(found.first());
                                             found.first()->setSelected(true);
                                         }
                                     }
                                     continue;
                                 }
                                 if (command == "rows") {
                                     FlexGrid &grid = mainWindow.fgInput();
                                     for (int row = 1; row < grid.Rows(); ++row) {
                                         QStringList cells;
                                         for (int col = 1; col < grid.Cols(); ++col)
                                             cells << grid.TextMatrix(row, col);
                                         std::printf("row\t%d\t%s\n", row,
                                                     cells.join(u'\t').toUtf8().constData());
                                     }
                                     std::fputs("listed\n", stdout);
                                     std::fflush(stdout);
                                     continue;
                                 }
                                 if (words.size() == 2 && words[0] == "stop-at") {
                                     StopAtWritePoint(QString::fromLatin1(words[1]));
                                     continue;
                                 }
                                 if (command != "close")
                                     continue;
                                 if (front->windowHandle())
                                     front->windowHandle()->close();
                             }
                         });
    }
    // A terminate or hang-up signal closes down as a close by the system
    // does: no question, the settings saved, unsaved rows kept for recovery.
    EndSignals::install([&mainWindow, asked = false]() mutable {
        if (asked)
            return;
        asked = true;
        mainWindow.CloseBySystem();
    });
    return app.exec();
}
