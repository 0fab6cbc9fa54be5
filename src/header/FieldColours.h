#pragma once

// The header form's fields in the colour of their state (light red while
// required, light cyan while in hand) without palettes of their own. Qt
// gives every palette set on a widget a new key; the style keeps its
// drawings of the lists under that key, and the key's text for the rest of
// the run even once the drawing is dropped. A field changing palette at
// every field entered, on a form made afresh at every Edit Header Details,
// left about 150 kB behind each time. Here each colour is one palette for
// the whole run, and the fields are drawn with it.

#include <QColor>

class QWidget;

// Draws box (a line box or a list) on colour from now on; an invalid colour
// gives it back its own.
void SetFieldColour(QWidget *box, const QColor &colour);
