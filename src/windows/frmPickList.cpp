#include "windows/frmPickList.h"

#include "core/ClearPlace.h"
#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/VbHelpers.h"
#include "core/WindowFrame.h"
#include "core/clsEvents.h"
#include "transcription/EntryBoxes.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidget>

#include <algorithm>

namespace {
class NullPickTaker final : public PickedTextTaker
{
public:
    void DistrictAddText(const QString &) override {}
    void ForenameAddText(const QString &) override {}
};

PickedTextTaker *gTaker = nullptr;

constexpr int kMinWidthTwips = 1200;
constexpr int kMinHeightTwips = 1000;
// Kept free to the right of the text column.
constexpr int kColumnSlackTwips = 70;
constexpr int kKeyRole = Qt::UserRole;
} // namespace

PickedTextTaker &PickTaker()
{
    static NullPickTaker standIn;
    return gTaker ? *gTaker : standIn;
}

void SetPickTaker(PickedTextTaker *taker)
{
    gTaker = taker;
}

frmPickList::frmPickList(QWidget *parent)
    : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmPickList"));
    ApplyWindowKind();
    setWindowTitle(QStringLiteral("Picklist"));

    mList = new QTreeWidget(this);
    mList->setObjectName(QStringLiteral("lvPick"));
    mList->setColumnCount(2);
    mList->setHeaderHidden(true);
    mList->setRootIsDecorated(false);
    mList->setUniformRowHeights(true);
    mList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mList->setFocusPolicy(Qt::NoFocus); // the focus belongs to the entry box
    mList->viewport()->installEventFilter(this);

    EventsOffGuard quiet;
    if (gProject) {
        resize(std::max(TwipsToPixelsX(gProject->PickWidth()), TwipsToPixelsX(kMinWidthTwips)),
               std::max(TwipsToPixelsY(gProject->PickHeight()), TwipsToPixelsY(kMinHeightTwips)));
        if (gProject->PickRows() < 1)
            gProject->setPickRows(gProject->PickMax());
    }
    // A new window comes up in front of the others; nothing to raise yet.
    Resize_Picklist_LV();
    PickClear();
    mFromPickList = false;

    RegisterForm(this, QStringLiteral("frmPickList"));
    SetPickList(this);
    Project::SetPickWindow(this);
}

frmPickList::~frmPickList()
{
    if (&PickList() == this)
        SetPickList(nullptr);
    if (Project::pickWindow() == this)
        Project::SetPickWindow(nullptr);
}

void frmPickList::ApplyWindowKind()
{
    const Qt::WindowFlags free = Qt::Tool | Qt::WindowDoesNotAcceptFocus;
    MakeSideWindow(*this, gProject && gProject->DropDownPick() ? free | Qt::FramelessWindowHint
                                                               : free);
}

void frmPickList::setColumnWidths(const QString &digits)
{
    // The digits in the list's own font, with the margin the list draws on
    // either side of a cell's text: without it the last digit of a wider
    // number no longer fits and the list shows no number at all.
    const int margin = mList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, mList) + 1;
    const int number = QFontMetrics(mList->font()).horizontalAdvance(digits) + 2 * margin;
    mList->setColumnWidth(0, number);
    mList->setColumnWidth(1, std::max(0, mList->width() - number - TwipsToPixelsX(kColumnSlackTwips)));
}

void frmPickList::Resize_Picklist_LV()
{
    mList->setGeometry(rect());
    setColumnWidths(QStringLiteral("999"));
}

void frmPickList::FitToContents()
{
    mList->resizeColumnToContents(0);
    mList->resizeColumnToContents(1);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
    resize(mList->columnWidth(0) + mList->columnWidth(1) + 2 * frame, height());
    mList->setGeometry(rect());
}

void frmPickList::PickClear()
{
    mList->clear();
}

void frmPickList::NewFontSize()
{
    // The number column is measured in the window's font, kept equal to the
    // list's (which the main window sets from the pick-list font settings).
    QFont f = font();
    const QFont listFont = mList->font();
    f.setFamily(listFont.family());
    f.setBold(listFont.bold());
    f.setPointSizeF(listFont.pointSizeF());
    setFont(f);
    mList->setFont(listFont);
    const bool fourDigits = gProject && gProject->PickRows() >= 100;
    setColumnWidths(fourDigits ? QStringLiteral("9999") : QStringLiteral("999"));
}

int frmPickList::iCount() const
{
    return mList->topLevelItemCount();
}

void frmPickList::NextText(const QString &text)
{
    const int n = iCount() + 1;
    const int rows = gProject ? gProject->PickRows() : 0;
    if (n > rows)
        return;
    auto *item = new QTreeWidgetItem({QString::number(n), text.trimmed()});
    item->setData(0, kKeyRole, QString::number(n) + QLatin1Char('K'));
    mList->addTopLevelItem(item);
}

QString frmPickList::PickText(int n)
{
    if (n < 1 || n > iCount())
        return QString();
    mFromPickList = true;
    return mList->topLevelItem(n - 1)->text(1);
}

void frmPickList::ChangeRows(int n)
{
    if (gProject)
        gProject->setPickRows(n);
    NewFontSize();
}

QString frmPickList::Key(int n) const
{
    if (n < 1 || n > iCount())
        return QString();
    return mList->topLevelItem(n - 1)->data(0, kKeyRole).toString();
}

void frmPickList::Unload()
{
    mUnloading = true;
    close();
}

void frmPickList::setPickNormal()
{
    setWindowState(windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
}

QRect frmPickList::pickGeometry() const
{
    // The place and size are the frame's, title bar included.
    const QRect frame = WindowFrameRect(*this);
    return {PixelsToTwipsX(frame.x()), PixelsToTwipsY(frame.y()), PixelsToTwipsX(frame.width()),
            PixelsToTwipsY(frame.height())};
}

void frmPickList::movePick(int left, int top)
{
    // A place of the screen means nothing where the list is a popup: it
    // stands by the box instead.
    if (SideWindowsArePopups()) {
        if (mPlaceByBox)
            mPlaceByBox();
        return;
    }
    placeFree(QPoint(TwipsToPixelsX(left), TwipsToPixelsY(top)));
}

void frmPickList::placeFree(const QPoint &topLeft, const QSize &size)
{
    QRect frame(topLeft, WindowFrameRect(*this).size());
    if (size.width() > 0)
        frame.setWidth(size.width());
    if (size.height() > 0)
        frame.setHeight(size.height());
    const QRect asked = FitFrameToScreen(frame);
    const QRect area = ScreenAreaFor(asked);
    QPoint at = asked.topLeft();
    // Beside the entry box wherever the main window has gone: a place that
    // stood clear of the grid beside a small main window lies over it once
    // the window is maximised or moved under the list.
    if (mKeepClear && area.isValid() && !heldByHand(asked.topLeft()))
        at = NearestClearPlace(asked, mKeepClear(), area).topLeft();
    mAsked = asked.topLeft();
    PlaceWindowFrame(*this, at, size);
}

bool frmPickList::heldByHand(const QPoint &topLeft)
{
    const QWidget *main = parentWidget() ? parentWidget()->window() : nullptr;
    const QRect mainFrame = main ? WindowFrameRect(*main) : QRect();
    // Asked back to where the transcriber has just put it: their place, over
    // the grid or not, for as long as the main window stands as it does.
    if (isVisible() && ChangedByTranscriber(*this).place
        && (WindowFrameRect(*this).topLeft() - topLeft).manhattanLength() <= 2) {
        mHeldAt = topLeft;
        mHeldAgainst = mainFrame;
        return true;
    }
    if (mHeldAt && *mHeldAt == topLeft && mHeldAgainst == mainFrame)
        return true;
    mHeldAt.reset();
    return false;
}

QPoint frmPickList::pickPlace() const
{
    const QPoint place = mAsked && !ChangedByTranscriber(*this).place
                             ? *mAsked
                             : WindowFrameRect(*this).topLeft();
    return {PixelsToTwipsX(place.x()), PixelsToTwipsY(place.y())};
}

void frmPickList::lvPick_Click()
{
    if (iCount() == 0) {
        Boxes().GiveFocusBack();
        return;
    }
    const QTreeWidgetItem *row = mList->currentItem();
    if (!row || !row->isSelected())
        return;
    const int n = row->text(0).toInt();
    if (n <= 0)
        return;
    if (Boxes().DistrictBoxVisible()) {
        PickTaker().DistrictAddText(PickText(n));
        Boxes().GiveFocusBack();
    } else if (Boxes().ForenameBoxVisible()) {
        PickTaker().ForenameAddText(PickText(n));
    }
}

void frmPickList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (gEvents && gEvents->NoEvents())
        return;
    // The resize that comes with minimising or restoring is not laid out.
    const bool minimised = isMinimized();
    if (minimised != mLastMinimised) {
        mLastMinimised = minimised;
        return;
    }
    if (minimised)
        return;
    EventsOffGuard quiet;
    const int minWidth = TwipsToPixelsX(kMinWidthTwips);
    const int minHeight = TwipsToPixelsY(kMinHeightTwips);
    if (width() < minWidth || height() < minHeight)
        resize(std::max(width(), minWidth), std::max(height(), minHeight));
    Resize_Picklist_LV();
}

void frmPickList::setVisible(bool visible)
{
    if (visible && !SideWindowMayShow(*this))
        return;
    if (!visible)
        SideWindowHidden(*this);
    QWidget::setVisible(visible);
}

void frmPickList::closeEvent(QCloseEvent *event)
{
    if (!mUnloading)
        event->ignore();
    // A popup has no close box: a close is the compositor taking it away,
    // as a Wayland compositor does when another window gets the keyboard (a
    // message). Left on view, the list would be drawn into again, which the
    // compositor takes as a fault that ends the program's connection: it is
    // hidden, and shown again once the main window has the keyboard back.
    if (!mUnloading && SideWindowsArePopups() && isVisible()) {
        QWidget::setVisible(false);
        SideWindowTakenAway(*this);
    }
    setPickNormal();
    if (gProject && !gProject->DropDownPick()) {
        const QRect frame = WindowFrameRect(*this);
        const PlaceChanges changed = ChangedByTranscriber(*this);
        if (changed.height)
            gProject->setPickHeight(PixelsToTwipsY(frame.height()));
        if (changed.width)
            gProject->setPickWidth(PixelsToTwipsX(frame.width()));
    }
    if (mUnloading)
        event->accept();
}

bool frmPickList::eventFilter(QObject *watched, QEvent *event)
{
    // A click: the press has already chosen the row by the time it is let go.
    if (watched == mList->viewport() && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        lvPick_Click();
    } else if (watched == mList->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        Boxes().GiveFocusBack();
    }
    return QWidget::eventFilter(watched, event);
}
