// The operations of Districts that read district texts: dividing them,
// recognising and converting volume numbers, validating a cell, looking a
// district up, filling the pick list and the recent-district lists.

#include "lists/Districts.h"

#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/PatternHelpers.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "lists/PickListSink.h"

#include <algorithm>

namespace {
// Reads district cells written as "name,volume". SplitDistrict cuts a cell at its last comma
// outside bracket groups, and CodeFormat classes the volume as digits, I/X/V Roman letters, digits
// with a trailing letter, or wildcard. ValidateDistrict checks a cell against the project's format
// (gProject->iVnf). FindDistrict and ListMatchingDistricts search the sorted record table within
// the letter ranges that LetterRecords gives. Propose keeps a recent list for each initial letter,
// saved shortly after through SaveDistrictMRUSoon. ConvertDistrictVNF and ConvertFormat turn
// decimal volumes into Roman numerals and back through ToRoman and FromRoman.
bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Empty text is not all digits, so an empty volume never passes as a decimal number.
bool allDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), isDigit);
}

// ASCII only; callers upper-case first wherever a lower-case letter should count.
bool isUpperLetter(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// The value of a volume that is a Roman numeral; false when it is not one
// (or stands for nothing), so that it is never converted.
bool romanValue(const QString &volume, int &value)
{
    // All seven symbols count here, more than the I, X and V that CodeFormat and ValidateDistrict
    // recognise. Any other character means the text is not a numeral, so "5A" is never converted.
    static const QString roman = QStringLiteral("MDCLXVI");
    const QString t = VbTrim(volume);
    if (t.isEmpty())
        return false;
    for (const QChar c : t) {
        if (!roman.contains(c.toUpper()))
            return false;
    }
    // For example "XIV" gives 14; a result of 0 is refused by the line below.
    value = Districts::FromRoman(t);
    return value > 0;
}

// The Roman numeral of a decimal volume; empty when it has none (0, or a
// number beyond 32 bits).
QString romanOfDecimal(const QString &volume)
{
    bool ok = false;
    // toInt fails beyond the int range, and ToRoman gives an empty string for 0 or a negative
    // number, so "14" becomes "XIV" but "0" becomes "".
    const int value = VbTrim(volume).toInt(&ok);
    return ok ? Districts::ToRoman(value) : QString();
}

// The allowed characters of a district name beyond letters and digits.
bool isNamePunctuation(QChar c)
{
    static const QString allowed = QStringLiteral(",. '&:-()/\\");
    return allowed.contains(c);
}

// Chosen in ListMatchingDistricts from the typed text: a leading comma searches by volume alone,
// and a tilde splits the text into a name pattern and a volume pattern.
enum class MatchMode { Name = 1, VolumeOnly = 2, NameAndVolume = 3 };
} // namespace

DistrictParts Districts::SplitDistrict(const QString &cell)
{
    // The position is the comma's index plus one, which is where the volume begins: "Leeds,9b"
    // gives 6, so the name is "Leeds" and the volume "9b". A result of 0 means no comma.
    const int position = FindSeperator(cell);
    if (position == 0)
        return {cell, QString(), 0};
    DistrictParts parts{cell.left(position - 1), cell.mid(position), 0};
    parts.format = CodeFormat(parts.volume);
    return parts;
}

DistrictParts Districts::SplitForFile(const QString &cell)
{
    // Every save and every whole work-file write splits each district
    // cell: the format, which no file holds, is not worked out.
    const int position = FindSeperator(cell);
    // Beyond a missing comma, a comma in first place (empty name) or last place (empty volume)
    // also keeps the whole cell as the name.
    if (position <= 1 || position >= cell.size())
        return {cell, QString(), 0};
    return {cell.left(position - 1), cell.mid(position), 0};
}

int Districts::FindSeperator(const QString &cell)
{
    // Scanning from the end makes the last comma win, so "Ashby,de,5" splits before "5".
    qsizetype i = cell.size() - 1;
    while (i >= 0) {
        const QChar c = cell[i];
        if (c == u',')
            return int(i + 1);
        // Bracket groups are wildcards and may hold commas of their own.
        if (c == u']' || c == u'}') {
            // A backward search from the closing bracket finds its opening bracket. In
            // "Leeds,[12]" the scan jumps from "]" to just before "[" and returns 6. An unmatched
            // closing bracket counts as no separator.
            const qsizetype open = cell.lastIndexOf(c == u']' ? u'[' : u'{', i);
            if (open < 0)
                return 0;
            i = open - 1;
            continue;
        }
        --i;
    }
    return 0;
}

int Districts::CodeFormat(const QString &volume)
{
    if (volume.isEmpty())
        return VolumeNumberFormat::None;
    // Any wildcard that WildPosition finds gives -1, which callers treat as a wildcard volume.
    if (WildPosition(volume) > 0)
        return -1;
    // Only this test trims the volume: " 12" is Vnf99, while " XV" holds a blank that is no Roman
    // letter and falls to Vnf9z, as does "5a".
    if (allDigits(VbTrim(volume)))
        return VolumeNumberFormat::Vnf99;
    // Beyond ASCII the tables upper-case: a dotless "ı" is an "I".
    const auto isRomanDigit = [](QChar c) {
        const char16_t u = c.unicode();
        const char16_t upper = u < 0x80 ? (u >= u'a' && u <= u'z' ? char16_t(u - 0x20) : u)
                                        : c.toUpper().unicode();
        return upper == u'I' || upper == u'X' || upper == u'V';
    };
    if (std::all_of(volume.begin(), volume.end(), isRomanDigit))
        return VolumeNumberFormat::Vnfxx;
    return VolumeNumberFormat::Vnf9z;
}

bool Districts::ValidateDistrict(const QString &cell, bool allowWildVolume, bool districtAccepted,
                                 QString *quietMessage) const
{
    if (quietMessage)
        quietMessage->clear();
    // In quiet mode the short text is stored; otherwise a critical box shows the long text. Either
    // way the result is false.
    const auto fail = [quietMessage](const QString &quiet, const QString &box) {
        if (quietMessage)
            *quietMessage = quiet;
        else
            ShowMessage(box, Mb::Critical, kProductName);
        return false;
    };
    const auto missing = [&fail] {
        return fail(QStringLiteral("Volume Number missing"),
                    QStringLiteral("Volume Number is missing"));
    };

    // A district the transcriber has already accepted skips every check.
    if (districtAccepted)
        return true;
    // No comma, or a comma only in first place, fails without a box even when no quiet message is
    // wanted.
    if (cell.lastIndexOf(u',') < 1) {
        if (quietMessage)
            *quietMessage = QStringLiteral("Missing Volume Code");
        return false;
    }
    const DistrictParts parts = SplitDistrict(cell);
    // The wildcard note is set even when allowWildVolume lets the cell pass.
    if (parts.format == -1) {
        if (quietMessage)
            *quietMessage = QStringLiteral("Volume Number has a wildcard");
        return allowWildVolume;
    }
    const int vnf = gProject->iVnf();
    // A real format that differs is named against the header's format. An empty volume (format 0)
    // counts as missing.
    if (parts.format != vnf) {
        if (parts.format > 0)
            return fail(QStringLiteral("Wrong Volume Number Format"),
                        QStringLiteral("The format of the Volume Number does not match that "
                                       "specified on the Header Form - it should be ")
                                + gProject->vnf());
        return missing();
    }

    const QString &volume = parts.volume;
    switch (vnf) {
    case VolumeNumberFormat::Vnf9z: {
        const QString trimmed = VbTrim(volume);
        // The volume needs at least two characters, and its last one, upper-cased, must be A-Z.
        // "12 A" passes, while " 12 A" fails the digit test below on its leading blank.
        if (volume.size() < 2 || trimmed.isEmpty() || !isUpperLetter(trimmed.back().toUpper()))
            return fail(QStringLiteral("Last char of Volume not A-Z"),
                        QStringLiteral("Trailing character in Volume Number must be A-Z"));
        // Only the blanks between the number and its letter are let pass: a
        // blank before the number or after the letter is refused, as the
        // other formats refuse any blank.
        const QString number = VbRTrim(volume.chopped(1));
        if (!number.isEmpty() && !allDigits(number))
            return fail(QStringLiteral("First chars of Volume Number must be numeric"),
                        QStringLiteral("Leading characters in Volume Number must be numbers"));
        bool ok = true;
        // Too many digits for a number is out of range too.
        const qlonglong value = number.isEmpty() ? 0 : number.toLongLong(&ok);
        if (!ok || value < 1 || value > 99)
            return fail(QStringLiteral("Volume Number must be 1-99"),
                        QStringLiteral("Volume Number must be in the range 1-99"));
        break;
    }
    case VolumeNumberFormat::Vnf99: {
        // Untrimmed here: " 12" was classed Vnf99 by CodeFormat's trimmed test but fails this one.
        if (!allDigits(volume))
            return fail(QStringLiteral("Volume number must be numeric"),
                        QStringLiteral("Volume Number must be numeric"));
        bool ok = false;
        // Too many digits for a long long leave ok false, which counts as out of range.
        const qlonglong value = volume.toLongLong(&ok);
        if (!ok || value < 1 || value > 99)
            return fail(QStringLiteral("Volume number must be 1-99"),
                        QStringLiteral("Volume Number must be in the range 1-99"));
        break;
    }
    case VolumeNumberFormat::Vnfxx: {
        static const QString roman = QStringLiteral("IXV");
        // Only the letters are checked, not the numeral's form, so "IIII" and "VX" pass.
        for (const QChar c : volume) {
            if (!roman.contains(c.toUpper()))
                return fail(QStringLiteral("Volume number must be a Roman Numeral"),
                            QStringLiteral("Volume Number must be a Roman Numeral X,V or I"));
        }
        break;
    }
    default:
        return missing();
    }

    // A name with a wildcard skips the character check.
    if (WildPosition(parts.name) > 0)
        return true;
    for (const QChar c : parts.name) {
        // Letters are ASCII only, so an accented letter in a name fails.
        const bool letter = isUpperLetter(c) || (c >= u'a' && c <= u'z');
        if (!letter && !isDigit(c) && !isNamePunctuation(c))
            return fail(QStringLiteral("Invalid char in District"),
                        QStringLiteral("Invalid character in District name - ") + c);
    }
    return true;
}

bool Districts::TestForDistrict(const QString &district) const
{
    const DistrictParts parts = SplitDistrict(district);
    return FindDistrict(parts.name, parts.volume) != -1;
}

QString Districts::ListedDistrict(const QString &district) const
{
    const DistrictParts parts = SplitDistrict(district);
    const int found = FindDistrict(parts.name, parts.volume);
    if (found == -1)
        return QString();
    // Gives the table's own spelling and case, whatever case was typed.
    const DistrictRecord &r = mRecords[std::size_t(found)];
    return r.Name + u',' + r.Volume;
}

int Districts::FindDistrict(const QString &name, const QString &volume) const
{
    // The letter is taken from the trimmed name, but the comparison uses the name as given, so "
    // Leeds" never matches "Leeds".
    const int letter = LetterOf(VbTrim(name));
    if (letter == 0)
        return -1;
    const IndexRange range = LetterRecords(letter);
    for (int i = range.from; i <= range.to; ++i) {
        const DistrictRecord &r = mRecords[i];
        // Letter case never changes a length here, so the sizes rule most
        // records out before the slower comparison.
        if (r.Name.size() == name.size() && r.Volume.size() == volume.size()
            && r.Name.compare(name, Qt::CaseInsensitive) == 0
            && r.Volume.compare(volume, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

void Districts::Propose(const QString &text)
{
    const int letter = LetterOf(VbTrim(text));
    if (letter == 0)
        return;
    auto &texts = mMRU[letter - 1];
    // The comparison is exact and case-sensitive. A text found further down is rotated to the
    // front: proposing C in [A,B,C,...] gives [C,A,B,...].
    const auto found = std::find(texts.begin(), texts.end(), text);
    // Absent, the text goes in and the oldest (position 9) drops out.
    const auto last = found == texts.end() ? texts.end() - 1 : found;
    // Already first: nothing changes and nothing is saved.
    if (last == texts.begin() && found != texts.end())
        return;
    // A new text overwrites the last slot, and the rotation then brings it to the front.
    if (found == texts.end())
        *last = text;
    std::rotate(texts.begin(), last, last + 1);
    // Kept within a moment, a letter at a time: a crash must not cost the list.
    SaveDistrictMRUSoon(letter);
}

QList<DistrictListRow> Districts::ListAllDistricts() const
{
    QList<DistrictListRow> rows;
    rows.reserve(qsizetype(mRecords.size()));
    // LastIndex is the last valid index. Duplicates marked deleted are left out, and each row
    // carries its record's table index.
    for (int i = 0; i <= LastIndex(); ++i) {
        const DistrictRecord &r = mRecords[i];
        if (!r.Deleted)
            rows.append({r.Name, r.Volume, r.UserAdded, i});
    }
    return rows;
}

int Districts::ListMatchingDistricts(const QString &typed)
{
    PickListSink &pick = PickList();
    // The list is cleared even when the typed text is empty.
    pick.PickClear();
    const int limit = gProject->PickMax();
    if (typed.isEmpty())
        return 0;

    const int letter = LetterOf(typed);
    // A single letter with DistPickStd off shows that letter's recent list instead. The count
    // returned is the list's full length, empty slots included.
    if (typed.size() == 1 && !gProject->DistPickStd() && letter > 0) {
        for (const QString &text : mMRU[letter - 1])
            pick.NextText(text);
        return int(mMRU[letter - 1].size());
    }

    // The letter index narrows the search to the typed initial; any other
    // first character (",5a" or a bracket list) searches the whole table.
    const IndexRange range = letter > 0 ? LetterRecords(letter) : IndexRange{0, LastIndex()};
    if (range.isEmpty())
        return 0;

    // The text is upper-cased, and a typed "_" becomes "?". An unclosed "[" is closed, and a
    // trailing "*" makes a prefix match: "ab[cd" becomes "AB[CD]*".
    const DistrictParts typedParts = SplitDistrict(VbUCase(typed));
    QString namePattern = typedParts.name;
    namePattern.replace(u'_', u'?');
    if (CountOccurance(namePattern, QStringLiteral("["))
        > CountOccurance(namePattern, QStringLiteral("]")))
        namePattern += u']';
    namePattern += u'*';

    MatchMode mode = MatchMode::Name;
    if (typed.startsWith(u','))
        mode = MatchMode::VolumeOnly;
    else if (namePattern.contains(u'~'))
        mode = MatchMode::NameAndVolume;

    // The patterns are read once for the whole range. District names hold
    // hyphens, so a "-" is an ordinary character here.
    const qsizetype tilde = namePattern.indexOf(u'~');
    // For "lee~1" the pattern is "LEE~1*", so left is "LEE*" and right is "1*".
    const QString left
            = mode == MatchMode::NameAndVolume ? namePattern.left(tilde) + u'*' : namePattern;
    const QString right = mode == MatchMode::NameAndVolume ? namePattern.mid(tilde + 1) : QString();
    const LikePattern namePart(left, LikeHyphen::Plain);
    const LikePattern volumePart(right, LikeHyphen::Plain);

    const int vnf = gProject->iVnf();
    int count = 0;
    for (int i = range.from; i <= range.to && count < limit; ++i) {
        const DistrictRecord &r = mRecords[i];
        // Only records in the project's format are offered, and the loop stops once the limit is
        // reached.
        if (r.Deleted || r.Name.isEmpty() || r.VolumeFormat != vnf)
            continue;
        bool match = false;
        switch (mode) {
        case MatchMode::Name:
            match = namePart.matches(r.Name);
            break;
        case MatchMode::VolumeOnly:
            // ",5a" compares the volume "5A" whole, ignoring case.
            match = r.Volume.compare(typedParts.volume, Qt::CaseInsensitive) == 0;
            break;
        case MatchMode::NameAndVolume:
            // Both patterns are matched against beginnings of the same length.
            match = namePart.matches(QStringView(r.Name).left(left.size()))
                    && volumePart.matches(QStringView(r.Volume).left(right.size()));
            break;
        }
        if (match) {
            pick.NextText(r.Name + u',' + r.Volume);
            ++count;
        }
    }
    return count;
}

DistrictConversion Districts::ConvertDistrictVNF(const QString &cell) const
{
    const DistrictParts parts = SplitDistrict(cell);
    const int vnf = gProject->iVnf();
    const DistrictConversion unchanged{cell, true};
    const DistrictConversion refused{cell, false};
    // The refused result keeps the cell but flags false. Only converted cells have their name
    // trimmed.
    if (parts.format == vnf)
        return unchanged;
    switch (parts.format) {
    case VolumeNumberFormat::Vnf99:
        // Decimal to Roman: "Leeds,14" becomes "Leeds,XIV".
        if (vnf == VolumeNumberFormat::Vnfxx) {
            const QString roman = romanOfDecimal(parts.volume);
            if (roman.isEmpty())
                return refused;
            return {VbTrim(parts.name) + u',' + roman, true};
        }
        // A plain decimal number is left as it is under Vnf9z.
        return vnf == VolumeNumberFormat::Vnf9z ? unchanged : refused;
    case VolumeNumberFormat::Vnfxx: {
        int value = 0;
        // A Roman volume becomes decimal whenever the project's format differs from Roman.
        if (!romanValue(parts.volume, value))
            return refused;
        return {VbTrim(parts.name) + u',' + QString::number(value), true};
    }
    case -1:
        return unchanged;
    default:
        return refused;
    }
}

void Districts::ConvertFormat()
{
    const int vnf = gProject->iVnf();
    // Only Vnf99 and Vnfxx convert into each other. A volume that cannot convert keeps its old
    // format, so ListMatchingDistricts, which filters on VolumeFormat, no longer offers it.
    for (DistrictRecord &r : mRecords) {
        if (r.Deleted)
            continue;
        if (vnf == VolumeNumberFormat::Vnfxx && r.VolumeFormat == VolumeNumberFormat::Vnf99) {
            const QString roman = romanOfDecimal(r.Volume);
            if (!roman.isEmpty()) {
                r.Volume = roman;
                r.VolumeFormat = VolumeNumberFormat::Vnfxx;
            }
        } else if (vnf == VolumeNumberFormat::Vnf99
                   && r.VolumeFormat == VolumeNumberFormat::Vnfxx) {
            int value = 0;
            if (romanValue(r.Volume, value)) {
                r.Volume = QString::number(value);
                r.VolumeFormat = VolumeNumberFormat::Vnf99;
            }
        }
    }
}

QString Districts::ToRoman(int number)
{
    static const struct
    {
        int value;
        const char *symbols;
    } table[]
            = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
               {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
    QString roman;
    int rest = number;
    // A greedy walk over a table in descending order: 1994 gives M, then CM, XC and IV, so
    // "MCMXCIV". Zero or a negative number gives "".
    for (const auto &entry : table) {
        while (rest >= entry.value) {
            roman += QLatin1String(entry.symbols);
            rest -= entry.value;
        }
    }
    return roman;
}

int Districts::FromRoman(const QString &text)
{
    const QString t = VbUCase(text);
    const qsizetype size = t.size();
    int value = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // The order of numerals is not checked. The pair lambda steps i past a second character it
        // has used: "XIV" adds 10, then 4 for "IV", giving 14. Unknown characters add nothing.
        const QChar next = i + 1 < size ? t[i + 1] : QChar();
        // The second character of a subtractive pair goes with the first.
        const auto pair = [&](QChar a, int aValue, QChar b, int bValue, int single) {
            if (next == a) {
                value += aValue;
                ++i;
            } else if (next == b) {
                value += bValue;
                ++i;
            } else {
                value += single;
            }
        };
        switch (t[i].unicode()) {
        case u'M':
            value += 1000;
            break;
        case u'D':
            value += 500;
            break;
        case u'L':
            value += 50;
            break;
        case u'V':
            value += 5;
            break;
        case u'C':
            pair(u'M', 900, u'D', 400, 100);
            break;
        case u'X':
            pair(u'C', 90, u'L', 40, 10);
            break;
        case u'I':
            pair(u'X', 9, u'V', 4, 1);
            break;
        default:
            break;
        }
    }
    return value;
}

QString Districts::QuoteIfComma(const QString &name)
{
    // SaveDistricts writes names this way; the supplementary file reader removes the quotes, and
    // the split at the last comma keeps "Ashby, de" whole.
    return name.contains(u',') ? u'"' + name + u'"' : name;
}
