// The Options menu's commands: the working options of the pick lists, the
// entry boxes, the warnings, the row numbering and the batch-file naming.
// Every option lives in Project; an item's check mark only mirrors it, so
// each command reads the setting back after changing it (a setting that
// refuses changes while events are held off keeps its mark too). The
// settings file follows each change through Project's setters, so that a
// crash costs none of them.

#include "mainwindow/Form1.h"

#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/clsEvents.h"
#include "entry/DistrictBox.h"
#include "grid/FlexGrid.h"
#include "lists/PickListSink.h"
#include "mainwindow/Form1MenuItems.h"
#include "transcription/EntryBoxes.h"
#include "transcription/Recent_files.h"
#include "transcription/Transcription.h"
#include "windows/frmPickList.h"

#include <QAction>

namespace {

const QString kCrLf = QStringLiteral("\r\n");

frmPickList *PickListWindow()
{
    return qobject_cast<frmPickList *>(FindForm(QStringLiteral("frmPickList")));
}

bool PickListVisible()
{
    const frmPickList *pick = PickListWindow();
    return pick && pick->isVisible();
}

// Gives the grid column of the district field, or -1 when no transcription is loaded, so a test
// against gCurrentCol then matches no real column.
int DistrictColumn()
{
    return gTranscription ? gTranscription->DistrictCol() : -1;
}

// Gives the forename column in the same way, with -1 when there is no transcription.
int ForenameColumn()
{
    return gTranscription ? gTranscription->ForenamesCol() : -1;
}

// An option that only flips its setting.
struct PlainToggle
{
    // The object name of the menu item, used both to find the item and to set its mark again after
    // each click.
    const char *name;
    // Pointers to the Project getter and setter, called on the shared gProject through ->*-style
    // member calls.
    bool (Project::*get)() const;
    void (Project::*set)(bool);
    // When true, the click is refused while CantUseMenues() holds: the mark is set back from the
    // stored value and the setting stays as it was.
    bool guarded;
};

// Options wired by the generic loop in ConnectOptionCommands; a new on/off option needs only a row
// here, provided mMenus knows its item name. Five rows are guarded.
const PlainToggle kPlainToggles[] = {
    {"mnuAutotab", &Project::AutoTab, &Project::setAutoTab, true},
    {"mnuBeep", &Project::Beepit, &Project::setBeepit, false},
    {"mnuDontReformatPaste", &Project::DontformatPaste, &Project::setDontformatPaste, false},
    {"mnuDontReformatPicklist", &Project::DontformatPick, &Project::setDontformatPick, false},
    {"mnuIgnoreEnter", &Project::IgnoreEnter, &Project::setIgnoreEnter, false},
    {"mnuIgnoreOdd", &Project::IgnoreOdd, &Project::setIgnoreOdd, false},
    {"mnuOversizeBoxes", &Project::OverSize, &Project::setOverSize, false},
    {"mnuColWidths", &Project::RestoreColWidth, &Project::setRestoreColWidth, false},
    {"mnuPeriodSpace", &Project::PeriodSpace, &Project::setPeriodSpace, false},
    {"mnuWarnNewForename", &Project::ForenameWarning, &Project::setForenameWarning, false},
    {"mnuChangeWarning", &Project::ChangeWarning, &Project::setChangeWarning, false},
    {"mnu1letterwarn", &Project::SingleLetterWarning, &Project::setSingleLetterWarning, true},
    {"mnuAutoComplete", &Project::bForeGhost, &Project::setBForeGhost, true},
    {"mnuDistAuto", &Project::bDistGhost, &Project::setBDistGhost, true},
    {"mnuHidePassword", &Project::HidePassword, &Project::setHidePassword, false},
    {"mnuOsDrop", &Project::OversizedDrop, &Project::setOversizedDrop, false},
    {"mnuShowFullPath", &Project::ShowFullPath, &Project::setShowFullPath, false},
    {"mnuAaDIgnore", &Project::IgnoreAaD, &Project::setIgnoreAaD, true},
};

} // namespace

// Connects each Options item's triggered signal to its handler. Every handler returns at once when
// there is no gProject, so clicks before a project loads change nothing.
void Form1::ConnectOptionCommands()
{
    // A checkable item's command sets its own check mark.
    auto command = [this](const char *name, auto handler) {
        QAction *action = mMenus->item(QString::fromLatin1(name));
        // A name that mMenus does not know leaves the command unwired, with no error.
        if (!action)
            return;
        if (action->isCheckable())
            mMenus->releaseCheck(action);
        connect(action, &QAction::triggered, this, handler);
    };
    auto check = [this](const char *name, bool on) {
        if (QAction *action = mMenus->item(QString::fromLatin1(name)))
            action->setChecked(on);
    };
    // A missing item reads as unchecked. The Lumivark command uses this to read the mark back
    // after its dialog may have cleared it.
    auto checked = [this](const char *name) {
        QAction *action = mMenus->item(QString::fromLatin1(name));
        return action && action->isChecked();
    };
    auto enable = [this](const char *name, bool on) {
        if (QAction *action = mMenus->item(QString::fromLatin1(name)))
            action->setEnabled(on);
    };
    auto show = [this](const char *name, bool on) {
        if (QAction *action = mMenus->item(QString::fromLatin1(name)))
            action->setVisible(on);
    };
    // The standard list, the most-recent list and their separator are shown or hidden together.
    // They appear only while the district pick list is on.
    auto showDistrictKinds = [show](bool on) {
        show("mnuStdDistPicklist", on);
        show("mnuMRUDistPicklist", on);
        show("mnuDistSep", on);
    };

    for (const PlainToggle &t : kPlainToggles) {
        // t is copied into each handler, so the handler needs only the static table row.
        command(t.name, [this, t, check] {
            if (!gProject)
                return;
            Project &project = *gProject;
            if (t.guarded && CantUseMenues()) {
                check(t.name, (project.*t.get)());
                return;
            }
            (project.*t.set)(!(project.*t.get)());
            check(t.name, (project.*t.get)());
            const QLatin1String name(t.name);
            // Two options have side effects after the flip. ShowFullPath redraws the recent-files
            // menu in the new form. IgnoreAaD warns only when turned on for a year after 1864:
            // iYear 1870 warns, 1864 does not. The setting stays on either way.
            if (name == QLatin1String("mnuShowFullPath") && gRecentFiles) {
                gRecentFiles->ShowMenu();
            } else if (name == QLatin1String("mnuAaDIgnore") && project.IgnoreAaD()
                       && project.iYear() > 1864) {
                ShowMessage(QStringLiteral("Warning - Ignore Age at Death is normally only "
                                           "ignored prior to 1865"),
                            Mb::Exclamation, kProductName);
            }
        });
    }

    // The paste-texts window follows its own visibility, not the setting.
    command("mnuShowCopyPaste", [this, check] {
        if (!gProject)
            return;
        PasteTexts &paste = myCopyPaste();
        // The window's own visibility decides the direction. If the window was closed some other
        // way, the next click shows it again even though the stored setting was still true.
        if (!paste.isVisible()) {
            paste.setVisible(true);
            check("mnuShowCopyPaste", true);
            gProject->setCopyPaste(true);
            // Focus goes back to the entry boxes only after the window is shown.
            Boxes().GiveFocusBack();
        } else {
            paste.setVisible(false);
            check("mnuShowCopyPaste", false);
            gProject->setCopyPaste(false);
        }
    });

    // Row numbering: the three items act as one choice; choosing the one
    // already checked numbers the grid again all the same.
    const std::pair<const char *, const char *> numberings[] = {
        {"mnuNumberPelkar", "P"}, {"mnuNumberQuorvel", "Q"}, {"mnuNumberData", "D"}};
    for (const auto &[name, style] : numberings) {
        command(name, [this, check, name = name, style = style] {
            if (!gProject)
                return;
            // All three marks are cleared and the chosen one is set, so exactly one is checked
            // whatever the state was before.
            check("mnuNumberPelkar", false);
            check("mnuNumberQuorvel", false);
            check("mnuNumberData", false);
            check(name, true);
            // The style letter, P, Q or D, is what Project stores for the chosen numbering.
            gProject->setRowNumbering(QString::fromLatin1(style));
            if (gTranscription)
                gTranscription->RenumberAllRows(2);
            Boxes().GiveFocusBack();
        });
    }

    command("mnuShowStripes", [this, check] {
        if (!gProject)
            return;
        if (CantUseMenues()) {
            check("mnuShowStripes", gProject->Stripes());
            return;
        }
        // Stripes are refused while menus are locked, like the guarded plain toggles.
        gProject->setStripes(!gProject->Stripes());
        check("mnuShowStripes", gProject->Stripes());
        // Row 0 holds the titles and row 1 the batch's first page line.
        if (gTranscription) {
            // With fewer than three rows the loop does nothing, and no data row needs colouring.
            for (int row = 2; row < fgInput().Rows(); ++row)
                gTranscription->ColourRow(row);
        }
    });

    // Skip Surname and Vertical Tab exclude each other; turning either off
    // is always allowed.
    const QString bothTabs =
        QStringLiteral("Sorry but you can't select both Vertical Tabbing and Surname Skip");
    command("mnuSkipSurname", [this, check, bothTabs] {
        if (!gProject)
            return;
        Project &project = *gProject;
        // Turning Skip on is refused while VerticalTab is on. The mark is cleared because the
        // click may have checked it.
        if (!project.Skip() && project.VerticalTab()) {
            check("mnuSkipSurname", false);
            ShowMessage(bothTabs, Mb::Exclamation);
            return;
        }
        project.setSkip(!project.Skip());
        check("mnuSkipSurname", project.Skip());
    });
    command("mnuVertical", [this, check, bothTabs] {
        if (!gProject)
            return;
        Project &project = *gProject;
        // This is the mirror of the Skip test, with the roles of the two settings swapped.
        if (!project.VerticalTab() && project.Skip()) {
            check("mnuVertical", false);
            ShowMessage(bothTabs, Mb::Exclamation);
            return;
        }
        project.setVerticalTab(!project.VerticalTab());
        check("mnuVertical", project.VerticalTab());
    });

    command("mnuKeepPickVisible", [this, check] {
        if (!gProject)
            return;
        gProject->setKeepPickListVisible(!gProject->KeepPickListVisible());
        check("mnuKeepPickVisible", gProject->KeepPickListVisible());
        // Turning the option on shows the list at once. Turning it off leaves the list as it is.
        if (gProject->KeepPickListVisible())
            PickList().MakeVisible();
    });

    // While the list is docked it always moves with the window; the choice
    // waits for the list to be set free again.
    command("mnuMovePicklist", [this, check] {
        if (!gProject)
            return;
        // While docked, the click leaves MovePick untouched and only sets the mark back.
        if (gProject->DropDownPick()) {
            check("mnuMovePicklist", gProject->MovePick());
            return;
        }
        gProject->setMovePick(!gProject->MovePick());
        check("mnuMovePicklist", gProject->MovePick());
    });

    command("mnuDropDownPicklist", [this, check] {
        if (!gProject)
            return;
        Project &project = *gProject;
        if (CantUseMenues()) {
            check("mnuDropDownPicklist", project.DropDownPick());
            return;
        }
        // The floating position is saved before docking, so it can be used again once the list
        // floats.
        if (!project.DropDownPick())
            project.SavePickPosition();
        project.setDropDownPick(!project.DropDownPick());
        check("mnuDropDownPicklist", project.DropDownPick());
        // The list and the boxes must not react to a half-made change.
        EventsOffGuard quiet;
        frmPickList *pick = PickListWindow();
        if (pick)
            pick->ApplyWindowKind();
        if (!project.DropDownPick()) {
            // Undocking gives back the MovePick value that docking stored in bMoveState. For
            // example, with MovePick false, docking saves false and forces true; undocking sets it
            // back to false.
            project.setMovePick(project.bMoveState());
            if (pick)
                pick->setWindowTitle(QStringLiteral("Picklist"));
            // After undocking, the list is shown and placed only while the forename or district
            // list is on.
            if (project.ForePick() || project.DistPick()) {
                PickList().MakeVisible();
                PositionPickList();
            }
        } else {
            project.setBMoveState(project.MovePick());
            project.setMovePick(true);
            if (pick) {
                pick->setVisible(false);
                pick->setWindowTitle(QString());
            }
            // A docked list is placed at once only when the cursor is on the district or forename
            // column; elsewhere it stays hidden.
            if (gCurrentCol == DistrictColumn() || gCurrentCol == ForenameColumn())
                Position_DropDown();
        }
        // The move mark is refreshed because either branch may have changed MovePick.
        check("mnuMovePicklist", project.MovePick());
        Boxes().GiveFocusBack();
    });

    command("mnuDistrictPicklist", [this, check, enable, showDistrictKinds] {
        if (!gProject)
            return;
        Project &project = *gProject;
        if (CantUseMenues()) {
            check("mnuDistrictPicklist", project.DistPick());
            return;
        }
        // The new value is worked out before the setter runs, and both branches go by it.
        const bool on = !project.DistPick();
        // The list is cleared before the switch, so entries of the old kind do not linger.
        PickList().PickClear();
        project.setDistPick(on);
        check("mnuDistrictPicklist", project.DistPick());
        // With the cursor on the forename column and the forename list on, the shared window is
        // still needed, so it is not hidden.
        const bool forenameListStays = gCurrentCol == ForenameColumn() && project.ForePick();
        if (on) {
            ApplyPickListFont();
            // Turning the list on hides it unless the cursor is on the district column or the
            // forename list keeps it. On the district column a hidden list is shown instead.
            if (gCurrentCol != DistrictColumn() && !forenameListStays)
                project.HidePickIfNotWanted();
            if (gCurrentCol == DistrictColumn() && !PickListVisible()) {
                PickList().MakeVisible();
                Boxes().GiveFocusBack();
            }
            Hook();
            showDistrictKinds(true);
            // Change Pick Rows stays enabled while at least one of the two lists is on. Turning
            // one list off disables it only when the other is off too.
            enable("mnuChangePickRows", true);
        } else {
            if (!forenameListStays)
                project.HidePickIfNotWanted();
            if (!project.ForePick())
                enable("mnuChangePickRows", false);
            showDistrictKinds(false);
        }
    });

    command("mnuForenamePicklist", [this, check, enable] {
        if (!gProject)
            return;
        Project &project = *gProject;
        const bool wanted = !project.ForePick();
        project.setForePick(wanted);
        check("mnuForenamePicklist", project.ForePick());
        // Held off events refuse the change: nothing more to do.
        if (project.ForePick() != wanted)
            return;
        // The list is cleared only once the change has been accepted.
        PickList().PickClear();
        const bool districtListStays = gCurrentCol == DistrictColumn() && project.DistPick();
        if (wanted) {
            enable("mnuChangePickRows", true);
            ApplyPickListFont();
            if (gCurrentCol != ForenameColumn() && !districtListStays)
                project.HidePickIfNotWanted();
            // On its own column with the list hidden, this command returns focus but does not call
            // MakeVisible, unlike the district command.
            if (gCurrentCol == ForenameColumn() && !PickListVisible())
                Boxes().GiveFocusBack();
        } else {
            if (!districtListStays)
                project.HidePickIfNotWanted();
            if (!project.DistPick())
                enable("mnuChangePickRows", false);
        }
    });

    command("mnuStdDistPicklist", [this, check] {
        if (!gProject)
            return;
        // The standard and most-recent items act as a pair. This item always selects the standard
        // kind, so clicking it when it is already checked reapplies that choice.
        check("mnuMRUDistPicklist", false);
        check("mnuStdDistPicklist", true);
        gProject->setDistPickStd(true);
        // The district box is laid over its cell again (which fills the
        // list anew) only on its own column, where elsewhere it would take
        // the text of a cell that is not a district, and only while nothing
        // is typed in it, which would be lost; the list then fills with
        // the next key.
        if (gCurrentCol == DistrictColumn() && gDistrictBox && !gDistrictBox->Edited()) {
            // The list is emptied first only when the district list is on.
            if (gProject->DistPick())
                PickList().PickClear();
            gDistrictBox->Show();
        }
    });

    command("mnuMRUDistPicklist", [this, check] {
        if (!gProject)
            return;
        Project &project = *gProject;
        if (CantUseMenues()) {
            check("mnuMRUDistPicklist", !project.DistPickStd());
            return;
        }
        // The setting is flipped, not set false, so clicking a checked MRU item switches back to
        // standard. Both marks come from the one setting and so stay opposite: DistPickStd true
        // becomes false, MRU checked and Std unchecked.
        project.setDistPickStd(!project.DistPickStd());
        check("mnuMRUDistPicklist", !project.DistPickStd());
        check("mnuStdDistPicklist", project.DistPickStd());
        if (gCurrentCol == DistrictColumn() && project.DistPick())
            PickList().PickClear();
    });

    command("mnuLumivarkNaming", [this, check, checked, enable] {
        if (!gProject)
            return;
        Project &project = *gProject;
        if (CantUseMenues()) {
            check("mnuLumivarkNaming", project.bLumivark());
            return;
        }
        // The old name is taken before any change, so SaveWithNewName can use it.
        const QString oldName = project.BatchName();
        const bool on = !project.bLumivark();
        // The mark is set ahead of the dialog, and the setting is later read from the mark.
        // Turning the option off skips the dialog and stores false.
        check("mnuLumivarkNaming", on);
        // No Letter can be changed only while Lumivark naming is checked.
        enable("mnuNoLumivarkLetter", on);
        if (on) {
            check("mnuNoLumivarkLetter", project.bLumivarkNoLetter());
            const QStringList lines = {
                QStringLiteral("Warning, You have selected to use Lumivark filename format."),
                QStringLiteral("This format is no longer recommended."),
                QStringLiteral("You should ONLY use this option if your syndicate Coodinator has "
                               "requested it."),
                QStringLiteral("If you are uncertain you should not use this option before "
                               "checking with your coordinator."),
                QStringLiteral("Are you certain you want to change to Lumivark filenames?"),
            };
            // Answering No puts both marks back and returns before anything is stored or saved.
            if (ShowMessage(lines.join(kCrLf), Mb::YesNo | Mb::Exclamation, kProductName)
                == Mb::No) {
                check("mnuLumivarkNaming", false);
                enable("mnuNoLumivarkLetter", false);
                return;
            }
        }
        project.setBLumivark(checked("mnuLumivarkNaming"));
        // The batch name is rebuilt from the new setting, then the batch is saved under it.
        project.setBatchName(project.BuildBatchName());
        SaveWithNewName(oldName);
    });

    command("mnuNoLumivarkLetter", [this, check, checked] {
        if (!gProject)
            return;
        Project &project = *gProject;
        if (CantUseMenues()) {
            check("mnuNoLumivarkLetter", project.bLumivarkNoLetter());
            return;
        }
        const QString oldName = project.BatchName();
        project.setBLumivarkNoLetter(!project.bLumivarkNoLetter());
        check("mnuNoLumivarkLetter", project.bLumivarkNoLetter());
        EventsOffGuard quiet;
        // The name is rebuilt only while Lumivark naming is checked. Otherwise the letter choice
        // is only stored and used when that naming is turned on later.
        if (checked("mnuLumivarkNaming")) {
            project.setBatchName(project.BuildBatchName());
            SaveWithNewName(oldName);
        }
    });
}
