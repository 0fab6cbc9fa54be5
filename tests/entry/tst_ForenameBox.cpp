// The forename box's rules, typed key by key into the rich-text model over a
// grid and a real forename file, without a window: the forename case rule,
// the grey ghost completion and how it is taken, the pick list and numbered
// choices, the copy of the previous forenames, the keys that move on, and
// the new-forename offer on leaving with the forename file's bytes after.

#include "EntryKeys.h"
#include "PelkarTest.h"
#include "RecordingPickList.h"
#include "TestBatch.h"
#include "TestFiles.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/clsEvents.h"
#include "entry/ForenameBox.h"
#include "entry/RichTextBox.h"
#include "grid/FlexGrid.h"
#include "lists/ForeNames.h"
#include "transcription/Change_Monitor.h"
#include "transcription/EntryBoxes.h"
#include "transcription/Transcription.h"

#include <QDir>
#include <cerrno>

using EntryKeys::ghostOf;
using EntryKeys::press;

namespace {

// The grid column that holds forenames; open() and the checks on the written cell use it, and row
// 2 holds the previous entry's forenames "John Henry" in it.
constexpr int kForenames = 2;

// The forename file's lines in order. These 24 lines load as 21 names, as setUpCase checks, so the
// three "@" lines are not counted among them. An empty box lists exactly John, Mary and William.
const QStringList kNameFile = {
    "@John", "@Mary", "@William",
    "Ada", "Adam", "Adela", "Adelaide", "Adeline", "Adolphus", "Agatha", "Agnes", "Albert",
    "Alberta", "Alexander", "Alfred", "Alice", "Amelia",
    "Henry", "John", "Jonah", "Joseph", "Mary", "Mary-Ann", "William",
};

} // namespace

// Each case drives a ForenameBox over a RichTextBox and a five-by-five grid through the key
// scripts of EntryKeys::press. It reads what was listed from pickList, beeps and sent keys from
// input(), and asked questions from script.
class tst_ForenameBox : public PelkarTest
{
    Q_OBJECT

protected:
    // The order matters: the project's paths and the forename file must exist before
    // createForeNames reads the file. The case rule "M", picking, ghost and beep settings are
    // written before the program objects are made.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        gProject->setDataPath(home());
        gProject->setFilesPath(homePath("Files"));
        QVERIFY(QDir(home()).mkpath("Files"));
        QVERIFY(QDir(home()).mkpath("OriginalFiles"));
        // Names are joined with CRLF, given a final CRLF and written as Latin-1 bytes. The
        // new-forename tests later search these bytes for a name on its own CRLF-bounded line.
        QVERIFY(TestFiles::writeBytes(nameFile(), (kNameFile.join("\r\n") + "\r\n").toLatin1()));
        gProject->setPickRows(20);
        gProject->setForenameCase("M");
        gProject->setForePick(true);
        gProject->setBForeGhost(true);
        gProject->setBeepit(true);
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createForeNames();
        ProgramObjects::createTranscription();
        // 24 lines less the three "@" lines gives 21.
        QCOMPARE(gForeNames->NameCount(), 21);

        // Row 1 holds a page line, and row 2 a previous entry whose forenames "John Henry" are
        // what a "0" or a Tab on an empty box copies. Row 3 and below start empty for typing.
        grid = TestBatch::makeGrid();
        gTranscription->setGrid(grid.get());
        grid->setCols(5);
        grid->setRows(5);
        grid->setTextMatrix(1, 1, "+PAGE,123");
        grid->setTextMatrix(2, 1, "Smith");
        grid->setTextMatrix(2, 2, "John Henry");
        grid->setTextMatrix(2, 3, "Leeds,1a");
        grid->setTextMatrix(2, 4, "12");

        box = std::make_unique<RichTextBox>();
        forenames = std::make_unique<ForenameBox>();
        // The ForenameBox edits the rich-text model given here and writes the forename column of
        // the grid.
        forenames->setControl(box.get());
        forenames->setColumn(kForenames);
        // Keeps gCurrentRow and gCurrentCol in step with the grid and counts cell entries, as the
        // cell-entry loop would. With box as the context object, the connection ends when box is
        // destroyed.
        QObject::connect(grid.get(), &FlexGrid::EnterCell, box.get(), [this] {
            ++enters;
            gCurrentRow = grid->Row();
            gCurrentCol = grid->Col();
        });
    }

    void tearDownCase() override
    {
        // forenames is destroyed before the box it was given. The grid goes last because
        // gTranscription was handed it by setGrid and is released by releaseAll.
        forenames.reset();
        box.reset();
        ProgramObjects::releaseAll();
        grid.reset();
    }

    // The forename file that createForeNames reads and that an accepted new forename is appended
    // to.
    QString nameFile() const { return QDir(homePath("Files")).filePath("Pelkar_Name2.txt"); }

    // Opens the box on row's forename cell, as the cell-entry loop does.
    void open(int row, const QString &text = QString())
    {
        // The cell text is written before Show so the box opens with it. The change flag and the
        // enter count are cleared after Show, so each test measures only what its keys do.
        grid->setTextMatrix(row, kForenames, text);
        grid->setRowCol(row, kForenames);
        gCurrentRow = row;
        gCurrentCol = kForenames;
        forenames->Show();
        gChangeMonitor->ClearChange();
        enters = 0;
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<RichTextBox> box;
    std::unique_ptr<ForenameBox> forenames;
    // Twenty rows, matching setPickRows(20). It records the texts listed, how often the list was
    // fitted and whether it is visible.
    RecordingPickList pickList{20};
    int enters = 0;

private slots:
    // The box opens on row 3's forename cell. CellIndex counts cells row by row: 3 * 5 + 2 = 17.
    // The box sits 150 to the right of the cell's left edge, at the cell's width, and drop-down
    // picking asks the window only for Position_DropDown.
    void showOpensOverTheCell()
    {
        EntryKeys::RecordingWindow window;
        gProject->setDropDownPick(true);
        open(3);
        QVERIFY(box->Visible());
        QCOMPARE(box->BackColor(), 0xFFFFC0u);
        QCOMPARE(forenames->CellRow(), 3);
        QCOMPARE(forenames->CellIndex(), 3 * 5 + kForenames);
        QCOMPARE(box->Left(), 150 + grid->CellLeft());
        QCOMPARE(box->Width(), grid->CellWidth());
        QCOMPARE(window.calls, QStringList{"Position_DropDown"});
        // An empty box offers the most common names.
        QCOMPARE(pickList.texts, (QStringList{"John", "Mary", "William"}));
    }

    void typing_data()
    {
        // keys is a press script, where ^ shifts the next letter and <...> names a key. ghost is
        // the grey tail after the caret, listed is what the pick list shows, and beeps counts
        // refusals.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("ghost");
        QTest::addColumn<int>("caret");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("beeps");

        const QStringList jo = {"John", "Jonah", "Joseph"};
        // Case rule "M" capitalises the first letter, giving "Jo". The first match, John, fills
        // the grey "hn", and the caret stays at 2 before it. The list holds every name starting
        // "Jo".
        QTest::newRow("ghost-after-jo") << "jo" << "John" << "hn" << 2 << jo << 0;
        // Right takes one grey letter into the typed text, so the caret goes to 3 and "n" stays
        // grey.
        QTest::newRow("right-takes-one-ghost-letter")
            << "jo<Right>" << "John" << "n" << 3 << jo << 0;
        // Typing the ghost's next letter keeps the completion and narrows the list to the one name
        // starting "Joh".
        QTest::newRow("typing-over-ghost")
            << "joh" << "John" << "n" << 3 << QStringList{"John"} << 0;
        // The case rule capitalises the letter after a hyphen as well as the first one.
        QTest::newRow("mixed-case-hyphen") << "mary-ann" << "Mary-Ann" << "" << 8
                                           << QStringList{"Mary-Ann"} << 0;
        // The shift inverts only the letter typed with it, so "j" stays small; the list still
        // matches John.
        QTest::newRow("shift-inverts-typed-letter-only")
            << "^john" << "john" << "" << 4 << QStringList{"John"} << 0;
        // Each word completes on its own. "A" after "Mary " has the caret at 6, ghosts "da" from
        // Ada, and lists all 14 A-names in file order.
        QTest::newRow("second-word") << "mary a" << "Mary Ada" << "da" << 6
                                     << QStringList{"Ada", "Adam", "Adela", "Adelaide", "Adeline",
                                                    "Adolphus", "Agatha", "Agnes", "Albert",
                                                    "Alberta", "Alexander", "Alfred", "Alice",
                                                    "Amelia"}
                                     << 0;
        // A "*" shows no ghost, though the list is still narrowed.
        QTest::newRow("wildcard-no-ghost")
            << "j*n" << "J*n" << "" << 3 << QStringList{"John", "Jonah"} << 0;
        // "Mc" then a shifted "d" gives "McD", and "o" follows. Backspace removes the "o" without
        // recasing "McD", and no name starts with it.
        QTest::newRow("backspace-recases-nothing")
            << "mc^do<BS>" << "McD" << "" << 3 << QStringList{} << 0;
        // "!" and the double quote are each refused with one beep, leaving text, ghost and list as
        // after "jo".
        QTest::newRow("refused-characters-beep")
            << "jo!\"" << "John" << "hn" << 2 << jo << 2;
        // A digit picks that entry of the list: 2 is Jonah. A space is added and the caret goes to
        // 6, after which the list shows the empty-box names again.
        QTest::newRow("numbered-choice") << "jo2" << "Jonah " << "" << 6
                                         << QStringList{"John", "Mary", "William"} << 0;
        // With 14 names listed, 1 then 2 reads as a choice of 12: Ada, Adam, … Alexander, Alfred,
        // so the twelfth is Alfred.
        QTest::newRow("two-digit-choice") << "a12" << "Alfred " << "" << 7
                                          << QStringList{"Ada", "Adam", "Adela", "Adelaide",
                                                         "Adeline", "Adolphus", "Agatha", "Agnes",
                                                         "Albert", "Alberta", "Alexander",
                                                         "Alfred", "Alice", "Amelia"}
                                          << 0;
        // Only three names are listed, so 7 is refused with a beep and nothing changes.
        QTest::newRow("number-beyond-list-beeps") << "jo7" << "John" << "hn" << 2 << jo << 1;
        // On an empty box "0" copies the first forename of row 2's "John Henry" and adds a space.
        QTest::newRow("zero-copies-first-previous-name")
            << "0" << "John " << "" << 5 << QStringList{"John", "Mary", "William"} << 0;
        // A second "0" copies the next word, giving "John Henry " with the caret at 11.
        QTest::newRow("second-zero-copies-next-name")
            << "00" << "John Henry " << "" << 11 << QStringList{"John", "Mary", "William"} << 0;
        // A full stop typed after a space goes before that space, and the caret lands at 5,
        // between the stop and the space.
        QTest::newRow("period-after-space-goes-before-it")
            << "john ." << "John. " << "" << 5 << QStringList{"John", "Mary", "William"} << 0;
        // Inside braces a digit is typed as text, not taken as a choice, and nothing is listed.
        QTest::newRow("digit-inside-braces-typed") << "j{2" << "J{2" << "" << 3 << QStringList{} << 0;
    }

    void typing()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(QString, ghost);
        QFETCH(int, caret);
        QFETCH(QStringList, listed);
        QFETCH(int, beeps);

        open(3);
        press(*box, input(), keys);
        QCOMPARE(box->Text(), text);
        QCOMPARE(ghostOf(*box), ghost);
        QCOMPARE(box->SelStart(), caret);
        // The grey ghost is never selected: the caret alone sits before it.
        QCOMPARE(box->SelLength(), 0);
        QCOMPARE(pickList.texts, listed);
        QCOMPARE(input().beeps, beeps);
    }

    // Where the box writes the grid, and where it moves on to.
    void leaving_data()
    {
        // ignoreEnter is the project setting written before the box opens. endCol is the grid
        // column after the keys, with kForenames meaning the box was not left.
        QTest::addColumn<QString>("keys");
        QTest::addColumn<bool>("ignoreEnter");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("endCol");

        // Tab takes the grey completion into the cell and moves on to column 3.
        QTest::newRow("tab-takes-ghost") << "jo<Tab>" << false << "John" << 3;
        QTest::newRow("enter-takes-ghost") << "jo<Enter>" << false << "John" << 3;
        // With IgnoreEnter set, Enter still moves on, but writes only the typed "Jo".
        QTest::newRow("enter-ignoring-ghost") << "jo<Enter>" << true << "Jo" << 3;
        // Shift-Tab goes back to column 1, and the held shift does not change the casing of the
        // words.
        QTest::newRow("shift-tab-cases-without-shift")
            << "john henry<S-Tab>" << false << "John Henry" << 1;
        // Tab on an empty box writes row 2's forenames whole.
        QTest::newRow("tab-on-empty-copies-previous") << "<Tab>" << false << "John Henry" << 3;
        QTest::newRow("typing-writes-nothing-yet") << "jo" << false << "" << kForenames;
        // A numbered choice writes the cell at once and stays in the box. The cell gets "Joseph"
        // without the space that the box text ends with.
        QTest::newRow("numbered-choice-writes") << "jo3" << false << "Joseph" << kForenames;
    }

    void leaving()
    {
        QFETCH(QString, keys);
        QFETCH(bool, ignoreEnter);
        QFETCH(QString, cell);
        QFETCH(int, endCol);

        gProject->setIgnoreEnter(ignoreEnter);
        open(3);
        press(*box, input(), keys);
        QCOMPARE(grid->TextMatrix(3, kForenames), cell);
        QCOMPARE(grid->Col(), endCol);
        QCOMPARE(grid->Row(), 3);
    }

    void backspaceAtStart()
    {
        // A backspace with the caret at 0 empties both the box and the cell and stays in the
        // column. Only a second backspace, on the empty box, goes back to column 1.
        open(3, "Ann");
        press(*box, input(), "<Sel:0,0><BS>");
        QCOMPARE(box->Text(), QString());
        QCOMPARE(grid->TextMatrix(3, kForenames), QString());
        QCOMPARE(grid->Col(), kForenames);
        press(*box, input(), "<BS>");
        QCOMPARE(grid->Col(), 1);
    }

    // Home hides the box and writes the text with a trailing space before going to column 1; the
    // window is asked only for Set_TextBox.
    void homeLeavesForColumnOne()
    {
        EntryKeys::RecordingWindow window;
        open(3, "Ann");
        press(*box, input(), "<Home>");
        QVERIFY(!box->Visible());
        QCOMPARE(grid->Col(), 1);
        QCOMPARE(grid->TextMatrix(3, kForenames), QString("Ann "));
        QCOMPARE(window.calls, QStringList{"Set_TextBox"});
    }

    // Down moves to row 4 and leaves row 3's "Ann" as it was, with no space added. Row 1 holds the
    // page line, so Up from row 2 stays there and beeps once.
    void upAndDown()
    {
        open(3, "Ann");
        press(*box, input(), "<Down>");
        QCOMPARE(grid->Row(), 4);
        QCOMPARE(grid->TextMatrix(3, kForenames), QString("Ann"));
        QCOMPARE(forenames->CellRow(), 4);
        press(*box, input(), "<Up>");
        QCOMPARE(forenames->CellRow(), 3);
        press(*box, input(), "<Up>");
        QCOMPARE(forenames->CellRow(), 2);
        press(*box, input(), "<Up>");
        QCOMPARE(forenames->CellRow(), 2);
        QCOMPARE(input().beeps, 1);
    }

    // With PeriodSpace on, the full stop after a space moves before it as in the typing cases. The
    // box also sends two key records, both with code 32.
    void periodSpaceSendsSpace()
    {
        gProject->setPeriodSpace(true);
        open(3);
        press(*box, input(), "j .");
        QCOMPARE(box->Text(), QString("J. "));
        QCOMPARE(input().sentKeys, (QList<QPoint>{{32, 1}, {32, 0}}));
    }

    // After a letter as well: "J" then "." is followed by a space; at the
    // start of the box the full stop comes alone.
    void periodSpaceAfterALetter_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("sent");
        // "J." is followed by two sent keys; a full stop at the start of the box sends none.
        QTest::newRow("after-a-letter") << "j." << 2;
        QTest::newRow("at-the-start") << "." << 0;
    }

    void periodSpaceAfterALetter()
    {
        QFETCH(QString, keys);
        QFETCH(int, sent);
        gProject->setPeriodSpace(true);
        open(3);
        press(*box, input(), keys);
        QCOMPARE(input().sentKeys.size(), sent);
    }

    // Pasted text passes the box's character rules. The double quote is dropped, and the case rule
    // gives "M" although shift is held, so shift is not applied to a paste.
    void pastedTextIsCasedAndFiltered()
    {
        open(3);
        input().shift = true;
        box->pasteText("mary\"x");
        input().shift = false;
        QCOMPARE(box->Text().left(5), QString("Maryx"));
    }

    // Insert on an empty box is refused with one message and no fill.
    void fillFromEmptyBoxIsRefused()
    {
        script->answer("Ok");
        open(3);
        press(*box, input(), "<Ins>");
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QString("You can't fill with an empty field - type something first"));
        QCOMPARE(script->records().at(0).title, QString("Pelkar - Invalid Fill"));
    }

    void validateOffersNewForename_data()
    {
        // answers are the replies script gives in turn, one per question asked. added holds the
        // name expected in the file afterwards, and is empty when the file's bytes must not
        // change.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("added");

        // Yes appends the name to the file and the loaded list, and the cell gets the cased name
        // with a trailing space.
        QTest::newRow("yes-adds") << "zebedee" << QStringList{"Yes"} << true << "Zebedee "
                                  << QStringList{"Zebedee"};
        QTest::newRow("no-keeps-file") << "zebedee" << QStringList{"No"} << true << "Zebedee "
                                       << QStringList{};
        // Cancel makes Validate fail: the cell stays empty and the grid is put back on the
        // forename column.
        QTest::newRow("cancel-stays") << "zebedee" << QStringList{"Cancel"} << false << ""
                                      << QStringList{};
        // Words split at spaces and full stops, and each unknown word is asked about in turn. John
        // is known, so only Zeb (Yes) and Quin (No) are asked. The letter after the stop is
        // capitalised.
        QTest::newRow("each-new-word") << "zeb john.quin" << QStringList{"Yes", "No"} << true
                                       << "Zeb John.Quin " << QStringList{"Zeb"};
        // Known names ask nothing, and the double space is written as one.
        QTest::newRow("known-names-not-offered") << "mary-ann  john" << QStringList{} << true
                                                 << "Mary-Ann John " << QStringList{};
        QTest::newRow("single-letter-not-offered") << "j" << QStringList{} << true << "J "
                                                   << QStringList{};
        QTest::newRow("wildcard-not-offered") << "zeb*" << QStringList{} << true << "Zeb* "
                                              << QStringList{};
        QTest::newRow("empty-writes-empty") << "" << QStringList{} << true << "" << QStringList{};
    }

    // The ghost is off so the box holds exactly what was typed. The grid is moved to column 3
    // first, as leaving the cell does, before Validate decides whether to write and stay or
    // return.
    void validateOffersNewForename()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, answers);
        QFETCH(bool, ok);
        QFETCH(QString, cell);
        QFETCH(QStringList, added);

        gProject->setForenameWarning(true);
        gProject->setBForeGhost(false);
        const QByteArray before = TestFiles::readBytes(nameFile());
        open(3);
        press(*box, input(), typed);
        grid->setRowCol(3, 3); // the grid leaving the cell
        script->answer(answers);
        QCOMPARE(forenames->Validate(), ok);
        QCOMPARE(grid->TextMatrix(3, kForenames), cell);
        QCOMPARE(grid->Col(), ok ? 3 : kForenames);
        QCOMPARE(script->records().size(), answers.size());
        for (const MessageRecord &asked : script->records()) {
            QVERIFY(asked.prompt.endsWith(
                " is a new Forename - Do you want to add it to your Forenames file?"));
            QCOMPARE(asked.style, 291);
            QCOMPARE(asked.title, QString("Pelkar - New Name"));
        }
        // The first question names the first word as typed, with only its first letter raised.
        if (!script->records().isEmpty())
            QCOMPARE(script->records().at(0).prompt.section(' ', 0, 0),
                     VbName(typed.section(' ', 0, 0)));
        const QByteArray after = TestFiles::readBytes(nameFile());
        if (added.isEmpty()) {
            QCOMPARE(after, before);
        } else {
            // The added name appears on a line of its own, and the loaded list knows it too.
            QVERIFY(after.contains("\r\n" + added.at(0).toLatin1() + "\r\n"));
            QVERIFY(gForeNames->TestForName(added.at(0)));
        }
    }

    // Yes to adding a new forename while the Files folder cannot be
    // written: the transcriber is told that the name was not added, and why.
    void newForenameThatCannotBeSavedIsTold()
    {
        // Same set-up as the new-forename cases. The file-size limit below is smaller than the
        // forename file already is, so writing the file fails with EFBIG.
        gProject->setForenameWarning(true);
        gProject->setBForeGhost(false);
        const QByteArray before = TestFiles::readBytes(nameFile());
        open(3);
        press(*box, input(), QStringLiteral("zebedee"));
        grid->setRowCol(3, 3);
        script->answer({"Yes", "Ok"});
        {
            // The limit holds only while Validate runs, so the file is read normally afterwards.
            TestFiles::FileSizeLimit full(64);
            QVERIFY(forenames->Validate());
        }
        // The cell is still written even though the file could not be.
        QCOMPARE(grid->TextMatrix(3, kForenames), QStringLiteral("Zebedee "));
        QCOMPARE(script->records().size(), 2);
        QCOMPARE(script->records().at(1).prompt,
                 "Zebedee could not be added to your Forenames file:\r\n" + nameFile()
                     + "\r\n" + TestFiles::systemErrorText(EFBIG)
                     + "\r\nThe change holds only until Pelkar closes.");
        // The failed write leaves the file's bytes as they were.
        QCOMPARE(TestFiles::readBytes(nameFile()), before);
    }

    void commands_data()
    {
        // cell is the text the box opens with, and selection an optional press script run before
        // the command. text is the box afterwards and written the cell afterwards.
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");

        // Case commands change only the box; the cell keeps its old text until the box is left.
        QTest::newRow("upper-whole") << "john henry" << "" << "upper" << "JOHN HENRY" << "john henry";
        QTest::newRow("upper-selection") << "john henry" << "<Sel:0,4>" << "upper" << "JOHN henry"
                                         << "john henry";
        QTest::newRow("lower") << "JOHN" << "" << "lower" << "john" << "JOHN";
        QTest::newRow("invert") << "John" << "" << "invert" << "jOHN" << "John";
        QTest::newRow("proper") << "JOHN HENRY" << "" << "proper" << "John Henry" << "JOHN HENRY";
        QTest::newRow("proper-ignores-shift") << "JOHN" << "" << "proper-shift" << "John" << "JOHN";
        // DelWord and F9 remove the last word and write the cell at once.
        QTest::newRow("delword") << "John Henry" << "" << "delword" << "John " << "John ";
        QTest::newRow("f9") << "John Henry" << "" << "<F9>" << "John " << "John ";
        // The box alone: the cell is written when the box is left.
        QTest::newRow("shift-f9") << "John Henry" << "" << "<S-F9>" << "" << "John Henry";
        // SpecialChar inserts its character at the caret, which is at the end after open.
        QTest::newRow("special-char") << "Zo" << "" << "special" << "Zo\u00EB" << "Zo";
        // CaseChange recases the whole text by the case rule "M".
        QTest::newRow("case-change") << "jOHN" << "" << "case" << "John" << "jOHN";
    }

    void commands()
    {
        QFETCH(QString, cell);
        QFETCH(QString, selection);
        QFETCH(QString, command);
        QFETCH(QString, text);
        QFETCH(QString, written);

        gProject->setBForeGhost(false);
        open(3, cell);
        press(*box, input(), selection);
        if (command == "upper")
            forenames->UpperCase();
        else if (command == "lower")
            forenames->LowerCase();
        else if (command == "invert")
            forenames->InvertCase();
        else if (command.startsWith("proper")) {
            // Shift is held only around ProperCase to show that it is ignored there.
            input().shift = command.endsWith("shift");
            forenames->ProperCase();
            input().shift = false;
        } else if (command == "delword")
            forenames->DelWord();
        else if (command == "special")
            forenames->SpecialChar(QString(QChar(0xEB)));
        else if (command == "case")
            forenames->CaseChange();
        else
            press(*box, input(), command);
        QCOMPARE(box->Text(), text);
        QCOMPARE(grid->TextMatrix(3, kForenames), written);
    }

    // Each of the two typed letters fits the oversized list once, and the list is left shown.
    void oversizedDropFitsList()
    {
        gProject->setDropDownPick(true);
        gProject->setOversizedDrop(true);
        open(3);
        const int before = pickList.fits;
        press(*box, input(), "jo");
        QCOMPARE(pickList.fits, before + 2);
        QVERIFY(pickList.visible);
    }

    // The program-wide boxes, as the grid's validation reaches them.
    void validationReachesTheBox()
    {
        // The program-wide boxes are made, and the test's own ForenameBox lets go of the box so
        // that only gForenameBox drives it.
        ProgramObjects::createEntryBoxes();
        forenames->setControl(nullptr);
        gForenameBox->setControl(box.get());
        gProject->setForenameWarning(true);
        gProject->setBForeGhost(false);
        grid->setRowCol(3, kForenames);
        gCurrentRow = 3;
        gCurrentCol = kForenames;
        gForenameBox->Show();
        press(*box, input(), "zebedee");
        QVERIFY(Boxes().ForenameBoxVisible());
        QVERIFY(!Boxes().RichTextboxVisible());
        // Cancel makes the grid's validation fail and leaves the cell empty. A later No accepts
        // the name without adding it to the file.
        script->answer("Cancel");
        QVERIFY(!gTranscription->ValidateBox(kForenames, 3));
        QCOMPARE(grid->TextMatrix(3, kForenames), QString());
        script->answer("No");
        QVERIFY(gTranscription->ValidateBox(kForenames, 3));
        QCOMPARE(grid->TextMatrix(3, kForenames), QString("Zebedee "));
        Boxes().HideForenameBox();
        QVERIFY(!box->Visible());
    }

private:
    // Raises only the first letter and keeps the rest as typed, as the new-forename question shows
    // the word.
    static QString VbName(const QString &word) { return word.left(1).toUpper() + word.mid(1); }
};

PELKAR_TEST(tst_ForenameBox)
#include "tst_ForenameBox.moc"
