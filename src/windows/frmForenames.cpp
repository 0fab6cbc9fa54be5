/*
 * Runs the forename editor window: a single-selection list filled from gForeNames, an edit box,
 * and buttons whose visibility, enabling and captions follow mMode through SetEditorMode. Choosing
 * a row moves from Browse to Selected and copies the name into the box; Add and Rename start from
 * there and end back in Browse. Each change goes to gForeNames first and is then mirrored in the
 * list, and a rename can also replace the old name throughout the grid. Whether the window may
 * close is left to EditorMayClose, given the mode, the old name and whether the host was hidden.
 */
#include "windows/frmForenames.h"

#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "lists/ForeNames.h"
#include "transcription/GridReplace.h"
#include "windows/EditorHost.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

frmForenames::frmForenames(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmForenames"));
    setWindowTitle(QStringLiteral("Pelkar Forename Editor"));

    mList = new QListWidget(this);
    mList->setObjectName(QStringLiteral("lbForenames"));
    mList->setSelectionMode(QAbstractItemView::SingleSelection);
    mEdit = new QLineEdit(this);
    mEdit->setObjectName(QStringLiteral("tbEdit"));
    // The filter on the box tints it while it has the focus (see eventFilter).
    mEdit->installEventFilter(this);

    const EditorControls c = LayOutEditor(this, mList, mEdit, QStringLiteral("Add &New Name"),
                                          QStringLiteral("Add this Name"), "cmdDelName",
                                          QStringLiteral("Delete Name"));
    mAddNew = c.addNew;
    mDoAdd = c.doAdd;
    mCancelAdd = c.cancelAdd;
    mDelName = c.del;
    mExit = c.exit;

    connect(mAddNew, &QPushButton::clicked, this, &frmForenames::cmdAddNew_Click);
    connect(mDoAdd, &QPushButton::clicked, this, &frmForenames::cmdDoAdd_Click);
    connect(mCancelAdd, &QPushButton::clicked, this, &frmForenames::cmdCancelAdd_Click);
    connect(mDelName, &QPushButton::clicked, this, &frmForenames::cmdDelName_Click);
    connect(mExit, &QPushButton::clicked, this, &frmForenames::cmdExit_Click);
    connect(mEdit, &QLineEdit::textChanged, this, &frmForenames::tbEdit_Change);
    // Every change of the selection chooses the name, by mouse or by keys,
    // so that the box (and so Delete Name) always holds the highlighted
    // name. The current row alone does not: the list makes its first row
    // current, unselected, when it first takes the focus.
    connect(mList, &QListWidget::itemSelectionChanged, this, &frmForenames::lbForenames_Click);

    RegisterForm(this, QStringLiteral("frmForenames"));

    // mHostHidden records that the host window was hidden, so that closing can pass this on to
    // EditorMayClose.
    Host().HideForm1();
    mHostHidden = true;
    // Without gForeNames the list starts empty, and every add ends in the "already exists" message
    // because AddName is never called.
    if (gForeNames)
        mList->addItems(gForeNames->ListAllForenames());
    // No row starts current, so nothing is chosen until the transcriber picks one.
    mList->setCurrentRow(-1);
    mMode = Browse;
    SetEditorMode();
    resize(520, 420);
}

frmForenames::~frmForenames() = default;

void frmForenames::SetEditorMode()
{
    // The do-add button may be enabled only when the box holds more than blanks; the two captions
    // are those the shared editor shows for this window.
    ApplyEditorMode({mDoAdd, mCancelAdd, mDelName, mAddNew, mExit, mEdit, mList}, mMode,
                    QStringLiteral("Add this Name"), !VbTrim(mEdit->text()).isEmpty(),
                    QStringLiteral("Delete Name"));
}

void frmForenames::cmdAddNew_Click()
{
    mEdit->clear();
    mMode = Add;
    SetEditorMode();
    // With no old name, tbEdit_Change enables the add button for any non-blank text.
    mOldName.clear();
    mEdit->setFocus();
}

void frmForenames::cmdCancelAdd_Click()
{
    mEdit->clear();
    mMode = Browse;
    SetEditorMode();
    // A rename given up leaves no old name behind: it would disable "Edit
    // Name" for that same name and title later messages.
    mOldName.clear();
    mSelected = nullptr;
    clearSelection();
}

void frmForenames::clearSelection()
{
    // Browsing highlights nothing, so that a click on the name last chosen
    // is a change of selection again. The current row stays, so that the
    // keys go on from where the transcriber was.
    mList->clearSelection();
}

void frmForenames::removeSelectedName()
{
    if (!mSelected)
        return;
    // The pointer is nulled before the item is deleted, so the window never keeps a dangling item.
    QListWidgetItem *gone = mList->takeItem(mList->row(mSelected));
    mSelected = nullptr;
    delete gone;
    clearSelection();
}

void frmForenames::cmdDelName_Click()
{
    // The name deleted is the box's text as it stands, while the row removed is the one it was
    // filled from.
    if (gForeNames)
        gForeNames->DeleteName(mEdit->text());
    removeSelectedName();
    mMode = Browse;
    mEdit->clear();
    SetEditorMode();
}

void frmForenames::cmdDoAdd_Click()
{
    // In Selected mode the button starts a rename: the trimmed name becomes mOldName, and
    // tbEdit_Change keeps the button disabled until the text differs from it.
    switch (mMode) {
    case Selected:
        mOldName = VbTrim(mEdit->text());
        mMode = Rename;
        SetEditorMode();
        mEdit->setFocus();
        break;
    case Add: {
        // An empty result means the list refused the name, which the message reports as a
        // duplicate.
        const QString added = gForeNames ? gForeNames->AddName(VbTrim(mEdit->text())) : QString();
        if (added.isEmpty()) {
            // The message is titled with mOldName, which is empty in Add mode.
            ShowMessage(QStringLiteral("That name already exists"), Mb::Exclamation, mOldName);
            return;
        }
        mList->addItem(added);
        mMode = Browse;
        mEdit->clear();
        SetEditorMode();
        break;
    }
    case Rename:
        doRename();
        break;
    default:
        break;
    }
}

void frmForenames::doRename()
{
    // The new name is added before the old one goes, so that a refused new
    // name loses nothing.
    const QString added = gForeNames ? gForeNames->AddName(VbTrim(mEdit->text())) : QString();
    if (added.isEmpty()) {
        ShowMessage(QStringLiteral("The new name already exists"), Mb::Exclamation);
        return;
    }
    // The new name goes at the end of the list and is not sorted in.
    mList->addItem(added);
    gForeNames->DeleteName(mOldName);
    removeSelectedName();

    // Renaming "Jno" to "John" asks whether to "replace all entries using Jno with John".
    const int answer = ShowMessage(QStringLiteral("Would you like me to replace all entries using ")
                                           + mOldName + QStringLiteral(" with ") + added,
                                   Mb::YesNo | Mb::Question, mOldName);
    if (answer == Mb::Yes) {
        const int count = ReplaceForenameInGrid(mOldName, added);
        ShowMessage(count == 0 ? QStringLiteral("No entries found")
                               : QString::number(count) + QStringLiteral(" Entries changed"),
                    Mb::Information, mOldName);
    }
    mEdit->clear();
    mMode = Browse;
    SetEditorMode();
    // The old name is cleared only now because each message above uses it as its title.
    mOldName.clear();
}

void frmForenames::cmdExit_Click()
{
    close();
}

void frmForenames::lbForenames_Click()
{
    // clearSelection also emits itemSelectionChanged, so an empty selection is expected here and
    // ends the method.
    const QList<QListWidgetItem *> picked = mList->selectedItems();
    QListWidgetItem *item = picked.isEmpty() ? nullptr : picked.constFirst();
    // A selection made during Add or Rename is ignored, so it cannot overwrite the name being
    // typed.
    if (!item || (mMode != Browse && mMode != Selected))
        return;
    mSelected = item;
    mMode = Selected;
    SetEditorMode();
    // setText comes after SetEditorMode and fires tbEdit_Change, whose enabling of the add button
    // holds for the new text.
    mEdit->setText(item->text());
}

void frmForenames::tbEdit_Change()
{
    const QString trimmed = VbTrim(mEdit->text());
    // While renaming "Jno", both "Jno " and "Jno" trim to the old name and leave the button
    // disabled; "John" enables it.
    mDoAdd->setEnabled(!trimmed.isEmpty() && trimmed != mOldName);
}

void frmForenames::closeEvent(QCloseEvent *event)
{
    if (EditorMayClose(mMode, mOldName, mHostHidden))
        event->accept();
    else
        event->ignore();
}

void frmForenames::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    PaintEditorBackground(this, painter);
    // The background is drawn first, then the base class paints over it.
    QWidget::paintEvent(event);
}

bool frmForenames::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mEdit) {
        if (event->type() == QEvent::FocusIn)
            TintEditBox(mEdit, true);
        else if (event->type() == QEvent::FocusOut)
            TintEditBox(mEdit, false);
    }
    // Focus events are never consumed: the box still gets them.
    return QWidget::eventFilter(watched, event);
}
