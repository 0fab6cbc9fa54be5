// The upload request's bytes (golden files), the batch file read once, the
// reply parser's rules and the upload log's lines.

#include "PelkarTest.h"
#include "TestFiles.h"

#include "core/Cp1252.h"
#include "upload/UploadLog.h"
#include "upload/UploadReply.h"
#include "upload/UploadRequest.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

using namespace TestFiles;

// Checks the upload code through its plain functions. BuildUploadRequest turns an UploadRequest
// and the data from ReadBatchFile into request bytes and fills a RequestLayout, and
// LoggedRequestHeader uses that layout's offsets to mask the password. The UploadReply functions
// split and judge the server's reply text, and UploadLog writes timestamped CR LF lines to a file
// that it creates as owner-only. Each data-driven slot pairs a _data table with a body that
// fetches its columns. The request cases compare against golden files in fixture folders, and the
// other cases write scratch files under homePath.
class tst_UploadFormat : public PelkarTest
{
    Q_OBJECT

private slots:
    // Each request, byte for byte: the head, the lower-case part headers in
    // their order, the batch file's own bytes (Windows-1252, its CR LF, LF
    // and lone CR line ends all sent as CR LF) and the two endings.
    void requestBytes_data()
    {
        QTest::addColumn<QString>("caseFolder");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("version");
        QTest::addColumn<bool>("district");
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("replace");
        // The password holds a non-ASCII character, so the golden bytes also check the
        // Windows-1252 encoding. The blanks around user and version check which of the two is
        // trimmed.
        QTest::newRow("small-batch-untrimmed-user-version-trimmed")
                << "upload-small-batch" << " sub1 " << QString::fromLatin1("p\xe4ss word")
                << " 42 " << false << false << false;
        QTest::newRow("replace-sends-file_update-empty-version")
                << "upload-replace-batch" << "sub1" << "pw" << "" << false << false << true;
        // District rows read no batch file, and the request is built with a null batch.
        QTest::newRow("district-request") << "upload-district-request" << "sub1" << "pw" << "7"
                                          << true << false << false;
        QTest::newRow("district-request-forced") << "upload-district-forced" << "sub1" << "pw"
                                                 << "7" << true << true << false;
    }
    void requestBytes()
    {
        QFETCH(QString, caseFolder);
        UploadRequest r;
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, version);
        QFETCH(bool, district);
        QFETCH(bool, force);
        QFETCH(bool, replace);
        r.sUser = user;
        r.sPassword = password;
        r.sDistrictVersion = version;
        r.bDistrictRequest = district;
        r.bForce = force;
        r.bReplace = replace;
        std::optional<BatchFileData> batch;
        // Only a batch upload has a file to send. In every such fixture input.ZEL holds four
        // lines, which the check below confirms before the bytes are compared.
        if (!district) {
            r.sFile = fixture(caseFolder + "/input.ZEL");
            r.sFileName = "1911B1A0001.ZEL";
            r.sUploadAs = "1911B1A0001";
            batch = ReadBatchFile(r.sFile);
            QVERIFY(batch);
            QCOMPARE(batch->lLines(), 4);
        }
        RequestLayout layout;
        // layout receives where the head ends, the body's length, and the password's offset and
        // length within bytes.
        const QByteArray bytes = BuildUploadRequest(r, batch ? &*batch : nullptr, &layout);
        QCOMPARE(bytes, readBytes(fixture(caseFolder + "/expected.request")));
        // The content length counts everything after the first blank line. For example, 500 bytes
        // whose CR LF CR LF starts at 116 give 500 - (116 + 4) = 380.
        QCOMPARE(layout.contentLength, bytes.size() - (bytes.indexOf("\r\n\r\n") + 4));
        // The password must sit at passwordAt exactly as its Windows-1252 bytes, because the log
        // masks it by offset and not by searching.
        QCOMPARE(bytes.mid(layout.passwordAt, layout.passwordLength),
                 Cp1252::encode(password));

        // The log shows the head with the password masked, nothing else changed.
        const QString logged = LoggedRequestHeader(bytes, layout);
        QVERIFY(!logged.contains(password));
        QVERIFY(logged.contains("name=\"password\"\r\n\r\n********\r\n"));
        // Only the head is logged, with passwordLength bytes swapped for eight asterisks. A
        // 300-byte head with a 9-byte password therefore logs as 300 - 9 + 8 = 299 characters.
        QCOMPARE(logged.size(), layout.headEnd - layout.passwordLength + 8);
    }

    void batchLineCounts()
    {
        const QString path = homePath("abc.ZEL");
        // The lines end in CR LF, then LF, then nothing. Each line is sent with CR LF, so there
        // are 3 lines and lFileBytes is 12 (six characters plus three CR LF), not the 9 bytes on
        // disk.
        QVERIFY(writeBytes(path, "a\r\nbb\nccc"));
        const auto batch = ReadBatchFile(path);
        QVERIFY(batch);
        QCOMPARE(batch->lLines(), 3);
        QCOMPARE(batch->lFileBytes, 12);
        UploadRequest r;
        r.sUser = "u";
        r.sPassword = "p";
        // With no layout pointer the request is still built. The body ends with the last line's
        // added CR LF, the closing boundary and a blank line.
        const QByteArray bytes = BuildUploadRequest(r, &*batch);
        QVERIFY(bytes.endsWith("\r\na\r\nbb\r\nccc\r\n--Pelkarxyxy--\r\n\r\n"));

        // The empty line after "a" counts, so the total is 2 and not 1.
        QVERIFY(writeBytes(path, "a\r\n\r\n"));
        QCOMPARE(ReadBatchFile(path)->lLines(), 2);
        // A missing file gives an empty optional, not a batch of zero lines.
        QVERIFY(!ReadBatchFile(homePath("missing.ZEL")));
    }

    void replyCompletenessAndStart()
    {
        using namespace UploadReply;
        const QString head = "HTTP/1.0 200 OK\r\nContent-type: text/html\r\n\r\n";
        QCOMPARE(CompleteAt(head + "<FILEUPLOAD RESULT=OK\n"), -1);
        // The tags match in any case. The reply is complete only once the closing tag is present,
        // and CompleteAt returns its start, which is right after the 22-character opening line.
        QCOMPARE(CompleteAt(head + "<fileupload result=ok\n</FileUpload>\n"), head.size() + 22);
        // StartAt finds the opening tag, and a closing tag alone does not count as a start.
        QCOMPARE(StartAt(head + "<fileupload result=ok\n"), head.size());
        QCOMPARE(StartAt(head + "</fileupload>"), -1);
        // The phrase is found inside a header line, while an ordinary head has none.
        QVERIFY(HasSystemError("X-Note: quorvel SYSTEM error\r\n"));
        QVERIFY(!HasSystemError(head));
    }

    void resultLine_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<int>("result");
        using R = UploadReply::Result;
        QTest::newRow("ok-any-case") << "<fileupload Result=ok\n" << int(R::Ok);
        QTest::newRow("warnings") << "<FILEUPLOAD RESULT=WARNINGS\n" << int(R::Warnings);
        QTest::newRow("failed") << "<FILEUPLOAD RESULT=FAILED\nREASON=X>\n" << int(R::Failed);
        // The result word must be followed directly by LF. A closing angle or a CR before the LF
        // makes the line Unrecognised, whereas the case of the letters never does.
        QTest::newRow("closing-angle-not-recognised") << "<FILEUPLOAD RESULT=OK>\n"
                                                      << int(R::Unrecognised);
        QTest::newRow("carriage-return-not-recognised") << "<FILEUPLOAD RESULT=OK\r\n"
                                                        << int(R::Unrecognised);
        QTest::newRow("other-word") << "<FILEUPLOAD RESULT=MAYBE\n" << int(R::Unrecognised);
    }
    void resultLine()
    {
        QFETCH(QString, reply);
        QFETCH(int, result);
        // Lines splits the reply from offset 0, and ResultOf judges the result line it gives.
        QCOMPARE(int(UploadReply::ResultOf(UploadReply::Lines(reply, 0))), result);
    }

    void reason_data()
    {
        QTest::addColumn<QString>("secondLine");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("found");
        // REASON= is found in any case, and its value comes back upper-cased without the closing
        // angle.
        QTest::newRow("mixed-case") << "REASON=FileExists>" << "FILEEXISTS" << true;
        QTest::newRow("blanks-trimmed") << "reason=  userNotKnown>  " << "USERNOTKNOWN" << true;
        // Without a REASON= key, ReasonOf gives an empty optional.
        QTest::newRow("missing") << "WHY=FILEEXISTS>" << "" << false;
    }
    void reason()
    {
        QFETCH(QString, secondLine);
        QFETCH(QString, reason);
        QFETCH(bool, found);
        // The reason is taken from the line that follows the result line.
        const auto r = UploadReply::ReasonOf({"<FILEUPLOAD RESULT=FAILED", secondLine});
        QCOMPARE(bool(r), found);
        if (found)
            QCOMPARE(*r, reason);
    }

    void blocks_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<QString>("content");
        // Content is the lines strictly between the start and end tag lines, joined with CR LF and
        // with no trailing one. The tags match in any case.
        QTest::newRow("two-lines") << "x\n<errors>\nline 1\nline 2\n</ERRORS>\n" << true << true
                                   << "line 1\r\nline 2";
        // An end tag on the same line as text closes the block there, and that text is not kept.
        QTest::newRow("end-after-content-loses-line")
                << "<errors>\nline 1\nline 2</errors>\n" << true << true << "line 1";
        QTest::newRow("adjacent-lines-no-content") << "<errors>\n</errors>\n" << true << true << "";
        // Without an end tag no content is given, although lines follow the start.
        QTest::newRow("no-end") << "<errors>\nline\n" << true << false << "";
        // Only the named block counts, so an information block leaves both flags false.
        QTest::newRow("absent") << "<information>\n</information>" << false << false << "";
    }
    void blocks()
    {
        QFETCH(QString, reply);
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(QString, content);
        const auto b = UploadReply::GetMessages(reply, u"errors");
        QCOMPARE(b.startSeen, start);
        QCOMPARE(b.endSeen, end);
        QCOMPARE(b.content(), content);
    }

    void uploadLink_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("colon");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("host-port") << "up2.quorvel.example:8080" << true << true
                                   << "up2.quorvel.example" << 8080;
        // The port's fraction is cut off, so 80.9 gives 80.
        QTest::newRow("fraction-dropped") << "h:80.9" << true << true << "h" << 80;
        QTest::newRow("no-colon") << "h" << false << false << "h" << 0;
        // A port that is not a number, is empty, or is out of range (70000) is invalid and
        // reported as 0.
        QTest::newRow("port-not-a-number") << "h:eighty" << true << false << "h" << 0;
        QTest::newRow("port-empty") << "h:" << true << false << "h" << 0;
        QTest::newRow("port-out-of-range") << "h:70000" << true << false << "h" << 0;
    }

    // A host goes into the settings file: only host-name characters pass.
    void uploadLinkHost_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::newRow("name") << "up2.quorvel-b.example:8080" << true;
        QTest::newRow("address") << "127.0.0.1:80" << true;
        // Blanks around the host are taken off and do not make it invalid.
        QTest::newRow("blanks-around") << " up.example :80" << true;
        // A CR or LF would start a new line in the settings file. They are refused, as are a slash
        // and an empty host.
        QTest::newRow("carriage-return-inside") << "up.example\rSuppFile1=/x:80" << false;
        QTest::newRow("line-feed-inside") << "up.example\nPort=1:80" << false;
        QTest::newRow("path") << "up.example/../x:80" << false;
        QTest::newRow("empty") << ":80" << false;
    }
    void uploadLinkHost()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(UploadReply::ParseUploadLink(text).hostValid, valid);
    }

    // The key goes into the settings file: a run of digits, once blanks
    // around it and a pair of quotes are taken off; else the update is
    // broken.
    void updateKeyOfDigitsOnly_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("version"); // empty: not a version
        QTest::newRow("digits") << "45" << "45";
        QTest::newRow("blank after") << "48 " << "48";
        QTest::newRow("blank before") << " 48" << "48";
        QTest::newRow("in quotes") << "\"43\"" << "43";
        QTest::newRow("in quotes, blanks inside and out") << " \" 43 \" " << "43";
        QTest::newRow("in single quotes") << "'43'" << "43";
        // A CR inside the key would let it begin a new settings line, so the key is rejected.
        QTest::newRow("carriage-return-inside") << "45\rSuppFile1=/some/path" << "";
        QTest::newRow("letters") << "4x" << "";
        QTest::newRow("blank inside") << "4 8" << "";
        // Quotes come off only as a matching pair with digits inside.
        QTest::newRow("quotes that do not match") << "\"43'" << "";
        QTest::newRow("empty quotes") << "\"\"" << "";
        QTest::newRow("blanks only") << "  " << "";
        QTest::newRow("empty") << "" << "";
    }
    void updateKeyOfDigitsOnly()
    {
        QFETCH(QString, key);
        QFETCH(QString, version);
        const bool valid = !version.isEmpty();
        // The key follows key= in an update tag for pelkar/Districts.txt and ends at the closing
        // angle.
        const QString reply = "<FILEUPLOAD RESULT=OK\n<update file=\"pelkar/Districts.txt\" key="
                              + key + ">\na\n</update>\n</fileupload>";
        // ParseUpdate and UpdateKey must agree. A good key sets keyFound and version, while a bad
        // one sets keyMalformed and makes UpdateKey give no value.
        const auto u = UploadReply::ParseUpdate(reply, 0);
        QCOMPARE(u.keyFound, valid);
        QCOMPARE(u.keyMalformed, !valid);
        QCOMPARE(u.version, version);
        QCOMPARE(UploadReply::UpdateKey(reply).value_or(QString()), version);
        QString why;
        // The second call's why text names the failure and is left empty on success.
        UploadReply::UpdateKey(reply, &why);
        QCOMPARE(why, valid ? QString() : QString("Key is not a number"));
    }
    void uploadLink()
    {
        QFETCH(QString, text);
        QFETCH(bool, colon);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        const auto link = UploadReply::ParseUploadLink(text);
        QCOMPARE(link.hasColon, colon);
        QCOMPARE(link.portValid, valid);
        // host is checked only when a colon split the text, and port is 0 whenever it is invalid.
        if (colon)
            QCOMPARE(link.host, host);
        QCOMPARE(link.port, port);
    }

    void updateBlock_data()
    {
        QTest::addColumn<QString>("reply");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::addColumn<bool>("key");
        QTest::addColumn<bool>("unterminated");
        QTest::addColumn<QString>("version");
        QTest::addColumn<int>("lines");
        const QString ok = "<FILEUPLOAD RESULT=OK\n";
        // The file name is matched in any case (Pelkar and pelkar). lines counts the lines between
        // the tag line and </update>.
        QTest::newRow("three-lines") << ok + "<update file=\"Pelkar/Districts.txt\" key=42>\na\nb\nc\n</update>\n</fileupload>"
                                     << true << true << true << false << "42" << 3;
        QTest::newRow("key-only") << ok + "<update file=\"pelkar/Districts.txt\" key=43>\n</update>\n"
                                  << true << true << true << false << "43" << 0;
        // Without </update> the key is not taken at all.
        QTest::newRow("no-terminator") << ok + "<update file=\"pelkar/Districts.txt\" key=43>\na\n"
                                       << true << false << false << false << "" << 0;
        // A key with no closing angle before the line end is marked unterminated, not found.
        QTest::newRow("key-without-angle") << ok + "<update file=\"pelkar/Districts.txt\" key=43\na\n</update>\n</fileupload>"
                                           << true << true << false << true << "" << 0;
        // The closing tag may follow the angle directly, with no line feed between them.
        QTest::newRow("key-closed-without-line-feed-after") << ok + "<update file=\"pelkar/Districts.txt\" key=44></update>"
                                                            << true << true << true << false << "44" << 0;
        // An update for another file is read as a block but yields no key.
        QTest::newRow("other-file") << ok + "<update file=\"x.txt\" key=43>\na\n</update>\n"
                                    << true << true << false << false << "" << 0;
        // The tag itself is matched case-sensitively, so <UPDATE> is not seen as an update block.
        QTest::newRow("upper-case-tag-not-update") << ok + "<UPDATE file=\"pelkar/Districts.txt\" key=4>\n</UPDATE>"
                                                   << false << false << false << false << "" << 0;
    }
    void updateBlock()
    {
        QFETCH(QString, reply);
        QFETCH(bool, start);
        QFETCH(bool, end);
        QFETCH(bool, key);
        QFETCH(bool, unterminated);
        QFETCH(QString, version);
        QFETCH(int, lines);
        const auto u = UploadReply::ParseUpdate(reply, 0);
        QCOMPARE(u.startSeen, start);
        QCOMPARE(u.endSeen, end);
        QCOMPARE(u.keyFound, key);
        QCOMPARE(u.keyUnterminated, unterminated);
        QCOMPARE(u.version, version);
        QCOMPARE(u.lines.size(), lines);
    }

    void logLines()
    {
        UploadLog log;
        const QString data = homePath("data");
        QVERIFY(QDir().mkpath(data));
        const QString path = QDir(data).filePath("UploadLog.TXT");
        QVERIFY(writeBytes(path, "old text of an earlier upload\r\n"));
        // Opening in the data folder starts UploadLog.TXT afresh, and the earlier upload's text is
        // gone.
        QVERIFY(log.open(data));
        log.line("first");
        // Text is written byte for byte after a timestamp. The CR LF inside is kept and the
        // non-ASCII character stays one byte, and each line gets a final CR LF.
        log.line(QString::fromLatin1("two\r\nlines \xe9"));
        log.close();
        // After close, line writes nothing.
        log.line("after close is dropped");
        QCOMPARE(readBytes(path), QByteArray("14/03/2026 09:26:53 first\r\n"
                                             "14/03/2026 09:26:53 two\r\nlines \xe9\r\n"));
    }

    // The log holds the batch's entries: a new one is the user's alone; an
    // old one keeps the mode the user gave it.
    void logFileMode_data()
    {
        QTest::addColumn<int>("before"); // 0: no log yet
        QTest::addColumn<int>("after");
        // A new log is created with mode 0600, and an existing log keeps the mode it was found
        // with.
        QTest::newRow("new-log-owner-only") << 0 << 0600;
        QTest::newRow("existing-log-mode-kept") << 0644 << 0644;
    }

    void logFileMode()
    {
        QFETCH(int, before);
        QFETCH(int, after);
        const QString data = homePath("data");
        QVERIFY(QDir().mkpath(data));
        const QString path = QDir(data).filePath("UploadLog.TXT");
        // Removing the file first makes the no-log row start without a log, whatever an earlier
        // row left behind.
        QFile::remove(path);
        if (before) {
            QVERIFY(writeBytes(path, "old text\r\n"));
            // The chmod sets the mode the log must keep, free of any umask.
            QVERIFY(::chmod(QFile::encodeName(path).constData(), mode_t(before)) == 0);
        }
        UploadLog log;
        QVERIFY(log.open(data));
        log.line("first");
        log.close();
        struct stat info {};
        QVERIFY(::stat(QFile::encodeName(path).constData(), &info) == 0);
        // Only the permission bits are compared.
        QCOMPARE(int(info.st_mode & 0777), after);
    }
};

PELKAR_TEST(tst_UploadFormat)
#include "tst_UploadFormat.moc"
