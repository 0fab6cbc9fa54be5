/*
 * Gives header fields a background colour without giving each field a palette of its own.
 * SetFieldColour puts the box on one shared FieldStyle and records its colour as a dynamic
 * property. When that style draws a line box panel or a combo box, it reads the property and draws
 * with a cached palette whose Base and Button are that colour. Palettes are cached by RGBA value,
 * so each colour makes one palette for the run, and only the colour group is taken from the
 * field's own palette.
 */
#include "header/FieldColours.h"

#include <QApplication>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QWidget>

namespace {

const char *const kColourProperty = "fieldColour";

// The application's style, but for the colour of the fields it is given:
// their panels are drawn with the one palette of their colour.
class FieldStyle final : public QProxyStyle
{
public:
    // The base style is a fresh instance made from the application style's name, because
    // QProxyStyle takes ownership of its base style and must not be handed the application's own.
    FieldStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override
    {
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        if (element == PE_PanelLineEdit && frame) {
            // A box without the property, or with an invalid colour, falls through to the plain
            // drawing below.
            if (const QColor colour = colourOf(widget); colour.isValid()) {
                QStyleOptionFrame coloured(*frame);
                coloured.palette = paletteOf(colour, option->palette);
                QProxyStyle::drawPrimitive(element, &coloured, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option,
                            QPainter *painter, const QWidget *widget) const override
    {
        const auto *combo = qstyleoption_cast<const QStyleOptionComboBox *>(option);
        if (control == CC_ComboBox && combo) {
            if (const QColor colour = colourOf(widget); colour.isValid()) {
                QStyleOptionComboBox coloured(*combo);
                coloured.palette = paletteOf(colour, option->palette);
                QProxyStyle::drawComplexControl(control, &coloured, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }

private:
    static QColor colourOf(const QWidget *widget)
    {
        return widget ? widget->property(kColourProperty).value<QColor>() : QColor();
    }

    // The palette of the colour, made once; only its colour group follows
    // the field's state, which leaves the palette's key as it is.
    QPalette paletteOf(const QColor &colour, const QPalette &fieldPalette) const
    {
        // Keyed by RGBA, so two QColor values with the same red, green, blue and alpha share one
        // cached palette.
        auto found = mPalettes.find(colour.rgba());
        if (found == mPalettes.end()) {
            QPalette palette = QApplication::palette();
            palette.setColor(QPalette::Base, colour);
            palette.setColor(QPalette::Button, colour);
            found = mPalettes.insert(colour.rgba(), palette);
        }
        QPalette drawn = *found;
        drawn.setCurrentColorGroup(fieldPalette.currentColorGroup());
        return drawn;
    }

    mutable QHash<QRgb, QPalette> mPalettes;
};

QStyle *fieldStyle()
{
    // The style is parented to qApp and deleted with it; the QPointer then reads null, and a later
    // call makes a new style.
    static QPointer<FieldStyle> style;
    if (!style) {
        style = new FieldStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

void SetFieldColour(QWidget *box, const QColor &colour)
{
    if (!box)
        return;
    // Checking first avoids calling setStyle again on every colour change, since each call
    // re-polishes the widget.
    if (box->style() != fieldStyle())
        box->setStyle(fieldStyle());
    // An invalid colour stores an empty QVariant, so colourOf returns an invalid QColor and the
    // box is drawn with its own palette again; the shared style stays set on the box.
    box->setProperty(kColourProperty, colour.isValid() ? QVariant(colour) : QVariant());
    box->update();
}
