// The upload conversation against a loopback server: every reply the server
// can give, redirects, the replace question, resets against closes,
// refusals, stalls, the watchdog, the upload log, and the one outcome each
// request ends with.

#include "PeakMemory.h"
#include "UploadFixture.h"

#include "upload/UploadRequest.h"
#include "upload/WinsockControl.h"

#include <QFileInfo>

#include <algorithm>

using namespace TestFiles;
using namespace UploadTest;

// Drives whole upload conversations against loopback servers and checks the single outcome each
// request produces, together with the requests the server received and the lines written to the
// upload log. Each test queues one or more scripted server behaviours on mServer: replies, resets,
// closes, stalls or endless streams. It answers any questions through script, then starts the
// upload and waits for an outcome. Data-driven rows cover every reply text, and the remaining
// tests each cover one path: replacing an existing file, redirects, retries, the watchdog,
// cancelling, missing credentials and progress reporting.
class tst_UploadConversation : public UploadFixture
{
    Q_OBJECT

private slots:
    // Every reply of the server, through the whole conversation.
    void replies_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QString>("text"); // sAsName on success, sReason on failure ("%1" the batch path)
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("logLine");
        // Prefix shared by the server's refusal reasons; note the two spaces after each sentence,
        // which the comparison requires exactly.
        const QString refused = "Error in Upload.  Your file was NOT sent.  ";
        // The "%1" is replaced by the batch file path in replies(), so the reason ends by naming
        // the file that was not sent.
        const QString unrecognised = "There was no recognised response from Quorvel.   : %1";
        // A plain OK reply leaves sInfoMsg empty, and the success text goes into sAsName.
        QTest::newRow("ok") << ok() << true << "1911B1A0001 uploaded successfully" << ""
                            << "Got OK Reply";
        // The lines of an information block are joined with "\r\n" into sInfoMsg, with no trailing
        // break after the last line.
        QTest::newRow("ok-with-information")
                << ok("<information>\nNews line 1\nNews line 2\n</information>\n") << true
                << "1911B1A0001 uploaded successfully" << "News line 1\r\nNews line 2"
                << "Got OK Reply";
        // A WARNINGS result still succeeds: the warning lines follow a fixed preamble in sAsName,
        // and the log line appends them directly after "Warnings were:-".
        QTest::newRow("warnings")
                << LoopbackServer::tagged("<FILEUPLOAD RESULT=WARNINGS\n<warnings>\nPage 3 odd\n</warnings>\n</FILEUPLOAD>\n")
                << true
                << "1911B1A0001 Uploaded successfully.\r\nHowever, Quorvel issued the following warning(s)...\r\nPage 3 odd"
                << "" << "Got Warning Reply - Warnings were:-Page 3 odd";
        // The reason is given here in mixed case, and the errors block supplies the text after
        // "due to:-".
        QTest::newRow("malformed-request")
                << failed("MalformedRequest", "<errors>\nno boundary\n</errors>\n") << false
                << refused + "Quorvel has reported a Malformed Request due to:-no boundary : %1" << ""
                << "Got Malformed Request";
        QTest::newRow("system-error-reason") << failed("SYSTEMERROR") << false
                                             << refused + "Quorvel has reported a System Error. : %1"
                                             << "" << "Got System Error";
        QTest::newRow("user-not-known") << failed("USERNOTKNOWN") << false
                                        << refused + "The UserID you specified is not known by Quorvel. : %1"
                                        << "" << "Got Unknown User";
        QTest::newRow("password-failed") << failed("PASSWORDFAILED") << false
                                         << refused + "The password you specified is incorrect for that UserID. : %1"
                                         << "" << "Got Incorrect Password";
        QTest::newRow("account-suspended") << failed("ACCOUNTSUSPENDED") << false
                                           << refused + "The SubmitterID you specified is suspended. Contact your Coordinator. : %1"
                                           << "" << "Got Account Suspended";
        QTest::newRow("needs-challenge") << failed("NEEDSCHALLENGE") << false
                                         << refused + "The UserID you specified has not completed registration. : %1"
                                         << "" << "Got Needs Challenge";
        QTest::newRow("file-does-not-exist") << failed("FILEDOESNOTEXIST") << false
                                             << refused + "The file we were replacing no longer exists!\r\n : %1"
                                             << "" << "Got File DoesNOTExist Reply";
        // Several error lines are joined with "\r\n" after a two-space gap following "Error(s):-".
        QTest::newRow("syntax-error")
                << failed("SYNTAXERROR", "<errors>\nline 2 bad\nline 3 bad\n</errors>\n") << false
                << refused + "Your file contains Syntax Error(s):-  line 2 bad\r\nline 3 bad : %1" << ""
                << "Got Syntax Error";
        // With an errors block, the explanation replaces the "try again later" sentence; both
        // forms write the same log line.
        QTest::newRow("service-unavailable-explained")
                << failed("SERVICEUNAVAILABLE", "<errors>\nDown for upgrade\n</errors>\n") << false
                << refused + "Quorvel is currently not accepting files.  The following explanation was received...\r\nDown for upgrade : %1"
                << "" << "Service Unavailable - Quorvel is not accepting files";
        QTest::newRow("service-unavailable") << failed("SERVICEUNAVAILABLE") << false
                                             << refused + "Quorvel is currently not accepting files.  Please try again later. : %1"
                                             << "" << "Service Unavailable - Quorvel is not accepting files";
        // An unrecognised reason is still a refusal, and the log names the reason exactly as the
        // server sent it.
        QTest::newRow("unknown-reason") << failed("SOMETHINGNEW") << false
                                        << refused + "Quorvel has sent an Unknown Reply.\r\n : %1" << ""
                                        << "Unknown Reason - SOMETHINGNEW";
        // A failure with no reason line leaves the detail empty, so only the single space before
        // the batch path remains after the prefix.
        QTest::newRow("no-reason-line")
                << LoopbackServer::tagged("<FILEUPLOAD RESULT=FAILED\nWHY=X>\n</fileupload>\n")
                << false << refused + " %1" << "" << "Can't find Reason";
        QTest::newRow("wrong-domain-same-address")
                << failed("WRONGDOMAIN", link(0).replace(":0", ":%PORT%")) << false
                << refused + "The Quorvel machine address has changed but I haven't received a new address. : %1"
                << "" << "Got Wrong Domain - Trying different machine";
        QTest::newRow("wrong-domain-no-link") << failed("WRONGDOMAIN") << false
                                              << refused + "The Quorvel machine address has changed but I haven't received a new address. : %1"
                                              << "" << "Got Wrong Domain - Trying different machine";
        // A link block that opens but never closes gets its own reason, without the refusal prefix
        // or the batch path.
        QTest::newRow("uploadlink-without-end")
                << failed("WRONGDOMAIN", "<uploadlink>\n127.0.0.1:1\n") << false
                << "Upload Failed, missing Uploadlink" << ""
                << "Error: I found the start of a new Uploadlink but not the end";
        // The system-error text is found even in mixed case inside HTML; "%LOG%" becomes the path
        // of the upload log in the home directory.
        QTest::newRow("system-error-text")
                << LoopbackServer::tagged("<html>quorvel system ERROR</html>\n") << false
                << "Quorvel System Error\r\nPlease wait an hour and try the upload again\r\nIf the upload continues to fail then\r\n"
                   "Please send the Upload log to support@quorvel.example\r\nYour log can be found at:\r\n%LOG%"
                << "" << "SendFail Quorvel System Error";
        // A first line that closes the tag with ">" on the same line is not taken for an OK reply.
        QTest::newRow("unrecognised-first-line")
                << LoopbackServer::tagged("<FILEUPLOAD RESULT=OK>\n</fileupload>\n") << false
                << unrecognised << "" << "No recognised response";
        // A closing tag with no opening line is not a reply either.
        QTest::newRow("end-without-start")
                << LoopbackServer::tagged("</fileupload>\n") << false << unrecognised << ""
                << "No recognised response";
        // A link whose port is not a number is rejected outright, rather than followed to some
        // default port.
        QTest::newRow("uploadlink-port-not-a-number")
                << failed("WRONGDOMAIN", "<uploadlink>\nhost.example:eighty\n</uploadlink>\n")
                << false << unrecognised << "" << "No recognised response";
        // The upload was accepted; only the update, whose version cannot be
        // recorded, is refused.
        QTest::newRow("update-key-closed-on-a-later-line")
                << ok("<update file=\"pelkar/Districts.txt\" key=42\n>\nA|1837|1|9999|4|1|2|3|4|5\n</update>\n")
                << true
                << "1911B1A0001 uploaded successfully\r\nThe new District File could not be "
                   "installed: its version does not end on the line that names it\r\nYour "
                   "District File has not been changed"
                << "" << "Error: the update's key= does not end on its line - update refused";
        // What a reply names goes into the settings file: a line break in
        // it would write lines of its own there.
        QTest::newRow("uploadlink-host-with-a-line-break")
                << failed("WRONGDOMAIN",
                          "<uploadlink>\nhost.example\rSuppFile1=/some/path:80\n</uploadlink>\n")
                << false << unrecognised << "" << "No recognised response";
        // A key that is no number is not recorded either; the upload the
        // server accepted still succeeded.
        const QString keyRefused = "1911B1A0001 uploaded successfully\r\nThe new District File "
                                   "could not be installed: its version is not a number\r\nYour "
                                   "District File has not been changed";
        // Shared by the three rows below, whose update keys are all refused as not being numbers.
        const QString keyRefusedLog = "Error: the update's key= is not a number - update refused";
        // A carriage return inside the key makes the key no number, so nothing after it can reach
        // the settings file.
        QTest::newRow("update-key-with-a-line-break")
                << ok("<update file=\"pelkar/Districts.txt\" key=45\rSuppFile1=/some/path>\nA|1837|1|9999|4|1|2|3|4|5\n</update>\n")
                << true << keyRefused << "" << keyRefusedLog;
        // A key with trailing letters is refused just as one containing a line break is.
        QTest::newRow("update-key-not-a-number")
                << ok("<update file=\"pelkar/Districts.txt\" key=4x>\nA|1837|1|9999|4|1|2|3|4|5\n</update>\n")
                << true << keyRefused << "" << keyRefusedLog;
        // When warnings are also present, the refusal lines come after the warning text in
        // sAsName, and the upload still counts as a success.
        QTest::newRow("update-key-not-a-number-with-warnings")
                << LoopbackServer::tagged("<FILEUPLOAD RESULT=WARNINGS\n<warnings>\nPage 3 odd\n</warnings>\n"
                                          "<update file=\"pelkar/Districts.txt\" key=4x>\nA|1837|1|9999|4|1|2|3|4|5\n</update>\n</fileupload>\n")
                << true
                << "1911B1A0001 Uploaded successfully.\r\nHowever, Quorvel issued the following warning(s)...\r\nPage 3 odd\r\n"
                   "The new District File could not be installed: its version is not a number\r\nYour "
                   "District File has not been changed"
                << "" << keyRefusedLog;
    }
    // Runs one row: a single queued reply, a single upload, and then checks on the outcome, the
    // request count, the log and the stored settings.
    void replies()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, result);
        QFETCH(QString, text);
        QFETCH(QString, info);
        QFETCH(QString, logLine);
        // The port exists only at run time, so the placeholder is filled in before the reply is
        // queued; only the wrong-domain-same-address row contains it.
        reply.replace("%PORT%", QByteArray::number(mServer->port()));
        mServer->enqueue(LoopbackServer::reply(reply));
        upload();
        // Each row produces one request, so the first outcome is the one to check.
        const UploadOutcome &o = mOutcomes.first();
        // The batch path and log path are likewise known only at run time; rows without the
        // placeholders are left unchanged.
        text = text.replace("%1", batchPath()).replace("%LOG%", homePath("data/UploadLog.TXT"));
        QCOMPARE(o.bResult, result);
        // The result chooses the field: success text is in sAsName, failure text is in sReason,
        // and the other field must be empty.
        QCOMPARE(result ? o.sAsName : o.sReason, text);
        QCOMPARE(result ? o.sReason : o.sAsName, QString());
        QCOMPARE(o.sInfoMsg, info);
        // No row here is a district request, whatever update block the reply carries.
        QVERIFY(!o.bDistrictRequest);
        // Exactly one request: no row leads to a resend, not even a WRONGDOMAIN that points back
        // at this same server.
        QCOMPARE(mServer->requests().size(), 1);
        // The expected log line must match a whole line; the full log is printed when it does not.
        QVERIFY2(logLines().contains(logLine), qPrintable(log()));
        QVERIFY(log().contains(result ? "Upload Ok - " : "Upload Failed - "));
        // The address did not change: nothing was stored.
        QCOMPARE(gProject->Port(), int(mServer->port()));
        // The district version stays at "41" even for the update rows, because each of their keys
        // is refused.
        QCOMPARE(gProject->DistrictVersion(), QString("41"));
    }

    // The request sent is the one built from the file, its length true; the
    // log shows the head with the password masked.
    void requestSentAndLogged()
    {
        // A plain OK reply, so the only request captured is the first send.
        mServer->enqueue(LoopbackServer::reply(ok()));
        upload();
        // Rebuilds the request from the same credentials and file that the conversation used, so
        // the byte-for-byte comparison proves the conversation sends what BuildUploadRequest
        // produces.
        UploadRequest r;
        r.sUser = "sub1";
        r.sPassword = "s3cret";
        r.sFile = batchPath();
        r.sFileName = "1911B1A0001.ZEL";
        r.sUploadAs = "1911B1A0001";
        r.sDistrictVersion = "41";
        // The builder takes a pointer to the parsed batch, hence the &* on the read result.
        const auto batch = ReadBatchFile(batchPath());
        QCOMPARE(mServer->requests().first(), BuildUploadRequest(r, &*batch));
        const QString text = log();
        // The real password appears nowhere in the log.
        QVERIFY(!text.contains("s3cret"));
        QVERIFY(text.contains("14/03/2026 09:26:53 Sending Header:-\r\nPOST /cgi/zel-files.pl HTTP/1.0\r\n"));
        // The mask is eight asterisks whatever the password's length; "s3cret" has six characters.
        QVERIFY(text.contains("name=\"password\"\r\n\r\n********\r\n"));
        QVERIFY(text.contains("name=\"user\"\r\n\r\nsub1\r\n"));
        // Lines of the batch content are logged as well, each one with its time.
        QVERIFY(text.contains("09:26:53 SMITH,JOHN\r\n"));
        // Before sending, the connection step logs a wait for the previous socket to close and
        // then a reopen, both with state 0.
        QVERIFY(text.contains("09:26:53 Do_Connect waiting for socket to close: state=0 LocalPort=0\r\n"
                              "14/03/2026 09:26:53 Do_Connect Re-Opening, State=0\r\n"));
        QVERIFY(text.contains("09:26:53 Request to Sendfile " + batchPath() + " as 1911B1A0001\r\n"));
        // The outcome is the last entry written to the log.
        QVERIFY(text.endsWith("09:26:53 Upload Ok - 1911B1A0001 uploaded successfully\r\n"));
    }

    // A reply in many small packets is read once complete; a system error
    // in the first packet ends the request at once.
    void replyInPackets()
    {
        // The reply arrives split into small packets; the outcome must still carry the information
        // text, so parsing waits for the complete reply.
        mServer->enqueue(LoopbackServer::split(ok("<information>\nsplit\n</information>\n"), 7));
        upload();
        QVERIFY(mOutcomes.first().bResult);
        QCOMPARE(mOutcomes.first().sInfoMsg, QString("split"));
        // A third block is logged, which shows the reply really was read across several packets.
        QVERIFY(log().contains("Received data, Block 3"));
    }
    void systemErrorInFirstPacket()
    {
        // The system-error text comes before an otherwise valid OK reply and is split into packets
        // with it.
        mServer->enqueue(LoopbackServer::split(
                LoopbackServer::tagged("Quorvel System Error\n<FILEUPLOAD RESULT=OK\n</fileupload>\n"),
                70, 20));
        upload();
        QVERIFY(mOutcomes.first().sReason.startsWith("Quorvel System Error\r\n"));
        // The failure is logged once, so the packets that follow do not end the request again.
        QCOMPARE(log().count("SendFail"), 1);
        // The OK reply behind the error is never parsed.
        QVERIFY(!log().contains("Got OK Reply"));
    }

    void delayedReply()
    {
        // The reply is held back for a while before it is sent; the upload must wait for it rather
        // than fail.
        mServer->enqueue(LoopbackServer::reply(ok(), 300));
        upload();
        QVERIFY(mOutcomes.first().bResult);
    }

    // FILEEXISTS asks; Yes resends as a replacement, and a second FILEEXISTS
    // asks again; No ends the request.
    void fileExistsReplaced()
    {
        // The first reason is in mixed case and still leads to the question, so reasons are
        // matched regardless of case.
        mServer->enqueue(LoopbackServer::reply(failed("FileExists")));
        mServer->enqueue(LoopbackServer::reply(failed("FILEEXISTS")));
        mServer->enqueue(LoopbackServer::reply(ok()));
        // One answer per question: the second FILEEXISTS asks again rather than being taken as a
        // failure.
        script->answer({"Yes", "Yes"});
        upload();
        QVERIFY(mOutcomes.first().bResult);
        QCOMPARE(mServer->requests().size(), 3);
        // The first send uploads as a new file, under the field "file".
        QVERIFY(mServer->requests()[0].contains("name=\"file\"\r\n\r\n1911B1A0001\r\n"));
        // After Yes, the same name is sent under "file_update" as a replacement.
        QVERIFY(mServer->requests()[1].contains("name=\"file_update\"\r\n\r\n1911B1A0001\r\n"));
        // The third send, after the second Yes, is still a replacement.
        QVERIFY(mServer->requests()[2].contains("name=\"file_update\""));
        QCOMPARE(script->records().size(), 2);
        const MessageRecord &asked = script->records().first();
        QCOMPARE(asked.prompt, QString("There is already a file on Quorvel which you have uploaded with that name.\r\n"
                                       "Do you want to replace it with this one?"));
        QCOMPARE(asked.title, QString("Upload file exists"));
        // The message box style is fixed at this exact value.
        QCOMPARE(asked.style, 36);
        QVERIFY(log().contains("Connected for Replace"));
    }
    void fileExistsKept()
    {
        mServer->enqueue(LoopbackServer::reply(failed("FILEEXISTS")));
        // Declining the replacement ends the request without any further send.
        script->answer("No");
        upload();
        // failText wraps the reason in the standard failure form used throughout these tests.
        QCOMPARE(mOutcomes.first().sReason,
                 failText("File not uploaded as it already exists on Quorvel"));
        // Only the first send took place.
        QCOMPARE(mServer->requests().size(), 1);
        QVERIFY(log().contains("No to Replace File"));
    }

    // A socket error or a Cancel that arrives while the question is open
    // does not end the request a second time.
    void errorWhileAsking()
    {
        // Runs during() inside the message box before answering, so socket events and clicks
        // arrive while the question is still open.
        class Interrupting : public ScriptedMessageService
        {
        public:
            using ScriptedMessageService::ScriptedMessageService;
            int messageBox(const QString &p, int s, const QString &t) override
            {
                if (during)
                    during();
                return ScriptedMessageService::messageBox(p, s, t);
            }
            std::function<void()> during;
        };
        // Built on script, so the answers still come from the queued list.
        auto service = std::make_unique<Interrupting>(script);
        Interrupting *interrupting = service.get();
        // Ownership passes to Services, so the raw pointer is kept in order to set during()
        // afterwards.
        Services::install(std::move(service));
        mServer->enqueue(LoopbackServer::reply(failed("FILEEXISTS")));
        mServer->enqueue(LoopbackServer::reply(ok()));
        script->answer("Yes");
        // A reset error and a close arrive while the question is open; the request must continue
        // with the answer given.
        interrupting->during = [this] {
            emit mConversation->socket()->Error(10054, "reset while asking");
            emit mConversation->socket()->Close();
        };
        upload();
        // Yes still resends, and the queued OK reply gives success, for two requests in all.
        QVERIFY(mOutcomes.first().bResult);
        QCOMPARE(mServer->requests().size(), 2);
        QVERIFY(log().contains("Winsock error ignored:- 10054 - reset while asking"));

        // Cancel during the question: the cancel is the outcome, the answer
        // changes nothing.
        mOutcomes.clear();
        // Only FILEEXISTS is queued: if the Yes answer led to a resend, nothing would be there to
        // reply to it.
        mServer->enqueue(LoopbackServer::reply(failed("FILEEXISTS")));
        script->answer("Yes");
        // Cancel is clicked while the question is open, before the Yes answer is returned.
        interrupting->during = [this] { mConversation->UpCancel_Click(); };
        upload();
        QCOMPARE(mOutcomes.first().sReason, QString("Upload Cancelled"));
        // Three requests in all, two from the first part and one here, so the Yes given after
        // Cancel sent nothing.
        QCOMPARE(mServer->requests().size(), 3);
    }

    // WRONGDOMAIN with a new address goes there once and keeps the address
    // for later uploads; a second new address fails.
    void redirectOnce()
    {
        // A second server on its own port acts as the machine the reply redirects to.
        LoopbackServer second;
        // link() builds the upload link block that points at the given port on 127.0.0.1.
        mServer->enqueue(LoopbackServer::reply(failed("WRONGDOMAIN", link(second.port()))));
        second.enqueue(LoopbackServer::reply(ok()));
        upload();
        QVERIFY(mOutcomes.first().bResult);
        QCOMPARE(mServer->requests().size(), 1);
        // Each server receives one request, and the two are byte-identical: the redirect resends
        // the original request unchanged.
        QCOMPARE(second.requests().size(), 1);
        QCOMPARE(second.requests().first(), mServer->requests().first());
        // The new port and site are stored, so later uploads go straight to the new machine.
        QCOMPARE(gProject->Port(), int(second.port()));
        QCOMPARE(gProject->Site(), QString("127.0.0.1"));
        QVERIFY(log().contains("New Upload link, Domain=127.0.0.1, Port=" + QString::number(second.port())));
    }
    void redirectTwice()
    {
        LoopbackServer second;
        LoopbackServer third;
        // The second machine redirects again; only one redirect is followed per request.
        mServer->enqueue(LoopbackServer::reply(failed("WRONGDOMAIN", link(second.port()))));
        second.enqueue(LoopbackServer::reply(failed("WRONGDOMAIN", link(third.port()))));
        upload();
        QCOMPARE(mOutcomes.first().sReason,
                 failText("Error in Upload.  Your file was NOT sent.  I've been redirected to a new machine "
                          "more than the maximum number of items."));
        // The third server is never contacted at all.
        QCOMPARE(third.connections(), 0);
        QVERIFY(log().contains("Multiple Redirects"));
    }

    // A reset is retried once; a close before the reply is no reply.
    void resetRetriedOnce()
    {
        // A reset first and then an OK: the single retry succeeds.
        mServer->enqueue(LoopbackServer::reset());
        mServer->enqueue(LoopbackServer::reply(ok()));
        upload();
        QVERIFY(mOutcomes.first().bResult);
        QCOMPARE(mServer->requests().size(), 2);
        QVERIFY(log().contains("Trying again\r\n"));
    }
    void resetTwice()
    {
        // A second reset is not retried, so the reset error ends the request.
        mServer->enqueue(LoopbackServer::reset());
        mServer->enqueue(LoopbackServer::reset());
        upload();
        QCOMPARE(mOutcomes.first().sReason,
                 failText("An error occurred connecting to the Quorvel site.\r\nError number 10054 - "
                          "The connection is reset by remote side\r\nThe Quorvel file upload server "
                          "is not available, please try later."));
        // Two requests: the original and one retry.
        QCOMPARE(mServer->requests().size(), 2);
    }
    void closeWithoutReply()
    {
        // The server takes the request and closes without replying.
        mServer->enqueue(LoopbackServer::closeWithoutReply());
        upload();
        QCOMPARE(mOutcomes.first().sReason,
                 failText("There was no recognised response from Quorvel.  "));
        // A close is not retried the way a reset is: only one request was sent.
        QCOMPARE(mServer->requests().size(), 1);
        QVERIFY(log().contains("Connection Close Event: Closing=False"));
    }
    void closeAfterPartOfReply()
    {
        // Only the opening line arrives before the close; a partial reply is treated as no
        // recognised reply.
        mServer->enqueue(LoopbackServer::reply(LoopbackServer::tagged("<FILEUPLOAD RESULT=OK\n")));
        upload();
        QCOMPARE(mOutcomes.first().sReason,
                 failText("There was no recognised response from Quorvel.  "));
    }

    // A server whose reply never ends: the upload fails as one with no
    // recognised reply once the reply is far beyond any real one, and
    // neither the memory nor the log holds more than a bounded part of it.
    void endlessReply()
    {
        // The reply starts like an OK reply but never ends.
        mServer->enqueue(LoopbackServer::endless(
                LoopbackServer::tagged("<FILEUPLOAD RESULT=OK\n"), 256 * 1024 * 1024));
        // Measures the growth in peak memory from here until the checks below.
        PeakMemory::Growth growth;
        // Started directly and awaited with QTRY_VERIFY, because this reply takes long to reach
        // its limit.
        conversation().UploadFile();
        QTRY_VERIFY(!mOutcomes.isEmpty());
        // Exactly one outcome, even though more data may still be arriving after the refusal.
        QCOMPARE(mOutcomes.size(), 1);
        QCOMPARE(mOutcomes.first().sReason,
                 failText("There was no recognised response from Quorvel.  "));
        // Memory growth can only be checked where it can be measured; elsewhere only the log size
        // is limited.
        if (growth.measurable())
            QVERIFY2(growth.megabytes() < 64,
                     qPrintable(QString::number(growth.megabytes()) + " MB"));
        const QFileInfo logFile(homePath("data/UploadLog.TXT"));
        // The log file stays under 2 MiB, so the endless reply was not copied into it.
        QVERIFY2(logFile.size() < 2 * 1024 * 1024, qPrintable(QString::number(logFile.size())));
        const QStringList lines = logLines();
        // The refusal line states how many characters were received before the reply was
        // abandoned.
        const auto refusal = std::find_if(lines.begin(), lines.end(), [](const QString &line) {
            return line.startsWith("Reply refused: ");
        });
        QVERIFY2(refusal != lines.end(), qPrintable(log().right(4000)));
        QVERIFY2(refusal->endsWith(" characters received, far beyond any real reply; it began:"),
                 qPrintable(*refusal));
        // The excerpt follows: the reply's first lines, cut.
        const QString excerpt = log().mid(log().indexOf(*refusal) + refusal->size());
        QVERIFY(excerpt.startsWith("\r\nHTTP/1.0 200 OK\r\n"));
        QVERIFY(log().contains("SendFail There was no recognised response"));
    }

    // A refused connection tries the default host, once.
    void refused()
    {
        gProject->setSite("localhost");
        gProject->setPort(LoopbackServer::refusedPort());
        upload();
        QCOMPARE(mOutcomes.first().sReason,
                 failText("An error occurred connecting to the Quorvel site.\r\nError number 10061 - "
                          "Connection is forcefully rejected\r\nThe Quorvel file upload server is "
                          "not available, please try later."));
        QVERIFY(log().contains("Trying again at 127.0.0.1"));
        // The fallback is for this request only.
        QCOMPARE(gProject->Site(), QString("localhost"));
    }

    // A server that takes the request and says nothing: the watchdog from
    // the end of the send; after a part of the reply, from that block.
    void stall_data()
    {
        QTest::addColumn<bool>("partial");
        QTest::newRow("nothing") << false;
        QTest::newRow("after-a-block") << true;
    }
    void stall()
    {
        QFETCH(bool, partial);
        // Either no reply at all or an opening line with nothing after it; both must end through
        // the watchdog.
        mServer->enqueue(partial ? LoopbackServer::partial(LoopbackServer::tagged("<FILEUPLOAD RESULT=OK\n"))
                                 : LoopbackServer::stall());
        // Shortens the watchdog interval so that the test finishes quickly.
        conversation().setWatchdogInterval(10);
        mConversation->UploadFile();
        QTRY_VERIFY(!mOutcomes.isEmpty());
        QCOMPARE(mOutcomes.first().sReason,
                 QString("Upload has had no response from Quorvel for 2 minutes, the server may be "
                         "down.  Please try again later"));
        // The failure comes on the twelfth firing, and the message still says 2 minutes whatever
        // interval is set.
        QVERIFY(log().contains("Timer Fired 12"));
    }

    void cancel()
    {
        mServer->enqueue(LoopbackServer::stall());
        conversation().UploadFile();
        // Waits until the request has arrived, so the cancel interrupts a request already in
        // progress.
        QTRY_COMPARE(mServer->requests().size(), 1);
        mConversation->UpCancel_Click();
        // A second click must not produce a second outcome.
        mConversation->UpCancel_Click();
        // Gives any second outcome time to arrive before counting.
        QTest::qWait(50);
        QCOMPARE(mOutcomes.size(), 1);
        QCOMPARE(mOutcomes.first().sReason, QString("Upload Cancelled"));
        QVERIFY(log().contains("Upload Cancel Clicked"));
    }

    void missingId()
    {
        // An empty submitter ID makes the conversation ask for one before connecting.
        gProject->setSubmitter("");
        // Declining to enter an ID ends the request.
        script->answer("No");
        upload();
        QCOMPARE(mOutcomes.first().sReason, QString("No ID Specified"));
        QCOMPARE(script->records().first().prompt,
                 QString("You have not specified a Quorvel Submitter ID.\r\nYou must enter one to use "
                         "the upload feature.\r\nWould you like to enter one now?"));
        // Nothing is sent without an ID.
        QCOMPARE(mServer->connections(), 0);
    }
    // Blanks typed at the prompt are an answer, but no ID or password: the
    // request refuses them, and nothing is sent.
    void blanksTypedAtThePrompt_data()
    {
        QTest::addColumn<bool>("submitter"); // the ID is asked for, else the password
        QTest::newRow("submitter ID") << true;
        QTest::newRow("password") << false;
    }
    void blanksTypedAtThePrompt()
    {
        QFETCH(bool, submitter);
        if (submitter)
            gProject->setSubmitter("");
        else
            gProject->setPassword("");
        // Yes to entering the value, then only spaces typed at the prompt.
        script->answer({"Yes", "   "});
        upload();
        QCOMPARE(mOutcomes.first().sReason, QString("Missing Quorvel Username or Password."));
        QCOMPARE(script->records().size(), 2);
        // The second prompt asks for whichever value is missing.
        QCOMPARE(script->records()[1].prompt,
                 submitter ? QString("Enter SubmitterID") : QString("Enter Password"));
        QVERIFY(logLines().contains("Blank Username or Password"));
        QCOMPARE(mServer->connections(), 0);
        // Nothing of the blanks is kept.
        QCOMPARE(submitter ? gProject->Submitter() : gProject->Password(), QString());
    }
    void passwordAskedFor()
    {
        gProject->setPassword("");
        mServer->enqueue(LoopbackServer::reply(ok()));
        // Yes, and then the password typed at the prompt.
        script->answer({"Yes", "typed pw"});
        upload();
        QVERIFY(mOutcomes.first().bResult);
        QCOMPARE(script->records()[1].prompt, QString("Enter Password"));
        // The typed password is the one sent, unmasked, in the request body.
        QVERIFY(mServer->requests().first().contains("name=\"password\"\r\n\r\ntyped pw\r\n"));
    }
    void missingFile()
    {
        // The batch file is removed before the upload starts.
        QVERIFY(QFile::remove(batchPath()));
        upload();
        // This reason is the bare message with the path, not wrapped by failText.
        QCOMPARE(mOutcomes.first().sReason, "File Not Found " + batchPath());
        QCOMPARE(mServer->connections(), 0);
    }

    // A large batch reports its progress up to the last line.
    void progress()
    {
        QByteArray bytes;
        // 20000 lines, so progress is reported in many steps.
        for (int i = 0; i < 20000; ++i)
            bytes += "SMITH,JOHN WILLIAM,LEEDS,9b,123\r\n";
        QVERIFY(writeBytes(batchPath(), bytes));
        mServer->enqueue(LoopbackServer::reply(ok()));
        QList<int> values;
        int max = 0;
        // Creates the conversation first, so mConversation exists when the connection below is
        // made.
        conversation();
        connect(mConversation.get(), &UploadConversation::ProgressChanged, this,
                [&](int value, int maximum) {
                    values << value;
                    max = maximum;
                });
        mConversation->UploadFile();
        QTRY_VERIFY(!mOutcomes.isEmpty());
        QVERIFY(mOutcomes.first().bResult);
        // The maximum is the batch's line count, and the final value reaches it.
        QCOMPARE(max, 20000);
        QCOMPARE(values.last(), 20000);
        // Progress never moves backwards.
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        const auto batch = ReadBatchFile(batchPath());
        // Only the length is compared, against a request built with sFile left unset, so the large
        // body was sent whole.
        QCOMPARE(mServer->requests().first().size(), BuildUploadRequest([] {
                     UploadRequest r;
                     r.sUser = "sub1";
                     r.sPassword = "s3cret";
                     r.sFileName = "1911B1A0001.ZEL";
                     r.sUploadAs = "1911B1A0001";
                     r.sDistrictVersion = "41";
                     return r;
                 }(), &*batch).size());
    }
};

PELKAR_TEST(tst_UploadConversation)
#include "tst_UploadConversation.moc"
