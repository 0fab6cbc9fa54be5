/*
 * The font and colour choosers, which go through the dialog service and convert between the stored
 * 0x00BBGGRR colour and QColor; plus the reading of the typed pick-list row count into one of four
 * outcomes.
 */
#include "windows/Choose_Font.h"

#include "core/Services.h"
#include "core/VbHelpers.h"

#include <QColor>
#include <QFont>
#include <QRegularExpression>

#include <cmath>

QColor colourFromStored(int colour)
{
    // Red sits in the low byte. For example, 0x0000FF80 gives red 0x80, green 0xFF and blue 0.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

int colourToStored(const QColor &colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

bool ChooseFontDialog(FontChoice &font)
{
    QFont initial(font.name);
    // A stored size of 0 or below opens the chooser at 1 point.
    initial.setPointSize(std::max(1, font.size));
    initial.setBold(font.bold);
    initial.setItalic(font.italic);
    const std::optional<QFont> chosen = Services::dialogs().chooseFont(initial);
    if (!chosen)
        return false;
    // The colour chooser opens only after the font is confirmed, and font is written only once
    // both are confirmed.
    const std::optional<QColor> colour =
        Services::dialogs().chooseColour(colourFromStored(font.colour));
    if (!colour)
        return false;
    font.name = chosen->family();
    font.size = int(VbRound(chosen->pointSizeF()));
    font.bold = chosen->bold();
    font.italic = chosen->italic();
    font.colour = colourToStored(*colour);
    return true;
}

bool ChooseColourDialog(int &colour)
{
    const std::optional<QColor> chosen = Services::dialogs().chooseColour(colourFromStored(colour));
    if (!chosen)
        return false;
    colour = colourToStored(*chosen);
    return true;
}

PickRowsAnswer ReadPickRowsAnswer(const QString &answer)
{
    // Emptiness is tested before trimming, so an answer of blanks only fails the pattern and
    // counts as NotANumber, not Nothing.
    if (answer.isEmpty())
        return {PickRowsAnswer::Nothing, 0};
    // A plain decimal number, signed, with an optional exponent; any size.
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString text = answer.trimmed();
    if (!number.match(text).hasMatch())
        return {PickRowsAnswer::NotANumber, 0};
    bool ok = false;
    const double value = text.toDouble(&ok);
    // Too large to hold (or too small to matter) is still a number: only
    // the range is wrong, or it rounds to 0.
    if (!ok || !std::isfinite(value))
        return {PickRowsAnswer::OutOfRange, 0};
    // For example, "0.4" rounds to 0 and "999.7" to 1000, and both are out of range; "12.5" rounds
    // to 12.
    const long long rows = VbRound(value);
    if (rows < 1 || rows > 999)
        return {PickRowsAnswer::OutOfRange, 0};
    return {PickRowsAnswer::Rows, int(rows)};
}
