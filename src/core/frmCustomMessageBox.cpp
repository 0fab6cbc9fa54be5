/*
 * A modal box that shows a prompt, an optional standard icon and a row of buttons, and returns the
 * caption of the button pressed. The constructor builds the label and one button per caption, then
 * layOut fixes every geometry once: buttons are halved in width, made taller and given wrapped
 * captions until the row fits, and the label is either sized to its text or word-wrapped at the
 * widest width allowed. run() clears the answer and runs the dialog under an arrow pointer. Each
 * button stores its caption and accepts; reject answers only through a Cancel button.
 */
#include "core/frmCustomMessageBox.h"

#include "core/FormRegistry.h"
#include "core/MessageIcons.h"
#include "core/MessageLayout.h"
#include "core/MessageWindows.h"
#include "core/Services.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include <algorithm>

namespace {

// Whatever pointer the program shows (the hourglass of a long operation),
// the box is answered with the arrow.
class ArrowPointer
{
public:
    // The override is pushed here and popped in the destructor, so nested holders (run and the
    // Shift+Ctrl click) each pop only their own; copying is deleted so that no pop is ever
    // doubled.
    ArrowPointer() { QGuiApplication::setOverrideCursor(Qt::ArrowCursor); }
    ~ArrowPointer() { QGuiApplication::restoreOverrideCursor(); }
    ArrowPointer(const ArrowPointer &) = delete;
    ArrowPointer &operator=(const ArrowPointer &) = delete;
};

constexpr int kMaxWidth = kParagraphWidth;
constexpr int kIconSize = 32;
constexpr int kIconMargin = 10;
constexpr int kMinButtonWidth = 75;
constexpr int kMinButtonHeight = 25;

// Only these four numbers get a pixmap; any other value leaves mIconPixmap null, and layOut then
// uses the margins for a box without an icon.
bool hasStandardIcon(int icon)
{
    return icon == Mb::IconStop || icon == Mb::IconQuestion || icon == Mb::IconExclamation
           || icon == Mb::IconInformation;
}

QStyle::StandardPixmap standardPixmap(int icon)
{
    switch (icon) {
    case Mb::IconStop: return QStyle::SP_MessageBoxCritical;
    case Mb::IconQuestion: return QStyle::SP_MessageBoxQuestion;
    case Mb::IconExclamation: return QStyle::SP_MessageBoxWarning;
    default: return QStyle::SP_MessageBoxInformation;
    }
}

// Gives 0 for an empty list.
int widestLine(const QFontMetrics &fm, const QStringList &lines)
{
    int widest = 0;
    for (const QString &line : lines)
        widest = std::max(widest, fm.horizontalAdvance(line));
    return widest;
}

// A push button does not wrap its caption; break it between words so that
// each line fits the width (a single word wider than that stays whole).
QString wrapCaption(const QFontMetrics &fm, const QString &caption, int width)
{
    const QStringList words = caption.split(u' ', Qt::SkipEmptyParts);
    QStringList lines;
    QString line;
    for (const QString &word : words) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // A new line always takes its first word, however wide. For example, if "Save all" fits
        // the width but "Save all changes" does not, the result is "Save all\nchanges".
        if (!line.isEmpty() && fm.horizontalAdvance(longer) > width) {
            lines.append(line);
            line = word;
        } else {
            line = longer;
        }
    }
    if (!line.isEmpty())
        lines.append(line);
    return lines.isEmpty() ? caption : lines.join(u'\n');
}

} // namespace

frmCustomMessageBox::frmCustomMessageBox(const QString &prompt, int icon, const QString &title,
                                         const QStringList &buttons, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , mPrompt(prompt)
    , mIcon(icon)
    , mCaptions(buttons)
{
    RegisterForm(this, QStringLiteral("frmCustomMessageBox"));
    setWindowTitle(title.isEmpty() ? kProductName : title);
    if (hasStandardIcon(icon)) {
        // The pixmap is made at the widget's device pixel ratio, so paintEvent draws it in the
        // screen's own pixels.
        mIconPixmap = MessageIconPixmap(standardPixmap(icon), kIconSize, devicePixelRatioF());
    }

    mLblCaption = new QLabel(this);
    mLblCaption->setObjectName(QStringLiteral("lblCaption"));
    mLblCaption->setTextFormat(Qt::PlainText);
    mLblCaption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    mLblCaption->setText(MessageDisplayText(prompt));

    for (int i = 0; i < buttons.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setObjectName(QStringLiteral("cmdButton_%1").arg(i));
        // Enter presses the button that has the focus, not only the default one.
        button->setAutoDefault(true);
        // Each lambda captures its own index, so a click reports that button's position.
        connect(button, &QPushButton::clicked, this, [this, i] { cmdButton_Click(i); });
        mCmdButton.append(button);
    }

    // This runs after the buttons exist because layOut reads the first button's font metrics and
    // size hint.
    layOut(buttons);
}

void frmCustomMessageBox::layOut(const QStringList &buttons)
{
    const int n = int(buttons.size());
    const bool withIcon = !mIconPixmap.isNull();

    const QFontMetrics buttonMetrics =
        mCmdButton.isEmpty() ? fontMetrics() : mCmdButton.first()->fontMetrics();
    int buttonWidth = std::max(widestLine(buttonMetrics, buttons) + 10, kMinButtonWidth);
    int buttonHeight = kMinButtonHeight;
    if (!mCmdButton.isEmpty())
        buttonHeight = std::max(buttonHeight, mCmdButton.first()->sizeHint().height());
    bool wrapCaptions = false;
    // Each button takes its width plus 20. For example, with three buttons 300 wide the test is
    // 2*320=640; if that is over kMaxWidth, the width halves to 150, the height grows by a line,
    // and 2*170=340 is tested next. With one button or none the loop never runs.
    while ((n - 1) * (buttonWidth + 20) > kMaxWidth) {
        buttonWidth /= 2;
        buttonHeight += buttonMetrics.lineSpacing();
        wrapCaptions = true;
    }
    const int rowWidth = n * (buttonWidth + 20);

    const QFontMetrics fm = mLblCaption->fontMetrics();
    const QStringList lines = mLblCaption->text().split(u'\n');
    const int textWidth = widestLine(fm, lines);
    const int textHeight = fm.lineSpacing() * int(lines.size());
    // With an icon, the label starts right of it (icon at 10, 32 wide, then a 10-pixel gap), and
    // the margins become 52+10.
    const int labelLeft = withIcon ? 52 : 10;
    const int margins = withIcon ? 62 : 20;
    const int labelTop = 16;
    // A paragraph wraps at 500 pixels; a text with its own lines keeps them
    // up to the screen's width.
    const int widest = std::max(kMaxWidth, MessageContentWidth(this, mPrompt));

    int formWidth = 0;
    int labelWidth = 0;
    int labelHeight = 0;
    if (textWidth + margins <= widest) {
        labelHeight = textHeight + 5;
        formWidth = std::max(textWidth + margins, rowWidth);
        // A couple of pixels over the measured width, so rounding never clips it.
        labelWidth = textWidth + 2;
        // Without an icon, a short text's label is stretched across the button row, less its
        // 10-pixel margins.
        if (!withIcon && rowWidth > textWidth + margins)
            labelWidth = rowWidth - 20;
    } else {
        formWidth = widest;
        labelWidth = formWidth - margins;
        mLblCaption->setWordWrap(true);
        // The wrapped height is the larger of a rough estimate and the label's own height for that
        // width.
        const int estimate = (fm.lineSpacing() + 2) * textWidth / 450 + 10;
        labelHeight = std::max(estimate, mLblCaption->heightForWidth(labelWidth));
    }
    mLblCaption->setGeometry(labelLeft, labelTop, labelWidth, labelHeight);

    // Beside an icon taller than the label, the buttons start below the icon (10+32+10). Otherwise
    // they start 10 below the label.
    const int buttonTop =
        (withIcon && labelHeight < kIconSize) ? 52 : labelTop + labelHeight + 10;
    for (int i = 0; i < n; ++i) {
        const QString &caption = buttons.at(i);
        if (!wrapCaptions) {
            mCmdButton.at(i)->setText(caption);
            continue;
        }
        // At least a line taller per halving; more when a caption wraps further.
        const QString wrapped = wrapCaption(buttonMetrics, caption, buttonWidth - 10);
        mCmdButton.at(i)->setText(wrapped);
        // The height grows to fit the caption with the most lines. It applies to every button,
        // since all are placed in the next loop.
        buttonHeight = std::max(buttonHeight, int(wrapped.count(u'\n') + 1)
                                                  * buttonMetrics.lineSpacing() + 10);
    }
    for (int i = 0; i < n; ++i) {
        QPushButton *button = mCmdButton.at(i);
        const QString &caption = buttons.at(i);
        int left = 10;
        // A lone button is centred. Otherwise the first sits at 10, the last ends at formWidth-10,
        // and the rest are spread evenly: with formWidth 400, buttonWidth 100 and three buttons,
        // the lefts are 10, 145 and 290.
        if (n == 1)
            left = (formWidth - buttonWidth) / 2;
        else if (i > 0)
            left = (formWidth - 10 - buttonWidth) * i / (n - 1);
        button->setGeometry(left, buttonTop, buttonWidth, buttonHeight);

        if (i == 0)
            continue;
        // Of the buttons after the first, "Cancel" answers Esc and "Yes" or
        // "Ok" answers Enter when no button has the focus; the last wins.
        if (caption.compare(QLatin1String("Cancel"), Qt::CaseInsensitive) == 0)
            mCancelIndex = i;
        if (caption.compare(QLatin1String("Yes"), Qt::CaseInsensitive) == 0
            || caption.compare(QLatin1String("Ok"), Qt::CaseInsensitive) == 0)
            button->setDefault(true);
    }

    setFixedSize(formWidth, buttonTop + buttonHeight + 10);
}

QString frmCustomMessageBox::run()
{
    // A box left without a button therefore returns an empty string.
    mResult.clear();
    ArrowPointer arrow;
    exec();
    return mResult;
}

void frmCustomMessageBox::reject()
{
    // Without a Cancel button, Esc and the window close do nothing and the box stays open.
    if (mCancelIndex >= 0)
        cmdButton_Click(mCancelIndex);
}

void frmCustomMessageBox::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The first button gets the focus, and since it is autoDefault, Enter answers it.
    if (!mCmdButton.isEmpty())
        mCmdButton.first()->setFocus(Qt::OtherFocusReason);
}

void frmCustomMessageBox::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    if (mIconPixmap.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(kIconMargin, kIconMargin, mIconPixmap);
}

void frmCustomMessageBox::mousePressEvent(QMouseEvent *event)
{
    const Qt::KeyboardModifiers both = Qt::ShiftModifier | Qt::ControlModifier;
    // A left click with both Shift and Ctrl held, on empty space rather than on a child, shows the
    // prompt again through ShowMessage with the same title. This box stays open behind it.
    if (event->button() == Qt::LeftButton && (event->modifiers() & both) == both
        && !childAt(event->position().toPoint())) {
        // The standard box lets the transcriber copy the text; this one waits on.
        ArrowPointer arrow;
        ShowMessage(mPrompt, Mb::styleForIcon(mIcon), windowTitle());
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void frmCustomMessageBox::cmdButton_Click(int index)
{
    // value() gives an empty caption for an index out of range.
    mResult = mCaptions.value(index);
    accept();
}
