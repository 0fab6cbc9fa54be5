// The forename and district editors, driven as the transcriber drives them:
// their modes (which buttons are shown, enabled and captioned after each
// click or key), adding, deleting and renaming with the grid replacement,
// the messages, refusing to close while an action is under way, giving the
// main window back once, and the district box's key filter and sort orders.

#include "PelkarTest.h"
#include "TestBatch.h"
#include "TestFiles.h"

#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/HeaderTypes.h"
#include "core/LineReader.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "grid/FlexGrid.h"
#include "lists/Districts.h"
#include "lists/ForeNames.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"
#include "windows/EditorHost.h"
#include "windows/frmDistricts.h"
#include "windows/frmForenames.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTreeWidget>

#include <memory>

using namespace TestFiles;

namespace {

// Grid column that holds the forename cells. loadBatch fills it, and the rename tests compare it
// with column 1, which always holds the surname "John", and with column 4, which always holds
// "123".
constexpr int kForenames = 2;
// Grid column that holds the district cells. The district rename reads it back, and the forename
// rename leaves it empty because it passes no district cells.
constexpr int kDistrict = 3;

// Stands in for the main window. It logs each call an editor makes to its host, in order, so the
// tests can check that opening hides the main window exactly once and that closing gives it back
// exactly once.
class RecordingHost final : public EditorHost
{
public:
    // Holds "hide" for each HideForm1 and "exit" for each editExit. setUpCase replaces the whole
    // host, so every case starts with an empty log.
    QStringList calls;
    void HideForm1() override { calls << QStringLiteral("hide"); }
    void editExit() override { calls << QStringLiteral("exit"); }
};

// A district-file line in use all the time, its 1852-1946 volume given.
QString districtLine(const QString &name, const QString &volume)
{
    // Only the name and the volume vary, and the fields between them are the same for every
    // district. For example, districtLine("Bury", "8A") gives "Bury|1837|1|9999|4|0|8A|0|0|0".
    return name + QStringLiteral("|1837|1|9999|4|0|") + volume + QStringLiteral("|0|0|0");
}

// One of the three action buttons: "hidden", or its caption and state.
QString actionButton(const QPushButton *b)
{
    // A hidden button is also checked for being enabled. A button that is hidden but still enabled
    // therefore gives a text that no expected state contains, and the comparison fails.
    if (b->isHidden())
        return b->isEnabled() ? QStringLiteral("hidden but enabled") : QStringLiteral("hidden");
    // A visible button shows its caption and its state, for example "Add this Name off" while the
    // add box is still empty.
    return b->text() + (b->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
}

// Reports only whether the widget is enabled. Visibility is not checked for the Add New, Exit,
// edit box and list entries.
QString onOff(const QWidget *w)
{
    return w->isEnabled() ? QStringLiteral("on") : QStringLiteral("off");
}

// The browse layout and its fellows, alike in both editors but for the
// captions given.
QString state(const QString &doAdd, const QString &cancel, const QString &del, bool addNew,
              bool edit, bool list)
{
    // Builds the same text that each editor's stateOf builds. Here AddNew and Exit share one flag
    // through the repeated %4, so an expected state always has both on or both off.
    const auto on = [](bool b) { return b ? QStringLiteral("on") : QStringLiteral("off"); };
    // For example, kBrowse comes out as "DoAdd=hidden; Cancel=hidden; Del=hidden; AddNew=on;
    // Exit=on; Edit=off; List=on".
    return QStringLiteral("DoAdd=%1; Cancel=%2; Del=%3; AddNew=%4; Exit=%4; Edit=%5; List=%6")
            .arg(doAdd, cancel, del, on(addNew), on(edit), on(list));
}

// Both editors show this layout when they open, and the modes tables expect it again after every
// add, delete or cancel has finished.
const QString kBrowse = state("hidden", "hidden", "hidden", true, false, true);

} // namespace

// Both editors over one batch: the forename and district lists read from
// their files, a grid whose forename and district cells the renames search,
// and a work file that must hold what was replaced.
class EditorTestBase : public PelkarTest
{
    Q_OBJECT

protected:
    // The order matters here. The project globals come first, then the data folder and the
    // project's file folder, then the header values, and only then the three list files. The
    // forename and district objects are created, and Read_Districts is called, only after those
    // files exist.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        ProgramObjects::createWorkFile();
        // Points the program at a data folder under the test's home, so every path built from the
        // project stays inside the test's own files.
        QVERIFY(TestBatch::useDataFolder(homePath("data")));
        // filesFile joins names onto this folder, and writeBytes below needs it to exist.
        QVERIFY(QDir().mkpath(gProject->GetFilePath()));

        // These header values give the batch its event, year, quarter, source and volume number
        // format. Vnf9z is the format that the invalid-entry test's message names as "9z".
        Project &p = *gProject;
        p.setEventType(EventType::Births);
        p.setIYear(1911);
        p.setQtr(2);
        p.setSourceType(SourceType::Scan);
        p.setIVnf(VolumeNumberFormat::Vnf9z);
        p.setBatchName(QStringLiteral("1911B2S0123.ZEL"));
        p.setPageLetter(QStringLiteral("S"));
        p.setPage(QStringLiteral("0123"));

        // Forename file with a header and blank lines between the entries. The opening test
        // expects exactly Ann, Henry, John and Mary to be listed from these lines.
        QVERIFY(writeBytes(filesFile("Pelkar_Name2.txt"),
                           JoinCrLf({" Pelkar forename list", "", "@John", "", "Ann", "",
                                     "Henry", "", "John", "", "Mary"})));
        // The three district-file entries. The editor lists them without "*", and the tests expect
        // that clicking them selects nothing.
        QVERIFY(writeBytes(filesFile("Pelkar_Districts.txt"),
                           JoinCrLf({districtLine("Ashford", "5A"), districtLine("Bury", "8A"),
                                     districtLine("Leeds", "9B")})));
        // The transcriber's own districts, one "name,code" per line. These are the rows the list
        // marks with "*", and the only ones the tests select, rename or delete. Add and delete
        // write back to this file.
        QVERIFY(writeBytes(filesFile("Pelkar_Supp_Districts.txt"),
                           JoinCrLf({"Dover,5B", "Eton,5C"})));
        ProgramObjects::createForeNames();
        ProgramObjects::createDistricts();
        QVERIFY(gDistricts->Read_Districts());

        // A single grid is shared by the transcription and the work file, so a rename's
        // replacement and a rebuild from the work file act on the same cells that column() reads.
        grid = TestBatch::makeGrid();
        gTranscription->setGrid(grid.get());
        gWorkFile->setGrid(grid.get());
        // The old host is replaced with a fresh one so no calls carry over from an earlier case.
        // The editors then report to it through SetEditorHost.
        host = RecordingHost();
        SetEditorHost(&host);
    }

    // The editors are destroyed first, then the host is unset and the globals are released. The
    // grid, which the transcription and the work file point at, is freed last.
    void tearDownCase() override
    {
        forenames.reset();
        districts.reset();
        SetEditorHost(nullptr);
        ProgramObjects::releaseAll();
        grid.reset();
    }

    // Paths here sit in the project's file folder, where the forename and district files were
    // written.
    QString filesFile(const QString &name) const
    {
        return QDir(gProject->GetFilePath()).filePath(name);
    }

    // Entries with the given forename and district cells (surnames "John",
    // so that a replacement straying out of its column shows), saved whole
    // to a fresh work file; nothing counts as changed.
    void loadBatch(const QStringList &forenameCells, const QStringList &districtCells)
    {
        // The grid is set up and given its first line before it is sized. Data rows start at row
        // 2, which is where column() starts reading.
        gTranscription->SetupInputGrid();
        gTranscription->AddLine1();
        // Takes the longer of the two lists, and value(i) gives an empty cell for the shorter one.
        // The forename rename passes no district cells, so all its district cells are "".
        const qsizetype n = std::max(forenameCells.size(), districtCells.size());
        // Sizes the grid to the two leading rows plus one row per entry, so a batch of three
        // entries has five rows.
        grid->setRows(int(2 + n));
        for (int i = 0; i < n; ++i) {
            grid->setTextMatrix(2 + i, 1, QStringLiteral("John"));
            grid->setTextMatrix(2 + i, kForenames, forenameCells.value(i));
            grid->setTextMatrix(2 + i, kDistrict, districtCells.value(i));
            grid->setTextMatrix(2 + i, 4, QStringLiteral("123"));
        }
        // RenumberAllRows runs once every cell is filled, before anything is written to the work
        // file.
        gTranscription->RenumberAllRows(-1);
        // A fresh work file receives the header and then the whole grid. DataSaved then clears the
        // change flag, so AnyChange is true later only if the replacement itself marked a change.
        gWorkFile->StartNewWorkfile();
        QVERIFY(gWorkFile->SaveHeaderToWork());
        QVERIFY(gWorkFile->SaveGridToWork());
        gChangeMonitor->DataSaved();
    }

    // Reads the data rows only, from row 2 to the last row.
    QStringList column(int col) const
    {
        QStringList texts;
        for (int r = 2; r < grid->Rows(); ++r)
            texts << grid->TextMatrix(r, col);
        return texts;
    }

    // The column as a rebuild from the work file at this moment gives it.
    QStringList rebuiltColumn(int col)
    {
        // The work file is closed before it is restored, so the rebuild reads what the editor
        // wrote. A failed rebuild returns a marker that cannot equal any expected column.
        gWorkFile->CloseWork();
        if (!gWorkFile->RestoreWorkfile())
            return {QStringLiteral("<rebuild failed>")};
        return column(col);
    }

    // Messages asked, as "style|title|prompt".
    QStringList messages() const
    {
        // Message style, title and prompt are joined with "|" in the order the messages were
        // asked, so a test compares both which messages appeared and their order.
        QStringList texts;
        for (const MessageRecord &r : script->records())
            texts << QString::number(r.style) + u'|' + r.title + u'|' + r.prompt;
        return texts;
    }

    // The new form is stored in the test's member, so tearDownCase destroys it. The function
    // returns null if the window is not exposed within kHangMsecs, and each caller wraps the call
    // in QVERIFY.
    template<class Form>
    Form *open(std::unique_ptr<Form> &form)
    {
        form = std::make_unique<Form>();
        form->show();
        if (!QTest::qWaitForWindowExposed(form.get(), kHangMsecs))
            return nullptr;
        return form.get();
    }

    // Runs steps on the editor: "add", "ok", "cancel", "delete", "exit"
    // click its buttons; "pick:<text>" clicks the list row whose first
    // column holds the text; "type:<text>" types into the edit box;
    // "clear" selects the box's text with the keyboard and rubs it out;
    // "back" presses Backspace; "key:Down", "key:Up", "key:Home" and
    // "key:End" press the key in the list.
    void run(QWidget *form, const QStringList &steps)
    {
        // The edit box is found once. The type, clear and back steps all send their keys to it.
        auto *edit = form->findChild<QLineEdit *>(QStringLiteral("tbEdit"));
        // Buttons are looked up by object name and clicked with the mouse, so the editor reacts as
        // it does to a real click.
        const auto click = [form](const char *name) {
            auto *b = form->findChild<QPushButton *>(QString::fromLatin1(name));
            QVERIFY(b);
            QTest::mouseClick(b, Qt::LeftButton);
        };
        for (const QString &step : steps) {
            if (step == u"add") {
                click("cmdAddNew");
            } else if (step == u"ok") {
                click("cmdDoAdd");
            } else if (step == u"cancel") {
                click("cmdCancelAdd");
            } else if (step == u"delete") {
                // The forename editor's delete button is cmdDelName and the district editor's is
                // cmdDelDist, so one "delete" step serves both editors.
                if (form->findChild<QPushButton *>(QStringLiteral("cmdDelName")))
                    click("cmdDelName");
                else
                    click("cmdDelDist");
            } else if (step == u"exit") {
                click("cmdExit");
            } else if (step.startsWith(u"pick:")) {
                pick(form, step.mid(5));
            } else if (step.startsWith(u"type:")) {
                // ASCII characters go through keyClick. Any other character is sent as text with
                // Key_unknown, which is how the accented letter in the key filter test reaches the
                // box.
                for (const QChar c : step.mid(5)) {
                    if (c.unicode() < 128)
                        QTest::keyClick(edit, char(c.unicode()));
                    else
                        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
                }
            } else if (step == u"clear") {
                // End, then Shift+Home, selects the whole text, and Backspace removes it. The box
                // is emptied by keys, as the transcriber would do it, rather than set directly.
                QTest::keyClick(edit, Qt::Key_End);
                QTest::keyClick(edit, Qt::Key_Home, Qt::ShiftModifier);
                QTest::keyClick(edit, Qt::Key_Backspace);
            } else if (step == u"back") {
                QTest::keyClick(edit, Qt::Key_Backspace);
            } else if (step.startsWith(u"key:")) {
                // The forename editor's list is a QListWidget and the district editor's is a
                // QTreeWidget. The list is given focus before the key, so the key moves its
                // current row.
                QAbstractItemView *list = form->findChild<QListWidget *>(QStringLiteral("lbForenames"));
                if (!list)
                    list = form->findChild<QTreeWidget *>(QStringLiteral("lvDistricts"));
                QVERIFY(list);
                // Only these four key names are accepted. Any other name fails the QVERIFY2 that
                // follows and prints the step.
                const QHash<QString, Qt::Key> keys{{"Down", Qt::Key_Down},
                                                   {"Up", Qt::Key_Up},
                                                   {"Home", Qt::Key_Home},
                                                   {"End", Qt::Key_End}};
                QVERIFY2(keys.contains(step.mid(4)), qPrintable(step));
                list->setFocus();
                QTest::keyClick(list, keys.value(step.mid(4)));
            } else {
                // An unknown step fails the test at once, so a mistyped step name cannot pass
                // silently.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // Exactly one row must hold the text. The row is scrolled into view before the click, so the
    // click lands at the centre of a rect that is actually shown.
    void pick(QWidget *form, const QString &text)
    {
        // The forename list matches the whole item text exactly, so "John" finds only the entry
        // John.
        if (auto *lb = form->findChild<QListWidget *>(QStringLiteral("lbForenames"))) {
            const QList<QListWidgetItem *> found = lb->findItems(text, Qt::MatchExactly);
            QVERIFY2(found.size() == 1, qPrintable(text));
            lb->scrollToItem(found.front());
            QTest::mouseClick(lb->viewport(), Qt::LeftButton, {},
                              lb->visualItemRect(found.front()).center());
            return;
        }
        auto *lv = form->findChild<QTreeWidget *>(QStringLiteral("lvDistricts"));
        QVERIFY(lv);
        // District rows are matched on column 0 alone, so "pick:Dover" finds the row whose name is
        // Dover whatever its code. The name, code and "*" each sit in their own column.
        const QList<QTreeWidgetItem *> found = lv->findItems(text, Qt::MatchExactly, 0);
        QVERIFY2(found.size() == 1, qPrintable(text));
        lv->scrollToItem(found.front());
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {},
                          lv->visualItemRect(found.front()).center());
    }

    // The grid is created in setUpCase and freed last in tearDownCase, after the globals that
    // point at it are released.
    std::unique_ptr<FlexGrid> grid;
    RecordingHost host;
    std::unique_ptr<frmForenames> forenames;
    std::unique_ptr<frmDistricts> districts;
};

// ---- The forename editor ----------------------------------------------------------

class ForenameEditorTest : public EditorTestBase
{
    Q_OBJECT

    static QString stateOf(const frmForenames &f)
    {
        // Same text as state(), but Exit is read on its own here. If Add New and Exit ever
        // differed, the result would not match any expected layout.
        return QStringLiteral("DoAdd=%1; Cancel=%2; Del=%3; AddNew=%4; Exit=%5; Edit=%6; List=%7")
                .arg(actionButton(f.cmdDoAdd()), actionButton(f.cmdCancelAdd()),
                     actionButton(f.cmdDelName()), onOff(f.cmdAddNew()), onOff(f.cmdExit()),
                     onOff(f.tbEdit()), onOff(f.lbForenames()));
    }

    // The names in the order the list shows them. This order is what shows that an added name goes
    // at the end and is not sorted into place.
    QStringList listed() const
    {
        QStringList names;
        for (int i = 0; i < forenames->lbForenames()->count(); ++i)
            names << forenames->lbForenames()->item(i)->text();
        return names;
    }

private slots:
    // The list starts with the four names and no header text. The host sees only "hide" while the
    // editor is open.
    void opensListingEveryForenameAndHidesMainWindow()
    {
        QVERIFY(open(forenames));
        QCOMPARE(forenames->windowTitle(), QStringLiteral("Pelkar Forename Editor"));
        QCOMPARE(listed(), (QStringList{"Ann", "Henry", "John", "Mary"}));
        QCOMPARE(host.calls, QStringList{"hide"});
        QVERIFY(IsFormLoaded(QStringLiteral("frmForenames")));
        QCOMPARE(forenames->cmdAddNew()->text(), QStringLiteral("Add &New Name"));
        QCOMPARE(forenames->cmdExit()->text(), QStringLiteral("E&xit"));
    }

    // Mode and buttons after each sequence of events.
    void modes_data()
    {
        // Each row gives the steps to run, then the mode number, the button layout and the edit
        // box text expected afterwards.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("edit");

        // In add mode only the edit box is enabled, and the Add button waits for real text. The
        // mode is 2 in every add row.
        const QString addOff = state("Add this Name off", "Cancel Add on", "hidden", false, true,
                                     false);
        const QString addOn = state("Add this Name on", "Cancel Add on", "hidden", false, true,
                                    false);
        // Once a name is selected (mode 4), Edit Name and Delete Name are offered. The list stays
        // enabled so another name can be picked, and the edit box is disabled.
        const QString selected = state("Edit Name on", "Cancel on", "Delete Name on", false, false,
                                       true);
        // In rename mode (mode 1) Ok is enabled only while the box holds something other than the
        // old name.
        const QString renameOff = state("Ok off", "Cancel on", "hidden", false, true, false);
        const QString renameOn = state("Ok on", "Cancel on", "hidden", false, true, false);

        QTest::newRow("opens-browsing") << QStringList{} << 0 << kBrowse << "";
        QTest::newRow("add-new-empty-box-add-disabled") << QStringList{"add"} << 2 << addOff << "";
        // Three spaces count as empty, so Add stays disabled while the box keeps the spaces.
        QTest::newRow("add-only-spaces-add-disabled")
                << QStringList{"add", "type:   "} << 2 << addOff << "   ";
        QTest::newRow("add-text-typed-add-enabled")
                << QStringList{"add", "type:Zoe"} << 2 << addOn << "Zoe";
        QTest::newRow("add-text-rubbed-out-add-disabled")
                << QStringList{"add", "type:Zoe", "clear"} << 2 << addOff << "";
        QTest::newRow("cancel-add-browses") << QStringList{"add", "type:Zoe", "cancel"} << 0
                                            << kBrowse << "";
        QTest::newRow("click-name-selects-it")
                << QStringList{"pick:Mary"} << 4 << selected << "Mary";
        QTest::newRow("click-another-name-while-selected")
                << QStringList{"pick:Mary", "pick:Ann"} << 4 << selected << "Ann";
        QTest::newRow("edit-name-starts-rename-ok-disabled")
                << QStringList{"pick:Mary", "ok"} << 1 << renameOff << "Mary";
        QTest::newRow("rename-text-changed-ok-enabled")
                << QStringList{"pick:Mary", "ok", "type:n"} << 1 << renameOn << "Maryn";
        // Typing "n" and rubbing it out again brings back "Mary", so Ok is disabled again.
        QTest::newRow("rename-old-name-typed-again-ok-disabled")
                << QStringList{"pick:Mary", "ok", "type:n", "back"} << 1 << renameOff << "Mary";
        // "Mary " counts as the old name in this editor. The district editor treats a trailing
        // space as a change.
        QTest::newRow("rename-old-name-with-spaces-ok-disabled")
                << QStringList{"pick:Mary", "ok", "type: "} << 1 << renameOff << "Mary ";
        QTest::newRow("cancel-selection-browses")
                << QStringList{"pick:Mary", "cancel"} << 0 << kBrowse << "";
        QTest::newRow("cancel-rename-browses")
                << QStringList{"pick:Mary", "ok", "type:x", "cancel"} << 0 << kBrowse << "";
        // Cancelling a rename does not stop the same name from being selected again, and the box
        // shows it once more.
        QTest::newRow("same-name-after-cancelled-rename-can-be-edited")
                << QStringList{"pick:Mary", "ok", "cancel", "pick:Mary"} << 4 << selected
                << "Mary";
        QTest::newRow("add-done-browses")
                << QStringList{"add", "type:Zoe", "ok"} << 0 << kBrowse << "";
        QTest::newRow("delete-browses") << QStringList{"pick:Mary", "delete"} << 0 << kBrowse
                                        << "";
        // The keys move the selection as a click does, and the box follows.
        QTest::newRow("end-key-after-click-selects-last")
                << QStringList{"pick:Ann", "key:End"} << 4 << selected << "Mary";
        QTest::newRow("down-key-after-click-selects-next")
                << QStringList{"pick:Ann", "key:Down"} << 4 << selected << "Henry";
        QTest::newRow("up-key-after-click-selects-previous")
                << QStringList{"pick:John", "key:Up"} << 4 << selected << "Henry";
        // After a cancel, the list still answers keys. End selects Mary as a click would.
        QTest::newRow("key-after-cancel-selects-again")
                << QStringList{"pick:John", "cancel", "key:End"} << 4 << selected << "Mary";
    }

    // Every sequence must run without any message box. Any message would show up in messages() and
    // fail the last comparison.
    void modes()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, mode);
        QFETCH(QString, buttons);
        QFETCH(QString, edit);

        QVERIFY(open(forenames));
        run(forenames.get(), steps);
        QCOMPARE(forenames->mode(), mode);
        QCOMPARE(stateOf(*forenames), buttons);
        QCOMPARE(forenames->tbEdit()->text(), edit);
        QCOMPARE(messages(), QStringList{});
    }

    // " Zoe " is stored trimmed. It goes at the end of the list, after Mary, and the file gets it
    // on its own CRLF-ended line.
    void addAppendsNameToListAndFile()
    {
        QVERIFY(open(forenames));
        run(forenames.get(), {"add", "type: Zoe ", "ok"});
        QCOMPARE(listed(), (QStringList{"Ann", "Henry", "John", "Mary", "Zoe"}));
        QVERIFY(readBytes(filesFile("Pelkar_Name2.txt")).contains("\r\nZoe\r\n"));
    }

    // "mary" is refused although the listed name is "Mary", so the test for an existing name
    // ignores case. The editor stays in add mode and keeps the typed text.
    void addExistingNameRefusedStaysInAdd()
    {
        QVERIFY(open(forenames));
        // Queues the "Ok" reply for the one message this refusal raises.
        script->answer("Ok");
        run(forenames.get(), {"add", "type:mary", "ok"});
        QCOMPARE(messages(), QStringList{"48|Pelkar|That name already exists"});
        QCOMPARE(forenames->mode(), 2);
        QCOMPARE(forenames->tbEdit()->text(), QStringLiteral("mary"));
        QCOMPARE(listed(), (QStringList{"Ann", "Henry", "John", "Mary"}));
    }

    // Delete Name removes the highlighted name from the list and the file,
    // however the highlight got there, and no other.
    void deleteRemovesNameWithoutAsking_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("deleted");
        QTest::newRow("clicked") << QStringList{"pick:Henry", "delete"} << "Henry";
        QTest::newRow("end-key-after-click")
                << QStringList{"pick:Ann", "key:End", "delete"} << "Mary";
        QTest::newRow("down-key-after-click")
                << QStringList{"pick:Ann", "key:Down", "delete"} << "Henry";
        QTest::newRow("up-key-after-click")
                << QStringList{"pick:John", "key:Up", "delete"} << "Henry";
        QTest::newRow("second-delete-after-keys")
                << QStringList{"pick:Ann", "delete", "key:End", "delete"} << "Ann,Mary";
    }

    void deleteRemovesNameWithoutAsking()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, deleted);
        // "Ann,Mary" becomes two names to check, for the row where two deletes are made.
        const QStringList gone = deleted.split(u',');
        QVERIFY(open(forenames));
        run(forenames.get(), steps);
        // The expected list is the four names less those deleted. For "second-delete-after-keys",
        // Ann is deleted, End then reaches Mary, and Henry and John remain.
        QStringList kept{"Ann", "Henry", "John", "Mary"};
        for (const QString &name : gone)
            kept.removeOne(name);
        QCOMPARE(listed(), kept);
        for (const QString &name : gone)
            QVERIFY2(!gForeNames->TestForName(name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(gForeNames->TestForName(name), qPrintable(name));
        // Splitting on '\n' leaves '\r' on each CRLF line, and the last line has no line end. So a
        // name counts as present in either form.
        const QList<QByteArray> lines = readBytes(filesFile("Pelkar_Name2.txt")).split('\n');
        const auto inFile = [&lines](const QString &name) {
            return lines.contains(name.toLatin1() + '\r') || lines.contains(name.toLatin1());
        };
        for (const QString &name : gone)
            QVERIFY2(!inFile(name), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(inFile(name), qPrintable(name));
        // A delete goes straight back to browsing with no question asked.
        QCOMPARE(forenames->mode(), 0);
        QCOMPARE(messages(), QStringList{});
    }

    // The rename's question and report carry the old name as their title;
    // the replacement counts words and touches only the forename column.
    void rename_data()
    {
        // Each row gives the name to rename, the new name, the reply to the question, the expected
        // messages, the forename cells afterwards and the list afterwards.
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::addColumn<QStringList>("expectedCells");
        QTest::addColumn<QStringList>("expectedList");

        // These are the forename cells loadBatch puts in the grid. The rows that find nothing, and
        // the row answered No, expect them back unchanged.
        const QStringList cells{"John Henry", "Mary", "john john"};
        // Words are counted and case is ignored. "John Henry" gives 1 and "john john" gives 2, so
        // the report says 3. The list drops John and adds Jon at the end.
        QTest::newRow("yes-replaces-each-word-any-case")
                << "John" << "Jon" << "Yes"
                << QStringList{"36|John|Would you like me to replace all entries using John with Jon",
                               "64|John|3 Entries changed"}
                << QStringList{"Jon Henry", "Mary", "Jon Jon"}
                << QStringList{"Ann", "Henry", "Mary", "Jon"};
        // Ann appears in no cell, so the report says no entries were found. The list is still
        // renamed.
        QTest::newRow("yes-nothing-found")
                << "Ann" << "Anne" << "Yes"
                << QStringList{"36|Ann|Would you like me to replace all entries using Ann with Anne",
                               "64|Ann|No entries found"}
                << cells << QStringList{"Henry", "John", "Mary", "Anne"};
        // Answering No leaves every cell as it was, and no report follows. The list is still
        // renamed.
        QTest::newRow("no-leaves-grid-alone")
                << "John" << "Jon" << "No"
                << QStringList{"36|John|Would you like me to replace all entries using John with Jon"}
                << cells << QStringList{"Ann", "Henry", "Mary", "Jon"};
    }

    void rename()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, answer);
        QFETCH(QStringList, expectedMessages);
        QFETCH(QStringList, expectedCells);
        QFETCH(QStringList, expectedList);

        loadBatch({"John Henry", "Mary", "john john"}, {});
        QVERIFY(open(forenames));
        // The reply to the question is queued first. After Yes, an "Ok" is also queued for the
        // report that follows.
        script->answer(answer);
        if (answer == u"Yes")
            script->answer("Ok");
        // Pick selects the name, and the first ok (Edit Name) starts the rename. The box is then
        // cleared and the new name typed, and the second ok carries out the rename.
        run(forenames.get(), {"pick:" + from, "ok", "clear", "type:" + to, "ok"});

        QCOMPARE(messages(), expectedMessages);
        QCOMPARE(forenames->mode(), 0);
        QCOMPARE(forenames->tbEdit()->text(), QString());
        QCOMPARE(listed(), expectedList);
        // The list shows names in the order they were added, but ListAllForenames is compared
        // sorted. That is why the expected list is sorted before the comparison.
        QStringList stored = expectedList;
        stored.sort();
        QCOMPARE(gForeNames->ListAllForenames(), stored);
        // Every surname is "John", so a replacement that strayed out of the forename column would
        // show here.
        QCOMPARE(column(1), QStringList(3, QStringLiteral("John")));
        QCOMPARE(column(kForenames), expectedCells);
        // A change is expected only when the forename cells differ from what loadBatch wrote.
        const bool replaced = expectedCells != QStringList{"John Henry", "Mary", "john john"};
        QCOMPARE(gChangeMonitor->AnyChange(), replaced);
        // Rebuilding from the work file proves that the replaced cells were also written there,
        // not just shown in the grid.
        QCOMPARE(rebuiltColumn(kForenames), expectedCells);
    }

    void renameToExistingNameKeepsOldAndStaysInRename()
    {
        QVERIFY(open(forenames));
        script->answer("Ok");
        // "MARY" is refused because Mary exists in another case. The editor stays in rename mode
        // (mode 1), and John is kept in both the list and the table.
        run(forenames.get(), {"pick:John", "ok", "clear", "type:MARY", "ok"});
        QCOMPARE(messages(), QStringList{"48|Pelkar|The new name already exists"});
        QCOMPARE(forenames->mode(), 1);
        QCOMPARE(listed(), (QStringList{"Ann", "Henry", "John", "Mary"}));
        QVERIFY(gForeNames->TestForName(QStringLiteral("John")));
    }

    // Closing is refused while an action is under way; the title is the
    // name taken for renaming, if any.
    void closeRefusedWhileBusy_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("title");
        QTest::newRow("adding") << QStringList{"add"} << "Pelkar";
        QTest::newRow("selected") << QStringList{"pick:Mary"} << "Pelkar";
        QTest::newRow("renaming") << QStringList{"pick:Mary", "ok"} << "Mary";
    }

    // Runs the steps for each busy mode, then tries to close the editor.
    void closeRefusedWhileBusy()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, title);

        QVERIFY(open(forenames));
        run(forenames.get(), steps);
        // The mode is recorded before the close so the test can show that the refused close left
        // it unchanged.
        const int mode = forenames->mode();
        script->answer("Ok");
        // close() returns false while an action is under way. The only message is the one refusing
        // the close, and the host still has only "hide".
        QVERIFY(!forenames->close());
        QCOMPARE(messages(), QStringList{"48|" + title + "|Finish or Cancel current action first"});
        QVERIFY(forenames->isVisible());
        QCOMPARE(forenames->mode(), mode);
        QCOMPARE(host.calls, QStringList{"hide"});

        // After Cancel the editor is browsing, so close() succeeds and gives the main window back
        // exactly once.
        run(forenames.get(), {"cancel"});
        QVERIFY(forenames->close());
        QVERIFY(!forenames->isVisible());
        QCOMPARE(host.calls, (QStringList{"hide", "exit"}));
    }

    // The Exit button closes the editor and calls editExit once.
    void exitButtonClosesAndShowsMainWindowOnce()
    {
        QVERIFY(open(forenames));
        run(forenames.get(), {"exit"});
        QVERIFY(!forenames->isVisible());
        // A further close() on the hidden editor must not add a second "exit".
        forenames->close();
        QCOMPARE(host.calls, (QStringList{"hide", "exit"}));
    }

    void editBoxLightCyanWhileFocused()
    {
        QVERIFY(open(forenames));
        // The window is made active first. Otherwise the edit box could not take focus after Add
        // New is clicked.
        QApplication::setActiveWindow(forenames.get());
        QVERIFY(QTest::qWaitForWindowActive(forenames.get(), kHangMsecs));
        QLineEdit *edit = forenames->tbEdit();
        // The application's palette for a line edit is what the box must return to once it loses
        // focus.
        const QPalette system = QApplication::palette(edit);
        run(forenames.get(), {"add"});
        QTRY_VERIFY(edit->hasFocus());
        // Light cyan is the Active Base colour while the box has focus.
        QCOMPARE(edit->palette().color(QPalette::Active, QPalette::Base), QColor(0xC0, 0xFF, 0xFF));
        forenames->cmdCancelAdd()->setFocus();
        QTRY_VERIFY(!edit->hasFocus());
        // Both the Active and the Disabled Base colours return to the application's own.
        for (const auto group : {QPalette::Active, QPalette::Disabled})
            QCOMPARE(edit->palette().color(group, QPalette::Base), system.color(group, QPalette::Base));
    }
};

// ---- The district editor ----------------------------------------------------------

class DistrictEditorTest : public EditorTestBase
{
    Q_OBJECT

    static QString stateOf(const frmDistricts &f)
    {
        // Like the forename stateOf, but the delete button is cmdDelDist and the list is
        // lvDistricts.
        return QStringLiteral("DoAdd=%1; Cancel=%2; Del=%3; AddNew=%4; Exit=%5; Edit=%6; List=%7")
                .arg(actionButton(f.cmdDoAdd()), actionButton(f.cmdCancelAdd()),
                     actionButton(f.cmdDelDist()), onOff(f.cmdAddNew()), onOff(f.cmdExit()),
                     onOff(f.tbEdit()), onOff(f.lvDistricts()));
    }

    // The list's rows in view order, as "name,code" with "*" for the
    // transcriber's own.
    QStringList listed() const
    {
        // Rows are read in view order, so these texts also show the sort order.
        QStringList rows;
        QTreeWidget *lv = districts->lvDistricts();
        for (int i = 0; i < lv->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = lv->topLevelItem(i);
            // "*" follows the code directly, so an own district reads as "Dover,5B*" and a file
            // district as "Bury,8A".
            rows << item->text(0) + u',' + item->text(1) + item->text(2);
        }
        return rows;
    }

    // The texts of the checked View menu entries, joined by "|". The sort tests expect exactly one
    // entry to be checked.
    QString checkedSortEntries() const
    {
        QStringList on;
        for (QAction *a : districts->mnuView()->actions()) {
            if (a->isChecked())
                on << a->text();
        }
        return on.join(u'|');
    }

private slots:
    // The own districts are listed among the file districts in alphabetical order, not apart from
    // them.
    void opensListingEveryDistrictMarkingOwn()
    {
        QVERIFY(open(districts));
        QCOMPARE(districts->windowTitle(), QStringLiteral("Pelkar District Editor"));
        QTreeWidget *lv = districts->lvDistricts();
        QCOMPARE(lv->headerItem()->text(0), QStringLiteral("District"));
        QCOMPARE(lv->headerItem()->text(1), QStringLiteral("Volume"));
        QCOMPARE(lv->headerItem()->text(2), QStringLiteral("*"));
        QCOMPARE(listed(),
                 (QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"}));
        QCOMPARE(host.calls, QStringList{"hide"});
        QVERIFY(IsFormLoaded(QStringLiteral("frmDistricts")));
        QCOMPARE(districts->mnuView()->title(), QStringLiteral("&View"));
    }

    void modes_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("buttons");
        QTest::addColumn<QString>("edit");

        // Unlike the forename editor, Add this District is enabled as soon as add mode starts,
        // even with the box empty.
        const QString addOn = state("Add this District on", "Cancel Add on", "hidden", false, true,
                                    false);
        // Typing and then rubbing out the text disables Add again.
        const QString addOff = state("Add this District off", "Cancel Add on", "hidden", false,
                                     true, false);
        const QString selected = state("Edit Name on", "Cancel on", "Delete District on", false,
                                       false, true);
        const QString renameOff = state("Ok off", "Cancel on", "hidden", false, true, false);
        const QString renameOn = state("Ok on", "Cancel on", "hidden", false, true, false);

        QTest::newRow("opens-browsing") << QStringList{} << 0 << kBrowse << "";
        QTest::newRow("add-new-enabled-at-once-though-empty")
                << QStringList{"add"} << 2 << addOn << "";
        QTest::newRow("add-text-rubbed-out-add-disabled")
                << QStringList{"add", "type:Frome", "clear"} << 2 << addOff << "";
        // Selecting an own district puts its "name,code" in the box.
        QTest::newRow("click-own-district-selects-it")
                << QStringList{"pick:Dover"} << 4 << selected << "Dover,5B";
        // A file district cannot be selected. Clicking it leaves the editor browsing with an empty
        // box.
        QTest::newRow("click-file-district-changes-nothing")
                << QStringList{"pick:Ashford"} << 0 << kBrowse << "";
        // The box never offers a row that is no longer highlighted.
        QTest::newRow("click-file-district-while-selected-browses")
                << QStringList{"pick:Dover", "pick:Leeds"} << 0 << kBrowse << "";
        QTest::newRow("edit-name-starts-rename-ok-disabled")
                << QStringList{"pick:Dover", "ok"} << 1 << renameOff << "Dover,5B";
        // Back removes the "B", and "D" makes "Dover,5D", which differs from the old entry.
        QTest::newRow("rename-text-changed-ok-enabled")
                << QStringList{"pick:Dover", "ok", "back", "type:D"} << 1 << renameOn
                << "Dover,5D";
        QTest::newRow("rename-old-entry-typed-again-ok-disabled")
                << QStringList{"pick:Dover", "ok", "back", "type:B"} << 1 << renameOff
                << "Dover,5B";
        // In this editor a trailing space makes the text differ, so Ok is enabled.
        QTest::newRow("rename-trailing-space-differs-ok-enabled")
                << QStringList{"pick:Dover", "ok", "type: "} << 1 << renameOn << "Dover,5B ";
        QTest::newRow("cancel-rename-browses")
                << QStringList{"pick:Dover", "ok", "type:x", "cancel"} << 0 << kBrowse << "";
        QTest::newRow("same-entry-after-cancelled-rename-can-be-edited")
                << QStringList{"pick:Dover", "ok", "cancel", "pick:Dover"} << 4 << selected
                << "Dover,5B";
        QTest::newRow("add-done-browses")
                << QStringList{"add", "type:Frome,5D", "ok"} << 0 << kBrowse << "";
        QTest::newRow("delete-browses") << QStringList{"pick:Eton", "delete"} << 0 << kBrowse
                                        << "";
        // The keys move the selection as a click does, and the box follows.
        QTest::newRow("down-key-onto-own-district-selects-it")
                << QStringList{"pick:Dover", "key:Down"} << 4 << selected << "Eton,5C";
        QTest::newRow("up-key-onto-own-district-selects-it")
                << QStringList{"pick:Leeds", "key:Up"} << 4 << selected << "Eton,5C";
        // Eton is followed by Leeds, a file row, so Down leaves the editor browsing.
        QTest::newRow("down-key-onto-file-district-browses")
                << QStringList{"pick:Eton", "key:Down"} << 0 << kBrowse << "";
        QTest::newRow("key-after-cancel-selects-again")
                << QStringList{"pick:Eton", "cancel", "key:Up"} << 4 << selected << "Dover,5B";
    }

    // Every sequence must run without a message box, as in the forename table.
    void modes()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, mode);
        QFETCH(QString, buttons);
        QFETCH(QString, edit);

        QVERIFY(open(districts));
        run(districts.get(), steps);
        QCOMPARE(districts->mode(), mode);
        QCOMPARE(stateOf(*districts), buttons);
        QCOMPARE(districts->tbEdit()->text(), edit);
        QCOMPARE(messages(), QStringList{});
    }

    // What typed keys leave in the edit box.
    void keyFilter_data()
    {
        // Each row gives the text typed in add mode and what the box keeps afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected");
        // A digit is dropped before the comma but kept after it, so "Leeds9,9B" becomes
        // "Leeds,9B".
        QTest::newRow("digit-before-comma-dropped") << "Leeds9,9B" << "Leeds,9B";
        QTest::newRow("digits-after-comma-pass") << "Bury,12A" << "Bury,12A";
        QTest::newRow("name-punctuation-passes") << "St. Mary's & Co-op %" << "St. Mary's & Co-op %";
        // Brackets, "!", "/", ";" and the double quote are dropped, while the letters, the comma
        // and the code pass.
        QTest::newRow("other-characters-dropped") << "Ly(nn)!/e;,5\"B" << "Lynne,5B";
        QTest::newRow("accented-letter-dropped") << "Ch\u00e9ster" << "Chster";
    }

    void keyFilter()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        QVERIFY(open(districts));
        run(districts.get(), {"add", "type:" + typed});
        QCOMPARE(districts->tbEdit()->text(), expected);
        // Backspace and the editing keys are not filtered.
        QTest::keyClick(districts->tbEdit(), Qt::Key_Home);
        // Delete at Home removes the first character, and Backspace at End removes the last. So
        // "Leeds,9B" becomes "eeds,9".
        QTest::keyClick(districts->tbEdit(), Qt::Key_Delete);
        QTest::keyClick(districts->tbEdit(), Qt::Key_End);
        QTest::keyClick(districts->tbEdit(), Qt::Key_Backspace);
        QCOMPARE(districts->tbEdit()->text(), expected.mid(1).chopped(1));
    }

    // The columns share the list's width (a tenth for "*", the width over
    // 3.5 for the volume, the rest less 300 twips for the name) when the
    // editor opens and as the window is resized; volume and "*" are centred
    // in the heading and in every row, an added one included.
    void columnsShareTheListsWidth_data()
    {
        QTest::addColumn<QSize>("resizedTo");
        QTest::newRow("as-opened") << QSize();
        QTest::newRow("widened") << QSize(900, 500);
        QTest::newRow("narrowed") << QSize(420, 400);
    }

    // The window is resized first when the row asks for it, and a district is then added so an
    // added row's alignment is checked too.
    void columnsShareTheListsWidth()
    {
        QFETCH(QSize, resizedTo);
        QVERIFY(open(districts));
        if (resizedTo.isValid()) {
            districts->resize(resizedTo);
            QTRY_COMPARE(districts->size(), resizedTo);
        }
        run(districts.get(), {"add", "type:Frome,5D", "ok"});

        QTreeWidget *lv = districts->lvDistricts();
        // The list's width is taken in twips. For 6000 twips the "*" column gets 600, the volume
        // about 1714, and the name 6000 - 600 - 1714 - 300, about 3386, each then turned into
        // pixels.
        const int width = PixelsToTwipsX(lv->width());
        // The width must be over 3000 twips, so the name column stays wide enough to measure after
        // its three deductions.
        QVERIFY(width > 3000);
        const QList<int> expected = {TwipsToPixelsX(width - width / 10.0 - width / 3.5 - 300),
                                     TwipsToPixelsX(width / 3.5), TwipsToPixelsX(width / 10.0)};
        QCOMPARE((QList<int>{lv->columnWidth(0), lv->columnWidth(1), lv->columnWidth(2)}),
                 expected);

        const auto alignments = [](const QTreeWidgetItem *item) {
            return QList<int>{item->textAlignment(0) & Qt::AlignHorizontal_Mask,
                              item->textAlignment(1) & Qt::AlignHorizontal_Mask,
                              item->textAlignment(2) & Qt::AlignHorizontal_Mask};
        };
        // The name column has no horizontal flag, while the volume and "*" columns are centred.
        const QList<int> centred = {0, Qt::AlignHCenter, Qt::AlignHCenter};
        QCOMPARE(alignments(lv->headerItem()), centred);
        // Five listed districts plus Frome make six rows.
        QCOMPARE(lv->topLevelItemCount(), 6);
        for (int i = 0; i < lv->topLevelItemCount(); ++i)
            QCOMPARE(alignments(lv->topLevelItem(i)), centred);
    }

    // The list fills under the hourglass, which is gone once it is full.
    void listFillsUnderTheHourglass()
    {
        QVERIFY(open(districts));
        QTreeWidget *lv = districts->lvDistricts();
        QList<int> shapes;
        // Each time rows are inserted, the override cursor's shape is recorded, or -1 when there
        // is none. A fill that ran without the hourglass would show up as -1.
        connect(lv->model(), &QAbstractItemModel::rowsInserted, this, [&shapes] {
            const QCursor *cursor = QGuiApplication::overrideCursor();
            shapes << (cursor ? int(cursor->shape()) : -1);
        });
        // fillList runs again on the open editor, and the list must come out the same, with no
        // duplicate rows.
        districts->fillList();
        QVERIFY(!shapes.isEmpty());
        for (const int shape : std::as_const(shapes))
            QCOMPARE(shape, int(Qt::WaitCursor));
        // No override cursor may be left once the fill is done.
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(listed(),
                 (QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"}));
    }

    // Added wherever its initial stands among the others, also where no
    // district has that initial yet.
    void addListsDistrictAndWritesFile_data()
    {
        // Each row gives the text typed, spaces included, and the list expected afterwards.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("expected");
        // "Axe" has the same initial as Ashford and is placed after it.
        QTest::newRow("initial-with-districts")
                << "  Axe,5D " << QStringList{"Ashford,5A", "Axe,5D*", "Bury,8A", "Dover,5B*",
                                              "Eton,5C*", "Leeds,9B"};
        // No district starts with F, so Frome lands between Eton and Leeds.
        QTest::newRow("initial-without-districts")
                << "  Frome,5D " << QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*",
                                                "Eton,5C*", "Frome,5D*", "Leeds,9B"};
        QTest::newRow("initial-after-the-last")
                << "Zeals,5D" << QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*",
                                             "Leeds,9B", "Zeals,5D*"};
    }

    void addListsDistrictAndWritesFile()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, expected);
        QVERIFY(open(districts));
        run(districts.get(), {"add", "type:" + typed, "ok"});
        QCOMPARE(listed(), expected);
        // The trimmed entry is what the supplementary file and the district table must hold.
        const QString added = VbTrim(typed);
        QVERIFY(readBytes(filesFile("Pelkar_Supp_Districts.txt"))
                        .contains(added.toLatin1() + "\r\n"));
        QVERIFY(gDistricts->TestForDistrict(added));
        QCOMPARE(messages(), QStringList{});
    }

    void addKnownDistrictEndsAddQuietly()
    {
        QVERIFY(open(districts));
        // "ashford,5a" matches a file district when case is ignored. Add ends quietly: the editor
        // is back to browsing and the list is unchanged.
        run(districts.get(), {"add", "type:ashford,5a", "ok"});
        QCOMPARE(districts->mode(), 0);
        QCOMPARE(listed(),
                 (QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"}));
        QCOMPARE(messages(), QStringList{});
    }

    // An entry refused in add or rename mode: the validator's own message
    // (when it has one), then the editor's; the mode stays and nothing in
    // the list or the file changes.
    void invalidEntryRefused_data()
    {
        // Each row gives the steps that set up add or rename mode, the mode that must remain, and
        // the messages in the order they appear.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QStringList>("expectedMessages");

        const QString invalid = "16|Pelkar|Invalid District\r\nMust be - name,code";
        // An empty box in add mode is refused with the editor's own message only.
        QTest::newRow("add-empty") << QStringList{"add"} << 2 << QStringList{invalid};
        QTest::newRow("add-no-code") << QStringList{"add", "type:Frome"} << 2
                                     << QStringList{invalid};
        // "Frome,5" has a code, but not in the header's format. The validator's message comes
        // first, then the editor's.
        QTest::newRow("add-code-of-another-format")
                << QStringList{"add", "type:Frome,5"} << 2
                << QStringList{"16|Pelkar|The format of the Volume Number does not match that "
                               "specified on the Header Form - it should be 9z",
                               invalid};
        QTest::newRow("rename-no-code")
                << QStringList{"pick:Dover", "ok", "clear", "type:Dover"} << 1
                << QStringList{invalid};
        // The code 100B is out of range, so the range message comes before the editor's.
        QTest::newRow("rename-code-out-of-range")
                << QStringList{"pick:Dover", "ok", "clear", "type:Dover,100B"} << 1
                << QStringList{"16|Pelkar|Volume Number must be in the range 1-99", invalid};
    }

    void invalidEntryRefused()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, mode);
        QFETCH(QStringList, expectedMessages);

        QVERIFY(open(districts));
        // The supplementary file is read before the steps run, so the test can show that a refused
        // entry writes nothing.
        const QByteArray supp = readBytes(filesFile("Pelkar_Supp_Districts.txt"));
        run(districts.get(), steps);
        // One "Ok" is queued for each expected message, and then the ok button is clicked.
        for (int i = 0; i < expectedMessages.size(); ++i)
            script->answer("Ok");
        run(districts.get(), {"ok"});
        QCOMPARE(messages(), expectedMessages);
        QCOMPARE(districts->mode(), mode);
        QCOMPARE(listed(),
                 (QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"}));
        QVERIFY(gDistricts->TestForDistrict(QStringLiteral("Dover,5B")));
        QCOMPARE(readBytes(filesFile("Pelkar_Supp_Districts.txt")), supp);
    }

    // A rename replaces whole cells that equal the old entry exactly; the
    // question and the report come with the title "Pelkar".
    void rename_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("expectedMessages");
        QTest::addColumn<QStringList>("expectedCells");
        QTest::addColumn<QStringList>("expectedList");

        // Only whole cells that exactly equal the old entry are replaced, case included. Of these
        // five, only the two "Dover,5B" cells match.
        const QStringList cells{"Dover,5B", "Dover,6B", "dover,5b", "Eton,5c", "Dover,5B"};
        // The question names both entries, so its text comes from this helper.
        const auto question = [](const char *from, const char *to) {
            return QStringLiteral("36|Pelkar|Would you like me to replace all entries using District ")
                    + from + " with " + to;
        };
        QTest::newRow("yes-replaces-whole-cells-exactly")
                << "Dover" << "Dover,5D" << "Yes"
                << QStringList{question("Dover,5B", "Dover,5D"), "64|Pelkar|2 Entries changed"}
                << QStringList{"Dover,5D", "Dover,6B", "dover,5b", "Eton,5c", "Dover,5D"}
                << QStringList{"Ashford,5A", "Bury,8A", "Dover,5D*", "Eton,5C*", "Leeds,9B"};
        // Surrounding spaces are trimmed from the new entry before it is used in the question, the
        // cells and the list.
        QTest::newRow("new-entry-trimmed")
                << "Dover" << "  Dover Priory,5B  " << "Yes"
                << QStringList{question("Dover,5B", "Dover Priory,5B"),
                               "64|Pelkar|2 Entries changed"}
                << QStringList{"Dover Priory,5B", "Dover,6B", "dover,5b", "Eton,5c",
                               "Dover Priory,5B"}
                << QStringList{"Ashford,5A", "Bury,8A", "Dover Priory,5B*", "Eton,5C*",
                               "Leeds,9B"};
        // The table holds "Eton,5C" but the cell holds "Eton,5c", so nothing matches. The list
        // entry is still renamed.
        QTest::newRow("yes-nothing-found")
                << "Eton" << "Eton,5D" << "Yes"
                << QStringList{question("Eton,5C", "Eton,5D"), "64|Pelkar|No entries found"}
                << QStringList{"Dover,5B", "Dover,6B", "dover,5b", "Eton,5c", "Dover,5B"}
                << QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5D*", "Leeds,9B"};
        QTest::newRow("no-leaves-grid-alone")
                << "Dover" << "Dover,5D" << "No"
                << QStringList{question("Dover,5B", "Dover,5D")} << cells
                << QStringList{"Ashford,5A", "Bury,8A", "Dover,5D*", "Eton,5C*", "Leeds,9B"};
        // The new entry is a file district that already exists. The cells are replaced, but
        // Dover,5B stays in the list, and no second Leeds row appears.
        QTest::newRow("known-district-keeps-old-entry")
                << "Dover" << "Leeds,9B" << "Yes"
                << QStringList{question("Dover,5B", "Leeds,9B"), "64|Pelkar|2 Entries changed"}
                << QStringList{"Leeds,9B", "Dover,6B", "dover,5b", "Eton,5c", "Leeds,9B"}
                << QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"};
    }

    void rename()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, answer);
        QFETCH(QStringList, expectedMessages);
        QFETCH(QStringList, expectedCells);
        QFETCH(QStringList, expectedList);

        const QStringList cells{"Dover,5B", "Dover,6B", "dover,5b", "Eton,5c", "Dover,5B"};
        // The first forename cell holds "Dover,5B", so a replacement that strayed into the
        // forename column would show here.
        loadBatch({"Dover,5B", "Ann", "Ann", "Ann", "Ann"}, cells);
        QVERIFY(open(districts));
        script->answer(answer);
        if (answer == u"Yes")
            script->answer("Ok");
        run(districts.get(), {"pick:" + from, "ok", "clear", "type:" + to, "ok"});

        QCOMPARE(messages(), expectedMessages);
        QCOMPARE(districts->mode(), 0);
        QCOMPARE(districts->tbEdit()->text(), QString());
        QCOMPARE(listed(), expectedList);
        QCOMPARE(column(kForenames), (QStringList{"Dover,5B", "Ann", "Ann", "Ann", "Ann"}));
        QCOMPARE(column(kDistrict), expectedCells);
        QCOMPARE(gChangeMonitor->AnyChange(), expectedCells != cells);
        // The rebuilt column must match the grid, so the replacement was written to the work file
        // too.
        QCOMPARE(rebuiltColumn(kDistrict), expectedCells);
    }

    // The highlighted district goes from the list, the table and the file,
    // however the highlight got there; no other row goes with it, even
    // after a click on a district-file row.
    void deleteRemovesOnlyItsOwnRow_data()
    {
        // Each row gives the steps, the entry that must go and the own entry that must stay.
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("deleted");
        QTest::addColumn<QString>("kept");
        QTest::newRow("selected-and-deleted")
                << QStringList{"pick:Dover", "delete"} << "Dover,5B" << "Eton,5C";
        // Clicks on Eton and then on the file row Leeds, before Dover is picked, must not change
        // which row Delete removes.
        QTest::newRow("file-district-clicked-between")
                << QStringList{"pick:Eton", "pick:Leeds", "pick:Dover", "delete"} << "Dover,5B"
                << "Eton,5C";
        QTest::newRow("moved-by-down-key")
                << QStringList{"pick:Dover", "key:Down", "delete"} << "Eton,5C" << "Dover,5B";
        QTest::newRow("moved-by-up-key")
                << QStringList{"pick:Leeds", "key:Up", "delete"} << "Eton,5C" << "Dover,5B";
    }

    void deleteRemovesOnlyItsOwnRow()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, deleted);
        QFETCH(QString, kept);
        // Beeping is turned off, because some rows click file districts and would otherwise beep.
        gProject->setBeepit(false);
        QVERIFY(open(districts));
        run(districts.get(), steps);
        QStringList rows{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"};
        // The deleted own row is listed with "*", so that is the text removed from the expected
        // rows.
        rows.removeOne(deleted + u'*');
        QCOMPARE(listed(), rows);
        QVERIFY(!gDistricts->TestForDistrict(deleted));
        QVERIFY(gDistricts->TestForDistrict(kept));
        // After the delete, the supplementary file holds only the kept entry, on one CRLF-ended
        // line.
        QCOMPARE(readBytes(filesFile("Pelkar_Supp_Districts.txt")),
                 kept.toLatin1() + QByteArray("\r\n"));
        QCOMPARE(districts->mode(), 0);
        QCOMPARE(messages(), QStringList{});
    }

    // When the table no longer holds the district, nothing was deleted and
    // the list keeps its row.
    void deleteOfVanishedDistrictKeepsRow()
    {
        QVERIFY(open(districts));
        run(districts.get(), {"pick:Dover"});
        // The entry is removed from the table directly while it is still selected. The Delete that
        // follows then finds nothing to delete.
        QVERIFY(gDistricts->DeleteDistrict(QStringLiteral("Dover,5B")));
        run(districts.get(), {"delete"});
        // The editor still returns to browsing, but the list keeps the Dover row.
        QCOMPARE(districts->mode(), 0);
        QCOMPARE(listed(),
                 (QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"}));
    }

    void fileDistrictClickBeepsOnlyWhenBeepOn_data()
    {
        QTest::addColumn<bool>("beepit");
        QTest::addColumn<int>("beeps");
        QTest::newRow("beep-on") << true << 1;
        QTest::newRow("beep-off") << false << 0;
    }

    // A click on a file district beeps once only when Beepit is on. The box stays empty and the
    // editor stays browsing either way.
    void fileDistrictClickBeepsOnlyWhenBeepOn()
    {
        QFETCH(bool, beepit);
        QFETCH(int, beeps);
        gProject->setBeepit(beepit);
        QVERIFY(open(districts));
        run(districts.get(), {"pick:Ashford"});
        QCOMPARE(input().beeps, beeps);
        QCOMPARE(districts->tbEdit()->text(), QString());
        QCOMPARE(districts->mode(), 0);
    }

    void sortOrders_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("checked");

        // Sorting by code orders 5A, 5B, 5C, 8A, 9B, so the own districts fall between Ashford and
        // Bury.
        QTest::newRow("by-code")
                << QStringList{"mnuViewByCode"}
                << QStringList{"Ashford,5A", "Dover,5B*", "Eton,5C*", "Bury,8A", "Leeds,9B"}
                << "List by District Code";
        // The own districts come first, and each group keeps its alphabetical order.
        QTest::newRow("editables-first")
                << QStringList{"mnuEditsFirst"}
                << QStringList{"Dover,5B*", "Eton,5C*", "Ashford,5A", "Bury,8A", "Leeds,9B"}
                << "Show Editables First";
        // Choosing by name after editables-first brings back the opening order, and only "List by
        // District Name" stays checked.
        QTest::newRow("by-name-restores-alphabetical")
                << QStringList{"mnuEditsFirst", "mnuViewByName"}
                << QStringList{"Ashford,5A", "Bury,8A", "Dover,5B*", "Eton,5C*", "Leeds,9B"}
                << "List by District Name";
    }

    void sortOrders()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        QFETCH(QString, checked);
        QVERIFY(open(districts));
        // Menu entries are found by object name and triggered as if chosen from the View menu.
        for (const QString &name : entries)
            districts->findChild<QAction *>(name)->trigger();
        QCOMPARE(listed(), expected);
        QCOMPARE(checkedSortEntries(), checked);
    }

    // A district added while the user's come first joins them at the top.
    void addedRowTakesItsPlaceInCurrentOrder()
    {
        // With the own districts first, the new district must join them in the top three, ahead of
        // every file district.
        QVERIFY(open(districts));
        districts->mnuEditsFirst()->trigger();
        run(districts.get(), {"add", "type:Axe,5D", "ok"});
        const QStringList rows = listed();
        QCOMPARE(rows.mid(3), (QStringList{"Ashford,5A", "Bury,8A", "Leeds,9B"}));
        QVERIFY(rows.mid(0, 3).contains(QStringLiteral("Axe,5D*")));
    }

    void closeRefusedWhileBusy_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("adding") << QStringList{"add"};
        QTest::newRow("selected") << QStringList{"pick:Dover"};
        QTest::newRow("renaming") << QStringList{"pick:Dover", "ok"};
    }

    // Unlike the forename editor, this one always titles the refusal "Pelkar", even in rename
    // mode.
    void closeRefusedWhileBusy()
    {
        QFETCH(QStringList, steps);
        QVERIFY(open(districts));
        run(districts.get(), steps);
        const int mode = districts->mode();
        script->answer("Ok");
        QVERIFY(!districts->close());
        QCOMPARE(messages(), QStringList{"48|Pelkar|Finish or Cancel current action first"});
        QVERIFY(districts->isVisible());
        QCOMPARE(districts->mode(), mode);
        QCOMPARE(host.calls, QStringList{"hide"});

        // Cancel and then Exit close the editor. The close() after that must not call editExit a
        // second time.
        run(districts.get(), {"cancel", "exit"});
        QVERIFY(!districts->isVisible());
        districts->close();
        QCOMPARE(host.calls, (QStringList{"hide", "exit"}));
    }
};

PELKAR_TEST(ForenameEditorTest)
PELKAR_TEST(DistrictEditorTest)
#include "tst_ListEditors.moc"
