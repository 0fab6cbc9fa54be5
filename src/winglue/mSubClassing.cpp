#include "winglue/mSubClassing.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/clsEvents.h"

namespace {
MainWindowPlace *gMainWindow = nullptr;
int gRecordedLeft = 0;
int gRecordedTop = 0;

bool eventsHeldOff()
{
    return gEvents && gEvents->NoEvents();
}

void storePickPlace(const QRect &pick, PlaceChanges changed)
{
    if (changed.height)
        gProject->setPickHeight(pick.height());
    // A place the system does not tell (it reads 0,0) never replaces one kept.
    if (changed.place && Services::screen().placesWindows()) {
        gProject->setPickleft(pick.left());
        gProject->setPicktop(pick.top());
    }
    if (changed.width)
        gProject->setPickWidth(pick.width());
}
} // namespace

void SetMainWindowPlace(MainWindowPlace *mainWindow)
{
    gMainWindow = mainWindow;
}

void RecordMainWindowPosition(int left, int top)
{
    gRecordedLeft = left;
    gRecordedTop = top;
}

int RecordedMainWindowLeft()
{
    return gRecordedLeft;
}

int RecordedMainWindowTop()
{
    return gRecordedTop;
}

void OnMainWindowMoved()
{
    // A minimised window has no place worth keeping, and the pick list is
    // hidden with it.
    if (eventsHeldOff() || !gProject || !gMainWindow || gMainWindow->mainMinimised())
        return;
    Project &project = *gProject;
    Project::PickWindow *pick = Project::pickWindow();
    const QRect main = gMainWindow->mainGeometry();

    if (project.MovePick() && gMainWindow->mainVisible()) {
        if (project.DropDownPick()) {
            gMainWindow->Position_DropDown();
        } else if (pick) {
            // From the list's own place, not from where it stands aside
            // for the entry box for the while.
            const QPoint place = pick->pickPlace();
            const int left = place.x() + (main.left() - gRecordedLeft);
            const int top = place.y() + (main.top() - gRecordedTop);
            {
                EventsOffGuard quiet;
                pick->movePick(left, top);
            }
            // Dragged along by the transcriber's move: the place is theirs.
            if (!pick->pickMinimised() && Services::screen().placesWindows()) {
                project.setPickleft(left);
                project.setPicktop(top);
            }
        }
    } else if (!project.DropDownPick() && pick && pick->pickVisible()
               && gMainWindow->mainVisible() && Services::screen().placesWindows()) {
        // The list stays at its place, put again there so that it stands
        // clear of the entry box wherever the main window has gone.
        const QPoint place = pick->pickPlace();
        EventsOffGuard quiet;
        pick->movePick(place.x(), place.y());
    }

    const PlaceChanges changed = gMainWindow->mainChanges();
    if (changed.place && Services::screen().placesWindows()) {
        project.setForm1left(main.left());
        project.setForm1Top(main.top());
    }
    if (changed.height)
        project.setForm1Height(main.height());
    if (changed.width)
        project.setForm1Width(main.width());
    RecordMainWindowPosition(main.left(), main.top());

    if (!project.DropDownPick() && pick && !pick->pickMinimised())
        storePickPlace(pick->pickGeometry(), pick->pickChanges());
    // A crash must not cost the window's place; a drag is written once it
    // stops.
    project.SaveSettingsSoon();
}

void OnPickListMoved()
{
    if (eventsHeldOff() || !gProject || !gMainWindow)
        return;
    Project::PickWindow *pick = Project::pickWindow();
    if (!pick || !pick->pickVisible() || !gMainWindow->mainVisible())
        return;
    storePickPlace(pick->pickGeometry(), pick->pickChanges());
    gProject->SaveSettingsSoon();
}
