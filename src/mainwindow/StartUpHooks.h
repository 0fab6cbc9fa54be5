#pragma once

// The program's start-up and close-down as the main window reaches them.
// Both routines live above the main window, with what the program is made
// of, so the main window names neither: the program installs them here
// before any main window loads (app/StartUp.h does it for every program and
// test that includes it), as the change monitor is handed its callback.

#include <QString>

#include <functional>

class Form1;

struct StartUpHooks
{
    // Run as the last step of the main window's Load; false when it
    // stopped the run.
    std::function<bool(Form1 &mainWindow)> startUp;
    // The orderly close-down (errNo 0: nothing to report); the work file is
    // kept when keepWorkFile.
    std::function<void(int errNo, const QString &title, const QString &text, bool keepWorkFile)>
        closeDown;
};

// The installed pair; set both once, before the first main window loads.
StartUpHooks &MainWindowStartUpHooks();

// Call the installed routines. A routine that was never installed is a
// fault in how the program was put together, not something a run can
// recover from: it stops the program with a message saying which.
bool RunStartUp(Form1 &mainWindow);
void RunCloseDown(int errNo, const QString &title, const QString &text, bool keepWorkFile = false);
