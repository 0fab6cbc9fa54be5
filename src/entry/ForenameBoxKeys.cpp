// The keyboard side of the forename box: the navigation, fill and
// scan-viewer keys, typed characters and pick-list numbers.

#include "entry/ForenameBox.h"

#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "entry/EntryBoxHelpers.h"
#include "entry/EntryBoxText.h"
#include "entry/EntryBoxWindow.h"
#include "grid/FlexGrid.h"
#include "lists/ForeNames.h"
#include "lists/PickListSink.h"
#include "transcription/Transcription.h"
#include "winglue/VbKeyCodes.h"

#include <algorithm>

using namespace EntryBoxHelpers;
using namespace VbKeys;

// ---- Keys ------------------------------------------------------------------------------------

void ForenameBox::KeyDown(int &KeyCode, int Shift)
{
    // keyDownGrid clears the pick-list digits on Tab, Enter and Backspace. It returns null when
    // the box, grid or transcription is missing, or for the letter keys A to Z, so those keys go
    // on to KeyPress and the box's own editing.
    FlexGrid *g = keyDownGrid(KeyCode);
    if (!g)
        return;
    switch (KeyCode) {
    case vbKeyBack:
        // Only with the caret at the start and nothing selected: KeyCode is zeroed so the box
        // deletes nothing. A box holding text is emptied together with its cell, which counts as a
        // change; an empty box moves to the previous cell instead.
        if (caretAtStart()) {
            KeyCode = 0;
            if (!RealText().isEmpty()) {
                emptyBoxAndCell();
            } else {
                MoveToNextForenameCell(Transcription::PreviousCell);
            }
        }
        return;
    case vbKeyReturn:
        // With IgnoreEnter, the box is set back to RealText() and the caret to mSavedCaret before
        // Enter goes on to the Tab handling below.
        if (gProject && gProject->IgnoreEnter()) {
            EventsOffGuard quiet;
            const QString real = RealText();
            mBox->setText(real);
            mBox->setSelStart(mSavedCaret);
        }
        [[fallthrough]];
    case vbKeyTab: {
        KeyCode = 0;
        {
            EventsOffGuard quiet;
            // Whatever ghost text still shows is taken as typed.
            mBox->setText(gForeNames ? gForeNames->FormatForeName(mBox->Text()) : mBox->Text());
            mBox->setSelStart(int(mBox->Text().size()));
        }
        const QString real = RealText();
        // The comparison is on trimmed text, so a difference only in outer spaces is not a change.
        if (VbTrim(g->TextArray(mCellIndex)) != VbTrim(real))
            changed();
        // An empty box on row 3 or lower takes the name from GetPreviousName. That counts as a
        // change only when a name came back.
        if (mBox->Text().isEmpty() && mCellRow >= 3) {
            EventsOffGuard quiet;
            const QString previous = gTranscription->GetPreviousName(mCellRow);
            mBox->setText(previous);
            if (!previous.isEmpty())
                changed();
        }
        // Any modifier bit at all, not only Shift, sends Tab to the previous cell.
        MoveToNextForenameCell(Shift ? Transcription::PreviousCell : Transcription::NextCell);
        return;
    }
    case vbKeyPageUp:
    case vbKeyPageDown:
        pageKey(KeyCode, false);
        return;
    case vbKeyLeft:
        // The scan viewer gets Left first. Otherwise, with the caret at the start, the grid column
        // moves left, but never below column 1.
        if (scanSideKey(KeyCode, Shift, true))
            return;
        if (caretAtStart()) {
            KeyCode = 0;
            if (g->Col() > 1)
                g->setCol(g->Col() - 1);
        }
        return;
    case vbKeyRight:
        if (scanSideKey(KeyCode, Shift, false))
            return;
        // At the end of the text the key is consumed and the column moves right, unless it is
        // already the grid's last column.
        UncolourForenameText(mBox->SelStart());
        if (mBox->SelStart() >= mBox->Text().size()) {
            KeyCode = 0;
            if (g->Col() + 1 < g->Cols())
                g->setCol(g->Col() + 1);
        }
        return;
    case vbKeyUp:
        // KeyCode is zeroed first, so the box never moves its caret on Up or Down. Above row 3 the
        // key only beeps.
        KeyCode = 0;
        if (scanArrowKey(Shift, true))
            return;
        if (mCellRow >= 3)
            MoveToNextForenameCell(Transcription::RowUp);
        else
            BeepIfEnabled();
        return;
    case vbKeyDown:
        KeyCode = 0;
        if (!scanArrowKey(Shift, false))
            MoveToNextForenameCell(Transcription::RowDown);
        return;
    case vbKeyInsert:
        KeyCode = 0;
        // The Shift state is read from Services here, not from the Shift argument.
        Fillit(Services::shiftHeld());
        return;
    case vbKeyF1 + 3:
        KeyCode = 0;
        // With any modifier the key is still consumed, but the picker is not woken.
        if (Shift == 0)
            BoxPicker().Wakeup();
        return;
    default:
        // commonKey takes Home and the edit function keys.
        commonKey(KeyCode, Shift);
        return;
    }
}

void ForenameBox::MoveToNextForenameCell(int direction)
{
    if (!gTranscription)
        return;
    {
        // The cell is written with events off so the write does not come back as a Change.
        // findNextCell reopens this box only when the next cell is in its own column.
        EventsOffGuard quiet;
        writeCell(RealText());
    }
    findNextCell(direction);
}

void ForenameBox::KeyPress(int &KeyAscii)
{
    mTypedPending = false;
    if (!mBox)
        return;
    const bool digit = KeyAscii >= '0' && KeyAscii <= '9';
    // Digits build up the pick number; any other character, Backspace included, starts it again.
    notePickDigit(KeyAscii);
    // Backspace keeps its KeyAscii, so the box itself deletes the character.
    if (KeyAscii == vbKeyBack)
        return;
    const auto typed = [this] { typedCharacter(); };
    const auto refuse = [&] {
        KeyAscii = 0;
        BeepIfEnabled();
    };
    if (!IsStorableCharacter(KeyAscii)) {
        // Tab and Enter did their work in KeyDown.
        if (KeyAscii == vbKeyTab || KeyAscii == vbKeyReturn)
            KeyAscii = 0;
        else
            refuse();
        return;
    }
    const QChar c = CharacterOf(KeyAscii);
    const int caret = mBox->SelStart();
    // Letters and these punctuation marks are typed without any check.
    if (isLetter(c) || QStringLiteral("-' _[*{}(,").contains(c)) {
        typed();
        return;
    }
    if (c == u'.') {
        // A full stop goes before a space just typed, and with PeriodSpace
        // on a space follows it ("J" then "." gives "J. "). At the start of
        // the box it is typed alone.
        if (caret > 0) {
            if (mBox->Text().at(caret - 1) == u' ')
                mBox->setSelStart(caret - 1);
            if (gProject && gProject->PeriodSpace()) {
                Services::input().sendKey(vbKeySpace, true);
                Services::input().sendKey(vbKeySpace, false);
            }
        }
        typed();
        return;
    }
    if (c == u'?') {
        // CheckQM is given the whole real text with the mark at its end, wherever the caret is.
        if (gTranscription && gTranscription->CheckQM(RealText() + u'?', false))
            typed();
        else
            refuse();
        return;
    }
    if (c == u']' || c == u')') {
        // Only the text left of the caret is checked, so a closing bracket needs an unclosed
        // opening one before it.
        const QString left = RealText().left(caret);
        const bool open = c == u']' ? Transcription::CheckSquareBracket(left)
                                    : Transcription::CheckRoundBracket(left);
        if (open)
            typed();
        else
            refuse();
        return;
    }
    if (digit) {
        // Digits inside braces are text. Anywhere else they pick a row and are never typed.
        if (InsideBraces(mBox->Text(), caret)) {
            typed();
            return;
        }
        KeyAscii = 0;
        pickNumber(c.digitValue());
        return;
    }
    refuse();
}

void ForenameBox::pickNumber(int digit)
{
    PickListSink &pick = PickList();
    // The digits so far form the row. With 15 rows, typing 1 then 2 gives row 12; a further 3
    // would give 123, which is past 15, so it restarts at row 3 with the digits set to "3".
    const int n = pickNumberRow(digit);
    // This happens only when even the single digit is past the list's count.
    if (n > pick.iCount()) {
        BeepIfEnabled();
        return;
    }
    // For a two-digit row, the text added by the first digit is undone: the box goes back to
    // mTextBeforeAdd before the new row is added.
    if (n > 9) {
        EventsOffGuard quiet;
        mBox->setText(mTextBeforeAdd);
        mBox->setSelStart(int(mTextBeforeAdd.size()));
    }
    // Row 0 completes from the previous name, but only on row 3 or lower; higher up it beeps.
    if (n != 0)
        AddText(VbTrim(pick.PickText(n)));
    else if (mCellRow >= 3)
        CompleteFromPreviousName();
    else
        BeepIfEnabled();
}
