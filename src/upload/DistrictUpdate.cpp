/*
 * Checks a district text, turns it into the bytes written to disk, installs it next to a stamped
 * copy of the old file, and fetches it over HTTP. LooksLikeDistrictFile reads the output of
 * DistrictFileBytes, so the check sees exactly what would be installed. InstallDistrictFile runs
 * that check before it touches the disk. DistrictFileDownload keeps at most one live reply in
 * mReply; start and abort replace or clear it, and both reply handlers ignore any reply that is no
 * longer mReply, which is how an aborted fetch never reports Finished.
 */
#include "upload/DistrictUpdate.h"

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/LineReader.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/TextHelpers.h"
#include "core/VbHelpers.h"
#include "lists/Districts.h"
#include "upload/UploadLog.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <algorithm>

namespace {

// A line counts only with at least this many '|'-separated fields, and fields 1 to 4 must read as
// whole numbers; more fields are allowed.
constexpr int kDistrictFields = 10;
// Far beyond any real district file: a fetch that goes past it is refused.
constexpr qint64 kMaxDistrictFile = 32 * 1024 * 1024;

} // namespace

bool LooksLikeDistrictFile(const QString &text)
{
    // Read back as the district reader reads the installed file.
    LineReader reader(DistrictFileBytes(text));
    while (!reader.atEnd()) {
        const QString line = VbTrim(reader.readLine());
        if (line.startsWith(u'#') || line.size() <= 10)
            continue;
        const QStringList fields = SplitQuoted(line, u'|');
        if (fields.size() < kDistrictFields)
            continue;
        bool whole = true;
        // whole stays true only while every one of fields 1 to 4 parses, and the loop stops at the
        // first that fails: "x|2001|1|2003|4|..." with ten fields passes, "x|2001|Q1|..." does
        // not. An empty field does not parse.
        for (int i = 1; i <= 4 && whole; ++i)
            VbTrim(fields[i]).toInt(&whole);
        if (whole)
            return true;
    }
    return false;
}

QByteArray DistrictFileBytes(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + text.count(u'\n') + 2);
    // Splitting at every line feed means a text ending in '\n' yields an empty last piece, so
    // "a\n" becomes "a\r\n\r\n", and an empty text becomes a single "\r\n".
    for (QString piece : text.split(u'\n')) {
        const qsizetype cr = piece.indexOf(u'\r');
        // In a CR LF line the carriage return is last and is then trimmed away; a stray one inside
        // a line stays as a blank. Only spaces are trimmed below, not tabs.
        if (cr >= 0)
            piece[cr] = u' ';
        qsizetype end = piece.size();
        while (end > 0 && piece[end - 1] == u' ')
            --end;
        Cp1252::appendEncoded(out, QStringView(piece).left(end));
        out += "\r\n";
    }
    return out;
}

bool InstallDistrictFile(const QString &text, const QString &version, UploadLog &log,
                         QString *why)
{
    const auto refuse = [&](const QString &logLine, const QString &reason) {
        log.line(logLine);
        if (why)
            *why = reason;
        return false;
    };
    if (!LooksLikeDistrictFile(text))
        return refuse(QStringLiteral("The new District File is not a district file - not installed"),
                      QStringLiteral("it holds no districts"));
    const QDir files(gProject->GetFilePath());
    const QString current = files.filePath(QStringLiteral("Pelkar_Districts.txt"));
    // The C locale keeps the stamp's digits the same whatever the user's locale.
    const QString stamp = QLocale::c().toString(Services::clock().now(),
                                                QStringLiteral("ddMMyyHHmmss"));
    const QString backup = files.filePath(QStringLiteral("CopyofDistrictFile") + stamp
                                          + QStringLiteral(".txt"));
    // The old file is copied, not moved: it stays in place until the new one
    // has been written whole.
    if (QFileInfo::exists(current) && !CopyFileOver(current, backup))
        return refuse(QStringLiteral("Unable to keep a copy of the District File as ") + backup,
                      QStringLiteral("the old one could not be copied to ") + backup);
    QString error;
    // The new file and the copy of the old one are on the disk before the
    // settings name the new version: a power cut cannot bring back the old
    // file under the new version's name.
    bool written = WriteFileWhole(current, DistrictFileBytes(text), &error);
    // A failed folder sync counts as a failed write, with the system error as its reason, and
    // stops the install before the version changes.
    if (written && !SyncFolderOf(current)) {
        written = false;
        error = qt_error_string(errno);
    }
    if (!written)
        return refuse(QStringLiteral("Unable to write the new District File: ") + error,
                      QStringLiteral("it could not be written (") + error + u')');
    gProject->setDistrictVersion(version);
    if (gDistricts)
        gDistricts->Read_Districts();
    log.line(QStringLiteral("FrmUpdate got District File"));
    return true;
}

DistrictFileDownload::DistrictFileDownload(QObject *parent)
    : QObject(parent), mManager(new QNetworkAccessManager(this))
{
    mManager->setProxy(QNetworkProxy::NoProxy);
}

DistrictFileDownload::~DistrictFileDownload()
{
    abort();
}

QUrl DistrictFileDownload::DistrictUrl(const QString &host, int port)
{
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(host.trimmed());
    if (port != 80)
        url.setPort(port);
    url.setPath(QStringLiteral("/addons/pelkar/Districts.txt"));
    return url;
}

void DistrictFileDownload::start(const QUrl &url, int timeoutMs)
{
    // Only one fetch runs at a time: one still under way is dropped without a Finished before the
    // new one starts.
    abort();
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Pelkar"));
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setTransferTimeout(timeoutMs);
    mReply = mManager->get(request);
    mRefusedSize = 0;
    // Each handler keeps its own reply and compares it with mReply, so events from a reply since
    // aborted or replaced are ignored.
    QNetworkReply *reply = mReply;
    // A server that sends without end must not fill the memory: a file far
    // beyond any real district file is refused as it comes.
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64 total) {
                // total is -1 while the size is unknown, so max takes whichever is larger: a
                // declared length of 40 MiB is refused at the first progress, before the body
                // comes, and an undeclared one once 32 MiB have arrived.
                if (reply != mReply || std::max(received, total) <= kMaxDistrictFile)
                    return;
                mRefusedSize = std::max(received, total);
                reply->abort();
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        if (reply != mReply)
            return;
        // Cleared before Finished is emitted, so running() is false and a handler may start
        // another fetch.
        mReply = nullptr;
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (mRefusedSize > 0) {
            emit Finished(status, QByteArray(),
                          QStringLiteral("a file of at least ") + QString::number(mRefusedSize)
                                  + QStringLiteral(" bytes, far beyond any district file"));
            return;
        }
        const QByteArray body = reply->readAll();
        QString error;
        if (reply->error() != QNetworkReply::NoError)
            error = reply->errorString();
        emit Finished(status, body, error);
    });
}

void DistrictFileDownload::abort()
{
    if (QNetworkReply *reply = mReply) {
        mReply = nullptr;
        // Disconnecting first keeps abort's own finished from reaching the handlers.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}
