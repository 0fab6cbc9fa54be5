/*
 * Connects an entry RichTextBox to the transcription grid and applies the per-column rules of data
 * entry. setARTB wires the box's Change, KeyDown, KeyPress, MouseUp and GotFocus signals to this
 * object. A key press is checked against the column's allowed characters and, if accepted, sets
 * mTypedPending. The Change that follows consumes that flag: it cases the typed character, writes
 * the text to the current grid cell, refits an oversize box, and then renumbers rows, clears the
 * pick list or warns, according to the column kind. The cell moves, fill and main-window
 * operations change the box and the grid together, inside EventsOffGuard, and aRTB_Change ignores
 * anything that arrives while gEvents reports NoEvents.
 */
#include "entry/myRichTextbox.h"

#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "entry/EntryBoxHelpers.h"
#include "entry/EntryBoxText.h"
#include "entry/EntryBoxWindow.h"
#include "entry/RichTextBox.h"
#include "grid/FlexGrid.h"
#include "lists/PickListSink.h"
#include "transcription/Change_Monitor.h"
#include "transcription/EntryBoxes.h"
#include "transcription/Transcription.h"
#include "winglue/VbKeyCodes.h"

#include <algorithm>

using namespace VbKeys;

namespace {

// Joins the lines of a multi-line message box text.
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

using namespace EntryBoxHelpers;

myRichTextbox::myRichTextbox(QObject *parent) : QObject(parent) {}

myRichTextbox::~myRichTextbox()
{
    // Drops the signal connections so that the box can no longer call into an object being
    // destroyed.
    setARTB(nullptr);
}

void myRichTextbox::setARTB(RichTextBox *box)
{
    // Connections to a previous box are cut before the new box is taken, so one object never
    // handles two boxes; a null box leaves this object unconnected.
    disconnectAll(mConnections);
    mBox = box;
    if (!box)
        return;
    mConnections << connect(box, &RichTextBox::Change, this, &myRichTextbox::aRTB_Change)
                 << connect(box, &RichTextBox::KeyDown, this, &myRichTextbox::aRTB_KeyDown)
                 << connect(box, &RichTextBox::KeyPress, this, &myRichTextbox::aRTB_KeyPress)
                 << connect(box, &RichTextBox::MouseUp, this, &myRichTextbox::aRTB_MouseUp)
                 << connect(box, &RichTextBox::GotFocus, this, &myRichTextbox::aRTB_GotFocus);
}

FlexGrid *myRichTextbox::flexgrid() const
{
    return gridOrTranscriptions(mGrid);
}

QString myRichTextbox::boxText() const
{
    return mBox ? mBox->Text() : QString();
}

int myRichTextbox::currentCol() const
{
    const FlexGrid *grid = flexgrid();
    // Without a grid the column is 0, which matches no column kind, so the per-column rules below
    // fall through to their defaults.
    return grid ? grid->Col() : 0;
}

int myRichTextbox::currentRow() const
{
    const FlexGrid *grid = flexgrid();
    return grid ? grid->Row() : 0;
}

QString myRichTextbox::CaseModeOf(int col) const
{
    // Chooses the project's case setting for the column kind. "M" is the result when there is no
    // project or transcription, and for any column that has no setting of its own.
    if (!gProject || !gTranscription)
        return QStringLiteral("M");
    if (isKind(col, gTranscription->SurnameCol()))
        return gProject->SurnameCase();
    if (isKind(col, gTranscription->MotherCol()))
        return gProject->MotherNameCase();
    if (isKind(col, gTranscription->SpouseCol()))
        return gProject->SpouseNameCase();
    if (isKind(col, gTranscription->DoBCol()))
        return gProject->DoBCase();
    return QStringLiteral("M");
}

// ---- The case rule --------------------------------------------------------

QString myRichTextbox::ConvertCaseKeys(const QString &text, int p, bool shiftInverts) const
{
    // Returns text with the single character at 1-based position p recased by the column's mode.
    // The text comes back unchanged for page and age-at-death columns, for comment lines, when p
    // is out of range, and when the mode is unknown. Example: with mode "M", text "smith" and p =
    // 1 give "Smith"; with Shift held and shiftInverts set, they give "smith".
    const int col = currentCol();
    if (gTranscription
        && (isKind(col, gTranscription->PageCol()) || isKind(col, gTranscription->AaDCol())))
        return text;
    if (Transcription::BeginsAsCommentLine(text))
        return text;
    // p is the caret after the character just typed, so p = 0 means no character stands before the
    // caret.
    if (p < 1 || p > text.size())
        return text;
    const QString mode = CaseModeOf(col);
    bool upper = false;
    if (mode == QLatin1String("U"))
        upper = true;
    else if (mode == QLatin1String("L"))
        upper = false;
    else if (mode == QLatin1String("M"))
        upper = p == 1 || IsCaseSeparator(text.at(p - 2));
    else
        return text;
    // Shift held against the rule inverts it, so a deliberate capital survives. Pasted or added
    // text passes false, because Shift is not part of that input.
    if (shiftInverts && Services::shiftHeld())
        upper = !upper;
    QString out = text;
    QChar &c = out[p - 1];
    c = upper ? c.toUpper() : c.toLower();
    return out;
}

// ---- Text changed -----------------------------------------------------------

void myRichTextbox::aRTB_Change()
{
    // Does nothing without a box, or while events are off.
    if (!mBox || (gEvents && gEvents->NoEvents()))
        return;
    FlexGrid *grid = flexgrid();
    // The caret stands just after the character that was typed, so ConvertCaseKeys cases the
    // character at position p.
    const int p = mBox->SelStart();
    QString text = mBox->Text();
    // Only a character just typed (or pasted) is cased: casing whatever
    // stands before the caret after a deletion would change text already
    // entered ("McDo" less its "o" is "McD", not "Mcd").
    if (mTypedPending)
        text = ConvertCaseKeys(text, p, !mTypedPasted);
    mTypedPending = false;
    {
        EventsOffGuard quiet;
        if (grid)
            grid->setText(text);
        // The box is rewritten only when casing changed the text, and the caret is put back at p
        // so that typing continues in the same place.
        if (text != mBox->Text()) {
            mBox->setText(text);
            mBox->setSelStart(p);
        }
    }
    placeForOverSize();
    changed();

    if (!gTranscription)
        return;
    const int col = currentCol();
    // Follow-ups by column kind. A surname change renumbers every row from the current one.
    // Surname, mother, spouse and page changes clear the pick list. An age-at-death change also
    // runs the pre-1865 warning first.
    if (isKind(col, gTranscription->SurnameCol())) {
        gTranscription->RenumberAllRows(currentRow());
        PickList().PickClear();
    } else if (isKind(col, gTranscription->MotherCol()) || isKind(col, gTranscription->SpouseCol())
               || isKind(col, gTranscription->PageCol())) {
        PickList().PickClear();
    } else if (isKind(col, gTranscription->AaDCol())) {
        WarnDeathAgeBefore1865();
        PickList().PickClear();
    }
}

void myRichTextbox::placeForOverSize()
{
    const FlexGrid *grid = flexgrid();
    // Acts only when the project's OverSize option is on. GetBoxPosition gives the left and width
    // that fit the text. The box is moved by that left's offset from the cell's left: with
    // CellLeft 1200 and left 1000, the box starts 200 to the left of where the cell is drawn.
    if (!mBox || !grid || !gProject || !gProject->OverSize() || !gTranscription)
        return;
    int left = 0;
    int width = 0;
    gTranscription->GetBoxPosition(mBox->Text(), left, width, grid->Font());
    // From the cell where the grid draws it, as the box was laid.
    const std::optional<QPoint> drawn = BoxWindow().CellPlace();
    const int cellLeft = drawn ? drawn->x() : BoxWindow().GridOrigin().x() + grid->CellLeft();
    mBox->Move(cellLeft + left - grid->CellLeft(), mBox->Top(), width);
}

void myRichTextbox::WarnDeathAgeBefore1865()
{
    // The message appears only for a project year before 1865, and only while gAgeWarningShown is
    // false; it sets the flag afterwards, so a later change stays silent.
    if (!gProject || gProject->iYear() >= 1865 || gAgeWarningShown)
        return;
    ShowMessage(QStringList{
                    QStringLiteral("Warning... Prior to 1865, Death records did not contain Age "
                                   "at Death information"),
                    QStringLiteral("You can enter the information if you wish but there is no "
                                   "guarantee that Quorvel"),
                    QStringLiteral("will accept the information - currently (Feb 2005) their "
                                   "website states that the field"),
                    QStringLiteral("should be blank."),
                }
                    .join(kCrLf),
                Mb::Information, kProductName);
    gAgeWarningShown = true;
    // The message box took the focus, so it is handed back to the entry box.
    Boxes().GiveFocusBack();
}

// ---- Character rules ------------------------------------------------------------

bool myRichTextbox::surnameCharacter(QChar c, bool &rowMessageShown)
{
    // The surname column's character rules, checked against the text left of the caret. A closing
    // bracket ] or ) is accepted only when its check on that text passes. A ? is checked against
    // the cell text, or the box text without a grid, with the ? appended. Callers make sure
    // gTranscription is set before calling.
    const QString text = boxText();
    const int caret = mBox ? mBox->SelStart() : 0;
    const QString left = text.left(caret);
    if (isLetter(c))
        return true;
    if (c == u']')
        return Transcription::CheckSquareBracket(left);
    if (QStringLiteral("_[*{}").contains(c))
        return true;
    if (c == u'?') {
        const FlexGrid *grid = flexgrid();
        return gTranscription->CheckQM((grid ? grid->Text() : text) + u'?', false);
    }
    if (QStringLiteral("-.' ").contains(c))
        return true;
    if (c == u'+' || c == u'#') {
        const FlexGrid *grid = flexgrid();
        // A row-marker character (+ or #) is allowed only as the first character, and only when
        // every cell from column 2 onward in this row is blank.
        if (caret != 0 || !grid)
            return false;
        const int row = grid->Row();
        for (int col = 2; col < grid->Cols(); ++col) {
            if (!VbTrim(grid->TextMatrix(row, col)).isEmpty()) {
                ShowMessage(QStringLiteral("The rest of this row must be blank first"),
                            Mb::Critical, kProductName);
                Boxes().GiveFocusBack();
                // Tells the caller that a message was already shown, so that it refuses without
                // also beeping.
                rowMessageShown = true;
                return false;
            }
        }
        return true;
    }
    if (c == u'(')
        return true;
    if (c == u')')
        return Transcription::CheckRoundBracket(left);
    return false;
}

bool myRichTextbox::nameCharacter(QChar c) const
{
    const QString text = boxText();
    const int caret = mBox ? mBox->SelStart() : 0;
    // Mother and spouse names. These take the surname's letters and punctuation, but not the
    // row-marker characters; digits and commas are accepted only when the caret is inside braces.
    if (isLetter(c) || QStringLiteral("_[*?{}-.' (").contains(c))
        return true;
    if (c == u']')
        return Transcription::CheckSquareBracket(text.left(caret));
    if (c == u')')
        return Transcription::CheckRoundBracket(text.left(caret));
    if (isDigit(c) || c == u',')
        return InsideBraces(text, caret);
    return false;
}

bool myRichTextbox::CheckSpecialCharacter(int &KeyAscii)
{
    // Wraps checkCharacter for callers that pass a key code. A refused key is zeroed so that the
    // box drops it, and the beep is skipped when checkCharacter asked for quiet.
    bool quiet = false;
    const bool accepted = checkCharacter(KeyAscii, quiet);
    if (!accepted) {
        if (!quiet)
            BeepIfEnabled();
        KeyAscii = 0;
    }
    return accepted;
}

bool myRichTextbox::checkCharacter(int code, bool &quiet)
{
    // quiet is set whenever the refusal has been handled some other way, so that the caller must
    // not beep.
    quiet = false;
    if (code == vbKeyBack)
        return true;
    // What a batch line cannot hold is refused in every column, typed or
    // pasted: a double quote would break the line's fields apart.
    if (!IsStorableCharacter(code) || !gTranscription || !mBox)
        return false;
    const QChar c = CharacterOf(code);
    const int col = currentCol();
    const QString text = boxText();
    const int caret = mBox->SelStart();

    if (isKind(col, gTranscription->SurnameCol())) {
        // A digit or comma outside braces in a blank surname box is refused quietly; aRTB_KeyPress
        // then uses it as a count for copying the previous value.
        if ((isDigit(c) || c == u',') && !InsideBraces(text, caret) && VbTrim(text).isEmpty()) {
            // A digit in an empty box copies the row above instead.
            quiet = true;
            return false;
        }
        bool rowMessage = false;
        if (surnameCharacter(c, rowMessage))
            return true;
        if (rowMessage) {
            quiet = true;
            return false;
        }
        if (isDigit(c) || c == u',') {
            if (InsideBraces(text, caret))
                return true;
        }
        // Whatever else the surname rules refused is left to IsPageOrCommentRow.
        return IsPageOrCommentRow(col, c);
    }
    if (isKind(col, gTranscription->MotherCol()) || isKind(col, gTranscription->SpouseCol()))
        return nameCharacter(c);
    if (isKind(col, gTranscription->AaDCol())) {
        // The age-at-death column is checked as it would read with the new character appended.
        if (!CheckLeadingHyphen(text + c))
            return false;
        // An 'm' is refused when the text is empty, or when its first 'm' is already the last
        // character. Example: "3m" refuses another 'm' (indexOf gives 1, and 1 + 1 equals the size
        // 2).
        if (c == u'm' && int(text.indexOf(u'm')) + 1 == int(text.size()))
            return false;
        return true;
    }
    if (isKind(col, gTranscription->DoBCol()))
        return true;
    if (isKind(col, gTranscription->PageCol())) {
        // Without the project's PageValidate option, every storable character is accepted on a
        // page line.
        if (!gProject || !gProject->PageValidate())
            return true;
        if (isDigit(c) || isLetter(c) || QStringLiteral(", &'/_[*?{}").contains(c))
            return true;
        if (c == u']')
            return Transcription::CheckSquareBracket(text.left(caret));
        return false;
    }
    // A column of any kind not tested above accepts no character here.
    return false;
}

// ---- Cell moves and fill ----------------------------------------------------------

void myRichTextbox::Incr_Cell(bool byArrow)
{
    // Moves to the next cell. A comment line in the surname column jumps to column 1 of the next
    // row, adding a row when it is on the last one. Otherwise the VerticalTab option (Tab or Enter
    // only, not the arrow keys) moves down, and anything else moves right.
    FlexGrid *grid = flexgrid();
    if (!mBox || !grid || !gTranscription)
        return;
    int row = grid->Row();
    int col = grid->Col();
    if (isKind(col, gTranscription->SurnameCol())
        && Transcription::BeginsAsCommentLine(mBox->Text())) {
        if (row == grid->Rows() - 1)
            gTranscription->AddRow();
        moveTo(row + 1, 1);
        return;
    }
    if (gProject && gProject->VerticalTab() && !byArrow)
        ++row;
    else
        ++col;
    // Past the last column the move wraps to column 1 of the next row: with 5 columns (0 to 4),
    // column 4 goes to column 1 one row down.
    if (col >= grid->Cols()) {
        col = 1;
        ++row;
    }
    if (row >= grid->Rows()) {
        // A new row is added only when the last row holds something; a blank last row is reused,
        // so repeated moves never pile up empty rows.
        if (!gTranscription->IsRowBlank(grid->Rows() - 1))
            gTranscription->AddRow();
        row = grid->Rows() - 1;
    }
    moveTo(row, col);
}

void myRichTextbox::Decr_Cell()
{
    FlexGrid *grid = flexgrid();
    if (!grid)
        return;
    int row = grid->Row();
    int col = grid->Col();
    // Mirrors Incr_Cell, except that this move back follows VerticalTab whatever key caused it.
    if (gProject && gProject->VerticalTab())
        --row;
    else
        --col;
    if (col < 1) {
        col = grid->Cols() - 1;
        --row;
    }
    // Entries start at row 2: before its first cell comes its last.
    row = std::max(row, 2);
    moveTo(row, col);
}

void myRichTextbox::Fillit(bool up)
{
    // fillWith takes the current box text; up chooses the direction.
    if (mBox && gTranscription)
        fillWith(mBox->Text(), up);
}

// ---- Operations of the main window --------------------------------------------------

void myRichTextbox::AddText(const QString &text)
{
    // Appends text to the box and to its cell, and then renumbers the rows.
    FlexGrid *grid = flexgrid();
    if (!mBox || !grid || !gTranscription)
        return;
    // The cell's flat index is taken before anything changes, so the write below reaches the cell
    // that was current when the call began.
    const int index = gTranscription->faIndex(grid->Row(), grid->Col());
    changed();
    {
        EventsOffGuard quiet;
        QString added = text;
        // Cased as if typed into an empty box, without the Shift key: the
        // text is not being typed.
        if (!gProject || !gProject->DontformatPaste()) {
            // Each character is cased in turn, so mode "M" sees the characters before it already
            // cased. Positions are counted within the added text alone, so its first character
            // counts as the start.
            for (int p = 1; p <= added.size(); ++p)
                added = ConvertCaseKeys(added, p, false);
        }
        mBox->SetFocus();
        mBox->setText(mBox->Text() + added);
        grid->setTextArray(index, mBox->Text());
        mBox->setSelStart(int(mBox->Text().size()));
    }
    gTranscription->RenumberAllRows(grid->Row());
}

void myRichTextbox::CaseChange(int col)
{
    if (!mBox || !gTranscription)
        return;
    EventsOffGuard quiet;
    // Recases the whole text with ConvertName for the given column and leaves the caret at the
    // end.
    mBox->setText(gTranscription->ConvertName(mBox->Text(), col));
    mBox->setSelStart(int(mBox->Text().size()));
}

void myRichTextbox::Clear()
{
    if (!mBox)
        return;
    EventsOffGuard quiet;
    mBox->setText(QString());
    mBox->setSelStart(0);
}

void myRichTextbox::HideRtb()
{
    if (mBox)
        mBox->setVisible(false);
}

// Trims the text and keeps everything up to and including its last space. Example: "John Henry "
// becomes "John ", and a single word leaves the box empty. A hidden box is left alone.
void myRichTextbox::DeleteLastWord()
{
    FlexGrid *grid = flexgrid();
    if (!mBox || !mBox->Visible() || !grid)
        return;
    EventsOffGuard quiet;
    QString text = VbTrim(mBox->Text());
    const qsizetype space = text.lastIndexOf(u' ');
    text = space >= 0 ? text.left(space + 1) : QString();
    mBox->setText(text);
    grid->setText(text);
    mBox->setSelStart(int(text.size()));
    changed();
}

void myRichTextbox::ClearCurrentCell()
{
    FlexGrid *grid = flexgrid();
    // Empties both the box and the current cell, marks the row changed and keeps the focus in the
    // box. A hidden box is left alone.
    if (!mBox || !mBox->Visible() || !grid)
        return;
    EventsOffGuard quiet;
    Clear();
    grid->setText(QString());
    changed();
    mBox->SetFocus();
}

void myRichTextbox::SetHelpContext()
{
    if (!gTranscription)
        return;
    // Uses gCurrentCol rather than the grid's Col. The first column kind that matches sets the
    // topic; with no match, mHelpContextID keeps its previous value.
    const int col = gCurrentCol;
    const std::pair<int, int> topics[] = {
        {gTranscription->SurnameCol(), 6135}, {gTranscription->DoBCol(), 6143},
        {gTranscription->AaDCol(), 6138},     {gTranscription->MotherCol(), 6140},
        {gTranscription->PageCol(), 6204},    {gTranscription->SpouseCol(), 6141},
    };
    for (const auto &[kindCol, topic] : topics) {
        if (isKind(col, kindCol)) {
            mHelpContextID = topic;
            return;
        }
    }
}

void myRichTextbox::aRTB_MouseUp(int Button, int, int, int)
{
    FlexGrid *grid = flexgrid();
    // Reacts only to the right button (2), and only when no invalid entry blocks leaving the cell.
    if (Button != 2 || !grid || !gTranscription)
        return;
    if (!gTranscription->CheckInvalidEntries(true))
        return;
    // The grid moves to the cell under the mouse, held in gNewRow and gNewCol, and the box follows
    // it. Mouse column 0 gives the row menu; any other column gives the cell menu.
    grid->setRowCol(gNewRow, gNewCol);
    BoxWindow().Set_TextBox();
    if (BoxWindow().MouseCol() == 0)
        BoxWindow().PopupRowMenu();
    else
        BoxWindow().PopupCellMenu();
}

void myRichTextbox::aRTB_GotFocus()
{
    SetHelpContext();
}

void GoToRow(int row)
{
    // gCurrentRow is set even when there is no grid to move.
    gCurrentRow = row;
    if (gTranscription && gTranscription->grid())
        gTranscription->grid()->setRow(row);
}
