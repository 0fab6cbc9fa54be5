// The keyboard side of the district box: the navigation and scan-viewer
// keys, typed characters and pick-list numbers.

#include "entry/DistrictBox.h"

#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "entry/EntryBoxHelpers.h"
#include "entry/EntryBoxText.h"
#include "entry/EntryBoxWindow.h"
#include "grid/FlexGrid.h"
#include "lists/Districts.h"
#include "lists/PickListSink.h"
#include "transcription/Transcription.h"
#include "winglue/VbKeyCodes.h"

#include <algorithm>

using namespace EntryBoxHelpers;
using namespace VbKeys;

namespace {

// False without a project; otherwise DistPick, which lets KeyPress read digits as pick-list
// numbers.
bool pickOn()
{
    return gProject && gProject->DistPick();
}

bool validating()
{
    return gProject && gProject->DistValidate();
}

// The scan-viewer keys of Up and Down with Shift, Ctrl or Alt; true when
// the key was one of them.
bool scanKey(int Shift, bool up)
{
    // Shift must match one mask exactly: Shift with Ctrl falls to the last branch and returns
    // false, so the arrow then moves the grid. A matching key counts as handled even while no scan
    // is shown.
    if (Shift == vbShiftMask) {
        if (scanShown())
            up ? BoxScan().ScrollUp() : BoxScan().ScrollDown();
    } else if (Shift == vbCtrlMask) {
        if (scanShown())
            BoxScan().MoveRuler1Line(up);
    } else if (Shift == vbAltMask) {
        if (scanShown())
            BoxScan().ScrollPage(up ? 0 : 2);
    } else {
        return false;
    }
    return true;
}

} // namespace

void DistrictBox::KeyDown(int &KeyCode, int Shift)
{
    // Without a grid from keyDownGrid the key is left to the box.
    FlexGrid *g = keyDownGrid(KeyCode);
    if (!g)
        return;
    switch (KeyCode) {
    case vbKeyBack:
        // Backspace is taken only at the start of the text; elsewhere KeyCode is kept for the box.
        // Real text there goes through emptyBoxAndCell; an already empty box writes its cell empty
        // and moves to the previous cell.
        if (caretAtStart()) {
            KeyCode = 0;
            if (!RealText().isEmpty()) {
                mTypedText.clear();
                emptyBoxAndCell();
            } else {
                {
                    // Events are off so the write raises no Change on the box.
                    EventsOffGuard quiet;
                    writeCell(QString());
                }
                MoveToNextDistrictCell(Transcription::PreviousCell);
            }
        }
        return;
    case vbKeyTab:
    case vbKeyReturn:
        KeyCode = 0;
        enterOrTab(Shift);
        return;
    case vbKeyPageUp:
    case vbKeyPageDown:
        pageKey(KeyCode, true);
        return;
    case vbKeyLeft:
        if (Shift == vbShiftMask) {
            if (scanShown()) {
                KeyCode = 0;
                BoxScan().ScrollLeft();
            }
        } else if (caretAtStart()) {
            KeyCode = 0;
            // In a death batch with IgnoreAaD the AaD column is stepped over: from column 5 with
            // AaDCol 4 the step is 2 and column 3 becomes current. A step that would pass column 1
            // moves nothing.
            int step = 1;
            if (gProject && gProject->bDeath() && gProject->IgnoreAaD()
                && g->Col() - 1 == gTranscription->AaDCol())
                step = 2;
            if (g->Col() - step >= 1)
                g->setCol(g->Col() - step);
        }
        return;
    case vbKeyRight:
        if (Shift == vbShiftMask) {
            if (scanShown())
                BoxScan().ScrollRight();
            return;
        }
        rightArrow(KeyCode);
        return;
    case vbKeyUp:
        KeyCode = 0;
        if (scanKey(Shift, true))
            return;
        // Up moves the row without validating the box, unlike Down; at row 2 it only beeps.
        if (g->Row() > 2)
            g->setRow(g->Row() - 1);
        else
            BeepIfEnabled();
        return;
    case vbKeyDown:
        KeyCode = 0;
        if (!scanKey(Shift, false))
            MoveToNextDistrictCell(Transcription::RowDown);
        return;
    case vbKeyInsert:
    case vbKeyF1 + 3:
        // No fill and no character picker in the district box.
        KeyCode = 0;
        BeepIfEnabled();
        return;
    default:
        commonKey(KeyCode, Shift);
        return;
    }
}

// Right takes the grey letter at the caret as typed; at the end of the
// text it moves to the next column. Over typed text it only moves the
// caret, which changes nothing.
void DistrictBox::rightArrow(int &KeyCode)
{
    FlexGrid *g = grid();
    const int pos = mBox->SelStart();
    // At or past the end of the text the key is used up; the next column becomes current only
    // while Col + 1 < Cols, so the last column stays.
    if (pos >= mBox->Text().size()) {
        KeyCode = 0;
        if (g->Col() + 1 < g->Cols())
            g->setCol(g->Col() + 1);
        return;
    }
    if (mBox->SelLength() != 0 || mBox->colorAt(pos) != RichTextBox::GhostColour)
        return;
    mEdited = true;
    changed();
    {
        EventsOffGuard quiet;
        // Example: typed "Lo" with ghost "ndon" and the caret at 2 keeps "Lon" as typed text and
        // drops the rest of the ghost before the pick list is refilled.
        const QString typed = mBox->Text().left(pos + 1);
        mBox->setText(typed);
        mTypedText = typed;
        mBox->setSelStart(pos + 1);
    }
    FillDistrictPickList();
    // The box's own handling of Right brings the caret to pos + 1.
    mBox->setSelStart(pos);
}

void DistrictBox::enterOrTab(int Shift)
{
    const QString real = RealText();
    PickListSink &pick = PickList();
    // A district missing its name, volume or format takes the first pick-list entry, unless the
    // name is "?", the text holds a wildcard or the list is empty; a complete one only has the
    // caret put at the end of its real text.
    if (!mBox->Text().isEmpty()) {
        const DistrictParts parts = Districts::SplitDistrict(real);
        if (parts.name.isEmpty() || parts.volume.isEmpty() || parts.format == 0) {
            if (VbTrim(parts.name) != QLatin1String("?") && Transcription::WildPosition(real) == 0
                && pick.iCount() > 0) {
                AddText(pick.PickText(1));
                // With AutoTab on it returns here, skipping the move below.
                if (gProject && gProject->AutoTab())
                    return;
            }
        } else {
            mBox->setSelStart(int(real.size()));
        }
    } else if (mCellRow > 2 && gTranscription) {
        EventsOffGuard quiet;
        const QString previous = gTranscription->GetPreviousName(mCellRow);
        mBox->setText(previous);
        mTypedText = previous;
        if (!previous.isEmpty())
            changed();
    }
    MoveToNextDistrictCell(Shift == vbShiftMask ? Transcription::PreviousCell
                                                : Transcription::NextCell);
}

void DistrictBox::MoveToNextDistrictCell(int direction)
{
    if (!gTranscription || !mBox)
        return;
    // A failed validation keeps the box, focused, with the caret at the end of the typed text; the
    // box is hidden only once it passes.
    if (!Validate()) {
        mBox->SetFocus();
        mBox->setSelStart(int(mTypedText.size()));
        return;
    }
    HideRtb();
    findNextCell(direction);
}

void DistrictBox::KeyPress(int &KeyAscii)
{
    mTypedPending = false;
    if (!mBox)
        return;
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    // Read before notePickDigit records this key, so it tells whether an earlier digit began a
    // pick number.
    const bool numberInProgress = !mPickDigits.isEmpty();
    notePickDigit(KeyAscii);
    if (KeyAscii == vbKeyBack)
        return;
    if (KeyAscii == vbKeyTab || KeyAscii == vbKeyReturn) {
        KeyAscii = 0;
        return;
    }
    const auto typed = [this] { typedCharacter(); };
    const auto refuse = [&] {
        KeyAscii = 0;
        BeepIfEnabled();
    };
    // A character the batch file cannot hold never goes in, whatever the
    // validation option says.
    if (!IsStorableCharacter(KeyAscii)) {
        refuse();
        return;
    }
    const QChar c = CharacterOf(KeyAscii);
    const int caret = mBox->SelStart();
    if (c == u']') {
        // Under validation a closing bracket is checked against the real text before the caret
        // only.
        if (validating() && !Transcription::CheckSquareBracket(RealText().left(caret)))
            refuse();
        else
            typed();
        return;
    }
    if (isLetter(c) || QStringLiteral("_[*{}?-,./:&'(~").contains(c)) {
        typed();
        return;
    }
    if (c == u' ') {
        if (caret == 0)
            KeyAscii = 0;
        else
            typed();
        return;
    }
    if (c == u')') {
        if (validating() && !Transcription::CheckRoundBracket(RealText().left(caret)))
            refuse();
        else
            typed();
        return;
    }
    if (digit) {
        const QString real = RealText();
        if (!pickOn() || InsideBraces(real, caret)) {
            typed();
            return;
        }
        // Digits after the name/volume separator are the volume number.
        int sep = int(real.indexOf(u',')) + 1;
        // sep is the 1-based place of the first comma, else the first tilde, and 0 without either.
        // With "Leeds," and the caret at 6, sep is 6, so a digit not continuing a pick number goes
        // in as the volume.
        if (sep == 0)
            sep = int(real.indexOf(u'~')) + 1;
        if (sep > 0 && !numberInProgress && sep <= caret) {
            mPickDigits.clear();
            typed();
            return;
        }
        if (pickNumber(c.digitValue()))
            KeyAscii = 0;
        else
            typed();
        return;
    }
    if (validating())
        refuse();
    else
        typed();
}

bool DistrictBox::pickNumber(int digit)
{
    PickListSink &pick = PickList();
    // A number past the list's count is dropped and the digit typed; a row of 0 or less copies the
    // previous row's district, or beeps below row 3.
    const int n = pickNumberRow(digit);
    if (n > pick.iCount()) {
        mPickDigits.clear();
        return false;
    }
    if (n > 0)
        AddText(pick.PickText(n));
    else if (mCellRow < 3)
        BeepIfEnabled();
    else
        copyPreviousDistrict();
    return true;
}

void DistrictBox::copyPreviousDistrict()
{
    if (!gTranscription)
        return;
    {
        EventsOffGuard quiet;
        // The box's whole text, ghost included, becomes the previous row's district as typed text.
        const QString previous = gTranscription->GetPreviousName(mCellRow);
        mBox->setText(previous);
        mTypedText = previous;
        changed();
        mBox->setSelStart(int(previous.size()));
    }
    PickList().PickClear();
    mPickDigits.clear();
}
