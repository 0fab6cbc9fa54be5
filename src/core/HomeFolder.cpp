/*
 * Turns a relative HOME into an absolute, cleaned path resolved against the current folder, and
 * writes it back.
 */
#include "core/HomeFolder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

void UseAbsoluteHome()
{
    const QByteArray home = qgetenv("HOME");
    if (home.isEmpty() || home.startsWith('/'))
        return;
    const QString absolute = QDir::cleanPath(QDir::current().absoluteFilePath(QFile::decodeName(home)));
    qputenv("HOME", QFile::encodeName(absolute));
}
