// The verdict on one grid cell, the surname column's row kinds, the page
// letter of the first entry, page numbers of "+PAGE" lines, the "+CREDIT"
// line and the per-row re-check behind "Find Next Warning".

#include "transcription/Transcription.h"

#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/PatternHelpers.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/ShowStatusSink.h"
#include "core/TextHelpers.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "lists/Districts.h"
#include "transcription/EntryBoxes.h"

#include <QDir>

#include <limits>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// Accepts only '0' to '9', not the other Unicode digits that QChar::isDigit accepts.
bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// A run of digits as a page number; -1 when it does not fit 32 bits, so
// that an overlong number is never read as a smaller one.
int digitsValue(QStringView digits)
{
    bool ok = false;
    const qlonglong value = digits.toLongLong(&ok);
    // toLongLong fails on more digits than 64 bits can hold. A number that fits in 64 bits but not
    // in an int, such as 3000000000, is caught by the bound.
    if (!ok || value > std::numeric_limits<int>::max())
        return -1;
    return int(value);
}

bool allDigits(const QString &text)
{
    // Empty text does not count as all digits, so an empty page field goes to SplitPageNumber and
    // ends with no page.
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (!isAsciiDigit(c))
            return false;
    }
    return true;
}
} // namespace

QString Transcription::CellText(int row, int col) const
{
    // Without a grid, every cell reads as empty.
    return mGrid ? mGrid->TextMatrix(row, col) : QString();
}

void Transcription::SetCellQuietly(int row, int col, const QString &text)
{
    if (!mGrid)
        return;
    // The guard covers only this write and ends with the function.
    EventsOffGuard quiet;
    mGrid->setTextMatrix(row, col, text);
}

// Clears the status line and checks the cell by its column's kind. Then, for every column except
// district and forenames, it checks the cell's characters, and it records the result as the
// project's invalid flag.
bool Transcription::ValidateBox(int col, int row)
{
    StatusBar().ShowMsg(QString(), false, false);
    bool valid = true;

    // The sequence check comes first, and the page letter check runs even when the surname fails.
    if (IsKind(col, SurnameCol())) {
        CheckSequence(row);
        if (!ValidateSurName(col, row))
            valid = false;
        Check_PageLetter(col, row, false);
    } else if (IsKind(col, AaDCol())) {
        valid = ValidateAaD(col, row);
    } else if (IsKind(col, DoBCol())) {
        // Its findings are warnings only.
        ValidateDoB(col, row);
    } else if (IsKind(col, SpouseCol())) {
        valid = ValidateSpouse(col, row);
    } else if (IsKind(col, MotherCol())) {
        valid = ValidateMother(col, row);
    } else if (IsKind(col, DistrictCol())) {
        // A hidden district box is not checked and leaves the cell valid; a box that fails takes
        // the focus back.
        if (Boxes().DistrictBoxVisible() && !Boxes().DistrictValidate()) {
            Boxes().FocusDistrictBox(false);
            valid = false;
        }
    } else if (IsKind(col, ForenamesCol())) {
        CheckSequence(row);
        if (Boxes().ForenameBoxVisible() && !Boxes().ForenameValidate()) {
            Boxes().FocusForenameBox(false);
            valid = false;
        }
    } else if (IsKind(col, PageCol())) {
        valid = ValidatePage(col, row);
    }

    // The district and forename boxes apply the character rules themselves.
    if (valid && !IsKind(col, DistrictCol()) && !IsKind(col, ForenamesCol()))
        valid = CheckString(CellText(row, col), row, col);

    // The flag follows the cell checked last, so a valid cell clears an earlier invalid one.
    if (gProject)
        gProject->setInvalid(!valid);
    return valid;
}

bool Transcription::ValidateSurName(int col, int row)
{
    // The compacted and trimmed text is written back first, so every later branch and the grid see
    // it.
    const QString t = VbTrim(Compact(CellText(row, col)));
    SetCellQuietly(row, col, t);
    if (t.isEmpty())
        return true;
    if (!ValidateWildCards(t, row))
        return false;

    // Example: "SMITH+" has a + at index 5 and is refused; a single leading + passes this check.
    if (t.size() > 1 && t.indexOf(u'+', 1) > 0) {
        StatusBar().ShowMsg(QStringLiteral("Invalid Surname: + Must be 1st char"), true, false);
        Boxes().GiveFocusBack();
        BeepIfEnabled();
        return false;
    }

    if (t.startsWith(u'+')) {
        const QString upper = VbUCase(t);
        // The comparison is upper-cased, so "+page" counts; "+PAGE" itself is five characters and
        // passes the length test.
        if (t.size() > 4 && upper.startsWith(QLatin1String("+PAGE"))) {
            int page = -1;
            QString suffix;
            // page and suffix come from the nearest +PAGE line above this row; page is -1 when
            // there is no such line or it carries no number.
            PageAbove(row - 1, page, suffix);
            if (upper == QLatin1String("+PAGE,")) {
                // A value below 1 also covers -1, meaning no numbered line above.
                if (page < 1) {
                    ShowMessage(QStringLiteral("Cannot use this format when there are +PAGE lines "
                                               "in your file with no page number"),
                                Mb::Exclamation, kProductName);
                    Boxes().GiveFocusBack();
                } else {
                    // Example: a "+PAGE,41" line above turns "+PAGE," into "+PAGE,42". The sum is
                    // made in 64 bits, so a page at the int maximum does not wrap.
                    SetCellQuietly(row, col,
                                   QStringLiteral("+PAGE,") + QString::number(qint64(page) + 1));
                }
            }
            // A wrong page number only warns; the line is still accepted.
            if (!Saver().StartofPage(row)) {
                BeepIfEnabled();
                StatusBar().ShowMsg(QStringLiteral("Incorrect Page number"), false, true);
            }
            return true;
        }

        // "+CREDIT" is seven characters; a shorter "+CRED" falls through and passes the
        // second-character test below on its C.
        if (t.size() > 6 && upper.startsWith(QLatin1String("+CREDIT"))) {
            QString line = t;
            // On failure, the grid's row is set back to this one, under EventsOffGuard.
            if (!ValidateCredit(line, true)) {
                EventsOffGuard quiet;
                if (mGrid)
                    mGrid->setRow(row);
                return false;
            }
            SetCellQuietly(row, col, line);
            const int answer = ShowMessage(
                    QStringLiteral("The +Credit line should be entered via the Header Form.")
                            + kCrLf
                            + QStringLiteral("Would you like me to move this line to the "
                                             "correct place?"),
                    Mb::YesNo | Mb::Question, kProductName);
            // The move also needs a Yes, more than the seven characters of "+CREDIT", and a
            // project. The fields of the normalised line then go to the project's credit.
            if (answer == Mb::Yes && t.size() > 7 && gProject) {
                QString name;
                QString email;
                QString type;
                SplitCsvFields(line, name, email, type);
                gProject->setCreditName(name);
                gProject->setCreditEmail(email);
                gProject->setCreditType(type);
            }
            {
                EventsOffGuard quiet;
                // The cursor goes to column 1 of the same row.
                if (mGrid)
                    mGrid->setRowCol(row, 1);
            }
            Boxes().ClearRichTextbox();
            // The line stays in the cell until it is deleted; the header
            // carries it from now on.
            return false;
        }

        // A lone + is refused without a message.
        if (t.size() == 1) {
            Boxes().GiveFocusBack();
            return false;
        }
        // The second character, upper-cased, must be C, B, U or F; +PAGE and +CREDIT lines have
        // already returned above.
        if (QStringLiteral("CBUF").contains(upper.at(1)))
            return true;
        StatusBar().ShowMsg(QStringLiteral("Invalid char after +"), true, false);
        Boxes().GiveFocusBack();
        return false;
    }

    if (t.startsWith(u'#')) {
        // A doubtful comment only warns; a # line is always accepted.
        if (!ValidateComment(row))
            StatusBar().ShowMsg(QStringLiteral("Likely invalid #Comment or #Theory"), false, true);
        return true;
    }

    // Capitals typed by the transcriber are kept as typed.
    if (t == VbLCase(t))
        SetCellQuietly(row, col, ConvertName(t, col));
    return true;
}

void Transcription::Check_PageLetter(int col, int row, bool force)
{
    // Runs only with a project and only for the surname column, and only on row 2 unless force is
    // set.
    if (!gProject || !IsKind(col, SurnameCol()) || !(row == 2 || force))
        return;
    const QString cell = CellText(row, col);
    const QString letter = VbUCase(cell.left(1));
    if (letter.isEmpty())
        return;

    const QString pageLetter = gProject->PageLetter();
    // With a letter already set, a mismatch is reported once: WrongPageletter stays set until a
    // matching first letter clears it. A wildcard, + or # first character is not compared.
    if (!pageLetter.isEmpty()) {
        if (letter == pageLetter) {
            gProject->setWrongPageletter(false);
        } else if (!gProject->WrongPageletter()) {
            if (::WildPosition(letter) == 1 || letter == u'+' || letter == u'#')
                return;
            ShowMessage(QStringLiteral("The Page Letter does not agree with the first letter of "
                                       "the first surname.")
                                + kCrLf + QStringLiteral("The first surname is ") + cell
                                + QStringLiteral(" but the Page Letter field is set to ")
                                + pageLetter + kCrLf
                                + QStringLiteral("You need to change one of them."),
                        Mb::Exclamation, kProductName);
            gProject->setWrongPageletter(true);
        }
        return;
    }

    const QChar l = letter.at(0);
    // The first letter was upper-cased, so "smith" sets S; a digit or other sign sets nothing.
    if (l < u'A' || l > u'Z')
        return;
    const QString oldName = gProject->BatchName();
    gProject->setPageLetter(letter);
    StatusBar().ShowMsg(QStringLiteral("PageLetter set to ") + letter, false, true);
    // The batch name is rebuilt with the new letter and shown before any file is touched.
    const QString newName = gProject->BuildBatchName();
    gProject->setBatchName(newName);
    StatusBar().ShowFile();

    // Another batch may already have the new name: it is never saved over
    // without the transcriber's say.
    if (newName != oldName && FileExists(QDir(gProject->SavePath()).filePath(newName))) {
        ShowMessage(QStringLiteral("This batch is now named ") + newName
                            + QStringLiteral(", but a file of that name already exists in your "
                                             "save folder.")
                            + kCrLf
                            + QStringLiteral("It has not been saved over - please check which "
                                             "batch is which before you save."),
                    Mb::Exclamation, kProductName);
        return;
    }
    // The batch is saved under its new name before anything of the old
    // name may go: a failed save keeps the old file as the only copy.
    const bool saved = Saver().SaveSilently();
    // There is no offer to delete when the save failed, when there was no old name, or when the
    // name did not change.
    if (!saved || oldName.isEmpty() || newName == oldName)
        return;
    const int answer = ShowMessage(
            QStringLiteral("I have added a Page Letter of ") + letter
                    + QStringLiteral(" to this file and this has changed the output filename to ")
                    + newName + kCrLf + QStringLiteral("A file with the old name of ") + oldName
                    + QStringLiteral(" exists.") + kCrLf
                    + QStringLiteral("Would you like me to delete the old file?") + kCrLf
                    + QStringLiteral("You should normally answer Yes as otherwise you will have "
                                     "two files with very similar names."),
            Mb::YesNo | Mb::Question, kProductName);
    if (answer == Mb::Yes)
        DeleteFileIfExists(QDir(gProject->SavePath()).filePath(oldName));
}

void Transcription::GetLastPageNumber(int &page, QString &suffix, int startRow) const
{
    // A startRow of 0 or below means the row above the current one.
    PageAbove(startRow > 0 ? startRow : gCurrentRow - 1, page, suffix);
}

void Transcription::PageAbove(int fromRow, int &page, QString &suffix) const
{
    page = -1;
    suffix.clear();
    if (!mGrid)
        return;
    // The nearest +PAGE line ends the search even if it has no number, in which case page stays
    // -1.
    for (int r = fromRow; r >= 1; --r) {
        const QString &line = mGrid->textRef(r, 1);
        // Without a copy of every row's text: the save asks this for every
        // page line.
        if (!VbUCaseStartsWith(line, QLatin1String("+PAGE")))
            continue;
        // mid(6) skips "+PAGE" and the one separator after it. Example: "+PAGE,12a" gives "12a",
        // which is not all digits, so SplitPageNumber yields 12 and "a"; "+PAGE," alone is too
        // short and gives no page.
        if (line.size() >= 7) {
            const QString x = VbTrim(line.mid(6));
            if (allDigits(x))
                page = digitsValue(x);
            else
                SplitPageNumber(x, page, suffix);
        }
        return;
    }
}

void Transcription::SplitPageNumber(const QString &text, int &page, QString &suffix)
{
    page = -1;
    suffix.clear();
    const QString t = VbTrim(text);
    if (t.isEmpty())
        return;
    // Example: "007b" gives page 7 and suffix "b".
    qsizetype p = 0;
    while (p < t.size() && isAsciiDigit(t.at(p)))
        ++p;
    // With no leading digits, or too many for an int, the whole text becomes the suffix and page
    // stays -1.
    if (p == 0) {
        suffix = t;
        return;
    }
    const int value = digitsValue(QStringView(t).left(p));
    if (value < 0) {
        suffix = t;
        return;
    }
    page = value;
    suffix = t.mid(p);
}

Transcription::RowFinding Transcription::CheckRow(int row, int &startCol)
{
    RowFinding finding;
    // Scans from startCol to the last column and returns at the first finding, with startCol set
    // for the next call.
    const int entryCol = startCol;
    if (startCol > gLastCol)
        return finding;
    const bool ignoreEmptyAge = gProject && gProject->bDeath() && gProject->IgnoreAaD();

    for (int c = startCol; c <= gLastCol; ++c) {
        const QString text = VbTrim(CellText(row, c));

        // In a death project set to ignore it, an empty age column is passed over. An empty cell
        // makes the next call resume just after it; other findings resume one column after where
        // this call began, so with startCol 3 and a question mark at 6, the next call starts at 4.
        if (text.isEmpty() && !(ignoreEmptyAge && IsKind(c, AaDCol()))) {
            finding.col = c;
            startCol = c + 1;
            return finding;
        }

        if (!CheckQM(text, true, row, c)) {
            finding.questionMark = true;
            finding.col = c;
            startCol = entryCol + 1;
            return finding;
        }

        if (IsKind(c, DistrictCol())) {
            if (text.contains(QLatin1String("(*)"))) {
                finding.text = QStringLiteral("Error: (*) not allowed in District.");
                finding.col = c;
                startCol = entryCol + 1;
                return finding;
            }
            QString message;
            if (!text.isEmpty() && gDistricts
                && !gDistricts->ValidateDistrict(text, true, !IsDistrictValidated(row),
                                                 &message)) {
                finding.text = message;
                finding.col = c;
                startCol = entryCol + 1;
                return finding;
            }
        }

        // Only column 1 is checked for sequence, and # and + lines are exempt; the next call then
        // starts at column 2.
        if (c == 1 && !text.startsWith(u'#') && !text.startsWith(u'+') && !InSequence(row)) {
            finding.sequence = true;
            finding.col = 1;
            startCol = 2;
            return finding;
        }
    }
    // A row with no finding also moves startCol on by one.
    startCol = entryCol + 1;
    return finding;
}

bool Transcription::ValidateCredit(QString &line, bool showMessages)
{
    // Any double quote fails, before the fields are looked at.
    if (line.contains(u'"')) {
        if (showMessages)
            ShowMessage(QStringLiteral("Quotes are not allowed in Credit strings"), Mb::Critical);
        return false;
    }
    QStringList fields = line.split(u',');
    // The line must have exactly four comma fields, the first being "+CREDIT" in any case. That
    // field is rewritten in capitals, so "+credit,n,e,t" becomes "+CREDIT,n,e,t"; a name that
    // holds a comma makes five fields and fails.
    if (fields.size() == 4
        && fields.first().compare(QLatin1String("+CREDIT"), Qt::CaseInsensitive) == 0) {
        fields.first() = QStringLiteral("+CREDIT");
        line = fields.join(u',');
        return true;
    }
    if (showMessages)
        ShowMessage(QStringLiteral("+CREDIT entries must have the format:") + kCrLf
                            + QStringLiteral("+CREDIT,name,email,credit"),
                    Mb::Critical);
    return false;
}
