// The Formatting menu (how each name column is cased, and re-casing what is
// already typed) and the Edit menu's font, colour and pick-list row commands.

#include "mainwindow/Form1.h"

#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"
#include "entry/DistrictBox.h"
#include "entry/ForenameBox.h"
#include "entry/myRichTextbox.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridView.h"
#include "mainwindow/Form1MenuItems.h"
#include "transcription/Change_Monitor.h"
#include "transcription/EntryBoxes.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"
#include "windows/Choose_Font.h"
#include "windows/frmPickList.h"

#include <QAction>
#include <QFont>
#include <QPalette>
#include <QTreeWidget>

namespace {

// A column whose case is one letter: "M" name case, "U" upper, "L" lower,
// "D" as typed, in the order of the submenu's items.
struct LetterCaseMenu
{
    // Item names are indexed by position k, the same index used for kCaseLetters, so clicking
    // items[1] of any column stores "U".
    const char *items[4]; // Name Case, Upper Case, Lower Case, As Typed
    const char *label;    // as the conversion question names the column
    // The Project setter that stores the chosen case letter; it is called only when gProject
    // exists.
    void (Project::*set)(const QString &);
    // The Transcription getter for the grid column to re-case; when there is no transcription, -1
    // is passed on instead.
    int (Transcription::*column)() const;
};

// The four name columns share one handler shape, so each row gives everything one handler needs:
// the item names, the question label, the setter and the column getter.
const LetterCaseMenu kLetterMenus[] = {
    {{"mnuNameCaseSurnames", "mnuUpCaseSurnames", "mnuLowCaseSurnames", "mnuLeaveCaseSurnames"},
     "Surnames",
     &Project::setSurnameCase,
     &Transcription::SurnameCol},
    {{"mnuNameCaseSpouse", "mnuUpCaseSpouse", "mnuLowCaseSpouse", "mnuLeaveCaseSpouse"},
     "Spouse Names",
     &Project::setSpouseNameCase,
     &Transcription::SpouseCol},
    {{"mnuNameCaseMother", "mnuUpCaseMother", "mnuLowCaseMother", "mnuLeaveCaseMother"},
     "Mother Names",
     &Project::setMotherNameCase,
     &Transcription::MotherCol},
    {{"mnuNameCaseForename", "mnuUpCaseForename", "mnuLowcaseForename", "mnuLeaveCaseForename"},
     "Forenames",
     &Project::setForenameCase,
     &Transcription::ForenamesCol},
};

// For example, clicking mnuLowCaseMother (k=2) stores "L" through setMotherNameCase.
const char *const kCaseLetters[] = {"M", "U", "L", "D"};

// Districts keep four separate flags rather than one letter; kDistrictSetters[k] belongs to
// kDistrictItems[k].
const char *const kDistrictItems[] = {"mnuNameCaseDistrict", "mnuUpCaseDistricts",
                                      "mnuLowCaseDistricts", "mnuLeaveCaseDistricts"};
void (Project::*const kDistrictSetters[])(bool) = {
    &Project::setDistrictName, &Project::setDistrictUpper, &Project::setDistrictLower,
    &Project::setDistrictLeave};

// Date of birth has no name case: index 0 is upper, 1 lower and 2 leave, so the upper and lower
// flags passed on below are k==0 and k==1, unlike in the other menus.
const char *const kDoBItems[] = {"mnuUppercaseDoB", "mnuLowercaseDoB", "mnuLeavecaseDoB"};
void (Project::*const kDoBSetters[])(bool) = {&Project::setDoBUpper, &Project::setDoBLower,
                                              &Project::setDoBLeave};

} // namespace

// Needs mMenus to hold every named item already, since take asserts that each one exists.
void Form1::ConnectFormattingCommands()
{
    // The items' commands set their check marks from here on.
    const auto take = [this](const char *name) {
        QAction *action = mMenus->item(QString::fromLatin1(name));
        Q_ASSERT(action);
        mMenus->releaseCheck(action);
        return action;
    };

    for (const LetterCaseMenu &menu : kLetterMenus) {
        // An array captured by copy is copied whole, so each handler holds the four action
        // pointers of its own submenu.
        QAction *items[4];
        for (int k = 0; k < 4; ++k)
            items[k] = take(menu.items[k]);
        for (int k = 0; k < 4; ++k) {
            connect(items[k], &QAction::triggered, this, [this, menu, items, k](bool checked) {
                // A click on the checked item changes nothing.
                if (!checked) {
                    // Qt clears the check of a checkable action that is clicked while checked;
                    // checking it again keeps one item of the group checked.
                    items[k]->setChecked(true);
                    return;
                }
                for (int other = 0; other < 4; ++other) {
                    if (other != k)
                        items[other]->setChecked(false);
                }
                // With no project the check marks still move, but nothing is stored or converted.
                if (!gProject)
                    return;
                (gProject->*menu.set)(QString::fromLatin1(kCaseLetters[k]));
                // As typed leaves the entries as they are: nothing to ask.
                if (k == 3)
                    return;
                // A column of -1 fails ConvertColumnCase's column test, so nothing is asked.
                const int col = gTranscription ? (gTranscription->*menu.column)() : -1;
                // k==1 asks for upper case and k==2 for lower; name case (k==0) passes both as
                // false.
                ConvertColumnCase(QString::fromLatin1(menu.label), col, k == 1, k == 2);
            });
        }
    }

    QAction *district[4];
    for (int k = 0; k < 4; ++k)
        district[k] = take(kDistrictItems[k]);
    for (int k = 0; k < 4; ++k) {
        const auto setDistrict = kDistrictSetters[k];
        connect(district[k], &QAction::triggered, this,
                [this, district, k, setDistrict](bool checked) {
            // Name Case stays checked when clicked again; the other three
            // are toggles, and unchecking one leaves none checked.
            if (k == 0 && !checked) {
                district[k]->setChecked(true);
                return;
            }
            // The setter gets the new check state, so unchecking a toggle clears its stored flag
            // before returning.
            if (gProject)
                (gProject->*setDistrict)(checked);
            if (!checked)
                return;
            // setChecked emits toggled, not triggered, so clearing the other marks here does not
            // run their setters or reset their stored flags.
            for (int other = 0; other < 4; ++other) {
                if (other != k)
                    district[other]->setChecked(false);
            }
            const int col = gTranscription ? gTranscription->DistrictCol() : -1;
            ConvertColumnCase(QStringLiteral("Districts"), col, k == 1, k == 2);
        });
    }

    QAction *dob[3];
    for (int k = 0; k < 3; ++k)
        dob[k] = take(kDoBItems[k]);
    for (int k = 0; k < 3; ++k) {
        const auto setDoB = kDoBSetters[k];
        connect(dob[k], &QAction::triggered, this, [this, dob, k, setDoB](bool checked) {
            if (gProject)
                (gProject->*setDoB)(checked);
            if (!checked)
                return;
            for (int other = 0; other < 3; ++other) {
                if (other != k)
                    dob[other]->setChecked(false);
            }
            // Leave (k==2) stores its flag and re-cases nothing.
            if (k == 2)
                return;
            const int col = gTranscription ? gTranscription->DoBCol() : -1;
            ConvertColumnCase(QStringLiteral("DoB"), col, k == 0, k == 1);
        });
    }

    connect(mMenus->item(QStringLiteral("mnuChangeFont")), &QAction::triggered, this,
            &Form1::mnuChangeFont_Click);
    connect(mMenus->item(QStringLiteral("mnuChangePickFont")), &QAction::triggered, this,
            &Form1::mnuChangePickFont_Click);
    connect(mMenus->item(QStringLiteral("mnuChangePickRows")), &QAction::triggered, this,
            &Form1::mnuChangePickRows_Click);
}

// toUpper and toLower only shape the question; ConvertColumn is given just the column and returns
// how many cells it changed.
void Form1::ConvertColumnCase(const QString &label, int column, bool toUpper, bool toLower)
{
    EventsOffGuard quiet;
    // A column the batch does not have holds nothing to re-case.
    const bool hasColumn = gTranscription && column >= 1 && column < mGrid->Cols();
    if (hasColumn && mGrid->Rows() > 2) {
        const QString question = Transcription::ColumnCaseQuestion(label, toUpper, toLower);
        if (ShowMessage(question, Mb::YesNo | Mb::Question, kProductName) == Mb::Yes) {
            const int changed = gTranscription->ConvertColumn(column);
            // The column being edited also shows its text in an entry box, which must take the new
            // case too; districts and forenames have their own boxes, and any other column uses
            // the rich text box.
            if (gCurrentCol == column) {
                if (column == gTranscription->DistrictCol() && gDistrictBox)
                    gDistrictBox->CaseChange();
                else if (column == gTranscription->ForenamesCol() && gForenameBox)
                    gForenameBox->CaseChange();
                else if (gRichTextbox)
                    gRichTextbox->CaseChange(column);
            }
            // A conversion that changed no cell leaves the change state and the work file as they
            // were.
            if (changed > 0) {
                if (gChangeMonitor)
                    gChangeMonitor->Changed();
                // Rows are written to the work file only as they are left:
                // after a crash the rows re-cased here would come back in
                // their old case.
                if (gWorkFile)
                    gWorkFile->SaveGridToWork();
            }
        }
    }
}

// The dialog opens on the grid's present font and text colour, with the size rounded to whole
// points.
void Form1::mnuChangeFont_Click()
{
    if (CantUseMenues() || !gProject)
        return;
    const QFont present = mGrid->Font();
    FontChoice font{present.family(), int(VbRound(present.pointSizeF())), present.bold(),
                    present.italic(),
                    colourToStored(mGridView->palette().color(QPalette::Text))};
    // A cancelled dialog changes nothing, not even the layout.
    if (!ChooseFontDialog(font))
        return;
    {
        EventsOffGuard quiet;
        gProject->Set_Font(font.name, font.size, font.bold, font.italic, font.colour);
        // The grid takes the font and colour; the entry boxes the font two
        // points larger, their colour unchanged.
        ApplyGridFont();
    }
    // Runs after the guard's scope ends, once the new font is stored and applied.
    myResizer().FormResize();
}

// An open pick list supplies the starting values; with none, the values saved in the project are
// used.
void Form1::mnuChangePickFont_Click()
{
    if (CantUseMenues() || !gProject)
        return;
    auto *pickList = qobject_cast<frmPickList *>(FindForm(QStringLiteral("frmPickList")));
    QTreeWidget *list = pickList ? pickList->lvPick() : nullptr;
    FontChoice font{gProject->Pfontname(), gProject->PFontSize(), gProject->PFontBold(),
                    gProject->PFontItal(), gProject->PFontColour()};
    if (list) {
        const QFont present = list->font();
        font = {present.family(), int(VbRound(present.pointSizeF())), present.bold(),
                present.italic(), colourToStored(list->palette().color(QPalette::Text))};
    }
    if (ChooseFontDialog(font)) {
        if (pickList) {
            // Starts from the list's own font so attributes the dialog does not set are kept; a
            // size below 1 becomes 1 point.
            QFont chosen = list->font();
            chosen.setFamily(font.name);
            chosen.setPointSize(std::max(1, font.size));
            chosen.setBold(font.bold);
            chosen.setItalic(font.italic);
            list->setFont(chosen);
            QPalette palette = list->palette();
            palette.setColor(QPalette::Text, colourFromStored(font.colour));
            list->setPalette(palette);
            // The window and its list both take the font, and WindowText gets the colour so the
            // window's own labels follow the list.
            pickList->setFont(chosen);
            QPalette windowPalette = pickList->palette();
            windowPalette.setColor(QPalette::WindowText, colourFromStored(font.colour));
            pickList->setPalette(windowPalette);
            pickList->NewFontSize();
            myResizer().ResetBox();
        }
        // Stored even when no pick list is open, so the next one opens with it.
        gProject->Set_PickFont(font.name, font.size, font.bold, font.italic, font.colour);
    }
    // Focus returns whether the dialog was accepted or cancelled.
    Boxes().GiveFocusBack();
}

void Form1::mnuChangePickRows_Click()
{
    if (CantUseMenues())
        return;
    const std::optional<QString> answer = InputBox(
        QStringLiteral("Please enter the number of rows to display in the Picklist (1-999)"),
        kProductName, QString());
    // A cancelled box gives no value and is read as an empty answer.
    const PickRowsAnswer rows = ReadPickRowsAnswer(answer.value_or(QString()));
    switch (rows.kind) {
    // Returns without giving focus back, unlike the two error cases, which fall through to
    // GiveFocusBack.
    case PickRowsAnswer::Nothing:
        return;
    case PickRowsAnswer::NotANumber:
        ShowMessage(QStringLiteral("Sorry - it must be a number"), Mb::Exclamation, kProductName);
        break;
    case PickRowsAnswer::OutOfRange:
        ShowMessage(QStringLiteral("The value must be in the range 1 to 999"), Mb::Exclamation,
                    kProductName);
        break;
    case PickRowsAnswer::Rows:
        // An open pick list applies the new count itself; with none, only the project setting
        // changes, and with no project nothing does.
        if (auto *pickList =
                qobject_cast<frmPickList *>(FindForm(QStringLiteral("frmPickList"))))
            pickList->ChangeRows(rows.rows);
        else if (gProject)
            gProject->setPickRows(rows.rows);
        break;
    }
    Boxes().GiveFocusBack();
}
