/*
 * Implements Resizer: setForm takes a snapshot in twips of the form and its named child widgets,
 * and FormResize rescales them from that snapshot. Places and sizes are multiplied by the ratio of
 * the new width to mLastWidth and applied to each control's present geometry. Fonts are divided
 * from the recorded point sizes by the change since setForm, so they do not drift. The main window
 * and the pick list get extra handling chosen by object name, and ResetBox keeps the entry box
 * over the current grid cell. Controls are held through QPointer, so one destroyed after setForm
 * is skipped.
 */
#include "windows/Resizer.h"

#include "core/Globals.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridView.h"
#include "transcription/Transcription.h"
#include "windows/frmPickList.h"

#include <QLayout>
#include <QMainWindow>
#include <QMenuBar>
#include <QScrollBar>
#include <QStatusBar>

namespace {
// Main window minimums, in twips.
constexpr int kMainMinHeight = 1860;
constexpr int kMainMinWidth = 3100;

bool isControl(const QWidget *w)
{
    const QString name = w->objectName();
    return !w->isWindow() && !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

void collectControls(const QWidget *parent, std::vector<QWidget *> &controls)
{
    // The walk goes on under unnamed widgets, so a named widget inside an unnamed frame is still
    // collected; a child window's whole subtree is skipped.
    for (QObject *child : parent->children()) {
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w->isWindow())
            continue;
        if (isControl(w))
            controls.push_back(w);
        collectControls(w, controls);
    }
}

// Searches nested layouts recursively, since a widget may sit in a sub-layout of its parent's
// layout.
bool layoutHolds(const QLayout *layout, const QWidget *w)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (item->layout() && layoutHolds(item->layout(), w))
            return true;
    }
    return false;
}

bool placedByLayout(const QWidget *w)
{
    const QWidget *parent = w->parentWidget();
    if (!parent)
        return false;
    // A main window's direct children (central widget, bars, docks) are
    // all placed by its own layout.
    if (qobject_cast<const QMainWindow *>(parent))
        return true;
    return parent->layout() && layoutHolds(parent->layout(), w);
}

// Not moved or sized: the menu bar, the status bar and vertical scroll bars.
bool keepsItsPlace(const QWidget *w)
{
    if (qobject_cast<const QMenuBar *>(w) || qobject_cast<const QStatusBar *>(w))
        return true;
    const auto *bar = qobject_cast<const QScrollBar *>(w);
    return bar && bar->orientation() == Qt::Vertical;
}

int scaled(int pixels, double factor, bool horizontal)
{
    // Converts to twips, multiplies, and converts back, so every factor is applied in twips.
    return horizontal ? TwipsToPixelsX(PixelsToTwipsX(pixels) * factor)
                      : TwipsToPixelsY(PixelsToTwipsY(pixels) * factor);
}
} // namespace

void Resizer::setForm(QWidget *form)
{
    mForm = form;
    mControls.clear();
    if (!form)
        return;
    // mLastWidth starts at the recorded width, so the first rescale's step is measured from the
    // size at hand-over.
    mDesignWidth = PixelsToTwipsX(form->width());
    mLastWidth = mDesignWidth;
    mDesignHeight = PixelsToTwipsY(form->height());
    std::vector<QWidget *> controls;
    collectControls(form, controls);
    mControls.reserve(controls.size());
    for (QWidget *w : controls) {
        const QRect g = w->geometry();
        mControls.push_back({w, PixelsToTwipsX(g.left()), PixelsToTwipsY(g.top()),
                             PixelsToTwipsX(g.width()), PixelsToTwipsY(g.height()),
                             std::max(0.0, w->font().pointSizeF())});
    }
}

bool Resizer::isMainWindow() const
{
    return mForm && mForm->objectName() == QLatin1String("Form1");
}

QWidget *Resizer::control(const QString &name) const
{
    for (const Control &c : mControls) {
        // The names are compared uppercased, so "fgInput" finds a widget named "FGINPUT".
        if (c.widget && VbUCase(c.widget->objectName()) == VbUCase(name))
            return c.widget;
    }
    return nullptr;
}

void Resizer::FormResize()
{
    if (!mForm || mForm->isMinimized())
        return;
    QWidget &form = *mForm;
    const bool mainWindow = isMainWindow();
    const bool pickList = form.objectName() == QLatin1String("frmPickList");
    const int width = PixelsToTwipsX(form.width());
    const int height = PixelsToTwipsY(form.height());

    // Only one dimension is corrected per call, and mLastWidth is left as it was; the resize this
    // causes comes back here for the rest.
    if (mainWindow && height < kMainMinHeight) {
        form.resize(form.width(), TwipsToPixelsY(kMainMinHeight));
        return;
    }
    if (mainWindow && width < kMainMinWidth) {
        form.resize(TwipsToPixelsX(kMainMinWidth), form.height());
        return;
    }
    // Guards the divisions below against zero.
    if (width <= 0 || height <= 0 || mLastWidth <= 0)
        return;

    // The design size over the present size: a form twice its recorded size gives 0.5 for both,
    // and a 10-point font becomes 10 / 0.5 = 20 points.
    const double x = double(mDesignWidth) / width;
    const double y = double(mDesignHeight) / height;
    const double fontDivisor = (x + y) / 2;
    // The change since the last rescale: going from 6000 to 7200 twips wide gives 1.2, and a
    // control at top 300 twips moves to 360. Vertical places use this width ratio as well.
    const double step = double(width) / mLastWidth;

    EventsOffGuard quiet;
    for (const Control &c : mControls) {
        QWidget *w = c.widget;
        if (!w)
            continue;
        const bool grid = VbUCase(w->objectName()) == QLatin1String("FGINPUT");
        // The grid's width is its recorded width plus the form's change from its recorded width:
        // 5000 in a 6000-wide form, now 7000, gives 6000. Its height is left to FitGridHeight.
        if (grid) {
            if (!placedByLayout(w)) {
                QRect g = w->geometry();
                g.setWidth(TwipsToPixelsX(c.width + (width - mDesignWidth)));
                w->setGeometry(g);
            }
            if (mMainWindow)
                mMainWindow->FitGridHeight();
        } else if (!keepsItsPlace(w) && !placedByLayout(w)) {
            const QRect g = w->geometry();
            w->setGeometry(scaled(g.left(), step, true), scaled(g.top(), step, false),
                           scaled(g.width(), step, true), scaled(g.height(), step, false));
        }
        if (!mainWindow && !pickList && c.fontSize > 0) {
            QFont f = w->font();
            f.setPointSizeF(c.fontSize / fontDivisor);
            w->setFont(f);
        }
    }

    if (pickList) {
        if (auto *list = qobject_cast<frmPickList *>(mForm))
            list->Resize_Picklist_LV();
    }
    if (mainWindow) {
        QWidget *grid = control(QStringLiteral("fgInput"));
        if (auto *bar = qobject_cast<QScrollBar *>(control(QStringLiteral("VScroll1")));
            bar && grid) {
            bar->setGeometry(grid->x() + grid->width(), bar->y(), bar->width(), grid->height());
            if (gTranscription)
                bar->setPageStep(gTranscription->RowsVisible());
        }
        FlexGrid *cells = gTranscription ? gTranscription->grid() : nullptr;
        if (cells && cells->Cols() > 1) {
            // Integer division by Cols() - 1: a gain of 1200 twips with 7 columns gives 200 each;
            // shrinking gives a negative share, and a change smaller than Cols() - 1 gives 0, so
            // the columns stay as they are.
            const int share = (width - mLastWidth) / (cells->Cols() - 1);
            if (share != 0)
                gTranscription->AdjustColumnWidths(share);
        }
        ResetBox();
    }
    // Reached only after a full rescale, so the next step is measured from this width.
    mLastWidth = width;
}

void Resizer::ResetBox()
{
    auto *view = qobject_cast<FlexGridView *>(control(QStringLiteral("fgInput")));
    FlexGrid *grid = view ? view->grid() : nullptr;
    // Nothing is done unless the view's grid is the transcription's own grid.
    if (!grid || !gTranscription || gTranscription->grid() != grid)
        return;
    EventsOffGuard quiet;
    const int row = grid->Row();
    QWidget *box = mMainWindow ? mMainWindow->VisibleEntryBox() : nullptr;
    // A row already in view stays where it is: made the top row, the
    // current row would push the rows above it (a batch's first "+PAGE"
    // line, just laid out at the top) out of view at every resize.
    if (!grid->RowIsVisible(row))
        gTranscription->PositionGrid(row, false);
    if (!box) {
        gTranscription->UpdateScrollBar();
        return;
    }
    // CellLeft and CellTop are in twips within the view, so adding the view's position gives the
    // cell's corner in the view's parent.
    QPoint at
        = view->pos() + QPoint(TwipsToPixelsX(view->CellLeft()), TwipsToPixelsY(view->CellTop()));
    // When the box has another parent than the grid view, the corner is carried over through
    // global coordinates.
    if (QWidget *from = view->parentWidget(), *to = box->parentWidget(); from && to && from != to)
        at = to->mapFromGlobal(from->mapToGlobal(at));
    box->setGeometry(at.x(), at.y(), TwipsToPixelsX(view->CellWidth()),
                     TwipsToPixelsY(view->CellHeight()));
}
