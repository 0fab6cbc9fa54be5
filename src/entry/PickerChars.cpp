/*
 * Maps the picker's table cells to Windows-1252 characters and puts a picked character into
 * whichever entry box is open. EntryBoxesOpenBox tries the general rich text box first, then the
 * forename box through its two callbacks. InsertIntoRichTextBox encodes the character, checks that
 * every byte can be stored, splices it in at the caret, lets the column's case rule recase each
 * inserted position, and then moves the caret to the end and asks for the focus.
 */
#include "entry/PickerChars.h"

#include "core/Cp1252.h"
#include "core/Project.h"
#include "entry/EntryBoxText.h"
#include "entry/RichTextBox.h"

#include <algorithm>

namespace PickerChars {

QString CellText(int cell, const Project *project)
{
    // There are 64 characters, so cells 64 to 69 and any out-of-range cell are empty. For example,
    // cell 5 is code 197.
    if (cell < 0 || cell >= kCharacters)
        return QString();
    const int code = kFirstCode + cell;
    if (project && !project->IsCharUsed(code))
        return QString();
    return Cp1252::decode(QByteArray(1, char(code)));
}

} // namespace PickerChars

EntryBoxesOpenBox::EntryBoxesOpenBox(RichTextBox *richText, std::function<bool()> forenameVisible,
                                     std::function<void(const QString &)> forenameSpecialChar,
                                     CaseAtPosition richTextCase)
    : mRichText(richText),
      mForenameVisible(std::move(forenameVisible)),
      mForenameSpecialChar(std::move(forenameSpecialChar)),
      mRichTextCase(std::move(richTextCase))
{
}

bool EntryBoxesOpenBox::InsertSpecialChar(const QString &character)
{
    if (mRichText && mRichText->Visible())
        return InsertIntoRichTextBox(*mRichText, character, mRichTextCase);
    // The forename box is used only when both callbacks are set and it reports itself visible;
    // otherwise nothing changes and false is returned.
    if (mForenameVisible && mForenameSpecialChar && mForenameVisible()) {
        mForenameSpecialChar(character);
        return true;
    }
    return false;
}

bool InsertIntoRichTextBox(RichTextBox &box, const QString &character,
                           const CaseAtPosition &caseAt)
{
    if (!box.Visible())
        return false;
    bool encodable = false;
    const QByteArray bytes = Cp1252::encode(character, &encodable);
    // Every encoded byte must pass IsStorableCharacter, and an empty encoding is refused.
    const bool storable = encodable && !bytes.isEmpty()
                          && std::all_of(bytes.begin(), bytes.end(), [](char byte) {
                                 return IsStorableCharacter(static_cast<unsigned char>(byte));
                             });
    if (storable) {
        // Straight into the text, past the column's key rules: the picker is
        // for the letters those rules refuse from the keyboard. The Change
        // that follows writes the cell.
        const QString text = box.Text();
        const int caret = box.SelStart();
        QString inserted = text.left(caret) + character + text.mid(caret);
        if (caseAt) {
            // Positions count from 1: a character put in at 0-based caret 3 sits at position 4, so
            // caseAt(inserted, 4) is called.
            for (int p = caret + 1; p <= caret + character.size(); ++p)
                inserted = caseAt(inserted, p);
        }
        box.setText(inserted);
    }
    // Both steps happen whether or not the character went in, and the call returns true because
    // the box is visible.
    box.setSelStart(int(box.Text().size()));
    box.SetFocus();
    return true;
}
