#pragma once

// Top-level windows placed and measured by their outer frame, title bar and
// borders included, as the settings store every window's Left, Top, Width
// and Height: a place on the screen then shows the whole window, and a
// place stored at exit comes back the same.

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// Puts the window's frame with its top left corner at topLeft and gives
// the frame the size asked (a width or height of 0 or less, as in the
// default QSize(), keeps the window's own). The window manager tells the
// frame's margins only once it has framed the window (its first showing);
// until then the inside is placed and sized as the whole, and the window
// is put right as soon as the margins are known.
void PlaceWindowFrame(QWidget &window, const QPoint &topLeft, const QSize &size = QSize());

// The window's frame on the screen, in pixels.
QRect WindowFrameRect(const QWidget &window);

// Windows that stand beside the entry box while the transcriber types (the
// pick list, the paste texts, the ruler's set-up). Where the system places
// top-level windows, the window is its own window with the flags given; where
// it does not (a Wayland session), it is a popup attached to its parent
// window: the compositor gives a new top-level window the keyboard and puts
// it where it likes, but lets the program place a popup, never gives it the
// keyboard and keeps it above its parent. Either way showing it leaves the
// keyboard where it is.
void MakeSideWindow(QWidget &window, Qt::WindowFlags placedFlags);

// Whether side windows are popups that the program places against their
// parent (see MakeSideWindow).
bool SideWindowsArePopups();

// Puts a side window's inside at the global rectangle given. A popup is
// placed by the compositor as it appears, so one on view appears again
// there.
void PlaceSideWindow(QWidget &window, const QRect &geometry);
