/*
 * A special-character picker: a tool window holding a grid of read-only cells, one character each.
 * Pressing a cell shows its character enlarged in frmBigChr beside it, and releasing hides that
 * again. A double click inserts the character into the open entry box and hides the picker. Cell 0
 * alone holds the grid's place, cell size and font, and layOutCells copies these to every other
 * cell. Each resize therefore runs the Resizer on the window and then layOutCells. The size and
 * point size are stored in the project on each resize and brought back in the constructor.
 */
#include "entry/frmChrPicker.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "entry/PickerChars.h"
#include "entry/frmBigChr.h"
#include "windows/Resizer.h"

#include <QCloseEvent>
#include <QMouseEvent>

#include <algorithm>

namespace {
// The design: cell 0's place and size, and the margin round the table.
constexpr int kMargin = 8;
constexpr int kCellWidth = 36;
constexpr int kCellHeight = 30;
constexpr double kCellPoints = 14;
// The settings hold the size as 16-bit whole numbers.
constexpr int kMaxStoredTwips = 32767;

// Used for a double click while no open box has been set, so the insert always goes through one
// InsertSpecialChar call.
NullOpenEntryBox gNoBox;

bool eventsOff()
{
    // False while gEvents does not exist; handlers that test it do nothing under an
    // EventsOffGuard.
    return gEvents && gEvents->NoEvents();
}
} // namespace

ChrCell::ChrCell(int index, QWidget *parent) : QLineEdit(parent), mIndex(index)
{
    setReadOnly(true);
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    setToolTip(QStringLiteral("Double click to insert this character"));
}

void ChrCell::keyPressEvent(QKeyEvent *event)
{
    // The cells cannot be edited: every key is swallowed.
    event->accept();
}

void ChrCell::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    emit pressed(mIndex);
}

void ChrCell::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    deselect();
    emit released(mIndex);
}

void ChrCell::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
    emit doubleClicked(mIndex);
}

void ChrCell::mouseMoveEvent(QMouseEvent *event)
{
    // No selection by dragging.
    event->accept();
}

frmChrPicker::frmChrPicker(QWidget *parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmChrPicker"));
    setWindowTitle(QStringLiteral("Pelkar - Special Characters"));
    // The design size is the cell grid plus an 8-pixel margin on each side: kColumns cells of 36
    // pixels across and kRows cells of 30 pixels down.
    resize(2 * kMargin + PickerChars::kColumns * kCellWidth,
           2 * kMargin + PickerChars::kRows * kCellHeight);

    mBigChr = new frmBigChr(this);
    mBigChr->hide();

    for (int k = 0; k < kCellCount; ++k) {
        auto *cell = new ChrCell(k, this);
        cell->setObjectName(QStringLiteral("tbChr_%1").arg(k));
        // Cells past the character count start disabled, and the loop at the end also disables any
        // cell whose text comes out empty.
        cell->setEnabled(k < PickerChars::kCharacters);
        connect(cell, &ChrCell::pressed, this, &frmChrPicker::tbChr_MouseDown);
        connect(cell, &ChrCell::released, this, &frmChrPicker::tbChr_MouseUp);
        connect(cell, &ChrCell::doubleClicked, this, &frmChrPicker::tbChr_DblClick);
        mCells[k] = cell;
    }
    ChrCell *first = mCells[0];
    first->setGeometry(kMargin, kMargin, kCellWidth, kCellHeight);
    QFont font = first->font();
    font.setPointSizeF(kCellPoints);
    first->setFont(font);
    // The whole grid is laid out before newResizer, so the sizes it starts from include every
    // cell.
    layOutCells();

    newResizer();
    const Project *project = gProject;
    if (project && project->CPHeight() > 0 && project->CPWidth() > 0) {
        {
            // With events off, the resize does not reach Form_Resize, which would lay out the
            // cells and store the cut size. FormResize is therefore called by hand just below.
            EventsOffGuard quiet;
            // A size stored on a larger screen is cut to this one.
            const QSize screen = Services::screen().screenRect().size();
            resize(std::min(TwipsToPixelsX(project->CPWidth()), screen.width()),
                   std::min(TwipsToPixelsY(project->CPHeight()), screen.height()));
        }
        mResizer->FormResize();
        // The font the picker had when it was last resized, which the size
        // alone gives back unless the file was edited by hand.
        const float points = project->CPSize();
        // A point size outside 1 to 400 leaves the font that FormResize gave cell 0.
        if (points >= 1 && points <= 400) {
            QFont f = first->font();
            f.setPointSizeF(points);
            first->setFont(f);
        }
    }
    layOutCells();

    for (int k = 0; k < kCellCount; ++k) {
        const QString text = PickerChars::CellText(k, project);
        mCells[k]->setText(text);
        if (text.isEmpty())
            mCells[k]->setEnabled(false);
    }
}

frmChrPicker::~frmChrPicker() = default;

void frmChrPicker::setOpenBox(OpenEntryBox *box)
{
    mOpenBox = box;
}

void frmChrPicker::newResizer()
{
    mResizer = std::make_unique<Resizer>();
    mResizer->setForm(this);
}

ChrCell *frmChrPicker::tbChr(int index) const
{
    // An index out of range gives nullptr, and every handler checks for that.
    return index >= 0 && index < kCellCount ? mCells[index] : nullptr;
}

void frmChrPicker::Wakeup()
{
    // A resize caused by showing does not run Form_Resize while events are off.
    EventsOffGuard quiet;
    show();
    raise();
    activateWindow();
}

void frmChrPicker::layOutCells()
{
    const ChrCell *first = mCells[0];
    const QRect home = first->geometry();
    const QFont font = first->font();
    for (int k = 1; k < kCellCount; ++k) {
        const int row = k / PickerChars::kColumns;
        const int column = k % PickerChars::kColumns;
        mCells[k]->setFont(font);
        // Cells fill the grid row by row. For example, with cell 0 at (8,8) and 36 by 30, cell k
        // in row 1, column 2 goes to (80,38).
        mCells[k]->setGeometry(home.left() + column * home.width(),
                               home.top() + row * home.height(), home.width(), home.height());
    }
}

void frmChrPicker::tbChr_DblClick(int index)
{
    if (eventsOff())
        return;
    const ChrCell *cell = tbChr(index);
    if (!cell || !cell->isEnabled() || cell->text().isEmpty())
        return;
    OpenEntryBox &box = mOpenBox ? *mOpenBox : gNoBox;
    // When the insert is refused, the picker and the big character stay as they are.
    if (!box.InsertSpecialChar(cell->text()))
        return;
    mBigChr->hide();
    hide();
}

void frmChrPicker::tbChr_MouseDown(int index)
{
    const ChrCell *cell = tbChr(index);
    if (!cell || !cell->isEnabled() || cell->text().isEmpty())
        return;
    const QPoint topRight = cell->mapToGlobal(QPoint(cell->width(), 0));
    // The big character goes 20 twips to the right of the cell's top-right corner, level with the
    // cell's middle.
    mBigChr->ShowAt(cell->text(), topRight.x() + TwipsToPixelsX(20),
                    topRight.y() + cell->height() / 2);
}

void frmChrPicker::tbChr_MouseUp(int)
{
    mBigChr->hide();
}

void frmChrPicker::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void frmChrPicker::Form_Resize()
{
    if (eventsOff())
        return;
    mResizer->FormResize();
    layOutCells();
    if (gProject) {
        gProject->setCPHeight(std::min(PixelsToTwipsY(height()), kMaxStoredTwips));
        gProject->setCPWidth(std::min(PixelsToTwipsX(width()), kMaxStoredTwips));
        // The point size is read after layout, so it matches what the constructor will later
        // restore onto cell 0.
        gProject->setCPSize(float(mCells[0]->font().pointSizeF()));
        // Written once the window stands still.
        gProject->SaveSettingsSoon();
    }
}

void frmChrPicker::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Each activation takes a new Resizer from the current sizes; losing activation hides the big
    // character.
    if (isActiveWindow())
        Form_Activate();
    else
        Form_LostFocus();
}

void frmChrPicker::Form_Activate()
{
    // The sizes of now are the ones later resizes scale from.
    newResizer();
}

void frmChrPicker::Form_LostFocus()
{
    mBigChr->hide();
}

void frmChrPicker::closeEvent(QCloseEvent *event)
{
    // Kept for the run: the close box only hides the picker; the main
    // window deletes it when the program ends.
    event->ignore();
    mBigChr->hide();
    hide();
}
