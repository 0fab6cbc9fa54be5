// The crash-recovery work file: its bytes after a batch is loaded and
// edited, the grid and header rebuilt from them, what may never reach a
// record, what happens to a work file that cannot be read or rebuilt, a
// folder in its way, and the row numbering the rebuild ends with.

#include "PelkarTest.h"
#include "TestBatch.h"
#include "RecordingStatusBar.h"
#include "TestFiles.h"

#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/HeaderTypes.h"
#include "core/Project.h"
#include "core/SettingsFileStore.h"
#include "core/UserSettings.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QScopeGuard>

#include <QProcess>

#include <cstdio>
#include <sys/stat.h>
#include <cerrno>
#include <optional>

namespace {

constexpr int kRecord = 250;
const QString kReport = QStringLiteral("Please report to support@quorvel.example");
// The name a work file is set aside under, after the scripted clock.
const QString kStamp = QStringLiteral("-20260314-092653");

QString handleValue()
{
    return GetUserSetting(QStringLiteral("Pelkar"), QStringLiteral("Crash"),
                          QStringLiteral("Handle"), QStringLiteral("<unset>"));
}

// Record n of the bytes (from 1), or what is left of it.
QByteArray record(const QByteArray &bytes, int n)
{
    return bytes.mid(qsizetype(n - 1) * kRecord, kRecord);
}

} // namespace

class tst_WorkFile : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override { newRun(); }

    void tearDownCase() override
    {
        workFile.reset();
        statusBar.reset();
        ProgramObjects::releaseAll();
        grid.reset();
    }

    // The program's objects as a fresh start makes them, over the test's
    // data folder. Anything the last run left on disk stays.
    void newRun()
    {
        workFile.reset();
        ProgramObjects::releaseAll();
        grid.reset();
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        QVERIFY(TestBatch::useDataFolder(homePath("data")));
        gProject->setRowNumbering(QStringLiteral("P"));

        grid = TestBatch::makeGrid();
        gTranscription->setGrid(grid.get());
        if (!statusBar)
            statusBar = std::make_unique<RecordingStatusBar>();
        workFile = std::make_unique<clsWorkFile>();
        workFile->setGrid(grid.get());
    }

    // A births scan batch of 1911 (five columns: surname, forenames,
    // district, page) with a credit line.
    void setHeader()
    {
        Project &p = *gProject;
        p.setEventType(EventType::Births);
        p.setIYear(1911);
        p.setQtr(1);
        p.setSourceType(SourceType::Scan);
        p.setSourceRef(QStringLiteral("Box 7"));
        p.setIVnf(VolumeNumberFormat::Vnf9z);
        p.setUserID(QStringLiteral("Ann Lee"));
        p.setSyndicate(QStringLiteral("Leeds Group"));
        p.setBatchName(QStringLiteral("1911B1S0123.ZEL"));
        p.setBatchStarted(QDate(2026, 1, 2));
        p.setPageLetter(QStringLiteral("S"));
        p.setPage(QStringLiteral("0123"));
        p.setCommentLine(QStringLiteral("Rows from the second scan"));
        p.setCreditName(QStringLiteral("Lee, Ann"));
        p.setCreditEmail(QStringLiteral("ann@example.org"));
        p.setCreditType(QStringLiteral("Transcriber"));
    }

    // The batch as a load leaves it in the grid.
    void loadBatch()
    {
        setHeader();
        gTranscription->SetupInputGrid();
        gTranscription->AddLine1();
        const QList<QStringList> rows{
            {"SMITH", "John", "Leeds,9b", "123"},
            {"+PAGE,124"},
            {"JONES", "Mary Ann", "Leeds,", "124"},          // volume left empty
            {"#COMMENT, torn corner"},
            {"KAY", "Ann, Jane", "Ashton (E,W),8c", "124"},  // commas in two cells
            {"LEE", "\"Bo\"", "Bury,8a", "124"},             // quotes without a comma
        };
        grid->setRows(2 + rows.size());
        for (int i = 0; i < rows.size(); ++i) {
            for (int c = 0; c < rows[i].size(); ++c)
                grid->setTextMatrix(2 + i, 1 + c, rows[i][c]);
        }
        gTranscription->RenumberAllRows(-1);
    }

    QString workPath() const { return clsWorkFile::WorkFilePath(); }
    QByteArray workBytes() const { return TestFiles::readBytes(workPath()); }
    QByteArray golden(const QString &name) const
    {
        return TestFiles::readBytes(TestFiles::fixture(name + "/expected.bin"));
    }

    // Rows 1 on, cells joined by "|", row numbers included.
    QStringList gridRows() const
    {
        QStringList rows;
        for (int r = 1; r < grid->Rows(); ++r) {
            QStringList cells;
            for (int c = 0; c < grid->Cols(); ++c)
                cells << grid->TextMatrix(r, c);
            rows << cells.join(u'|');
        }
        return rows;
    }

    // A run that ends without closing down: the file stays, and so does
    // the open handle's value.
    void crash()
    {
        const QByteArray bytes = workBytes();
        newRun();
        QVERIFY(TestFiles::writeBytes(workPath(), bytes));
        SaveUserSetting(QStringLiteral("Pelkar"), QStringLiteral("Crash"),
                        QStringLiteral("Handle"), QStringLiteral("1"));
    }

    // A batch of `rows` entries (surnames NAME1 on) under the header of
    // setHeader, with the given batch name.
    void loadLongBatch(int rows, const QString &batchName, const QString &surname)
    {
        setHeader();
        gProject->setBatchName(batchName);
        gTranscription->SetupInputGrid();
        gTranscription->AddLine1();
        grid->setRows(2 + rows);
        for (int i = 0; i < rows; ++i) {
            grid->setTextMatrix(2 + i, 1, surname + QString::number(i + 1));
            grid->setTextMatrix(2 + i, 2, i % 3 == 0 ? QStringLiteral("John") : QStringLiteral("Ann"));
            grid->setTextMatrix(2 + i, 3, QStringLiteral("Leeds,9b"));
            grid->setTextMatrix(2 + i, 4, QString::number(100 + i));
        }
        gTranscription->RenumberAllRows(-1);
    }

    // What a kill leaves: every file of the work file's name in the data
    // folder, as the disk holds it.
    using DiskState = QMap<QString, QByteArray>;
    DiskState diskState() const
    {
        DiskState state;
        const QDir data(homePath("data"));
        for (const QString &name : data.entryList({QStringLiteral("PelkarWork*")}, QDir::Files))
            state.insert(name, TestFiles::readBytes(data.filePath(name)));
        return state;
    }

    // The next run after the kill, over what the disk held: the grid it
    // rebuilds (batch name first), or nothing when there is nothing to
    // rebuild.
    QStringList recoveredFrom(const DiskState &state)
    {
        newRun();
        const QDir data(homePath("data"));
        for (const QString &name : data.entryList({QStringLiteral("PelkarWork*")}, QDir::Files))
            QFile::remove(data.filePath(name));
        for (auto it = state.begin(); it != state.end(); ++it)
            TestFiles::writeBytes(data.filePath(it.key()), it.value());
        SaveUserSetting(QStringLiteral("Pelkar"), QStringLiteral("Crash"),
                        QStringLiteral("Handle"), QStringLiteral("1"));
        if (!workFile->WorkExists() || !workFile->RestoreWorkfile())
            return {};
        return QStringList{gProject->BatchName()} + gridRows();
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<clsWorkFile> workFile;
    std::unique_ptr<RecordingStatusBar> statusBar;

private slots:
    // ---- The file's bytes and the rebuild ----------------------------------------

    void loadEditCrashAndRebuild()
    {
        loadBatch();
        workFile->StartNewWorkfile();
        QCOMPARE(handleValue(), QStringLiteral("1"));
        QVERIFY(workFile->SaveHeaderToWork());
        QVERIFY(workFile->SaveGridToWork());
        QCOMPARE(workBytes(), golden("workfile-load"));

        // Leaving row 2 after an edit, then deleting row 4 (the run ends
        // before the whole grid is written again).
        grid->setTextMatrix(2, 2, QStringLiteral("John Henry"));
        QVERIFY(workFile->SaveRowToWork(2));
        QVERIFY(workFile->DeleteWorkRow(4));
        const QByteArray edited = workBytes();
        QCOMPARE(edited, golden("workfile-edits"));

        crash();
        QVERIFY(workFile->RestoreWorkfile());

        QCOMPARE(gProject->BatchName(), QStringLiteral("1911B1S0123.ZEL"));
        QCOMPARE(gProject->CreditName(), QStringLiteral("Lee, Ann"));
        QCOMPARE(gProject->CommentLine(), QStringLiteral("Rows from the second scan"));
        QCOMPARE(gProject->SourceRef(), QStringLiteral("Box 7"));
        QCOMPARE(gProject->Page(), QStringLiteral("0123"));
        QCOMPARE(gridRows(), (QStringList{
                                 "1|+PAGE,0123|||",
                                 "2|SMITH|John Henry|Leeds,9b|123",
                                 "3|+PAGE,124|||",
                                 "4|#COMMENT, torn corner|||",
                                 "5|KAY|Ann, Jane|Ashton (E,W),8c|124",
                                 "6|LEE|\"Bo\"|Bury,8a|124",
                             }));
        // The rewrite holds the rows closed up, and the file as it was read
        // is kept beside it.
        QCOMPARE(workBytes(), golden("workfile-rebuilt"));
        QCOMPARE(TestFiles::readBytes(clsWorkFile::BackupPath()), edited);
        QCOMPARE(handleValue(), QStringLiteral("1"));
    }

    // The district cell always goes in as name TAB volume, so that one with
    // its separator and no volume keeps its row through a rebuild; a
    // separator with nothing on one side of it goes in whole, so that the
    // rebuild gives the cell back exactly.
    void districtWithoutVolumeKeepsItsRow_data()
    {
        QTest::addColumn<QString>("district");
        QTest::addColumn<QByteArray>("fields");

        QTest::newRow("separator-at-the-end") << "Leeds," << QByteArray("\"Leeds,\"\t");
        QTest::newRow("no-separator") << "Leeds" << QByteArray("Leeds\t");
        QTest::newRow("comma-after-the-volume") << "Bath,5c," << QByteArray("\"Bath,5c,\"\t");
        QTest::newRow("commas-at-the-end") << "Bath,,," << QByteArray("\"Bath,,,\"\t");
        QTest::newRow("separator-first") << ",5c" << QByteArray("\",5c\"\t");
        QTest::newRow("name-with-a-comma") << "Ashton (E,W),8c"
                                           << QByteArray("\"Ashton (E,W)\"\t8c");
    }

    void districtWithoutVolumeKeepsItsRow()
    {
        QFETCH(QString, district);
        QFETCH(QByteArray, fields);
        loadBatch();
        grid->setRows(3);
        grid->setTextMatrix(2, 3, district);
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveHeaderToWork());
        QVERIFY(workFile->SaveRowToWork(2));
        QCOMPARE(record(workBytes(), 12).trimmed(), "2\tSMITH\tJohn\t" + fields + "\t123");

        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(grid->Rows(), 3);
        QCOMPARE(gridRows().at(1), "2|SMITH|John|" + district + "|123");
    }

    // Records that are not the expected row are passed over; the rows after
    // them close up. What the writer leaves (blank records, holes, deleted
    // rows, records of other rows) passes without a word; a record that
    // cannot be read is told, and the file as read is kept aside.
    void recordsThatAreNotTheExpectedRow_data()
    {
        QTest::addColumn<QByteArray>("record13");
        QTest::addColumn<QStringList>("messages");

        const QString lost = QStringLiteral(
            "Some of your work could not be recovered.\r\nThe work file's record for row 3 could "
            "not be read: that row is missing from the batch, and the rows after it have moved "
            "up.\r\nYour work file as it was has been kept as <kept>\r\n")
            + kReport + QStringLiteral("\r\nClick Ok to continue");

        QTest::newRow("another-rows-number-skipped-silently")
            << QByteArray("9\tX\tY\tZ\t\t1") << QStringList();
        QTest::newRow("deleted-row-skipped-silently") << QByteArray("-3") << QStringList();
        QTest::newRow("blank-record-skipped-silently") << QByteArray() << QStringList();
        QTest::newRow("never-written-record-skipped-silently")
            << QByteArray(kRecord, '\0') << QStringList();
        QTest::newRow("not-a-number-reported") << QByteArray("abc") << QStringList{lost};
        QTest::newRow("write-cut-short-reported")
            << QByteArray("3\t+PAGE,1") + QByteArray(20, '\0') << QStringList{lost};
        QTest::newRow("wrong-field-count-reported-once")
            << QByteArray("3\tX\tY")
            << QStringList{QString(lost).replace(
                   "record for row 3 could not be read",
                   "record for row 3 does not fit the batch's columns")};
    }

    void recordsThatAreNotTheExpectedRow()
    {
        QFETCH(QByteArray, record13);
        QFETCH(QStringList, messages);

        QByteArray bytes = golden("workfile-load");
        bytes.replace(12 * kRecord, kRecord, record13.leftJustified(kRecord, ' '));
        QVERIFY(TestFiles::writeBytes(workPath(), bytes));
        for (int i = 0; i < messages.size(); ++i)
            script->answer("Ok");
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(grid->Rows(), 7);
        QCOMPARE(grid->TextMatrix(3, 1), QStringLiteral("JONES"));

        const QString kept = workPath() + kStamp;
        QStringList asked;
        for (const auto &r : script->records())
            asked << r.prompt;
        messages.replaceInStrings("<kept>", kept);
        QCOMPARE(asked, messages);
        // The rebuilt rows are in the work file again either way.
        QCOMPARE(record(workBytes(), 13).trimmed(),
                 QByteArray("3\tJONES\tMary Ann\t\"Leeds,\"\t\t124"));
        if (messages.isEmpty()) {
            QCOMPARE(TestFiles::readBytes(clsWorkFile::BackupPath()), bytes);
            return;
        }
        QCOMPARE(script->records().constLast().style, int(Mb::Exclamation));
        QCOMPARE(script->records().constLast().title, QStringLiteral("Pelkar"));
        QCOMPARE(TestFiles::readBytes(kept), bytes);
        QVERIFY(!QFile::exists(clsWorkFile::BackupPath()));
    }

    // Work files damaged beyond what a crash leaves: random bytes, a file
    // cut short, garbage among good records. What can be read comes back and
    // the rest is told; when nothing but a header would come back, nothing is
    // offered as the recovered work. Either way the file as read is kept.
    void damagedWorkFile_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("rows"); // empty: not rebuilt
        QTest::addColumn<QString>("message");

        const QByteArray load = golden("workfile-load");
        const QByteArray random =
            TestFiles::readBytes(TestFiles::fixture("workfile-random-bytes/input.bin"));
        const QString kept = QStringLiteral("Your work file has been kept as <kept>\r\n");
        const QString asWas =
            QStringLiteral("Your work file as it was has been kept as <kept>\r\n");
        const QString end = kReport + QStringLiteral("\r\nClick Ok to continue");
        const QString partly = QStringLiteral("Some of your work could not be recovered.\r\n");
        const QString firstRows = QStringLiteral("1|+PAGE,0123|||");

        QTest::newRow("random-bytes")
            << random << QStringList()
            << QStringLiteral("Failed to Decipher header line 1\r\n") + kReport + "\r\n" + kept
                   + "Click Ok to continue";
        // A comment line where the batch line belongs would bring the rows
        // back under a header of defaults, without a word.
        QByteArray noBatchLine = load;
        noBatchLine.replace(kRecord, kRecord,
                            QByteArray("#,Rows from the second scan").leftJustified(kRecord, ' '));
        QTest::newRow("batch-line-missing")
            << noBatchLine << QStringList()
            << QStringLiteral("Failed to Decipher header line 2\r\n") + kReport + "\r\n" + kept
                   + "Click Ok to continue";
        QTest::newRow("garbage-after-a-good-header")
            << load.left(11 * kRecord) + random.left(6 * kRecord) << QStringList()
            << QStringLiteral("Workfile holds no rows that can be read - Unable to restore - ")
                   + kReport + "\r\n" + kept + "Click Ok to continue";
        QTest::newRow("cut-inside-the-header")
            << load.left(3 * kRecord + 100) << QStringList()
            << QStringLiteral("Workfile is incomplete - Unable to restore - ") + kReport + "\r\n"
                   + kept + "Click Ok to continue";
        QTest::newRow("cut-inside-the-first-row")
            << load.left(11 * kRecord + 9) << QStringList()
            << QStringLiteral("Workfile holds no rows that can be read - Unable to restore - ")
                   + kReport + "\r\n" + kept + "Click Ok to continue";
        QTest::newRow("cut-inside-a-later-row")
            << load.left(15 * kRecord + 40)
            << QStringList{firstRows, "2|SMITH|John|Leeds,9b|123", "3|+PAGE,124|||",
                           "4|JONES|Mary Ann|Leeds,|124", "5|#COMMENT, torn corner|||"}
            << partly
                   + QStringLiteral("The work file could not be read past the start of the "
                                    "record for row 6: that row and any after it are missing "
                                    "from the batch.\r\n")
                   + asWas + end;
        QTest::newRow("some-good-some-garbage-records")
            << TestFiles::readBytes(TestFiles::fixture("workfile-garbage-records/input.bin"))
            << QStringList{firstRows, "2|SMITH|John|Leeds,9b|123", "3|JONES|Mary Ann|Leeds|124",
                           "4|KAY|Ann, Jane|Ashton (E,W),8c|124", "5|LEE|\"Bo\"|Bury,8a|124"}
            << partly
                   + QStringLiteral("The work file's records for rows 3 and 5 could not be read: "
                                    "those rows are missing from the batch, and the rows after "
                                    "them have moved up.\r\n")
                   + asWas + end;
    }

    void damagedWorkFile()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, rows);
        QFETCH(QString, message);

        QVERIFY(TestFiles::writeBytes(workPath(), bytes));
        SaveUserSetting(QStringLiteral("Pelkar"), QStringLiteral("Crash"),
                        QStringLiteral("Handle"), QStringLiteral("1"));
        const QString kept = workPath() + kStamp;

        script->answer("Ok");
        QCOMPARE(workFile->RestoreWorkfile(), !rows.isEmpty());
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt, QString(message).replace("<kept>", kept));
        QCOMPARE(script->records().at(0).title, QStringLiteral("Pelkar"));
        QCOMPARE(TestFiles::readBytes(kept), bytes);
        QVERIFY(!QFile::exists(clsWorkFile::BackupPath()));
        if (rows.isEmpty()) {
            QVERIFY(!workFile->WorkExists());
            return;
        }
        QCOMPARE(gridRows(), rows);

        // The new work file holds what came back, and rebuilds it without a
        // word.
        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(gridRows(), rows);
        QCOMPARE(TestFiles::readBytes(kept), bytes);
    }

    // A second rebuild never replaces what an earlier one kept aside.
    void keptWorkFilesAreNeverReplaced()
    {
        const QByteArray first =
            TestFiles::readBytes(TestFiles::fixture("workfile-garbage-records/input.bin"));
        QByteArray second = golden("workfile-load");
        second.replace(13 * kRecord, kRecord, QByteArray("garbage").leftJustified(kRecord, ' '));

        QVERIFY(TestFiles::writeBytes(workPath(), first));
        script->answer("Ok");
        QVERIFY(workFile->RestoreWorkfile());
        newRun();
        QVERIFY(TestFiles::writeBytes(workPath(), second));
        script->answer("Ok");
        QVERIFY(workFile->RestoreWorkfile());

        QCOMPARE(TestFiles::readBytes(workPath() + kStamp), first);
        QCOMPARE(TestFiles::readBytes(workPath() + kStamp + "-2"), second);
        QVERIFY(script->records().at(1).prompt.contains(workPath() + kStamp + "-2\r\n"));
    }

    // A batch without a source writes "year,quarter,date" as its source
    // line, which is no header line the reader knows; it still rebuilds.
    void batchWithoutASourceIsRebuilt()
    {
        loadBatch();
        gProject->setSourceType(SourceType::None);
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveHeaderToWork());
        QVERIFY(workFile->SaveGridToWork());
        QCOMPARE(record(workBytes(), 4).trimmed(), QByteArray("1911,Mar,14-Mar-2026"));

        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(gridRows(), (QStringList{
                                 "1|+PAGE,0123|||",
                                 "2|SMITH|John|Leeds,9b|123",
                                 "3|+PAGE,124|||",
                                 "4|JONES|Mary Ann|Leeds,|124",
                                 "5|#COMMENT, torn corner|||",
                                 "6|KAY|Ann, Jane|Ashton (E,W),8c|124",
                                 "7|LEE|\"Bo\"|Bury,8a|124",
                             }));
        QCOMPARE(gProject->SourceType(), int(SourceType::None));
    }

    // ---- Opening it ------------------------------------------------------------------

    // An open for reading that fails shows the system's reason, then says the
    // work file could not be opened.
    void failedOpenIsShown()
    {
        QString text = QStringLiteral("<untouched>");
        script->answer({"Ok", "Ok"});
        QVERIFY(!workFile->ReadSeqRecord(-1, text));
        QCOMPARE(text, QString());
        QCOMPARE(script->records().size(), 2);
        QCOMPARE(script->records().at(0).prompt,
                 QStringLiteral("ErrorCode:  2\r\nAPI: Pelkar\r\nSystem error: ")
                     + TestFiles::systemErrorText(ENOENT));
        QCOMPARE(script->records().at(0).title, QStringLiteral("Pelkar"));
        QCOMPARE(script->records().at(0).style, int(Mb::OkOnly));
        QCOMPARE(script->records().at(1).prompt,
                 QStringLiteral("Failed to OpenSeq your Workfile - please report to "
                                "support@quorvel.example"));
        QCOMPARE(script->records().at(1).style, int(Mb::Critical));
        QCOMPARE(script->records().at(1).title, QStringLiteral("Pelkar"));
    }

    // A folder where the work file belongs: said in plain words once, never
    // taken for a work file, never removed or renamed.
    void folderInTheWayIsTold()
    {
        QVERIFY(QDir().mkpath(workPath()));
        QVERIFY(TestFiles::writeBytes(QDir(workPath()).filePath("notes.txt"), "mine"));
        const QString told =
            QStringLiteral("A folder is in the way of Pelkar's work file:\r\n") + workPath()
            + QStringLiteral("\r\nYour work is not kept safe against a crash until that folder "
                             "is moved or renamed.\r\nPlease move or rename it, then start "
                             "Pelkar again.");
        QVERIFY(!workFile->WorkExists());

        loadBatch();
        script->answer("Ok");
        workFile->StartNewWorkfile();
        QVERIFY(!workFile->SaveHeaderToWork());
        QVERIFY(!workFile->SaveGridToWork());
        QString text;
        QVERIFY(!workFile->ReadSeqRecord(-1, text));
        QVERIFY(!workFile->RestoreWorkfile());
        workFile->DeleteWork();
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt, told);
        QCOMPARE(script->records().at(0).style, int(Mb::Exclamation));
        QCOMPARE(script->records().at(0).title, QStringLiteral("Pelkar"));
        QCOMPARE(TestFiles::readBytes(QDir(workPath()).filePath("notes.txt")), QByteArray("mine"));

        // A read is the first open of a fresh run: the same words, not the
        // system's.
        newRun();
        script->clearRecords();
        script->answer("Ok");
        QVERIFY(!workFile->ReadSeqRecord(-1, text));
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt, told);

        // Once the folder has gone, the work file is made again.
        QVERIFY(QDir(workPath()).removeRecursively());
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveHeaderToWork());
        QVERIFY(workFile->WorkExists());
    }

    // Writes refused while the transcriber types (here by a file size
    // limit; a full disk refuses them the same way): said once, not at
    // every row; once writes go through again the next one puts the whole
    // file back, header records included, so that a crash then loses
    // nothing typed meanwhile.
    void fullDiskIsToldOnceAndMendedWhenThereIsRoom()
    {
        loadBatch();
        workFile->StartNewWorkfile();
        {
            // Room for four of the six header records and no row.
            TestFiles::FileSizeLimit full(4 * kRecord);
            script->answer("Ok");
            QVERIFY(!workFile->SaveHeaderToWork());
            QVERIFY(!workFile->SaveGridToWork());
            grid->setTextMatrix(2, 2, QStringLiteral("John Henry"));
            QVERIFY(!workFile->SaveRowToWork(2));
            QVERIFY(!workFile->DeleteWorkRow(7));
            grid->setRows(7);
            QCOMPARE(script->records().size(), 1);
            QCOMPARE(script->records().at(0).prompt,
                     QStringLiteral("Pelkar cannot write its work file:\r\n") + workPath()
                         + QStringLiteral("\r\n") + TestFiles::systemErrorText(EFBIG)
                         + QStringLiteral("\r\nYour work is not kept safe against a crash until "
                                          "the work file can be written again.\r\nPelkar "
                                          "writes the whole work file again as soon as it can."));
            QCOMPARE(script->records().at(0).style, int(Mb::Exclamation));
            QCOMPARE(script->records().at(0).title, QStringLiteral("Pelkar"));
            QVERIFY(workBytes().size() <= 4 * kRecord);
        }

        // Room again: the next row written brings the whole file back.
        grid->setTextMatrix(3, 1, QStringLiteral("+PAGE,125"));
        QVERIFY(workFile->SaveRowToWork(3));
        QCOMPARE(script->records().size(), 1);

        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(gProject->BatchName(), QStringLiteral("1911B1S0123.ZEL"));
        QCOMPARE(gProject->CreditName(), QStringLiteral("Lee, Ann"));
        QCOMPARE(gridRows(), (QStringList{
                                 "1|+PAGE,0123|||",
                                 "2|SMITH|John Henry|Leeds,9b|123",
                                 "3|+PAGE,125|||",
                                 "4|JONES|Mary Ann|Leeds,|124",
                                 "5|#COMMENT, torn corner|||",
                                 "6|KAY|Ann, Jane|Ashton (E,W),8c|124",
                             }));

        // A later failure is a new one, and is told again.
        script->clearRecords();
        {
            TestFiles::FileSizeLimit full(4 * kRecord);
            script->answer("Ok");
            grid->setTextMatrix(2, 2, QStringLiteral("John Harry"));
            QVERIFY(!workFile->SaveRowToWork(2));
            QVERIFY(!workFile->SaveRowsToWork({3, 4}));
        }
        QCOMPARE(script->records().size(), 1);

        // A command that writes many rows at once mends the file the same
        // way, so the row refused above is not lost.
        grid->setTextMatrix(4, 2, QStringLiteral("Mary Anne"));
        QVERIFY(workFile->SaveRowsToWork({4}));
        QCOMPARE(script->records().size(), 1);
        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(gridRows(), (QStringList{
                                 "1|+PAGE,0123|||",
                                 "2|SMITH|John Harry|Leeds,9b|123",
                                 "3|+PAGE,125|||",
                                 "4|JONES|Mary Anne|Leeds,|124",
                                 "5|#COMMENT, torn corner|||",
                                 "6|KAY|Ann, Jane|Ashton (E,W),8c|124",
                             }));
    }

    // Room is asked for only when the disk is full: another refusal says
    // its own reason and nothing about room.
    void writeFailureAdvisesRoomOnlyOnAFullDisk_data()
    {
        QTest::addColumn<bool>("full");
        QTest::newRow("disk-full") << true;
        QTest::newRow("file-size-limit") << false;
    }

    void writeFailureAdvisesRoomOnlyOnAFullDisk()
    {
        QFETCH(bool, full);
        loadBatch();
        // A full disk: the data folder on a small memory file system, filled
        // up (the work file is written beside itself and renamed, so the
        // whole folder must be full, not just the file). Mounting one needs
        // the administrator; elsewhere the row skips.
        const QString disk = QFileInfo(workPath()).absolutePath();
        struct Unmount
        {
            QString folder;
            ~Unmount()
            {
                if (!folder.isEmpty())
                    QProcess::execute(QStringLiteral("umount"), {folder});
            }
        } unmount;
        if (full) {
            QVERIFY(QDir().mkpath(disk));
            if (QProcess::execute(QStringLiteral("mount"),
                                  {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                   QStringLiteral("size=16k"), QStringLiteral("tmpfs"), disk})
                != 0)
                QSKIP("A file system cannot be mounted here");
            unmount.folder = disk;
            QFile filler(QDir(disk).filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {
            }
            filler.close();
        }
        workFile->StartNewWorkfile();
        script->answer("Ok");
        std::optional<TestFiles::FileSizeLimit> limit;
        if (!full)
            limit.emplace(4 * kRecord); // four of the six header records
        QVERIFY(!workFile->SaveHeaderToWork());
        limit.reset();
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QStringLiteral("Pelkar cannot write its work file:\r\n") + workPath()
                     + QStringLiteral("\r\n") + TestFiles::systemErrorText(full ? ENOSPC : EFBIG)
                     + QStringLiteral("\r\nYour work is not kept safe against a crash until the "
                                      "work file can be written again.\r\n")
                     + (full ? QStringLiteral("Please make room on that disk: Pelkar writes the "
                                              "whole work file again as soon as it can.")
                             : QStringLiteral("Pelkar writes the whole work file again as soon "
                                              "as it can.")));
        workFile->CloseWork();
    }

    // ---- What may never reach a record ------------------------------------------

    void rowThatCannotBeKeptIsRefused_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("message"); // empty: the row is written

        // "2", then TAB and five fields (the district is two): 244 fit.
        QTest::newRow("exactly-250-bytes-fits") << QString(244, u'A') << QString();
        QTest::newRow("251-bytes-refused")
            << QString(245, u'A')
            << QStringLiteral("Row 2 is too long to be kept safe against a crash: it needs 251 "
                              "characters and at most 250 fit.\r\nPlease shorten one of its "
                              "entries.");
        QTest::newRow("character-outside-windows-1252")
            << QStringLiteral("\u0141UKASZ")
            << QStringLiteral("Row 2 holds the character \"\u0141\", which cannot be stored in "
                              "the batch file.\r\nPlease replace it with a plain character.");
        QTest::newRow("tab-inside-cell")
            << QStringLiteral("SMI\tTH")
            << QStringLiteral("Row 2 holds a TAB character, which cannot be stored.\r\n"
                              "Please remove it.");
    }

    void rowThatCannotBeKeptIsRefused()
    {
        QFETCH(QString, surname);
        QFETCH(QString, message);

        loadBatch();
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveHeaderToWork());
        QVERIFY(workFile->SaveGridToWork());
        const QByteArray before = workBytes();

        // Row 2 with only a surname: everything else in the record is
        // separators.
        for (int c = 1; c < grid->Cols(); ++c)
            grid->setTextMatrix(2, c, QString());
        grid->setTextMatrix(2, 1, surname);
        if (!message.isEmpty())
            script->answer("Ok");
        QCOMPARE(workFile->SaveRowToWork(2), message.isEmpty());
        const QByteArray after = workBytes();
        QCOMPARE(after.size(), before.size());
        QCOMPARE(record(after, 13), record(before, 13)); // nothing spills
        if (message.isEmpty()) {
            QCOMPARE(record(after, 12), "2\t" + surname.toLatin1() + "\t\t\t\t");
            return;
        }
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt, message);
        QCOMPARE(script->records().at(0).style, int(Mb::Critical));
        // The record keeps the last version of the row that fitted.
        QCOMPARE(record(after, 12), record(before, 12));

        // A whole-grid write blanks it instead: after a delete or insert
        // the record may hold another row, which must not come back.
        script->answer("Ok");
        QVERIFY(!workFile->SaveGridToWork());
        QCOMPARE(record(workBytes(), 12), QByteArray(kRecord, ' '));
        QCOMPARE(record(workBytes(), 13), record(before, 13));
    }

    // Rows written together (the commands that change many rows) leave the
    // bytes that writing each alone leaves, refused rows keeping their last
    // records; one message names the first refused row and counts the rest.
    void rowsWrittenTogether_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QList<int>>("refused");
        QTest::addColumn<QString>("message");

        QTest::newRow("one-run") << QList<int>{2, 3, 4, 5, 6, 7} << QList<int>{} << QString();
        QTest::newRow("runs-out-of-order-twice-named")
            << QList<int>{7, 2, 5, 3, 7, 6} << QList<int>{} << QString();
        QTest::newRow("rows-outside-the-grid-passed-over")
            << QList<int>{0, 3, 4, 8, 40} << QList<int>{} << QString();
        QTest::newRow("refused-row-keeps-its-record")
            << QList<int>{2, 3, 4, 5} << QList<int>{3}
            << QStringLiteral("Row 3 holds a TAB character, which cannot be stored.\r\n"
                              "Please remove it.");
        QTest::newRow("refused-rows-counted")
            << QList<int>{2, 3, 4, 5, 6, 7} << QList<int>{3, 6, 7}
            << QStringLiteral("Row 3 holds a TAB character, which cannot be stored.\r\n"
                              "Please remove it.\r\n2 more rows cannot be kept either.");
    }

    void rowsWrittenTogether()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QList<int>, refused);
        QFETCH(QString, message);

        loadBatch();
        const auto freshFile = [&] {
            workFile->StartNewWorkfile();
            QVERIFY(workFile->SaveHeaderToWork());
            QVERIFY(workFile->SaveGridToWork());
        };
        // Every cell of the listed rows changed; the refused ones get a TAB.
        const auto change = [&] {
            for (const int row : rows) {
                if (row < 2 || row >= grid->Rows())
                    continue;
                const QString text = grid->TextMatrix(row, 1);
                grid->setTextMatrix(row, 1, (refused.contains(row) ? "X\t" : "X") + text);
            }
        };

        freshFile();
        const QByteArray before = workBytes();
        change();
        for (const int row : rows) {
            if (refused.contains(row))
                script->answer("Ok");
            workFile->SaveRowToWork(row);
        }
        const QByteArray alone = workBytes();
        script->clearRecords();

        loadBatch();
        freshFile();
        QCOMPARE(workBytes(), before);
        change();
        if (!message.isEmpty())
            script->answer("Ok");
        QCOMPARE(workFile->SaveRowsToWork(rows), refused.isEmpty());
        QCOMPARE(workBytes(), alone);
        QVERIFY(workBytes() != before);
        if (message.isEmpty()) {
            QVERIFY(script->records().isEmpty());
        } else {
            QCOMPARE(script->records().size(), 1);
            QCOMPARE(script->records().at(0).prompt, message);
            for (const int row : refused)
                QCOMPARE(record(workBytes(), row + 10), record(before, row + 10));
        }
    }

    // The batch written whole is not written again while the file holds it:
    // only a change of a cell or of the header writes it anew.
    void batchWrittenWholeOnceWhileUnchanged()
    {
        loadBatch();
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        const QByteArray whole = workBytes();
        // A mark the program never writes shows whether the file was
        // written again.
        const auto mark = [this] {
            QFile file(workPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.seek(qint64(12 - 1) * kRecord));
            QCOMPARE(file.write(QByteArray(kRecord, 'Z')), qint64(kRecord));
        };

        mark();
        QVERIFY(workFile->SaveBatchToWork());
        QCOMPARE(record(workBytes(), 12), QByteArray(kRecord, 'Z'));
        // The row labels are in no record.
        grid->setTextMatrix(3, 0, QStringLiteral("99"));
        QVERIFY(workFile->SaveBatchToWork());
        QCOMPARE(record(workBytes(), 12), QByteArray(kRecord, 'Z'));

        gProject->setCommentLine(QStringLiteral("Rows from the third scan"));
        QVERIFY(workFile->SaveBatchToWork());
        QCOMPARE(record(workBytes(), 12), record(whole, 12));
        QVERIFY(workBytes() != whole);

        mark();
        grid->setTextMatrix(7, 2, QStringLiteral("Bo"));
        QVERIFY(workFile->SaveBatchToWork());
        QCOMPARE(record(workBytes(), 12), record(whole, 12));
        QVERIFY(record(workBytes(), 17).contains("\tBo\t"));

        // A file begun again holds nothing of the batch.
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        QCOMPARE(record(workBytes(), 12), record(whole, 12));
    }

    // ---- A work file that cannot be rebuilt ----------------------------------------

    void unrecoverableWorkFileIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstLine");

        QTest::newRow("empty-file")
            << QByteArray()
            << QStringLiteral("Workfile is empty - Unable to restore - Please report to "
                              "support@quorvel.example");
        QTest::newRow("info-line-too-short")
            << QByteArray("+INFO,x").leftJustified(kRecord, ' ')
            << QStringLiteral("Failed to Decipher header line 1\r\nPlease report to "
                              "support@quorvel.example");
    }

    void unrecoverableWorkFileIsSetAside()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstLine);

        QVERIFY(TestFiles::writeBytes(workPath(), bytes));
        SaveUserSetting(QStringLiteral("Pelkar"), QStringLiteral("Crash"),
                        QStringLiteral("Handle"), QStringLiteral("1"));
        const QString kept = workPath() + "-20260314-092653";

        script->answer("Ok");
        QVERIFY(!workFile->RestoreWorkfile());
        QCOMPARE(script->records().at(0).prompt,
                 firstLine + "\r\nYour work file has been kept as " + kept
                     + "\r\nClick Ok to continue");
        QCOMPARE(script->records().at(0).style, int(Mb::Information));
        QVERIFY(!workFile->WorkExists());
        QCOMPARE(TestFiles::readBytes(kept), bytes);
        QVERIFY(!QFile::exists(clsWorkFile::BackupPath()));

        // The next new batch finds nothing to delete.
        workFile->StartNewWorkfile();
        QCOMPARE(TestFiles::readBytes(kept), bytes);
    }

    // ---- A kill at any moment of a write ------------------------------------------

    void killAtAnyMomentRebuildsBeforeOrAfter_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("point"); // "": the disk is full instead
        const QStringList commands{"load", "open", "rebuild", "insert-blank", "replace-blank",
                                   "fill-down-new-rows", "rename"};
        for (const QString &command : commands) {
            QStringList points{"rows-half", "renamed"};
            if (command == "load" || command == "open" || command == "rebuild")
                points << "whole-header";
            if (command == "rebuild")
                points << "backup";
            for (const QString &point : points)
                QTest::addRow("%s-killed-at-%s", qPrintable(command), qPrintable(point))
                    << command << point;
            QTest::addRow("%s-disk-full", qPrintable(command)) << command << QString();
        }
    }

    // A kill at a named moment of the command's work-file write (or a disk
    // too full for it) leaves a file that the next run rebuilds to the batch
    // before the command or after it, exactly.
    void killAtAnyMomentRebuildsBeforeOrAfter()
    {
        QFETCH(QString, command);
        QFETCH(QString, point);
        constexpr int kRows = 40;
        const QString name = QStringLiteral("1911B1S0123.ZEL");
        const auto state = [&] { return QStringList{gProject->BatchName()} + gridRows(); };

        QStringList before;
        if (command != "load") {
            loadLongBatch(kRows, name, QStringLiteral("NAME"));
            workFile->StartNewWorkfile();
            QVERIFY(workFile->SaveBatchToWork());
            before = state();
        }
        if (command == "rebuild")
            crash();

        DiskState atPoint;
        bool reached = false;
        clsWorkFile::setWritePointHook([&](const char *at) {
            if (!reached && point == QLatin1String(at)) {
                reached = true;
                atPoint = diskState();
            }
        });
        std::optional<TestFiles::FileSizeLimit> full;
        const auto unexpected = script->onUnexpected;
        if (point.isEmpty()) {
            // Room for half the file: what is written goes, what is not fails.
            full.emplace(workBytes().size() > 0 ? workBytes().size() / 2 : 3 * kRecord);
            script->onUnexpected = [](const MessageRecord &) {};
        }

        QList<int> rows;
        for (int r = 2; r < grid->Rows(); ++r)
            rows << r;
        if (command == "load") {
            loadLongBatch(kRows, name, QStringLiteral("NAME"));
            workFile->SaveBatchToWork();
        } else if (command == "open") {
            loadLongBatch(kRows - 10, QStringLiteral("1911B1S0124.ZEL"), QStringLiteral("OTHER"));
            workFile->SaveBatchToWork();
        } else if (command == "rebuild") {
            workFile->RestoreWorkfile();
        } else if (command == "insert-blank") {
            // The surnames moved down a row from the first entry, a row added.
            gTranscription->AddRow();
            rows << grid->Rows() - 1;
            for (qsizetype i = rows.size() - 1; i >= 1; --i)
                grid->setTextMatrix(rows[i], 1, grid->TextMatrix(rows[i - 1], 1));
            grid->setTextMatrix(2, 1, QString());
            workFile->SaveRowsToWork(rows);
        } else if (command == "replace-blank") {
            grid->setTextMatrix(2, 1, QString());
            for (qsizetype i = 1; i < rows.size(); ++i)
                grid->setTextMatrix(rows[i - 1], 1, grid->TextMatrix(rows[i], 1));
            grid->setTextMatrix(rows.last(), 1, QString());
            workFile->SaveRowsToWork(rows);
        } else if (command == "fill-down-new-rows") {
            // Three new rows below the first entry, every row after them
            // moved, written whole as the fill writes them.
            QVERIFY(grid->AddItems(3, 3));
            for (int r = 3; r < 6; ++r) {
                for (int c = 1; c < grid->Cols(); ++c)
                    grid->setTextMatrix(r, c, c == 4 ? QStringLiteral("100") : QString());
            }
            gTranscription->RenumberAllRows(-1);
            workFile->SaveGridToWork();
        } else if (command == "rename") {
            QList<int> renamed;
            for (const int r : rows) {
                if (grid->TextMatrix(r, 2) == QLatin1String("John")) {
                    grid->setTextMatrix(r, 2, QStringLiteral("Jon"));
                    renamed << r;
                }
            }
            workFile->SaveRowsToWork(renamed);
        }
        const QStringList after = command == "rebuild" ? before : state();
        full.reset();
        script->onUnexpected = unexpected;
        clsWorkFile::setWritePointHook(nullptr);
        if (point.isEmpty()) {
            atPoint = diskState();
            script->clearRecords();
        } else {
            QVERIFY2(reached, "the write never came to that moment");
        }

        // Whatever the rebuild says is recorded, so that the rows it gives
        // show first.
        script->onUnexpected = [](const MessageRecord &) {};
        const QStringList recovered = recoveredFrom(atPoint);
        script->onUnexpected = unexpected;
        if (recovered != before)
            QCOMPARE(recovered, after);
        QVERIFY(script->records().isEmpty());
    }

    // The copy a rebuild keeps of the file it read holds the whole batch and
    // the transcriber's e-mail: the user's alone, and never replaced by a
    // smaller file.
    void backupIsTheUsersAloneAndNeverShrinks()
    {
        loadLongBatch(40, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        const QByteArray whole = workBytes();
        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(TestFiles::readBytes(clsWorkFile::BackupPath()), whole);
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(clsWorkFile::BackupPath()).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);

        // A later rebuild of a smaller file (two rows) leaves the copy whole.
        crash();
        QVERIFY(TestFiles::writeBytes(workPath(), whole.left(13 * kRecord)));
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(gridRows().size(), 3);
        QCOMPARE(TestFiles::readBytes(clsWorkFile::BackupPath()), whole);
    }

    void workFileWithoutRowsOffersTheBackup_data()
    {
        QTest::addColumn<int>("keptBytes"); // of the whole work file; -1: random bytes
        QTest::addColumn<QString>("why");
        QTest::newRow("empty") << 0 << QStringLiteral("Your work file is empty.");
        QTest::newRow("header-only") << 6 * kRecord << QStringLiteral("Your work file holds no rows.");
        QTest::newRow("unreadable") << -1 << QStringLiteral("Your work file cannot be read.");
    }

    // A work file that holds no rows while the copy an earlier rebuild kept
    // holds them: said so, the copy offered, and the work file kept aside.
    void workFileWithoutRowsOffersTheBackup()
    {
        QFETCH(int, keptBytes);
        QFETCH(QString, why);
        loadLongBatch(40, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        const QStringList expected = gridRows();
        const QByteArray whole = workBytes();
        QVERIFY(TestFiles::writeBytes(clsWorkFile::BackupPath(), whole));
        const QByteArray work =
            keptBytes >= 0
                ? whole.left(keptBytes)
                : TestFiles::readBytes(TestFiles::fixture("workfile-random-bytes/input.bin"));
        crash();
        QVERIFY(TestFiles::writeBytes(workPath(), work));

        script->answer("Yes");
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 why + QStringLiteral("\r\nPelkar kept a copy of your work file when it last "
                                      "recovered your work:\r\n")
                     + clsWorkFile::BackupPath()
                     + QStringLiteral("\r\nIt holds 40 rows of the batch 1911B1S0123.ZEL.\r\n"
                                      "Would you like to recover your work from that copy?"));
        QCOMPARE(script->records().at(0).style, int(Mb::YesNo | Mb::Question));
        QCOMPARE(gridRows(), expected);
        QCOMPARE(gProject->BatchName(), QStringLiteral("1911B1S0123.ZEL"));
        QCOMPARE(TestFiles::readBytes(workPath() + kStamp), work);
    }

    void missingOrDamagedWorkFileOffersTheMostCompleteCopy_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("offered"); // the copy offered: "" none
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("kind");

        const QString setAside = QStringLiteral("Pelkar set a copy of your work file aside when "
                                                "it last recovered your work:");
        // What an older rebuild left when a kill cut its rewrite short: the
        // file renamed aside, a new one half written, none in its place.
        QTest::newRow("missing-set-aside-copy-and-a-cut-new-file")
            << "set-aside+cut-new" << "PelkarWork-20260101-080000"
            << "Your work file is missing." << setAside;
        // A copy of another batch is no copy of the one being written.
        QTest::newRow("missing-cut-new-file-and-a-copy-of-another-batch-asks-nothing")
            << "other-set-aside+cut-new" << "" << "" << "";
        QTest::newRow("damaged-and-a-fuller-backup")
            << "damaged+backup" << "PelkarWork.bak"
            << "Some of your work file cannot be read: 39 rows came back from it."
            << "Pelkar kept a copy of your work file when it last recovered your work:";
        // An orderly close-down removes the work file: copies kept by
        // earlier rebuilds are no batch to offer.
        QTest::newRow("missing-after-a-close-down-asks-nothing")
            << "backup+set-aside" << "" << "" << "";
        // A load killed in its first write: the batch is in its own file.
        QTest::newRow("missing-with-only-a-cut-new-file-asks-nothing")
            << "cut-new" << "" << "" << "";
    }

    // A work file that is missing after a write was cut short, or that is
    // damaged, while a copy beside it holds more: the most complete copy is
    // offered by name, and taken, the work file kept aside first.
    void missingOrDamagedWorkFileOffersTheMostCompleteCopy()
    {
        QFETCH(QString, state);
        QFETCH(QString, offered);
        QFETCH(QString, why);
        QFETCH(QString, kind);

        loadLongBatch(40, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        const QStringList expected = gridRows();
        const QByteArray whole = workBytes();
        crash();
        QVERIFY(QFile::remove(workPath()));
        const QDir data(homePath("data"));
        QByteArray damaged = whole;
        damaged.replace(20 * kRecord, kRecord, QByteArray("garbage").leftJustified(kRecord, ' '));
        if (state.contains("other-set-aside")) {
            QVERIFY(TestFiles::writeBytes(data.filePath("PelkarWork-20260101-080000"),
                                          QByteArray(whole).replace("1911B1S0123.ZEL",
                                                                    "1911B1S0999.ZEL")));
        } else if (state.contains("set-aside")) {
            QVERIFY(TestFiles::writeBytes(data.filePath("PelkarWork-20260101-080000"), whole));
        }
        if (state.contains("cut-new"))
            QVERIFY(TestFiles::writeBytes(workPath() + ".new", whole.left(20 * kRecord + 30)));
        if (state.contains("backup"))
            QVERIFY(TestFiles::writeBytes(clsWorkFile::BackupPath(), whole));
        if (state.contains("damaged"))
            QVERIFY(TestFiles::writeBytes(workPath(), damaged));

        if (offered.isEmpty()) {
            QVERIFY(!workFile->WorkFileMissing());
            QVERIFY(!workFile->RestoreWorkfile());
            QVERIFY(script->records().isEmpty());
            return;
        }
        script->answer("Yes");
        QVERIFY(workFile->WorkExists() || workFile->WorkFileMissing());
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(script->records().at(0).prompt,
                 why + "\r\n" + kind + "\r\n" + data.filePath(offered)
                     + "\r\nIt holds 40 rows of the batch 1911B1S0123.ZEL.\r\n"
                       "Would you like to recover your work from that copy?");
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(gridRows(), expected);
        // The damaged work file stays on the disk under a name of its own.
        if (state.contains("damaged"))
            QCOMPARE(TestFiles::readBytes(workPath() + kStamp), damaged);
    }

    void killedRebuildKeepsEveryRowOnTheDisk_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("point");
        QTest::addColumn<bool>("asksAgain"); // the next rebuild finds the same file
        for (const char *source : {"damaged", "empty-with-backup"}) {
            for (const char *point : {"whole-header", "rows-half", "renamed"}) {
                // Only the rewrite's rename puts the rebuilt file in place;
                // the copy taking an empty work file's place writes no rows.
                const bool asksAgain = QByteArray(source) == "damaged"
                                           ? QByteArray(point) != "renamed"
                                           : QByteArray(point) == "whole-header";
                QTest::addRow("%s-killed-at-%s", source, point) << source << point << asksAgain;
            }
        }
    }

    // A second kill while a damaged work file is rebuilt, or replaced by the
    // backup copy: the next rebuild still finds every row the disk held,
    // since nothing was renamed away before what replaces it was whole.
    void killedRebuildKeepsEveryRowOnTheDisk()
    {
        QFETCH(QString, source);
        QFETCH(QString, point);
        QFETCH(bool, asksAgain);
        loadLongBatch(40, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        QByteArray bytes = workBytes();
        crash();
        if (source == "damaged") {
            bytes.replace(20 * kRecord, kRecord,
                          QByteArray("garbage").leftJustified(kRecord, ' '));
            QVERIFY(TestFiles::writeBytes(workPath(), bytes));
        } else {
            QVERIFY(TestFiles::writeBytes(clsWorkFile::BackupPath(), bytes));
            QVERIFY(TestFiles::writeBytes(workPath(), QByteArray()));
        }

        DiskState atPoint;
        bool reached = false;
        clsWorkFile::setWritePointHook([&](const char *at) {
            if (!reached && point == QLatin1String(at)) {
                reached = true;
                atPoint = diskState();
            }
        });
        script->answer(source == "damaged" ? "Ok" : "Yes");
        QVERIFY(workFile->RestoreWorkfile());
        clsWorkFile::setWritePointHook(nullptr);
        QVERIFY2(reached, "the rebuild never came to that moment");
        const QStringList rebuilt = QStringList{gProject->BatchName()} + gridRows();

        script->clearRecords();
        if (asksAgain)
            script->answer(source == "damaged" ? "Ok" : "Yes");
        QCOMPARE(recoveredFrom(atPoint), rebuilt);
    }

    void recordsOfOtherColumnsAreToldOnce_data()
    {
        QTest::addColumn<int>("oldRows"); // rows in the header's own columns first
        QTest::addColumn<QString>("message");
        QTest::newRow("every-row-in-other-columns")
            << 0
            << QStringLiteral("Workfile holds no rows that can be read - Unable to restore - ")
                   + kReport + "\r\nYour work file has been kept as <kept>\r\nClick Ok to "
                               "continue";
        QTest::newRow("most-rows-in-other-columns")
            << 5
            << QStringLiteral("Some of your work could not be recovered.\r\nThe work file's "
                              "records for rows 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 and 285 more "
                              "do not fit the batch's columns: those rows are missing from the "
                              "batch, and the rows after them have moved up.\r\nYour work file "
                              "as it was has been kept as <kept>\r\n")
                   + kReport + "\r\nClick Ok to continue";
    }

    // Rows written in another batch's columns under a header (what a header
    // edit that converted the grid once left): one message says which, not
    // a box for each record.
    void recordsOfOtherColumnsAreToldOnce()
    {
        QFETCH(int, oldRows);
        QFETCH(QString, message);
        loadLongBatch(300, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        const QByteArray before = workBytes();
        // The same batch as a deaths batch: an age column more.
        gProject->setEventType(EventType::Deaths);
        gTranscription->ConvertGrid(EventType::Deaths, 1911, 1, false);
        QVERIFY(workFile->SaveBatchToWork());
        const QByteArray after = workBytes();
        const qsizetype rowsAt = qsizetype(11 + oldRows) * kRecord;
        crash();
        QVERIFY(TestFiles::writeBytes(workPath(), before.left(rowsAt) + after.mid(rowsAt)));

        script->answer("Ok");
        QCOMPARE(workFile->RestoreWorkfile(), oldRows > 0);
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QString(message).replace("<kept>", workPath() + kStamp));
    }

    void workFileAlwaysHoldsTheHeaderHeldInMemory_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("header-changed-then-the-grid-written-whole") << "header";
        QTest::newRow("file-removed-then-rows-written-together") << "removed-rows";
        QTest::newRow("file-removed-then-one-row-written") << "removed-row";
        QTest::newRow("file-emptied-then-one-row-written") << "emptied-row";
        QTest::newRow("file-replaced-by-another-then-one-row-written") << "replaced-row";
    }

    // Whatever happened to the file on the disk, a write leaves a work file
    // whose header is the one the batch holds: the rebuild reads it whole.
    void workFileAlwaysHoldsTheHeaderHeldInMemory()
    {
        QFETCH(QString, change);
        loadLongBatch(12, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        grid->setTextMatrix(3, 1, QStringLiteral("CHANGED"));
        if (change == "header") {
            gProject->setBatchName(QStringLiteral("1911B1S0124.ZEL"));
            QVERIFY(workFile->SaveGridToWork());
        } else {
            if (change.startsWith("removed"))
                QVERIFY(QFile::remove(workPath()));
            else if (change.startsWith("emptied"))
                QVERIFY(QFile::resize(workPath(), 0));
            else if (TestFiles::writeBytes(workPath() + ".other", QByteArray("other")))
                QVERIFY(::rename(QFile::encodeName(workPath() + ".other").constData(),
                                 QFile::encodeName(workPath()).constData())
                        == 0);
            if (change.endsWith("rows"))
                QVERIFY(workFile->SaveRowsToWork({3, 4}));
            else
                QVERIFY(workFile->SaveRowToWork(3));
        }
        const QStringList expected = QStringList{gProject->BatchName()} + gridRows();
        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(QStringList{gProject->BatchName()} + gridRows(), expected);
        QVERIFY(script->records().isEmpty());
    }

    void fileSystemWithoutPermissionsTakesTheWrites_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("written");
        QTest::newRow("ENOSYS-fat-through-fuse") << ENOSYS << true;
        QTest::newRow("ENOTSUP") << ENOTSUP << true;
        QTest::newRow("EPERM") << EPERM << true;
        QTest::newRow("EIO-still-fails") << EIO << false;
    }

    // A file system that cannot narrow a file's permissions (fchmod fails
    // with ENOSYS, ENOTSUP or EPERM) still takes the work file and a save
    // over an existing batch file; any other failure is still one.
    void fileSystemWithoutPermissionsTakesTheWrites()
    {
        QFETCH(int, code);
        QFETCH(bool, written);
        static int failure = 0;
        failure = code;
        SetFileModeCallForTests([](int, unsigned int) {
            errno = failure;
            return -1;
        });
        const auto restore = qScopeGuard([] { SetFileModeCallForTests(nullptr); });

        loadLongBatch(12, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        workFile->StartNewWorkfile();
        if (!written)
            script->answer("Ok");
        QCOMPARE(workFile->SaveBatchToWork(), written);
        if (written) {
            QVERIFY(script->records().isEmpty());
        } else {
            QVERIFY(script->records().at(0).prompt.startsWith(
                QStringLiteral("Pelkar cannot write its work file:\r\n") + workPath()
                + QStringLiteral("\r\n") + TestFiles::systemErrorText(EIO)
                + QStringLiteral("\r\n")));
        }

        const QString batch = homePath("1911B1S0123.ZEL");
        QVERIFY(TestFiles::writeBytes(batch, QByteArray("old\r\n")));
        QString reason;
        QCOMPARE(WriteFileWholeMarked(batch, QByteArray("new\r\n"), &reason), written);
        QCOMPARE(TestFiles::readBytes(batch), written ? QByteArray("new\r\n") : "old\r\n");
        QCOMPARE(reason, written ? QString() : TestFiles::systemErrorText(EIO));
        if (!written)
            return;
        const QStringList expected = gridRows();
        crash();
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(gridRows(), expected);
    }

    // A work file grown by a long tail of nothing (a sparse file): the rows
    // come back, the tail is told as damage and is neither read to its end
    // nor copied.
    void tailOfNothingIsDamageNotCopied()
    {
        loadBatch();
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        const QStringList rows = gridRows();
        crash();
        {
            QFile file(workPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(file.size() + 64 * 1024 * 1024));
        }
        const QString kept = workPath() + kStamp;
        script->answer("Ok");
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(gridRows(), rows);
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QStringLiteral("Some of your work could not be recovered.\r\nThe work file "
                                "holds nothing from the record for row 8 on, and was not read "
                                "further.\r\nYour work file as it was has been kept as ")
                     + kept + "\r\n" + kReport + QStringLiteral("\r\nClick Ok to continue"));
        QVERIFY(!QFile::exists(clsWorkFile::BackupPath()));
        QVERIFY(QFileInfo(workPath()).size() < 64 * 1024);
    }

    // A rebuild that brings back fewer entries than the batch file holds
    // says so, and the save that would shorten the file asks first.
    void shorterRebuildIsToldAndItsSaveAsks()
    {
        loadLongBatch(40, QStringLiteral("1911B1S0123.ZEL"), QStringLiteral("NAME"));
        QVERIFY(QDir().mkpath(gProject->SavePath()));
        const QString batch = QDir(gProject->SavePath()).filePath(gProject->BatchName());
        QVERIFY(gTranscription->SaveData(false));
        const QByteArray saved = TestFiles::readBytes(batch);
        const qsizetype lines = saved.count('\n');
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveBatchToWork());
        const QByteArray whole = workBytes();
        crash();
        // Two rows reached the work file.
        QVERIFY(TestFiles::writeBytes(workPath(), whole.left(13 * kRecord)));

        script->answer({QStringLiteral("Ok"), QStringLiteral("No")});
        QVERIFY(workFile->RestoreWorkfile());
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records().at(0).prompt,
                 QStringLiteral("Your batch file 1911B1S0123.ZEL holds 40 entries, but only 2 "
                                "came back from the work file.\r\nPelkar will ask before a save "
                                "leaves the batch file shorter."));
        QVERIFY(!gTranscription->SaveData(false));
        QCOMPARE(script->records().size(), 2);
        QCOMPARE(script->records().at(1).prompt,
                 QStringLiteral("The batch file 1911B1S0123.ZEL holds ") + QString::number(lines)
                     + QStringLiteral(" lines; saving the recovered batch would leave it with ")
                     + QString::number(lines - 38)
                     + QStringLiteral(".\r\nSome of your work may not have come back after the "
                                      "crash.\r\nDo you want to save over it all the same?"));
        QCOMPARE(TestFiles::readBytes(batch), saved);

        // Agreed once, the batch is saved as it stands, and asked no more.
        script->answer(QStringLiteral("Yes"));
        QVERIFY(gTranscription->SaveData(false));
        QCOMPARE(TestFiles::readBytes(batch).count('\n'), lines - 38);
        grid->setRows(grid->Rows() - 1);
        QVERIFY(gTranscription->SaveData(false));
        QCOMPARE(script->records().size(), 3);
    }

    // ---- Lifetime ------------------------------------------------------------------

    void handleValueFollowsTheOpenFile()
    {
        QCOMPARE(handleValue(), QStringLiteral("<unset>"));
        workFile->StartNewWorkfile();
        QCOMPARE(handleValue(), QStringLiteral("1"));
        QVERIFY(workFile->WorkExists());
        workFile->CloseWork();
        QCOMPARE(handleValue(), QStringLiteral("-1"));
        QVERIFY(workFile->WorkExists());

        // Released at an orderly shut-down: the file goes.
        workFile->DeleteWhenReleased();
        workFile.reset();
        QVERIFY(!QFile::exists(workPath()));
        QCOMPARE(handleValue(), QStringLiteral("-1"));
    }

    // Released without the close-down's word (a run ended from outside), the
    // file stays for the next start's recovery, closed.
    void workFileStaysWhenReleasedWithoutCloseDown()
    {
        loadBatch();
        workFile->StartNewWorkfile();
        QVERIFY(workFile->SaveHeaderToWork());
        QVERIFY(workFile->SaveGridToWork());
        workFile.reset();
        QCOMPARE(workBytes(), golden("workfile-load"));
        QCOMPARE(handleValue(), QStringLiteral("-1"));
    }

    // The work file holds the batch being typed: the user's alone.
    void workFileIsTheUsersAlone()
    {
        workFile->StartNewWorkfile();
        QVERIFY(workFile->WorkExists());
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(workPath()).constData(), &info) == 0);
        QCOMPARE(int(info.st_mode & 0777), 0600);
    }

    // ---- Row numbers ----------------------------------------------------------------

    void renumberAllRows_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QStringList>("numbers"); // column 0 of rows 1 to 5

        // Row 3 is a "+PAGE" line and row 4 a comment; row 2 shows 10.
        QTest::newRow("P-every-row-from-1") << "P" << -1 << QStringList{"1", "2", "3", "4", "5"};
        QTest::newRow("Q-line-numbers-after-the-header")
            << "Q" << 0 << QStringList{"5", "6", "7", "8", "9"};
        QTest::newRow("D-special-rows-repeat-the-number")
            << "D" << 2 << QStringList{"0", "1", "1", "1", "2"};
        QTest::newRow("from-row-3-counts-on-from-the-row-above")
            << "P" << 3 << QStringList{"1", "10", "11", "12", "13"};
    }

    void renumberAllRows()
    {
        QFETCH(QString, mode);
        QFETCH(int, fromRow);
        QFETCH(QStringList, numbers);

        gProject->setEventType(EventType::Births);
        gProject->setIYear(1911);
        gProject->setQtr(1);
        gProject->setPage(QStringLiteral("7"));
        gProject->setRowNumbering(mode);
        gTranscription->SetupInputGrid();
        gTranscription->AddLine1();
        grid->setRows(6);
        grid->setTextMatrix(2, 1, QStringLiteral("SMITH"));
        grid->setTextMatrix(2, 0, QStringLiteral("10"));
        grid->setTextMatrix(3, 1, QStringLiteral("+PAGE,8"));
        grid->setTextMatrix(4, 1, QStringLiteral("#COMMENT, faint"));
        grid->setTextMatrix(5, 1, QStringLiteral("JONES"));

        gTranscription->RenumberAllRows(fromRow);
        QStringList shown;
        for (int r = 1; r < grid->Rows(); ++r)
            shown << grid->TextMatrix(r, 0);
        QCOMPARE(shown, numbers);
        QCOMPARE(grid->cellBackColorAt(3, 1), Transcription::kHeaderGreen);
        QVERIFY(grid->Redraw());
    }
};

PELKAR_TEST(tst_WorkFile)
#include "tst_WorkFile.moc"
