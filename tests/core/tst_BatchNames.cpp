// Batch file names in both naming styles, the upload name, and the event
// letter that marks a missing event type.

#include "PelkarTest.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/clsEvents.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Stores the page letter as the batch-file reader does, without the
// property's "0" for a blank: through a "#" batch line.
void setLetterAsRead(Project &p, const QString &letter)
{
    // ParseHeaderLine is handed credit and recognised as well; only the page letter it stores is
    // checked by this helper.
    bool credit = false;
    bool recognised = false;
    // The letter fills the tenth comma-separated field of the "#" line, and every other field is
    // fixed, so only the letter varies from call to call.
    const QString line = QStringLiteral("#,9z,A,B,X.ZEL,1-Jan-2026,N,N,N,%1,0,7.4").arg(letter);
    // A failure here returns only from this helper; the calling test still goes on to its own
    // comparison of the built name.
    QVERIFY(p.ParseHeaderLine(line, 2, credit, recognised));
    // With an empty letter this proves the reader keeps it empty, which the
    // "own-letter-read-empty-one-shorter" row relies on.
    QCOMPARE(p.PageLetter(), letter);
}

} // namespace

// setUpCase builds the events, the project and the change monitor and points the data path at a
// folder under the test home, where the settings writes of namingOptionIgnoredWhileEventsOff can
// go.
class tst_BatchNames : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        // The events object comes first, so that events can be held off later with EventsOffGuard.
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        const QString data = homePath(QStringLiteral("data"));
        // mkpath also succeeds when the folder is already there, so a case run after another does
        // not fail here.
        QVERIFY(QDir().mkpath(data));
        gProject->setDataPath(data);
    }

private slots:
    void buildBatchName_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("event"); // through ZelLetter
        QTest::addColumn<int>("quarter");
        QTest::addColumn<QString>("letter");
        QTest::addColumn<bool>("letterAsRead"); // stored as the reader stores it
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("batch");
        QTest::addColumn<bool>("lumivark");
        QTest::addColumn<bool>("noLetter");
        QTest::addColumn<QString>("name");

        // The program's own style
        QTest::newRow("own-births") << 1911 << "B" << 3 << "A" << false << "123" << 1 << 12
                                    << false << false << "1911B3A0123.ZEL";
        // In the own style a blank letter set through the setter shows as "0": 1970, D, 1, 0, then
        // page 7 padded to 0007, then .ZEL.
        QTest::newRow("own-blank-letter-keeps-zero") << 1970 << "D" << 1 << " " << false << "7"
                                                     << 1 << 0 << false << false
                                                     << "1970D100007.ZEL";
        // The own style keeps a page longer than four digits whole, where the scan style keeps
        // only its last four.
        QTest::newRow("own-long-page-not-cut") << 1911 << "B" << 3 << "A" << false << "12345"
                                               << 1 << 0 << false << false
                                               << "1911B3A12345.ZEL";
        // The page " 45 " is trimmed before padding to 0045, and neither source 3 nor batch 0
        // changes an own-style name.
        QTest::newRow("own-page-trimmed") << 1911 << "M" << 4 << "C" << false << " 45 " << 3
                                          << 0 << false << false << "1911M4C0045.ZEL";
        // Year 0, an empty event and quarter 0 drop out entirely, leaving letter A, page 0007 and
        // .ZEL.
        QTest::newRow("own-nothing-but-letter-and-page") << 0 << "" << 0 << "A" << false << "7"
                                                         << 0 << 0 << false << false
                                                         << "A0007.ZEL";
        // An empty letter read through the header line adds nothing, so this name is one character
        // shorter than "1911B3A0123.ZEL".
        QTest::newRow("own-letter-read-empty-one-shorter") << 1911 << "B" << 3 << "" << true
                                                           << "123" << 1 << 0 << false << false
                                                           << "1911B30123.ZEL";
        // noLetter is set, yet the own style still writes the letter A.
        QTest::newRow("own-ignores-no-letter-option") << 1911 << "B" << 3 << "A" << false
                                                      << "123" << 3 << 0 << false << true
                                                      << "1911B3A0123.ZEL";
        // An empty page pads to 0000.
        QTest::newRow("own-empty-page") << 1911 << "B" << 3 << "A" << false << "" << 1 << 0
                                        << false << false << "1911B3A0000.ZEL";

        // The sibling program's style
        QTest::newRow("scan-with-letter") << 1911 << "M" << 4 << "C" << false << "45" << 3 << 0
                                          << true << false << "11M4C0045.SCA";
        // Scan style (source 3): two-digit year, event, quarter, the letter unless noLetter,
        // four-digit page, .SCA; here noLetter drops the C, giving 11M4 + 0045.
        QTest::newRow("scan-no-letter-option") << 1911 << "M" << 4 << "C" << false << "45" << 3
                                               << 0 << true << true << "11M40045.SCA";
        // A blank letter set through the setter leaves no "0" in the scan style: 11, B, 3, 0123.
        QTest::newRow("scan-blank-letter-zero-dropped") << 1911 << "B" << 3 << "" << false
                                                        << "123" << 3 << 0 << true << false
                                                        << "11B30123.SCA";
        // 1974 becomes 74, and the five-digit page 12345 keeps its last four digits, 2345.
        QTest::newRow("scan-long-page-last-four") << 1974 << "D" << 2 << "F" << false << "12345"
                                                  << 3 << 0 << true << false << "74D2F2345.SCA";
        // Fiche (source 1): P, event and four-digit page, with an extension of 100 plus the batch
        // when the batch is below 100: 12 gives .112.
        QTest::newRow("fiche-batch-below-100") << 1911 << "B" << 3 << "A" << false << "123" << 1
                                               << 12 << true << false << "PB0123.112";
        // Film (source 2) with batch 250: the extension is the batch itself, and page 12345 keeps
        // 2345.
        QTest::newRow("film-batch-250") << 1911 << "D" << 3 << "A" << false << "12345" << 2
                                        << 250 << true << false << "PD2345.250";
        // Batch 0 gives .100, the same extension as batch 100 two rows below.
        QTest::newRow("fiche-batch-0") << 1911 << "B" << 3 << "A" << false << "123" << 1 << 0
                                       << true << false << "PB0123.100";
        // 99 + 100 = 199, the highest extension the adding can give.
        QTest::newRow("fiche-batch-99") << 1911 << "B" << 3 << "A" << false << "1" << 1 << 99
                                        << true << false << "PB0001.199";
        // Batch 100 is not below 100, so it stands as it is: .100.
        QTest::newRow("fiche-batch-100-kept") << 1911 << "M" << 3 << "A" << false << "1" << 1
                                              << 100 << true << false << "PM0001.100";
        // Source 0 leaves only the two-digit year, event and quarter: no letter, page or
        // extension.
        QTest::newRow("no-source-year-event-quarter") << 1911 << "B" << 3 << "A" << false
                                                      << "123" << 0 << 12 << true << false
                                                      << "11B3";
        // With year 0, no event and quarter 0 as well, nothing remains and the name is empty.
        QTest::newRow("no-source-nothing-set") << 0 << "" << 0 << "A" << false << "123" << 0
                                               << 12 << true << false << "";
    }

    void buildBatchName()
    {
        QFETCH(int, year);
        QFETCH(QString, event);
        QFETCH(int, quarter);
        QFETCH(QString, letter);
        QFETCH(bool, letterAsRead);
        QFETCH(QString, page);
        QFETCH(int, source);
        QFETCH(int, batch);
        QFETCH(bool, lumivark);
        QFETCH(bool, noLetter);
        QFETCH(QString, name);

        Project &p = *gProject;
        p.setBLumivark(lumivark);
        p.setBLumivarkNoLetter(noLetter);
        p.setIYear(year);
        p.setZelLetter(event);
        p.setQtr(quarter);
        // Only letterAsRead rows go through the header line, because the setter cannot leave the
        // letter empty.
        if (letterAsRead)
            setLetterAsRead(p, letter);
        else
            p.setPageLetter(letter);
        p.setPage(page);
        p.setSourceType(source);
        p.setBatchnumber(batch);
        QCOMPARE(p.BuildBatchName(), name);
        // BuildLumivarkName must agree with BuildBatchName, but only in the sibling style.
        if (lumivark)
            QCOMPARE(p.BuildLumivarkName(), name);
    }

    void uploadName_data()
    {
        QTest::addColumn<QString>("batchName");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("batch");
        QTest::addColumn<bool>("lumivark");
        QTest::addColumn<QString>("name");

        // Own style: the name up to its first dot, with nothing added.
        QTest::newRow("own-style-extension-cut") << "1911B3A0123.ZEL" << 1 << 12 << false
                                                 << "1911B3A0123";
        QTest::newRow("own-style-scan") << "1911M4C0045.ZEL" << 3 << 0 << false
                                        << "1911M4C0045";
        // Sibling style: the extension gives way to "_" and the batch padded to three digits, 12
        // to _012, whatever the old extension said.
        QTest::newRow("sibling-fiche-batch-three-digits") << "PB0123.112" << 1 << 12 << true
                                                          << "PB0123_012";
        QTest::newRow("sibling-film-batch-250") << "PD2345.250" << 2 << 250 << true
                                                << "PD2345_250";
        QTest::newRow("sibling-batch-0") << "PB0123.100" << 1 << 0 << true << "PB0123_000";
        // A batch above 999 is not cut: _1234.
        QTest::newRow("sibling-batch-over-999") << "PB0123.1234" << 1 << 1234 << true
                                                << "PB0123_1234";
        // Source 3 gets no batch suffix, even in the sibling style.
        QTest::newRow("sibling-scan-no-batch") << "11M40045.SCA" << 3 << 7 << true
                                               << "11M40045";
        // Source 0 does get the suffix; "11B3" has no dot, so _005 is added to the whole name.
        QTest::newRow("sibling-no-source-gets-batch") << "11B3" << 0 << 5 << true << "11B3_005";
        QTest::newRow("no-dot-own-name") << "Batch12" << 1 << 12 << false << "Batch12";
        // A dot in the first place is not a cut point, so ".ZEL" is kept whole.
        QTest::newRow("leading-dot-not-cut") << ".ZEL" << 1 << 12 << false << ".ZEL";
        QTest::newRow("cut-at-first-dot") << "A.B.C" << 1 << 12 << false << "A";
        // A dot in the second place does cut, leaving "A".
        QTest::newRow("dot-second-character") << "A.ZEL" << 3 << 0 << false << "A";
        // An empty name in the sibling style with source 1 becomes the bare suffix _003.
        QTest::newRow("empty") << "" << 1 << 3 << true << "_003";
    }

    void uploadName()
    {
        QFETCH(QString, batchName);
        QFETCH(int, source);
        QFETCH(int, batch);
        QFETCH(bool, lumivark);
        QFETCH(QString, name);
        Project &p = *gProject;
        p.setBLumivark(lumivark);
        p.setBatchName(batchName);
        p.setSourceType(source);
        p.setBatchnumber(batch);
        QCOMPARE(p.UploadName(), name);
    }

    void eventToString_data()
    {
        QTest::addColumn<int>("event");
        QTest::addColumn<QString>("text");
        // Only 1, 2 and 3 have letters; 0, 4 and -1 all give "?".
        QTest::newRow("none") << 0 << "?";
        QTest::newRow("births") << 1 << "B";
        QTest::newRow("deaths") << 2 << "D";
        QTest::newRow("marriages") << 3 << "M";
        QTest::newRow("above-range") << 4 << "?";
        QTest::newRow("negative") << -1 << "?";
    }

    void eventToString()
    {
        QFETCH(int, event);
        QFETCH(QString, text);
        QCOMPARE(Project::EventToString(event), text);
    }

    // The naming option follows the program's own control changes only when
    // the transcriber made them.
    void namingOptionIgnoredWhileEventsOff()
    {
        QVERIFY(gProject->GetRegistryValues());
        gProject->setBLumivarkNoLetter(false);
        // Writing now leaves no write pending, so SettingsWritePending afterwards shows only what
        // the later setters caused.
        QVERIFY(gProject->SetRegistryValues());
        {
            // While the guard holds events off, neither setter takes effect or schedules a write.
            EventsOffGuard quiet;
            gProject->setBLumivark(true);
            gProject->setBLumivarkNoLetter(true);
        }
        QVERIFY(!gProject->bLumivark());
        QVERIFY(!gProject->bLumivarkNoLetter());
        QVERIFY(!gProject->SettingsWritePending());

        // Outside the guard the same setter takes effect and marks a settings write pending.
        gProject->setBLumivark(true);
        QVERIFY(gProject->bLumivark());
        QVERIFY(gProject->SettingsWritePending());
    }
};

PELKAR_TEST(tst_BatchNames)
#include "tst_BatchNames.moc"
