/*
 * Tests the forename list: reading the name file's head lines, "@" most-common names and ordinary
 * names; rewriting the file after additions and deletions; the messages and close-downs for odd,
 * missing or unwritable files; where a new name file is copied from; pattern matching into the
 * pick list; and casing typed names. A shared base builds a project whose files and original-files
 * folders sit in the test's home and records close-down requests. Three test classes build on that
 * base. Every case writes the name file first and then constructs ForeNames, because the cases
 * expect construction alone to read the file and raise its messages.
 */
#include "PeakMemory.h"
#include "PelkarTest.h"
#include "RecordingPickList.h"
#include "TestFiles.h"

#include "core/CloseDownRequest.h"
#include "core/Cp1252.h"
#include "core/Globals.h"
#include "core/LineReader.h"
#include "core/PatternHelpers.h"
#include "core/Project.h"
#include "lists/ForeNames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <cerrno>

using namespace TestFiles;

namespace {

// A forename file as the program writes it: a head line, most-common names
// (one of them empty, one also an ordinary name), and more "JO" names than
// the pick list holds.
const QStringList kListFile = {
    QStringLiteral(" Pelkar forename list"),
    QString(),
    QStringLiteral("@John"),
    QStringLiteral("@Mary"),
    QStringLiteral("@"),
    QStringLiteral("@William"),
    QStringLiteral("@Elizabeth"),
    QString(),
    QStringLiteral("Ada"), QStringLiteral("Agnes"), QStringLiteral("Albert"),
    QStringLiteral("Alice"), QStringLiteral("Amy"), QStringLiteral("Ann"), QStringLiteral("Anne"),
    QString(),
    QStringLiteral("Jack"), QStringLiteral("Jane"), QStringLiteral("Jessie"),
    QStringLiteral("Joan"), QStringLiteral("Joanna"), QStringLiteral("Job"),
    QStringLiteral("Jocelyn"), QStringLiteral("Joel"), QStringLiteral("Johanna"),
    QStringLiteral("John"), QStringLiteral("Jonah"), QStringLiteral("Jonas"),
    QStringLiteral("Jonathan"), QStringLiteral("Joseph"), QStringLiteral("Josephine"),
    QStringLiteral("Joshua"), QStringLiteral("Josiah"), QStringLiteral("Joyce"),
    QStringLiteral("Julia"),
    QString(),
    QStringLiteral("Margaret"), QStringLiteral("Martha"), QStringLiteral("Mary"),
    QStringLiteral("Mary-Ann"), QStringLiteral("Matthew"),
    QString(),
    QStringLiteral("Walter"),
    QString(),
    QStringLiteral("\u00C9lise"),
};
} // namespace

// Set-up shared by the forename tests: a project whose files folder and
// original-files folder are inside the test's home.
class ForeNamesTestBase : public PelkarTest
{
    Q_OBJECT

protected:
    // Sets nine pick rows and forename case "M", so cases that set neither all see the same
    // listing limit and casing mode.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        gProject->setDataPath(home());
        gProject->setFilesPath(homePath("Files"));
        gProject->setPickRows(9);
        gProject->setForenameCase("M");
        // Both folders are made empty here. Writing the name file needs Files to exist, and
        // createdFrom relies on the original-files folder holding only the candidates it writes.
        QVERIFY(QDir(home()).mkpath("Files"));
        QVERIFY(QDir(home()).mkpath("OriginalFiles"));
        // Each request is kept as "errNo|title|text", so a case can compare the exact request, or
        // check that there was none, with one QCOMPARE.
        SetCloseDownHandler([this](int errNo, const QString &title, const QString &text) {
            closeDowns.append(QString::number(errNo) + u'|' + title + u'|' + text);
        });
    }

    // The handler captures this, so it is cleared before the test object can go away.
    void tearDownCase() override { SetCloseDownHandler({}); }

    // The file the program reads and rewrites. Cases read its bytes directly to check what was
    // written or copied.
    QString nameFile() const { return QDir(gProject->GetFilePath()).filePath("Pelkar_Name2.txt"); }
    QString originalFile(const QString &name) const
    {
        return QDir(gProject->GetOriginalFilesPath()).filePath(name);
    }

    // A QVERIFY inside a void helper only returns from the helper, so a failed write is recorded
    // but the calling case still runs on.
    void writeNameFile(const QStringList &lines) { QVERIFY(writeBytes(nameFile(), JoinCrLf(lines))); }

    // Filled only by the handler set in setUpCase, in the order the requests come.
    QStringList closeDowns;
};

// Cases about the file itself: its byte-exact rewrite, odd contents, a missing file, the source of
// a new file and writes that fail.
class ForeNamesFileTest : public ForeNamesTestBase
{
    Q_OBJECT

private slots:
    // The file is rewritten byte for byte: head lines, one empty line, the
    // "@" lines, then the names with an empty line before each new initial.
    // The rewritten file reads back to the same table.
    void rewriteAfterChange_data()
    {
        // folder names a fixture folder holding input.txt and expected.txt; add picks AddName or
        // DeleteName; name is what is passed; stored is the form the table keeps.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("add");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");

        QTest::newRow("add-joins-its-initial") << "forenames-add-same-initial" << true << "Jonah"
                                               << "Jonah";
        QTest::newRow("add-new-initial-gets-empty-line")
            << "forenames-add-new-initial" << true << "Quentin" << "Quentin";
        QTest::newRow("add-stores-trimmed-name")
            << "forenames-add-trimmed" << true << "  Ursula " << "Ursula";
        // Deletion ignores letter case, so "jESSIE" removes the stored "Jessie".
        QTest::newRow("delete-in-any-case") << "forenames-delete" << false << "jESSIE" << "Jessie";
        // Relies on the fixture holding Percy as the only name of its initial, so the group's
        // empty line must go with it.
        QTest::newRow("delete-last-of-initial-drops-its-empty-line")
            << "forenames-delete-last-of-initial" << false << "PERCY" << "Percy";
        QTest::newRow("hand-edited-file-sorted-and-regrouped")
            << "forenames-hand-edited" << true << "Abel" << "Abel";
    }

    // The inner block ends the first ForeNames before the second reads, so the second sees only
    // what was written to disk.
    void rewriteAfterChange()
    {
        QFETCH(QString, folder);
        QFETCH(bool, add);
        QFETCH(QString, name);
        QFETCH(QString, stored);

        // The fixture input becomes the current name file, so the first ForeNames reads exactly
        // those bytes.
        QVERIFY(writeBytes(nameFile(), readBytes(fixture(folder + "/input.txt"))));
        const QByteArray expected = readBytes(fixture(folder + "/expected.txt"));
        {
            ForeNames names;
            // For a deletion the name is first proven present, so the later false from TestForName
            // shows the deletion took effect.
            if (add) {
                QCOMPARE(names.AddName(name), stored);
            } else {
                QVERIFY(names.TestForName(stored));
                names.DeleteName(name);
            }
            QCOMPARE(names.TestForName(stored), add);
            QCOMPARE(readBytes(nameFile()), expected);
        }

        // Read back, the change is still there, and a rewrite of what was
        // read changes no byte.
        ForeNames again;
        QCOMPARE(again.TestForName(stored), add);
        // Adding and removing Xavier forces two rewrites of what was read. Equal bytes afterwards
        // show that reading and writing round trip without change.
        QCOMPARE(again.AddName("Xavier"), QString("Xavier"));
        again.DeleteName("Xavier");
        QCOMPARE(readBytes(nameFile()), expected);
        QVERIFY(closeDowns.isEmpty());
    }

    // kListFile holds five "@" lines, one of them bare, so TopCount is 5 and Topn(3) is empty.
    // Topn counts from 1, so 0 and 6 give empty. The 33 ordinary names are 7 A names, 19 J names,
    // 5 M names, Walter and Élise.
    void headAndMostCommonNamesAsRead()
    {
        writeNameFile(kListFile);
        ForeNames names;
        QCOMPARE(names.TopCount(), 5);
        QCOMPARE(names.Topn(1), QString("John"));
        QCOMPARE(names.Topn(3), QString());
        QCOMPARE(names.Topn(5), QString("Elizabeth"));
        QCOMPARE(names.Topn(0), QString());
        QCOMPARE(names.Topn(6), QString());
        // The head line and the most-common names are not forenames.
        QCOMPARE(names.NameCount(), 33);
        QVERIFY(!names.ListAllForenames().contains("Elizabeth"));
        QVERIFY(!names.ListAllForenames().contains(" Pelkar forename list"));
    }

    // 1000 "@" lines and one ordinary name. Only the first 999 are kept, and one Exclamation box
    // says so.
    void tooManyMostCommonNames()
    {
        QStringList lines;
        for (int i = 1; i <= 1000; ++i)
            lines.append("@Name" + QString::number(i));
        lines.append("Zachary");
        writeNameFile(lines);

        script->answer("Ok");
        ForeNames names;
        QCOMPARE(script->records().size(), 1);
        const MessageRecord &r = script->records().constFirst();
        QCOMPARE(r.prompt,
                 QString("Forenames Init, Too many Most Common (@) names found - 1st 999 only used"));
        QCOMPARE(r.style, int(Mb::Exclamation));
        QCOMPARE(r.title, QString("Pelkar"));
        QCOMPARE(names.TopCount(), 999);
        QCOMPARE(names.Topn(999), QString("Name999"));
        QVERIFY(!names.TestForName("Name1000"));

        // The dropped name is gone from the file at the next write.
        QCOMPARE(names.AddName("Abel"), QString("Abel"));
        const QString written = QString::fromLatin1(readBytes(nameFile()));
        QVERIFY(written.contains("\r\n@Name999\r\n"));
        QVERIFY(!written.contains("@Name1000"));
    }

    // A name file that is empty, or that no editor wrote, is told at once;
    // one that holds a great deal of nothing costs no memory for it.
    void awkwardNameFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("names");
        QTest::addColumn<QString>("expected"); // the message, %PATH% for the file

        // 4000 bytes from a fixed formula, the same every run. The case expects them to be taken
        // as not a text file.
        QByteArray random;
        for (int i = 0; i < 4000; ++i)
            random.append(char((i * 151 + 7) % 256));
        // The file path is filled in later by awkwardNameFiles, because it is only known once the
        // project is set up.
        const QString empty = QStringLiteral("Forenames Init, Your Name File %PATH% holds no "
                                             "forenames");
        QTest::newRow("empty-file") << QByteArray() << 0 << empty;
        // Lines of blanks hold no names, so they get the same message as an empty file.
        QTest::newRow("blank-lines-only") << QByteArray("\r\n   \r\n\r\n") << 0 << empty;
        QTest::newRow("random-bytes")
                << random << 0
                << QStringLiteral("Forenames Init, Your Name File %PATH% is not a text file: no "
                                  "forename can be picked until it is replaced");
        // Two names separated by 9.9 million CR bytes. Two names are expected, no message, and the
        // memory limits checked in awkwardNameFiles.
        QTest::newRow("names-among-ten-megabytes-of-line-ends")
                << "Anne\r\n" + QByteArray(9'900'000, '\r') + "Zachary\r\n" << 2 << QString();
        // Each of the million spaces becomes " \r\n", about 3,000,000 bytes of one-blank lines
        // between the two names.
        QTest::newRow("names-among-a-million-lines-of-spaces")
                << "Anne\r\n" + QByteArray(1'000'000, ' ').replace(" ", " \r\n")
                           + "Zachary\r\n"
                << 2 << QString();
    }

    // A message is answered only when one is expected; an unexpected box is then left without an
    // answer.
    void awkwardNameFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, names);
        QFETCH(QString, expected);
        QVERIFY(writeBytes(nameFile(), bytes));
        if (!expected.isEmpty())
            script->answer("Ok");

        // The growth is measured from here across the construction. Where the platform cannot
        // measure, the memory checks are skipped and only the count and messages are compared.
        PeakMemory::Growth growth;
        ForeNames list;
        if (growth.measurable()) {
            QVERIFY2(growth.megabytes() < 64,
                     qPrintable(QString::number(growth.megabytes()) + " MB"));
            // Room reserved for every line, blank ones too, is not touched,
            // so it shows in the address space only.
            QVERIFY2(growth.reservedMegabytes() < 256,
                     qPrintable(QString::number(growth.reservedMegabytes()) + " MB reserved"));
        }
        QCOMPARE(list.NameCount(), names);
        QStringList prompts;
        for (const MessageRecord &r : script->records())
            prompts << r.prompt;
        // replace changes the fetched copy only, so the expected prompt carries this run's file
        // path.
        QCOMPARE(prompts, expected.isEmpty() ? QStringList()
                                             : QStringList{expected.replace("%PATH%", nameFile())});
        if (!expected.isEmpty())
            QCOMPARE(script->records().constFirst().style, int(Mb::Exclamation));
        QVERIFY(closeDowns.isEmpty());
    }

    // setUpCase leaves both folders empty, so no candidate exists. Construction shows one
    // Information box ending in the ENOENT text, requests close-down 518 and leaves the table
    // empty.
    void missingFileStopsTheRun()
    {
        script->answer("Ok");
        ForeNames names;
        QCOMPARE(script->records().size(), 1);
        const MessageRecord &r = script->records().constFirst();
        QCOMPARE(r.prompt, "Forenames Init, Unable to find your Name File " + nameFile() + ' '
                               + qt_error_string(ENOENT));
        QCOMPARE(r.style, int(Mb::Information));
        QCOMPARE(r.title, QString("Pelkar"));
        QCOMPARE(closeDowns, QStringList{"518|Pelkar|Unable to open Name File"});
        QCOMPARE(names.NameCount(), 0);
        QVERIFY(!names.TestForName("John"));
    }

    // Where the forename file comes from when the files folder has none.
    // Each candidate holds its own name, so the copy shows which one won.
    void createdFrom_data()
    {
        // present lists files, relative to home, to create. answer is the reply to the import
        // question, or empty when no question is expected. source is the file whose bytes the name
        // file must equal.
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("source");

        const QString files2 = "Files/Pelkar_Name2.txt";
        const QString files1 = "Files/Pelkar_Name.txt";
        const QString orig1 = "OriginalFiles/Pelkar_Name.txt";
        const QString orig2 = "OriginalFiles/Pelkar_Name2.txt";
        const QString sibling = "Lumivark/ZELname2.txt";

        // An existing name file in Files wins over every other candidate, and no question is
        // asked.
        QTest::newRow("existing-file-kept")
            << QStringList{files2, orig1, sibling} << "" << files2;
        // With both shipped files present, the older name in OriginalFiles is taken.
        QTest::newRow("shipped-file-first") << QStringList{orig1, orig2} << "" << orig1;
        QTest::newRow("shipped-second-file-when-first-missing")
            << QStringList{orig2} << "" << orig2;
        QTest::newRow("files-folder-older-name") << QStringList{files1} << "" << files1;
        // A file in the sibling folder brings a Yes/No question. Yes copies it, even though a
        // shipped file exists.
        QTest::newRow("sibling-file-imported-on-yes")
            << QStringList{sibling, orig1} << "Yes" << sibling;
        // No falls back to the shipped file.
        QTest::newRow("sibling-file-declined-takes-shipped")
            << QStringList{sibling, orig1} << "No" << orig1;
    }

    void createdFrom()
    {
        QFETCH(QStringList, present);
        QFETCH(QString, answer);
        QFETCH(QString, source);

        QVERIFY(QDir(home()).mkpath("Lumivark"));
        for (const QString &file : present) {
            // The path, stripped of "/", "." and "_", makes each file's one name distinct. For
            // example "OriginalFiles/Pelkar_Name.txt" gives "FromOriginalFilesPelkarNametxt".
            const QString name = "From" + QString(file).remove(u'/').remove(u'.').remove(u'_');
            // Each candidate holds "@Mary", an empty line and its own name, hence NameCount 1 and
            // Mary found as a most-common name.
            QVERIFY(writeBytes(homePath(file), "@Mary\r\n\r\n" + name.toLatin1() + "\r\n"));
        }
        if (!answer.isEmpty())
            script->answer(answer);

        ForeNames names;
        QCOMPARE(readBytes(nameFile()), readBytes(homePath(source)));
        if (answer.isEmpty()) {
            QVERIFY(script->records().isEmpty());
        } else {
            QCOMPARE(script->records().size(), 1);
            const MessageRecord &r = script->records().constFirst();
            QCOMPARE(r.prompt, QString("Would you like to import your Lumivark Forename file?"));
            QCOMPARE(r.style, int(Mb::YesNo | Mb::Question));
            QCOMPARE(r.title, QString("Pelkar"));
        }
        QCOMPARE(names.NameCount(), 1);
        QVERIFY(names.TestForName("Mary"));
        // After construction the process's working directory must be the files folder. Canonical
        // paths make the comparison hold across symbolic links.
        QCOMPARE(QFileInfo(QDir::currentPath()).canonicalFilePath(),
                 QFileInfo(gProject->GetFilePath()).canonicalFilePath());
    }

    void failedWriteKeepsOldFile()
    {
        writeNameFile(kListFile);
        const QByteArray before = readBytes(nameFile());
        gProject->setBeepit(true);
        ForeNames names;
        {
            // Within this block the expected message uses EFBIG for the failed write. Ending the
            // block lifts the limit, so the later DeleteName can write.
            FileSizeLimit limit(64);
            script->answer("Ok");
            QCOMPARE(names.AddName("Zachary"), QString("Zachary"));
        }
        QCOMPARE(input().beeps, 1);
        // Told, and why: the name is gone at the next start otherwise.
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 "Zachary could not be added to your Forenames file:\r\n" + nameFile()
                     + "\r\n" + systemErrorText(EFBIG)
                     + "\r\nThe change holds only until Pelkar closes.");
        QCOMPARE(script->records().at(0).style, int(Mb::Exclamation));
        // The old bytes stay, and the files folder holds only the name file, so no temporary file
        // is left beside it.
        QCOMPARE(readBytes(nameFile()), before);
        QCOMPARE(QDir(gProject->GetFilePath()).entryList(QDir::Files),
                 QStringList{"Pelkar_Name2.txt"});

        // The table kept the name, and the next write that succeeds has it.
        QVERIFY(names.TestForName("zachary"));
        // This write succeeds and carries the earlier Zachary with it, which the fresh read
        // confirms. The beep count stays 1 because a successful write does not beep.
        names.DeleteName("Walter");
        ForeNames again;
        QVERIFY(again.TestForName("Zachary"));
        QVERIFY(!again.TestForName("Walter"));
        QCOMPARE(input().beeps, 1);
    }

    void failedWriteSilentWithoutBeepOption()
    {
        writeNameFile(kListFile);
        gProject->setBeepit(false);
        ForeNames names;
        // The limit lasts to the end of the case. With beeping off there is no beep, but the box
        // is still shown.
        FileSizeLimit limit(64);
        script->answer("Ok");
        names.DeleteName("Walter");
        QCOMPARE(input().beeps, 0);
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 "Walter could not be removed from your Forenames file:\r\n" + nameFile()
                     + "\r\n" + systemErrorText(EFBIG)
                     + "\r\nThe change holds only until Pelkar closes.");
    }

    // Reading the list must not close what others hold open.
    void creationLeavesOtherFilesOpen()
    {
        writeNameFile(kListFile);
        QFile other(homePath("other.txt"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        QVERIFY(other.write("before ") == 7);
        QVERIFY(other.flush());

        ForeNames names;
        QVERIFY(names.AddName("Zachary") == "Zachary");

        // F_GETFD returns -1 for a descriptor that is no longer open, so this shows the other
        // file's handle survived.
        QVERIFY(fcntl(other.handle(), F_GETFD) != -1);
        QVERIFY(other.write("after") == 5);
        QVERIFY(other.flush());
        other.close();
        // "before after" proves both writes reached the same still-open file.
        QCOMPARE(readBytes(homePath("other.txt")), QByteArray("before after"));
    }
};

// Cases about finding and listing names. Each case starts from kListFile.
class ForeNamesListTest : public ForeNamesTestBase
{
    Q_OBJECT

protected:
    // The base set-up runs first, because it makes the Files folder the name file is written into.
    void setUpCase() override
    {
        ForeNamesTestBase::setUpCase();
        writeNameFile(kListFile);
    }

private slots:
    void matching_data()
    {
        // rows sets both PickRows and the pick list's size. count is what ListMatchingNames
        // returns, and it can exceed the rows listed.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<int>("count");

        // The J names from "Jo" on, in table order: Johanna comes before John.
        const QStringList firstNineJo = {"Joan", "Joanna", "Job", "Jocelyn", "Joel",
                                         "Johanna", "John", "Jonah", "Jonas"};
        // The four non-empty "@" names. The bare "@" entry is counted but never listed, which is
        // why the most-common rows expect count 5.
        const QStringList top = {"John", "Mary", "William", "Elizabeth"};

        // Fifteen names start with "Jo", but listing stops at nine rows and the count is nine.
        QTest::newRow("jo-stops-at-row-limit") << "jo" << 9 << firstNineJo << 9;
        QTest::newRow("row-limit-from-PickRows") << "jo" << 3 << firstNineJo.mid(0, 3) << 3;
        QTest::newRow("typed-text-trimmed") << "  mary-a " << 9 << QStringList{"Mary-Ann"} << 1;
        QTest::newRow("hyphen-outside-list-literal")
            << "mary-" << 9 << QStringList{"Mary-Ann"} << 1;
        // Matches are prefixes, and "_" stands for one character. Jane, Jonah, Jonas and Jonathan
        // have "n" third; John does not.
        QTest::newRow("underscore-one-character")
            << "j_n" << 9 << QStringList{"Jane", "Jonah", "Jonas", "Jonathan"} << 4;
        QTest::newRow("question-mark-one-character")
            << "m?r" << 9 << QStringList{"Margaret", "Martha", "Mary", "Mary-Ann"} << 4;
        // "*" spans any run inside the prefix. Ada, Amy and Ann hold no "e" after the "A".
        QTest::newRow("star-any-run")
            << "a*e" << 9 << QStringList{"Agnes", "Albert", "Alice", "Anne"} << 4;
        QTest::newRow("list-first-searches-whole-table")
            << "[jm]ar" << 9 << QStringList{"Margaret", "Martha", "Mary", "Mary-Ann"} << 4;
        QTest::newRow("hyphen-in-list-is-range")
            << "jo[a-c]" << 9 << QStringList{"Joan", "Joanna", "Job", "Jocelyn"} << 4;
        QTest::newRow("negated-range")
            << "jo[!a-h]" << 9
            << QStringList{"Jonah", "Jonas", "Jonathan", "Joseph", "Josephine", "Joshua",
                           "Josiah", "Joyce"}
            << 8;
        // An unclosed list is read as if closed, so "jo[ab" acts as "jo[ab]".
        QTest::newRow("open-list-closed-for-typist")
            << "jo[ab" << 9 << QStringList{"Joan", "Joanna", "Job"} << 3;
        // No name holds a digit, so "#" finds nothing.
        QTest::newRow("hash-one-digit") << "jo#" << 9 << QStringList{} << 0;
        QTest::newRow("star-lists-from-table-start")
            << "*" << 9
            << QStringList{"Ada", "Agnes", "Albert", "Alice", "Amy", "Ann", "Anne", "Jack", "Jane"}
            << 9;
        QTest::newRow("accented-initial") << "\u00E9l" << 9 << QStringList{"\u00C9lise"} << 1;
        QTest::newRow("letter-without-names") << "q" << 9 << QStringList{} << 0;
        QTest::newRow("letter-between-letters-without-names")
            << "bo" << 9 << QStringList{} << 0;
        QTest::newRow("letter-after-the-last-without-names") << "z*" << 9 << QStringList{} << 0;
        // A wildcard first searches the whole table, in table order.
        QTest::newRow("leading-star-ending")
            << "*nna" << 9 << QStringList{"Joanna", "Johanna"} << 2;
        QTest::newRow("leading-star-rare-ending-lists-nothing")
            << "*ardx" << 9 << QStringList{} << 0;
        // Each listed name has an "a" with an "h" later; Joshua's only "h" comes before its "a".
        QTest::newRow("leading-star-letters-apart")
            << "*a*h" << 9 << QStringList{"Jonah", "Jonathan", "Josiah", "Martha", "Matthew"}
            << 5;
        QTest::newRow("leading-star-across-hyphen") << "*y-a" << 9 << QStringList{"Mary-Ann"} << 1;
        QTest::newRow("leading-question-mark") << "?ohn" << 9 << QStringList{"John"} << 1;
        QTest::newRow("leading-star-accented") << "*\u00e9l" << 9 << QStringList{"\u00C9lise"} << 1;
        QTest::newRow("leading-star-digit") << "*#" << 9 << QStringList{} << 0;
        QTest::newRow("leading-star-list")
            << "*[xy]" << 9 << QStringList{"Amy", "Jocelyn", "Joyce", "Mary", "Mary-Ann"} << 5;
        // Nine "?" need at least nine characters. Of the ordinary names, only Josephine has nine;
        // Elizabeth is a most-common name only.
        QTest::newRow("leading-star-long-names")
            << "*?????????" << 9 << QStringList{"Josephine"} << 1;
        QTest::newRow("leading-star-stops-at-row-limit")
            << "*a" << 3 << QStringList{"Ada", "Agnes", "Albert"} << 3;
        // Elizabeth appears only as "@Elizabeth", so matching ordinary names finds nothing.
        QTest::newRow("most-common-only-name-not-matched") << "eliz" << 9 << QStringList{} << 0;
        QTest::newRow("unreadable-unclosed-list") << "A]B[" << 9 << QStringList{} << 0;
        QTest::newRow("unreadable-reversed-range") << "[Z-A]" << 9 << QStringList{} << 0;
        QTest::newRow("nothing-typed-lists-most-common") << "" << 9 << top << 5;
        QTest::newRow("question-mark-alone-lists-most-common") << "?" << 9 << top << 5;
        QTest::newRow("underscore-alone-lists-most-common") << "_" << 9 << top << 5;
        // Two rows show the first two most-common names, but the count is still 5.
        QTest::newRow("most-common-within-row-limit") << "?" << 2 << top.mid(0, 2) << 5;
    }

    // The first argument is "Mary" in every row. The pre-filled text proves the list is cleared
    // before it is filled.
    void matching()
    {
        QFETCH(QString, typed);
        QFETCH(int, rows);
        QFETCH(QStringList, listed);
        QFETCH(int, count);

        gProject->setPickRows(rows);
        ForeNames names;
        RecordingPickList pick(rows);
        pick.texts = {"left from before"};
        QCOMPARE(names.ListMatchingNames("Mary", typed), count);
        QCOMPARE(pick.texts, listed);
        QVERIFY(pick.clears >= 1);
    }

    // With a wildcard first, exactly the names a plain scan of the table
    // would list, in table order, for many patterns.
    void leadingWildcardListsAsAPlainScan()
    {
        // The extra names add a digit, an apostrophe, an accented letter and a "+", which the
        // symbol patterns below need.
        QStringList file = kListFile;
        file << "" << "Ann2" << "D'Arcy" << "Zo\u00EB" << "Rose+Ann";
        writeNameFile(file);
        // 99 rows, so no row limit cuts a listing short and every match must appear.
        gProject->setPickRows(99);
        ForeNames names;
        const QStringList all = names.ListAllForenames();
        QStringList patterns = {"*#", "*2", "*'a", "*+", "*[0-9]", "*[!a-z]", "*\u00EB",
                                "*??????", "*a?a", "*[a-c]?n"};
        // 26 letters × 6 endings × 2 forms add 312 patterns to the ten above.
        for (char a = 'a'; a <= 'z'; ++a) {
            for (const char b : {'a', 'e', 'h', 'n', 'r', 'y'}) {
                patterns << QStringLiteral("*%1%2").arg(a).arg(b);
                patterns << QStringLiteral("*%1?%2").arg(a).arg(b);
            }
        }
        RecordingPickList pick(99);
        for (const QString &pattern : std::as_const(patterns)) {
            QStringList expected;
            for (const QString &name : all) {
                // A trailing star gives TextLike the prefix matching of the list, and walking all
                // keeps table order, so expected is the plain scan.
                if (TextLike(name, pattern + u'*'))
                    expected << name;
            }
            QCOMPARE(names.ListMatchingNames(QString(), pattern), expected.size());
            QVERIFY2(pick.texts == expected, qPrintable(pattern));
        }
    }

    void topNames()
    {
        ForeNames names;
        RecordingPickList pick;
        pick.texts = {"left from before"};
        // The pre-filled text must be replaced, and the bare "@" entry is left out.
        names.ListTopNames();
        QCOMPARE(pick.texts, (QStringList{"John", "Mary", "William", "Elizabeth"}));
    }

    void allForenamesForEditor()
    {
        ForeNames names;
        // Élise comes last, after Walter, so the accented initial sorts after Z.
        const QStringList all = names.ListAllForenames();
        QCOMPARE(all.size(), 33);
        QCOMPARE(all.first(), QString("Ada"));
        QCOMPARE(all.last(), QString("\u00C9lise"));
        QVERIFY(all.contains("John"));
        // Only the ordinary John goes; the "@John" entry still answers TestForName.
        names.DeleteName("john");
        QVERIFY(!names.ListAllForenames().contains("John"));
        // Still a most-common name.
        QVERIFY(names.TestForName("John"));
    }

    void testForName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("found");

        QTest::newRow("known") << "Jonah" << true;
        QTest::newRow("any-letter-case") << "jONAH" << true;
        QTest::newRow("first-of-table") << "ada" << true;
        QTest::newRow("last-of-table") << "\u00E9lise" << true;
        QTest::newRow("most-common-only") << "elizabeth" << true;
        QTest::newRow("prefix-is-not-the-name") << "Jon" << false;
        QTest::newRow("longer-than-a-name") << "Johnny" << false;
        QTest::newRow("unknown") << "Zachary" << false;
        QTest::newRow("empty") << "" << false;
        // Lookup does not trim, unlike AddName, so a leading blank makes a different name.
        QTest::newRow("leading-blank") << " Jonah" << false;
        QTest::newRow("head-line-is-not-a-name") << " Pelkar forename list" << false;
        QTest::newRow("at-sign-alone") << "@" << false;
    }

    void testForName()
    {
        QFETCH(QString, name);
        QFETCH(bool, found);
        ForeNames names;
        QCOMPARE(names.TestForName(name), found);
    }

    void addName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("stored");

        // An empty stored value means the name is refused.
        QTest::newRow("new-name") << "Zachary" << "Zachary";
        QTest::newRow("new-name-trimmed") << "  Zachary  " << "Zachary";
        QTest::newRow("lower-case-kept") << "zachary" << "zachary";
        QTest::newRow("known-in-other-case") << "JONAH" << "";
        QTest::newRow("known-after-trimming") << " jonah " << "";
        QTest::newRow("most-common-in-any-case") << "eLIZABETH" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks-only") << "   " << "";
        QTest::newRow("at-sign-led") << "@Zed" << "";
        // U+0174 lies outside the code page the file is kept in, so the name is refused.
        QTest::newRow("outside-code-page") << "\u0174yn" << "";
    }

    void addName()
    {
        QFETCH(QString, name);
        QFETCH(QString, stored);
        const QByteArray before = readBytes(nameFile());

        ForeNames names;
        RecordingPickList pick;
        QCOMPARE(names.AddName(name), stored);
        // A refused name leaves the file bytes and the count of 33 unchanged.
        if (stored.isEmpty()) {
            QCOMPARE(readBytes(nameFile()), before);
            QCOMPARE(names.NameCount(), 33);
            return;
        }
        QCOMPARE(names.NameCount(), 34);
        QCOMPARE(names.ListMatchingNames(QString(), "za"), 1);
        QCOMPARE(pick.texts, QStringList{stored});
        // The new name gets its own initial group between Walter and Élise, each group after an
        // empty line, with Élise written as the single byte 0xC9.
        QVERIFY(readBytes(nameFile()).endsWith("\r\n\r\n" + stored.toLatin1() + "\r\n\r\n\xC9lise\r\n"));
    }

    void deleteName()
    {
        ForeNames names;
        RecordingPickList pick;
        // Deletion ignores case. Afterwards "jon" lists only Jonas and Jonathan.
        names.DeleteName("JONAH");
        QVERIFY(!names.TestForName("Jonah"));
        names.ListMatchingNames(QString(), "jon");
        QCOMPARE(pick.texts, (QStringList{"Jonas", "Jonathan"}));
        QVERIFY(!readBytes(nameFile()).contains("Jonah"));

        // Unknown names, most-common names and head lines are left alone.
        const QByteArray after = readBytes(nameFile());
        // None of these is an ordinary name, so no rewrite changes the bytes.
        for (const QString &name : QStringList{"Zachary", "Elizabeth", " Pelkar forename list", ""})
            names.DeleteName(name);
        QCOMPARE(readBytes(nameFile()), after);
        QVERIFY(names.TestForName("Elizabeth"));
    }
};

// Cases for how names are cased as they are typed or edited.
class ForeNamesCaseTest : public ForeNamesTestBase
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        ForeNamesTestBase::setUpCase();
        writeNameFile(kListFile);
    }

private slots:
    // The whole text cased from its first character, as the box does after
    // a paste or on leaving the cell.
    void wholeText_data()
    {
        // mode is the forename case setting; shift is the Shift state the typed-character rule
        // reads.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        // In mode "M" a letter after a hyphen, apostrophe, blank, full stop or comma is made
        // capital, and every other letter small.
        QTest::newRow("M-hyphen-apostrophe-blank")
            << "M" << false << "mary-ann o'brien" << "Mary-Ann O'Brien";
        QTest::newRow("M-shouted-text-lowered") << "M" << false << "JOHN HENRY" << "John Henry";
        QTest::newRow("M-after-full-stop-and-comma") << "M" << false << "j.r,smith" << "J.R,Smith";
        QTest::newRow("M-accented-letters") << "M" << false << "\u00E9LISE" << "\u00C9lise";
        QTest::newRow("M-shift-ignored")
            << "M" << true << "mary-ann o'brien" << "Mary-Ann O'Brien";
        QTest::newRow("U") << "U" << false << "mary-Ann" << "MARY-ANN";
        QTest::newRow("U-shift-ignored") << "U" << true << "mary-Ann" << "MARY-ANN";
        QTest::newRow("L") << "L" << false << "MARY Ann" << "mary ann";
        QTest::newRow("L-shift-ignored") << "L" << true << "MARY Ann" << "mary ann";
        QTest::newRow("D-leaves-text") << "D" << false << "mARY ann" << "mARY ann";
        QTest::newRow("D-shift-leaves-text") << "D" << true << "mARY ann" << "mARY ann";
        QTest::newRow("unknown-mode-leaves-text") << "X" << false << "mARY ann" << "mARY ann";
        // A sex marker alone keeps its letters as typed. A name after it is still cased.
        QTest::newRow("female-marker-kept") << "M" << false << "(female)" << "(female)";
        QTest::newRow("male-marker-kept") << "U" << false << "(MaLe)" << "(MaLe)";
        QTest::newRow("female-with-name-is-cased")
            << "M" << false << "(female) mary" << "(female) Mary";
    }

    void wholeText()
    {
        QFETCH(QString, mode);
        QFETCH(bool, shift);
        QFETCH(QString, text);
        QFETCH(QString, expected);

        gProject->setForenameCase(mode);
        input().shift = shift;
        ForeNames names;
        QCOMPARE(names.FormatForeName(text, true, 1), expected);
        // The one-argument call must give the same result as casing the whole text from position
        // 1.
        QCOMPARE(names.FormatForeName(text), expected);
    }

    // One character cased where it was typed.
    void typedCharacter_data()
    {
        QTest::addColumn<bool>("shift");
        QTest::addColumn<QString>("text");
        // position counts from 1 and names the one character to case. 0 or past the end leaves the
        // text as it is.
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("expected");

        QTest::newRow("after-hyphen-capital") << false << "Mary-o" << 6 << "Mary-O";
        QTest::newRow("after-apostrophe-capital") << false << "O'b" << 3 << "O'B";
        QTest::newRow("after-blank-capital") << false << "Mary a" << 6 << "Mary A";
        QTest::newRow("inside-word-small") << false << "MarY" << 4 << "Mary";
        QTest::newRow("first-character-capital") << false << "m" << 1 << "M";
        // Shift turns the rule round: small where a capital is due, and capital inside a word.
        QTest::newRow("shift-after-hyphen-small") << true << "Mary-O" << 6 << "Mary-o";
        QTest::newRow("shift-inside-word-capital") << true << "Mary" << 4 << "MarY";
        QTest::newRow("only-that-character") << false << "mARY-o" << 6 << "mARY-O";
        QTest::newRow("position-zero-unchanged") << false << "mARY" << 0 << "mARY";
        QTest::newRow("position-past-end-unchanged") << false << "mARY" << 5 << "mARY";
    }

    void typedCharacter()
    {
        QFETCH(bool, shift);
        QFETCH(QString, text);
        QFETCH(int, position);
        QFETCH(QString, expected);

        // Mode "M" comes from the base set-up.
        input().shift = shift;
        ForeNames names;
        QCOMPARE(names.FormatForeName(text, false, position), expected);
    }

    void wholeFromPosition()
    {
        ForeNames names;
        // Characters before position 3 are kept. From there on the rule applies, so "MARY ANN"
        // gives "MAry Ann".
        QCOMPARE(names.FormatForeName("MARY ANN", true, 3), QString("MAry Ann"));
    }

    void invertCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        QTest::newRow("mixed") << "Mary-Ann O'Brien" << "mARY-aNN o'bRIEN";
        QTest::newRow("accented-and-digits") << "Zo\u00EB 3" << "zO\u00CB 3";
        QTest::newRow("empty") << "" << "";
    }

    void invertCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // Each letter's case is swapped and other characters stay. Swapping twice gives the text
        // back, as the second QCOMPARE checks.
        QCOMPARE(ForeNames::InvertCase(text), expected);
        QCOMPARE(ForeNames::InvertCase(expected), text);
    }
};

// Each class is registered as its own test, so each runs with the base set-up.
PELKAR_TEST(ForeNamesFileTest)
PELKAR_TEST(ForeNamesListTest)
PELKAR_TEST(ForeNamesCaseTest)

#include "tst_ForeNames.moc"
