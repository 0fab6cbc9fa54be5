#pragma once

// Windows-1252 text, one byte to one character and back. Every byte maps
// to a character (the five bytes Windows-1252 leaves unassigned map to the
// control characters of the same code), so that a byte string decodes and
// encodes back to itself and byte length always equals text length.

#include <QByteArray>
#include <QString>

namespace Cp1252 {
QString decode(const QByteArray &bytes);

// Characters that Windows-1252 cannot hold become "?"; ok (when given) is
// set false if any did.
QByteArray encode(const QString &text, bool *ok = nullptr);
// The same, appended to bytes (no buffer of its own per call).
void appendEncoded(QByteArray &bytes, QStringView text, bool *ok = nullptr);

// Whether the character can be stored in a file.
bool canEncode(QChar c);
// Whether the whole text can be; pos (when given) receives the index of the
// first character that cannot, or -1 when every character can.
bool canEncode(const QString &text, int *pos = nullptr);

// True for bytes that a text editor saved as UTF-8: they begin with its
// byte-order mark, or they are valid UTF-8 throughout and hold at least one
// letter of several bytes. Windows-1252 text almost never passes: its
// letters beyond ASCII would have to come in exactly UTF-8's pairs ("Ã©").
bool looksLikeUtf8(QByteArrayView bytes);

// False for bytes that no text editor writes: a NUL (UTF-16, random bytes),
// or control characters other than tab, line ends, form feed and the old
// end-of-file mark in more than one byte of a hundred (a few stray ones in
// a file edited by hand do not count).
bool looksLikeText(QByteArrayView bytes);
} // namespace Cp1252
