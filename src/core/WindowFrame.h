#pragma once

// Top-level windows placed and measured by their outer frame, title bar and
// borders included, as the settings store every window's Left, Top, Width
// and Height: a place on the screen then shows the whole window, and a
// place stored at exit comes back the same.

#include "core/PlaceChanges.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <Qt>

class QWidget;

// Puts the window's frame with its top left corner at topLeft and gives
// the frame the size asked (a width or height of 0 or less, as in the
// default QSize(), keeps the window's own), fitted to the screen it lands
// on: the size asked never larger than the screen's free area, the frame
// moved onto it wholly, title bar first. The window manager tells the frame's margins only once it
// has framed the window (its first showing); until then the inside is
// placed and sized as the whole, and the window is put right as soon as
// the margins are known. From then on only the transcriber's changes to
// the window count (ChangedByTranscriber).
void PlaceWindowFrame(QWidget &window, const QPoint &topLeft, const QSize &size = QSize());

// For a window the program has put at its stored place itself (by its own
// move and resize): wherever the window manager then puts it as it comes up
// is not the transcriber's, only what the transcriber changes afterwards.
void KeepWindowPlace(QWidget &window);

// Which parts of the window's place the transcriber has changed since the
// program last placed it (PlaceWindowFrame, KeepWindowPlace). None while
// the window manager is still placing the window (and so for a placed
// window not shown yet), but a width or height the program never asked,
// which is the window's own; for a window the program never placed, all
// while it is on view and none while it is not.
PlaceChanges ChangedByTranscriber(const QWidget &window);

// Whether the window manager is still placing a window the program placed.
bool WindowStillBeingPlaced(const QWidget &window);

// The window's frame on the screen, in pixels.
QRect WindowFrameRect(const QWidget &window);

// The frame given, made no larger than the free area of the screen it
// stands on (or the nearest) and moved wholly onto it.
QRect FitFrameToScreen(const QRect &frame);

// The free area of the screen the frame stands on (or the nearest); a null
// rectangle where there is no screen.
QRect ScreenAreaFor(const QRect &frame);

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

// Where side windows are popups, one is on view only while its parent
// window has the keyboard and no other window of the program is coming up.
// A compositor takes a window's popups away the moment another window gets
// the keyboard, and a popup taken away while the program was still bringing
// it up or drawing into it ends the program's connection to the compositor:
// a popup shown just as the scan viewer came up did. So the side windows on
// view are put away as any other window of the program shows, before it
// reaches the screen, and come back once it has been drawn and their parent
// has the keyboard again. A side window's setVisible(true) asks
// SideWindowMayShow first: false means it is not to be shown now, and will
// be shown once it may. SideWindowHidden forgets a side window the program
// hid; SideWindowTakenAway records one the compositor took away (closed),
// to come back with the keyboard. Where side windows are windows of their
// own, a side window may always show.
bool SideWindowMayShow(QWidget &window);
void SideWindowHidden(QWidget &window);
void SideWindowTakenAway(QWidget &window);
// Whether the side window waits to come back.
bool SideWindowWaiting(const QWidget &window);

// Puts a side window's inside at the global rectangle given. A popup is
// placed by the compositor as it appears, so one on view appears again
// there.
void PlaceSideWindow(QWidget &window, const QRect &geometry);

// Keeps the window counted as having the keyboard a window of the system.
// A window the program closes loses its window of the system at once, but
// the compositor may already have given it the keyboard: that word comes
// after the close and makes it the focus window again with nothing behind
// it, and Qt's next activation of any window (on Wayland it asks the
// compositor's leave through the focus window) then ends the program, as
// the main window's did after the header form's OK and a message's OK.
// Such a window is given a hidden one back; the compositor's next word
// moves the keyboard on. Called once at start; again does nothing.
void GuardFocusWindow();
