#pragma once

// What a test that starts the real program may ask of it beyond the answers
// to its messages: a moment of a work-file write at which it stops, and the
// commands it reads on its standard input. Used only in a scripted run.

#include <QByteArray>
#include <QString>

class Form1;

// A moment of a work-file write ("rows-half", or "rows-half:2" for its
// second time from now) at which the program kills itself, as a power cut or
// a crash would stop it. "rows-half:1:full" fills the disk there instead: no
// file may grow past what the write in hand has reached, so the rest of that
// write, and every later one that would grow a file, is refused as a full
// disk refuses it (EFBIG for ENOSPC). A moment of the data folder's set-up
// ("folder-chosen", "folders-made", "set-up-made") kills it the same way.
void StopAtWritePoint(const QString &spec);

// Every later change of a file's permissions fails with the error number,
// as on a file system that keeps none (FAT through FUSE gives ENOSYS).
void FailFileModesWith(int code);

// One command line, played as the transcriber would:
// - "close": the close box of the window in front is clicked (the header
//   form while it is open, else the main window);
// - "menu NAME": that window's menu item of that control name is chosen;
// - "type NAME TEXT": the text typed over the box of that name, when it is
//   on view and open to typing;
// - "click NAME": the button of that name pressed;
// - "cell ROW COL": that cell made the current one;
// - "select NAME TEXT": that entry of the list of that name chosen;
// - "rows": the grid's rows printed, each as "row", TAB, its number, TAB,
//   the cells of columns 1 on joined by TAB; then "listed";
// - "key NAME": that key ("End", "Tab", "Shift+Tab") pressed in the entry
//   box on view; "chars TEXT": each character of the text typed there;
// - "focus": "focus" and the name of the control with the keyboard printed;
// - "seen NAME": "seen", the name and "yes" printed when that control of
//   the window in front is wholly on view (not scrolled out of its window,
//   nor off its screen), else "no";
// - "stop-at MOMENT": as StopAtWritePoint, counted from now.
// Anything else is passed over.
void RunScriptedCommand(Form1 &mainWindow, const QByteArray &command);
