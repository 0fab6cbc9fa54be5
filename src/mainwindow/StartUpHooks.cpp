/*
 * Holds the single installed start-up and close-down pair and calls it, stopping the program
 * through qFatal when the routine asked for was never installed.
 */
#include "mainwindow/StartUpHooks.h"

#include <QtGlobal>

StartUpHooks &MainWindowStartUpHooks()
{
    // Made on the first call, never earlier.
    static StartUpHooks hooks;
    return hooks;
}

bool RunStartUp(Form1 &mainWindow)
{
    const auto &startUp = MainWindowStartUpHooks().startUp;
    if (!startUp)
        qFatal("The main window was loaded before the start-up was installed");
    return startUp(mainWindow);
}

void RunCloseDown(int errNo, const QString &title, const QString &text, bool keepWorkFile)
{
    const auto &closeDown = MainWindowStartUpHooks().closeDown;
    if (!closeDown)
        qFatal("The main window closed down before the close-down was installed");
    closeDown(errNo, title, text, keepWorkFile);
}
