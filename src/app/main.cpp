// Pelkar: keying in the entries of a civil-registration index.

#include "app/EndSignals.h"
#include "app/ScriptedRun.h"
#include "app/StartUp.h"
#include "core/HomeFolder.h"
#include "core/QtServices.h"
#include "core/ScriptedServices.h"
#include "core/UserSettings.h"
#include "core/WindowFrame.h"
#include "mainwindow/Form1.h"
#include "mainwindow/HelpKeyFilter.h"
#include "windows/frmAbout.h"
#include "winglue/KeySend.h"

#include <QApplication>
#include <QIcon>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>

#include <unistd.h>

int main(int argc, char **argv)
{
    UseAbsoluteHome();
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
    GuardFocusWindow();

    // A test that starts the program names a file of answers here, so that
    // no message box can wait for a person who is not there.
    const QString scriptPath = qEnvironmentVariable("PELKAR_SCRIPT");
    std::shared_ptr<Script> script;
    if (!scriptPath.isEmpty()) {
        script = std::make_shared<Script>();
        script->loadAnswers(scriptPath);
        script->setLogFile(scriptPath + QStringLiteral(".log"));
        Services::install(std::make_unique<ScriptedMessageService>(script));
        // A test that types into the desktop's own file dialogs keeps them.
        if (!qEnvironmentVariableIsSet("PELKAR_DESKTOP_DIALOGS"))
            Services::install(std::make_unique<ScriptedDialogService>(script));
        // A test that watches the desktop open the help pages keeps the
        // desktop's own way of opening them.
        if (!qEnvironmentVariableIsSet("PELKAR_DESKTOP_SHELL"))
            Services::install(std::make_unique<ScriptedShellService>(script));
    }

    // A crash test names a moment of a work-file write (see StopAtWritePoint).
    if (script && qEnvironmentVariableIsSet("PELKAR_KILL_AT"))
        StopAtWritePoint(qEnvironmentVariable("PELKAR_KILL_AT"));

    // A test plays a file system that keeps no Unix permissions (FAT
    // through FUSE): every fchmod fails with the error number given.
    if (script && qEnvironmentVariableIsSet("PELKAR_FILE_MODE_ERROR"))
        FailFileModesWith(qEnvironmentVariableIntValue("PELKAR_FILE_MODE_ERROR"));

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
    // commands on the program's standard input, one a line (RunScriptedCommand).
    std::unique_ptr<QSocketNotifier> commands;
    QByteArray pending;
    if (script && qEnvironmentVariableIsSet("PELKAR_READ_COMMANDS")) {
        commands = std::make_unique<QSocketNotifier>(STDIN_FILENO, QSocketNotifier::Read);
        QObject::connect(commands.get(), &QSocketNotifier::activated, &mainWindow,
                         [&mainWindow, &commands, &pending] {
                             char buffer[256];
                             const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
                             if (got <= 0) {
                                 commands->setEnabled(false);
                                 return;
                             }
                             // A line may come in more than one read.
                             pending.append(buffer, int(got));
                             for (qsizetype end = pending.indexOf('\n'); end >= 0;
                                  end = pending.indexOf('\n')) {
                                 const QByteArray line = pending.left(end).trimmed();
                                 pending.remove(0, end + 1);
                                 RunScriptedCommand(mainWindow, line);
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
