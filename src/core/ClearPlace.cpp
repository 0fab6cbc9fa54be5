/*
 * Moves a frame to the nearest spot inside an area that covers none of a list of rectangles,
 * giving up the rectangles at the end of the list first when no spot clears them all. The frame is
 * first fitted into the area, and each candidate position pairs a left and a top taken from edges
 * of the area, of the kept rectangles or of the fitted frame.
 */
#include "core/ClearPlace.h"

#include <algorithm>

namespace {

QRect fitted(const QRect &frame, const QRect &area)
{
    QRect placed(frame.topLeft(), frame.size().boundedTo(area.size()));
    // QRect's right is left + width - 1, so in an area 0..99 a frame 30 wide may start at most at
    // 70.
    placed.moveTo(std::clamp(placed.left(), area.left(), area.right() + 1 - placed.width()),
                  std::clamp(placed.top(), area.top(), area.bottom() + 1 - placed.height()));
    return placed;
}

bool clearOfAll(const QRect &frame, const QList<QRect> &keepClear, qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i) {
        if (!keepClear[i].isNull() && frame.intersects(keepClear[i]))
            return false;
    }
    return true;
}

} // namespace

QRect NearestClearPlace(const QRect &frame, const QList<QRect> &keepClear, const QRect &area)
{
    if (!area.isValid() || frame.isEmpty())
        return frame;
    const QRect start = fitted(frame, area);
    const int width = start.width();
    const int height = start.height();
    // The nearest clear place, if any, has each edge against an edge of the
    // area or of something kept clear, or where the frame already stands.
    QList<int> lefts{start.left(), area.left(), area.right() + 1 - width};
    QList<int> tops{start.top(), area.top(), area.bottom() + 1 - height};
    for (const QRect &keep : keepClear) {
        if (keep.isNull())
            continue;
        lefts << keep.right() + 1 << keep.left() - width;
        tops << keep.bottom() + 1 << keep.top() - height;
    }
    // count never reaches zero: when even the first rectangle cannot be cleared, the fitted frame
    // is returned.
    for (qsizetype count = keepClear.size(); count > 0; --count) {
        if (clearOfAll(start, keepClear, count))
            return start;
        QRect best;
        long long bestDistance = -1;
        for (const int left : std::as_const(lefts)) {
            for (const int top : std::as_const(tops)) {
                const QRect place(left, top, width, height);
                if (!area.contains(place) || !clearOfAll(place, keepClear, count))
                    continue;
                const long long dx = left - start.left();
                const long long dy = top - start.top();
                // Squares are taken in long long so that large distances cannot overflow int.
                const long long distance = dx * dx + dy * dy;
                if (bestDistance < 0 || distance < bestDistance) {
                    bestDistance = distance;
                    best = place;
                }
            }
        }
        if (bestDistance >= 0)
            return best;
    }
    return start;
}
