/*
 * Walks the transcriber through calibrating the scan viewer's ruler, one step for each Ok click.
 * The steps are an introduction, then laying the line, then reading the ruler bar under the first
 * and the tenth of ten consecutive entries. The gap between those two readings, divided by nine,
 * becomes the distance from one entry to the next. That distance and the first reading are stored
 * in the project and then handed to the viewer, which is this window's parent and whose page the
 * steps read and move. Cancel, or the close box before the hand-over, tells the viewer to cancel
 * the ruler instead, and every way out ends in closeEvent, which calls the host's ShowForm1 once.
 */
#include "scanview/frmSetupRuler.h"

#include "core/FormRegistry.h"
#include "core/WindowFrame.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "scanview/ScanViewerHost.h"
#include "scanview/frmScanView.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Colours as stored, 0x00BBGGRR.
constexpr int kWindowColour = 0xC0E0FF;
constexpr int kLabelColour = 0x80C0FF;
constexpr int kLabelDoneColour = 0x93FDC0;
constexpr int kOkColour = 0x80FF80;
constexpr int kCancelColour = 0x8080FF;

// Splits a stored colour into its bytes with red lowest: 0x123456 gives red 0x56, green 0x34 and
// blue 0x12.
QColor fromStored(int colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

// Auto-fill is switched on because a widget paints its palette background only when it is set;
// without it the colour would not show.
void paint(QWidget *widget, QPalette::ColorRole role, int colour)
{
    QPalette p = widget->palette();
    p.setColor(role, fromStored(colour));
    widget->setPalette(p);
    widget->setAutoFillBackground(true);
}

QString introText()
{
    return QStringLiteral("A line has been placed across the centre of the scanview.") + kCrLf
           + QStringLiteral("The line is fixed but the scan will move behind it using the "
                            "scroll-bars.")
           + kCrLf + QStringLiteral("The line is initially Blue but you can change its colour,")
           + kCrLf
           + QStringLiteral("its height, and make it translucent using Image Tools on the View "
                            "menu after this set-up sequence.")
           + kCrLf
           + QStringLiteral("See the Pelkar Help File (Scan Tools) for alternative ways to use "
                            "the ruler.")
           + kCrLf;
}

QString firstEntryText()
{
    return QStringLiteral("Move the Scan Image using the scroll bars so that the line is "
                          "immediately below the first entry in column 1 of the scan")
           + kCrLf + QStringLiteral("Then click Ok below.") + kCrLf
           + QStringLiteral("NOTE: In this setup you absolutely MUST use a block of 10 "
                            "consecutive entries. If the 1st 10 are not consecutive")
           + kCrLf
           + QStringLiteral("for example there are blank lines, or single surname lines within "
                            "them then use a different 10. Where these")
           + kCrLf
           + QStringLiteral("10 lines are located is less important than them being "
                            "consecutive.");
}

QString tenthEntryText()
{
    return QStringLiteral("Move the Image so that the line is immediately below the 10th entry.")
           + kCrLf + QStringLiteral("Then click Ok below.");
}

QString thankYouText()
{
    return QStringLiteral("Thank You.") + kCrLf
           + QStringLiteral("When this window closes you may need to scroll the image") + kCrLf
           + QStringLiteral("so that the line is below the line you are transcribing.") + kCrLf
           + QStringLiteral("Note that you can make fine adjustments to the position") + kCrLf
           + QStringLiteral("of the line image using the shift key with the up or down arrow.");
}

QString tenthNotBelowText()
{
    return QStringLiteral("The 10th entry must be below the first entry, further down the "
                          "scan.")
           + kCrLf
           + QStringLiteral("Move the image so that the line is immediately below the 10th "
                            "entry, then click Ok.");
}

} // namespace

// The viewer is both the parent and the window whose scroll values the steps read, so it must
// outlive this form. The first step runs at the end of the constructor, once the label and buttons
// exist.
frmSetupRuler::frmSetupRuler(frmScanView &viewer)
    : QWidget(&viewer, Qt::Tool | Qt::WindowStaysOnTopHint), mViewer(viewer)
{
    setObjectName(QStringLiteral("frmSetupRuler"));
    // The transcriber scrolls the viewer while it shows: it stays above it.
    MakeSideWindow(*this, Qt::Tool | Qt::WindowStaysOnTopHint);
    RegisterForm(this, QStringLiteral("frmSetupRuler"));
    // Closing deletes the form, and the viewer's QPointer to it then reads nullptr.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Align Ruler"));
    paint(this, QPalette::Window, kWindowColour);

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The instructions' long lines wrap at a steady width, so the window
    // keeps its size and place (and its buttons) from step to step.
    Label1->setWordWrap(true);
    Label1->setMargin(6);
    Label1->setFixedWidth(Label1->fontMetrics().averageCharWidth() * 72);
    paint(Label1, QPalette::Window, kLabelColour);

    cmdOk = new QPushButton(QStringLiteral("Ok"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    paint(cmdOk, QPalette::Button, kOkColour);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    paint(cmdCancel, QPalette::Button, kCancelColour);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Label1);
    layout->addLayout(buttons);

    connect(cmdOk, &QPushButton::clicked, this, &frmSetupRuler::cmdOk_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmSetupRuler::cmdCancel_Click);

    Form_Load();
}

frmSetupRuler::~frmSetupRuler() = default;

QString frmSetupRuler::instructions() const
{
    return Label1->text();
}

void frmSetupRuler::setInstructions(const QString &text)
{
    Label1->setText(text);
    // The window is fitted to the new text before its frame is checked against the screen.
    adjustSize();
    // A taller text must not push the buttons off the screen.
    if (const QScreen *where = screen()) {
        const QRect area = where->availableGeometry();
        const QRect frame = frameGeometry();
        // Only an overrun moves the window, and the move keeps it inside the available area; a
        // window larger than the area sits at its top-left corner. Example: with an area from top
        // 0 to bottom 1079 and a frame at top 900 with height 300, the bottom at 1199 overruns, so
        // the top becomes max(0, min(900, 1080 - 300)) = 780.
        if (frame.bottom() > area.bottom() || frame.right() > area.right())
            move(std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width())),
                 std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height())));
    }
}

// A set-up always starts afresh at step 1, the introduction.
void frmSetupRuler::Form_Load()
{
    mCancelled = false;
    mStep = 1;
    DoSetup();
    cmdOk->setFocus();
}

// Each Ok advances one step. Step 4 may set the step back to 3, so that the next Ok measures the
// tenth entry again.
void frmSetupRuler::cmdOk_Click()
{
    ++mStep;
    DoSetup();
}

// CancelledStep matches no case in DoSetup, so only the cancel ending at its foot runs.
void frmSetupRuler::cmdCancel_Click()
{
    mCancelled = true;
    mStep = CancelledStep;
    DoSetup();
}

// Reads the image's two scroll offsets and the ruler bar's value, the page row under the line;
// only the bar value is measured against.
void frmSetupRuler::readPosition(double &y, double &x, double &bar) const
{
    y = mViewer.ImageX1().ScrollY();
    x = mViewer.ImageX1().ScrollX();
    bar = mViewer.rulerBarValue();
}

void frmSetupRuler::DoSetup()
{
    switch (mStep) {
    case 1:
        setInstructions(introText());
        break;
    case 2:
        // A move of no rows, with force set, brings the line to its place before the first entry
        // is sought.
        mViewer.MoveRulerToLine(0, 0, true);
        setInstructions(firstEntryText());
        break;
    case 3:
        // The first entry's readings are kept for the check at step 4 and for the hand-over.
        readPosition(mFirstY, mFirstX, mFirstBar);
        // A first guess at the tenth entry, from the distance stored so far.
        mViewer.MoveRulerToLine(9, 1, true);
        setInstructions(tenthEntryText());
        break;
    case 4: {
        double y = 0.0;
        double x = 0.0;
        double bar = 0.0;
        readPosition(y, x, bar);
        // A tenth entry at or above the first would give a ruler that never
        // moves or goes backwards: measure again rather than store it.
        if (bar <= mFirstBar) {
            ShowMessage(tenthNotBelowText(), Mb::Exclamation, QStringLiteral("Align Ruler"));
            // Goes back to 3 without rerunning that step: the first reading stays and the ruler is
            // not moved again, and the next Ok re-reads the tenth at step 4.
            mStep = 3;
            cmdOk->setFocus();
            return;
        }
        mTenthY = y;
        mTenthX = x;
        mTenthBar = bar;
        // Nine gaps between ten entries.
        mJumpDistance = (mTenthBar - mFirstBar) / 9.0;
        // Example: a first bar value of 120 and a tenth of 300 give a jump of 180 / 9 = 20 pixels
        // per entry. The project keeps the jump and the rounded first reading; with no project,
        // only the viewer gets them, at step 5.
        if (gProject) {
            gProject->setRuleJumpDistance(mJumpDistance);
            gProject->setRuleVScY1(int(VbRound(mFirstBar)));
        }
        paint(Label1, QPalette::Window, kLabelDoneColour);
        setInstructions(thankYouText());
        break;
    }
    case 5:
        hide();
        // The form hides first; then the viewer gets the first entry's readings and the jump, with
        // the bar value serving as the ruler's home.
        mViewer.DoneRulerSetup(mFirstY, mFirstX, mFirstBar, mJumpDistance);
        Unload();
        break;
    default:
        break;
    }
    // Every step except a rejected tenth reading ends here, and a cancel from any step then tells
    // the viewer and closes the form.
    cmdOk->setFocus();
    if (mCancelled) {
        mViewer.CancelRuler();
        Unload();
    }
}

void frmSetupRuler::Unload()
{
    // A second call, after the close has run, does nothing.
    if (mUnloaded)
        return;
    // Marks the close as one the code asked for, so closeEvent does not take it for the close box.
    mUnloading = true;
    close();
}

void frmSetupRuler::closeEvent(QCloseEvent *event)
{
    if (mUnloaded) {
        event->accept();
        return;
    }
    // This branch is reached only when neither Unload nor Cancel led here and the calibration was
    // not handed over at step 5.
    if (!mUnloading && !mCancelled && mStep != 5) {
        // The close box: without a word to the viewer its ruler menus would
        // stay disabled, so it is a Cancel.
        mCancelled = true;
        mStep = CancelledStep;
        mViewer.CancelRuler();
    }
    // From here on, any further Unload or close only accepts.
    mUnloaded = true;
    // Every close of the form reaches this line once, whatever ended the set-up.
    ViewerHost().ShowForm1();
    event->accept();
}
