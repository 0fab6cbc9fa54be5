/*
 * Keeps the transcription grid's rows in order: it adds, inserts, deletes and restores rows,
 * renumbers column 0, copies the current cell down or up, and changes the column layout when the
 * event type needs one more or one fewer field. Row 1 holds the first number and entries start at
 * row 2. A row whose column-1 text begins with '+' or '#' after any spaces is a page or comment
 * line. Row moves rewrite the whole work file through SaveGridAfterRowChange, while fills that
 * only overwrite cells save just the rows they touched. gCurrentRow and gCurrentCol are shared
 * with the fill and delete code.
 */
#include "transcription/Transcription.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "core/HeaderTypes.h"
#include "core/MessageWindows.h"
#include "core/Services.h"
#include "core/WaitCursor.h"
#include "lists/Districts.h"
#include "transcription/Change_Monitor.h"
#include "transcription/EntryBoxes.h"
#include "transcription/GridBindings.h"
#include "transcription/clsWorkFile.h"

#include <QCursor>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

// Line break placed inside message and prompt texts.
const QString kLineBreak = QStringLiteral("\r\n");
// Upper bound for a FillDown count; it is also shown in the prompt.
constexpr int kMaxFillDown = 200;


// The count typed into a fill's input box: nullopt for an empty or
// non-numeric answer (a number with a fraction is rounded as the original
// did, halves to even).
std::optional<long long> ParseCount(const QString &answer)
{
    const QString trimmed = VbTrim(answer);
    if (trimmed.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    // The 1e15 bound keeps the cast below in range for long long, so an answer such as "1e300"
    // gives nullopt.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 1e15)
        return std::nullopt;
    // With the default rounding mode, "2.5" gives 2 and "3.5" gives 4; callers check the range
    // afterwards.
    return static_cast<long long>(std::nearbyint(value));
}

// Builds a two-line prompt: for text "Smith" and maximum 200 it reads How many copies of "Smith"
// do you want inserting?, then "Maximum is 200".
QString FillPrompt(const QString &text, int maximum)
{
    return QStringLiteral("How many copies of \"") + text
           + QStringLiteral("\" do you want inserting?") + kLineBreak
           + QStringLiteral("Maximum is ") + QString::number(maximum);
}

// Does nothing when no change monitor exists.
void MarkChanged()
{
    if (gChangeMonitor)
        gChangeMonitor->Changed();
}

} // namespace

// Appends one row numbered one past the previous row, so "57" gives 58; a previous number that is
// not an integer counts as 0, so the new row gets 1.
void Transcription::AddRow()
{
    if (!mGrid)
        return;
    {
        EventsOffGuard quiet;
        const int row = mGrid->Rows();
        mGrid->setRows(row + 1);
        bool ok = false;
        const int before = VbTrim(mGrid->TextMatrix(row - 1, 0)).toInt(&ok);
        mGrid->setTextMatrix(row, 0, QString::number((ok ? before : 0) + 1));
        ColourRow(row);
    }
    // The change is reported only after the quiet scope has closed.
    if (gChangeMonitor)
        gChangeMonitor->Changed();
    // Widens the number column when the new number gains a digit, for example going from 99 to
    // 100.
    FitRowNumberColumn();
    UpdateScrollBar();
}

void Transcription::SetRowCount(int rows)
{
    if (!mGrid)
        return;
    {
        EventsOffGuard quiet;
        mGrid->setRows(rows);
    }
    // One more digit each time it widens.
    for (int limit = 0; limit != mRowNumberLimit;) {
        limit = mRowNumberLimit;
        FitRowNumberColumn();
    }
}

// With 10 rows the scroll bar's maximum becomes 9 and its value follows the grid's current row.
void Transcription::UpdateScrollBar()
{
    if (!mGrid)
        return;
    EventsOffGuard quiet;
    scrollBar().setMax(mGrid->Rows() - 1);
    scrollBar().setValue(mGrid->Row());
}

bool Transcription::ItsACommentLine(int row) const
{
    // Zero or a negative row means the current row.
    if (row <= 0)
        row = gCurrentRow;
    // Rows 0 and 1 and rows outside the grid never count as comment lines.
    if (!mGrid || row < 2 || row >= mGrid->Rows())
        return false;
    return BeginsAsCommentLine(mGrid->textRef(row, 1));
}

// Skips leading spaces only: "  +PAGE" and "#x" are true, while "", "   " and "a#" are false.
bool Transcription::BeginsAsCommentLine(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    return i < text.size() && (text[i] == u'+' || text[i] == u'#');
}

// Trims with VbTrim, then collapses each inner run of spaces to one, so "a   b" becomes "a b";
// tabs and other whitespace are kept.
QString Transcription::Compact(const QString &text)
{
    const QString trimmed = VbTrim(text);
    QString result;
    result.reserve(trimmed.size());
    for (const QChar c : trimmed) {
        if (c == QLatin1Char(' ') && result.endsWith(QLatin1Char(' ')))
            continue;
        result.append(c);
    }
    return result;
}

// Row 1 gets FirstRowNumber. Each row from the start takes the previous number plus one, except
// that in "D" numbering a page or comment line repeats it: with row 3 a "+PAGE" line, rows 2, 3
// and 4 read 2, 2 and 3.
void Transcription::RenumberAllRows(int fromRow)
{
    if (!mGrid)
        return;
    WaitCursor hourglass;
    {
        EventsOffGuard quiet;
        mGrid->setRedraw(false);
        mGrid->setTextMatrix(1, 0, QString::number(FirstRowNumber()));
        // Any fromRow below 2, such as -1, renumbers every entry row.
        const int start = fromRow < 2 ? 2 : fromRow;
        const bool dataRowsOnly = gProject && gProject->RowNumbering() == QLatin1String("D");
        // Counting continues from the number in the row above the start, so rows above it stay
        // unchanged; a non-integer there counts as 0.
        int number = VbTrim(mGrid->TextMatrix(start - 1, 0)).toInt();
        for (int row = start; row < mGrid->Rows(); ++row) {
            if (!dataRowsOnly || !ItsACommentLine(row))
                ++number;
            mGrid->setTextMatrix(row, 0, QString::number(number));
            ColourRow(row);
        }
        mGrid->setRedraw(true);
    }
}

// The last row index is taken before the insert; the whole grid is then saved.
void Transcription::InsertRow(int row)
{
    if (!mGrid)
        return;
    const int lastOldRow = mGrid->Rows() - 1;
    InsertRowInGrid(row);
    SaveGridAfterRowChange(lastOldRow);
}

// Accepts rows 1 to Rows(), where Rows() appends at the end. It inserts an empty row, renumbers
// and colours it, and leaves the cursor on its column 1.
void Transcription::InsertRowInGrid(int row)
{
    if (row < 1 || row > mGrid->Rows())
        return;
    EventsOffGuard quiet;
    mGrid->AddItem(QString(), row);
    UpdateScrollBar();
    MarkChanged();
    // From the inserted row at the latest: the grid's current row may lie
    // below it, and every row from the insert on has moved.
    RenumberAllRows(std::min(row, mGrid->Row() - 1));
    ColourRow(row);
    FitRowNumberColumn();
    UpdateValidation(row, true);
    mGrid->setRowCol(row, 1);
}

void Transcription::InsertRowsInGrid(int row, int count)
{
    // A count below 1 or a row outside 1 to Rows() does nothing.
    if (count < 1 || row < 1 || row > mGrid->Rows())
        return;
    EventsOffGuard quiet;
    // Taken before the block goes in, using the current row as it was then.
    const int renumberFrom = std::min(row, mGrid->Row() - 1);
    mGrid->AddItems(row, count);
    UpdateScrollBar();
    MarkChanged();
    // Once for the block: numbering after each row would go over every
    // row below it again.
    RenumberAllRows(renumberFrom);
    for (int i = 0; i < count; ++i) {
        ColourRow(row + i);
        // Each call widens the number column by one more digit at most.
        FitRowNumberColumn();
        UpdateValidation(row, true);
    }
    // For row 5 and count 3, rows 5 to 7 are new and the cursor ends on row 7, column 1.
    mGrid->setRowCol(row + count - 1, 1);
}

void Transcription::SaveGridAfterRowChange(int lastOldRow)
{
    if (!gWorkFile || !mGrid)
        return;
    // The whole file is replaced: no record past the grid's end is left
    // for the rebuild to bring back.
    Q_UNUSED(lastOldRow)
    gWorkFile->SaveGridToWork();
}

// Refuses when fewer than 4 rows remain and ignores rows 0 and 1. A non-blank row needs a Yes
// before it goes. With keepForUndo set, its texts are held for UndoDeleteRow.
void Transcription::DeleteRow(int row, bool keepForUndo)
{
    if (!mGrid)
        return;
    // The title row, the first "+PAGE" row and one entry always stay.
    if (mGrid->Rows() < 4) {
        ShowMessage(QStringLiteral("Can't Delete the last row"), Mb::Exclamation);
        return;
    }
    if (row < 2 || row >= mGrid->Rows())
        return;

    bool remove = true;
    if (!IsRowBlank(row)) {
        EventsOffGuard quiet;
        // The row asked about shows in red while the question is open.
        std::vector<std::uint32_t> colours;
        for (int col = 1; col < mGrid->Cols(); ++col) {
            colours.push_back(mGrid->cellBackColorAt(row, col));
            mGrid->setCellBackColorAt(row, col, 0x0000FF);
        }
        const int answer = ShowMessage(QStringLiteral("There is data in Row ")
                                           + mGrid->TextMatrix(row, 0)
                                           + QStringLiteral(" ! Delete anyway?"),
                                       Mb::YesNo | Mb::Question,
                                       kProductName + QStringLiteral(" Delete Row!"));
        for (int col = 1; col < mGrid->Cols(); ++col)
            mGrid->setCellBackColorAt(row, col, colours[std::size_t(col - 1)]);
        remove = answer == Mb::Yes;
    }

    if (remove) {
        const int lastOldRow = mGrid->Rows() - 1;
        if (keepForUndo) {
            mDeletedRow.clear();
            for (int col = 0; col < mGrid->Cols(); ++col)
                mDeletedRow << mGrid->TextMatrix(row, col);
            // The extra empty entry makes the held list Cols() + 1 long, which UndoDeleteRow
            // checks for.
            mDeletedRow << QString();
            mDeletedRowHeld = true;
            // Each flag is set when the matching Is…Validated call returns false for the row;
            // UndoDeleteRow sets that flag again on the restored row.
            mDeletedRowFlags = (IsPageValidated(row) ? 0 : PageAccepted)
                               | (IsDistrictValidated(row) ? 0 : DistrictAccepted);
        }
        {
            EventsOffGuard quiet;
            mGrid->RemoveItem(row);
        }
        UpdateValidation(row, false);
        // When the current row is deleted, the current row steps up one.
        if (row == gCurrentRow)
            --gCurrentRow;
        RenumberAllRows(std::min(row, mGrid->Row() - 1));
        SaveGridAfterRowChange(lastOldRow);
    }

    // Deleting the last row can leave the cursor past the end; this moves it back to the new last
    // row.
    if (mGrid->Row() >= mGrid->Rows()) {
        EventsOffGuard quiet;
        mGrid->setRow(mGrid->Rows() - 1);
    }
    // Runs even when the user answered No and nothing was removed.
    MarkChanged();
    FitRowNumberColumn();
    UpdateScrollBar();
}

void Transcription::UndoDeleteRow(int row)
{
    // A held row of another column count (the grid was converted since)
    // would put texts into the wrong fields.
    if (mGrid && mDeletedRowHeld && mDeletedRow.size() == mGrid->Cols() + 1 && row >= 1
        && row <= mGrid->Rows()) {
        const int lastOldRow = mGrid->Rows() - 1;
        InsertRowInGrid(row);
        {
            EventsOffGuard quiet;
            // Column 0 is skipped: the number set by InsertRowInGrid stays.
            for (int col = 1; col < mGrid->Cols(); ++col)
                mGrid->setTextMatrix(row, col, mDeletedRow.at(col));
        }
        // Else a district or page let through before would be refused now.
        for (const int flag : {PageAccepted, DistrictAccepted}) {
            if (mDeletedRowFlags & flag)
                SetValidationFlag(row, flag, true);
        }
        SaveGridAfterRowChange(lastOldRow);
    } else {
        ShowMessage(QStringLiteral("No valid row to restore"), Mb::Information);
    }
    // Whether or not the row was restored, the held row is dropped, so a second undo shows the
    // message.
    mDeletedRow = QStringList{QString(), QString()};
    mDeletedRowHeld = false;
    mDeletedRowFlags = 0;
}

// The trimmed text is written to the current cell before it is checked and stays there even when
// refused. On refusal, focus goes back to the entry boxes and the result is false.
bool Transcription::FillSourceAccepted(const QString &text)
{
    mGrid->setTextMatrix(gCurrentRow, gCurrentCol, VbTrim(text));
    if (!ValidateBox(gCurrentCol, gCurrentRow)) {
        ShowMessage(QStringLiteral("Can't fill with invalid entry - please correct it first"),
                    Mb::Critical);
        Boxes().GiveFocusBack();
        return false;
    }
    const QString cell = mGrid->TextMatrix(gCurrentRow, gCurrentCol);
    if (cell.startsWith(u'+') || cell.startsWith(u'#')) {
        ShowMessage(QStringLiteral("Can't fill on a ")
                        + (cell.startsWith(u'+') ? QStringLiteral("+PAGE")
                                                 : QStringLiteral("comment"))
                        + QStringLiteral(" line"),
                    Mb::Critical);
        Boxes().GiveFocusBack();
        return false;
    }
    return true;
}

// Copies the current cell into 1 to 200 rows below. A cancelled box or a non-numeric answer does
// nothing. When existing rows are used and there are too few entries, the rest are appended at the
// grid's end.
void Transcription::FillDown(const QString &text)
{
    if (!mGrid || gCurrentRow < 1 || gCurrentRow >= mGrid->Rows())
        return;
    EventsOffGuard quiet;
    // The grid's column is kept so the cursor returns to it at the end.
    const int col = mGrid->Col();
    if (!FillSourceAccepted(text))
        return;
    const QString fill = mGrid->TextMatrix(gCurrentRow, gCurrentCol);

    const auto answer = InputBox(FillPrompt(fill, kMaxFillDown),
                                 kProductName + QStringLiteral(" FillDown"));
    const auto count = answer ? ParseCount(*answer) : std::nullopt;
    if (count && (*count < 1 || *count > kMaxFillDown)) {
        ShowMessage(QStringLiteral("Must be a number in the range 1 to")
                        + QString::number(kMaxFillDown),
                    Mb::Critical);
    } else if (count) {
        bool newRows = true;
        if (gCurrentRow < mGrid->Rows() - 1) {
            const QString use = QStringLiteral("Use Existing Rows");
            const QString choice = MyMsgBox(
                QStringLiteral("There are existing rows below this one.") + kLineBreak
                    + QStringLiteral("Do you want to insert \"") + fill
                    + QStringLiteral("\" into those Existing Rows,") + kLineBreak
                    + QStringLiteral(" or Insert New Rows?"),
                Mb::IconQuestion, kProductName, {use, QStringLiteral("Insert New Rows")});
            // Any returned text other than the "Use Existing Rows" label means new rows are
            // inserted.
            newRows = choice != use;
        }

        WaitCursor hourglass;
        mGrid->setRedraw(false);
        const int lastOldRow = mGrid->Rows() - 1;
        const int first = gCurrentRow + 1;
        // The copies go into entries only: a page or comment line on the
        // way keeps its text and is passed over, and the copies go on
        // below it.
        QList<int> targets;
        if (!newRows) {
            // For current row 10, last row 14, a count of 5 and a "+PAGE" line at row 12, the
            // targets are 11, 13 and 14, and the 2 rows still needed are appended at 15 and 16.
            for (int row = first; row <= lastOldRow && targets.size() < *count; ++row) {
                if (!BeginsAsCommentLine(mGrid->textRef(row, 1)))
                    targets << row;
            }
        }
        // The new rows go in as one block: numbered once, not once per row.
        const int added = int(*count) - int(targets.size());
        if (added > 0) {
            // New rows go right under the current row; otherwise the rows still needed go after
            // the old last row.
            const int at = newRows ? first : lastOldRow + 1;
            InsertRowsInGrid(at, added);
            for (int i = 0; i < added; ++i)
                targets << at + i;
        }
        QList<int> filled{gCurrentRow}; // its text was trimmed above
        for (const int row : std::as_const(targets)) {
            mGrid->setTextMatrix(row, gCurrentCol, fill);
            filled << row;
        }
        // Inserted rows move every row after them: only the whole grid
        // keeps the work file's records numbered as the grid is.
        if (added > 0)
            SaveGridAfterRowChange(lastOldRow);
        else if (gWorkFile)
            gWorkFile->SaveRowsToWork(filled);
        mGrid->setRedraw(true);
        MarkChanged();
    }

    // Runs whether or not anything was filled, and puts the cursor back on the current row and the
    // kept column.
    scrollBar().setMax(mGrid->Rows() - 1);
    mGrid->setRowCol(gCurrentRow, col);
    Boxes().GiveFocusBack();
}

void Transcription::FillUp(const QString &text)
{
    if (!mGrid || gCurrentRow >= mGrid->Rows())
        return;
    EventsOffGuard quiet;
    // An entry at row 2 has nothing above it to fill.
    if (gCurrentRow < 3) {
        BeepIfEnabled();
        Boxes().GiveFocusBack();
        return;
    }
    if (!FillSourceAccepted(text))
        return;
    const QString fill = mGrid->TextMatrix(gCurrentRow, gCurrentCol);
    // At most every row from 2 up to the row above: for current row 7 this is 5, rows 6 down to 2.
    const int maximum = gCurrentRow - 2;

    const auto answer = InputBox(FillPrompt(fill, maximum),
                                 kProductName + QStringLiteral(" FillUp"));
    // A cancelled or empty answer does nothing; a count of zero or below also ends without a
    // message.
    if (answer && !VbTrim(*answer).isEmpty()) {
        const auto count = ParseCount(*answer);
        if (!count) {
            ShowMessage(QStringLiteral("Must be a number in the range 1 to")
                            + QString::number(maximum),
                        Mb::Critical);
        } else if (*count > maximum) {
            ShowMessage(QStringLiteral("There are insufficient rows available to insert that "
                                       "many copies"),
                        Mb::Critical);
        } else if (*count >= 1) {
            // The nearest entries above, nearest first: page and comment
            // lines keep their text and are passed over.
            QList<int> targets;
            for (int row = gCurrentRow - 1; row >= 2 && targets.size() < *count; --row) {
                if (!BeginsAsCommentLine(mGrid->textRef(row, 1)))
                    targets << row;
            }
            // Page and comment lines can leave fewer entries than a count that passed the maximum
            // check; then nothing is written.
            bool overwrite = targets.size() == *count;
            if (!overwrite) {
                ShowMessage(QStringLiteral("There are insufficient rows available to insert that "
                                           "many copies"),
                            Mb::Critical);
            }
            // Only the first target that already holds data is asked about: Yes overwrites every
            // target, and No cancels the whole fill.
            for (const int row : std::as_const(targets)) {
                if (!overwrite)
                    break;
                if (!VbTrim(mGrid->TextMatrix(row, gCurrentCol)).isEmpty()) {
                    overwrite = ShowMessage(QStringLiteral("There is data in row ")
                                                + mGrid->TextMatrix(row, 0)
                                                + QStringLiteral(", do you want to overwrite it?"),
                                            Mb::YesNo | Mb::Question)
                                == Mb::Yes;
                    break;
                }
            }
            if (overwrite) {
                mGrid->setRedraw(false);
                for (const int row : std::as_const(targets))
                    mGrid->setTextMatrix(row, gCurrentCol, fill);
                if (gWorkFile)
                    gWorkFile->SaveRowsToWork(targets + QList<int>{gCurrentRow});
                mGrid->setRedraw(true);
                // Else a fill that is the only change since the last save
                // would be lost at exit.
                MarkChanged();
            }
        }
    }
    Boxes().GiveFocusBack();
}

void Transcription::ConvertGrid(int eventType, int year, int quarter, bool formatChanged)
{
    if (!mGrid || !gProject)
        return;
    WaitCursor hourglass;
    const Project &project = *gProject;

    // Six columns, or five for births before the mothers' year and quarter and for marriages
    // before the spouse's: a birth in MothersYear with a quarter below MomsQtr gets 5.
    int wanted = 6;
    if (eventType == EventType::Births
        && (year < Project::MothersYear()
            || (year == Project::MothersYear() && quarter < project.MomsQtr())))
        wanted = 5;
    if (eventType == EventType::Marriages
        && (year < Project::SpouseYear()
            || (year == Project::SpouseYear() && quarter < project.SpouseQtr())))
        wanted = 5;

    {
        EventsOffGuard quiet;
        // At most one column is added or removed per call.
        if (wanted > mGrid->Cols()) {
            // The new third field (mother, spouse) comes before District.
            mGrid->setCols(mGrid->Cols() + 1);
            mGrid->setColPosition(mGrid->Cols() - 1, mDistrictCol);
        } else if (wanted < mGrid->Cols() && mDistrictCol > 1) {
            // The column just before District is moved to the end, then dropped.
            mGrid->setColPosition(mDistrictCol - 1, mGrid->Cols() - 1);
            mGrid->setCols(mGrid->Cols() - 1);
        }
    }

    // The rows stay: only the layout is new.
    const bool keep = mKeepGrid;
    // mKeepGrid is true only for the SetupInputGrid call, then restored.
    mKeepGrid = true;
    SetupInputGrid();
    mKeepGrid = keep;
    SetInitialColumnWidths();
    RenumberAllRows(-1);

    // Rewrites each non-empty district cell from row 2 on, keeping the returned text even when it
    // was not converted, and shows one message for all failures.
    if (formatChanged && gDistricts && mGrid->Rows() > 2 && mDistrictCol >= 1) {
        bool failed = false;
        {
            EventsOffGuard quiet;
            for (int row = 2; row < mGrid->Rows(); ++row) {
                const QString cell = mGrid->TextMatrix(row, mDistrictCol);
                if (VbTrim(cell).isEmpty())
                    continue;
                const DistrictConversion result = gDistricts->ConvertDistrictVNF(cell);
                mGrid->setTextMatrix(row, mDistrictCol, result.text);
                if (!result.converted)
                    failed = true;
            }
        }
        if (failed) {
            ShowMessage(QStringLiteral("Some Volume Codes that you have entered may not be "
                                       "properly converted to the new format - please check "
                                       "your file"),
                        Mb::Critical);
        }
    }
    // The records hold the old column layout until rewritten.
    if (gWorkFile)
        gWorkFile->SaveGridToWork();
}
