#pragma once

// The four message-box icons (stop, question, exclamation, information)
// drawn as shapes at whatever size and pixel density they are asked for: the
// style's own are small bitmaps that a scaled screen shows blocky.

#include <QIcon>
#include <QPixmap>
#include <QStyle>

// The icon for one of the four message-box kinds; any other kind gives the
// style's own icon.
QIcon MessageIcon(QStyle::StandardPixmap kind);

// The icon as a pixmap of size x size logical pixels for a screen of the
// given device pixel ratio.
QPixmap MessageIconPixmap(QStyle::StandardPixmap kind, int size, qreal ratio);
