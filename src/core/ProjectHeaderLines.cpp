// The batch file's header: the lines written before the data, the reader
// that takes them back into the header, and the copies to and from the
// header form.

#include "core/Project.h"

#include "core/Globals.h"
#include "core/LineReader.h"
#include "core/MessageWindows.h"
#include "core/ProjectHooks.h"
#include "core/Services.h"
#include "core/TextHelpers.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"

#include <QLocale>

#include <limits>
#include <optional>

namespace {

// Used to break lines inside message texts. The written lines themselves carry no line ending.
const QString kCrLf = QStringLiteral("\r\n");
// Day without a leading zero, three-letter month and four-digit year. Used both to write header
// dates and as the first format tried when reading them back.
const QString kDateFormat = QStringLiteral("d-MMM-yyyy");

// True for -32768 to 32767 inclusive, the range every number read from the header must fit.
bool fitsInt16(qint64 value)
{
    return value >= std::numeric_limits<qint16>::min()
           && value <= std::numeric_limits<qint16>::max();
}

// A whole number of 16 bits, spaces around it allowed; nullopt for anything
// else (empty, letters, decimals, too large).
std::optional<int> wholeNumber16(const QString &text)
{
    // The text is trimmed first, so " 42 " gives 42. "12a", "1.5" and an empty text fail
    // toLongLong. "40000" parses but fails the 16-bit test.
    bool ok = false;
    const qint64 value = VbTrim(text).toLongLong(&ok);
    if (!ok || !fitsInt16(value))
        return std::nullopt;
    return int(value);
}

// The leading whole number of the text, after any spaces: "12a" is 12, a
// text that does not start with one is 0. nullopt when it does not fit 16
// bits.
std::optional<int> leadingNumber16(const QString &text)
{
    // Only leading spaces are dropped. Anything after the first non-digit is ignored.
    const QString s = VbLTrim(text);
    qsizetype i = 0;
    bool negative = false;
    // At most one sign is taken. A lone "-" or a text with no digits leaves value 0, so it returns
    // 0 rather than nullopt.
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) {
        negative = s[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    // Digits are accumulated left to right. For "12a" the value is 1, then 12, and the loop stops
    // at 'a'.
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        value = value * 10 + (s[i].unicode() - u'0');
        // The limit is one above the 16-bit maximum so that "-32768" can still be negated into
        // range. Returning early also keeps a long run of digits from overflowing qint64.
        if (value > std::numeric_limits<qint16>::max() + 1)
            return std::nullopt;
    }
    if (negative)
        value = -value;
    if (!fitsInt16(value))
        return std::nullopt;
    return int(value);
}

// An unknown event type gives an empty word, so the "+INFO" line then ends with an empty field.
QString eventWord(int eventType)
{
    switch (eventType) {
    case EventType::Births: return QStringLiteral("BIRTHS");
    case EventType::Deaths: return QStringLiteral("DEATHS");
    case EventType::Marriages: return QStringLiteral("MARRIAGES");
    default: return QString();
    }
}

// Three-letter quarter names as written on the source line. ParseHeaderLine compares them
// upper-cased.
QString quarterWord(int quarter)
{
    switch (quarter) {
    case Quarter::March: return QStringLiteral("Mar");
    case Quarter::June: return QStringLiteral("Jun");
    case Quarter::September: return QStringLiteral("Sep");
    case Quarter::December: return QStringLiteral("Dec");
    default: return QString();
    }
}

// The format as the "#" batch line writes it: "XX" in capitals, unlike vnf().
QString vnfWord(int format)
{
    switch (format) {
    case VolumeNumberFormat::Vnf9z: return QStringLiteral("9z");
    case VolumeNumberFormat::Vnf99: return QStringLiteral("99");
    case VolumeNumberFormat::Vnfxx: return QStringLiteral("XX");
    default: return QString();
    }
}

// Y/N flags for the "#" batch line.
QString yesNo(bool on)
{
    return on ? QStringLiteral("Y") : QStringLiteral("N");
}

// Major and minor build numbers joined by a dot. This is the last field of the "#" batch line.
QString programVersion()
{
    return QString::number(PELKAR_VERSION_MAJOR) + u'.' + QString::number(PELKAR_VERSION_MINOR);
}

// Every header problem is shown as a critical message titled with the product name.
void headerValueMessage(const QString &text)
{
    ShowMessage(text, Mb::Critical, kProductName);
}

// The date comes from the clock service, not straight from the system. It fills in missing or
// unreadable dates and is the written date of the source line.
QDate today()
{
    return Services::clock().today();
}

} // namespace

// ---- Writing ---------------------------------------------------------------

QString Project::FormatHeaderDate(const QDate &date)
{
    // English month names whatever the user's locale: the server and older
    // installations read these files.
    return QLocale::c().toString(date, kDateFormat);
}

// Three readings are tried in turn: the C-locale format, the same format with the system's month
// names, then the system's short date format. An empty or unreadable text gives an invalid date,
// which callers replace with today.
QDate Project::ParseHeaderDate(const QString &text)
{
    const QString s = VbTrim(text);
    if (s.isEmpty())
        return QDate();
    // The C locale matches what FormatHeaderDate writes.
    QDate date = QLocale::c().toDate(s, kDateFormat);
    // A file written by hand or by an installation that used the system's
    // month names.
    if (!date.isValid())
        date = QLocale::system().toDate(s, kDateFormat);
    if (!date.isValid())
        date = QLocale::system().toDate(s, QLocale::ShortFormat);
    return date;
}

// The text is trimmed, one outer double quote is stripped from each end, and inner double quotes
// become single quotes. The result is quoted again only if it holds a comma. For example ` "Smith,
// J" ` becomes `"Smith, J"`, and `a"b` becomes `a'b`.
QString Project::QuoteField(const QString &text)
{
    QString s = VbTrim(text);
    if (s.startsWith(u'"'))
        s.remove(0, 1);
    if (s.endsWith(u'"'))
        s.chop(1);
    s.replace(u'"', u'\'');
    if (s.contains(u','))
        s = u'"' + s + u'"';
    return s;
}

// One header line per kind: 1 "+INFO", 2 "#" batch, 3 "#" comment, 4 source, 5 credit, 6 "+PAGE".
// Any other number gives an empty text. Field positions here must match what ParseHeaderLine
// reads.
QString Project::BuildProjLine(int n) const
{
    const QString comma = QStringLiteral(",");
    switch (n) {
    // Fields are tag, e-mail, the literal word "Password", "SEQUENCED" and the event word. The
    // reader takes the e-mail from field 1 and the event from field 4, and optionally a code page
    // from field 5, which this line does not write.
    case 1:
        return QStringLiteral("+INFO,") + QuoteField(email())
               + QStringLiteral(",Password,SEQUENCED,") + eventWord(EventType());
    case 2:
        // Twelve fields are written: tag, format, user, syndicate, batch name, start date,
        // surname-case flag, auto-tab flag, "N", page letter, batch number and version. The
        // reader's eleven-or-more branch takes the letter from field 9 and the number from field
        // 10.
        return QStringLiteral("#,") + vnfWord(iVnf()) + comma + QuoteField(UserID()) + comma
               + QuoteField(Syndicate()) + comma + BatchName() + comma
               + FormatHeaderDate(BatchStarted()) + comma
               + yesNo(SurnameCase() == QLatin1String("U")) + comma + yesNo(AutoTab())
               + QStringLiteral(",N,") + PageLetter() + comma + QString::number(Batchnumber())
               + comma + programVersion();
    case 3:
        // The comment is quoted if it holds a comma, so it stays one field. The reader tells this
        // line from the batch line only by having fewer than six fields.
        return QStringLiteral("#,") + QuoteField(CommentLine());
    case 4: {
        // The year is written as a number, the quarter as its three-letter word.
        const QString yearAndQuarter = QString::number(iYear()) + comma + quarterWord(iQtr());
        const QString written = FormatHeaderDate(today());
        // Fiche and film lines are tag, year, quarter, an empty field, batch number, reference and
        // date: seven fields, with the reference at 5 and the date at 6. A scan line has no batch
        // number: five fields, with the reference at 3 and the date at 4. These are the minimum
        // counts the reader checks.
        switch (SourceType()) {
        case SourceType::Fiche:
        case SourceType::Film:
            return (SourceType() == SourceType::Fiche ? QStringLiteral("+F,")
                                                      : QStringLiteral("+M,"))
                   + yearAndQuarter + QStringLiteral(",,") + QString::number(Batchnumber())
                   + comma + QuoteField(SourceRef()) + comma + written;
        case SourceType::Scan:
            return QStringLiteral("+S,") + yearAndQuarter + comma + QuoteField(SourceRef())
                   + comma + written;
        default:
            // Without a source type the line has no tag and starts with the year. ParseHeaderLine
            // does not take such a line as a source line.
            return yearAndQuarter + comma + written;
        }
    }
    case 5: {
        // The e-mail is written as it is unless it would split the line: a
        // comma or a double quote in it would shift the credit type.
        QString creditEmail = VbTrim(CreditEmail());
        // A plain e-mail is written as it stands, without the trimming of quotes that QuoteField
        // would do.
        if (creditEmail.contains(u',') || creditEmail.contains(u'"'))
            creditEmail = QuoteField(creditEmail);
        const QString fields = QuoteField(VbTrim(CreditName())) + comma + creditEmail + comma
                               + QuoteField(VbTrim(CreditType()));
        // All three credit fields empty leaves only the two commas, so no credit line is written
        // at all.
        if (fields == QLatin1String(",,"))
            return QString();
        return QStringLiteral("+CREDIT,") + fields;
    }
    case 6:
        // The page line is always last; the reader stops at it.
        return QStringLiteral("+PAGE,") + PageNumber();
    default:
        return QString();
    }
}

int Project::BuildHeaderLines(QStringList &lines)
{
    lines.clear();
    for (int kind = 1; kind <= 4; ++kind)
        lines.append(BuildProjLine(kind));
    const QString credit = BuildProjLine(5);
    if (!credit.isEmpty())
        lines.append(credit);
    lines.append(BuildProjLine(6));

    // The total counts QString characters of the lines only, without line endings. It is passed to
    // setFileSizeAddition.
    int total = 0;
    for (const QString &line : lines)
        total += int(line.size());
    setFileSizeAddition(total);
    // Every kind from Info to PageLine is marked present, whether or not a credit line was added.
    for (int kind = HeadLines::Info; kind <= HeadLines::PageLine; ++kind)
        HeadLineSet(kind);
    return int(lines.size());
}

// ---- Reading ---------------------------------------------------------------

QString Project::HeaderLineFault(const QString &line)
{
    // The faulty line is shown on its own line, cut to a readable length by ShownLine.
    return QStringLiteral("That file's header cannot be read - this line has missing fields "
                          "or a number I cannot use:")
           + kCrLf + ShownLine(line);
}

// A negative length means the line's own size. Callers pass the length the reader reported, which
// for an overlong line exceeds the text held, so "..." is still added. A 130-character line shows
// its first 120 characters plus "...".
QString Project::ShownLine(const QString &line, qsizetype length)
{
    constexpr qsizetype kReadable = 120;
    if (length < 0)
        length = line.size();
    return length > kReadable ? line.left(kReadable) + QStringLiteral("...") : line;
}

// Both hooks run before any line is read. Lines are then read until the "+PAGE" line is taken or
// the reader ends, leaving the reader at the first data line. The batch is marked invalid on any
// stop, and valid only after the whole header is read.
void Project::GetProjFromFile(LineReader &reader)
{
    if (projectHooks().dataSaved)
        projectHooks().dataSaved();
    if (projectHooks().clearChange)
        projectHooks().clearChange();

    // lineCount advances for each recognised line and each ignored unknown line, but not for
    // credit lines. Only the first line is checked for "+INFO".
    int lineCount = 1;
    while (!reader.atEnd()) {
        // A line of megabytes (a damaged file) is never read whole nor split
        // into fields: it is no header line, and only its start is shown.
        qsizetype length = 0;
        // length receives the line's full length even when only kLongestBatchLine characters are
        // returned.
        const QString line = reader.readLine(kLongestBatchLine, &length);
        const bool overlong = length > kLongestBatchLine;
        // The test is case-insensitive and ignores leading spaces. Any other first line stops the
        // load before parsing.
        if (lineCount == 1 && VbUCase(VbTrim(line).left(5)) != QLatin1String("+INFO")) {
            headerValueMessage(QStringLiteral(
                "That is not a valid file - The first line does not start with +INFO."));
            setInvalid(true);
            return;
        }

        bool credit = false;
        bool recognised = false;
        // An overlong line is never parsed, so it leaves both flags false and falls through to the
        // unknown-line question.
        if (!overlong && !ParseHeaderLine(line, lineCount, credit, recognised)) {
            headerValueMessage(HeaderLineFault(line));
            setInvalid(true);
            return;
        }

        // A credit line is handled silently and is neither counted nor questioned.
        if (recognised) {
            ++lineCount;
        } else if (!credit) {
            const QString answer = MyMsgBox(
                QStringLiteral("Unknown line in File - ") + ShownLine(line, length) + kCrLf
                    + QStringLiteral("Click Ok to ignore this line, or Cancel to abort this load"),
                Mb::IconExclamation, kProductName,
                {QStringLiteral("Ok"), QStringLiteral("Cancel")});
            if (answer == QLatin1String("Cancel")) {
                setInvalid(true);
                return;
            }
            ++lineCount;
        }

        // Stopping here leaves the data lines for the caller to read.
        if (HeadLineGet(HeadLines::PageLine))
            break;
    }

    // A header without a "+PAGE" line has not named its batch yet.
    NameRefusedBatch();
    // An incomplete header only warns; the load still goes on and the batch is set valid below.
    if (!HeaderIsComplete()) {
        headerValueMessage(
            QStringList{
                QStringLiteral("That File has details missing from the Header section."),
                QStringLiteral(
                    "When the Data Lines have been read I will display the Header Screen"),
                QStringLiteral("Please use that to enter the missing details."),
            }
                .join(kCrLf));
    }
    // Reached only when no line stopped the load.
    setInvalid(false);
}

// Returns false only for a short "+INFO" line or an unusable number. Otherwise it returns true and
// sets recognised when the line was taken into the header, or credit for a credit line.
bool Project::ParseHeaderLine(const QString &line, int lineNumber, bool &credit,
                              bool &recognised)
{
    Q_UNUSED(lineNumber)
    credit = false;
    recognised = false;

    // Credit lines are matched by prefix, case-insensitively, before splitting, and split by
    // SplitCsvFields into exactly three parts.
    if (VbUCase(line.left(7)) == QLatin1String("+CREDIT")) {
        QString name, mail, type;
        SplitCsvFields(line, name, mail, type);
        setCreditName(name);
        setCreditEmail(mail);
        setCreditType(type);
        credit = true;
        return true;
    }

    // A line with no comma, even a bare "+PAGE", is returned as not recognised rather than as a
    // fault.
    const QStringList fields = SplitQuoted(VbTrim(line), u',');
    if (fields.size() < 2)
        return true;
    // A missing field reads as empty.
    const auto field = [&fields](int i) { return fields.value(i); };
    const qsizetype count = fields.size();

    // The tag match is case-insensitive, but the event word, code page and source tag below are
    // compared as written.
    const QString tag = VbUCase(fields.first());
    if (tag == QLatin1String("+INFO")) {
        // Cleared here; a later "#" line without a letter sets it again.
        setNoPageLetter(false);
        // The Info flag is set before the count check, so a second "+INFO" line is reported as
        // unknown even when the first one was too short.
        if (HeadLineGet(HeadLines::Info))
            return true; // a second "+INFO" is an unknown line
        HeadLineSet(HeadLines::Info);
        // With fewer than five fields the event word at field 4 is missing, which counts as a
        // fault.
        if (count < 5) {
            setInvalid(true);
            return false;
        }
        setEmail(field(1));
        const QString word = field(4);
        // Marriages is the default, with a message, for any word that is not exactly one of the
        // three upper-case names.
        int event = EventType::Marriages;
        if (word == QLatin1String("BIRTHS"))
            event = EventType::Births;
        else if (word == QLatin1String("DEATHS"))
            event = EventType::Deaths;
        else if (word != QLatin1String("MARRIAGES"))
            headerValueMessage(
                QStringLiteral("Invalid Event Type in Project File - Marriages assumed"));
        setEventType(event);
        // Missing in lines this program writes, so the code page is then set empty.
        const QString codePage = VbTrim(field(5));
        setCodePage(codePage);
    } else if (tag == QLatin1String("#") && count >= 6) {
        HeadLineSet(HeadLines::BatchLine);
        const QString format = VbUCase(field(1));
        // The format is compared upper-cased, so the "9z" that BuildProjLine writes matches "9Z".
        int vnf = VolumeNumberFormat::Vnf9z;
        if (format == QLatin1String("XX"))
            vnf = VolumeNumberFormat::Vnfxx;
        else if (format == QLatin1String("99"))
            vnf = VolumeNumberFormat::Vnf99;
        else if (format != QLatin1String("9Z"))
            headerValueMessage(QStringLiteral("Invalid VFN in Project File - 9z assumed"));
        setIVnf(vnf);
        setUserID(field(2));
        setSyndicate(field(3));
        const QString name = field(4);
        // A name that is not a plain file name is held back and the batch is left unnamed until
        // NameRefusedBatch runs.
        if (name.isEmpty() || IsPlainFileName(name)) {
            setBatchName(name);
        } else {
            // Named once the header is read, from its fields.
            mRefusedBatchName = name;
            setBatchName(QString());
        }
        // An unreadable start date silently becomes today, unlike the last-change date, which
        // warns.
        const QDate started = ParseHeaderDate(field(5));
        setBatchStarted(started.isValid() ? started : today());

        // Older files carry fewer fields: ten lack the "N" flag, six to nine
        // lack the letter and number, which the batch name then supplies.
        QString letter;
        // Starting at 0 lets the short forms pass the check below with batch number 0.
        std::optional<int> number = 0;
        if (count >= 11) {
            letter = VbTrim(field(9));
            // A text with no leading digits gives 0. Only a number beyond 16 bits gives nullopt
            // and fails the line.
            number = leadingNumber16(VbTrim(field(10)));
        } else if (count == 10) {
            letter = VbTrim(field(8));
            number = leadingNumber16(VbTrim(field(9)));
        } else {
            // The letter is read from the batch name field as written, even when that name was
            // refused above.
            letter = PageLetterFromFileName(field(4));
        }
        // nullopt here means only a 16-bit overflow.
        if (!number) {
            setInvalid(true);
            return false;
        }
        // Exactly one letter: the letter goes into the batch file's name.
        if (letter.size() != 1 || letter.at(0) < u'A' || letter.at(0) > u'Z')
            letter.clear();
        // Stored as read: the property's rule would turn an empty letter
        // into "0", which is not what the file says.
        keep(mPageLetter, letter);
        // The flag is reset by HeaderIsComplete, which re-derives it from mPageLetter.
        if (VbTrim(letter).isEmpty())
            setNoPageLetter(true);
        setBatchnumber(*number);
    } else if (tag == QLatin1String("#")) {
        // Only field 1 is kept; with an unquoted comma, the rest of the comment is lost in the
        // split.
        HeadLineSet(HeadLines::CommentLine);
        setCommentLine(field(1));
    } else if (tag == QLatin1String("+S") || tag == QLatin1String("+F")
               || tag == QLatin1String("+B") || tag == QLatin1String("+M")) {
        // Marked before the exact-case test, so "+B" or "+f" leave the source type and every other
        // field unchanged.
        HeadLineSet(HeadLines::SourceLine);
        // The tag exactly as written: "+B" and lower-case tags only mark
        // the line as taken.
        const QString written = fields.first();
        int source = SourceType::None;
        if (written == QLatin1String("+F"))
            source = SourceType::Fiche;
        else if (written == QLatin1String("+M"))
            source = SourceType::Film;
        else if (written == QLatin1String("+S"))
            source = SourceType::Scan;
        if (source != SourceType::None) {
            const bool scan = source == SourceType::Scan;
            // A short line only warns and reading goes on. Missing fields read empty:
            // "+S,1900,Mar" keeps year and quarter, gets an empty reference, and today as its
            // date.
            if (count < (scan ? 5 : 7)) {
                SystemMessageBox(line + kCrLf + kCrLf
                                     + QStringLiteral("This line has missing field(s), you need "
                                                      "to check the header details")
                                     + kCrLf
                                     + QStringLiteral("Please do that with Edit Header once "
                                                      "I've finished loading"),
                                 Mb::Exclamation, QStringLiteral("Input Error"));
            }
            // A missing or non-numeric year is a fault of the whole line.
            const std::optional<int> year = wholeNumber16(field(1));
            if (!year) {
                setInvalid(true);
                return false;
            }
            // Any readable year outside the range becomes 1837 with a message rather than failing.
            if (*year < 1837 || *year > 2999) {
                headerValueMessage(QStringLiteral(
                    "Year out of range 1837-2999 in Project File - Changed to 1837"));
                setIYear(1837);
            } else {
                setIYear(*year);
            }

            const QString quarter = VbUCase(field(2));
            // March is the default, with a message, for anything other than the four upper-cased
            // names.
            int qtr = Quarter::March;
            if (quarter == QLatin1String("JUN"))
                qtr = Quarter::June;
            else if (quarter == QLatin1String("SEP"))
                qtr = Quarter::September;
            else if (quarter == QLatin1String("DEC"))
                qtr = Quarter::December;
            else if (quarter != QLatin1String("MAR"))
                headerValueMessage(
                    QStringLiteral("Invalid Quarter in Project File - March assumed"));
            setQtr(qtr);

            setSourceType(source);
            // The field positions are those BuildProjLine writes for each source type.
            setSourceRef(field(scan ? 3 : 5));
            const QDate changed = ParseHeaderDate(field(scan ? 4 : 6));
            if (changed.isValid()) {
                setBatchModified(changed);
            } else {
                headerValueMessage(QStringLiteral(
                    "Invalid Last Change Date in Project File - Today assumed"));
                setBatchModified(today());
            }
        }
    } else if (tag == QLatin1String("+PAGE")) {
        HeadLineSet(HeadLines::PageLine);
        setPage(field(1));
        // The page completes the fields a batch name is built from, so a name refused on the "#"
        // line can now be replaced.
        NameRefusedBatch();
    } else {
        return true;
    }
    recognised = true;
    return true;
}

// Does nothing unless a name was refused. Clearing it before building keeps the second call in
// GetProjFromFile from repeating the message.
void Project::NameRefusedBatch()
{
    if (mRefusedBatchName.isEmpty())
        return;
    const QString refused = mRefusedBatchName;
    mRefusedBatchName.clear();
    // The page comes from the same file: the name made with it must be
    // plain too, or the batch stays without a name (which no save takes).
    const QString built = BuildBatchName();
    // A built name that is also not plain leaves the batch unnamed.
    setBatchName(IsPlainFileName(built) ? built : QString());
    headerValueMessage(QStringLiteral("The file name in the header, ") + refused
                       + QStringLiteral(", is not a plain file name and has not been used.")
                       + kCrLf
                       + (BatchName().isEmpty()
                                  ? QStringLiteral("Please give the batch its details with Edit "
                                                   "Header.")
                                  : QStringLiteral("The batch is named ") + BatchName()
                                            + QStringLiteral(" from its header details instead.")));
}

// The text after the last dot is dropped, and at least six characters must remain. With four
// leading digits the event letter is at 4 and the page letter at 6; with two digits, at 2 and 4.
// "1234BxC" gives "C", and "12DxCy" gives "C".
QString Project::PageLetterFromFileName(const QString &fileName)
{
    QString name = fileName;
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    // Also keeps the first(4) views below within the name.
    if (name.size() < 6)
        return QString();

    const auto allDigits = [](QStringView s) {
        for (const QChar c : s) {
            if (c < u'0' || c > u'9')
                return false;
        }
        return true;
    };
    // Four-digit years are the program's own names, two-digit years the
    // sibling program's.
    qsizetype eventAt = 0;
    qsizetype letterAt = 0;
    if (allDigits(QStringView(name).first(4))) {
        eventAt = 4;
        letterAt = 6;
    } else if (allDigits(QStringView(name).first(2))) {
        eventAt = 2;
        letterAt = 4;
    } else {
        return QString();
    }

    const QString event = VbUCase(name.mid(eventAt, 1));
    if (event != QLatin1String("B") && event != QLatin1String("D")
        && event != QLatin1String("M"))
        return QString();
    // The letter may be lower case. A six-character name with four digits has nothing at 6 and
    // gives an empty letter.
    const QString letter = VbUCase(name.mid(letterAt, 1));
    if (letter.isEmpty() || letter < QLatin1String("A") || letter > QLatin1String("Z"))
        return QString();
    return letter;
}

// ---- The header form ---------------------------------------------------------

void Project::Store(const HeaderFields &fields)
{
    // The form's values replace the header, and the last-change date always becomes today.
    setBatchName(fields.lblBatchID);
    setEventType(fields.cboEvent);
    setCommentLine(VbTrim(fields.tbComments));
    setCreditName(VbTrim(fields.tbCreditName));
    setCreditEmail(VbTrim(fields.tbCreditEmail));
    setCreditType(VbTrim(fields.tbCreditType));
    setEmail(VbTrim(fields.tbEmail));
    setBatchModified(today());
    setQtr(fields.cboQuarter);
    // The form checks the year before it stores; anything else must not
    // become a plausible year.
    setIYear(wholeNumber16(fields.tbYear).value_or(0));
    setSubmitter(VbTrim(fields.tbSubmitterID));
    setPassword(VbTrim(fields.tbPassword));
    setSourceRef(VbTrim(fields.tbSourceRef));
    setSourceType(fields.cboSource);
    const QDate created = ParseHeaderDate(fields.lblCreated);
    setBatchStarted(created.isValid() ? created : today());
    setSyndicate(VbTrim(fields.tbSyndicate));
    setUserID(VbTrim(fields.tbName));
    setIVnf(fields.cboVNF);
    setPage(fields.tbPage);
    // The box's text as typed, without the property's "0" for a blank.
    keep(mPageLetter, VbTrim(fields.tbPageLetter));
    // Scan sources carry no batch number, so it becomes 0. A box text without leading digits, or
    // beyond 16 bits, also gives 0.
    setBatchnumber(fields.cboSource == SourceType::Scan
                       ? 0
                       : leadingNumber16(fields.tbBatch).value_or(0));
}

HeaderFields Project::ShowProject() const
{
    // The form's change handlers must not take these values for the
    // transcriber's edits.
    EventsOffGuard quiet;

    // A value outside 1 to last is shown as 0.
    const auto inRange = [](int value, int last) {
        return value >= 1 && value <= last ? value : 0;
    };
    HeaderFields f;
    f.cboEvent = inRange(EventType(), 3);
    f.cboQuarter = inRange(iQtr(), 4);
    f.cboSource = inRange(SourceType(), 3);
    f.cboVNF = inRange(iVnf(), 3);
    // Years below 1837, including the 0 that Store can set, show as an empty box.
    f.tbYear = iYear() < 1837 ? QString() : QString::number(iYear());
    f.tbPage = Page();
    f.tbPageLetter = VbTrim(PageLetter());
    // The batch number is shown only for fiche and film, the two sources whose line writes it.
    f.batchVisible = SourceType() == SourceType::Fiche || SourceType() == SourceType::Film;
    f.tbBatch = QString::number(Batchnumber());
    GetProjNames(f.tbName, f.tbSyndicate, f.tbEmail, f.tbSubmitterID, f.tbPassword);
    f.tbSourceRef = SourceRef();
    f.tbComments = CommentLine();
    f.tbCreditName = CreditName();
    f.tbCreditEmail = CreditEmail();
    f.tbCreditType = CreditType();

    // Dates that are invalid or before 1900 are shown as today.
    const auto shown = [](const QDate &date) {
        return date.isValid() && date.year() >= 1900 ? date : today();
    };
    f.lblCreated = FormatHeaderDate(shown(BatchStarted()));
    f.lblUpdated = FormatHeaderDate(shown(BatchModified()));
    // The form's own label shows this name until the transcriber changes a
    // field that is part of it; the form then builds it again.
    f.lblBatchID = BuildBatchName();
    return f;
}

// The stored values are returned untrimmed, unlike the trimming getters used by BuildProjLine.
void Project::GetProjNames(QString &userId, QString &syndicate, QString &mail,
                           QString &submitter, QString &password) const
{
    userId = mUserID;
    syndicate = mSyndicate;
    mail = mEmail;
    submitter = mSubmitter;
    password = mPassword;
}
