// The setter and getter rules of Project's options: events-off guards,
// exclusive case flags, the screen bounds of window places, the zoom and
// ruler corrections and the grid's column-width table.

#include "PelkarTest.h"

#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/SettingsFileStore.h"
#include "core/clsEvents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <map>

namespace {

// The fixture's screen: 1920 x 1080 pixels at 15 twips a pixel.
constexpr int kScreenW = 28800;
// Height in twips is 1080 pixels times 15, giving 16200; the width above is 1920 times 15, giving
// 28800. The bounds rows subtract 200 or 500 from these to get their clamped values.
constexpr int kScreenH = 16200;

// Pairs an option's setter and getter so that a data row can name the option as a string and the
// test can drive it through one shape.
struct IntProperty
{
    // The setter is wrapped in a lambda, so each setter is called with the row's int whatever its
    // own parameter type.
    std::function<void(Project &, int)> set;
    // Bound directly to a const member function pointer; std::function calls it with the Project
    // as the object, so each getter must be callable on a const Project.
    std::function<int(const Project &)> get;
};

// Options whose setters are ignored while events are off, as integers (a
// Boolean is 0 or 1).
const std::map<QString, IntProperty> &guardedProperties()
{
    // A function-local static, built on the first call and shared by every later row. at() on a
    // name missing here throws std::out_of_range, so a data row with a misspelt option fails
    // instead of testing nothing.
    static const std::map<QString, IntProperty> map = {
        {"AutoTab", {[](Project &p, int v) { p.setAutoTab(v); }, &Project::AutoTab}},
        {"ChangeWarning",
         {[](Project &p, int v) { p.setChangeWarning(v); }, &Project::ChangeWarning}},
        {"CPHeight", {[](Project &p, int v) { p.setCPHeight(v); }, &Project::CPHeight}},
        {"CPWidth", {[](Project &p, int v) { p.setCPWidth(v); }, &Project::CPWidth}},
        {"DistPick", {[](Project &p, int v) { p.setDistPick(v); }, &Project::DistPick}},
        {"DropDownPick",
         {[](Project &p, int v) { p.setDropDownPick(v); }, &Project::DropDownPick}},
        {"ForenameWarning",
         {[](Project &p, int v) { p.setForenameWarning(v); }, &Project::ForenameWarning}},
        {"ForePick", {[](Project &p, int v) { p.setForePick(v); }, &Project::ForePick}},
        {"OverSize", {[](Project &p, int v) { p.setOverSize(v); }, &Project::OverSize}},
        {"SingleLetterWarning",
         {[](Project &p, int v) { p.setSingleLetterWarning(v); }, &Project::SingleLetterWarning}},
        {"bLumivark", {[](Project &p, int v) { p.setBLumivark(v); }, &Project::bLumivark}},
        {"bLumivarkNoLetter",
         {[](Project &p, int v) { p.setBLumivarkNoLetter(v); }, &Project::bLumivarkNoLetter}},
    };
    return map;
}

// Window places and sizes, each with its own bounds.
const std::map<QString, IntProperty> &boundedProperties()
{
    // CPHeight and CPWidth are listed in both tables: here for their lower bound of 0, and in the
    // guarded table for the events-off rule and the deferred save.
    static const std::map<QString, IntProperty> map = {
        {"Form1Top", {[](Project &p, int v) { p.setForm1Top(v); }, &Project::Form1Top}},
        {"Form1left", {[](Project &p, int v) { p.setForm1left(v); }, &Project::Form1left}},
        {"Form1Width", {[](Project &p, int v) { p.setForm1Width(v); }, &Project::Form1Width}},
        {"Form1Height", {[](Project &p, int v) { p.setForm1Height(v); }, &Project::Form1Height}},
        {"Pickleft", {[](Project &p, int v) { p.setPickleft(v); }, &Project::Pickleft}},
        {"Picktop", {[](Project &p, int v) { p.setPicktop(v); }, &Project::Picktop}},
        {"PickWidth", {[](Project &p, int v) { p.setPickWidth(v); }, &Project::PickWidth}},
        {"PickHeight", {[](Project &p, int v) { p.setPickHeight(v); }, &Project::PickHeight}},
        {"Scanleft", {[](Project &p, int v) { p.setScanleft(v); }, &Project::Scanleft}},
        {"ScanTop", {[](Project &p, int v) { p.setScanTop(v); }, &Project::ScanTop}},
        {"ScanWidth", {[](Project &p, int v) { p.setScanWidth(v); }, &Project::ScanWidth}},
        {"ScanHeight", {[](Project &p, int v) { p.setScanHeight(v); }, &Project::ScanHeight}},
        {"CPHeight", {[](Project &p, int v) { p.setCPHeight(v); }, &Project::CPHeight}},
        {"CPWidth", {[](Project &p, int v) { p.setCPWidth(v); }, &Project::CPWidth}},
        {"RuleWidth", {[](Project &p, int v) { p.setRuleWidth(v); }, &Project::RuleWidth}},
    };
    return map;
}

// A grid standing in for the main window's.
struct FakeGrid : GridColumnSource
{
    // Widths in twips, column 0 first. The tests assign this list directly to change what the grid
    // reports between calls.
    QList<int> widths;
    int columnCount() const override { return int(widths.size()); }
    // QList::value gives -1 for an index outside the list, so asking for a column past the end
    // reports -1 instead of reading out of range.
    int columnWidthTwips(int col) const override { return widths.value(col, -1); }
};

} // namespace

class tst_Project : public PelkarTest
{
    Q_OBJECT

protected:
    // Clears the settings store, then creates the events object and the project that the tests
    // reach through gEvents and gProject. It also gives the project a data folder under the test's
    // home path, which is where settingsFile() points.
    void setUpCase() override
    {
        ClearIniStore();
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        // mkpath also succeeds when the folder already exists. QVERIFY stops the case here if it
        // cannot be made, since later writes would have nowhere to go.
        QVERIFY(QDir().mkpath(homePath("data")));
        gProject->setDataPath(homePath("data"));
    }

    // Clears the store again so that values saved by one case are not seen by the next.
    void tearDownCase() override { ClearIniStore(); }

private:
    // The file the project writes its settings to inside the data folder. The tests read it, or
    // check that it exists, to see what was saved.
    QString settingsFile() const { return QDir(homePath("data")).filePath("Pelkarini.txt"); }
    // Gives an empty array when the file cannot be opened, so a file not yet written compares as
    // empty and any first write counts as a change.
    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // Each row names an option, a nonzero value to assign, and whether the assignment with events
    // on leaves a write pending and changes the file. The two window-size rows expect neither.
    void guardedSetterIgnoredWhileEventsOff_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("saves");

        QTest::newRow("DistPick") << "DistPick" << 1 << true;
        QTest::newRow("ForePick") << "ForePick" << 1 << true;
        QTest::newRow("DropDownPick") << "DropDownPick" << 1 << true;
        QTest::newRow("OverSize") << "OverSize" << 1 << true;
        QTest::newRow("SingleLetterWarning") << "SingleLetterWarning" << 1 << true;
        QTest::newRow("ForenameWarning") << "ForenameWarning" << 1 << true;
        QTest::newRow("AutoTab") << "AutoTab" << 1 << true;
        QTest::newRow("ChangeWarning") << "ChangeWarning" << 1 << true;
        QTest::newRow("bLumivark") << "bLumivark" << 1 << true;
        QTest::newRow("bLumivarkNoLetter") << "bLumivarkNoLetter" << 1 << true;
        // A window's size waits until the window stands still.
        QTest::newRow("CPHeight-waits") << "CPHeight" << 3000 << false;
        QTest::newRow("CPWidth-waits") << "CPWidth" << 4000 << false;
    }

    // While events are off the assignment is the program's own echo: it
    // neither changes the option nor marks the settings changed. Otherwise
    // the change reaches the file with the deferred write.
    void guardedSetterIgnoredWhileEventsOff()
    {
        QFETCH(QString, property);
        QFETCH(int, value);
        QFETCH(bool, saves);
        // at() throws if the row's name is not in guardedProperties(), failing the row.
        const IntProperty &p = guardedProperties().at(property);
        // Some of these are written only while the main window is loaded.
        QObject form1;
        // Form1 is registered for the whole function, so options written only while the main
        // window is loaded reach the file too.
        RegisterForm(&form1, "Form1");
        // Loads the stored settings, then sets the option to 0 and writes them, so that both
        // halves of the test start from 0 and the snapshot holds that state.
        QVERIFY(gProject->GetRegistryValues());
        p.set(*gProject, 0);
        QVERIFY(gProject->SetRegistryValues());
        const QByteArray before = readAll(settingsFile());

        // With events off, the assignment must leave the getter at 0 and must not schedule a
        // write.
        gEvents->EventsOff();
        p.set(*gProject, value);
        QCOMPARE(p.get(*gProject), 0);
        QVERIFY(!gProject->SettingsWritePending());

        // With events on, the same assignment is taken and read back. Whether it also schedules a
        // write depends on the row.
        gEvents->EventsOn();
        p.set(*gProject, value);
        QCOMPARE(p.get(*gProject), value);
        QCOMPARE(gProject->SettingsWritePending(), saves);
        QVERIFY(settingsWritten());
        // After settingsWritten(), the file differs from the snapshot exactly in the rows marked
        // as saving.
        QCOMPARE(readAll(settingsFile()) != before, saves);
    }

    // Steps are "Name=0" or "Name=1", applied in order. districtOn lists the District flags left
    // on, comma-joined in the order Upper, Lower, Leave, Name, and dobCase is the letter DoBCase()
    // must give. For example, Upper then Lower leaves only "Lower", Name then Leave leaves only
    // "Leave", and turning Upper off while Name is on leaves "Name" untouched.
    void exclusiveCaseFlags_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("districtOn");
        QTest::addColumn<QString>("dobCase");

        QTest::newRow("district-lower-after-upper-leaves-only-lower")
            << QStringList{"DistrictUpper=1", "DistrictLower=1"} << "Lower" << "D";
        QTest::newRow("district-lower-off-afterwards-leaves-all-off")
            << QStringList{"DistrictUpper=1", "DistrictLower=1", "DistrictLower=0"} << ""
            << "D";
        QTest::newRow("district-off-changes-nothing-else")
            << QStringList{"DistrictName=1", "DistrictUpper=0"} << "Name" << "D";
        QTest::newRow("district-leave-clears-name")
            << QStringList{"DistrictName=1", "DistrictLeave=1"} << "Leave" << "D";
        QTest::newRow("dob-lower-after-upper")
            << QStringList{"DoBUpper=1", "DoBLower=1"} << "" << "L";
        QTest::newRow("dob-leave-after-lower-is-as-typed")
            << QStringList{"DoBLower=1", "DoBLeave=1"} << "" << "D";
        QTest::newRow("dob-upper") << QStringList{"DoBLeave=1", "DoBUpper=1"} << "" << "U";
    }

    void exclusiveCaseFlags()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, districtOn);
        QFETCH(QString, dobCase);

        // Maps each step's name to its setter. at() throws on a name that is not listed, failing
        // the row.
        const std::map<QString, std::function<void(bool)>> setters = {
            {"DistrictUpper", [](bool on) { gProject->setDistrictUpper(on); }},
            {"DistrictLower", [](bool on) { gProject->setDistrictLower(on); }},
            {"DistrictLeave", [](bool on) { gProject->setDistrictLeave(on); }},
            {"DistrictName", [](bool on) { gProject->setDistrictName(on); }},
            {"DoBUpper", [](bool on) { gProject->setDoBUpper(on); }},
            {"DoBLower", [](bool on) { gProject->setDoBLower(on); }},
            {"DoBLeave", [](bool on) { gProject->setDoBLeave(on); }},
        };
        for (const QString &step : steps) {
            const QStringList parts = step.split('=');
            // Only the text "1" turns a flag on; any other value after the '=' turns it off.
            setters.at(parts[0])(parts[1] == "1");
        }

        // The flags are collected in a fixed order so the joined text can be compared with the
        // row's expected string.
        QStringList on;
        if (gProject->DistrictUpper())
            on << "Upper";
        if (gProject->DistrictLower())
            on << "Lower";
        if (gProject->DistrictLeave())
            on << "Leave";
        if (gProject->DistrictName())
            on << "Name";
        QCOMPARE(on.join(','), districtOn);
        QCOMPARE(gProject->DoBCase(), dobCase);
        // Counts the DoB flags that are on as ints. After any sequence at most one may be on,
        // which is the exclusive rule.
        QVERIFY(int(gProject->DoBUpper()) + int(gProject->DoBLower()) + int(gProject->DoBLeave())
                <= 1);
    }

    // The before value is assigned first, so rows whose assignment is ignored read it back. For
    // example, Form1left 30000 is past 28800 and becomes 28600, Pickleft 28800 becomes 28300, and
    // Picktop 15700 (H-500) is dropped, keeping 100, while 15699 is stored. Raised minimums also
    // apply: PickHeight 100 reads 200, ScanWidth 100 reads 500, and RuleWidth 0 reads 1 while 40
    // reads 15.
    void bounds_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("assigned");
        QTest::addColumn<int>("expected");

        QTest::newRow("form1left-beyond-screen-stored-as-W-200")
            << "Form1left" << 0 << 30000 << kScreenW - 200;
        QTest::newRow("form1left-negative-is-0") << "Form1left" << 100 << -5 << 0;
        QTest::newRow("form1top-below-screen-is-H-200")
            << "Form1Top" << 0 << 20000 << kScreenH - 200;
        QTest::newRow("form1top-negative-is-0") << "Form1Top" << 100 << -50 << 0;
        QTest::newRow("form1width-wider-than-screen")
            << "Form1Width" << 0 << 40000 << kScreenW - 200;
        QTest::newRow("form1width-negative-is-0") << "Form1Width" << 100 << -1 << 0;
        QTest::newRow("form1height-taller-than-screen")
            << "Form1Height" << 0 << 20000 << kScreenH - 200;
        QTest::newRow("form1height-negative-has-no-lower-bound")
            << "Form1Height" << 0 << -50 << -50;
        QTest::newRow("pickleft-W-stored-as-W-500")
            << "Pickleft" << 0 << kScreenW << kScreenW - 500;
        QTest::newRow("pickleft-negative-is-0") << "Pickleft" << 100 << -1 << 0;
        QTest::newRow("picktop-H-500-ignored") << "Picktop" << 100 << kScreenH - 500 << 100;
        QTest::newRow("picktop-H-501-stored")
            << "Picktop" << 100 << kScreenH - 501 << kScreenH - 501;
        QTest::newRow("picktop-negative-ignored") << "Picktop" << 100 << -1 << 100;
        QTest::newRow("pickwidth-stored") << "PickWidth" << 100 << 99999 << 99999;
        QTest::newRow("pickheight-100-is-200") << "PickHeight" << 1000 << 100 << 200;
        QTest::newRow("scanleft-negative-is-0") << "Scanleft" << 100 << -10 << 0;
        QTest::newRow("scantop-negative-is-0") << "ScanTop" << 100 << -10 << 0;
        QTest::newRow("scanwidth-100-is-500") << "ScanWidth" << 1000 << 100 << 500;
        QTest::newRow("scanheight-499-is-500") << "ScanHeight" << 1000 << 499 << 500;
        QTest::newRow("cpheight-negative-is-0") << "CPHeight" << 100 << -5 << 0;
        QTest::newRow("cpwidth-negative-is-0") << "CPWidth" << 100 << -5 << 0;
        QTest::newRow("rulewidth-0-reads-1") << "RuleWidth" << 3 << 0 << 1;
        QTest::newRow("rulewidth-40-reads-15") << "RuleWidth" << 3 << 40 << 15;
        QTest::newRow("rulewidth-negative-reads-1") << "RuleWidth" << 3 << -3 << 1;
        QTest::newRow("rulewidth-7-unchanged") << "RuleWidth" << 3 << 7 << 7;
    }

    void bounds()
    {
        QFETCH(QString, property);
        QFETCH(int, before);
        QFETCH(int, assigned);
        QFETCH(int, expected);
        const IntProperty &p = boundedProperties().at(property);

        // Gives the option a known prior value, so that an ignored assignment can be told apart
        // from a corrected one.
        p.set(*gProject, before);
        p.set(*gProject, assigned);
        QCOMPARE(p.get(*gProject), expected);
        // Reading twice gives the same: a corrected value stays corrected.
        QCOMPARE(p.get(*gProject), expected);
    }

    // Once DropDownPick is on, assignments to the free window's left, top and width are ignored,
    // but its height is still taken. 400 is above the height minimum of 200, so it reads back
    // unchanged.
    void dropDownPickFreezesTheFreeWindowsPlace()
    {
        gProject->setPickleft(1000);
        gProject->setPicktop(2000);
        gProject->setPickWidth(3000);
        gProject->setPickHeight(4000);
        gProject->setDropDownPick(true);

        gProject->setPickleft(1);
        gProject->setPicktop(2);
        gProject->setPickWidth(3);
        gProject->setPickHeight(400);
        QCOMPARE(gProject->Pickleft(), 1000);
        QCOMPARE(gProject->Picktop(), 2000);
        QCOMPARE(gProject->PickWidth(), 3000);
        QCOMPARE(gProject->PickHeight(), 400);
    }

    // A value outside 0.001 to 100 becomes 1. A value inside is rounded to three decimals, so
    // 0.12345 gives 0.123 and 2.71828 gives 2.718.
    void zoom_data()
    {
        QTest::addColumn<double>("assigned");
        QTest::addColumn<double>("expected");

        QTest::newRow("below-0.001-becomes-1") << 0.0004 << 1.0;
        QTest::newRow("0.001-kept") << 0.001 << 0.001;
        QTest::newRow("100-kept") << 100.0 << 100.0;
        QTest::newRow("above-100-becomes-1") << 100.0001 << 1.0;
        QTest::newRow("three-decimals") << 0.12345 << 0.123;
        QTest::newRow("negative-becomes-1") << -2.0 << 1.0;
        QTest::newRow("rounds-to-nearest") << 2.71828 << 2.718;
    }

    void zoom()
    {
        QFETCH(double, assigned);
        QFETCH(double, expected);
        gProject->setZoom(assigned);
        // QCOMPARE on doubles uses a fuzzy comparison, so a rounded value such as 0.123 matches
        // despite binary representation.
        QCOMPARE(gProject->Zoom(), expected);
    }

    // Only the exact letters P, Q and D are accepted. Lower case, other letters, the empty string
    // and padded text are ignored, leaving the earlier "Q".
    void rowNumbering_data()
    {
        QTest::addColumn<QString>("assigned");
        QTest::addColumn<QString>("expected");

        QTest::newRow("P") << "P" << "P";
        QTest::newRow("Q") << "Q" << "Q";
        QTest::newRow("D") << "D" << "D";
        QTest::newRow("lower-case-p-ignored") << "p" << "Q";
        QTest::newRow("other-letter-ignored") << "W" << "Q";
        QTest::newRow("empty-ignored") << "" << "Q";
        QTest::newRow("padded-ignored") << "P " << "Q";
    }

    void rowNumbering()
    {
        QFETCH(QString, assigned);
        QFETCH(QString, expected);
        // Sets "Q" first so that an ignored assignment has a known value to fall back to.
        gProject->setRowNumbering("Q");
        gProject->setRowNumbering(assigned);
        QCOMPARE(gProject->RowNumbering(), expected);
    }

    // Each case setter stores its one-letter code in upper case, whatever case it was given.
    void caseSettersStoreUpperCase()
    {
        gProject->setSurnameCase("l");
        gProject->setSpouseNameCase("u");
        gProject->setMotherNameCase("d");
        gProject->setForenameCase("m");
        QCOMPARE(gProject->SurnameCase(), QString("L"));
        QCOMPARE(gProject->SpouseNameCase(), QString("U"));
        QCOMPARE(gProject->MotherNameCase(), QString("D"));
        QCOMPARE(gProject->ForenameCase(), QString("M"));
    }

    void columnWidthTable()
    {
        // Before any layout is remembered, a column reads -1.
        QCOMPARE(gProject->ColWidth(2), -1);

        FakeGrid grid;
        grid.widths = {15, 2000, 3000, 4000, 1000};
        gProject->setGridColumnSource(&grid);
        gProject->setColType(5);
        gProject->RememberCols();
        // With layout 5 remembered, a column reads its grid width by index, so column 2 gives
        // 3000. Columns past the five, and negative ones, read -1.
        QCOMPARE(gProject->ColWidth(2), 3000);
        QCOMPARE(gProject->ColWidth(4), 1000);
        QCOMPARE(gProject->ColWidth(6), -1);
        QCOMPARE(gProject->ColWidth(-1), -1);

        // The other layout keeps its own widths.
        gProject->setColType(6);
        // Layout 6 has no widths remembered yet, so its columns read 0. Remembering it does not
        // touch layout 5, whose column 2 still reads 3000 after switching back.
        QCOMPARE(gProject->ColWidth(2), 0);
        grid.widths = {15, 1900, 1800, 800, 3000, 700};
        gProject->RememberCols();
        QCOMPARE(gProject->ColWidth(5), 700);
        gProject->setColType(5);
        QCOMPARE(gProject->ColWidth(2), 3000);

        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        // Each layout is saved as its own line, with the widths joined by colons and the lines
        // separated by CRLF.
        QVERIFY(saved.contains("\r\nColWidth5=15:2000:3000:4000:1000\r\n"));
        QVERIFY(saved.contains("\r\nColWidth6=15:1900:1800:800:3000:700\r\n"));
        // The grid is a local that dies when the function returns, so the project's pointer to it
        // is cleared first.
        gProject->setGridColumnSource(nullptr);
    }

    void invalidColumnCountIsReportedAndChangesNothing()
    {
        FakeGrid grid;
        grid.widths = {1, 2, 3, 4, 5};
        gProject->setGridColumnSource(&grid);
        gProject->setColType(5);
        gProject->RememberCols();

        // The answer is queued before the call that shows the message, so the message is answered
        // without waiting.
        script->answer("Ok");
        gProject->setColType(7);
        // Choosing a layout of 7 columns shows exactly one message, with style 0, and layout 5
        // stays in force: column 3 still reads the remembered 4.
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records()[0].prompt, QString("Invalid number of columns=7"));
        QCOMPARE(script->records()[0].title, QString("Pelkar"));
        QCOMPARE(script->records()[0].style, 0);
        QCOMPARE(gProject->ColWidth(3), 4);
        gProject->setGridColumnSource(nullptr);
    }

    // columns -1 means no grid source is set at all, and layoutColumns 0 means setColType is never
    // called. Only a five-column grid with a layout set writes the file. With Form1 registered,
    // SaveProject on a four-column grid writes nothing either.
    void rememberColsNeedsAGridOfFiveColumnsAndALayout_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("layoutColumns");
        QTest::addColumn<bool>("mainWindow");
        QTest::addColumn<bool>("saved");

        QTest::newRow("five-columns-layout-set") << 5 << 5 << false << true;
        QTest::newRow("four-columns") << 4 << 5 << false << false;
        QTest::newRow("no-layout") << 5 << 0 << false << false;
        QTest::newRow("no-grid") << -1 << 5 << false << false;
        QTest::newRow("saveproject-with-main-window-and-small-grid-saves-nothing")
            << 4 << 5 << true << false;
    }

    void rememberColsNeedsAGridOfFiveColumnsAndALayout()
    {
        QFETCH(int, columns);
        QFETCH(int, layoutColumns);
        QFETCH(bool, mainWindow);
        QFETCH(bool, saved);

        FakeGrid grid;
        // Column i gets the width 100 times (i + 1), so five columns give 100 to 500.
        for (int i = 0; i < columns; ++i)
            grid.widths << 100 * (i + 1);
        if (columns >= 0)
            gProject->setGridColumnSource(&grid);
        if (layoutColumns)
            gProject->setColType(layoutColumns);
        QObject form1;
        if (mainWindow) {
            RegisterForm(&form1, "Form1");
            gProject->SaveProject();
        } else {
            gProject->RememberCols();
        }
        // Whether the settings file exists is the only sign checked of whether anything was
        // written.
        QCOMPARE(QFileInfo::exists(settingsFile()), saved);
        gProject->setGridColumnSource(nullptr);
    }

    // With no Form1 registered, SaveProject still writes the settings file.
    void saveProjectWithoutMainWindowSaves()
    {
        gProject->SaveProject();
        QVERIFY(QFileInfo::exists(settingsFile()));
    }

    // Rotation survives any non-empty scan file name, even a single space. Only the empty name
    // resets it to 0.
    void emptyScanFileResetsRotation()
    {
        gProject->setRotation(90);
        gProject->setScanFile("page1.tif");
        QCOMPARE(gProject->Rotation(), 90.0f);
        gProject->setScanFile(" ");
        QCOMPARE(gProject->Rotation(), 90.0f);
        gProject->setScanFile("");
        QCOMPARE(gProject->Rotation(), 0.0f);
    }

    // Font names read back trimmed of surrounding spaces, while size, bold, italic and colour read
    // back as given.
    void fontNamesReadTrimmed()
    {
        gProject->Set_Font("  Courier New  ", 12, true, false, 255);
        gProject->Set_PickFont(" Arial", 8, false, true, 0);
        QCOMPARE(gProject->fontname(), QString("Courier New"));
        QCOMPARE(gProject->FontSize(), 12);
        QVERIFY(gProject->FontBold());
        QCOMPARE(gProject->FontColour(), 255);
        QCOMPARE(gProject->Pfontname(), QString("Arial"));
        QVERIFY(gProject->PFontItal());
    }

    // Only ranges 1 to 4 keep a path, trimmed at both ends with inner spaces kept. Range 5 is
    // ignored, and ranges 0 and 5 read as empty.
    void suppPathOnlyForRangesOneToFour()
    {
        gProject->setSuppPath(2, "  /srv/supp 1946.txt ");
        gProject->setSuppPath(5, "/srv/nowhere.txt");
        QCOMPARE(gProject->SuppPath(2), QString("/srv/supp 1946.txt"));
        QCOMPARE(gProject->SuppPath(5), QString());
        QCOMPARE(gProject->SuppPath(0), QString());
    }

    // Turning DistPickStd off saves StdPicklist=N, with MRUPicklist=Y on the line just before it,
    // both CRLF-terminated.
    void distPickStdKeepsTheRecentlyUsedFlagOpposite()
    {
        QObject form1;
        RegisterForm(&form1, "Form1");
        gProject->setDistPickStd(false);
        QVERIFY(gProject->SetRegistryValues());
        QFile file(settingsFile());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        QVERIFY(saved.contains("\r\nMRUPicklist=Y\r\nStdPicklist=N\r\n"));
    }
};

PELKAR_TEST(tst_Project)
#include "tst_Project.moc"
