/*
 * Reads the server's reply text: where the FILEUPLOAD block starts and ends, which result its
 * first line states, the reason on its second line, the inner lines of a named block, a host:port
 * redirect, and the version key of an update block. Positions returned here are offsets into the
 * accumulated reply, and ParseUpdate takes the FILEUPLOAD start so that earlier text is not
 * searched. Each parser reports which parts it saw, so the caller can tell a reply still arriving
 * from a malformed one.
 */
#include "upload/UploadReply.h"

#include "core/VbHelpers.h"

namespace UploadReply {

namespace {

// What is taken from a reply is stored in the settings file: only what its
// format allows may pass, so that nothing else (a line break above all)
// reaches a file.
bool AllDigits(QStringView text)
{
    // Empty text is not a number, so an empty key or port is refused rather than stored blank.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// The version as servers write the key: blanks around it, perhaps in
// quotes; nullopt when what is left is not a run of digits.
std::optional<QString> KeyVersion(const QString &raw)
{
    QString key = VbTrim(raw);
    // Quotes are stripped only when the same mark opens and closes: ` "42" ` gives 42, while
    // `"42'` keeps its marks and fails the digit test.
    if (key.size() >= 2 && (key.front() == u'"' || key.front() == u'\'')
        && key.back() == key.front())
        key = VbTrim(key.mid(1, key.size() - 2));
    if (!AllDigits(key))
        return std::nullopt;
    return key;
}

// Checks characters only (letters, digits, dot, hyphen), not how labels are arranged.
bool IsHostName(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                             || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
        if (!allowed)
            return false;
    }
    return true;
}

} // namespace

bool HasSystemError(QStringView reply)
{
    return reply.contains(QLatin1String("Quorvel System Error"), Qt::CaseInsensitive);
}

bool HasSystemError(const QString &reply)
{
    return HasSystemError(QStringView(reply));
}

qsizetype CompleteAt(QStringView reply)
{
    // The last closing tag, ignoring case; -1 while it has not arrived, which tells the caller to
    // keep reading.
    return reply.lastIndexOf(QLatin1String("</fileupload"), -1, Qt::CaseInsensitive);
}

qsizetype CompleteAt(const QString &reply)
{
    return CompleteAt(QStringView(reply));
}

qsizetype StartAt(const QString &reply)
{
    return reply.indexOf(QLatin1String("<FILEUPLOAD"), 0, Qt::CaseInsensitive);
}

QStringList Lines(const QString &reply, qsizetype start)
{
    // Splits on line feeds only, so a carriage return before a feed stays at the end of its piece.
    return reply.mid(start).split(u'\n');
}

Result ResultOf(const QStringList &lines)
{
    if (lines.isEmpty())
        return Result::Unrecognised;
    const QString &first = lines.first();
    const auto is = [&](const char *text) {
        return first.compare(QLatin1String(text), Qt::CaseInsensitive) == 0;
    };
    // Whole-line comparisons ignoring case: anything after the tag on the first line makes the
    // result Unrecognised.
    if (is("<FILEUPLOAD RESULT=OK"))
        return Result::Ok;
    if (is("<FILEUPLOAD RESULT=WARNINGS"))
        return Result::Warnings;
    if (is("<FILEUPLOAD RESULT=FAILED"))
        return Result::Failed;
    return Result::Unrecognised;
}

std::optional<QString> ReasonOf(const QStringList &lines)
{
    if (lines.size() < 2 || !lines[1].startsWith(QLatin1String("REASON="), Qt::CaseInsensitive))
        return std::nullopt;
    // Skips the seven characters of "REASON=", trims, upper-cases, then drops the final character:
    // "REASON= x1 " gives "X1", then "X".
    QString reason = VbUCase(VbTrim(lines[1].mid(7)));
    reason.chop(1);
    return reason;
}

Block GetMessages(const QString &reply, QStringView name)
{
    Block block;
    const QString open = u'<' + name.toString();
    const QString close = QStringLiteral("</") + name.toString();
    const qsizetype start = reply.indexOf(open, 0, Qt::CaseInsensitive);
    if (start < 0)
        return block;
    block.startSeen = true;
    // The close is searched past the open tag's name; the first and last pieces (the tag lines)
    // are dropped, so a block on one or two lines gives no lines though both tags were seen.
    const qsizetype end = reply.indexOf(close, start + name.size(), Qt::CaseInsensitive);
    if (end < 0)
        return block;
    block.endSeen = true;
    QStringList pieces = reply.mid(start, end + close.size() - start).split(u'\n');
    if (pieces.size() > 2)
        block.lines = pieces.mid(1, pieces.size() - 2);
    return block;
}

UploadLink ParseUploadLink(const QString &text)
{
    UploadLink link;
    // The first colon splits host from port; without one every flag stays false.
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0)
        return link;
    link.hasColon = true;
    link.host = text.left(colon);
    link.hostValid = IsHostName(VbTrim(link.host));
    // A whole number, perhaps with a fraction that is dropped ("80.9" is 80).
    const QString port = VbTrim(text.mid(colon + 1));
    qsizetype digits = 0;
    // QChar::isDigit also accepts non-ASCII digits; the below-128 test keeps to 0-9.
    while (digits < port.size() && port[digits].isDigit() && port[digits].unicode() < 128)
        ++digits;
    bool rest = digits == port.size();
    if (!rest && port[digits] == u'.') {
        rest = true;
        for (qsizetype i = digits + 1; i < port.size(); ++i)
            rest = rest && port[i].unicode() < 128 && port[i].isDigit();
    }
    bool ok = false;
    const int value = port.left(digits).toInt(&ok);
    // At most five digits and 1 to 65535: "070000" fails on length, "0" on range; a refused port
    // is stored as 0.
    link.portValid = digits > 0 && digits <= 5 && rest && ok && value >= 1 && value <= 65535;
    link.port = link.portValid ? value : 0;
    return link;
}

Update ParseUpdate(const QString &reply, qsizetype replyStart)
{
    Update update;
    // Case-sensitive, from the FILEUPLOAD start; the trailing blank requires an attribute after
    // the tag name.
    const qsizetype start = reply.indexOf(QLatin1String("<update "), replyStart);
    if (start < 0)
        return update;
    update.startSeen = true;
    const qsizetype end = reply.indexOf(QLatin1String("</update"), start + 7);
    if (end < 0)
        return update;
    update.endSeen = true;
    const qsizetype file
            = reply.indexOf(QLatin1String("pelkar/Districts.txt"), start, Qt::CaseInsensitive);
    if (file < 0)
        return update;
    // The first key after the file's path; the +5 below skips " key=".
    const qsizetype key = reply.indexOf(QLatin1String(" key="), file);
    if (key < 0)
        return update;
    const qsizetype close = reply.indexOf(u'>', key + 5);
    // A key must close on its own line: one that runs on into the file's
    // lines is a broken reply, not a version. A reply with no line feed
    // after the key has nothing for it to run on into.
    const qsizetype lineEnd = reply.indexOf(u'\n', key);
    if (close < 0 || (lineEnd >= 0 && lineEnd < close)) {
        update.keyUnterminated = true;
        return update;
    }
    // The text between "key=" and '>': ` key= "12">` gives ` "12"`, then 12.
    const std::optional<QString> version = KeyVersion(reply.mid(key + 5, close - key - 5));
    if (!version) {
        update.keyMalformed = true;
        return update;
    }
    update.keyFound = true;
    update.version = *version;
    // GetMessages searches the whole reply from its start, ignoring case, so these are the lines
    // of the first "<update" anywhere.
    update.lines = GetMessages(reply, u"update").lines;
    return update;
}

// The same key rules as ParseUpdate, but from the first "<update " anywhere and its first key,
// whatever file it names; why, when given, gets a short failure text and is left untouched on
// success.
std::optional<QString> UpdateKey(const QString &reply, QString *why)
{
    const auto missing = [&](const char *text) -> std::optional<QString> {
        if (why)
            *why = QLatin1String(text);
        return std::nullopt;
    };
    const qsizetype start = reply.indexOf(QLatin1String("<update "));
    if (start < 0)
        return missing("No <update found");
    const qsizetype key = reply.indexOf(QLatin1String(" key="), start);
    if (key < 0)
        return missing("No key= found");
    const qsizetype close = reply.indexOf(u'>', key + 5);
    const qsizetype lineEnd = reply.indexOf(u'\n', key);
    if (close < 0 || (lineEnd >= 0 && lineEnd < close))
        return missing("No end of key found");
    const std::optional<QString> version = KeyVersion(reply.mid(key + 5, close - key - 5));
    if (!version)
        return missing("Key is not a number");
    return version;
}

} // namespace UploadReply
