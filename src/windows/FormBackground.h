#pragma once

// The tiled background picture of the forms that have one: the file
// "webback.jpg" in the system-files folder (Project's CommonAppData).

#include <QString>

class QWidget;

// Tiles the background picture over form when the picture file exists;
// does nothing when it is missing or no project exists.
void SetFormBackground(QWidget *form);

// Loads the picture at path and tiles it over form. When it cannot be
// loaded the transcriber is warned (the program goes on) and the form keeps
// its plain background. Returns whether the picture was put on the form.
bool TileBackground(QWidget *form, const QString &path);

// The same picture for a window made afresh at every use: painted under
// the form's children as the form is drawn, without a palette of the
// form's own. Qt gives every palette set on a widget a new key, under which
// the style keeps its drawings of the buttons and lists of the form, and it
// keeps the key's text for the rest of the run: a palette on such a form
// left more behind at every use. The picture is read once for the run (again
// when the file changes). Returns, and warns, as TileBackground does.
void PaintFormBackground(QWidget *form);
bool PaintBackground(QWidget *form, const QString &path);
