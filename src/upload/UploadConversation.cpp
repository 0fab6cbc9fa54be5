/*
 * Runs one request to the upload server over a socket, either sending a batch file or asking for
 * the district file, reads the reply and turns it into one outcome. UploadFile and GetDistrictFile
 * open the log and copy the server settings into members, then StartRequest checks the user and
 * password and reads the batch before Do_Connect opens the link. The socket's events carry the
 * flow: on Connect the request is built and sent, each DataArrival adds to sReply until
 * CheckForCompleteData finds the end and reads the upload link and update block, and finishReply
 * acts on the result, either ending or calling Do_Connect again for a replace, a redirect, a reset
 * or the default host. An update whose text must be fetched goes through DistrictFileDownload
 * first, and onDownloadFinished then calls finishReply. Every path ends in All_Done, which sets
 * mDone once, installs any district text and emits UploadComplete and Finished; the socket and
 * fetch handlers return at once when mDone is set.
 */
#include "upload/UploadConversation.h"

#include "core/Cp1252.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "upload/UploadReply.h"
#include "upload/WinsockControl.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kTitle = QStringLiteral("Pelkar");
// Watchdog ticks of mTickMs each: the twelfth tick with no new block fails the request.
constexpr int kWatchdogTicks = 12;
// The largest real reply carries the whole district file, some hundreds of
// kilobytes: a reply many times that size is no answer to the request.
constexpr qsizetype kMaxReply = 8 * 1024 * 1024;
// The log shows the reply as it came up to this much; beyond it only the
// blocks' sizes, so that it never takes the room the work file needs.
constexpr qsizetype kLoggedReply = 1024 * 1024;
// How much of a refused reply the log shows.
constexpr qsizetype kReplyExcerpt = 2000;

QString boolText(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

QString programVersion()
{
    // The major, minor and patch macros joined with dots; shown in the status and log at each
    // request.
    return QStringLiteral("%1.%2.%3")
            .arg(PELKAR_VERSION_MAJOR)
            .arg(PELKAR_VERSION_MINOR)
            .arg(PELKAR_VERSION_PATCH);
}

} // namespace

UploadConversation::UploadConversation(QObject *parent)
    : QObject(parent),
      mSocket(new WinsockControl(this)),
      mDownload(new DistrictFileDownload(this)),
      mDefaultHost(Project::DefaultUploadHost())
{
    connect(mSocket, &WinsockControl::Connect, this, &UploadConversation::myWinsock_Connect);
    connect(mSocket, &WinsockControl::DataArrival, this,
            &UploadConversation::myWinsock_DataArrival);
    connect(mSocket, &WinsockControl::Close, this, &UploadConversation::myWinsock_Close);
    connect(mSocket, &WinsockControl::Error, this, &UploadConversation::myWinsock_Error);
    connect(mSocket, &WinsockControl::SendProgress, this, &UploadConversation::onSendProgress);
    connect(mSocket, &WinsockControl::SendComplete, this, &UploadConversation::onSendComplete);
    connect(mDownload, &DistrictFileDownload::Finished, this,
            &UploadConversation::onDownloadFinished);
    connect(&mTimer, &QTimer::timeout, this, &UploadConversation::myTimer_Timer);
}

UploadConversation::~UploadConversation()
{
    // Unloading ends every activity: socket, watchdog, fetch and log.
    mTimer.stop();
    mSocket->CloseSocket();
    mDownload->abort();
    mLog.close();
}

// ---- Starting a request -------------------------------------------------------------------

void UploadConversation::UploadFile()
{
    mLog.open(gProject->DataPath());
    // Without an ID and password no connection is made: mDone, the outcome and both signals are
    // set here as All_Done would set them, but without its district install or messages.
    if (!CheckSubmitterAndPassword()) {
        LogIfEnabled(QStringLiteral("No ID Specified"));
        mLog.close();
        mDone = true;
        mOutcome = UploadOutcome{false, QStringLiteral("No ID Specified"), {}, {}, false, false};
        emit UploadComplete(false, mOutcome.sReason, QString(), QString());
        emit Finished(mOutcome);
        return;
    }
    const QString file = QDir(gProject->SavePath()).filePath(gProject->BatchName());
    // LoadServerSettings resets mRequest, so it runs before anything is put in it.
    LoadServerSettings();
    StartRequest(file, gProject->Submitter(), gProject->Password(), gProject->UploadName());
}

void UploadConversation::GetDistrictFile(bool bForce)
{
    mLog.open(gProject->DataPath());
    LoadServerSettings();
    // Set after LoadServerSettings, which has just reset mRequest to its defaults.
    mRequest.bForce = bForce;
    mRequest.bDistrictRequest = true;
    StartRequest(QString(), gProject->Submitter(), gProject->Password(), QString());
}

bool UploadConversation::CheckSubmitterAndPassword()
{
    // Returns an empty string when the answer is No or the input box gives no value, which makes
    // the caller refuse.
    const auto ask = [](const QString &first, const QString &prompt) -> QString {
        const QString question = first + kCrLf
                + QStringLiteral("You must enter one to use the upload feature.") + kCrLf
                + QStringLiteral("Would you like to enter one now?");
        if (ShowMessage(question, Mb::YesNo | Mb::Question, kTitle) != Mb::Yes)
            return QString();
        return InputBox(prompt, QString(), QString()).value_or(QString());
    };
    // Blanks typed at the prompt are an answer: the request then refuses
    // them as a missing ID or password, which says more than "No ID".
    QString id = gProject->Submitter();
    if (id.isEmpty()) {
        id = ask(QStringLiteral("You have not specified a Quorvel Submitter ID."),
                 QStringLiteral("Enter SubmitterID"));
        // Stored in the settings only when something was typed; a refusal leaves them unchanged.
        if (!id.isEmpty())
            gProject->setSubmitter(id);
    }
    if (id.isEmpty())
        return false;
    QString password = gProject->Password();
    if (password.isEmpty()) {
        password = ask(QStringLiteral("You have not specified a Quorvel Password."),
                       QStringLiteral("Enter Password"));
        if (!password.isEmpty())
            gProject->setPassword(password);
    }
    // True only when both an ID and a password are in hand; the password is asked for only once an
    // ID is.
    return !password.isEmpty();
}

void UploadConversation::LoadServerSettings()
{
    // Resets the state of a new request and copies site, port and district version from the
    // settings into members, so a change for this request alone, as the move to the default host,
    // leaves the settings untouched.
    iTicks = 0;
    bSystemError = false;
    mRequest = UploadRequest();
    sDistrictVersion = gProject->DistrictVersion();
    sSite = gProject->Site();
    iPort = gProject->Port();
}

void UploadConversation::StartRequest(const QString &sFile, const QString &sUser,
                                      const QString &sPassword, const QString &sUploadAs)
{
    StopTimer();
    mRequest.bReplace = false;
    bClosing = false;
    bNewLink = false;
    iRedirects = 0;
    iBlocks = 0;
    sReply.clear();
    sInfo.clear();
    lReplyStart = 0;
    mRequest.sUser = sUser;
    mRequest.sPassword = sPassword;
    // Checked after trimming, so a value of blanks fails here through SendFail and All_Done,
    // before any connection.
    if (VbTrim(sPassword).isEmpty() || VbTrim(sUser).isEmpty()) {
        LogIfEnabled(QStringLiteral("Blank Username or Password"));
        SendFail(QStringLiteral("Missing Quorvel Username or Password."));
        return;
    }
    mRequest.sUploadAs = sUploadAs;
    mRequest.sFile = sFile;
    // iResets counts resets over the whole request, so Do_Connect, which serves the retries, does
    // not clear it.
    iResets = 0;
    sDistrictText.clear();

    if (mRequest.bDistrictRequest) {
        ShowUploadStatus(QStringLiteral("Request to Get DistrictFile"));
        ShowUploadStatus(QStringLiteral("Pelkar ") + programVersion());
    } else {
        mRequest.sFileName = QFileInfo(sFile).fileName();
        ShowUploadStatus(QStringLiteral("Request to Sendfile ") + sFile + QStringLiteral(" as ")
                         + sUploadAs);
        ShowUploadStatus(QStringLiteral("Pelkar ") + programVersion());
        // Read once: the length announced is the length of what is sent.
        mBatch = QFileInfo(sFile).isFile() ? ReadBatchFile(sFile) : std::nullopt;
        if (!mBatch) {
            SendFail(QStringLiteral("File Not Found ") + sFile);
            return;
        }
    }
    ShowUploadStatus(QStringLiteral("Connecting to Quorvel"));
    Do_Connect();
}

void UploadConversation::Do_Connect()
{
    LogIfEnabled(QStringLiteral("Do Connect - status=") + QString::number(mSocket->State())
                 + QStringLiteral(" LocalPort=") + QString::number(mSocket->LocalPort()));
    // Do_Connect also serves every retry (replace, redirect, reset, default host), so each
    // connection starts with an empty reply, no district text, no refusal, a zero watchdog count
    // and mReplyComplete false.
    iBlocks = 0;
    sReply.clear();
    lReplyStart = 0;
    sDistrictText.clear();
    sInfo.clear();
    bClosing = false;
    iTicks = 0;
    mReplyComplete = false;
    mProgress = -1;
    sUpdateRefusal.clear();
    const int state = mSocket->State();
    if (state == WinsockControl::sckConnected || state == WinsockControl::sckError)
        LogIfEnabled(QStringLiteral("The connection was Open - I've closed it"));
    // Closing here is immediate: there is no old connection to wait for.
    mSocket->CloseSocket();
    LogIfEnabled(QStringLiteral("Do_Connect waiting for socket to close: state=")
                 + QString::number(mSocket->State()) + QStringLiteral(" LocalPort=")
                 + QString::number(mSocket->LocalPort()));
    StopTimer();
    LogIfEnabled(QStringLiteral("Do_Connect Re-Opening, State=")
                 + QString::number(mSocket->State()));
    LogIfEnabled(QStringLiteral("Site=") + sSite + QStringLiteral(" Port=")
                 + QString::number(iPort));
    // The socket's Connect event, or its Error event, carries the request on from here.
    mSocket->ConnectTo(sSite, iPort);
}

// ---- Sending --------------------------------------------------------------------------------

void UploadConversation::myWinsock_Connect()
{
    if (mDone)
        return;
    const QString local = QString::number(mSocket->LocalPort());
    ShowUploadStatus((mRequest.bReplace ? QStringLiteral("Connected for Replace, LocalPort=")
                                        : QStringLiteral("Connected for Send, LocalPort="))
                     + local);
    bNewLink = false;
    LogIfEnabled(QStringLiteral("Lines=") + QString::number(mBatch ? mBatch->lLines() : 0));

    // The district version as it stands at this connection goes into the request.
    mRequest.sDistrictVersion = sDistrictVersion;
    // BuildUploadRequest also fills mLayout, whose headEnd onSendProgress uses to count only the
    // file's bytes; mBatch is null for a district request.
    mRequestBytes = BuildUploadRequest(mRequest, mBatch ? &*mBatch : nullptr, &mLayout);
    LogIfEnabled(QStringLiteral("Sending Header:-") + kCrLf
                 + LoggedRequestHeader(mRequestBytes, mLayout));
    if (!mRequest.bDistrictRequest) {
        ShowUploadStatus(QStringLiteral("Sending File ") + mRequest.sFile + QStringLiteral(" as ")
                         + mRequest.sUploadAs);
        // For an upload StartRequest has already ended the request unless mBatch holds the file,
        // so it is never empty here.
        for (const QByteArray &line : std::as_const(mBatch->lines))
            LogIfEnabled(Cp1252::decode(line));
        LogIfEnabled(Cp1252::decode(UploadClosing()));
        // Progress runs in lines, with a maximum of at least 1 so that an empty batch still gives
        // a valid range.
        emit ProgressChanged(0, qMax(1, mBatch->lLines()));
    } else {
        LogIfEnabled(Cp1252::decode(DistrictRequestClosing()));
    }
    mSocket->SendData(mRequestBytes);
}

void UploadConversation::onSendProgress(qint64 sent, qint64 total)
{
    Q_UNUSED(total);
    if (mDone || mRequest.bDistrictRequest || !mBatch)
        return;
    const int max = qMax(1, mBatch->lLines());
    // Bytes sent are counted from the end of the header and kept within the file: with headEnd
    // 300, 1000 file bytes, 50 lines and 800 bytes sent, fileSent is 500 and value 25; a file of
    // no bytes shows as complete.
    const qint64 fileSent = qBound<qint64>(0, sent - mLayout.headEnd, mBatch->lFileBytes);
    const int value = mBatch->lFileBytes > 0 ? int(fileSent * max / mBatch->lFileBytes) : max;
    // Only a changed value is shown, so a long send gives at most max + 1 updates.
    if (value == mProgress)
        return;
    mProgress = value;
    ShowUploadStatus(QStringLiteral("Sending File"), false);
    emit ProgressChanged(value, max);
}

void UploadConversation::onSendComplete()
{
    // Once the reply has been read, a late completion event must not start the watchdog again.
    if (mDone || mReplyComplete)
        return;
    ShowUploadStatus(mRequest.bDistrictRequest
                             ? QStringLiteral("Header sent - waiting for district file")
                             : QStringLiteral("File Sent - awaiting reply"));
    // A server that never answers would otherwise hold the request for ever.
    if (iBlocks == 0)
        StartTimer();
}

// ---- Receiving ------------------------------------------------------------------------------

void UploadConversation::myWinsock_DataArrival()
{
    if (mDone || mReplyComplete)
        return;
    // Each block stops the watchdog and it is started afresh below while the reply is still
    // awaited, so the limit counts from the last block.
    StopTimer();
    ++iBlocks;
    ShowUploadStatus(QStringLiteral("Received data, Block ") + QString::number(iBlocks)
                     + QStringLiteral(" Status=") + QString::number(mSocket->State()));
    const QString text = Cp1252::decode(mSocket->GetData());
    // The test uses the size held before this block, so once 1 MiB is held every later block is
    // logged by its length only; the block that crosses the mark is still logged whole.
    if (sReply.size() < kLoggedReply)
        LogIfEnabled(QStringLiteral("Got:-") + kCrLf + text);
    LogIfEnabled(QStringLiteral("End of Received Data Block#") + QString::number(iBlocks)
                 + QStringLiteral(" Len=") + QString::number(text.size()));
    // Counted in decoded characters: with 8,000,000 held and a block of 400,000, the total of
    // 8,400,000 passes 8,388,608 and the request fails as unrecognised.
    if (sReply.size() + text.size() > kMaxReply) {
        // The excerpt is the first 2000 characters of the reply, made up from this block when less
        // had come before.
        QString begun = sReply.left(kReplyExcerpt);
        begun += text.left(kReplyExcerpt - begun.size());
        LogIfEnabled(QStringLiteral("Reply refused: ") + QString::number(sReply.size() + text.size())
                     + QStringLiteral(" characters received, far beyond any real reply; it began:")
                     + kCrLf + begun);
        sReply = QString();
        FailUnrecognised();
        return;
    }
    const qsizetype before = sReply.size();
    sReply += text;
    // before is passed so that CheckForCompleteData searches only what is new.
    CheckForCompleteData(before);
    // With the end expected, the request over or the reply whole, nothing more is awaited and no
    // watchdog runs.
    if (!bClosing && !mDone && !mReplyComplete)
        StartTimer();
}

void UploadConversation::CheckForCompleteData(qsizetype newFrom)
{
    LogIfEnabled(QStringLiteral("CheckForCompleteData: bcheck=False bclosing=") + boolText(bClosing)
                 + QStringLiteral(" bdatareceived=True"));
    // After a result has been acted on, further blocks are kept but not searched.
    if (bClosing)
        return;
    // Only the block just come (with the end of the one before, where a mark
    // may have begun) can hold a mark not seen yet: a long reply is never
    // searched again from its start at every block.
    const qsizetype from = qMax<qsizetype>(0, newFrom - UploadReply::kLongestMark);
    const QStringView fresh = QStringView(sReply).mid(from);
    if (UploadReply::HasSystemError(fresh)) {
        // A system error mark fails the request once; SendFail ends it, so later blocks return at
        // the mDone test.
        if (!bSystemError) {
            bSystemError = true;
            SendFail(QStringLiteral("Quorvel System Error") + kCrLf
                     + QStringLiteral("Please wait an hour and try the upload again") + kCrLf
                     + QStringLiteral("If the upload continues to fail then")
                     + ShowSendLogMessage());
        }
        return;
    }
    // CompleteAt gives an offset within fresh, or -1 while the end mark has not come; adding from
    // turns it into a place in sReply.
    const qsizetype freshEnd = UploadReply::CompleteAt(fresh);
    if (freshEnd < 0)
        return;
    const qsizetype end = from + freshEnd;
    LogIfEnabled(QStringLiteral("/Fileupload at ") + QString::number(end + 1));
    // The whole reply is in hand: nothing more is read on this connection.
    mReplyComplete = true;
    mSocket->CloseSocket();
    mRequest.bReplace = false;

    // StartAt searches the whole reply, since the start may lie in any earlier block.
    lReplyStart = UploadReply::StartAt(sReply);
    // The end of a reply without its start.
    if (lReplyStart < 0) {
        FailUnrecognised();
        return;
    }

    // A link that cannot be used is passed over: the reply's own result
    // stands, so that an upload the server accepted is never told as failed
    // (and sent again, to meet FILEEXISTS).
    const UploadReply::Block link = UploadReply::GetMessages(sReply, u"uploadlink");
    // Only ApplyUploadLink with a new address sets bNewLink, and a WRONGDOMAIN result reconnects
    // only when it is set.
    bNewLink = false;
    if (link.lines.isEmpty()) {
        if (link.startSeen)
            LogIfEnabled(QStringLiteral("Error: I found the start of a new Uploadlink but not the end - ignored")
                         + ShowSendLogMessage());
    } else {
        const UploadReply::UploadLink value = UploadReply::ParseUploadLink(link.content());
        // A value without a colon is passed over silently; one with a colon but a bad host or port
        // is logged and passed over.
        if (value.hasColon && (!value.portValid || !value.hostValid))
            // Shown on one line of the log, whatever line breaks it holds.
            LogIfEnabled(QStringLiteral("Error: the Uploadlink ")
                         + link.content().left(kReplyExcerpt).replace(u'\r', u' ').replace(u'\n', u' ')
                         + QStringLiteral(" is not a usable address - ignored"));
        else if (value.hasColon)
            ApplyUploadLink(value.host, value.port);
    }

    const UploadReply::Update update = UploadReply::ParseUpdate(sReply, lReplyStart);
    // Cleared for each reply; set below when the update's text must still be fetched.
    bUpdateUnresolved = false;
    if (update.keyMalformed) {
        // A version that cannot be recorded refuses the file; the server's
        // result still stands, so an accepted upload is never sent again.
        LogIfEnabled(QStringLiteral("Error: the update's key= is not a number - update refused"));
        sDistrictText.clear();
        sUpdateRefusal = QStringLiteral("its version is not a number");
    } else if (update.keyUnterminated) {
        // A version spread over lines cannot be recorded, so the file is not
        // installed; the reply's own result still stands.
        LogIfEnabled(QStringLiteral("Error: the update's key= does not end on its line - update refused"));
        sDistrictText.clear();
        sUpdateRefusal = QStringLiteral("its version does not end on the line that names it");
    } else if (update.startSeen && update.endSeen && update.keyFound) {
        sDistrictVersion = update.version;
        sDistrictText = update.lines.join(kCrLf);
        if (update.lines.isEmpty()) {
            sDistrictVersion = gProject->DistrictVersion();
            sDistrictText.clear();
            bUpdateUnresolved = true;
        }
    } else if (update.startSeen && !update.endSeen) {
        LogIfEnabled(QStringLiteral("Error: I've found an update without a /update terminator"));
        sDistrictText.clear();
        bUpdateUnresolved = true;
    }
    if (bUpdateUnresolved) {
        // The rest of the reply is read once the fetch has ended.
        CheckUploadAfterClose();
        return;
    }
    finishReply();
}

void UploadConversation::ApplyUploadLink(const QString &host, int port)
{
    const QString newHost = VbTrim(host);
    // Compared without regard to case; only a new host or port sets bNewLink and rewrites the
    // settings.
    if (VbUCase(newHost) != VbUCase(sSite) || port != iPort) {
        bNewLink = true;
        // Later uploads go there too.
        gProject->setPort(port);
        gProject->setSite(newHost);
        iPort = port;
        sSite = newHost;
        LogIfEnabled(QStringLiteral("New Upload link, Domain=") + newHost + QStringLiteral(", Port=")
                     + QString::number(port));
        ShowUploadStatus(QStringLiteral("Trying different Quorvel machine"));
    } else {
        bNewLink = false;
    }
}

void UploadConversation::CheckUploadAfterClose()
{
    LogIfEnabled(QStringLiteral("In Checkuploadafterclose"));
    QString why;
    // With no usable key the reply is finished without a fetch and the reason only logged;
    // bUpdateUnresolved stays set, so the result tells of a file without its terminator.
    const std::optional<QString> key = UploadReply::UpdateKey(sReply, &why);
    if (!key) {
        LogIfEnabled(why);
        finishReply();
        return;
    }
    // Kept so that a failed fetch puts the earlier version back.
    sRememberedVersion = sDistrictVersion;
    sDistrictVersion = *key;
    LogIfEnabled(QStringLiteral("New key=") + sDistrictVersion);
    LogIfEnabled(QStringLiteral("In Downloaddistrictfile"));
    sDistrictText.clear();
    // Fetched from the current site, which a new upload link may have changed, with mDownloadPort
    // as its port and mDownloadTimeoutMs as its time limit.
    mDownload->start(DistrictFileDownload::DistrictUrl(sSite, mDownloadPort), mDownloadTimeoutMs);
}

void UploadConversation::onDownloadFinished(int status, const QByteArray &body,
                                            const QString &error)
{
    if (mDone)
        return;
    const QString text = Cp1252::decode(body);
    QString failure;
    // The first failing test gives the reason: a transport error, then any status but 200, then an
    // empty body, then text the district check refuses; a 404 page, for one, is reported as "HTTP
    // status 404".
    if (!error.isEmpty())
        failure = error;
    else if (status != 200)
        failure = QStringLiteral("HTTP status ") + QString::number(status);
    else if (body.isEmpty())
        failure = QStringLiteral("an empty file");
    else if (!LooksLikeDistrictFile(text))
        failure = QStringLiteral("not a district file");
    if (!failure.isEmpty()) {
        LogIfEnabled(QStringLiteral("Error in Download, error=") + QString::number(status)
                     + u' ' + failure);
        // The old version comes back and sDistrictText stays empty, so nothing is installed;
        // bUpdateUnresolved stays true and the result tells of the missing terminator.
        sDistrictVersion = sRememberedVersion;
    } else {
        LogIfEnabled(QStringLiteral("Read Block, len=") + QString::number(body.size()) + kCrLf
                     + text);
        LogIfEnabled(QStringLiteral("DownloadDistrictFile ended Ok"));
        sDistrictText = text;
        // Marks the file as fetched; All_Done clears this again if the install fails.
        bNewDistrictFile = true;
        bUpdateUnresolved = false;
    }
    // Either way the result in the reply is acted on now.
    finishReply();
}

void UploadConversation::finishReply()
{
    sInfo = UploadReply::GetMessages(sReply, u"information").content();
    // Lines reads from the reply's start, so text before it plays no part in the result.
    const QStringList lines = UploadReply::Lines(sReply, lReplyStart);
    const QString sFile = mRequest.sFile;

    switch (UploadReply::ResultOf(lines)) {
    case UploadReply::Result::Ok: {
        LogIfEnabled(QStringLiteral("Got OK Reply"));
        // bClosing tells the Close event that the end is expected and stops CheckForCompleteData
        // from acting on further blocks.
        bClosing = true;
        if (!mRequest.bDistrictRequest) {
            QString text = mRequest.sUploadAs + QStringLiteral(" uploaded successfully");
            // bNewDistrictFile is true here only after a fetch; text from the reply's own update
            // block is installed, and announced, in All_Done.
            if (bNewDistrictFile)
                text += kCrLf + QStringLiteral("I downloaded a new district file");
            if (bUpdateUnresolved)
                text += kCrLf + QStringLiteral("Warning: I found the start of a new district file")
                        + kCrLf + QStringLiteral("but no terminator.") + ShowSendLogMessage();
            SendOk(text);
        } else if (bUpdateUnresolved) {
            SendFail(QStringLiteral("Error in download District File: I found the start of the new file")
                     + kCrLf + QStringLiteral("but no terminator.") + ShowSendLogMessage());
        } else {
            // All_Done then tells the user whether a new file was installed.
            SendOk(QStringLiteral("Download Ended Ok"));
        }
        return;
    }
    case UploadReply::Result::Warnings: {
        // Warnings still count as success, for either kind of request.
        const QString warnings = UploadReply::GetMessages(sReply, u"warnings").content();
        LogIfEnabled(QStringLiteral("Got Warning Reply - Warnings were:-") + warnings);
        bClosing = true;
        QString text = mRequest.sUploadAs + QStringLiteral(" Uploaded successfully.") + kCrLf
                + QStringLiteral("However, Quorvel issued the following warning(s)...") + kCrLf
                + warnings;
        if (bNewDistrictFile)
            text += kCrLf + QStringLiteral("I downloaded a new district file");
        SendOk(text);
        return;
    }
    case UploadReply::Result::Failed:
        break;
    case UploadReply::Result::Unrecognised:
        FailUnrecognised();
        return;
    }

    LogIfEnabled(QStringLiteral("Got FAILED Reply"));
    bClosing = true;
    QString message = QStringLiteral("Error in Upload.  Your file was NOT sent.  ");
    if (bNewDistrictFile)
        message += QStringLiteral("I downloaded a new district file");
    const std::optional<QString> reason = UploadReply::ReasonOf(lines);
    // With no reason named in the failed reply, the generic message ends the request.
    if (!reason) {
        LogIfEnabled(QStringLiteral("Can't find Reason"));
        SendFail(message + u' ' + sFile);
        return;
    }
    const QString errors = UploadReply::GetMessages(sReply, u"errors").content();
    // Each failure logs its own line and appends " : " and the file name to the message.
    const auto fail = [&](const char *logLine, const QString &added) {
        LogIfEnabled(QLatin1String(logLine));
        SendFail(message + added + QStringLiteral(" : ") + sFile);
    };
    const QString &r = *reason;
    if (r == QLatin1String("MALFORMEDREQUEST")) {
        fail("Got Malformed Request",
             QStringLiteral("Quorvel has reported a Malformed Request due to:-") + errors);
    } else if (r == QLatin1String("SYSTEMERROR")) {
        fail("Got System Error", QStringLiteral("Quorvel has reported a System Error."));
    } else if (r == QLatin1String("USERNOTKNOWN")) {
        fail("Got Unknown User", QStringLiteral("The UserID you specified is not known by Quorvel."));
    } else if (r == QLatin1String("PASSWORDFAILED")) {
        fail("Got Incorrect Password",
             QStringLiteral("The password you specified is incorrect for that UserID."));
    } else if (r == QLatin1String("ACCOUNTSUSPENDED")) {
        fail("Got Account Suspended",
             QStringLiteral("The SubmitterID you specified is suspended. Contact your Coordinator."));
    } else if (r == QLatin1String("NEEDSCHALLENGE")) {
        fail("Got Needs Challenge",
             QStringLiteral("The UserID you specified has not completed registration."));
    } else if (r == QLatin1String("FILEEXISTS")) {
        ShowUploadStatus(QStringLiteral("File Already Exists"));
        // bReplace makes the next request built on Connect ask for a replace; mAsking keeps socket
        // errors and the Close event from failing the request while the question is open.
        mRequest.bReplace = true;
        mAsking = true;
        // Asked once the socket's handler has returned, so that the socket
        // is never held inside its own event while the question is open.
        QMetaObject::invokeMethod(this, &UploadConversation::askReplace, Qt::QueuedConnection);
    } else if (r == QLatin1String("FILEDOESNOTEXIST")) {
        fail("Got File DoesNOTExist Reply",
             QStringLiteral("The file we were replacing no longer exists!") + kCrLf);
    } else if (r == QLatin1String("SYNTAXERROR")) {
        fail("Got Syntax Error", QStringLiteral("Your file contains Syntax Error(s):-  ") + errors);
    } else if (r == QLatin1String("WRONGDOMAIN")) {
        LogIfEnabled(QStringLiteral("Got Wrong Domain - Trying different machine"));
        // A redirect needs a new address from this same reply; without one the request fails.
        if (!bNewLink) {
            SendFail(message
                     + QStringLiteral("The Quorvel machine address has changed but I haven't received a new address.")
                     + QStringLiteral(" : ") + sFile);
        } else if (++iRedirects <= 1) {
            bNewLink = false;
            bClosing = false;
            Do_Connect();
        } else {
            LogIfEnabled(QStringLiteral("Multiple Redirects"));
            SendFail(message
                     + QStringLiteral("I've been redirected to a new machine more than the maximum number of items.")
                     + QStringLiteral(" : ") + sFile);
        }
    } else if (r == QLatin1String("SERVICEUNAVAILABLE")) {
        // The explanation is given only when the errors block has lines; otherwise the user is
        // told to try later.
        const bool explained
                = !UploadReply::GetMessages(sReply, u"errors").lines.isEmpty();
        fail("Service Unavailable - Quorvel is not accepting files",
             QStringLiteral("Quorvel is currently not accepting files.  ")
                     + (explained ? QStringLiteral("The following explanation was received...")
                                            + kCrLf + errors
                                  : QStringLiteral("Please try again later.")));
    } else {
        LogIfEnabled(QStringLiteral("Unknown Reason - ") + r);
        SendFail(message + QStringLiteral("Quorvel has sent an Unknown Reply.") + kCrLf
                 + QStringLiteral(" : ") + sFile);
    }
}

void UploadConversation::askReplace()
{
    // All_Done clears mAsking, so a question queued before a Cancel is never shown.
    if (mDone || !mAsking)
        return;
    const int answer = SystemMessageBox(
            QStringLiteral("There is already a file on Quorvel which you have uploaded with that name.")
                    + kCrLf + QStringLiteral("Do you want to replace it with this one?"),
            Mb::YesNo | Mb::Question, QStringLiteral("Upload file exists"));
    mAsking = false;
    // Cancel may have ended the request while the question was open.
    if (mDone)
        return;
    // Yes reconnects with bReplace still set; Do_Connect clears the old reply.
    if (answer == Mb::Yes) {
        LogIfEnabled(QStringLiteral("Yes to Replace Existing File"));
        bClosing = false;
        Do_Connect();
    } else {
        LogIfEnabled(QStringLiteral("No to Replace File"));
        bClosing = true;
        // No ends the request as failed, with bReplace cleared.
        mRequest.bReplace = false;
        SendFail(QStringLiteral("File not uploaded as it already exists on Quorvel") + QStringLiteral(" : ")
                 + mRequest.sFile);
    }
}

void UploadConversation::FailUnrecognised()
{
    LogIfEnabled(QStringLiteral("No recognised response"));
    // bClosing keeps the Close event that follows from closing the socket again.
    bClosing = true;
    SendFail(QStringLiteral("There was no recognised response from Quorvel.  ") + QStringLiteral(" : ")
             + mRequest.sFile);
}

// ---- Socket trouble and the watchdog --------------------------------------------------------

void UploadConversation::myWinsock_Error(int number, const QString &description)
{
    // Errors are only logged once the request has ended, while the replace question is open, or
    // after the whole reply came and the socket was closed on purpose.
    if (mDone || mAsking || mReplyComplete) {
        LogIfEnabled(QStringLiteral("Winsock error ignored:- ") + QString::number(number)
                     + QStringLiteral(" - ") + description);
        return;
    }
    StopTimer();
    // The end is marked as expected before the choice between a retry and a failure, so the Close
    // event does not close again.
    bClosing = true;
    const QString m = QStringLiteral("An error occurred connecting to the Quorvel site.") + kCrLf
            + QStringLiteral("Error number ") + QString::number(number) + QStringLiteral(" - ")
            + description + kCrLf;
    const QString notAvailable
            = QStringLiteral("The Quorvel file upload server is not available, please try later.");
    const auto fail = [&](const QString &added) {
        LogIfEnabled(QStringLiteral("Winsock Error:-") + m + added);
        SendFail(m + added + QStringLiteral(" : ") + mRequest.sFile);
    };
    // Falls back to the default host once per request: after the switch sSite equals mDefaultHost,
    // so a second such error fails.
    const auto tryDefaultHost = [&] {
        if (sSite.compare(mDefaultHost, Qt::CaseInsensitive) == 0) {
            fail(notAvailable);
            return;
        }
        // This request only: the settings keep their host.
        sSite = mDefaultHost;
        LogIfEnabled(QStringLiteral("Winsock Error:- ") + m);
        LogIfEnabled(QStringLiteral("Trying again at ") + mDefaultHost);
        Do_Connect();
    };
    switch (number) {
    case WinsockControl::WSAETIMEDOUT:
    case WinsockControl::WSAECONNREFUSED:
    case WinsockControl::WSAHOST_NOT_FOUND:
        tryDefaultHost();
        break;
    case WinsockControl::WSAECONNRESET:
        // iResets is kept across reconnects: the first reset retries (count 1), the second fails
        // (count 2).
        if (++iResets > 1) {
            fail(notAvailable);
        } else {
            LogIfEnabled(QStringLiteral("Winsock error:- ") + m);
            LogIfEnabled(QStringLiteral("Trying again"));
            Do_Connect();
        }
        break;
    case WinsockControl::WSANO_DATA:
        if (sSite.startsWith(QLatin1String("www.")))
            fail(QStringLiteral("The Quorvel file upload server is not available.") + kCrLf
                 + QStringLiteral("or something is preventing Pelkar accessing the Internet - check your firewall?")
                 + kCrLf);
        else
            tryDefaultHost();
        break;
    case WinsockControl::WSAEADDRNOTAVAIL:
    case WinsockControl::WSAENETUNREACH:
    case WinsockControl::WSAECONNABORTED:
    case WinsockControl::WSATRY_AGAIN:
        fail(QStringLiteral("It is possible that this is a temporary fault and you should try again later."));
        break;
    default:
        fail(QStringLiteral("Please send the file UploadLog to ") + Project::SupportEmail());
        break;
    }
}

void UploadConversation::myWinsock_Close()
{
    if (mDone)
        return;
    StopTimer();
    ShowUploadStatus(QStringLiteral("Connection Close Event: Closing=") + boolText(bClosing)
                     + QStringLiteral(" Status=") + QString::number(mSocket->State()));
    if (!bClosing)
        mSocket->CloseSocket();
    // A server that hangs up before its reply is complete has given none:
    // waiting on would only hold the transcriber until Cancel.
    if (!mAsking && !mReplyComplete)
        FailUnrecognised();
}

void UploadConversation::StartTimer()
{
    mTimer.stop();
    mTimer.setInterval(mTickMs);
    // Each start counts from zero, so the limit is twelve ticks from the last block or from the
    // end of the send.
    iTicks = 0;
    bExpired = false;
    mTimer.start();
}

void UploadConversation::StopTimer()
{
    mTimer.stop();
}

void UploadConversation::myTimer_Timer()
{
    ++iTicks;
    ShowUploadStatus(QStringLiteral("Timer Fired ") + QString::number(iTicks));
    // SendFail stops the timer, so counting ends at the failing tick.
    if (iTicks >= kWatchdogTicks) {
        bExpired = true;
        SendFail(QStringLiteral("Upload has had no response from Quorvel for 2 minutes, the server may be down.  Please try again later"));
    }
}

void UploadConversation::UpCancel_Click()
{
    // A second Cancel, or one after the outcome, does nothing.
    if (mDone)
        return;
    StopTimer();
    LogIfEnabled(QStringLiteral("Upload Cancel Clicked"));
    // With the district text and any refusal cleared, All_Done installs nothing and reports no
    // refusal for a cancelled request.
    sDistrictText.clear();
    sUpdateRefusal.clear();
    mDownload->abort();
    mSocket->CloseSocket();
    // The result is set here and All_Done is called directly, without SendFail's log line.
    bResult = false;
    sResultText = QStringLiteral("Upload Cancelled");
    All_Done();
}

// ---- The end --------------------------------------------------------------------------------

void UploadConversation::SendOk(const QString &text)
{
    // After the outcome a late success is dropped; SendFail below keeps the same rule.
    if (mDone)
        return;
    StopTimer();
    sResultText = text;
    LogIfEnabled(QStringLiteral("SendOk ") + text);
    // The connection is closed before the outcome is built.
    mSocket->CloseSocket();
    bResult = true;
    All_Done();
}

void UploadConversation::SendFail(const QString &text)
{
    if (mDone)
        return;
    StopTimer();
    sResultText = text;
    LogIfEnabled(QStringLiteral("SendFail ") + text);
    mSocket->CloseSocket();
    bResult = false;
    All_Done();
}

void UploadConversation::All_Done()
{
    // One outcome per request, whatever else is still on its way.
    if (mDone)
        return;
    // Set before anything else, so a second call from any path returns at once.
    mDone = true;
    // Clearing mAsking makes a queued askReplace return without asking.
    mAsking = false;
    StopTimer();
    // Aborting the fetch means onDownloadFinished does not follow.
    mDownload->abort();
    LogIfEnabled(QStringLiteral("In All_Done routine"));
    // A reply that carried a system error installs nothing, even with district text in hand.
    if (!sDistrictText.isEmpty() && !bSystemError) {
        StopTimer();
        QString why;
        if (InstallDistrictFile(sDistrictText, sDistrictVersion, mLog, &why)) {
            bNewDistrictFile = true;
            sResultText += kCrLf + QStringLiteral("I downloaded a new District File");
            // A district request counts as succeeded once its file is installed, whatever result
            // the reply gave.
            if (mRequest.bDistrictRequest)
                bResult = true;
        } else {
            // Fetched perhaps, but not in use: nothing new to announce.
            bNewDistrictFile = false;
            // The install's reason becomes the refusal reported below.
            sUpdateRefusal = why;
        }
    }
    // A refusal comes from the reply's update block (a key that cannot be recorded) or from the
    // install just above.
    if (!sUpdateRefusal.isEmpty() && !bSystemError) {
        const QString refusal = QStringLiteral("The new District File could not be installed: ")
                + sUpdateRefusal + kCrLf + QStringLiteral("Your District File has not been changed");
        // A district request exists only for the file: without it the
        // request has failed, whatever the reply said.
        if (mRequest.bDistrictRequest) {
            bResult = false;
            sResultText = refusal;
        } else {
            sResultText += kCrLf + refusal;
        }
    }
    UploadOutcome outcome;
    outcome.bResult = bResult;
    outcome.bDistrictRequest = mRequest.bDistrictRequest;
    outcome.bNewDistrictFile = bNewDistrictFile;
    // A failure's text goes into sReason; a success's goes into sAsName together with the
    // information block.
    if (!bResult) {
        ShowUploadStatus(QStringLiteral("Failed"), false);
        LogIfEnabled(QStringLiteral("Upload Failed - ") + sResultText);
        outcome.sReason = sResultText;
    } else {
        ShowUploadStatus(QStringLiteral("Ok"), false);
        LogIfEnabled(QStringLiteral("Upload Ok - ") + sResultText);
        if (mRequest.bDistrictRequest) {
            // A successful district request always tells the user whether a new file came; an
            // upload tells only when one did.
            ShowMessage(bNewDistrictFile
                                ? QStringLiteral("I've download a new version of the District File")
                                : QStringLiteral("You already have the latest District File"),
                        Mb::Information, kTitle);
        } else if (bNewDistrictFile) {
            ShowMessage(QStringLiteral("I have downloaded a new version of the District File.")
                                + kCrLf + QStringLiteral("There is nothing that you need to do"),
                        Mb::Information, kTitle);
        }
        outcome.sAsName = sResultText;
        outcome.sInfoMsg = sInfo;
    }
    // The log holds the whole request before any listener sees the outcome.
    mLog.flush();
    // mOutcome keeps the result for reading after the signals.
    mOutcome = outcome;
    emit UploadComplete(outcome.bResult, outcome.sReason, outcome.sAsName, outcome.sInfoMsg);
    emit Finished(outcome);
}

void UploadConversation::ShowUploadStatus(const QString &text, bool logIt)
{
    mStatus = text;
    // The status is always emitted; logIt false keeps repeated progress text out of the log.
    if (logIt)
        LogIfEnabled(text);
    emit StatusChanged(text);
}

QString UploadConversation::ShowSendLogMessage() const
{
    // Appended to failure messages: the support address and the log's full path in the data
    // folder.
    return kCrLf + QStringLiteral("Please send the Upload log to ") + Project::SupportEmail() + kCrLf
            + QStringLiteral("Your log can be found at:") + kCrLf
            + QDir(gProject->DataPath()).filePath(UploadLog::FileName());
}
