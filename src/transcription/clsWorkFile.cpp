#include "transcription/clsWorkFile.h"

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/HeaderTypes.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/TextHelpers.h"
#include "core/ShowStatusSink.h"
#include "core/UserSettings.h"
#include "core/VbHelpers.h"
#include "core/WaitCursor.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "lists/Districts.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Transcription.h"

#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
constexpr int kFirstRowRecord = 10; // grid row r lives in record r + 10
constexpr int kHeaderLinesTaken = 5; // header lines other than "+CREDIT"
// What a rebuild reads at most: rows of a batch, blank records in a row
// (the writer leaves one for a row it refused), rows made at once.
constexpr int kMostRows = 1'000'000;
constexpr int kLongestBlankRun = 1000;
constexpr qint64 kRowsAtOnce = 200'000;

void SaveHandleValue(const QString &value)
{
    SaveUserSetting(kProductName, QStringLiteral("Crash"), QStringLiteral("Handle"), value);
}

QString HandleValue()
{
    return GetUserSetting(kProductName, QStringLiteral("Crash"), QStringLiteral("Handle"),
                          QStringLiteral("-1"));
}


bool IsSpecialText(const QString &column1)
{
    const QString text = VbLTrim(column1);
    return text.startsWith(u'+') || text.startsWith(u'#');
}

// The rebuild strips a pair of quotes only around a field holding a comma,
// so a cell that merely starts and ends with a quote comes back as it was.
// Appended in place: a whole batch's records are built this way on every
// load, and a string made for each cell was most of that work.
void AppendQuotedIfComma(QString &out, const QString &text)
{
    const bool quoted = text.contains(u',');
    if (quoted)
        out += u'"';
    out += text;
    if (quoted)
        out += u'"';
}

QString UnquoteField(const QString &field)
{
    if (field.size() >= 2 && field.startsWith(u'"') && field.endsWith(u'"')) {
        const QString inner = field.mid(1, field.size() - 2);
        if (inner.contains(u','))
            return inner;
    }
    return field;
}

bool IsDigits(QStringView text)
{
    if (text.isEmpty() || text.size() > 10)
        return false;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

bool IsRowNumber(const QString &text, int expected)
{
    return IsDigits(text) && text.toLongLong() == expected;
}

// What the writer puts first in a row record: a row number, or "-" and
// the number of a deleted row.
bool IsRecordNumber(const QString &text)
{
    return IsDigits(text.startsWith(u'-') ? QStringView(text).mid(1) : QStringView(text));
}

// Spaces (a blanked record) and zero bytes (a record never written, read
// from a hole in the file).
bool IsBlankRecord(const QString &record)
{
    for (const QChar c : record) {
        if (c != u' ' && c != QChar(0))
            return false;
    }
    return true;
}

// "row 5", "rows 5 and 9", "rows 5, 9 and 12"; past ten, "and 30 more".
QString RowList(const QList<int> &rows)
{
    constexpr int kNamed = 10;
    QStringList named;
    for (int i = 0; i < rows.size() && i < kNamed; ++i)
        named << QString::number(rows.at(i));
    const QString text = rows.size() == 1 ? QStringLiteral("row ") : QStringLiteral("rows ");
    if (rows.size() > kNamed) {
        return text + named.join(QStringLiteral(", ")) + QStringLiteral(" and ")
               + QString::number(rows.size() - kNamed) + QStringLiteral(" more");
    }
    const QString last = named.takeLast();
    if (named.isEmpty())
        return text + last;
    return text + named.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

// What tells one file from another on the disk: its device and inode;
// {0, 0} when there is no such file.
std::pair<quint64, quint64> IdentityOf(const struct stat &info)
{
    return {quint64(info.st_dev), quint64(info.st_ino)};
}

clsWorkFile::WritePointHook &PointHook()
{
    static clsWorkFile::WritePointHook hook;
    return hook;
}

QString PleaseReport()
{
    return QStringLiteral("Please report to ") + Project::SupportEmail();
}

} // namespace

clsWorkFile::clsWorkFile() : mRecordLength(Project::WorkLength()) {}

void clsWorkFile::setWritePointHook(WritePointHook hook)
{
    PointHook() = std::move(hook);
}

void clsWorkFile::AtWritePoint(const char *point)
{
    if (PointHook())
        PointHook()(point);
}

clsWorkFile::~clsWorkFile()
{
    // Only a file this run has opened is deleted, and only at an orderly
    // close-down: one a crashed run left, not yet offered for recovery, is
    // the transcriber's only copy, and so is this run's when it is ended
    // from outside.
    if (mOwnsFile && mDeleteWhenReleased)
        DeleteWork();
    else
        CloseWork();
    mDisabled = true;
    mGrid = nullptr;
}

QString clsWorkFile::WorkFilePath()
{
    return gProject ? QDir(gProject->DataPath()).filePath(QStringLiteral("PelkarWork")) : QString();
}

QString clsWorkFile::BackupPath()
{
    return gProject ? QDir(gProject->DataPath()).filePath(QStringLiteral("PelkarWork.bak"))
                    : QString();
}

bool clsWorkFile::WorkExists() const
{
    const QString path = WorkFilePath();
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool clsWorkFile::FolderInTheWay()
{
    const QString path = WorkFilePath();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    if (!mFolderTold) {
        mFolderTold = true;
        ShowMessage(QStringLiteral("A folder is in the way of Pelkar's work file:") + kCrLf
                        + QDir::toNativeSeparators(path) + kCrLf
                        + QStringLiteral("Your work is not kept safe against a crash until that "
                                         "folder is moved or renamed.")
                        + kCrLf
                        + QStringLiteral("Please move or rename it, then start Pelkar again."),
                    Mb::Exclamation, kProductName);
    }
    return true;
}

void clsWorkFile::CloseWork()
{
    if (mPending)
        WritePending();
    mLastRecord.reset();
    mWholeCopy.reset();
    mHoldsHeader = false;
    mWholeRevision.reset();
    if (mFile.isOpen())
        mFile.close();
    mHandle = 0;
    SaveHandleValue(QStringLiteral("-1"));
}

void clsWorkFile::DeleteWork()
{
    CloseWork();
    const QString path = WorkFilePath();
    if (!path.isEmpty() && QFileInfo(path).isFile())
        QFile::remove(path);
    // What a whole write cut short by a crash left beside it.
    if (!path.isEmpty()) {
        QFile::remove(path + QStringLiteral(".new"));
        mJournal.Remove(path);
    }
}

bool clsWorkFile::OpenWork(bool read)
{
    if (mHandle >= 1)
        return true;
    const QString path = WorkFilePath();
    if (HandleValue() != QLatin1String("-1")) {
        if (!path.isEmpty() && QFileInfo(path).isFile())
            QFile::remove(path);
        SaveHandleValue(QStringLiteral("-1"));
    }
    if (mFile.isOpen())
        mFile.close();
    mHoldsHeader = false;
    mLastRecord.reset();
    mWholeRevision.reset();
    mFile.setFileName(path);
    // Writing unbuffered: every write goes straight to the file, so the
    // flush after it is the only step between the write and the disk.
    // Reading buffered: a rebuild reads every record in turn.
    const QIODevice::OpenMode mode = read ? QIODevice::ReadOnly
                                          : QIODevice::ReadWrite | QIODevice::Truncate
                                                | QIODevice::Unbuffered;
    bool opened = false;
    if (FolderInTheWay()) {
        mOpenError = EISDIR;
    } else {
        // A journal left by an earlier work file must not be played over
        // this one.
        if (!read)
            mJournal.Begin(path, -1);
        errno = 0;
        // A new work file is the user's alone: it holds the batch being typed.
        opened = !path.isEmpty()
                 && mFile.open(mode, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        mOpenError = opened ? 0 : errno;
    }
    if (opened)
        mFolderTold = false;
    // Made with the work file: the first cell left then flushes once.
    if (opened && !read)
        mJournal.Make();
    mHandle = opened ? 1 : -1;
    mOwnsFile = mOwnsFile || opened;
    SaveHandleValue(QString::number(mHandle));
    return opened;
}

void clsWorkFile::StartNewWorkfile()
{
    DeleteWork();
    mDisabled = false;
    mRecordLength = Project::WorkLength();
    mHighestRecord = 0;
    OpenWork(false);
    mHighestRecord = 0;
}

bool clsWorkFile::RewriteWorkfile()
{
    mDisabled = false;
    mRecordLength = Project::WorkLength();
    mWholeCopy.reset();
    return SaveBatchToWork();
}

bool clsWorkFile::SeekRecord(int n)
{
    return mFile.seek(qint64(n - 1) * mRecordLength);
}

bool clsWorkFile::flush()
{
    if (::fdatasync(mFile.handle()) == 0) {
        mUnflushed = false;
        return true;
    }
    WriteFailed(errno);
    return false;
}

void clsWorkFile::WriteFailed(int code)
{
    mWriteFailed = true;
    mWholeCopy.reset();
    if (mWriteFailTold)
        return;
    mWriteFailTold = true;
    QString reason = code != 0 ? QString::fromLocal8Bit(std::strerror(code)) : mFile.errorString();
    if (reason.isEmpty())
        reason = QStringLiteral("Unknown error");
    // Room is the remedy only when the disk is full; otherwise the reason
    // says what is wrong.
    const bool full = code == ENOSPC || code == EDQUOT;
    ShowMessage(QStringLiteral("Pelkar cannot write its work file:") + kCrLf
                    + QDir::toNativeSeparators(WorkFilePath()) + kCrLf + reason + kCrLf
                    + QStringLiteral("Your work is not kept safe against a crash until the work "
                                     "file can be written again.")
                    + kCrLf
                    + (full ? QStringLiteral("Please make room on that disk: Pelkar writes the "
                                             "whole work file again as soon as it can.")
                            : QStringLiteral("Pelkar writes the whole work file again as soon as "
                                             "it can.")),
                Mb::Exclamation, kProductName);
}

bool clsWorkFile::RewriteWhole()
{
    mRewriting = true;
    mWriteFailed = false;
    const bool written = RewriteFile(HeaderForWholeWrite(), nullptr);
    mRewriting = false;
    if (mWriteFailed)
        return false;
    // Whole again: a later failure is a new one, and is told.
    mWriteFailTold = false;
    return written;
}

bool clsWorkFile::AppendRecord(QByteArray &records, const QString &text) const
{
    const qsizetype start = records.size();
    bool encoded = true;
    Cp1252::appendEncoded(records, text, &encoded);
    // The callers refuse what does not fit; never let a record spill into
    // the next one, nor move the ones after it.
    const bool fits = encoded && records.size() - start <= mRecordLength;
    if (!fits)
        records.truncate(start);
    records.append(mRecordLength - (records.size() - start), ' ');
    return fits;
}

bool clsWorkFile::WriteRecords(int first, const QByteArray &records, bool flushNow)
{
    if (mHandle < 1 || first < 1 || records.isEmpty())
        return false;
    // The record asked again as it was last written (the open row written
    // after a command, then its cell left): no second write, no flush of
    // its own.
    if (mLastRecord && !mWriteFailed && mLastRecord->first == first
        && mLastRecord->bytes == records)
        return !flushNow || !mPending || WritePending();
    mLastRecord.reset();
    // The records reach the file in the order they were written.
    if (mPending && !WritePending())
        return false;
    // Counted before the write: a write cut short may still have reached
    // some of these records, which a later whole write must blank.
    const int last = first + int(records.size() / mRecordLength) - 1;
    if (last > mHighestRecord)
        mHighestRecord = last;
    // Without a journal the record is written in place and flushed.
    if (records.size() == mRecordLength && mJournal.Add(mFile.handle(), first, records)) {
        mPending = PendingRecord{first, records};
        mLastRecord = mPending;
        return !flushNow || WritePending();
    }
    errno = 0;
    if (!SeekRecord(first) || mFile.write(records) != records.size()) {
        WriteFailed(errno);
        return false;
    }
    if (records.size() == mRecordLength)
        mLastRecord = PendingRecord{first, records};
    mUnflushed = true;
    return !flushNow || flush();
}

bool clsWorkFile::WritePending()
{
    const PendingRecord record = std::move(*mPending);
    mPending.reset();
    // The entry on the disk first: a cut while the record is written in
    // place finds it whole there. An entry that cannot be flushed keeps
    // nothing: the record is then flushed in place.
    const bool journalled = mJournal.Flush();
    errno = 0;
    if (!SeekRecord(record.first) || mFile.write(record.bytes) != record.bytes.size()) {
        WriteFailed(errno);
        return false;
    }
    return journalled || flush();
}

bool clsWorkFile::FlushWork()
{
    if (mHandle < 1)
        return false;
    // What went through the journal is safe once its entry is flushed.
    return mPending ? WritePending() : !mUnflushed || flush();
}

void clsWorkFile::ReplayJournal()
{
    if (mPending)
        WritePending();
    const QString path = WorkFilePath();
    if (!path.isEmpty())
        mJournal.Replay(path, mRecordLength);
}

bool clsWorkFile::WriteRecord(const QString &text, int n, bool flushNow)
{
    QByteArray record;
    return AppendRecord(record, text) && WriteRecords(n, record, flushNow);
}

void clsWorkFile::AppendRowText(QString &text, int row) const
{
    const QString column1 = mGrid->TextMatrix(row, 1);
    if (IsSpecialText(column1)) {
        text += u'\t';
        text += column1;
        return;
    }
    const int districtCol = gTranscription ? gTranscription->DistrictCol() : -1;
    for (int col = 1; col < mGrid->Cols(); ++col) {
        const QString cell = mGrid->TextMatrix(row, col);
        text += u'\t';
        if (col == districtCol) {
            // Always two fields, even with an empty volume: the rebuild
            // counts fields, and "Leeds," must not lose its row.
            const DistrictParts parts = Districts::SplitForFile(cell);
            AppendQuotedIfComma(text, parts.name);
            text += u'\t';
            AppendQuotedIfComma(text, parts.volume);
        } else {
            AppendQuotedIfComma(text, cell);
        }
    }
}

QString clsWorkFile::RowProblem(int row) const
{
    QString problem;
    RowRecordText(row, problem);
    return problem;
}

QString clsWorkFile::RowRecordText(int row, QString &problem) const
{
    problem = RowTextProblem(row);
    if (!problem.isEmpty() || !mGrid || row < 1 || row >= mGrid->Rows())
        return QString();
    QString text;
    text.reserve(mRecordLength);
    text += QString::number(row);
    AppendRowText(text, row);
    if (text.size() > mRecordLength) {
        problem = RowName(row)
                  + QStringLiteral(" is too long to be kept safe against a crash: it needs ")
                  + QString::number(text.size()) + QStringLiteral(" characters and at most ")
                  + QString::number(mRecordLength) + QStringLiteral(" fit.") + kCrLf
                  + QStringLiteral("Please shorten one of its entries.");
        return QString();
    }
    return text;
}

QString clsWorkFile::RowName(int row) const
{
    const QString label = VbTrim(mGrid->TextMatrix(row, 0));
    return QStringLiteral("Row ") + (label.isEmpty() ? QString::number(row) : label);
}

QString clsWorkFile::RowTextProblem(int row) const
{
    if (!mGrid || row < 1 || row >= mGrid->Rows())
        return QString();
    for (int col = 1; col < mGrid->Cols(); ++col) {
        const QString cell = mGrid->TextMatrix(row, col);
        int pos = -1;
        if (!Cp1252::canEncode(cell, &pos)) {
            return RowName(row) + QStringLiteral(" holds the character \"") + cell.at(pos)
                   + QStringLiteral("\", which cannot be stored in the batch file.") + kCrLf
                   + QStringLiteral("Please replace it with a plain character.");
        }
        if (cell.contains(u'\t')) {
            return RowName(row) + QStringLiteral(" holds a TAB character, which cannot be stored.")
                   + kCrLf + QStringLiteral("Please remove it.");
        }
    }
    return QString();
}

bool clsWorkFile::BuildHeaderRecords(QByteArray &records)
{
    records.clear();
    if (!gProject)
        return false;
    QStringList lines;
    for (int n = 1; n <= 6; ++n) {
        const QString line = gProject->BuildProjLine(n);
        if (line.isEmpty())
            continue;
        int pos = -1;
        if (!Cp1252::canEncode(line, &pos) || line.size() > mRecordLength) {
            // Every whole write builds the header again: the same line is
            // told once, not at each row command.
            if (mHeaderLineTold == line)
                return false;
            mHeaderLineTold = line;
            ShowMessage(QStringLiteral("The batch header line") + kCrLf + line + kCrLf
                            + QStringLiteral("cannot be kept safe against a crash: it is longer "
                                             "than ")
                            + QString::number(mRecordLength)
                            + QStringLiteral(" characters or holds a character that cannot be "
                                             "stored.")
                            + kCrLf + QStringLiteral("Please correct it with Edit Header."),
                        Mb::Critical, kProductName);
            return false;
        }
        lines.append(line);
    }
    records.reserve(lines.size() * mRecordLength);
    for (const QString &line : std::as_const(lines))
        AppendRecord(records, line);
    return true;
}

QByteArray clsWorkFile::OldRecords(int first, int count)
{
    if (mPending)
        WritePending();
    QFile old(WorkFilePath());
    if (count < 1 || !old.open(QIODevice::ReadOnly)
        || !old.seek(qint64(first - 1) * mRecordLength))
        return QByteArray();
    QByteArray bytes = old.read(qint64(count) * mRecordLength);
    // Only whole records: a record cut short is no record.
    bytes.truncate(bytes.size() / mRecordLength * mRecordLength);
    return bytes;
}

bool clsWorkFile::SaveHeaderToWork(bool flushNow)
{
    Q_UNUSED(flushNow) // a whole write is always flushed
    if (mDisabled || !gProject)
        return false;
    QByteArray header;
    if (!BuildHeaderRecords(header))
        return false;
    return RewriteFile(header, nullptr);
}

QStringList clsWorkFile::HeaderLines() const
{
    QStringList lines;
    for (int n = 1; gProject && n <= 6; ++n)
        lines << gProject->BuildProjLine(n);
    return lines;
}

bool clsWorkFile::SaveBatchToWork()
{
    const QStringList header = HeaderLines();
    if (mWholeCopy && !mWriteFailed && mHandle >= 1 && !mDisabled && mGrid && mWholeCopy->grid == mGrid
        && mWholeCopy->revision == mGrid->textRevision() && mWholeCopy->header == header)
        return true;
    mWholeCopy.reset();
    if (mDisabled || !gProject || !mGrid)
        return false;
    QByteArray records;
    // A header line that cannot be kept has been told: the rows are still
    // written, under the header records the file holds.
    const bool headerBuilt = BuildHeaderRecords(records);
    if (!headerBuilt)
        records = KeptHeaderRecords();
    const bool written = RewriteFile(records, nullptr);
    if (headerBuilt && written)
        mWholeCopy = WholeCopy{mGrid, mGrid->textRevision(), header};
    return headerBuilt && written;
}

bool clsWorkFile::DeleteWorkRow(int row)
{
    if (mDisabled)
        return false;
    if (NeedsWholeWrite())
        return RewriteWhole();
    return WriteRecord(u'-' + QString::number(row), row + kFirstRowRecord, true);
}

bool clsWorkFile::SaveRowToWork(int row, bool flushNow)
{
    if (mDisabled || !mGrid || row < 1 || row >= mGrid->Rows())
        return false;
    QString problem;
    const QString text = RowRecordText(row, problem);
    if (!problem.isEmpty()) {
        ShowMessage(problem, Mb::Critical, kProductName);
        return false;
    }
    if (NeedsWholeWrite())
        return RewriteWhole();
    return WriteRecord(text, row + kFirstRowRecord, flushNow);
}

std::pair<quint64, quint64> clsWorkFile::FileIdentity(int fd, qint64 *size)
{
    struct stat info {};
    // A file removed from its folder is no work file any more.
    if (fd < 0 || ::fstat(fd, &info) != 0 || info.st_nlink == 0)
        return {0, 0};
    if (size)
        *size = qint64(info.st_size);
    return IdentityOf(info);
}

std::pair<quint64, quint64> clsWorkFile::FileIdentity(const QByteArray &path)
{
    struct stat info {};
    if (path.isEmpty() || ::stat(path.constData(), &info) != 0)
        return {0, 0};
    return IdentityOf(info);
}

bool clsWorkFile::NeedsWholeWrite()
{
    if (mRewriting)
        return false;
    if (mWriteFailed)
        return true;
    // A record written into a file without its header, or into one that
    // was removed or replaced under the program (a clean-up tool, a sync
    // client), would leave nothing the rebuild can read: the header and
    // every row go into a new file instead.
    if (mHandle < 1)
        return false;
    if (!mHoldsHeader || mOpenIdentity == std::pair<quint64, quint64>{0, 0})
        return true;
    // Cut short in place (emptied by another program) counts as gone too.
    qint64 size = 0;
    return FileIdentity(mFile.handle(), &size) != mOpenIdentity || size < mLastHeader.size()
           || FileIdentity(mOpenPath) != mOpenIdentity;
}

bool clsWorkFile::SaveOpenRow()
{
    if (mDisabled || !mGrid || !gChangeMonitor || !gChangeMonitor->RowChanged())
        return true;
    // No work file in use (the file deleted by the command, or begun for a
    // new batch whose header is not written yet) is none to write.
    if ((mHandle < 1 || !mHoldsHeader) && !mWriteFailed)
        return true;
    const int row = gCurrentRow;
    if (row < 2 || row >= mGrid->Rows())
        return true;
    const std::uint64_t revision = mGrid->textRevision();
    if (mWholeRevision == revision || (mOpenRow == row && mOpenRowRevision == revision))
        return true;
    const bool written = SaveRowToWork(row);
    mOpenRow = row;
    mOpenRowRevision = revision;
    return written;
}

void clsWorkFile::TellRowsRefused(const QString &firstProblem, int refused)
{
    QString text = firstProblem;
    if (refused > 1)
        text += kCrLf + QString::number(refused - 1)
                + QStringLiteral(" more rows cannot be kept either.");
    ShowMessage(text, Mb::Critical, kProductName);
}

bool clsWorkFile::SaveRowsToWork(QList<int> rows)
{
    if (mDisabled || !mGrid)
        return false;
    if (NeedsWholeWrite())
        return RewriteWhole();
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    const int gridRows = mGrid->Rows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [gridRows](int row) { return row < 1 || row >= gridRows; }),
               rows.end());
    if (rows.isEmpty())
        return true;
    // One record is one write, which a kill cannot cut in two. More than one
    // would leave some rows changed and some not: those go whole into a new
    // file, refused rows keeping their last records.
    if (rows.size() == 1) {
        QString problem;
        const QString text = RowRecordText(rows.first(), problem);
        if (!problem.isEmpty()) {
            TellRowsRefused(problem, 1);
            return false;
        }
        return WriteRecord(text, rows.first() + kFirstRowRecord, true);
    }
    return RewriteFile(HeaderForWholeWrite(), &rows);
}

bool clsWorkFile::SaveGridToWork()
{
    if (mDisabled || !mGrid)
        return false;
    if (NeedsWholeWrite())
        return RewriteWhole();
    return RewriteFile(HeaderForWholeWrite(), nullptr);
}

QByteArray clsWorkFile::HeaderForWholeWrite()
{
    // The header the batch holds now: a command that changed the header
    // and the rows together (a header edit that converts the grid) writes
    // both in one step, and a file removed under the program comes back
    // whole.
    QByteArray header;
    if (BuildHeaderRecords(header))
        return header;
    return KeptHeaderRecords();
}

QByteArray clsWorkFile::KeptHeaderRecords()
{
    // A header line that cannot be kept has been told: the last header
    // this run wrote whole stands in for it, else the one on disk.
    return mLastHeader.isEmpty() ? OldHeaderRecords() : mLastHeader;
}

QByteArray clsWorkFile::OldHeaderRecords()
{
    // The header records run from record 1 to the first one never written.
    QByteArray bytes = OldRecords(1, kFirstRowRecord);
    for (qsizetype at = 0; at < bytes.size(); at += mRecordLength) {
        if (bytes.at(at) == '\0') {
            bytes.truncate(at);
            break;
        }
    }
    return bytes;
}

bool clsWorkFile::RewriteFile(const QByteArray &header, const QList<int> *listed)
{
    if (mDisabled || !mGrid)
        return false;
    // Rows 2 on, from record 12: refused rows keep their last records when
    // the rows were listed (nothing moved), else they are blank (their
    // records may hold another row's text after a delete or insert, which
    // the rebuild must not bring back).
    const int rowCount = mGrid->Rows();
    QByteArray rows;
    rows.reserve(qsizetype(std::max(0, rowCount - 2)) * mRecordLength);
    QString firstProblem;
    int refused = 0;
    std::optional<QByteArray> old;
    for (int row = 2; row < rowCount; ++row) {
        QString problem;
        const QString text = RowRecordText(row, problem);
        if (problem.isEmpty()) {
            AppendRecord(rows, text);
            continue;
        }
        const bool told = !listed || std::binary_search(listed->begin(), listed->end(), row);
        if (told && refused++ == 0)
            firstProblem = problem;
        QByteArray kept;
        if (listed) {
            if (!old)
                old = OldRecords(1, rowCount + kFirstRowRecord);
            kept = old->mid(qsizetype(row + kFirstRowRecord - 1) * mRecordLength, mRecordLength);
        }
        if (kept.size() == mRecordLength && kept.at(0) != '\0')
            rows += kept;
        else
            AppendRecord(rows, QString());
    }
    const bool written = ReplaceWhole(header, rows);
    if (refused > 0) {
        TellRowsRefused(firstProblem, refused);
        return false;
    }
    return written;
}

namespace {

// A new file beside target holding the bytes (header, then rows from byte
// rowsAt, the gap between never written), flushed, then renamed over
// target and the folder flushed: a kill at any moment leaves target as it
// was or as written. Readable by the user alone. The open descriptor of
// target, or -1 with errno.
int ReplaceFileWith(const QString &target, const QByteArray &header, const QByteArray &rows,
                    qint64 rowsAt, const std::function<void(const char *)> &point)
{
    const QByteArray temp = QFile::encodeName(target + QStringLiteral(".new"));
    // Created afresh, so that the file is this run's own: what a cut-short
    // write left under that name is no copy anyone needs once a new write
    // begins.
    ::unlink(temp.constData());
    const int fd =
        ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    const qsizetype half = rows.size() / 2;
    bool ok = SetFileModeWherePossible(fd, 0600)
              && WriteAllAt(fd, header.constData(), header.size(), 0);
    // The records between the header and the rows are never written: zero
    // bytes, written out, since a file system without holes (FAT through
    // FUSE) refuses a write past the end of a file.
    if (ok && !rows.isEmpty() && rowsAt > header.size()) {
        const QByteArray gap(rowsAt - header.size(), '\0');
        ok = WriteAllAt(fd, gap.constData(), gap.size(), header.size());
    }
    if (ok && point)
        point("whole-header");
    ok = ok && WriteAllAt(fd, rows.constData(), half, rowsAt);
    if (ok && point && !rows.isEmpty())
        point("rows-half");
    ok = ok && WriteAllAt(fd, rows.constData() + half, rows.size() - half, rowsAt + half)
         && ::fdatasync(fd) == 0
         && ::rename(temp.constData(), QFile::encodeName(target).constData()) == 0;
    if (!ok) {
        const int code = errno;
        ::close(fd);
        ::unlink(temp.constData());
        errno = code;
        return -1;
    }
    SyncFolderOf(target);
    if (point)
        point("renamed");
    return fd;
}

} // namespace

bool clsWorkFile::ReplaceWhole(const QByteArray &header, const QByteArray &rows)
{
    const QString path = WorkFilePath();
    if (path.isEmpty() || FolderInTheWay())
        return false;
    // The journal's entries belong to the file being replaced: its records
    // go to the disk and the journal is emptied first.
    if (mPending)
        WritePending();
    mLastRecord.reset();
    mJournal.Begin(path, mFile.isOpen() ? mFile.handle() : -1);
    // Row records must not overlap the header's: a header of more than ten
    // records is no header the program writes.
    const QByteArray head = header.left(qsizetype(kFirstRowRecord) * mRecordLength);
    const qint64 rowsAt = qint64(1 + kFirstRowRecord) * mRecordLength;
    errno = 0;
    const int fd = ReplaceFileWith(path, head, rows, rowsAt,
                                   [](const char *point) { AtWritePoint(point); });
    if (fd < 0) {
        WriteFailed(errno);
        return false;
    }
    // From now on the new file is the one written.
    mWholeCopy.reset();
    if (mFile.isOpen())
        mFile.close();
    mFile.setFileName(path);
    if (!mFile.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered,
                    QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        mHandle = -1;
        return false;
    }
    if (mHandle != 1)
        SaveHandleValue(QStringLiteral("1"));
    mHandle = 1;
    mOwnsFile = true;
    mFolderTold = false;
    mOpenError = 0;
    mHighestRecord = rows.isEmpty() ? int(head.size() / mRecordLength)
                                    : 1 + kFirstRowRecord + int(rows.size() / mRecordLength) - 1;
    mHoldsHeader = !head.isEmpty();
    if (mHoldsHeader)
        mLastHeader = head;
    mOpenPath = QFile::encodeName(path);
    mOpenIdentity = FileIdentity(mFile.handle());
    // Every row as the grid holds it now is in the file.
    mWholeRevision = mGrid ? std::optional(mGrid->textRevision()) : std::nullopt;
    return true;
}

bool clsWorkFile::ReadRecordBytes(QString &text, bool &failed)
{
    text.clear();
    failed = false;
    mShortRead.clear();
    QByteArray buffer(mRecordLength, ' ');
    qint64 got = 0;
    while (got < mRecordLength) {
        errno = 0;
        const qint64 n = mFile.read(buffer.data() + got, mRecordLength - got);
        if (n < 0) {
            DisplayError(errno, QStringLiteral("ReadFile"));
            failed = true;
            return false;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got < mRecordLength) {
        mShortRead = Cp1252::decode(buffer.left(got));
        return false;
    }
    text = Cp1252::decode(buffer);
    return true;
}

bool clsWorkFile::ReadSeqRecord(int mode, QString &text)
{
    text.clear();
    if (mHandle < 1) {
        CloseWork();
        if (!OpenWork(true)) {
            // A folder in the way has been told already, in plain words.
            if (FolderInTheWay())
                return false;
            DisplayError(mOpenError, kProductName);
            ShowMessage(QStringLiteral("Failed to OpenSeq your Workfile - please report to ")
                            + Project::SupportEmail(),
                        Mb::Critical, kProductName);
            return false;
        }
    }
    if (mode == -1)
        SeekRecord(1);
    else if (mode == 2)
        SeekRecord(2 + kFirstRowRecord);
    bool failed = false;
    if (ReadRecordBytes(text, failed))
        return true;
    if (failed) {
        ShowMessage(QStringLiteral("Failed to read Workfile - please report to ")
                        + Project::SupportEmail(),
                    Mb::Critical, kProductName);
        mDisabled = true;
    }
    return false;
}

QString clsWorkFile::GetRecord(int n)
{
    if (mPending)
        WritePending();
    QString text;
    if (mHandle < 1 || !SeekRecord(n))
        return text;
    bool failed = false;
    ReadRecordBytes(text, failed);
    if (failed) {
        ShowMessage(QStringLiteral("Failed to read Workfile - please report to ")
                        + Project::SupportEmail(),
                    Mb::Critical, kProductName);
        mDisabled = true;
    }
    return text;
}

void clsWorkFile::DisplayError(int code, const QString &name)
{
    if (code == 0)
        return;
    QString system = QString::fromLocal8Bit(std::strerror(code));
    if (system.isEmpty())
        system = QStringLiteral("System error code: ") + QString::number(code);
    const QString number = code > 0 ? u' ' + QString::number(code) : QString::number(code);
    ShowMessage(QStringLiteral("ErrorCode: ") + number + kCrLf + QStringLiteral("API: ") + name
                    + kCrLf + QStringLiteral("System error: ") + system,
                Mb::OkOnly, kProductName);
}

bool clsWorkFile::PlaceRow(const QStringList &fields, int gridRow)
{
    if (!mGrid || !gTranscription)
        return false;
    if (!fields.isEmpty() && IsSpecialText(fields.first())) {
        if (fields.size() != 1)
            return false;
        while (gridRow >= mGrid->Rows())
            gTranscription->AddRow();
        mGrid->setTextMatrix(gridRow, 1, fields.first());
        return true;
    }
    // One field per data column, the district cell being two.
    if (fields.size() != mGrid->Cols())
        return false;
    while (gridRow >= mGrid->Rows())
        gTranscription->AddRow();
    const int districtCol = gTranscription->DistrictCol();
    int field = 0;
    for (int col = 1; col < mGrid->Cols(); ++col) {
        QString cell = UnquoteField(fields.at(field++));
        if (col == districtCol) {
            const QString volume = UnquoteField(fields.at(field++));
            if (!volume.isEmpty())
                cell += u',' + volume;
        }
        mGrid->setTextMatrix(gridRow, col, cell);
    }
    return true;
}

QString clsWorkFile::SetAsideWorkFile()
{
    CloseWork();
    const QString path = WorkFilePath();
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QString();
    const QString target = SetAsideName();
    if (target.isEmpty() || !QFile::rename(path, target))
        return QString();
    SyncFolderOf(target);
    return target;
}

bool clsWorkFile::KeepBackup()
{
    const QString backup = BackupPath();
    QFile work(WorkFilePath());
    if (backup.isEmpty() || !work.open(QIODevice::ReadOnly))
        return false;
    // A copy holding more than the file read stays: it may be the only
    // whole copy of the batch, and the file read is rewritten as read.
    const QFileInfo kept(backup);
    if (kept.isFile() && kept.size() > work.size())
        return true;
    const QByteArray bytes = work.readAll();
    if (work.error() != QFileDevice::NoError)
        return false;
    const int fd = ReplaceFileWith(backup, bytes, QByteArray(), 0, nullptr);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

QString clsWorkFile::SetAsideName() const
{
    const QString path = WorkFilePath();
    // A name of its own each time: no later rebuild may replace what an
    // earlier one could not read.
    const QString stamp = Services::clock().now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 100; ++n) {
        const QString target = path + u'-' + stamp + (n > 1 ? u'-' + QString::number(n) : QString());
        if (!QFileInfo::exists(target))
            return target;
    }
    return QString();
}

QString clsWorkFile::KeepAsideCopy()
{
    QFile work(WorkFilePath());
    const QString target = SetAsideName();
    if (target.isEmpty() || !work.open(QIODevice::ReadOnly))
        return QString();
    const QByteArray bytes = work.readAll();
    if (work.error() != QFileDevice::NoError)
        return QString();
    // Written new, flushed and its folder flushed before anything replaces
    // the work file: at every moment one of them holds what was read.
    const int fd = ReplaceFileWith(target, bytes, QByteArray(), 0, nullptr);
    if (fd < 0)
        return QString();
    ::close(fd);
    return target;
}

using CopyContents = clsWorkFile::CopyContents;

namespace {

CopyContents InspectCopy(const QString &path, int recordLength)
{
    CopyContents copy;
    copy.path = path;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return copy;
    copy.modified = QFileInfo(path).lastModified();
    // Read record by record: a copy may be the size of a long batch.
    const auto next = [&file, recordLength](QString &text) {
        const QByteArray bytes = file.read(recordLength);
        text = Cp1252::decode(bytes);
        return bytes.size();
    };
    QString record;
    int taken = 0;
    bool first = true;
    while (taken < kHeaderLinesTaken) {
        if (next(record) != recordLength || record.contains(QChar(0)))
            return copy;
        const QString line = VbRTrim(record);
        if (first && line.left(5).compare(QLatin1String("+INFO"), Qt::CaseInsensitive) != 0)
            return copy;
        first = false;
        if (line.left(7).compare(QLatin1String("+CREDIT"), Qt::CaseInsensitive) == 0)
            continue;
        if (++taken == 2)
            copy.batchName = VbTrim(SplitQuoted(line, u',').value(4));
    }
    if (!file.seek(qint64(kFirstRowRecord + 1) * recordLength))
        return copy;
    bool damaged = false;
    int blankRun = 0;
    int fields = -1;
    for (int expected = 2; expected <= kMostRows; ++expected) {
        const qint64 got = next(record);
        if (got < recordLength) {
            damaged = got > 0 && !IsBlankRecord(record);
            break;
        }
        if (IsBlankRecord(record)) {
            if (++blankRun > kLongestBlankRun) {
                damaged = true;
                break;
            }
            continue;
        }
        blankRun = 0;
        if (record.contains(QChar(0))) {
            damaged = true;
            continue;
        }
        const QStringList parts = VbRTrim(record).split(u'\t');
        if (IsRowNumber(parts.first(), expected)) {
            // A data row has one field a column; all of them alike.
            if (parts.size() > 2) {
                if (fields < 0)
                    fields = int(parts.size());
                else if (fields != parts.size())
                    damaged = true;
            }
            ++copy.rows;
        } else if (!IsRecordNumber(parts.first())) {
            damaged = true;
        }
    }
    copy.whole = !damaged;
    return copy;
}

} // namespace

std::optional<CopyContents> clsWorkFile::MostCompleteCopy(int rowsBack,
                                                          const QString &batchName) const
{
    const QString path = WorkFilePath();
    if (path.isEmpty())
        return std::nullopt;
    const QDir folder = QFileInfo(path).absoluteDir();
    const QString name = QFileInfo(path).fileName();
    // Not the new file a whole write left: cut short at a record's end it
    // reads as whole as a finished one, and the first write of a batch
    // being loaded leaves one while the batch is safe in its own file.
    QStringList names{name + QStringLiteral(".bak")};
    for (const QString &aside : folder.entryList({name + QStringLiteral("-*")}, QDir::Files)) {
        if (!aside.endsWith(QLatin1String(".new")))
            names << aside;
    }
    std::optional<CopyContents> best;
    for (const QString &candidate : std::as_const(names)) {
        const QString file = folder.filePath(candidate);
        if (!QFileInfo(file).isFile())
            continue;
        CopyContents copy = InspectCopy(file, mRecordLength);
        if (!copy.whole || copy.rows <= rowsBack
            || (!batchName.isNull() && copy.batchName != batchName))
            continue;
        if (!best || std::pair(copy.rows, copy.modified) > std::pair(best->rows, best->modified))
            best = std::move(copy);
    }
    return best;
}

std::optional<CopyContents> clsWorkFile::CopyOfTheCutWrite() const
{
    const QString path = WorkFilePath();
    const QString cut = path + QStringLiteral(".new");
    if (path.isEmpty() || QFileInfo::exists(path) || !QFileInfo(cut).isFile())
        return std::nullopt;
    // A whole write cut short after the work file had gone (removed, or
    // set aside by an older rebuild): a copy of the same batch beside it
    // holding more than the write had reached.
    const CopyContents reached = InspectCopy(cut, mRecordLength);
    if (reached.batchName.isEmpty())
        return std::nullopt;
    return MostCompleteCopy(reached.rows, reached.batchName);
}

bool clsWorkFile::WorkFileMissing() const
{
    return CopyOfTheCutWrite().has_value();
}

bool clsWorkFile::OfferOtherCopy(const QString &why, int rowsBack)
{
    const QString path = WorkFilePath();
    // Once a rebuild: the copy itself may be what could not be read.
    if (mCopyOffered || path.isEmpty())
        return false;
    mCopyOffered = true;
    const std::optional<CopyContents> best =
        QFileInfo::exists(path) ? MostCompleteCopy(rowsBack) : CopyOfTheCutWrite();
    if (!best)
        return false;

    const QString kind = best->path.endsWith(QLatin1String(".bak"))
                             ? QStringLiteral("Pelkar kept a copy of your work file when it last "
                                              "recovered your work:")
                             : QStringLiteral("Pelkar set a copy of your work file aside when it "
                                              "last recovered your work:");
    QString holds = QStringLiteral("It holds ") + QString::number(best->rows)
                    + (best->rows == 1 ? QStringLiteral(" row") : QStringLiteral(" rows"));
    if (!best->batchName.isEmpty())
        holds += QStringLiteral(" of the batch ") + best->batchName;
    holds += u'.';
    if (ShowMessage(why + kCrLf + kind + kCrLf + QDir::toNativeSeparators(best->path) + kCrLf
                        + holds + kCrLf
                        + QStringLiteral("Would you like to recover your work from that copy?"),
                    Mb::YesNo | Mb::Question, kProductName)
        != Mb::Yes)
        return false;

    CloseWork();
    // The work file as it stands is kept under a name of its own, durably,
    // before the copy takes its place.
    if (QFileInfo(path).isFile() && KeepAsideCopy().isEmpty())
        return false;
    QFile copy(best->path);
    if (!copy.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = copy.readAll();
    if (copy.error() != QFileDevice::NoError)
        return false;
    // What the journal holds belongs to the file being replaced, not to
    // the copy: the rebuild must not play it over the copy.
    mJournal.Begin(path, -1);
    const int fd = ReplaceFileWith(path, bytes, QByteArray(), 0,
                                   [](const char *point) { AtWritePoint(point); });
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

void clsWorkFile::TellIfShorterThanBatchFile()
{
    gTranscription->setRecovered(true);
    if (gProject->BatchName().isEmpty())
        return;
    QFile batch(QDir(gProject->SavePath()).filePath(gProject->BatchName()));
    if (!batch.open(QIODevice::ReadOnly))
        return;
    // Lines end in CR LF, LF or a lone CR; the header lines are the ones
    // the work file holds.
    const QByteArray bytes = batch.readAll();
    qsizetype lines = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 == bytes.size() || bytes.at(i + 1) != '\n')))
            ++lines;
    }
    if (!bytes.isEmpty() && bytes.back() != '\n' && bytes.back() != '\r')
        ++lines;
    qsizetype headerLines = 0;
    for (const QString &line : HeaderLines())
        headerLines += line.isEmpty() ? 0 : 1;
    const qsizetype had = lines - headerLines;
    qsizetype back = 0;
    for (int row = 2; row < mGrid->Rows(); ++row)
        back += gTranscription->IsRowBlank(row) ? 0 : 1;
    if (back >= had)
        return;
    ShowMessage(QStringLiteral("Your batch file ") + gProject->BatchName() + QStringLiteral(" holds ")
                    + QString::number(had) + QStringLiteral(" entries, but only ")
                    + QString::number(back)
                    + QStringLiteral(" came back from the work file.") + kCrLf
                    + QStringLiteral("Pelkar will ask before a save leaves the batch file "
                                     "shorter."),
                Mb::Exclamation, kProductName);
}

bool clsWorkFile::RestoreWorkfile()
{
    if (!gProject || !gTranscription || !mGrid)
        return false;
    if (!WorkExists()) {
        // A whole write cut short after the file had gone: what it wrote,
        // or a copy kept earlier, may still hold the batch.
        return WorkFileMissing() && OfferOtherCopy(QStringLiteral("Your work file is missing."), 0)
               && RestoreWorkfile();
    }
    WaitCursor hourglass;
    ReplayJournal();
    ZeroCount();
    std::optional<EventsOffGuard> quiet;
    quiet.emplace();
    gProject->ClearHeader();

    const auto giveUp = [this](const QString &firstLine) {
        if (OfferOtherCopy(firstLine.startsWith(QLatin1String("Workfile is empty"))
                               ? QStringLiteral("Your work file is empty.")
                               : QStringLiteral("Your work file cannot be read."),
                           0))
            return RestoreWorkfile();
        const QString kept = SetAsideWorkFile();
        QString text = firstLine + kCrLf;
        if (!kept.isEmpty())
            text += QStringLiteral("Your work file has been kept as ") + kept + kCrLf;
        ShowMessage(text + QStringLiteral("Click Ok to continue"), Mb::Information, kProductName);
        return false;
    };

    // Every header record must be a header line: the writer puts nothing
    // else there, so anything else means the file is not a work file, or is
    // damaged beyond a rebuild.
    int taken = 0;
    int read = 0;
    QString record;
    while (taken < kHeaderLinesTaken) {
        if (!ReadSeqRecord(read == 0 ? -1 : 0, record)) {
            const bool empty = read == 0 && mShortRead.isEmpty();
            return giveUp((empty ? QStringLiteral("Workfile is empty")
                                 : QStringLiteral("Workfile is incomplete"))
                          + QStringLiteral(" - Unable to restore - Please report to ")
                          + Project::SupportEmail());
        }
        ++read;
        bool credit = false;
        bool recognised = false;
        const QString line = VbRTrim(record);
        const bool firstIsInfo =
            read > 1 || line.left(5).compare(QLatin1String("+INFO"), Qt::CaseInsensitive) == 0;
        // A batch without a source has "year,quarter,date" for its source
        // line, which the header reader does not know.
        const bool noSourceLine = taken == 3 && IsDigits(line.section(u',', 0, 0));
        // The writer's second header line is always the batch line; without
        // it the volume format, transcriber, batch name and page letter would
        // come back as defaults without a word.
        if (!firstIsInfo || line.contains(QChar(0))
            || !gProject->ParseHeaderLine(line, taken + 1, credit, recognised)
            || (!credit && !recognised && !noSourceLine)
            || (!credit && taken == 1 && !gProject->HeadLineGet(HeadLines::BatchLine))) {
            return giveUp(QStringLiteral("Failed to Decipher header line ")
                          + QString::number(taken + 1) + kCrLf + PleaseReport());
        }
        if (!credit)
            ++taken;
    }

    gTranscription->SetupInputGrid();
    mGrid->setRedraw(false);
    // Room for a row per record at once, as the file's load does; the rows
    // left over go at the end.
    const int rowsBefore = mGrid->Rows();
    // Not more than a long batch has: a file grown past that (a tail of
    // nothing) must not take the memory of a row for each of its records.
    const qint64 recordRows =
        std::min<qint64>(mFile.size() / mRecordLength - kFirstRowRecord + 1, kRowsAtOnce);
    if (recordRows > rowsBefore)
        mGrid->setRows(int(recordRows));

    // The rows whose records could not be read, by the row number the record
    // stands for. Blank records, records never written, deleted rows and
    // records of other rows are what the writer leaves: they are passed over.
    QList<int> unreadable;
    // The rows whose records read whole but do not have the batch's columns.
    QList<int> unplaced;
    // The row whose record a failed read, or a file that ends part-way
    // through a record (a write cut short), stopped the rebuild at; 0 when
    // the file was read to its end.
    int cutAt = 0;
    // The row from which the file holds nothing but blank records or zero
    // bytes for longer than the writer ever leaves them: not read further.
    int emptyFrom = 0;
    int blankRun = 0;
    int gridRow = 2;
    for (int expected = 2;; ++expected) {
        if (expected > kMostRows) {
            emptyFrom = expected;
            break;
        }
        if (!ReadSeqRecord(expected == 2 ? 2 : 0, record)) {
            if (mDisabled || !IsBlankRecord(mShortRead))
                cutAt = expected;
            break;
        }
        if (IsBlankRecord(record)) {
            if (++blankRun > kLongestBlankRun) {
                emptyFrom = expected - blankRun + 1;
                break;
            }
            continue;
        }
        blankRun = 0;
        // Zero bytes among the text: a write the crash cut short.
        if (record.contains(QChar(0))) {
            unreadable << expected;
            continue;
        }
        const QStringList fields = VbRTrim(record).split(u'\t');
        if (IsRowNumber(fields.first(), expected)) {
            // A record of the row's number that does not fit the batch's
            // columns is told with the others, once, after the loop.
            if (PlaceRow(fields.mid(1), gridRow))
                ++gridRow;
            else
                unplaced << expected;
        } else if (!IsRecordNumber(fields.first())) {
            unreadable << expected;
        }
    }
    gTranscription->SetRowCount(std::max(rowsBefore, gridRow));
    mGrid->setRedraw(true);

    const bool damaged =
        !unreadable.isEmpty() || !unplaced.isEmpty() || cutAt > 0 || emptyFrom > 0;
    if (gridRow == 2
        && OfferOtherCopy(damaged ? QStringLiteral("Your work file holds no rows that can be "
                                                   "read.")
                                  : QStringLiteral("Your work file holds no rows."),
                          0))
        return RestoreWorkfile();
    if (damaged && gridRow > 2
        && OfferOtherCopy(QStringLiteral("Some of your work file cannot be read: ")
                              + QString::number(gridRow - 2)
                              + QStringLiteral(" rows came back from it."),
                          gridRow - 2))
        return RestoreWorkfile();
    if (damaged && gridRow == 2) {
        // Nothing came back but the header: that is not the work that was
        // lost, and must not be offered as if it were.
        return giveUp(QStringLiteral("Workfile holds no rows that can be read - Unable to "
                                     "restore - Please report to ")
                      + Project::SupportEmail());
    }

    CloseWork();
    bool rewrite = false;
    if (!damaged) {
        // The rewrite below keeps only what was understood; the file as read
        // stays beside it for whoever looks into what went wrong. Without
        // that copy the file is left as it is.
        rewrite = KeepBackup();
        AtWritePoint("backup");
    } else {
        // The file as read is copied under a name of its own, so that
        // neither the rewrite nor a later rebuild replaces the rows it may
        // still hold; the work file itself stays until the rewrite replaces
        // it whole.
        const QString kept = KeepAsideCopy();
        QString text = QStringLiteral("Some of your work could not be recovered.") + kCrLf;
        if (unreadable.size() == 1) {
            text += QStringLiteral("The work file's record for ") + RowList(unreadable)
                    + QStringLiteral(" could not be read: that row is missing from the batch, "
                                     "and the rows after it have moved up.")
                    + kCrLf;
        } else if (unreadable.size() > 1) {
            text += QStringLiteral("The work file's records for ") + RowList(unreadable)
                    + QStringLiteral(" could not be read: those rows are missing from the batch, "
                                     "and the rows after them have moved up.")
                    + kCrLf;
        }
        if (!unplaced.isEmpty()) {
            text += QStringLiteral("The work file's ")
                    + (unplaced.size() == 1 ? QStringLiteral("record for ")
                                            : QStringLiteral("records for "))
                    + RowList(unplaced)
                    + (unplaced.size() == 1
                           ? QStringLiteral(" does not fit the batch's columns: that row is "
                                            "missing from the batch, and the rows after it "
                                            "have moved up.")
                           : QStringLiteral(" do not fit the batch's columns: those rows are "
                                            "missing from the batch, and the rows after them "
                                            "have moved up."))
                    + kCrLf;
        }
        if (emptyFrom > 0) {
            text += QStringLiteral("The work file holds nothing from the record for row ")
                    + QString::number(emptyFrom)
                    + QStringLiteral(" on, and was not read further.") + kCrLf;
        }
        if (cutAt > 0) {
            text += QStringLiteral("The work file could not be read past the start of the record "
                                   "for row ")
                    + QString::number(cutAt)
                    + QStringLiteral(": that row and any after it are missing from the batch.")
                    + kCrLf;
        }
        if (!kept.isEmpty()) {
            mDisabled = false;
            SaveBatchToWork();
            text += QStringLiteral("Your work file as it was has been kept as ") + kept + kCrLf;
        }
        ShowMessage(text + PleaseReport() + kCrLf + QStringLiteral("Click Ok to continue"),
                    Mb::Exclamation, kProductName);
    }

    if (gDistricts)
        gDistricts->Read_Districts();
    quiet.reset();
    gTranscription->AddLine1();
    gTranscription->RenumberAllRows(-1);
    // Written once the grid is whole, so that the window's lay-out after
    // the rebuild finds the file as it is and does not write it again. The
    // file as it was stays whole until then.
    if (rewrite)
        SaveBatchToWork();
    gTranscription->UpdateScrollBar();
    StatusBar().ShowMsg(QString());
    TellIfShorterThanBatchFile();
    // The rebuilt grid holds what the crash kept from being saved: closing
    // must offer to save it, or it goes with the work file.
    if (gChangeMonitor)
        gChangeMonitor->DataUnsaved();
    return true;
}
