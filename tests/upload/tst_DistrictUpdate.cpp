// A new district file from the upload reply or fetched from the server:
// installed with a dated copy of the old one, the version recorded only
// after, the list read again; refused, and told, when it gives the district
// reader no district or cannot be written. The district request, and the
// connection check before an upload.

#include "UploadFixture.h"

#include "core/LineReader.h"
#include "core/SettingsFileStore.h"
#include "lists/Districts.h"
#include "upload/DistrictUpdate.h"
#include "upload/InternetConnection.h"

using namespace TestFiles;
using namespace UploadTest;

namespace {

// The district file every case starts from: one district, CR LF line ends, ten fields split by
// '|'. verifyUntouched compares the file on disk with it byte for byte, and verifyInstalled
// expects it back in the dated copy.
const QByteArray kOldFile = "OLDTOWN|1837|1|9999|4|1a|1b|1c|1d|1e\r\n";
// Three districts with bare line feeds, as a server sends them, both inside the update element and
// as a fetched body.
const QByteArray kNewLines = "ALPHA|1837|1|9999|4|2a|2b|2c|2d|2e\nBETA|1837|1|9999|4|3a|3b|3c|3d|3e\n"
                             "GAMMA|1837|1|9999|4|4a|4b|4c|4d|4e\n";
// The same three lines with each line feed turned to CR LF: the bytes expected on disk after an
// update sent inside the reply. A fetched body also keeps its last line feed, so those cases
// expect one more CR LF.
const QByteArray kNewFile = "ALPHA|1837|1|9999|4|2a|2b|2c|2d|2e\r\nBETA|1837|1|9999|4|3a|3b|3c|3d|3e\r\n"
                            "GAMMA|1837|1|9999|4|4a|4b|4c|4d|4e\r\n";
// The name the tests expect for the copy of the old file in the Files folder. Installing cases
// read it back, and refused cases check that it does not exist.
const QString kBackup = QStringLiteral("CopyofDistrictFile140326092653.txt");

// Builds the update element a reply carries. The key goes in raw, with no quotes added, so cases
// can pass blanks, quotes or a carriage return as a server might write them. Empty lines give a
// reply that names a version without the file, which makes the code fetch the file by GET.
QByteArray update(const QByteArray &key, const QByteArray &lines)
{
    return "<update file=\"pelkar/Districts.txt\" key=" + key + ">\n" + lines + "</update>\n";
}

// A connection probe that never touches the network: it answers with the reachability it was built
// with and records every host and port it was asked about.
class ScriptedProbe : public ConnectionProbe
{
public:
    explicit ScriptedProbe(bool reachable) : mReachable(reachable) {}
    // The timeout argument is ignored. done runs through a queued call on context, so the answer
    // arrives only once the event loop turns. This is why connectionCheck can check that no result
    // has come back straight after CheckInternetConnection returns. Example:
    // probe("ping.quorvel.example", 80, …) appends "ping.quorvel.example:80".
    void probe(const QString &host, int port, int, QObject *context,
               std::function<void(bool)> done) override
    {
        asked << host + u':' + QString::number(port);
        QMetaObject::invokeMethod(context, [done, r = mReachable] { done(r); },
                                  Qt::QueuedConnection);
    }
    // Static, because setProbe takes ownership of the probe and the test keeps no handle to it.
    // setUpCase clears it, so each case sees only its own calls.
    static inline QStringList asked;

private:
    bool mReachable;
};

} // namespace

// The upload fixture plus an installed district file that has already been read. Each slot queues
// server replies in the order they will be requested, and queues answers for the message boxes it
// expects. It then checks the file bytes, the copy, the version in memory and in the settings
// file, and the re-read list.
class tst_DistrictUpdate : public UploadFixture
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        UploadFixture::setUpCase();
        gProject->setIYear(1911);
        gProject->setQtr(3);
        gProject->setIVnf(1);
        // The old file must be written before the districts object is created and reads it. That
        // way every case starts with the list {"OLDTOWN"}, which verifyUntouched relies on.
        QVERIFY(writeBytes(districtFile(), kOldFile));
        ProgramObjects::createDistricts();
        QVERIFY(gDistricts->Read_Districts());
        ScriptedProbe::asked.clear();
    }
    void tearDownCase() override
    {
        // Removes the scripted probe before the fixture releases the program objects, so a probe
        // from connectionCheck cannot outlive its case.
        ConnectionCheck::setProbe(nullptr);
        UploadFixture::tearDownCase();
    }

    QString filesFile(const QString &name) const { return homePath("data/Files/" + name); }
    QString districtFile() const { return filesFile("Pelkar_Districts.txt"); }
    // The names the program holds now, not those on disk. After an install this shows whether the
    // list was read again.
    static QStringList names()
    {
        QStringList n;
        for (const DistrictRecord &r : gDistricts->records())
            n << r.Name;
        return n;
    }
    // Read raw as Latin-1 so that checks on the version line see its exact CR LF ending.
    QString settingsText() const
    {
        return QString::fromLatin1(readBytes(homePath("data/Pelkarini.txt")));
    }
    // What a refused or failed update must leave: the old bytes, the fixture's version "41", and
    // the one old district still listed.
    void verifyUntouched()
    {
        QCOMPARE(readBytes(districtFile()), kOldFile);
        QCOMPARE(gProject->DistrictVersion(), QString("41"));
        QCOMPARE(names(), QStringList{"OLDTOWN"});
    }
    // bytes defaults to the file as installed from an update inside the reply. Fetched cases pass
    // the body with its extra empty last line.
    void verifyInstalled(const QString &version, const QByteArray &bytes = kNewFile)
    {
        QCOMPARE(readBytes(districtFile()), bytes);
        QCOMPARE(readBytes(filesFile(kBackup)), kOldFile);
        QCOMPARE(gProject->DistrictVersion(), version);
        // The version must reach the settings file as a whole line, not only the in-memory
        // project.
        QVERIFY(settingsText().contains("DistrictFileVersion=" + version + "\r\n"));
        QCOMPARE(names(), (QStringList{"ALPHA", "BETA", "GAMMA"}));
    }

private slots:
    void sentWithTheReply()
    {
        // The reply carries both the upload result and the new file. The one scripted "Ok" answers
        // the message that tells of the new file.
        mServer->enqueue(LoopbackServer::reply(ok(update("42", kNewLines))));
        script->answer("Ok");
        upload();
        const UploadOutcome &o = mOutcomes.first();
        QCOMPARE(o.sAsName, QString("1911B1A0001 uploaded successfully\r\nI downloaded a new District File"));
        QVERIFY(o.bNewDistrictFile);
        verifyInstalled("42");
        QCOMPARE(script->records().first().prompt,
                 QString("I have downloaded a new version of the District File.\r\nThere is nothing that you need to do"));
        QVERIFY(log().contains("FrmUpdate got District File"));
    }

    // A failed upload whose reply carried a district file still installs it.
    void sentWithAFailure()
    {
        // No message answer is queued: this case checks only the outcome's reason and that the
        // file was installed.
        mServer->enqueue(LoopbackServer::reply(failed("USERNOTKNOWN", update("42", kNewLines))));
        upload();
        QCOMPARE(mOutcomes.first().sReason,
                 failText("Error in Upload.  Your file was NOT sent.  The UserID you specified is "
                          "not known by Quorvel.")
                         + "\r\nI downloaded a new District File");
        verifyInstalled("42");
    }

    // A reply that names a version without the file: the file is fetched by
    // GET, and installed when the district reader finds districts in it,
    // as received.
    void fetched_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QByteArray>("installed"); // empty: nothing installed
        QTest::addColumn<QString>("readerSays");    // what the reader tells of the new file
        // The body ends with a line feed, so the installed file ends with an empty line: kNewFile
        // plus one CR LF.
        QTest::newRow("ok") << LoopbackServer::http(200, kNewLines) << kNewFile + "\r\n" << "";
        QTest::newRow("not-found") << LoopbackServer::http(404, kNewLines) << QByteArray() << "";
        QTest::newRow("empty") << LoopbackServer::http(200, "") << QByteArray() << "";
        QTest::newRow("error-page") << LoopbackServer::http(200, "<html><body>Sorry</body></html>\n")
                                    << QByteArray() << "";
        // The header promises 500 bytes but fewer come before the connection ends. The cut-off
        // transfer is refused even though its whole lines hold districts.
        QTest::newRow("transfer-cut-off")
                << "HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + kNewLines + "DELTA|1837|1"
                << QByteArray() << "";
        // A server sending far beyond any real district file: refused as
        // it comes, never held whole nor installed.
        QTest::newRow("far-beyond-any-district-file")
                << LoopbackServer::http(200, kNewLines.repeated(330000)) << QByteArray() << "";
        // A heading and an end line are kept as received. The reader skips them, so the file still
        // gives districts and is installed.
        QTest::newRow("heading-and-end-lines")
                << LoopbackServer::http(200, "Districts\n" + kNewLines + "END\n")
                << "Districts\r\n" + kNewFile + "END\r\n\r\n" << "";
        // Installed, because the whole lines give districts. The reader tells of the broken last
        // line in a message of its own, which needs a second scripted answer.
        QTest::newRow("last-line-broken")
                << LoopbackServer::http(200, kNewLines + "DELTA|1837|1")
                << kNewFile + "DELTA|1837|1\r\n"
                << "Invalid line in district file = DELTA|1837|1";
    }
    void fetched()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QByteArray, installed);
        QFETCH(QString, readerSays);
        // The first reply names version 43 with no lines. The second queued reply answers the GET
        // that follows, so the order of enqueue matters.
        mServer->enqueue(LoopbackServer::reply(ok(update("43", ""))));
        mServer->enqueue(LoopbackServer::reply(answer));
        // One answer for each message box the row expects: the reader's complaint, then the notice
        // of a new file.
        if (!readerSays.isEmpty())
            script->answer("Ok");
        if (!installed.isEmpty())
            script->answer("Ok");
        upload();
        // The upload, then the GET for the file; nothing more.
        QCOMPARE(mServer->requests().size(), 2);
        // The fetch path is the update's file name under /addons/.
        QVERIFY(mServer->requests()[1].startsWith("GET /addons/pelkar/Districts.txt HTTP/1.1\r\n"));
        const UploadOutcome &o = mOutcomes.first();
        // The upload itself succeeded, so bResult is true whether or not the fetched file was
        // installed.
        QVERIFY(o.bResult);
        if (!readerSays.isEmpty()) {
            QVERIFY(!script->records().isEmpty());
            QCOMPARE(script->records().first().prompt, readerSays);
        }
        if (!installed.isEmpty()) {
            QCOMPARE(o.sAsName, QString("1911B1A0001 uploaded successfully\r\nI downloaded a new district "
                                        "file\r\nI downloaded a new District File"));
            // The body's last line feed gives an empty last line.
            verifyInstalled("43", installed);
            QVERIFY(log().contains("DownloadDistrictFile ended Ok"));
        } else {
            QCOMPARE(o.sAsName,
                     "1911B1A0001 uploaded successfully\r\nWarning: I found the start of a new district "
                     "file\r\nbut no terminator.\r\nPlease send the Upload log to support@quorvel.example"
                     "\r\nYour log can be found at:\r\n"
                             + homePath("data/UploadLog.TXT"));
            // None of the failed fetches may change the file, the version or the list.
            verifyUntouched();
            QVERIFY(log().contains("Error in Download, error="));
            // No copy is made when the fetch fails, so the copy comes only once there is a file to
            // write.
            QVERIFY(!QFile::exists(filesFile(kBackup)));
        }
    }

    // The key as servers write it: blanks around it or quotes are not part
    // of the version. A key that is still no number refuses the update
    // only: the server accepted the upload, and says so.
    void updateKeyAsWritten_data()
    {
        QTest::addColumn<bool>("download"); // a district request, not an upload
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<bool>("fetched");   // no lines in the reply: the file comes by GET
        QTest::addColumn<QString>("version"); // empty: the update is refused
        // Blanks around the digits are trimmed, so "48 " records version 48.
        QTest::newRow("blank after") << false << QByteArray("48 ") << false << "48";
        QTest::newRow("blank before") << false << QByteArray(" 48") << false << "48";
        QTest::newRow("in quotes") << false << QByteArray("\"43\"") << false << "43";
        QTest::newRow("in quotes, blanks around") << false << QByteArray("  \"43\" ") << false << "43";
        QTest::newRow("blank after, fetched") << false << QByteArray("48 ") << true << "48";
        QTest::newRow("in quotes, fetched") << false << QByteArray("\"43\"") << true << "43";
        QTest::newRow("download, blank after") << true << QByteArray("48 ") << false << "48";
        QTest::newRow("download, in quotes") << true << QByteArray("\"43\"") << false << "43";
        // A key that is still not a number after trimming refuses the update, but never the
        // upload.
        QTest::newRow("letters") << false << QByteArray("4x") << false << "";
        QTest::newRow("blank inside") << false << QByteArray("4 8") << false << "";
        QTest::newRow("empty quotes") << false << QByteArray("\"\"") << false << "";
        QTest::newRow("quote on one side") << false << QByteArray("\"43") << false << "";
        // The carriage return makes the key no number, so the update is refused and nothing after
        // the carriage return is recorded as the version.
        QTest::newRow("carriage return inside")
                << false << QByteArray("45\rSuppFile1=/some/path") << false << "";
        QTest::newRow("download, letters") << true << QByteArray("4x") << false << "";
    }
    void updateKeyAsWritten()
    {
        QFETCH(bool, download);
        QFETCH(QByteArray, key);
        QFETCH(bool, fetched);
        QFETCH(QString, version);
        // A fetched row sends an empty update, so a GET follows and needs the second queued reply.
        mServer->enqueue(LoopbackServer::reply(ok(update(key, fetched ? "" : kNewLines))));
        if (fetched)
            mServer->enqueue(LoopbackServer::reply(LoopbackServer::http(200, kNewLines)));
        if (!version.isEmpty())
            script->answer("Ok");
        // A district request is waited on only until the first outcome, without upload's extra
        // wait for a second one.
        if (download) {
            conversation().GetDistrictFile(false);
            QTRY_VERIFY(!mOutcomes.isEmpty());
        } else {
            upload();
        }
        const UploadOutcome &o = mOutcomes.first();
        const QString refused = "The new District File could not be installed: its version is "
                                "not a number\r\nYour District File has not been changed";
        if (version.isEmpty()) {
            // A refused key fails a district request but leaves an upload successful. For the
            // "letters" row: download is false, so bResult is true and sAsName is "1911B1A0001
            // uploaded successfully\r\n" followed by the refusal text.
            QCOMPARE(o.bResult, !download);
            QCOMPARE(download ? o.sReason : o.sAsName,
                     download ? refused : "1911B1A0001 uploaded successfully\r\n" + refused);
            verifyUntouched();
            QVERIFY(script->records().isEmpty());
            // With the key refused, no GET is sent even for a reply without lines.
            QCOMPARE(mServer->requests().size(), 1);
            QVERIFY(log().contains("Error: the update's key= is not a number - update refused"));
            return;
        }
        QVERIFY(o.bResult);
        QVERIFY(o.bNewDistrictFile);
        if (download)
            QCOMPARE(o.sAsName, QString("Download Ended Ok\r\nI downloaded a new District File"));
        else if (fetched)
            QCOMPARE(o.sAsName, QString("1911B1A0001 uploaded successfully\r\nI downloaded a new "
                                        "district file\r\nI downloaded a new District File"));
        else
            QCOMPARE(o.sAsName, QString("1911B1A0001 uploaded successfully\r\nI downloaded a new "
                                        "District File"));
        // A fetched body keeps its last line feed as an empty last line.
        verifyInstalled(version, fetched ? kNewFile + "\r\n" : kNewFile);
        // The reply alone, or the reply plus one GET for the file.
        QCOMPARE(mServer->requests().size(), fetched ? 2 : 1);
    }

    // Whether a text gives the district reader a district: lines the reader
    // skips or tells of do not refuse it.
    void districtFileCheck_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("district");
        // Rows marked true may hold lines the reader skips, such as a heading, a comment, a blank
        // or END, or a broken line, as long as at least one line is a district.
        QTest::newRow("districts") << QString(kNewLines) << true;
        QTest::newRow("heading-comment-blank-and-end")
                << "Districts\n# made today\n\n" + QString(kNewLines) + "END" << true;
        QTest::newRow("broken-line-among-districts")
                << "A line of some length\n" + QString(kNewLines) << true;
        // Surrounding blanks and a CR LF ending still leave a district line.
        QTest::newRow("crlf-and-blanks") << "  ALPHA|1837|1|9999|4|2a|2b|2c|2d|2e  \r\n" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("short-lines-only") << "Districts\nEND\n" << false;
        QTest::newRow("comment-only") << "#ALPHA|1837|1|9999|4|2a|2b|2c|2d|2e\n" << false;
        QTest::newRow("error-page") << "<html><body>Sorry, not today</body></html>\n" << false;
        // Nine fields is one short, so this line is not a district and nothing else in the text
        // is.
        QTest::newRow("nine-fields") << "ALPHA|1837|1|9999|4|2a|2b|2c|2d\n" << false;
        // The second field must be a number; "18x7" makes the only line no district.
        QTest::newRow("year-not-a-number") << "ALPHA|18x7|1|9999|4|2a|2b|2c|2d|2e\n" << false;
    }
    void districtFileCheck()
    {
        QFETCH(QString, text);
        QFETCH(bool, district);
        QCOMPARE(LooksLikeDistrictFile(text), district);
    }

    // A reply whose update gives the reader no district: the upload stands,
    // the transcriber is told, the old file and version stay.
    void sentWithoutADistrict()
    {
        // The update holds only a line that is no district, so the check refuses it before any
        // copy is made.
        mServer->enqueue(LoopbackServer::reply(ok(update("42", "Sorry, no file today\n"))));
        upload();
        QCOMPARE(mOutcomes.first().sAsName,
                 QString("1911B1A0001 uploaded successfully\r\nThe new District File could not be "
                         "installed: it holds no districts\r\nYour District File has not been "
                         "changed"));
        QVERIFY(!mOutcomes.first().bNewDistrictFile);
        verifyUntouched();
        QVERIFY(!QFile::exists(filesFile(kBackup)));
    }

    // A write that fails leaves the old file and version, and says why.
    void writeFails()
    {
        // Forty lines of 35 or 36 bytes, about 1430 bytes in all before CR LF, against the 200
        // allowed below. The old file is 38 bytes, so its copy fits while the new file's write
        // fails.
        QByteArray many;
        for (int i = 0; i < 40; ++i)
            many += "TOWN" + QByteArray::number(i) + "|1837|1|9999|4|1a|1b|1c|1d|1e\n";
        mServer->enqueue(LoopbackServer::reply(ok(update("42", many))));
        {
            // The limit holds only for this block, so the reads made by the checks below are not
            // affected by it.
            FileSizeLimit limit(200);
            upload();
        }
        const QString told = mOutcomes.first().sAsName;
        QVERIFY2(told.startsWith("1911B1A0001 uploaded successfully\r\nThe new District File could "
                                 "not be installed: it could not be written ("),
                 qPrintable(told));
        QVERIFY(told.endsWith(")\r\nYour District File has not been changed"));
        QVERIFY(!mOutcomes.first().bNewDistrictFile);
        verifyUntouched();
        // The copy of the old file was made before the write.
        QCOMPARE(readBytes(filesFile(kBackup)), kOldFile);
    }

    // The district request: "??" (or "XX" when forced) in place of the
    // version; its end is known by the outcome's kind, not by its text.
    void districtRequest()
    {
        // A plain OK with no update element means no newer file is sent. The scripted "Ok" answers
        // the "latest file" message.
        mServer->enqueue(LoopbackServer::reply(ok()));
        script->answer("Ok");
        conversation().GetDistrictFile(false);
        QTRY_VERIFY(!mOutcomes.isEmpty());
        const UploadOutcome &o = mOutcomes.first();
        QVERIFY(o.bResult);
        QVERIFY(o.bDistrictRequest);
        QVERIFY(!o.bNewDistrictFile);
        QCOMPARE(o.sAsName, QString("Download Ended Ok"));
        QVERIFY(mServer->requests().first().contains("\r\n\r\npelkar/Districts.txt:??\r\n--Pelkarxyxy\r\n--\r\n\r\n"));
        QVERIFY(!mServer->requests().first().contains("content2"));
        QCOMPARE(script->records().first().prompt, QString("You already have the latest District File"));
        verifyUntouched();
    }
    void districtRequestForced()
    {
        // The forced request gets a new file inside the reply, version 44. One "Ok" answers its
        // notice.
        mServer->enqueue(LoopbackServer::reply(ok(update("44", kNewLines))));
        script->answer("Ok");
        conversation().GetDistrictFile(true);
        QTRY_VERIFY(!mOutcomes.isEmpty());
        QVERIFY(mServer->requests().first().contains("pelkar/Districts.txt:XX\r\n"));
        QCOMPARE(mOutcomes.first().sAsName, QString("Download Ended Ok\r\nI downloaded a new District File"));
        QVERIFY(mOutcomes.first().bNewDistrictFile);
        QCOMPARE(script->records().first().prompt, QString("I've download a new version of the District File"));
        verifyInstalled("44");
    }
    // A district request whose file is refused has failed, whatever the
    // reply said.
    void districtRequestRefused()
    {
        // The reply says OK, but its update holds no districts. The request is therefore reported
        // as failed, and no message box is shown.
        mServer->enqueue(LoopbackServer::reply(ok(update("44", "Sorry, no file today\n"))));
        conversation().GetDistrictFile(false);
        QTRY_VERIFY(!mOutcomes.isEmpty());
        QVERIFY(!mOutcomes.first().bResult);
        QCOMPARE(mOutcomes.first().sReason,
                 QString("The new District File could not be installed: it holds no districts\r\n"
                         "Your District File has not been changed"));
        QVERIFY(script->records().isEmpty());
        verifyUntouched();
    }
    void districtRequestFetchFails()
    {
        mServer->enqueue(LoopbackServer::reply(ok(update("43", ""))));
        // The GET for version 43 fails with status 500, so the district request ends with the
        // download error.
        mServer->enqueue(LoopbackServer::reply(LoopbackServer::http(500, "")));
        conversation().GetDistrictFile(false);
        QTRY_VERIFY(!mOutcomes.isEmpty());
        QCOMPARE(mOutcomes.first().sReason,
                 "Error in download District File: I found the start of the new file\r\nbut no "
                 "terminator.\r\nPlease send the Upload log to support@quorvel.example\r\nYour log "
                 "can be found at:\r\n"
                         + homePath("data/UploadLog.TXT"));
        verifyUntouched();
    }
    void districtRequestWithoutSubmitter()
    {
        // A submitter of only blanks counts as missing. The outcome comes before the call returns,
        // and no connection is ever made.
        gProject->setSubmitter("   ");
        conversation().GetDistrictFile(false);
        QCOMPARE(mOutcomes.size(), 1);
        QCOMPARE(mOutcomes.first().sReason, QString("Missing Quorvel Username or Password."));
        QCOMPARE(mServer->connections(), 0);
    }

    // The connection check: the probe goes to the Web/Ping host; an
    // unreachable host asks whether to go on.
    void connectionCheck_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("goOn");
        QTest::newRow("reachable") << true << "" << true;
        QTest::newRow("unreachable-ok") << false << "Ok" << true;
        QTest::newRow("unreachable-cancel") << false << "Cancel" << false;
    }
    void connectionCheck()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, answer);
        QFETCH(bool, goOn);
        ConnectionCheck::setProbe(std::make_unique<ScriptedProbe>(reachable));
        // The upload site differs from the Ping host, so the probe's target shows that the
        // Web/Ping setting is used.
        gProject->setSite("up.quorvel.example");
        // Write the settings file, clear the cached store, then reload the project values. Without
        // the clear, the reload would not see Ping.
        QVERIFY(writeBytes(homePath("data/Pelkarini.txt"), "[Web]\r\nPing=ping.quorvel.example\r\n"));
        ClearIniStore();
        gProject->GetRegistryValues();
        if (!answer.isEmpty())
            script->answer(answer);
        InternetConnection check;
        QList<bool> results;
        connect(&check, &InternetConnection::Checked, this, [&](bool b) { results << b; });
        check.CheckInternetConnection();
        // The probe answers through the event loop, so no result can exist yet.
        QVERIFY(results.isEmpty());
        QTRY_COMPARE(results.size(), 1);
        QCOMPARE(results.first(), goOn);
        // The Ping host is probed on port 80, and only once.
        QCOMPARE(ScriptedProbe::asked, QStringList{"ping.quorvel.example:80"});
        if (!answer.isEmpty()) {
            const MessageRecord &r = script->records().first();
            QCOMPARE(r.kind, QString("custom"));
            QCOMPARE(r.style, 32515);
            QCOMPARE(r.buttons, (QStringList{"Ok", "Cancel"}));
            QVERIFY(r.prompt.startsWith("I could not find an internet connection.\r\n"));
            QVERIFY(r.prompt.endsWith("or Click Cancel and try it again later.\r\n"));
        }
    }

    // The TCP probe itself, against the loopback server and a closed port.
    void tcpProbe()
    {
        // The real probe: the open loopback port must answer true and the refused port false. The
        // second result is negated so both rows read true.
        TcpConnectionProbe probe;
        QList<bool> results;
        probe.probe("127.0.0.1", mServer->port(), kHangMsecs, this, [&](bool b) { results << b; });
        probe.probe("127.0.0.1", LoopbackServer::refusedPort(), kHangMsecs, this,
                    [&](bool b) { results << !b; });
        QTRY_COMPARE(results.size(), 2);
        QCOMPARE(results, (QList<bool>{true, true}));
    }
};

PELKAR_TEST(tst_DistrictUpdate)
#include "tst_DistrictUpdate.moc"
