/*
 * Holds the option, window-place and font setters and readers of Project. A setter that stores a
 * value the settings file keeps goes through keep, which marks the settings changed only when the
 * value differs. Setters of options the program's own control changes can echo refuse assignments
 * while events are off. Window places and sizes are plain assignments, not marked, and are held to
 * the screen, measured in twips from Services::screen(). SaveProject and RememberCols copy the
 * grid's column widths into the table of the current layout before SetRegistryValues writes every
 * key.
 */
#include "core/Project.h"

#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/clsEvents.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

// The program's own changes to its controls raise the same change events as
// the transcriber's; while events are off, those echoes must not change an
// option.
bool eventsSuppressed()
{
    // With no gEvents object yet, nothing is suppressed, so the guarded setters take effect.
    return gEvents && gEvents->NoEvents();
}

int screenWidthTwips()
{
    ScreenMetrics &screen = Services::screen();
    // Pixels times twips per pixel, rounded: a 1920-pixel screen at 15 twips per pixel gives
    // 28800.
    return int(VbRound(screen.screenRect().width() * screen.twipsPerPixelX()));
}

int screenHeightTwips()
{
    ScreenMetrics &screen = Services::screen();
    return int(VbRound(screen.screenRect().height() * screen.twipsPerPixelY()));
}

} // namespace

Project::Project() = default;

// The trace file closes with its QFile.
Project::~Project()
{
    // The timers are QPointers, so one the application has already deleted reads null and the
    // delete does nothing.
    delete mChangeTimer;
    delete mSettleTimer;
}

// ---- Case options ---------------------------------------------------------

void Project::setSurnameCase(const QString &mode)
{
    // Upper-casing before keep means "u" over a stored "U" marks nothing changed.
    keep(mSurnameCase, VbUCase(mode));
}

void Project::setSpouseNameCase(const QString &mode)
{
    keep(mSpouseNameCase, VbUCase(mode));
}

void Project::setMotherNameCase(const QString &mode)
{
    keep(mMotherNameCase, VbUCase(mode));
}

QString Project::ForenameCase() const
{
    // Upper-cased on reading too, so a lower-case letter that reached the field by any route reads
    // upper-case.
    return VbUCase(mForenameCase);
}

void Project::setForenameCase(const QString &mode)
{
    keep(mForenameCase, VbUCase(mode));
}

void Project::clearDistrictCase()
{
    // Each flag goes through keep, so only flags that were on mark the settings changed.
    keep(mDistrictUpper, false);
    keep(mDistrictLower, false);
    keep(mDistrictLeave, false);
    keep(mDistrictName, false);
}

void Project::setDistrictUpper(bool on)
{
    // Turning one on clears the others first: with Upper on, setDistrictLower(true) leaves only
    // Lower. Turning one off touches only it and can leave none on.
    if (on)
        clearDistrictCase();
    keep(mDistrictUpper, on);
}

void Project::setDistrictLower(bool on)
{
    if (on)
        clearDistrictCase();
    keep(mDistrictLower, on);
}

void Project::setDistrictLeave(bool on)
{
    if (on)
        clearDistrictCase();
    keep(mDistrictLeave, on);
}

void Project::setDistrictName(bool on)
{
    if (on)
        clearDistrictCase();
    keep(mDistrictName, on);
}

void Project::clearDoBCase()
{
    keep(mDoBUpper, false);
    keep(mDoBLower, false);
    keep(mDoBLeave, false);
}

void Project::setDoBUpper(bool on)
{
    if (on)
        clearDoBCase();
    keep(mDoBUpper, on);
}

void Project::setDoBLower(bool on)
{
    if (on)
        clearDoBCase();
    keep(mDoBLower, on);
}

void Project::setDoBLeave(bool on)
{
    if (on)
        clearDoBCase();
    keep(mDoBLeave, on);
}

QString Project::DoBCase() const
{
    // Upper wins over Lower; Leave alone, or no flag at all, reads "D".
    if (mDoBUpper)
        return QStringLiteral("U");
    if (mDoBLower)
        return QStringLiteral("L");
    return QStringLiteral("D");
}

QString Project::RowNumbering() const
{
    switch (mRowNumbering) {
    case 0:
        return QStringLiteral("P");
    case 1:
        return QStringLiteral("Q");
    case 2:
        return QStringLiteral("D");
    default:
        return QString();
    }
}

void Project::setRowNumbering(const QString &style)
{
    // The comparison is exact, so "p" or "PQ" leaves the stored style unchanged.
    if (style == QLatin1String("P"))
        keep(mRowNumbering, 0);
    else if (style == QLatin1String("Q"))
        keep(mRowNumbering, 1);
    else if (style == QLatin1String("D"))
        keep(mRowNumbering, 2);
}

// ---- Guarded options --------------------------------------------------------

void Project::setAutoTab(bool on)
{
    // The same guard applies to each setter down to setBLumivarkNoLetter.
    if (!eventsSuppressed())
        keep(mAutoTab, on);
}

void Project::setSingleLetterWarning(bool on)
{
    if (!eventsSuppressed())
        keep(mSingleLetterWarning, on);
}

void Project::setForenameWarning(bool on)
{
    if (!eventsSuppressed())
        keep(mForenameWarning, on);
}

void Project::setChangeWarning(bool on)
{
    if (!eventsSuppressed())
        keep(mChangeWarning, on);
}

void Project::setDistPick(bool on)
{
    if (!eventsSuppressed())
        keep(mDistPick, on);
}

void Project::setForePick(bool on)
{
    if (!eventsSuppressed())
        keep(mForePick, on);
}

void Project::setDropDownPick(bool on)
{
    if (!eventsSuppressed())
        keep(mDropDownPick, on);
}

void Project::setOverSize(bool on)
{
    if (!eventsSuppressed())
        keep(mOverSize, on);
}

void Project::setCPHeight(int twips)
{
    // Stored directly rather than through keep, so a new size does not mark the settings changed.
    // A negative value is stored as 0.
    if (!eventsSuppressed())
        mCPHeight = std::max(twips, 0);
}

int Project::CPHeight() const
{
    return std::max(mCPHeight, 0);
}

void Project::setCPWidth(int twips)
{
    if (!eventsSuppressed())
        mCPWidth = std::max(twips, 0);
}

int Project::CPWidth() const
{
    return std::max(mCPWidth, 0);
}

void Project::setCPSize(float size)
{
    if (!eventsSuppressed())
        mCPSize = size;
}

void Project::setBLumivark(bool on)
{
    if (!eventsSuppressed())
        keep(mbLumivark, on);
}

void Project::setBLumivarkNoLetter(bool on)
{
    if (!eventsSuppressed())
        keep(mbLumivarkNoLetter, on);
}

// ---- Pick list --------------------------------------------------------------

void Project::setDistPickStd(bool standard)
{
    // The two flags are kept opposite: standard true sets the most-recently-used flag false.
    keep(mDistPickStd, standard);
    keep(mMRUPicklist, !standard);
}

int Project::Pickleft() const
{
    // A stored place beyond the screen's width reads as 0: on a 28800-twip screen, 30000 reads 0.
    return (mPickleft >= 0 && mPickleft <= screenWidthTwips()) ? mPickleft : 0;
}

void Project::setPickleft(int twips)
{
    if (mDropDownPick)
        return;
    // Clamped into 0 to screen width less 500: 29000 on a 28800-twip screen stores 28300. It is
    // not marked changed.
    mPickleft = std::min(std::max(twips, 0), screenWidthTwips() - 500);
}

int Project::Picktop() const
{
    return (mPicktop >= 0 && mPicktop <= screenHeightTwips() - 100) ? mPicktop : 0;
}

void Project::setPicktop(int twips)
{
    if (mDropDownPick)
        return;
    // Unlike the left edge, an out-of-range top is not clamped but ignored: the previous top
    // stays.
    if (twips >= 0 && twips < screenHeightTwips() - 500)
        mPicktop = twips;
}

void Project::setPickWidth(int twips)
{
    if (!mDropDownPick)
        mPickWidth = twips;
}

int Project::PickHeight() const
{
    // The reader also enforces 200, so a field still 0 before loading reads 200.
    return std::max(mPickHeight, 200);
}

void Project::setPickHeight(int twips)
{
    mPickHeight = std::max(twips, 200);
}

// ---- Grid columns -------------------------------------------------------------

void Project::setRestoreColWidth(bool on)
{
    keep(mRestoreColWidth, on);
}

void Project::setColType(int columns)
{
    // Five columns select row 1 of the width table, six select row 2.
    if (columns == 5) {
        mColType = 1;
    } else if (columns == 6) {
        mColType = 2;
    } else {
        ShowMessage(QStringLiteral("Invalid number of columns=") + QString::number(columns),
                    Mb::OkOnly);
    }
}

int Project::ColWidth(int col) const
{
    // mColType picks the row (1 to row 0, 2 to row 1); col indexes one of its six widths.
    if (mColType < 1 || mColType > 2 || col < 0 || col > 5)
        return -1;
    return mColWidths[mColType - 1][col];
}

void Project::RememberCols()
{
    if (TakeColumnWidths())
        SetRegistryValues();
}

bool Project::TakeColumnWidths()
{
    // Returning false here keeps RememberCols from writing the settings.
    if (!mGrid || mColType == 0)
        return false;
    const int count = mGrid->columnCount();
    if (count < 5)
        return false;
    // The five-column layout copies columns 0 to 4 and leaves the sixth width as it was. A
    // five-column grid under the six-column layout copies only five.
    const int wanted = mColType == 1 ? 5 : 6;
    for (int col = 0; col < std::min(wanted, count); ++col)
        mColWidths[mColType - 1][col] = mGrid->columnWidthTwips(col);
    return true;
}

void Project::SaveProject()
{
    // With Form1 loaded but no grid set, RememberCols writes nothing, so this path saves only when
    // widths were taken.
    if (IsFormLoaded(QStringLiteral("Form1")))
        RememberCols();
    else
        SetRegistryValues();
}

// ---- Scan viewer and ruler --------------------------------------------------------

int Project::Scanleft() const
{
    return std::max(mScanleft, 0);
}

void Project::setScanleft(int twips)
{
    mScanleft = std::max(twips, 0);
}

int Project::ScanTop() const
{
    return std::max(mScanTop, 0);
}

void Project::setScanTop(int twips)
{
    mScanTop = std::max(twips, 0);
}

int Project::ScanWidth() const
{
    return std::max(mScanWidth, 500);
}

void Project::setScanWidth(int twips)
{
    mScanWidth = std::max(twips, 500);
}

int Project::ScanHeight() const
{
    return std::max(mScanHeight, 500);
}

void Project::setScanHeight(int twips)
{
    mScanHeight = std::max(twips, 500);
}

void Project::setZoom(double zoom)
{
    // Rounded to three decimals: 1.23456 becomes 1235 / 1000 = 1.235. Zero, negative or over-100
    // values store 1.0.
    keep(mZoom, (zoom < 0.001 || zoom > 100) ? 1.0 : double(VbRound(zoom * 1000)) / 1000.0);
}

void Project::setScanFile(const QString &file)
{
    keep(mScanFile, file);
    // Clearing the scan file also resets the rotation, which marks a change only when it was not
    // already 0.
    if (file.isEmpty())
        keep(mRotation, 0.0f);
}

int Project::RuleWidth() const
{
    // The field is mutable so this const reader can correct it: a stored 0 becomes 1 and stays 1.
    // The correction bypasses keep and marks nothing.
    mRuleWidth = std::clamp(mRuleWidth, 1, 15);
    return mRuleWidth;
}

// ---- Main window ---------------------------------------------------------------------

int Project::Form1Top() const
{
    // Both reader and setter hold the top within 0 and screen height less 200.
    return std::min(std::max(mForm1Top, 0), screenHeightTwips() - 200);
}

void Project::setForm1Top(int twips)
{
    mForm1Top = std::min(std::max(twips, 0), screenHeightTwips() - 200);
}

// A window further right than the screen is still shown where it was put:
// the reader gives no upper bound, only the setter does.
int Project::Form1left() const
{
    return std::max(mForm1left, 0);
}

void Project::setForm1left(int twips)
{
    mForm1left = std::min(std::max(twips, 0), screenWidthTwips() - 200);
}

int Project::Form1Width() const
{
    return std::min(std::max(mForm1Width, 0), screenWidthTwips() - 200);
}

void Project::setForm1Width(int twips)
{
    mForm1Width = std::min(std::max(twips, 0), screenWidthTwips() - 200);
}

// No lower bound: the main window does not apply a height of 0 or less.
int Project::Form1Height() const
{
    // Only an upper bound applies: a stored 30000 on a 21600-twip-high screen reads 21400.
    return std::min(mForm1Height, screenHeightTwips() - 200);
}

void Project::setForm1Height(int twips)
{
    mForm1Height = std::min(twips, screenHeightTwips() - 200);
}

// ---- Fonts ------------------------------------------------------------------------------

QString Project::fontname() const
{
    return VbTrim(mFontname);
}

QString Project::Pfontname() const
{
    return VbTrim(mPfontname);
}

void Project::Set_Font(const QString &name, int size, bool bold, bool italic, int colour)
{
    // The five values are kept separately, so the call marks a change only if at least one
    // differs.
    keep(mFontname, name);
    keep(mFontSize, size);
    keep(mFontBold, bold);
    keep(mFontItal, italic);
    keep(mFontColour, colour);
}

void Project::Set_PickFont(const QString &name, int size, bool bold, bool italic, int colour)
{
    keep(mPfontname, name);
    keep(mPFontSize, size);
    keep(mPFontBold, bold);
    keep(mPFontItal, italic);
    keep(mPFontColour, colour);
}

// ---- Other ---------------------------------------------------------------------------------

QString Project::IconPath() const
{
    // The common application-data folder is searched first, then the program's own folder.
    const QString icon = QStringLiteral("Pelkar.ico");
    if (!mCommonAppData.isEmpty()) {
        const QString path = QDir(mCommonAppData).filePath(icon);
        if (QFileInfo::exists(path))
            return path;
    }
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(icon);
    if (QFileInfo::exists(path))
        return path;
    return QString();
}
