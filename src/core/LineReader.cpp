/*
 * Holds a whole text file as bytes and hands it out line by line from a read position that only
 * moves forward. readLine decodes each line from Windows-1252 and steps past its ending; linesLeft
 * and filledLinesLeft count ahead without moving the position. ReadTextLines and JoinCrLf read and
 * write whole files on top of this.
 */
#include "core/LineReader.h"

#include "core/Cp1252.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>

LineReader::LineReader(QIODevice &device) : mBytes(device.readAll()) {}

LineReader::LineReader(const QByteArray &bytes) : mBytes(bytes) {}

qsizetype LineReader::linesLeft() const
{
    qsizetype lines = 0;
    const qsizetype size = mBytes.size();
    for (qsizetype i = mPos; i < size; ++i) {
        const char c = mBytes.at(i);
        // A CR counts only when no LF follows it, so a CR LF pair ends one line, not two.
        if (c == '\n' || (c == '\r' && (i + 1 >= size || mBytes.at(i + 1) != '\n')))
            ++lines;
    }
    // A last line without an ending.
    if (size > mPos && mBytes.back() != '\n' && mBytes.back() != '\r')
        ++lines;
    return lines;
}

qsizetype LineReader::filledLinesLeft() const
{
    qsizetype lines = 0;
    bool filled = false;
    const char *data = mBytes.constData();
    const qsizetype size = mBytes.size();
    for (qsizetype i = mPos; i < size; ++i) {
        const char c = data[i];
        if (c == '\r' || c == '\n') {
            if (filled)
                ++lines;
            filled = false;
        } else if (c != ' ') {
            // Only a space is a blank; a tab or any other byte makes the line filled.
            filled = true;
        }
    }
    return filled ? lines + 1 : lines;
}

QString LineReader::readLine()
{
    return readLine(mBytes.size(), nullptr);
}

QString LineReader::readLine(qsizetype limit, qsizetype *length)
{
    const char *data = mBytes.constData();
    const qsizetype size = mBytes.size();
    qsizetype end = mPos;
    while (end < size && data[end] != '\r' && data[end] != '\n')
        ++end;

    // A view on the buffer: only the decoded line is allocated.
    if (length)
        *length = end - mPos;
    const QString line = Cp1252::decode(
        QByteArray::fromRawData(data + mPos, std::min(end - mPos, std::max<qsizetype>(limit, 0))));

    mPos = end;
    if (mPos < size) {
        // For "a\r\r\nb" the reads give "a", "", then "b": the first CR is lone, so only that one
        // byte is passed.
        if (data[mPos] == '\r' && mPos + 1 < size && data[mPos + 1] == '\n')
            mPos += 2;
        else
            ++mPos;
    }
    return line;
}

std::optional<QStringList> ReadTextLines(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    LineReader reader(file);
    QStringList lines;
    while (!reader.atEnd())
        lines.append(reader.readLine());
    return lines;
}

QByteArray JoinCrLf(const QStringList &lines)
{
    // Windows-1252 takes one byte per character, plus two for CR LF; the last line gets its ending
    // too, and an empty list gives no bytes.
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    QByteArray bytes;
    bytes.reserve(total);
    for (const QString &line : lines) {
        Cp1252::appendEncoded(bytes, line);
        bytes.append("\r\n", 2);
    }
    return bytes;
}
