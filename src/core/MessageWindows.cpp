/*
 * Routes every message, question and popup to the message service after passing the texts shown
 * through Visible, and puts the product name in for an empty title. ShowMessage and MyMsgBox hold
 * events off with a guard while their boxes are open; the other calls reach the service directly.
 */
#include "core/MessageWindows.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"

#include <algorithm>

namespace {
QString titleOrProduct(const QString &title)
{
    return title.isEmpty() ? kProductName : Visible(title);
}
} // namespace

QString Visible(const QString &text)
{
    const auto hidden = [](QChar c) {
        const char16_t u = c.unicode();
        // Hidden characters are the C0 controls other than CR, LF and tab, DEL, and the C1 range
        // 0x80 to 0x9F.
        return (u < 0x20 && u != u'\r' && u != u'\n' && u != u'\t') || (u >= 0x7F && u <= 0x9F);
    };
    // Text with nothing hidden is returned unchanged and nothing new is built.
    if (std::none_of(text.begin(), text.end(), hidden))
        return text;
    QString out = text;
    for (QChar &c : out) {
        if (!hidden(c))
            continue;
        // ESC (0x1B) becomes U+241B; 0x85 becomes U+FFFD.
        const char16_t u = c.unicode();
        // The Unicode pictures of the controls (NUL as U+2400, DEL as
        // U+2421); the others have none.
        c = u < 0x20 ? QChar(char16_t(0x2400 + u)) : u == 0x7F ? QChar(0x2421) : QChar(0xFFFD);
    }
    return out;
}

int ShowMessage(const QString &prompt, int style, const QString &title)
{
    EventsOffGuard quiet;
    return Services::messages().messageBox(Visible(prompt), style, titleOrProduct(title));
}

int SystemMessageBox(const QString &prompt, int style, const QString &title)
{
    return Services::messages().messageBox(Visible(prompt), style, titleOrProduct(title));
}

QString MyMsgBox(const QString &prompt, int icon, const QString &title, const QStringList &buttons)
{
    // The check comes before the guard, so a refused call holds nothing off; the button captions
    // go out as given.
    if (buttons.isEmpty() || buttons.size() > 6)
        return QString();
    EventsOffGuard quiet;
    return Services::messages().customBox(Visible(prompt), icon, titleOrProduct(title), buttons);
}

bool ShowPopup(const QString &text, bool question, const QColor &textColour)
{
    const bool yes = Services::messages().popup(Visible(text), question, textColour);
    // The popup's own result for a notice is dropped.
    if (question)
        gPopAnswer = yes;
    return gPopAnswer;
}

void ShowNotice(const QString &resultText, const QString &infoText)
{
    Services::messages().notice(Visible(VbTrim(resultText)), Visible(infoText));
}

void ShowSaveResults(const QString &resultText, const QString &infoText, bool takeFocus)
{
    Services::messages().saveResults(Visible(VbTrim(resultText)), Visible(infoText), takeFocus);
}

void CloseSaveResults()
{
    Services::messages().closeSaveResults();
}

void BeepIfEnabled()
{
    // With no project open there is no beep.
    if (gProject && gProject->Beepit())
        Services::input().beep();
}

std::optional<QString> InputBox(const QString &prompt, const QString &title,
                                const QString &defaultText)
{
    // Only the prompt and the title pass through Visible; the default text goes in as given.
    return Services::messages().inputBox(Visible(prompt), titleOrProduct(title), defaultText);
}
