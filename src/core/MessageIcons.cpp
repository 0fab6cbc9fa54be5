/*
 * Provides message-box icons whose QIconEngine paints vector shapes on demand. MessageIcon wraps a
 * DrawnMessageIcon for the four message kinds and falls back to the application style for any
 * other kind. MessageIconPixmap asks that icon for a square pixmap at a given ratio. Each request
 * paints afresh into a transparent pixmap of the asked device size, so the shapes stay sharp at
 * any scale.
 */
#include "core/MessageIcons.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>

namespace {

class DrawnMessageIcon final : public QIconEngine
{
public:
    explicit DrawnMessageIcon(QStyle::StandardPixmap kind) : mKind(kind) {}

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State) override
    {
        // The save and restore leave the caller's pen, brush, font and transform as they were,
        // since everything below changes them.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        // Drawn on a 32 x 32 design, scaled to the rectangle.
        painter->scale(rect.width() / 32.0, rect.height() / 32.0);
        QFont font = QApplication::font();
        font.setBold(true);
        // The pixel size is set after the scale, so it is in design units and scales with the
        // shapes: 22 of 32.
        font.setPixelSize(22);
        painter->setFont(font);
        switch (mKind) {
        case QStyle::SP_MessageBoxWarning: {
            QPainterPath triangle;
            triangle.moveTo(16, 2);
            triangle.lineTo(31, 29);
            triangle.lineTo(1, 29);
            triangle.closeSubpath();
            painter->setPen(QPen(QColor(0x8a, 0x6d, 0x00), 1.2, Qt::SolidLine, Qt::RoundCap,
                                 Qt::RoundJoin));
            painter->setBrush(QColor(0xf5, 0xc2, 0x11));
            painter->drawPath(triangle);
            painter->setPen(Qt::black);
            // The text box starts 7 units down, so the mark sits in the wide lower part of the
            // triangle.
            painter->drawText(QRectF(0, 7, 32, 22), Qt::AlignCenter, QStringLiteral("!"));
            break;
        }
        case QStyle::SP_MessageBoxCritical:
            disc(*painter, QColor(0xd3, 0x2f, 0x2f), QColor(0x8e, 0x1b, 0x1b));
            painter->setPen(QPen(Qt::white, 3.6, Qt::SolidLine, Qt::RoundCap));
            painter->drawLine(QPointF(10.5, 10.5), QPointF(21.5, 21.5));
            painter->drawLine(QPointF(21.5, 10.5), QPointF(10.5, 21.5));
            break;
        case QStyle::SP_MessageBoxQuestion:
            disc(*painter, QColor(0x2e, 0x6d, 0xc9), QColor(0x1c, 0x44, 0x80));
            painter->setPen(Qt::white);
            painter->drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("?"));
            break;
        // Reached for the information kind, the only other kind MessageIcon hands this engine.
        default:
            disc(*painter, QColor(0x2e, 0x6d, 0xc9), QColor(0x1c, 0x44, 0x80));
            painter->setPen(Qt::white);
            painter->drawText(QRectF(0, 0, 32, 32), Qt::AlignCenter, QStringLiteral("i"));
            break;
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // The size asked is already in device pixels.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        // A 32-pixel icon at ratio 2 arrives as 64 x 64, is drawn at scale 2 on the design, and is
        // marked with ratio 2 so that it covers 32 logical pixels.
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        {
            // The painter ends at the close of the block, before the pixmap is marked and handed
            // out.
            QPainter painter(&pixmap);
            paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QIconEngine *clone() const override { return new DrawnMessageIcon(mKind); }

private:
    static void disc(QPainter &painter, const QColor &fill, const QColor &edge)
    {
        painter.setPen(QPen(edge, 1.2));
        painter.setBrush(fill);
        painter.drawEllipse(QRectF(1.5, 1.5, 29, 29));
    }

    QStyle::StandardPixmap mKind;
};

} // namespace

QIcon MessageIcon(QStyle::StandardPixmap kind)
{
    switch (kind) {
    case QStyle::SP_MessageBoxWarning:
    case QStyle::SP_MessageBoxCritical:
    case QStyle::SP_MessageBoxQuestion:
    case QStyle::SP_MessageBoxInformation:
        // The QIcon takes ownership of the engine.
        return QIcon(new DrawnMessageIcon(kind));
    default:
        return QApplication::style()->standardIcon(kind);
    }
}

QPixmap MessageIconPixmap(QStyle::StandardPixmap kind, int size, qreal ratio)
{
    return MessageIcon(kind).pixmap(QSize(size, size), ratio);
}
