#pragma once

// Where a window stands clear of what it must not cover: the pick list
// beside the entry box and its column, never over them nor over the paste
// texts, whatever the main window has become (maximised, restored, moved).

#include <QList>
#include <QRect>

// The frame moved to the place nearest its own (its top left corner the
// least distance away) that lies wholly inside area and covers none of
// keepClear. keepClear runs from the most to the least important: when no
// place clears them all, the last is given up, then the one before it, and
// so on. The frame is first fitted to area (made no larger, moved onto it);
// a frame that clears nothing, even the first alone, stays so fitted. A
// null rectangle in keepClear is nothing to keep clear.
QRect NearestClearPlace(const QRect &frame, const QList<QRect> &keepClear, const QRect &area);
