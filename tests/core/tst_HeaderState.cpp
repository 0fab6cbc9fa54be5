// The open batch's header: the period rules that pick the grid's optional
// column, the letters and trims of its properties, the completeness test,
// the header-line count, the supplementary file ranges, ClearHeader, the
// supplementary menu captions, the saves some setters make, and the trace
// file.

#include "PelkarTest.h"
#include "TestFiles.h"

#include "core/Globals.h"
#include "core/HeaderTypes.h"
#include "core/Project.h"
#include "transcription/Change_Monitor.h"

#include <QDir>
#include <QFileInfo>

#include <functional>
#include <map>

using namespace TestFiles;

namespace {

// The main window's supplementary menu, recording each caption it is given.
struct RecordingSuppMenu : SuppMenuSink
{
    // Keeps every (index, caption) pair in call order, so a case can check both how many calls
    // were made and what each one passed; an empty list means setSuppCaption was never called.
    QList<QPair<int, QString>> captions;
    void setSuppCaption(int i, const QString &fileName) override { captions.append({i, fileName}); }
};

// A header complete in every field, less the ones named in omit ("year",
// "quarter", "event", "source", "page", "letter", "vnf", "ref",
// "transcriber", "syndicate"). Starts from ClearHeader, as the readers do,
// so that an omitted text is truly empty.
void fillHeader(Project &p, const QStringList &omit = {})
{
    p.ClearHeader();
    // A field is filled unless its name is in omit; a name that matches none of the checks below
    // is ignored, so a misspelt omit entry silently leaves that field filled.
    const auto keep = [&omit](const char *field) { return !omit.contains(QLatin1String(field)); };
    if (keep("year"))
        p.setIYear(1905);
    if (keep("quarter"))
        p.setQtr(Quarter::June);
    if (keep("event"))
        p.setEventType(EventType::Births);
    if (keep("source"))
        p.setSourceType(SourceType::Fiche);
    if (keep("page"))
        p.setPage("12");
    if (keep("letter"))
        p.setPageLetter("A");
    if (keep("vnf"))
        p.setIVnf(VolumeNumberFormat::Vnf9z);
    if (keep("ref"))
        p.setSourceRef("RG1/23");
    if (keep("transcriber"))
        p.setUserID("Ann Smith");
    if (keep("syndicate"))
        p.setSyndicate("North");
}

// Pairs a setter with its getter so a data row can name a property by string; the member pointers
// are wrapped so each is called with the project as the first argument.
struct TextProperty
{
    std::function<void(Project &, const QString &)> set;
    std::function<QString(const Project &)> get;
};

// Properties that neither save nor depend on anything else.
const std::map<QString, TextProperty> &textProperties()
{
    // Built once on first call and shared by every row; at() throws for a name that is not a key,
    // so each row's property must match one exactly. PageNumber uses setPage, so its row shows
    // PageNumber reading back what Page stores.
    static const std::map<QString, TextProperty> map = {
        {"Page", {&Project::setPage, &Project::Page}},
        {"PageNumber", {&Project::setPage, &Project::PageNumber}},
        {"SourceRef", {&Project::setSourceRef, &Project::SourceRef}},
        {"UserID", {&Project::setUserID, &Project::UserID}},
        {"Syndicate", {&Project::setSyndicate, &Project::Syndicate}},
        {"email", {&Project::setEmail, &Project::email}},
        {"Password", {&Project::setPassword, &Project::Password}},
        {"CodePage", {&Project::setCodePage, &Project::CodePage}},
    };
    return map;
}

// Setters that store and then save every setting, or (Password) only store.
const std::map<QString, TextProperty> &savingProperties()
{
    // Password is also in textProperties: there its row checks only the trim, here it checks the
    // line written to the settings file.
    static const std::map<QString, TextProperty> map = {
        {"Submitter", {&Project::setSubmitter, &Project::Submitter}},
        {"CreditEmail", {&Project::setCreditEmail, &Project::CreditEmail}},
        {"CreditType", {&Project::setCreditType, &Project::CreditType}},
        {"Password", {&Project::setPassword, &Project::Password}},
    };
    return map;
}

} // namespace

class tst_HeaderState : public PelkarTest
{
    Q_OBJECT

protected:
    // The data folder is created before it is handed to the project, so Pelkarini.txt and
    // PelkarTrace written later land in an existing folder; the Files subfolder is only named, not
    // created.
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        QVERIFY(QDir().mkpath(homePath("data")));
        gProject->setDataPath(homePath("data"));
        gProject->setFilesPath(homePath("data/Files"));
    }

private:
    // Full path of a file in the data folder, used for the settings file and the trace file.
    QString dataFile(const QString &name) const { return QDir(homePath("data")).filePath(name); }

private slots:
    // ---- Period rules ---------------------------------------------------------------

    void periodRules_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<bool>("mother");
        QTest::addColumn<bool>("spouse");
        QTest::addColumn<bool>("dob");

        // Short names keep each row on one line; they are plain ints because the columns are int.
        const int B = EventType::Births, D = EventType::Deaths, M = EventType::Marriages;
        const auto row = [](const char *name, int event, int year, int quarter, bool mother,
                            bool spouse, bool dob) {
            // Column order here must match the addColumn order above, or QFETCH reads the wrong
            // values.
            QTest::newRow(name) << event << year << quarter << mother << spouse << dob;
        };
        // The thresholds the test loads: MomQtr 3, SpouseQtr 2, DoBQtr 2.
        row("births-1911-march-before-momsqtr", B, 1911, 1, false, false, false);
        row("births-1911-june-before-momsqtr", B, 1911, 2, false, false, false);
        row("births-1911-september-at-momsqtr", B, 1911, 3, true, false, false);
        row("births-1911-december", B, 1911, 4, true, false, false);
        row("births-1910-december", B, 1910, 4, false, false, false);
        row("births-1912-march", B, 1912, 1, true, false, false);
        row("births-1990-june", B, 1990, 2, true, false, false);
        // The mother column belongs to births only; a marriage at the same 1911 September point
        // stays off.
        row("marriages-1911-september-no-mother", M, 1911, 3, false, false, false);
        row("deaths-1950-no-mother", D, 1950, 3, false, false, false);
        // Spouse follows the same pattern for marriages from 1912 at SpouseQtr 2: 1912 March is
        // off, 1912 June and all of 1913 are on.
        row("marriages-1912-march-before-spouseqtr", M, 1912, 1, false, false, false);
        row("marriages-1912-june-at-spouseqtr", M, 1912, 2, false, true, false);
        row("marriages-1911-december", M, 1911, 4, false, false, false);
        row("marriages-1913-march", M, 1913, 1, false, true, false);
        row("births-1913-no-spouse", B, 1913, 1, true, false, false);
        // Deaths gain date of birth from 1969 at DoBQtr 2; 1969 March and 1968 December are off,
        // 1970 March is on.
        row("deaths-1969-march-age-at-death", D, 1969, 1, false, false, false);
        row("deaths-1969-june-at-dobqtr", D, 1969, 2, false, false, true);
        row("deaths-1969-december", D, 1969, 4, false, false, true);
        row("deaths-1968-december", D, 1968, 4, false, false, false);
        row("deaths-1970-march", D, 1970, 1, false, false, true);
        row("births-1975-no-dob", B, 1975, 2, true, false, false);
        row("marriages-1980-no-dob", M, 1980, 2, false, true, false);
        // With no event type all three stay off, even in 1990, which is past every threshold.
        row("no-event-type", int(EventType::None), 1990, 2, false, false, false);
    }

    void periodRules()
    {
        QFETCH(int, event);
        QFETCH(int, year);
        QFETCH(int, quarter);
        QFETCH(bool, mother);
        QFETCH(bool, spouse);
        QFETCH(bool, dob);

        // The thresholds come from the settings; SpouseQtr 2 differs from
        // its default, so a rule that ignored the setting would show.
        QVERIFY(writeBytes(dataFile("Pelkarini.txt"),
                           "[Startup]\r\nMomQtr=3\r\nSpouseQtr=2\r\nDoBQtr=2\r\n"));
        // The settings written just above are loaded before the header is set; QVERIFY ends the
        // case if the load reports failure.
        QVERIFY(gProject->GetRegistryValues());
        gProject->setEventType(event);
        gProject->setIYear(year);
        gProject->setQtr(quarter);

        // All three getters are checked on every row, so a rule that fired for the wrong event
        // type shows up as an unexpected true.
        QCOMPARE(gProject->Mother(), mother);
        QCOMPARE(gProject->Spouse(), spouse);
        QCOMPARE(gProject->DoB(), dob);
    }

    // ---- Letters and texts ------------------------------------------------------------

    void zelLetter_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("letter");

        // Leading spaces are dropped and the first letter is matched in either case: "   births"
        // gives b, so the event becomes 1 and the letter reads "B".
        QTest::newRow("leading-spaces-lower-births") << 0 << "   births" << 1 << "B";
        QTest::newRow("deaths-word") << 1 << "Deaths" << 2 << "D";
        QTest::newRow("lower-m-marriages") << 0 << "m" << 3 << "M";
        // A first letter that is not B, D or M leaves the earlier event in place: starting from 2,
        // "xyz" keeps 2 and the letter still reads "D".
        QTest::newRow("other-letter-unchanged") << 2 << "xyz" << 2 << "D";
        QTest::newRow("empty-unchanged") << 3 << "" << 3 << "M";
        // Only spaces are trimmed: a tab is the first character.
        QTest::newRow("tab-before-letter-unchanged") << 2 << "\tBirths" << 2 << "D";
        // An event value with no letter is kept as it is, and ZelLetter reads it back as an empty
        // string.
        QTest::newRow("out-of-range-event-has-no-letter") << 7 << "q" << 7 << "";
    }

    void zelLetter()
    {
        QFETCH(int, before);
        QFETCH(QString, text);
        QFETCH(int, event);
        QFETCH(QString, letter);

        // The event is set first, so the rows with an unrecognised text can show the earlier event
        // surviving the call.
        gProject->setEventType(before);
        gProject->setZelLetter(text);
        QCOMPARE(gProject->EventType(), event);
        QCOMPARE(gProject->ZelLetter(), letter);
        // bDeath must agree with the event after every call, including calls that left the event
        // unchanged.
        QCOMPARE(gProject->bDeath(), event == EventType::Deaths);
    }

    void pageLetterAndSuffix_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("suffix");

        // An empty or all-space letter is stored as "0", while the same text gives the suffix an
        // empty string.
        QTest::newRow("blank-letter-stores-zero") << "   " << "0" << "";
        QTest::newRow("empty-letter-stores-zero") << "" << "0" << "";
        // After leading spaces are dropped, only the first character is kept and its case is
        // preserved: " ab" stores "a" in both.
        QTest::newRow("space-then-two-lower-keeps-case") << " ab" << "a" << "a";
        QTest::newRow("trailing-spaces") << "Q  " << "Q" << "Q";
        // Only spaces are trimmed, so a leading tab is itself the one character that is kept.
        QTest::newRow("tab-is-a-character") << "\tb" << "\t" << "\t";
    }

    void pageLetterAndSuffix()
    {
        QFETCH(QString, text);
        QFETCH(QString, letter);
        QFETCH(QString, suffix);

        // The same text goes to both setters, so each row compares how they differ; only empty
        // input gives different results.
        gProject->setPageLetter(text);
        gProject->setPageSuffix(text);
        QCOMPARE(gProject->PageLetter(), letter);
        QCOMPARE(gProject->PageSuffix(), suffix);
    }

    void textProperty_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");

        // Page drops leading and trailing spaces but keeps a tab: "\t12 " reads "\t12".
        QTest::newRow("page-trimmed") << "Page" << "  12A " << "12A";
        QTest::newRow("page-keeps-tab") << "Page" << "\t12 " << "\t12";
        QTest::newRow("page-number-is-the-page") << "PageNumber" << " 7 " << "7";
        // SourceRef is returned exactly as it was set, with its spaces.
        QTest::newRow("source-ref-untrimmed") << "SourceRef" << " RG1 " << " RG1 ";
        // These getters trim when read; the stored text keeps its spaces, which HeaderIsComplete
        // still sees (headerIsCompleteCountsSpacesAsPresent).
        QTest::newRow("transcriber-read-trimmed") << "UserID" << " Ann " << "Ann";
        QTest::newRow("syndicate-read-trimmed") << "Syndicate" << "North  " << "North";
        QTest::newRow("email-read-trimmed") << "email" << "  a@b.example" << "a@b.example";
        QTest::newRow("password-trimmed") << "Password" << " secret " << "secret";
        // CodePage is folded to lower case, so "CP1252" reads back as "cp1252".
        QTest::newRow("code-page-lower-cased") << "CodePage" << "CP1252" << "cp1252";
    }

    void textProperty()
    {
        QFETCH(QString, property);
        QFETCH(QString, text);
        QFETCH(QString, read);
        // The row's name must be a key of textProperties, or at() throws.
        const TextProperty &p = textProperties().at(property);

        p.set(*gProject, text);
        QCOMPARE(p.get(*gProject), read);
    }

    void vnf_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("text");

        // Both 0 and 4 give an empty string; the three named formats map to their two-character
        // texts.
        QTest::newRow("none") << 0 << "";
        QTest::newRow("number-and-letter") << Project::iVNF9z() << "9z";
        QTest::newRow("digits") << Project::iVNF99() << "99";
        QTest::newRow("roman") << Project::iVNFxx() << "xx";
        QTest::newRow("out-of-range") << 4 << "";
    }

    void vnf()
    {
        QFETCH(int, format);
        QFETCH(QString, text);

        // The format is stored as an int and vnf() turns it back into its text.
        gProject->setIVnf(format);
        QCOMPARE(gProject->vnf(), text);
    }

    // ---- Completeness -------------------------------------------------------------------

    void headerIsComplete_data()
    {
        QTest::addColumn<QStringList>("omit");
        QTest::addColumn<QString>("submitter");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("noPageLetter");

        const QStringList none;
        // The submitter and password must be both empty or both set: either one alone makes the
        // header incomplete.
        QTest::newRow("neither-submitter-nor-password") << none << "" << "" << true << false;
        QTest::newRow("submitter-and-password") << none << "S1" << "pw" << true << false;
        QTest::newRow("password-only") << none << "" << "pw" << false << false;
        QTest::newRow("submitter-only") << none << "S1" << "" << false << false;
        QTest::newRow("no-year") << QStringList{"year"} << "" << "" << false << false;
        QTest::newRow("no-quarter") << QStringList{"quarter"} << "" << "" << false << false;
        QTest::newRow("no-event-type") << QStringList{"event"} << "" << "" << false << false;
        QTest::newRow("no-source-type") << QStringList{"source"} << "" << "" << false << false;
        // Omitting the letter leaves ClearHeader's empty text; setPageLetter("") would store "0"
        // and count as present. This is the only way NoPageLetter ends up true.
        QTest::newRow("empty-page-letter") << QStringList{"letter"} << "" << "" << false << true;
        // With the letter, volume format and reference all missing, NoPageLetter is still true, so
        // the letter is tested before the other two.
        QTest::newRow("empty-page-letter-checked-before-vnf")
            << QStringList{"letter", "vnf", "ref"} << "" << "" << false << true;
        QTest::newRow("empty-page-with-letter") << QStringList{"page"} << "" << "" << false
                                                << false;
        // With the page and the letter both empty, the flag stays false, so the page is tested
        // first and the check stops there.
        QTest::newRow("empty-page-and-letter")
            << QStringList{"page", "letter"} << "" << "" << false << false;
        // A missing year likewise stops the check before the letter is reached, leaving
        // NoPageLetter false.
        QTest::newRow("no-year-and-no-letter")
            << QStringList{"year", "letter"} << "" << "" << false << false;
        QTest::newRow("no-volume-format") << QStringList{"vnf"} << "" << "" << false << false;
        QTest::newRow("no-source-ref") << QStringList{"ref"} << "" << "" << false << false;
        QTest::newRow("no-transcriber") << QStringList{"transcriber"} << "" << "" << false << false;
        QTest::newRow("no-syndicate") << QStringList{"syndicate"} << "" << "" << false << false;
    }

    void headerIsComplete()
    {
        QFETCH(QStringList, omit);
        QFETCH(QString, submitter);
        QFETCH(QString, password);
        QFETCH(bool, complete);
        QFETCH(bool, noPageLetter);

        fillHeader(*gProject, omit);
        // ClearHeader leaves the submitter and password alone, so both are set on every row;
        // otherwise values from earlier cases would carry over.
        gProject->setSubmitter(submitter);
        gProject->setPassword(password);
        // The flag is set both ways, whatever it held before.
        gProject->setNoPageLetter(!noPageLetter);

        QCOMPARE(gProject->HeaderIsComplete(), complete);
        QCOMPARE(gProject->NoPageLetter(), noPageLetter);
    }

    // The texts are tested as stored: spaces count as present, although
    // the getters read them trimmed.
    void headerIsCompleteCountsSpacesAsPresent()
    {
        fillHeader(*gProject);
        gProject->setUserID("   ");
        gProject->setSyndicate(" ");
        // The getter reads the spaces as empty, yet HeaderIsComplete still counts the field as
        // present.
        QCOMPARE(gProject->UserID(), QString());
        QVERIFY(gProject->HeaderIsComplete());
    }

    void headerLines_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("lines");

        // The header has 4 lines without a credit, and 5 once any one of the three credit texts is
        // non-blank.
        QTest::newRow("no-credit") << "" << "" << "" << 4;
        QTest::newRow("credit-type-only") << "" << "" << "Photographs" << 5;
        QTest::newRow("credit-name-only") << "Bob" << "" << "" << 5;
        QTest::newRow("credit-email-only") << "" << "bob@x.example" << "" << 5;
        // Unlike HeaderIsComplete, this count treats a credit made only of spaces as absent.
        QTest::newRow("credit-of-spaces") << "  " << " " << "   " << 4;
    }

    void headerLines()
    {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, type);
        QFETCH(int, lines);

        gProject->setCreditName(name);
        gProject->setCreditEmail(email);
        gProject->setCreditType(type);
        QCOMPARE(gProject->HeaderLines(), lines);
    }

    // ---- Supplementary district files -------------------------------------------------

    void iSuppRange_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<int>("file");

        // Files change at fixed quarters: up to 1946 June is file 1, 1946 September to 1965 March
        // is 2, 1965 June to 1974 March is 3, and 1974 June onward is 4.
        QTest::newRow("year-1") << 1 << 1 << 1;
        QTest::newRow("1945-december") << 1945 << 4 << 1;
        QTest::newRow("1946-march") << 1946 << 1 << 1;
        QTest::newRow("1946-june") << 1946 << 2 << 1;
        QTest::newRow("1946-september") << 1946 << 3 << 2;
        QTest::newRow("1946-december") << 1946 << 4 << 2;
        QTest::newRow("1947-march") << 1947 << 1 << 2;
        QTest::newRow("1964-december") << 1964 << 4 << 2;
        QTest::newRow("1965-march") << 1965 << 1 << 2;
        QTest::newRow("1965-june") << 1965 << 2 << 3;
        QTest::newRow("1966-march") << 1966 << 1 << 3;
        QTest::newRow("1973-december") << 1973 << 4 << 3;
        QTest::newRow("1974-march") << 1974 << 1 << 3;
        QTest::newRow("1974-june") << 1974 << 2 << 4;
        QTest::newRow("1975-march") << 1975 << 1 << 4;
        // Years of 0 or below give file 4, while year 1 gives file 1.
        QTest::newRow("year-0") << 0 << 1 << 4;
        QTest::newRow("negative-year") << -5 << 3 << 4;
    }

    void iSuppRange()
    {
        QFETCH(int, year);
        QFETCH(int, quarter);
        QFETCH(int, file);

        gProject->setIYear(year);
        // setQtr takes a plain int here; fillHeader passes Quarter::June.
        gProject->setQtr(quarter);
        QCOMPARE(gProject->iSuppRange(), file);
    }

    void suppPathShowsFileNameOnMenu_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("caption");

        // The caption is the text after the last slash, spaces included.
        QTest::newRow("file-2-name-after-last-slash")
            << 2 << "/srv/pelkar/Supp 1946.txt" << "Supp 1946.txt";
        // Only file 1 has a fallback caption when its path is empty; file 3 shows an empty
        // caption.
        QTest::newRow("file-1-empty-names-shipped-default")
            << 1 << "" << "Pelkar_Supp_Districts.txt";
        QTest::newRow("file-1-own-path") << 1 << "/x/mine.txt" << "mine.txt";
        QTest::newRow("file-3-empty-stays-empty") << 3 << "" << "";
        QTest::newRow("file-4-no-folder") << 4 << "supp74.txt" << "supp74.txt";
    }

    void suppPathShowsFileNameOnMenu()
    {
        QFETCH(int, index);
        QFETCH(QString, path);
        QFETCH(QString, caption);

        RecordingSuppMenu menu;
        // The sink is cleared before menu goes out of scope, so the project is not left pointing
        // at a destroyed local.
        gProject->setSuppMenuSink(&menu);
        gProject->setSuppPath(index, path);
        gProject->setSuppMenuSink(nullptr);

        // Each setSuppPath call passes exactly one caption to the sink.
        QCOMPARE(menu.captions, (QList<QPair<int, QString>>{{index, caption}}));
        // The stored path is returned unchanged; an empty path for file 1 stays empty even though
        // its caption shows the default name.
        QCOMPARE(gProject->SuppPath(index), path);
    }

    void suppPathRefusesIndexOutsideOneToFour()
    {
        RecordingSuppMenu menu;
        gProject->setSuppMenuSink(&menu);
        // Indices 0 and 5 are rejected without a caption or any stored path, and files 1 to 4 are
        // left empty.
        gProject->setSuppPath(0, "/x/zero.txt");
        gProject->setSuppPath(5, "/x/five.txt");
        gProject->setSuppMenuSink(nullptr);

        QVERIFY(menu.captions.isEmpty());
        QCOMPARE(gProject->SuppPath(5), QString());
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(gProject->SuppPath(i), QString());
    }

    // ---- ClearHeader ----------------------------------------------------------------------

    void clearHeaderClearsOnlyTheHeaderFields()
    {
        // ClearHeader resets the change monitor's cell flag, so a monitor must exist before it is
        // called.
        ProgramObjects::createChangeMonitor();
        Project &p = *gProject;
        fillHeader(p);
        p.setPageSuffix("x");
        p.setCreditName("Bob");
        p.setCreditEmail("bob@x.example");
        p.setCreditType("Photographs");
        p.setCommentLine("a comment");
        p.setCodePage("CP1252");
        // Two head lines are added so that the clear can be seen bringing the count back to 0.
        p.HeadLineSet(HeadLines::Info);
        p.HeadLineSet(HeadLines::PageLine);
        p.setBatchName("B1905F12A");
        p.setBatchnumber(42);
        p.setEmail("ann@x.example");
        p.setSubmitter("S1");
        p.setPassword("pw");
        p.setBatchStarted(QDate(2020, 1, 2));
        p.setBatchModified(QDate(2021, 3, 4));
        // The cell is marked changed so that the reset after ClearHeader is visible.
        gChangeMonitor->Changed();
        QVERIFY(gChangeMonitor->CellChanged());

        p.ClearHeader();

        QCOMPARE(p.CreditEmail(), QString());
        QCOMPARE(p.CreditName(), QString());
        QCOMPARE(p.CreditType(), QString());
        QCOMPARE(p.CommentLine(), QString());
        // After the clear the letter reads empty, not the "0" that setPageLetter("") would store.
        QCOMPARE(p.PageLetter(), QString());
        QCOMPARE(p.PageSuffix(), QString());
        QCOMPARE(p.SourceRef(), QString());
        QCOMPARE(p.CodePage(), QString());
        QCOMPARE(p.iYear(), 0);
        QCOMPARE(p.iQtr(), 0);
        QCOMPARE(p.EventType(), 0);
        QCOMPARE(p.SourceType(), 0);
        QCOMPARE(p.Page(), QString());
        QCOMPARE(p.iVnf(), 0);
        QCOMPARE(p.HeadLineCount(), 0);
        QVERIFY(!gChangeMonitor->CellChanged());

        // The batch identity, transcriber, syndicate, account fields and batch dates all survive
        // the clear.
        QCOMPARE(p.BatchName(), QString("B1905F12A"));
        QCOMPARE(p.Batchnumber(), 42);
        QCOMPARE(p.UserID(), QString("Ann Smith"));
        QCOMPARE(p.Syndicate(), QString("North"));
        QCOMPARE(p.email(), QString("ann@x.example"));
        QCOMPARE(p.Submitter(), QString("S1"));
        QCOMPARE(p.Password(), QString("pw"));
        QCOMPARE(p.BatchStarted(), QDate(2020, 1, 2));
        QCOMPARE(p.BatchModified(), QDate(2021, 3, 4));
    }

    // ---- Setters that save ------------------------------------------------------------------

    // The fields the settings file keeps reach it by the deferred write that
    // their setters set going once the settings are loaded.
    void setterSavesSettings_data()
    {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::addColumn<QByteArray>("savedLine");

        QTest::newRow("submitter-trimmed-then-saved")
            << "Submitter" << "  S123 " << "S123" << QByteArray("\r\nSubmitter=S123\r\n");
        QTest::newRow("credit-email-saved")
            << "CreditEmail" << "bob@x.example" << "bob@x.example"
            << QByteArray("\r\nCreditEmail=bob@x.example\r\n");
        QTest::newRow("credit-type-saved")
            << "CreditType" << "Photographs" << "Photographs"
            << QByteArray("\r\nCreditType=Photographs\r\n");
        QTest::newRow("password-trimmed-then-saved")
            << "Password" << " pw " << "pw" << QByteArray("\r\nPassword=pw\r\n");
    }

    void setterSavesSettings()
    {
        QFETCH(QString, property);
        QFETCH(QString, text);
        QFETCH(QString, read);
        QFETCH(QByteArray, savedLine);
        const TextProperty &p = savingProperties().at(property);
        // The settings are loaded first, and nothing may be waiting to be written before the
        // setter runs.
        QVERIFY(gProject->GetRegistryValues());
        QVERIFY(!gProject->SettingsWritePending());

        p.set(*gProject, text);

        QCOMPARE(p.get(*gProject), read);
        // The setter leaves a deferred write pending; settingsWritten() has to report that write
        // done before the file is read back.
        QVERIFY(gProject->SettingsWritePending());
        QVERIFY(settingsWritten());
        const QByteArray saved = readBytes(dataFile("Pelkarini.txt"));
        // The key must sit on its own CRLF-delimited line; on failure the whole file is printed.
        QVERIFY2(saved.contains(savedLine), saved.constData());
    }

    // The load takes these keys without the setters' saves: reading the file
    // must leave it as it was.
    void settingsLoadNeverSaves()
    {
        // The stored values carry spaces, so the case also checks that loading applies the same
        // trims as the setters.
        const QByteArray file = "[Startup]\r\nSubmitter=  S9 \r\n"
                                "[Batch]\r\nCreditEmail=c@x.example\r\nCreditType=Scans\r\n"
                                "BatchLetter= ab\r\nBatchSuffix= cd\r\n";
        QVERIFY(writeBytes(dataFile("Pelkarini.txt"), file));

        QVERIFY(gProject->GetRegistryValues());

        // Loading sets no deferred write, and the file's bytes stay exactly as written.
        QVERIFY(!gProject->SettingsWritePending());
        QCOMPARE(readBytes(dataFile("Pelkarini.txt")), file);
        QCOMPARE(gProject->Submitter(), QString("S9"));
        QCOMPARE(gProject->CreditType(), QString("Scans"));
        // " ab" and " cd" give one character each, as setPageLetter and setPageSuffix do.
        QCOMPARE(gProject->PageLetter(), QString("a"));
        QCOMPARE(gProject->PageSuffix(), QString("c"));
    }

    // ---- Trace file ----------------------------------------------------------------------------

    void traceLineBeforeTracingWritesNothing()
    {
        gProject->TraceLine("not traced");
        // Before Tracing, TraceLine creates no file at all, so the data folder stays empty.
        QVERIFY(QDir(homePath("data")).isEmpty());
    }

    void tracingReplacesEarlierTraceAndWritesCrLfLines()
    {
        // A trace left over from an earlier run, used to show that Tracing replaces it instead of
        // appending.
        QVERIFY(writeBytes(dataFile("PelkarTrace"), "an earlier run's trace\r\n"));

        gProject->Tracing();
        // The euro sign is expected on disk as the single byte 0x80, not as UTF-8.
        gProject->TraceLine("Run Started \u20AC");
        gProject->TraceLine("second");

        // Each line is on disk as soon as it is written.
        QCOMPARE(readBytes(dataFile("PelkarTrace")), QByteArray("Run Started \x80\r\nsecond\r\n"));
        ProgramObjects::releaseAll();
        // Releasing the program objects adds nothing further to the trace.
        QCOMPARE(readBytes(dataFile("PelkarTrace")), QByteArray("Run Started \x80\r\nsecond\r\n"));
    }
};

PELKAR_TEST(tst_HeaderState)
#include "tst_HeaderState.moc"
