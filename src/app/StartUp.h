#pragma once

// Bringing the program up and taking it down.

#include <QString>

class Form1;

// Runs once, as the last step of the main window's Load. Returns false when
// it stopped the run: the main window is then closed and nothing was saved.
bool StartUp(Form1 &mainWindow);

// Saves what must survive the run and releases everything, the main window
// last. With errNo other than 0 nothing is saved and the error is shown.
// The work file goes, unless keepWorkFile (a close by the system while the
// batch holds unsaved rows: the next start offers them back).
void CloseDown(int errNo, const QString &title, const QString &text, bool keepWorkFile = false);

// What the close-down does with the settings, without closing anything: the
// pick list's and the main window's places and the grid's column widths are
// taken, and every setting is written at once.
void SaveSettingsForCloseDown();

// The welcome text shown on the first run.
QString WelcomeText();

namespace StartUpDetail {

// Hands StartUp and CloseDown to the main window, which lies below and does
// not name them. Through the variable, every program and test that includes
// this header has them installed before its main() runs.
bool InstallStartUpHooks();
inline const bool kStartUpHooksInstalled = InstallStartUpHooks();

} // namespace StartUpDetail
