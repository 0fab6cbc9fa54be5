// The batch file's header lines: the bytes written for each source type,
// reading them back, every message the reader gives, the field quoting, the
// page letter carried by a file name, and the copies to and from the header
// form.

#include "PelkarTest.h"
#include "TestFiles.h"

#include "core/Globals.h"
#include "core/LineReader.h"
#include "core/Project.h"
#include "core/clsEvents.h"
#include "transcription/Change_Monitor.h"

#include <QDir>
#include <QFile>

#include <map>

using namespace TestFiles;

namespace {

// Line end used inside the expected message texts below, so a prompt built here matches the
// recorded prompt character for character.
const QString kCrLf = QStringLiteral("\r\n");
// Every fallback to today in the expected rows compares with this date: an unreadable start or
// last change date, an unreadable created label, and the last change date that Store sets.
const QDate kToday(2026, 3, 14); // the scripted clock's date

// A header as the transcriber fills it in.
struct HeaderCase
{
    // Codes go straight to the Project setters; the cases use 1 to 3 for the event, and snapshot
    // turns them back into numbers.
    int event = 0;
    int year = 0;
    int quarter = 0;
    // A source of 0 is the case with no tagged source line, which goldenHeader reads back with an
    // unknown-line question and a missing-details box.
    int source = 0;
    int vnf = 0;
    QString user;
    QString syndicate;
    QString email;
    QString batchName;
    QDate started;
    // A single letter such as "U", "L" or "M"; batchLineFlags shows that only "U" writes "Y" in
    // field 6 of the batch line.
    QString surnameCase;
    bool autoTab = false;
    QString letter;
    // Batch number written in the batch line; the scan case uses 0.
    int batch = 0;
    QString ref;
    // Value of the "+PAGE" line, which also gives the four digits at the end of the batch names in
    // these cases.
    QString page;
    QString comment;
    QString creditName;
    // goldenHeader treats a non-empty creditName as the sign of a sixth line, the "+CREDIT" line,
    // and expects 5 lines without it.
    QString creditEmail;
    QString creditType;
};

// Built once, on the first call, by the lambda that initialises the function-local static, so the
// returned reference stays valid for the rest of the run; each key names a data row and a fixture
// folder holding "expected.txt".
const std::map<QString, HeaderCase> &headerCases()
{
    static const std::map<QString, HeaderCase> cases = [] {
        // Aggregate initialisation in field order: the four trailing braces leave the comment and
        // the three credit fields empty.
        HeaderCase fiche{1, 1911, 3, 1, 1, "Ann Smith", "Wessex", "ann@example.org",
                         "1911B3A0123.ZEL", QDate(2026, 3, 2), "U", true, "A", 12, "Fiche 12",
                         "123", {}, {}, {}, {}};
        // Each credit variant copies its base case and fills only the comment and credit fields,
        // so each pair of fixtures differs only in the lines those fields drive.
        HeaderCase ficheCredit = fiche;
        ficheCredit.comment = "Pages 1, 2 and 3 faint";
        ficheCredit.creditName = "Smith, Ann";
        ficheCredit.creditEmail = "ann@example.org";
        ficheCredit.creditType = "Checker, first pass";

        // The syndicate "North, East" holds a comma, so this case's batch line needs a quoted
        // field.
        HeaderCase film{2, 1970, 1, 2, 2, "Bob Jones", "North, East", "bob@example.org",
                        "1970D1B2345.ZEL", QDate(2026, 1, 1), "L", false, "B", 250, "Film 7",
                        "2345", {}, {}, {}, {}};
        HeaderCase filmCredit = film;
        filmCredit.comment = "Checked twice, no gaps";
        filmCredit.creditName = "Bob Jones";
        filmCredit.creditEmail = "bob@example.org";
        filmCredit.creditType = "Transcriber";

        // Empty e-mail, a non-ASCII user name, batch number 0 and source 3, all in one case.
        HeaderCase scan{3, 1912, 4, 3, 3, QStringLiteral("Cara L\u00e9e"), "Scanners", "",
                        "1912M4C0045.ZEL", QDate(2025, 12, 31), "U", true, "C", 0,
                        "Scan, box 4", "45", {}, {}, {}, {}};
        HeaderCase scanCredit = scan;
        scanCredit.comment = "Faint";
        scanCredit.creditName = "Lee, Cara";
        // A comma in the e-mail must not shift the credit type.
        scanCredit.creditEmail = "cara,lee@example.org";
        scanCredit.creditType = "Scan, check";

        // Source 0: goldenHeader expects this case's source reference, year and quarter to come
        // back empty or zero after the read.
        HeaderCase none{1, 1950, 2, 0, 1, "Dan Roe", "Solo", "dan@example.org",
                        "1950B2D0001.ZEL", QDate(2026, 2, 10), "M", true, "D", 5,
                        "not written without a source", "1", {}, {}, {}, {}};
        // noneCredit keeps the untagged source line and adds a "+CREDIT" line, so its read also
        // raises the unknown-line question.
        HeaderCase noneCredit = none;
        noneCredit.comment = "Home copy";
        noneCredit.creditName = "Dan Roe"; // only a name: the other two fields stay empty

        // The keys must match the fixture folder names exactly, because goldenHeader builds the
        // fixture path from the key.
        return std::map<QString, HeaderCase>{
            {"header-fiche", fiche}, {"header-fiche-credit", ficheCredit},
            {"header-film", film},   {"header-film-credit", filmCredit},
            {"header-scan", scan},   {"header-scan-credit", scanCredit},
            {"header-none", none},   {"header-none-credit", noneCredit},
        };
    }();
    return cases;
}

// Pushes every case field through the Project setters; the last change date is always kToday
// rather than a case value, so the golden files and showProject expect today's date there.
void apply(Project &p, const HeaderCase &c)
{
    p.setEventType(c.event);
    p.setIYear(c.year);
    p.setQtr(c.quarter);
    p.setSourceType(c.source);
    p.setIVnf(c.vnf);
    p.setUserID(c.user);
    p.setSyndicate(c.syndicate);
    p.setEmail(c.email);
    p.setBatchName(c.batchName);
    p.setBatchStarted(c.started);
    p.setBatchModified(kToday);
    p.setSurnameCase(c.surnameCase);
    p.setAutoTab(c.autoTab);
    p.setPageLetter(c.letter);
    p.setBatchnumber(c.batch);
    p.setSourceRef(c.ref);
    p.setPage(c.page);
    p.setCommentLine(c.comment);
    p.setCreditName(c.creditName);
    p.setCreditEmail(c.creditEmail);
    p.setCreditType(c.creditType);
}

// An ISO yyyy-MM-dd text compares as a plain string, and a null QDate gives an empty string, which
// is what "BatchModified=" means in the expected state.
QString dateText(const QDate &d)
{
    return d.toString(Qt::ISODate);
}

// Lower-case "true" or "false", the form the expected state strings use for the flags.
QString yesNo(bool b)
{
    return b ? QStringLiteral("true") : QStringLiteral("false");
}

// Everything the reader can set, as "name=value".
std::map<QString, QString> snapshot(const Project &p)
{
    // std::map keeps its keys sorted, so asLines yields the same order every time and two
    // snapshots compare line by line.
    std::map<QString, QString> s{
        {"EventType", QString::number(p.EventType())},
        {"iYear", QString::number(p.iYear())},
        {"iQtr", QString::number(p.iQtr())},
        {"SourceType", QString::number(p.SourceType())},
        {"SourceRef", p.SourceRef()},
        {"Batchnumber", QString::number(p.Batchnumber())},
        {"BatchName", p.BatchName()},
        {"Page", p.Page()},
        {"PageLetter", p.PageLetter()},
        {"iVnf", QString::number(p.iVnf())},
        {"UserID", p.UserID()},
        {"Syndicate", p.Syndicate()},
        {"email", p.email()},
        {"CreditName", p.CreditName()},
        {"CreditEmail", p.CreditEmail()},
        {"CreditType", p.CreditType()},
        {"CommentLine", p.CommentLine()},
        {"CodePage", p.CodePage()},
        {"BatchStarted", dateText(p.BatchStarted())},
        {"BatchModified", dateText(p.BatchModified())},
        {"NoPageLetter", yesNo(p.NoPageLetter())},
        {"Invalid", yesNo(p.Invalid())},
    };
    // The five header-line flags become HeadLine1 to HeadLine5, one for each line the reader
    // counts.
    for (int n = 1; n <= 5; ++n)
        s[QStringLiteral("HeadLine%1").arg(n)] = yesNo(p.HeadLineGet(n));
    return s;
}

// Comparing lists of "name=value" lines makes a failed QCOMPARE name the first field that differs.
QStringList asLines(const std::map<QString, QString> &s)
{
    QStringList lines;
    for (const auto &[key, value] : s)
        lines << key + u'=' + value;
    return lines;
}

// Clears what ClearHeader keeps too, so that a read must supply it.
void clearEverything(Project &p)
{
    // ClearHeader runs first; the lines after it then overwrite the fields it leaves as they were.
    p.ClearHeader();
    p.setBatchName(QString());
    // -1 differs from the 0 the reader gives for a missing or unreadable number, so
    // "Batchnumber=0" in a row proves the read set it.
    p.setBatchnumber(-1);
    p.setUserID(QString());
    p.setSyndicate(QString());
    // A non-empty marker instead of an empty string: a row expecting the "+INFO" line's e-mail
    // fails visibly if the read leaves this value.
    p.setEmail(QStringLiteral("left@over"));
    p.setBatchStarted(QDate());
    p.setBatchModified(QDate());
    // Set false so that a row expecting "NoPageLetter=true" shows the read set the flag.
    p.setNoPageLetter(false);
}

// A record as "kind style title [buttons]: prompt", so that a failed
// comparison shows every part at once.
QString recordText(const MessageRecord &r)
{
    // The kind, the style number and the title in one string; for example critical("x") expects
    // "box 16 Pelkar: x".
    QString text = r.kind + u' ' + QString::number(r.style) + u' ' + r.title;
    // Buttons are listed only when the record has some, as in the Ok|Cancel unknown-line question.
    if (!r.buttons.isEmpty())
        text += QStringLiteral(" [") + r.buttons.join(u'|') + u']';
    return text + QStringLiteral(": ") + r.prompt;
}

// Record texts in the order the script recorded them, so tests compare the sequence of messages as
// well as their content.
QStringList recordTexts(const Script &script)
{
    QStringList texts;
    for (const MessageRecord &r : script.records())
        texts << recordText(r);
    return texts;
}

// Expected text of a box record with style 16 and the title "Pelkar", the form of most of the
// reader's complaints.
QString critical(const QString &prompt)
{
    return QStringLiteral("box 16 Pelkar: ") + prompt;
}

// The question raised for a line the reader does not take as a header line; the line is quoted as
// read, leading spaces included, and the answer decides whether the load goes on.
QString unknownLine(const QString &line)
{
    return QStringLiteral("custom 32515 Pelkar [Ok|Cancel]: Unknown line in File - ") + line
           + kCrLf + QStringLiteral("Click Ok to ignore this line, or Cancel to abort this load");
}

// Box with style 48 titled "Input Error": the line, a blank line, then the advice to use Edit
// Header.
QString missingFields(const QString &line)
{
    return QStringLiteral("box 48 Input Error: ") + line + kCrLf + kCrLf
           + QStringLiteral("This line has missing field(s), you need to check the header details")
           + kCrLf + QStringLiteral("Please do that with Edit Header once I've finished loading");
}

// Message for a line whose fields are too few or hold a number the reader cannot use; in every row
// that expects it the read is abandoned and Invalid is set.
QString cannotRead(const QString &line)
{
    return critical(QStringLiteral("That file's header cannot be read - this line has missing "
                                   "fields or a number I cannot use:")
                    + kCrLf + line);
}

// In every row that expects this box it comes after all other messages of the read, including
// after unknown-line questions and the refused-name box.
const QString kMissingDetails = critical(
    QStringLiteral("That File has details missing from the Header section.\r\n"
                   "When the Data Lines have been read I will display the Header Screen\r\n"
                   "Please use that to enter the missing details."));
// Both 1836 and 3000 give this box and the year 1837, while 2999 is taken as it is.
const QString kYearOutOfRange =
    critical(QStringLiteral("Year out of range 1837-2999 in Project File - Changed to 1837"));
// The batch named from its header because the file's own name for it would
// lead out of the save folder.
QString nameRefused(const QString &refused, const QString &named)
{
    // For example nameRefused("../x.ZEL", "1911B3A0123.ZEL") is the text for a refused name
    // replaced by one built from the header.
    return critical(QStringLiteral("The file name in the header, ") + refused
                    + QStringLiteral(", is not a plain file name and has not been used.\r\n"
                                     "The batch is named ")
                    + named + QStringLiteral(" from its header details instead."));
}
// Raised when the first line is not a "+INFO" line, even when it is a valid batch line, a credit
// line or blank.
const QString kNotInfo = critical(
    QStringLiteral("That is not a valid file - The first line does not start with +INFO."));

// A complete header followed by one data line. Indexes: 0 "+INFO", 1 "#"
// batch line, 2 "#" comment line, 3 source line, 4 "+PAGE", 5 data.
const QStringList kBase = {
    QStringLiteral("+INFO,ann@example.org,Password,SEQUENCED,BIRTHS"),
    QStringLiteral("#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A,12,7.4"),
    QStringLiteral("#,"),
    QStringLiteral("+F,1911,Sep,,12,Fiche 12,5-Mar-2026"),
    QStringLiteral("+PAGE,123"),
    QStringLiteral("1,SMITH,John,Bath,5c,123"),
};

// Copy of kBase with one line swapped; for example replaced(3, ...) changes only the source line.
QStringList replaced(int index, const QString &line)
{
    QStringList lines = kBase;
    lines[index] = line;
    return lines;
}

// Inserts before the given index, so the later lines shift down by one; inserted(4, ...) places a
// line just before "+PAGE".
QStringList inserted(int index, const QString &line)
{
    QStringList lines = kBase;
    lines.insert(index, line);
    return lines;
}

} // namespace

// The tests reach the objects that setUpCase creates through gProject, gEvents and gChangeMonitor;
// the inherited script records every message and hands out the queued answers.
class tst_HeaderLines : public PelkarTest
{
    Q_OBJECT

protected:
    // The objects are created before each case; the data folder under the home path becomes the
    // data path, which is where abandonedReadLeavesTheTraceFileOpen finds "PelkarTrace" and store
    // finds "Pelkarini.txt".
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        const QString data = homePath(QStringLiteral("data"));
        // Creating the folder must succeed, or the trace and settings files that later cases read
        // would have nowhere to go.
        QVERIFY(QDir().mkpath(data));
        gProject->setDataPath(data);
    }

private slots:
    // ---- Writing and reading back ---------------------------------------------

    void goldenHeader_data()
    {
        // One row per header case, named by its key, so each golden fixture gets its own row.
        QTest::addColumn<QString>("caseName");
        for (const auto &[name, header] : headerCases())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Checks that the written header matches a fixture byte for byte, then reads the same bytes
    // back into a cleared project and compares every readable field.
    void goldenHeader()
    {
        QFETCH(QString, caseName);
        const HeaderCase &header = headerCases().at(caseName);
        Project &p = *gProject;
        apply(p, header);
        const auto written = snapshot(p);

        QStringList lines;
        // BuildHeaderLines adds to FileSize, so the size before is kept to measure what it added.
        const int sizeBefore = p.FileSize();
        const int count = p.BuildHeaderLines(lines);
        const QByteArray expected = readBytes(fixture(caseName + QStringLiteral("/expected.txt")));
        QCOMPARE(JoinCrLf(lines), expected);
        // The return value is the number of lines built, credit line included.
        QCOMPARE(count, int(lines.size()));
        const bool hasCredit = !header.creditName.isEmpty();
        // Six lines with a credit name, five without.
        QCOMPARE(count, hasCredit ? 6 : 5);
        // The line ends are not counted.
        QCOMPARE(p.FileSize() - sizeBefore, int(expected.size()) - 2 * count);
        // Building the header sets all five header-line flags.
        for (int n = 1; n <= 5; ++n)
            QVERIFY(p.HeadLineGet(n));

        // With every field cleared, each value in the comparison below must come from the read.
        clearEverything(p);
        const bool noSource = header.source == 0;
        // Two answers for the no-source case: one for the unknown-line question about the untagged
        // source line, and one for the missing-details box that follows.
        if (noSource)
            script->answer({QStringLiteral("Ok"), QStringLiteral("Ok")});
        LineReader reader(expected);
        p.GetProjFromFile(reader);
        // The fixture ends with the "+PAGE" line, where the reader stops, so nothing may be left
        // unread.
        QVERIFY(reader.atEnd());

        // The expected state starts from what apply wrote, then is changed only where the read
        // cannot restore a value.
        auto want = written;
        if (noSource) {
            // A source line without a tag is not a header line: the
            // transcriber is asked about it, and the header comes back
            // without year, quarter and source.
            QCOMPARE(recordTexts(*script),
                     QStringList({unknownLine(lines[3]), kMissingDetails}));
            // Year, quarter, source type, reference and last change date all come from the source
            // line, which is not read when it has no tag.
            want["iYear"] = "0";
            want["iQtr"] = "0";
            want["SourceType"] = "0";
            want["SourceRef"] = "";
            want["BatchModified"] = "";
            want["HeadLine4"] = "false";
        } else {
            // A header with a tagged source reads back without any message.
            QVERIFY(script->records().isEmpty());
        }
        // Sets each flag to true except HeadLine4 in the no-source case, whose source line is
        // never taken.
        for (int n = 1; n <= 5; ++n)
            want[QStringLiteral("HeadLine%1").arg(n)] = n == 4 && noSource ? "false" : "true";
        // The whole snapshot is compared, so a field the read forgets or sets wrongly shows up by
        // name.
        QCOMPARE(asLines(snapshot(p)), asLines(want));

        // A second build from the values read back must give the same bytes; the no-source case is
        // skipped because its source fields were lost.
        if (!noSource) {
            QStringList again;
            p.BuildHeaderLines(again);
            QCOMPARE(JoinCrLf(again), expected);
        }
    }

    // Kinds 0 and 7 build nothing, kind 5 builds nothing without a credit, and kind 6 builds the
    // "+PAGE" line from the page value.
    void buildProjLineKindsOutsideTheHeader()
    {
        apply(*gProject, headerCases().at("header-fiche"));
        QCOMPARE(gProject->BuildProjLine(0), QString());
        QCOMPARE(gProject->BuildProjLine(7), QString());
        QCOMPARE(gProject->BuildProjLine(5), QString()); // no credit
        QCOMPARE(gProject->BuildProjLine(6), QStringLiteral("+PAGE,123"));
    }

    // Each row gives the three credit fields, the expected line, and the values parsed back from
    // that line.
    void creditLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("readBack"); // name, e-mail, type

        // With no credit text at all, no line is built and the header has five lines.
        QTest::newRow("all-empty-no-line") << "" << "" << "" << "" << QStringList{"", "", ""};
        // Fields made only of spaces count as empty, so no line is built either.
        QTest::newRow("spaces-only-no-line")
            << "  " << " " << "   " << "" << QStringList{"", "", ""};
        // The two empty fields still keep their commas, so the line always has four fields once it
        // is built.
        QTest::newRow("only-a-name") << "Ann" << "" << "" << "+CREDIT,Ann,,"
                                     << QStringList{"Ann", "", ""};
        // A type alone is enough to build the line.
        QTest::newRow("only-a-type") << "" << "" << "Checker" << "+CREDIT,,,Checker"
                                     << QStringList{"", "", "Checker"};
        // Each field is trimmed both when the line is built and in the values read back.
        QTest::newRow("fields-trimmed") << " Ann " << " a@b.c " << " Typist "
                                        << "+CREDIT,Ann,a@b.c,Typist"
                                        << QStringList{"Ann", "a@b.c", "Typist"};
        // A field holding a comma is enclosed in double quotes so it stays one field when read
        // back.
        QTest::newRow("comma-in-name-and-type")
            << "Smith, Ann" << "a@b.c" << "Checker, second"
            << "+CREDIT,\"Smith, Ann\",a@b.c,\"Checker, second\""
            << QStringList{"Smith, Ann", "a@b.c", "Checker, second"};
        // The e-mail is quoted like the other two fields, which keeps the type in fourth place.
        QTest::newRow("comma-in-email-quoted")
            << "Ann" << "ann,smith@b.c" << "Typist" << "+CREDIT,Ann,\"ann,smith@b.c\",Typist"
            << QStringList{"Ann", "ann,smith@b.c", "Typist"};
        // A double quote would open a quoted run and swallow the type.
        QTest::newRow("quote-in-email-made-apostrophe")
            << "Ann" << "ann\"x@b.c" << "Typist" << "+CREDIT,Ann,ann'x@b.c,Typist"
            << QStringList{"Ann", "ann'x@b.c", "Typist"};
    }

    // Builds the credit line, checks the line count it gives, then parses the line back into a
    // cleared header.
    void creditLine()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, type);
        QFETCH(QString, line);
        QFETCH(QStringList, readBack);
        Project &p = *gProject;
        p.setCreditName(name);
        p.setCreditEmail(email);
        p.setCreditType(type);
        QCOMPARE(p.BuildProjLine(5), line);
        QStringList lines;
        // An empty expected line means no credit line, so only five lines are built.
        QCOMPARE(p.BuildHeaderLines(lines), line.isEmpty() ? 5 : 6);
        if (line.isEmpty())
            return;

        // Clearing first makes the read-back values come only from the parse below.
        p.ClearHeader();
        bool credit = false;
        bool recognised = true;
        // The credit line is accepted but not recognised as one of the counted header lines:
        // credit is set, recognised is cleared and HeadLineCount stays at 0.
        QVERIFY(p.ParseHeaderLine(line, 5, credit, recognised));
        QVERIFY(credit);
        QVERIFY(!recognised);
        QCOMPARE(QStringList({p.CreditName(), p.CreditEmail(), p.CreditType()}), readBack);
        QCOMPARE(p.HeadLineCount(), 0);
    }

    // Each row gives the comment, its "#," line and the value parsed back from that line.
    void commentLine_data()
    {
        QTest::addColumn<QString>("comment");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("readBack");
        // An empty comment still gives the line "#,", which is the comment line in kBase.
        QTest::newRow("empty") << "" << "#," << "";
        QTest::newRow("plain") << "All clear" << "#,All clear" << "All clear";
        QTest::newRow("one-comma") << "Faint, page 3" << "#,\"Faint, page 3\"" << "Faint, page 3";
        // Enclosing the whole comment in quotes keeps it a single field, however many commas it
        // holds.
        QTest::newRow("five-commas-still-comment")
            << "a,b,c,d,e,f" << "#,\"a,b,c,d,e,f\"" << "a,b,c,d,e,f";
        // The outer quotes are dropped and the inner pair becomes apostrophes, then the comma
        // makes the field quoted again.
        QTest::newRow("inner-quotes-become-apostrophes")
            << "\"Said \"faint\", twice\"" << "#,\"Said 'faint', twice\"" << "Said 'faint', twice";
    }

    void commentLine()
    {
        QFETCH(QString, comment);
        QFETCH(QString, line);
        QFETCH(QString, readBack);
        Project &p = *gProject;
        p.setCommentLine(comment);
        QCOMPARE(p.BuildProjLine(3), line);
        p.ClearHeader();
        // Both outputs start opposite to the expected result, so the checks below show the parse
        // set them.
        bool credit = true;
        bool recognised = false;
        QVERIFY(p.ParseHeaderLine(line, 3, credit, recognised));
        QVERIFY(recognised);
        QVERIFY(!credit);
        QVERIFY(p.HeadLineGet(3));
        QVERIFY(!p.HeadLineGet(2));
        QCOMPARE(p.CommentLine(), readBack);
    }

    // For example "upper-autotab-9z": vnf 1 writes "9z" in field 1, "U" writes "Y" in field 6,
    // autoTab writes "Y" in field 7, and field 8 is "N" in every row.
    void batchLineFlags_data()
    {
        QTest::addColumn<QString>("surnameCase");
        QTest::addColumn<bool>("autoTab");
        QTest::addColumn<int>("vnf");
        QTest::addColumn<QString>("flags"); // fields 1 and 6 to 8
        QTest::newRow("upper-autotab-9z") << "U" << true << 1 << "9z Y Y N";
        QTest::newRow("lower-99") << "L" << false << 2 << "99 N N N";
        QTest::newRow("mixed-xx") << "M" << true << 3 << "XX N Y N";
        // A vnf of 0 leaves field 1 empty, so the joined text starts with a space.
        QTest::newRow("no-format") << "U" << false << 0 << " Y N N";
    }

    // Field 11 of the batch line is the program's major and minor version, joined by a dot.
    void batchLineFlags()
    {
        QFETCH(QString, surnameCase);
        QFETCH(bool, autoTab);
        QFETCH(int, vnf);
        QFETCH(QString, flags);
        Project &p = *gProject;
        p.setSurnameCase(surnameCase);
        p.setAutoTab(autoTab);
        p.setIVnf(vnf);
        // A plain split on commas, which gives the twelve fields only when no field holds a quoted
        // comma.
        const QStringList fields = p.BuildProjLine(2).split(u',');
        QCOMPARE(fields.size(), 12);
        QCOMPARE(QStringList({fields[1], fields[6], fields[7], fields[8]}).join(u' '), flags);
        QCOMPARE(fields[11],
                 QStringLiteral("%1.%2").arg(PELKAR_VERSION_MAJOR).arg(PELKAR_VERSION_MINOR));
    }

    // ---- Reading: messages and values -------------------------------------------

    void getProjFromFile_data()
    {
        // Each row lists the lines of the file, the answers to the unknown-line questions, the
        // messages expected in order, the expected Invalid flag, and the "name=value" pairs to
        // check.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("answers"); // to the unknown-line questions
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QStringList>("state"); // "name=value" to check

        // An empty list, used for both no answers and no messages.
        const QStringList none;
        // kBase reads without any message: the comment comes from "#,", the last change date from
        // the source line's last field, and the code page stays empty with a five-field "+INFO"
        // line.
        QTest::newRow("complete-header-no-messages")
            << kBase << none << none << false
            << QStringList{"EventType=1", "email=ann@example.org", "iVnf=1", "UserID=Ann Smith",
                           "Syndicate=Wessex", "BatchName=1911B3A0123.ZEL",
                           "BatchStarted=2026-03-02", "PageLetter=A", "Batchnumber=12",
                           "CommentLine=", "iYear=1911", "iQtr=3", "SourceType=1",
                           "SourceRef=Fiche 12", "BatchModified=2026-03-05", "Page=123",
                           "CodePage=", "NoPageLetter=false"};

        // "+INFO" line
        QTest::newRow("event-word-unknown")
            << replaced(0, "+INFO,ann@example.org,Password,SEQUENCED,BIRTH") << none
            << QStringList{critical("Invalid Event Type in Project File - Marriages assumed")}
            << false << QStringList{"EventType=3"};
        // The event word is matched with its case, so "births" falls back to marriages, event type
        // 3, with the same box as an unknown word.
        QTest::newRow("event-word-lower-case")
            << replaced(0, "+INFO,ann@example.org,Password,SEQUENCED,births") << none
            << QStringList{critical("Invalid Event Type in Project File - Marriages assumed")}
            << false << QStringList{"EventType=3"};
        // An empty event word gives the same fallback.
        QTest::newRow("event-word-empty")
            << replaced(0, "+INFO,ann@example.org,Password,SEQUENCED,") << none
            << QStringList{critical("Invalid Event Type in Project File - Marriages assumed")}
            << false << QStringList{"EventType=3"};
        // A sixth "+INFO" field is the code page, stored in lower case; "DEATHS" gives event type
        // 2.
        QTest::newRow("info-code-page-lower-cased")
            << replaced(0, "+INFO,ann@example.org,Password,SEQUENCED,DEATHS,CP1252") << none
            << none << false << QStringList{"EventType=2", "CodePage=cp1252"};
        // Unlike the event word, the "+INFO" tag itself is matched without regard to case.
        QTest::newRow("info-tag-lower-case")
            << replaced(0, "+info,ann@example.org,Password,SEQUENCED,BIRTHS") << none << none
            << false << QStringList{"EventType=1", "HeadLine1=true"};
        // Leading spaces before "+INFO" are accepted, unlike those before "+CREDIT".
        QTest::newRow("info-after-spaces")
            << replaced(0, "   +INFO,ann@example.org,Password,SEQUENCED,BIRTHS") << none << none
            << false << QStringList{"EventType=1", "HeadLine1=true"};
        // Four fields are too few: the read is abandoned at once, so the batch line and the
        // "+PAGE" line are never read.
        QTest::newRow("info-too-few-fields")
            << replaced(0, "+INFO,ann@example.org,Password,SEQUENCED") << none
            << QStringList{cannotRead("+INFO,ann@example.org,Password,SEQUENCED")} << true
            << QStringList{"HeadLine2=false", "Page="};
        // A second "+INFO" line is asked about as an unknown line; after Ok the values from the
        // first one stay.
        QTest::newRow("info-second-is-unknown-ok")
            << inserted(1, "+INFO,bob@example.org,Password,SEQUENCED,DEATHS")
            << QStringList{"Ok"}
            << QStringList{unknownLine("+INFO,bob@example.org,Password,SEQUENCED,DEATHS")}
            << false << QStringList{"EventType=1", "email=ann@example.org", "Page=123"};

        // First line
        QTest::newRow("first-line-batch-line") << kBase.mid(1) << none << QStringList{kNotInfo}
                                               << true
                                               << QStringList{"HeadLine2=false", "UserID="};
        // A credit line first is rejected like any other first line, and its values are not taken.
        QTest::newRow("first-line-credit")
            << inserted(0, "+CREDIT,Ann,a@b.c,Typist") << none << QStringList{kNotInfo} << true
            << QStringList{"CreditName=", "HeadLine1=false"};
        // A blank first line is rejected too, not skipped.
        QTest::newRow("first-line-blank") << inserted(0, "") << none << QStringList{kNotInfo}
                                          << true << QStringList{"HeadLine1=false"};

        // "#" batch line
        QTest::newRow("vnf-unknown")
            << replaced(1, "#,9y,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A,12,7.4")
            << none << QStringList{critical("Invalid VFN in Project File - 9z assumed")} << false
            << QStringList{"iVnf=1"};
        // The vnf code is matched without case, so "xx" gives 3 as "XX" does.
        QTest::newRow("vnf-lower-case-xx")
            << replaced(1, "#,xx,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A,12,7.4")
            << none << none << false << QStringList{"iVnf=3"};
        // 30 February is not a date; the start date becomes today without any message.
        QTest::newRow("start-date-invalid-today-silently")
            << replaced(1, "#,99,Ann Smith,Wessex,1911B3A0123.ZEL,30-Feb-2026,Y,Y,N,A,12,7.4")
            << none << none << false << QStringList{"iVnf=2", "BatchStarted=2026-03-14"};
        // With ten fields the page letter and batch number come from fields 8 and 9, here "B" and
        // 34, instead of fields 9 and 10 as in kBase.
        QTest::newRow("batch-line-ten-fields")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,B,34") << none
            << none << false << QStringList{"PageLetter=B", "Batchnumber=34"};
        // With nine fields the letter comes from the batch name, "C" from 1911B3C0123.ZEL, and the
        // batch number is 0.
        QTest::newRow("batch-line-nine-fields-letter-from-name")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3C0123.ZEL,2-Mar-2026,Y,Y,N") << none
            << none << false << QStringList{"PageLetter=C", "Batchnumber=0"};
        // A six-field batch line is still accepted; the letter "E" comes from the two-digit-year
        // name 11D3E0123.SCA.
        QTest::newRow("batch-line-six-fields-hand-written")
            << replaced(1, "#,9z,Ann Smith,Wessex,11D3E0123.SCA,2-Mar-2026") << none << none
            << false
            << QStringList{"HeadLine2=true", "HeadLine3=true", "PageLetter=E", "Batchnumber=0",
                           "BatchName=11D3E0123.SCA", "CommentLine="};
        // A lower-case letter is dropped and NoPageLetter set, which later brings the
        // missing-details box; Store, by contrast, keeps a lower-case letter.
        QTest::newRow("batch-line-lower-case-letter-dropped")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,a,12,7.4")
            << none << QStringList{kMissingDetails} << false
            << QStringList{"PageLetter=", "NoPageLetter=true"};
        // The letter goes into the batch file's name: anything but one
        // letter would lead the name elsewhere.
        QTest::newRow("batch-line-letter-leading-out-dropped")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A/../../x,12,7.4")
            << none << QStringList{kMissingDetails} << false
            << QStringList{"PageLetter=", "NoPageLetter=true"};
        // Two letters are dropped the same way as one letter in the wrong case.
        QTest::newRow("batch-line-two-letters-dropped")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,AB,12,7.4")
            << none << QStringList{kMissingDetails} << false
            << QStringList{"PageLetter=", "NoPageLetter=true"};
        // A name that gives no letter leaves the letter empty and the batch number 0.
        QTest::newRow("batch-line-no-letter-in-name")
            << replaced(1, "#,9z,Ann Smith,Wessex,Notes.txt,2-Mar-2026,Y,Y,N") << none
            << QStringList{kMissingDetails} << false
            << QStringList{"PageLetter=", "NoPageLetter=true", "Batchnumber=0"};
        // Leading digits are taken after any spaces, so " 12b" gives 12.
        QTest::newRow("batch-number-leading-digits")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A, 12b,7.4")
            << none << none << false << QStringList{"Batchnumber=12"};
        // A field that has no leading digits gives 0 without any message.
        QTest::newRow("batch-number-not-a-number-is-0")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A,x,7.4")
            << none << none << false << QStringList{"Batchnumber=0"};
        // A number that does not fit is an unreadable line, unlike Store, which silently turns
        // 70000 into 0.
        QTest::newRow("batch-number-does-not-fit")
            << replaced(1, "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A,99999,7.4")
            << none
            << QStringList{cannotRead(
                   "#,9z,Ann Smith,Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A,99999,7.4")}
            << true << QStringList{"HeadLine3=false"};
        // The batch name goes into save and delete paths: only a plain file
        // name is taken; anything else names the batch from the header.
        const auto withName = [](const QString &name) {
            // Puts the given name in field 4 of the batch line and keeps every other field from
            // kBase.
            return replaced(1, "#,9z,Ann Smith,Wessex," + name + ",2-Mar-2026,Y,Y,N,A,12,7.4");
        };
        // Each name leads out of the folder or is not plain, since "1911B3A0123..ZEL" holds a
        // double dot; the batch is then named from the header's year, event letter, quarter, page
        // letter and four-digit page: 1911, B, 3, A, 0123.
        for (const char *name : {"../x.ZEL", "/tmp/x.ZEL", "sub/x.ZEL", "..\\x.ZEL",
                                 "C:x.ZEL", "..", "1911B3A0123..ZEL"}) {
            QTest::newRow(qPrintable(QStringLiteral("batch-name-refused-") + name))
                << withName(name) << none
                << QStringList{nameRefused(name, "1911B3A0123.ZEL")} << false
                << QStringList{"BatchName=1911B3A0123.ZEL", "PageLetter=A", "Page=123"};
        }
        // Without the "+PAGE" line the page part of the built name is 0000, and the header is also
        // reported as incomplete.
        QTest::newRow("batch-name-refused-without-page-line")
            << withName("../x.ZEL").first(4) << none
            << QStringList{nameRefused("../x.ZEL", "1911B3A0000.ZEL"), kMissingDetails} << false
            << QStringList{"BatchName=1911B3A0000.ZEL"};
        // The page here is not plain either, so no name can be built: the batch name stays empty
        // and the box asks for Edit Header instead.
        QStringList badPage = withName("../x.ZEL");
        badPage[4] = QStringLiteral("+PAGE,1/../../x");
        QTest::newRow("batch-name-refused-page-not-plain-either")
            << badPage << none
            << QStringList{critical("The file name in the header, ../x.ZEL, is not a plain file "
                                    "name and has not been used.\r\n"
                                    "Please give the batch its details with Edit Header.")}
            << false << QStringList{"BatchName="};
        // Spaces, a hyphen and a lower-case extension still make a plain name, which is kept as
        // written.
        QTest::newRow("batch-name-plain-kept")
            << withName("Pages 12-13.zel") << none << none << false
            << QStringList{"BatchName=Pages 12-13.zel"};
        // A quoted name with a comma stays one field, so the syndicate and batch number keep their
        // places.
        QTest::newRow("quoted-name-with-comma-keeps-fields")
            << replaced(1, "#,9z,\"Smith, Ann\",Wessex,1911B3A0123.ZEL,2-Mar-2026,Y,Y,N,A,12,7.4")
            << none << none << false
            << QStringList{"UserID=Smith, Ann", "Syndicate=Wessex", "Batchnumber=12"};

        // Source line
        QTest::newRow("year-below-range")
            << replaced(3, "+F,1836,Sep,,12,Fiche 12,5-Mar-2026") << none
            << QStringList{kYearOutOfRange}
            << false << QStringList{"iYear=1837"};
        // Any year outside the range becomes 1837, while the "+M" tag still gives source type 2.
        QTest::newRow("year-above-range")
            << replaced(3, "+M,3000,Sep,,12,Fiche 12,5-Mar-2026") << none
            << QStringList{kYearOutOfRange}
            << false << QStringList{"iYear=1837", "SourceType=2"};
        // 2999 is the upper end of the range and is taken without a message.
        QTest::newRow("year-range-ends-accepted")
            << replaced(3, "+F,2999,Sep,,12,Fiche 12,5-Mar-2026") << none << none << false
            << QStringList{"iYear=2999"};
        // A year that is not a number abandons the read before the "+PAGE" line is reached.
        QTest::newRow("year-not-a-number")
            << replaced(3, "+F,19x1,Sep,,12,Fiche 12,5-Mar-2026") << none
            << QStringList{cannotRead("+F,19x1,Sep,,12,Fiche 12,5-Mar-2026")} << true
            << QStringList{"HeadLine5=false", "Page="};
        // 40000 does not fit the year's 16 bits, so the line is unreadable and the read is
        // abandoned.
        QTest::newRow("year-does-not-fit-16-bits")
            << replaced(3, "+F,40000,Sep,,12,Fiche 12,5-Mar-2026") << none
            << QStringList{cannotRead("+F,40000,Sep,,12,Fiche 12,5-Mar-2026")} << true
            << QStringList{"Page="};
        // An unknown quarter word becomes quarter 1 with a message.
        QTest::newRow("quarter-unknown")
            << replaced(3, "+F,1911,Spr,,12,Fiche 12,5-Mar-2026") << none
            << QStringList{critical("Invalid Quarter in Project File - March assumed")} << false
            << QStringList{"iQtr=1"};
        // An impossible date becomes today, with a message, unlike the start date in the batch
        // line.
        QTest::newRow("last-change-date-invalid")
            << replaced(3, "+F,1911,Sep,,12,Fiche 12,31-Feb-2026") << none
            << QStringList{critical("Invalid Last Change Date in Project File - Today assumed")}
            << false << QStringList{"BatchModified=2026-03-14"};
        // One box for each wrong value, in field order: year, then quarter, then last change date.
        QTest::newRow("every-source-value-wrong-in-order")
            << replaced(3, "+F,1200,Foo,,12,Fiche 12,never") << none
            << QStringList{kYearOutOfRange,
                           critical("Invalid Quarter in Project File - March assumed"),
                           critical("Invalid Last Change Date in Project File - Today assumed")}
            << false << QStringList{"iYear=1837", "iQtr=1", "BatchModified=2026-03-14"};
        // A fiche line with six fields is reported as short, and the missing date then also falls
        // back to today.
        QTest::newRow("fiche-line-six-fields")
            << replaced(3, "+F,1911,Sep,,12,Fiche 12") << none
            << QStringList{missingFields("+F,1911,Sep,,12,Fiche 12"),
                           critical("Invalid Last Change Date in Project File - Today assumed")}
            << false << QStringList{"SourceRef=Fiche 12", "BatchModified=2026-03-14"};
        // A scan line of three fields keeps its year and quarter but lacks a reference, so the
        // header also ends up incomplete.
        QTest::newRow("scan-line-missing-fields")
            << replaced(3, "+S,1911,Sep") << none
            << QStringList{missingFields("+S,1911,Sep"),
                           critical("Invalid Last Change Date in Project File - Today assumed"),
                           kMissingDetails}
            << false << QStringList{"SourceType=3", "SourceRef=", "iQtr=3"};
        // A scan line has five fields, tag, year, quarter, reference and date, and its quarter
        // word is matched without case.
        QTest::newRow("scan-line-lower-case-quarter")
            << replaced(3, "+S,1911,sep,Box 4,5-Mar-2026") << none << none << false
            << QStringList{"SourceType=3", "iQtr=3", "SourceRef=Box 4",
                           "BatchModified=2026-03-05"};
        // The lower-case tag "+s" only sets the source-line flag; no value is taken and the header
        // ends up incomplete.
        QTest::newRow("scan-tag-lower-case-only-flag")
            << replaced(3, "+s,1911,Sep,Box 4,5-Mar-2026") << none
            << QStringList{kMissingDetails} << false
            << QStringList{"HeadLine4=true", "SourceType=0", "iYear=0", "iQtr=0", "SourceRef="};
        // "+B" is not a source tag either: only the flag is set and no value is read.
        QTest::newRow("source-tag-b-only-flag")
            << replaced(3, "+B,1911,Sep,,12,Fiche 12,5-Mar-2026") << none
            << QStringList{kMissingDetails} << false
            << QStringList{"HeadLine4=true", "SourceType=0", "iYear=0"};
        // An empty reference leaves the header incomplete even though the line itself counts.
        QTest::newRow("source-reference-empty-incomplete")
            << replaced(3, "+F,1911,Sep,,12,,5-Mar-2026") << none << QStringList{kMissingDetails}
            << false << QStringList{"SourceRef=", "HeadLine5=true"};

        // "+CREDIT" line
        QTest::newRow("credit-line-not-counted")
            << inserted(4, "+CREDIT,\"Smith, Ann\",a@b.c,\"Checker, first\"") << none << none
            << false
            << QStringList{"CreditName=Smith, Ann", "CreditEmail=a@b.c",
                           "CreditType=Checker, first"};
        // The credit tag is matched without case, and a line with only a name leaves the e-mail
        // and type empty.
        QTest::newRow("credit-tag-lower-case")
            << inserted(4, "+credit,Ann") << none << none << false
            << QStringList{"CreditName=Ann", "CreditEmail=", "CreditType="};
        // A space before "+CREDIT" makes it an unknown line, so the credit is not taken even after
        // Ok.
        QTest::newRow("credit-after-spaces-is-unknown")
            << inserted(4, " +CREDIT,Ann,a@b.c,Typist") << QStringList{"Ok"}
            << QStringList{unknownLine(" +CREDIT,Ann,a@b.c,Typist")} << false
            << QStringList{"CreditName="};

        // Unknown lines
        QTest::newRow("unknown-line-ok")
            << inserted(2, "Stray text") << QStringList{"Ok"}
            << QStringList{unknownLine("Stray text")} << false
            << QStringList{"Page=123", "HeadLine3=true"};
        // Cancel abandons the load: Invalid is set and nothing after the stray line is read.
        QTest::newRow("unknown-line-cancel")
            << inserted(2, "Stray text") << QStringList{"Cancel"}
            << QStringList{unknownLine("Stray text")} << true
            << QStringList{"HeadLine3=false", "Page="};
        // A lone "#" has only one field, so it is neither the batch line nor the comment line.
        QTest::newRow("one-field-line-is-unknown")
            << inserted(2, "#") << QStringList{"Ok"} << QStringList{unknownLine("#")} << false
            << QStringList{"HeadLine3=true"};
        // With no "+PAGE" line each data line is asked about in turn, and the page stays empty.
        QTest::newRow("no-page-line-data-lines-unknown")
            << QStringList{kBase[0], kBase[1], kBase[2], kBase[3], "1,SMITH,John", "2,JONES,Mary"}
            << QStringList{"Ok", "Ok"}
            << QStringList{unknownLine("1,SMITH,John"), unknownLine("2,JONES,Mary"),
                           kMissingDetails}
            << false << QStringList{"HeadLine5=false", "Page="};

        // Whole files
        QTest::newRow("empty-file") << QStringList() << none << QStringList{kMissingDetails}
                                    << false << QStringList{"HeadLine1=false"};
        // Reading stops at the first "+PAGE" line, so the batch, comment and source lines after it
        // are never read.
        QTest::newRow("page-first-header-complete-later")
            << QStringList{kBase[0], kBase[4], kBase[1], kBase[2], kBase[3]} << none
            << QStringList{kMissingDetails} << false
            << QStringList{"Page=123", "HeadLine2=false"};
    }

    // Reads the row's file into a cleared project with the answers queued, then checks the
    // messages, the Invalid flag, that no change was recorded, and each listed value.
    void getProjFromFile()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, messages);
        QFETCH(bool, invalid);
        QFETCH(QStringList, state);

        Project &p = *gProject;
        clearEverything(p);
        // The opposite of the expected value, so the check below shows the read set Invalid
        // itself.
        p.setInvalid(!invalid); // the read must set it either way
        // A change is recorded before the read; the checks after it show that the read clears it
        // and leaves no cell change.
        gChangeMonitor->Changed();
        // Every box is acknowledged; the unknown-line questions take the
        // row's answers in turn.
        qsizetype nextAnswer = 0;
        // Questions whose record starts with "custom" take the row's next answer, with
        // QStringList::value giving an empty answer past the end; every other box is answered Ok.
        for (const QString &message : messages)
            script->answer(message.startsWith(QLatin1String("custom")) ? answers.value(nextAnswer++)
                                                                       : QStringLiteral("Ok"));

        LineReader reader(JoinCrLf(lines));
        p.GetProjFromFile(reader);

        // The exact sequence of messages, so an extra, missing or reordered box fails here.
        QCOMPARE(recordTexts(*script), messages);
        QCOMPARE(p.Invalid(), invalid);
        QVERIFY(!gChangeMonitor->AnyChange());
        QVERIFY(!gChangeMonitor->CellChanged());
        const auto now = snapshot(p);
        // Each key must exist in the snapshot, so a misspelt key fails with its name rather than
        // passing unchecked.
        for (const QString &check : state) {
            const QString key = check.section(u'=', 0, 0);
            QVERIFY2(now.count(key), qPrintable(key));
            QCOMPARE(key + u'=' + now.at(key), check);
        }
    }

    // The reader stops just after the first "+PAGE" line: the page stays 123 and the data line and
    // second "+PAGE" line are left for the caller.
    void readingStopsAtTheFirstPageLine()
    {
        QStringList lines = kBase;
        lines << QStringLiteral("+PAGE,999");
        LineReader reader(JoinCrLf(lines));
        gProject->GetProjFromFile(reader);
        QVERIFY(!gProject->Invalid());
        QCOMPARE(gProject->Page(), QStringLiteral("123"));
        QCOMPARE(reader.readLine(), kBase[5]);
        QCOMPARE(reader.readLine(), QStringLiteral("+PAGE,999"));
        QVERIFY(reader.atEnd());
    }

    // After a read abandoned with Cancel, the trace file still takes lines; releaseAll closes it,
    // so the text is on disk before it is read.
    void abandonedReadLeavesTheTraceFileOpen()
    {
        gProject->Tracing();
        // Answers the unknown-line question about the stray text inserted after "+INFO".
        script->answer(QStringLiteral("Cancel"));
        LineReader reader(JoinCrLf(inserted(1, QStringLiteral("Stray text"))));
        gProject->GetProjFromFile(reader);
        QVERIFY(gProject->Invalid());
        gProject->TraceLine(QStringLiteral("after the abandoned read"));
        ProgramObjects::releaseAll(); // closes the trace file
        const QByteArray trace = readBytes(homePath(QStringLiteral("data/PelkarTrace")));
        QVERIFY2(trace.contains("after the abandoned read"), trace.constData());
    }

    // The work-file restore feeds stored header records one at a time.
    void parseHeaderLineHandsBackUnreadableLines_data()
    {
        // The work-file restore passes header records one at a time, each unreadable in its own
        // way.
        QTest::addColumn<QString>("line");
        QTest::newRow("info-four-fields") << "+INFO,a@b.c,Password,SEQUENCED";
        QTest::newRow("info-two-fields") << "+INFO,a@b.c";
        QTest::newRow("scan-year-empty") << "+S,,Sep,Box,5-Mar-2026";
        // A decimal year is not a whole number, so the line cannot be read.
        QTest::newRow("film-year-decimal") << "+M,1911.5,Sep,,1,Film,5-Mar-2026";
    }

    // ParseHeaderLine returns false, sets Invalid and clears both outputs without showing anything
    // itself.
    void parseHeaderLineHandsBackUnreadableLines()
    {
        QFETCH(QString, line);
        Project &p = *gProject;
        p.ClearHeader();
        p.setInvalid(false);
        bool credit = true;
        bool recognised = true;
        QVERIFY(!p.ParseHeaderLine(line, 1, credit, recognised));
        QVERIFY(p.Invalid());
        QVERIFY(!credit);
        QVERIFY(!recognised);
        // The caller says it in its own words.
        QVERIFY(script->records().isEmpty());
    }

    // The work file's header records end with the "+PAGE" line, which names
    // a batch whose own name was refused.
    void headerRecordsNameARefusedBatch()
    {
        // The batch line names a path outside the folder; the test then follows BatchName as each
        // header record is fed in turn.
        Project &p = *gProject;
        clearEverything(p);
        // A name already set, which the refused batch line must not leave in place.
        p.setBatchName(QStringLiteral("open.ZEL"));
        // Answers the single refused-name box.
        script->answer(QStringLiteral("Ok"));
        // first(5) keeps the header lines up to and including "+PAGE" and drops the data line.
        for (const QString &line : replaced(1, "#,9z,Ann Smith,Wessex,/etc/x.ZEL,2-Mar-2026,Y,Y,N,"
                                               "A,12,7.4").first(5)) {
            bool credit = false;
            bool recognised = false;
            QVERIFY(p.ParseHeaderLine(line, 1, credit, recognised));
            QVERIFY(recognised);
            // Until the "+PAGE" line only the "+INFO" line may leave the old name; from the batch
            // line on the name stays empty until "+PAGE" builds it.
            if (!line.startsWith(QLatin1String("+PAGE")))
                QVERIFY(p.BatchName().isEmpty() || line.startsWith(QLatin1String("+INFO")));
        }
        // The refused name raises a single box, raised once the "+PAGE" line is read.
        QCOMPARE(recordTexts(*script), QStringList{nameRefused("/etc/x.ZEL", "1911B3A0123.ZEL")});
        QCOMPARE(p.BatchName(), QStringLiteral("1911B3A0123.ZEL"));

        // A header cleared before its "+PAGE" line leaves nothing pending.
        script->clearRecords();
        bool credit = false;
        bool recognised = false;
        // The first four fields of kBase's batch line plus a refused name and a date make a
        // six-field batch line.
        QVERIFY(p.ParseHeaderLine(kBase[1].section(u',', 0, 3) + ",../y.ZEL,2-Mar-2026", 1, credit,
                                  recognised));
        // Clearing the header here drops the pending name, so the "+PAGE" line that follows names
        // nothing.
        p.ClearHeader();
        QVERIFY(p.ParseHeaderLine(kBase[4], 1, credit, recognised));
        QVERIFY(p.BatchName().isEmpty());
        QVERIFY(script->records().isEmpty());
    }

    // The rows mark which names the save and delete paths may use.
    void plainFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        QTest::newRow("own-naming") << "1911B3A0123.ZEL" << true;
        QTest::newRow("sibling-naming") << "PB0123.112" << true;
        QTest::newRow("spaces-and-hyphen") << "Pages 12-13.zel" << true;
        // A leading dot alone does not make a name unsafe.
        QTest::newRow("leading-dot") << ".hidden.ZEL" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("parent-folder") << "../x.ZEL" << false;
        QTest::newRow("parent-only") << ".." << false;
        QTest::newRow("absolute") << "/tmp/x.ZEL" << false;
        QTest::newRow("sub-folder") << "Output/x.ZEL" << false;
        QTest::newRow("windows-separator") << "Output\\x.ZEL" << false;
        QTest::newRow("windows-drive") << "C:x.ZEL" << false;
        // A double dot anywhere in the name refuses it, not only a ".." part of a path.
        QTest::newRow("double-dot-inside") << "x..ZEL" << false;
    }

    void plainFileName()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(Project::IsPlainFileName(name), plain);
    }

    // ---- Quoting and file names ---------------------------------------------------

    void quoteField_data()
    {
        // Each row gives the text and the field QuoteField makes of it.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Ann Smith" << "Ann Smith";
        QTest::newRow("empty") << "" << "";
        // Spaces are trimmed, so text made only of spaces gives an empty field.
        QTest::newRow("spaces-only") << "   " << "";
        QTest::newRow("trimmed") << "  Ann  " << "Ann";
        // A leading tab is kept, unlike leading spaces.
        QTest::newRow("tab-kept") << "\tAnn" << "\tAnn";
        QTest::newRow("comma-enclosed") << "Smith, Ann" << "\"Smith, Ann\"";
        QTest::newRow("outer-quotes-dropped") << "\"Ann\"" << "Ann";
        QTest::newRow("outer-quotes-after-trim") << "  \"Ann\"  " << "Ann";
        // A quote at only one end is dropped as well.
        QTest::newRow("leading-quote-only") << "\"Ann" << "Ann";
        QTest::newRow("trailing-quote-only") << "Ann\"" << "Ann";
        QTest::newRow("lone-quote") << "\"" << "";
        // Spaces within the quotes survive, because trimming happens before the quotes are
        // dropped.
        QTest::newRow("spaces-inside-quotes-kept") << "\" Ann \"" << " Ann ";
        QTest::newRow("inner-pair-to-apostrophes") << "\"He said \"hi\" twice\""
                                                   << "He said 'hi' twice";
        // The inner pair becomes apostrophes, then the comma makes the field enclosed again.
        QTest::newRow("inner-pair-and-comma") << "\"He said \"hi\", twice\""
                                              << "\"He said 'hi', twice\"";
        QTest::newRow("already-quoted-comma") << "\"Smith, Ann\"" << "\"Smith, Ann\"";
        // Only the outer pair is dropped; the next pair, now inner, becomes apostrophes, giving
        // 'Ann'.
        QTest::newRow("doubled-outer-quotes-one-pair-dropped") << "\"\"Ann\"\"" << "'Ann'";
    }

    void quoteField()
    {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(Project::QuoteField(text), field);
    }

    // Each row gives a file name and the page letter expected from it.
    void pageLetterFromFileName_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("letter");
        // The letter follows the year, an event letter and a quarter digit: 1911, B, 3, then A.
        QTest::newRow("own-naming") << "1911B3A0123.ZEL" << "A";
        // A two-digit year works too: 11, B, 3, then A.
        QTest::newRow("sibling-naming") << "11B3A0123.SCA" << "A";
        // X is not an event letter, so no letter is found.
        QTest::newRow("no-event-letter") << "1911X3A0123.ZEL" << "";
        QTest::newRow("no-year") << "Notes.txt" << "";
        // A lower-case letter is returned in upper case.
        QTest::newRow("lower-case-upper-cased") << "1911d3b0123.zel" << "B";
        QTest::newRow("marriages-no-extension") << "1912M4C0045" << "C";
        // The place holds a zero rather than a letter, so the result is empty.
        QTest::newRow("letter-is-blank-zero") << "1970D100007.ZEL" << "";
        QTest::newRow("too-short") << "11B3A.SCA" << "";
        QTest::newRow("six-characters-no-letter-place") << "1911B3.ZEL" << "";
        // Only the last extension is dropped, leaving "11B3A0.1", which is long enough to give A.
        QTest::newRow("only-last-extension-dropped") << "11B3A0.1.ZEL" << "A";
        // Dropping ".0123" leaves only "11B3A", too short to hold a letter.
        QTest::newRow("dot-before-six-characters") << "11B3A.0123" << "";
        QTest::newRow("empty") << "" << "";
        // A letter outside ASCII is not taken.
        QTest::newRow("non-ascii-letter") << QStringLiteral("1911B3\u00c90123.ZEL") << "";
    }

    void pageLetterFromFileName()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, letter);
        QCOMPARE(Project::PageLetterFromFileName(fileName), letter);
    }

    // The header date form is the day without a leading zero, a three-letter month and a
    // four-digit year; a null date writes as an empty string.
    void headerDates_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("day-without-zero") << QDate(1911, 12, 9) << "9-Dec-1911";
        QTest::newRow("two-digit-day") << QDate(2026, 3, 14) << "14-Mar-2026";
        QTest::newRow("may") << QDate(1950, 5, 31) << "31-May-1950";
        QTest::newRow("never-set") << QDate() << "";
    }

    void headerDates()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(Project::FormatHeaderDate(date), text);
        QCOMPARE(Project::ParseHeaderDate(text), date);
        // Surrounding spaces are ignored when the date is parsed.
        QCOMPARE(Project::ParseHeaderDate(QStringLiteral("  ") + text + QStringLiteral(" ")), date);
    }

    // ---- The header form ----------------------------------------------------------

    void showProject()
    {
        // Fills the header form from the fiche credit case, then checks every field shown.
        apply(*gProject, headerCases().at("header-fiche-credit"));
        gProject->setSubmitter(QStringLiteral("SUB1"));
        gProject->setPassword(QStringLiteral("secret"));
        // Stored with spaces around it, and the form shows it untrimmed.
        gProject->setUserID(QStringLiteral(" Ann Smith ")); // shown as stored

        const HeaderFields f = gProject->ShowProject();
        QCOMPARE(gEvents->count(), 0);
        QCOMPARE(f.cboEvent, 1);
        QCOMPARE(f.cboQuarter, 3);
        QCOMPARE(f.cboSource, 1);
        QCOMPARE(f.cboVNF, 1);
        QCOMPARE(f.tbYear, QStringLiteral("1911"));
        QCOMPARE(f.tbPage, QStringLiteral("123"));
        QCOMPARE(f.tbPageLetter, QStringLiteral("A"));
        // Source 1 shows the batch field.
        QVERIFY(f.batchVisible);
        QCOMPARE(f.tbBatch, QStringLiteral("12"));
        QCOMPARE(f.tbName, QStringLiteral(" Ann Smith "));
        QCOMPARE(f.tbSyndicate, QStringLiteral("Wessex"));
        QCOMPARE(f.tbEmail, QStringLiteral("ann@example.org"));
        QCOMPARE(f.tbSubmitterID, QStringLiteral("SUB1"));
        QCOMPARE(f.tbPassword, QStringLiteral("secret"));
        QCOMPARE(f.tbSourceRef, QStringLiteral("Fiche 12"));
        QCOMPARE(f.tbComments, QStringLiteral("Pages 1, 2 and 3 faint"));
        QCOMPARE(f.tbCreditName, QStringLiteral("Smith, Ann"));
        QCOMPARE(f.tbCreditEmail, QStringLiteral("ann@example.org"));
        QCOMPARE(f.tbCreditType, QStringLiteral("Checker, first pass"));
        // The created label shows the start date in the header date form.
        QCOMPARE(f.lblCreated, QStringLiteral("2-Mar-2026"));
        // The updated label is kToday, because apply set the last change date to it.
        QCOMPARE(f.lblUpdated, QStringLiteral("14-Mar-2026"));
        QCOMPARE(f.lblBatchID, QStringLiteral("1911B3A0123.ZEL"));
    }

    // The shown column packs event, quarter, source and vnf, then the year, then whether the batch
    // field is visible, then the created label.
    void showProjectRules_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("vnf");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("started");
        QTest::addColumn<QString>("shown"); // event quarter source vnf|year|visible|created

        QTest::newRow("all-in-range") << 3 << 4 << 2 << 3 << 1837 << QDate(1911, 12, 9)
                                      << "3 4 2 3|1837|true|9-Dec-1911";
        // A year below 1837 is shown as an empty box.
        QTest::newRow("year-below-1837-empty") << 1 << 1 << 1 << 1 << 1836 << QDate(2026, 1, 1)
                                               << "1 1 1 1||true|1-Jan-2026";
        // Values out of range choose nothing, shown as 0, and source 4 also hides the batch field.
        QTest::newRow("out-of-range-none-chosen") << 4 << 5 << 4 << 4 << 1911 << QDate(2026, 1, 1)
                                                  << "0 0 0 0|1911|false|1-Jan-2026";
        QTest::newRow("zeros-none-chosen") << 0 << 0 << 0 << 0 << 0 << QDate(2026, 1, 1)
                                           << "0 0 0 0||false|1-Jan-2026";
        // Scan, source 3, hides the batch field.
        QTest::newRow("scan-hides-batch") << 1 << 1 << 3 << 1 << 1911 << QDate(2026, 1, 1)
                                          << "1 1 3 1|1911|false|1-Jan-2026";
        // A null start date shows today.
        QTest::newRow("start-date-never-set-today") << 1 << 1 << 1 << 1 << 1911 << QDate()
                                                    << "1 1 1 1|1911|true|14-Mar-2026";
        // A start date of 30 December 1899 is treated as never set and shows today as well.
        QTest::newRow("start-date-1899-today") << 1 << 1 << 1 << 1 << 1911 << QDate(1899, 12, 30)
                                               << "1 1 1 1|1911|true|14-Mar-2026";
    }

    void showProjectRules()
    {
        QFETCH(int, event);
        QFETCH(int, quarter);
        QFETCH(int, source);
        QFETCH(int, vnf);
        QFETCH(int, year);
        QFETCH(QDate, started);
        QFETCH(QString, shown);
        Project &p = *gProject;
        p.setEventType(event);
        p.setQtr(quarter);
        p.setSourceType(source);
        p.setIVnf(vnf);
        p.setIYear(year);
        p.setBatchStarted(started);
        const HeaderFields f = p.ShowProject();
        // The last arg call fills %5, %6 and %7 together with the year, the visibility flag and
        // the created label.
        const QString got = QStringLiteral("%1 %2 %3 %4|%5|%6|%7")
                                .arg(f.cboEvent)
                                .arg(f.cboQuarter)
                                .arg(f.cboSource)
                                .arg(f.cboVNF)
                                .arg(f.tbYear, yesNo(f.batchVisible), f.lblCreated);
        QCOMPARE(got, shown);
        // Showing the form leaves the start date as it was.
        QCOMPARE(p.BatchStarted(), started); // showing changes nothing
    }

    // Every text box is padded with spaces so the test can see which values Store trims.
    void store()
    {
        HeaderFields f;
        // The batch ID is the one text kept untrimmed.
        f.lblBatchID = QStringLiteral(" 1911B3A0123.ZEL");
        f.lblCreated = QStringLiteral("2-Mar-2026");
        // The updated label is ignored: Store sets the last change date to today.
        f.lblUpdated = QStringLiteral("1-Jan-2000");
        f.cboEvent = 1;
        f.cboQuarter = 3;
        f.cboSource = 1;
        f.cboVNF = 2;
        f.tbYear = QStringLiteral(" 1911 ");
        f.tbPage = QStringLiteral(" 123 ");
        f.tbPageLetter = QStringLiteral(" A ");
        f.tbBatch = QStringLiteral("12");
        f.tbSourceRef = QStringLiteral(" Fiche 12 ");
        f.tbComments = QStringLiteral(" Faint, page 3 ");
        f.tbName = QStringLiteral(" Ann Smith ");
        f.tbEmail = QStringLiteral(" ann@example.org ");
        f.tbSyndicate = QStringLiteral(" Wessex ");
        f.tbSubmitterID = QStringLiteral(" SUB1 ");
        f.tbPassword = QStringLiteral(" secret ");
        f.tbCreditName = QStringLiteral(" Smith, Ann ");
        f.tbCreditEmail = QStringLiteral(" a@b.c ");
        f.tbCreditType = QStringLiteral(" Checker ");

        Project &p = *gProject;
        // The settings are loaded first, and loading must succeed.
        QVERIFY(p.GetRegistryValues());
        p.Store(f);
        QCOMPARE(p.BatchName(), QStringLiteral(" 1911B3A0123.ZEL")); // untrimmed
        QCOMPARE(p.EventType(), 1);
        QCOMPARE(p.iQtr(), 3);
        QCOMPARE(p.SourceType(), 1);
        QCOMPARE(p.iVnf(), 2);
        QCOMPARE(p.iYear(), 1911);
        QCOMPARE(p.Page(), QStringLiteral("123"));
        QCOMPARE(p.PageLetter(), QStringLiteral("A"));
        QCOMPARE(p.Batchnumber(), 12);
        QCOMPARE(p.SourceRef(), QStringLiteral("Fiche 12"));
        QCOMPARE(p.CommentLine(), QStringLiteral("Faint, page 3"));
        QString user, syndicate, mail, submitter, password;
        // The names come back trimmed, submitter and password included.
        p.GetProjNames(user, syndicate, mail, submitter, password);
        QCOMPARE(QStringList({user, syndicate, mail, submitter, password}),
                 QStringList({"Ann Smith", "Wessex", "ann@example.org", "SUB1", "secret"}));
        QCOMPARE(QStringList({p.CreditName(), p.CreditEmail(), p.CreditType()}),
                 QStringList({"Smith, Ann", "a@b.c", "Checker"}));
        QCOMPARE(p.BatchStarted(), QDate(2026, 3, 2));
        QCOMPARE(p.BatchModified(), kToday);

        // Kept by the settings' deferred write.
        QVERIFY(settingsWritten());
        // The settings file holds CR LF lines, and Store puts the year, the source reference and
        // the transcriber there.
        const QByteArray settings = readBytes(homePath(QStringLiteral("data/Pelkarini.txt")));
        QVERIFY2(settings.contains("\r\nBatchYear=1911\r\n"), settings.constData());
        QVERIFY(settings.contains("\r\nBatchRef=Fiche 12\r\n"));
        QVERIFY(settings.contains("\r\nTranscriber=Ann Smith\r\n"));
    }

    // The stored column packs the year, the batch number, the page letter and the ISO start date.
    void storeRules_data()
    {
        QTest::addColumn<int>("source");
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("created");
        QTest::addColumn<QString>("stored"); // year|batch|letter|started

        // Scan, source 3, stores batch number 0 whatever the box holds.
        QTest::newRow("scan-batch-0") << 3 << "1911" << "12" << "B" << "2-Mar-2026"
                                      << "1911|0|B|2026-03-02";
        QTest::newRow("film-batch-kept") << 2 << "1911" << "250" << "B" << "2-Mar-2026"
                                         << "1911|250|B|2026-03-02";
        // Leading digits after spaces are taken, so " 7x" gives 7.
        QTest::newRow("batch-leading-number") << 1 << "1911" << " 7x" << "B" << "2-Mar-2026"
                                              << "1911|7|B|2026-03-02";
        // A number too large gives 0 without a message, unlike the reader's unreadable-line box.
        QTest::newRow("batch-too-large-0") << 1 << "1911" << "70000" << "B" << "2-Mar-2026"
                                           << "1911|0|B|2026-03-02";
        // A letter box of spaces stores an empty letter.
        QTest::newRow("blank-letter-stays-empty") << 1 << "1911" << "1" << "  " << "2-Mar-2026"
                                                  << "1911|1||2026-03-02";
        // The letter keeps its case, unlike the reader, which drops a lower-case letter.
        QTest::newRow("letter-case-kept") << 1 << "1911" << "1" << "b" << "2-Mar-2026"
                                          << "1911|1|b|2026-03-02";
        // A year that is not a number stores 0.
        QTest::newRow("year-not-a-number-0") << 1 << "19x1" << "1" << "B" << "2-Mar-2026"
                                             << "0|1|B|2026-03-02";
        QTest::newRow("year-empty-0") << 1 << "" << "1" << "B" << "2-Mar-2026"
                                      << "0|1|B|2026-03-02";
        // A created label that cannot be parsed stores today as the start date.
        QTest::newRow("created-unreadable-today") << 1 << "1911" << "1" << "B" << "soon"
                                                  << "1911|1|B|2026-03-14";
    }

    void storeRules()
    {
        QFETCH(int, source);
        QFETCH(QString, year);
        QFETCH(QString, batch);
        QFETCH(QString, letter);
        QFETCH(QString, created);
        QFETCH(QString, stored);
        HeaderFields f;
        f.cboSource = source;
        f.tbYear = year;
        f.tbBatch = batch;
        f.tbPageLetter = letter;
        f.lblCreated = created;
        Project &p = *gProject;
        p.Store(f);
        QCOMPARE(QStringLiteral("%1|%2|%3|%4")
                     .arg(p.iYear())
                     .arg(p.Batchnumber())
                     .arg(p.PageLetter(), dateText(p.BatchStarted())),
                 stored);
    }

    // Storing exactly what ShowProject shows must give back the same header.
    void storeWhatShowProjectShows()
    {
        Project &p = *gProject;
        apply(p, headerCases().at("header-film-credit"));
        // A last change date other than today, so the change Store makes can be seen.
        p.setBatchModified(QDate(2026, 1, 5));
        auto before = snapshot(p);
        p.Store(p.ShowProject());
        auto after = snapshot(p);
        // Only the last change moves: the header was stored now.
        before["BatchModified"] = dateText(kToday);
        // The film case's own name, so the batch name is expected to come through unchanged.
        before["BatchName"] = "1970D1B2345.ZEL";
        QCOMPARE(asLines(after), asLines(before));
    }
};

PELKAR_TEST(tst_HeaderLines)
#include "tst_HeaderLines.moc"
