#include "transcription/WorkFileJournal.h"

#include "core/FileHelpers.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBlock = WorkFileJournal::kBlock;
constexpr qint64 kFileSize = qint64(1 + WorkFileJournal::kSlots) * kBlock;
constexpr int kChecksumAt = kBlock - 8;
constexpr int kEntryHead = 24; // mark, sequence, record number, length
constexpr int kLongestRecord = kChecksumAt - kEntryHead;
constexpr char kHeaderMark[8] = {'P', 'K', 'W', 'J', 'H', 'E', 'A', 'D'};
constexpr char kEntryMark[8] = {'P', 'K', 'W', 'J', 'R', 'E', 'C', '1'};

std::uint64_t checksum(const char *data, int size)
{
    // FNV-1a: a torn block is told from a whole one, nothing more is asked.
    std::uint64_t hash = 14695981039346656037ull;
    for (int i = 0; i < size; ++i) {
        hash ^= std::uint8_t(data[i]);
        hash *= 1099511628211ull;
    }
    return hash;
}

void putNumber(char *at, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = char((value >> (8 * i)) & 0xFF);
}

std::uint64_t getNumber(const char *at, int bytes)
{
    std::uint64_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= std::uint64_t(std::uint8_t(at[i])) << (8 * i);
    return value;
}

void seal(char *block)
{
    putNumber(block + kChecksumAt, checksum(block, kChecksumAt), 8);
}

bool sealed(const char *block)
{
    return getNumber(block + kChecksumAt, 8) == checksum(block, kChecksumAt);
}

} // namespace

WorkFileJournal::~WorkFileJournal()
{
    Close();
}

QString WorkFileJournal::PathFor(const QString &workPath)
{
    return workPath + QStringLiteral(".journal");
}

bool WorkFileJournal::Open(const QString &workPath, bool create, int recordLength,
                           QList<Entry> *entries)
{
    const QByteArray path = QFile::encodeName(PathFor(workPath));
    if (mFd < 0) {
        int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        struct stat info {};
        if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size != kFileSize)) {
            // Cut short while it was made, or not ours: made again.
            ::close(fd);
            fd = -1;
            if (!create)
                return false;
            if (S_ISREG(info.st_mode))
                ::unlink(path.constData());
        }
        if (fd < 0) {
            if (!create)
                return false;
            // Made whole before it is used: every block written, the file
            // and its name flushed.
            fd = ::open(path.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (fd < 0)
                return false;
            QByteArray blocks(kFileSize, '\0');
            std::memcpy(blocks.data(), kHeaderMark, sizeof kHeaderMark);
            putNumber(blocks.data() + 8, 1, 8);
            seal(blocks.data());
            if (!SetFileModeWherePossible(fd, 0600) || !WriteAllAt(fd, blocks.constData(), kFileSize, 0)
                || ::fsync(fd) != 0) {
                const int code = errno;
                ::close(fd);
                ::unlink(path.constData());
                errno = code;
                return false;
            }
            SyncFolderOf(QFile::decodeName(path));
            mFd = fd;
            mNextSeq = mFirstSeq = mDurableBefore = 1;
            return true;
        }
        mFd = fd;
    }

    QByteArray blocks(kFileSize, '\0');
    qint64 got = 0;
    while (got < kFileSize) {
        const ssize_t n = ::pread(mFd, blocks.data() + got, size_t(kFileSize - got), off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    const char *header = blocks.constData();
    // A header that does not read whole was cut while the journal was
    // emptied, after the work file was flushed: nothing in it counts.
    const bool headerWhole = std::memcmp(header, kHeaderMark, sizeof kHeaderMark) == 0
                             && sealed(header);
    std::uint64_t last = 0;
    QList<Entry> found;
    for (int slot = 0; slot < kSlots; ++slot) {
        const char *block = blocks.constData() + qint64(1 + slot) * kBlock;
        if (std::memcmp(block, kEntryMark, sizeof kEntryMark) != 0 || !sealed(block))
            continue;
        Entry entry;
        entry.seq = getNumber(block + 8, 8);
        entry.record = int(getNumber(block + 16, 4));
        const int length = int(getNumber(block + 20, 4));
        last = std::max(last, entry.seq);
        if (length != recordLength || length > kLongestRecord || entry.record < 1)
            continue;
        entry.bytes = QByteArray(block + kEntryHead, length);
        found.append(entry);
    }
    mNextSeq = last + 1;
    mFirstSeq = headerWhole ? getNumber(header + 8, 8) : mNextSeq;
    // Never below what the header says counts: a new entry must count.
    mNextSeq = std::max(mNextSeq, mFirstSeq);
    mDurableBefore = mNextSeq;
    if (entries) {
        entries->clear();
        if (headerWhole) {
            for (const Entry &entry : std::as_const(found)) {
                if (entry.seq >= mFirstSeq)
                    entries->append(entry);
            }
        }
        std::sort(entries->begin(), entries->end(),
                  [](const Entry &a, const Entry &b) { return a.seq < b.seq; });
    }
    // A header cut while it was written is written again before any entry.
    if (!headerWhole)
        mFirstSeq = 0;
    return true;
}

bool WorkFileJournal::WriteHeader(std::uint64_t firstSeq)
{
    char block[kBlock] = {};
    std::memcpy(block, kHeaderMark, sizeof kHeaderMark);
    putNumber(block + 8, firstSeq, 8);
    seal(block);
    if (!WriteAllAt(mFd, block, kBlock, 0) || ::fdatasync(mFd) != 0)
        return false;
    mFirstSeq = firstSeq;
    return true;
}

void WorkFileJournal::Drop(const QString &workPath)
{
    Close();
    const QByteArray path = QFile::encodeName(PathFor(workPath));
    if (::unlink(path.constData()) == 0)
        SyncFolderOf(QFile::decodeName(path));
}

bool WorkFileJournal::Begin(const QString &workPath, int workFd)
{
    if (mFd >= 0 && workPath != mWorkPath)
        Close();
    mWorkPath = workPath;
    // Without a journal there is nothing to empty: the first record added
    // makes it.
    if (mFd < 0 && !QFileInfo::exists(PathFor(workPath)))
        return true;
    if (mFd < 0 && !Open(workPath, true, 0, nullptr))
        return false;
    if (mNextSeq > mFirstSeq) {
        // The entries written since it was last emptied must not be played
        // over the work file that follows: their records go to the disk
        // first, then the journal is emptied.
        const bool emptied = (workFd < 0 || mDurableBefore >= mNextSeq || ::fdatasync(workFd) == 0)
                             && WriteHeader(mNextSeq);
        if (!emptied) {
            Drop(workPath);
            return false;
        }
    }
    mDurableBefore = mNextSeq;
    return true;
}

bool WorkFileJournal::Make()
{
    return mFd >= 0 || (!mWorkPath.isEmpty() && Open(mWorkPath, true, 0, nullptr));
}

bool WorkFileJournal::Add(int workFd, int record, const QByteArray &bytes)
{
    if (record < 1 || bytes.size() > kLongestRecord || mWorkPath.isEmpty()) {
        errno = EINVAL;
        return false;
    }
    if (mFd < 0 && !Open(mWorkPath, true, 0, nullptr))
        return false;
    const std::uint64_t seq = mNextSeq;
    // The slot's last entry may be the only copy of its record on the disk.
    if (seq >= std::uint64_t(kSlots) && seq - kSlots >= mDurableBefore) {
        if (::fdatasync(workFd) != 0)
            return false;
        mDurableBefore = seq;
    }
    char block[kBlock] = {};
    std::memcpy(block, kEntryMark, sizeof kEntryMark);
    putNumber(block + 8, seq, 8);
    putNumber(block + 16, std::uint64_t(record), 4);
    putNumber(block + 20, std::uint64_t(bytes.size()), 4);
    std::memcpy(block + kEntryHead, bytes.constData(), size_t(bytes.size()));
    seal(block);
    if (!WriteAllAt(mFd, block, kBlock, qint64(1 + seq % kSlots) * kBlock))
        return false;
    ++mNextSeq;
    return true;
}

bool WorkFileJournal::Flush()
{
    return mFd >= 0 && ::fdatasync(mFd) == 0;
}

void WorkFileJournal::Close()
{
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

void WorkFileJournal::Remove(const QString &workPath)
{
    Close();
    mWorkPath.clear();
    // No flush: a journal that comes back holds nothing that counts
    // without the work file, and the next one begun empties it.
    ::unlink(QFile::encodeName(PathFor(workPath)).constData());
}

int WorkFileJournal::Replay(const QString &workPath, int recordLength)
{
    QList<Entry> entries;
    if (!Open(workPath, false, recordLength, &entries))
        return 0;
    if (entries.isEmpty())
        return 0;
    const int fd = ::open(QFile::encodeName(workPath).constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    bool written = true;
    for (const Entry &entry : std::as_const(entries)) {
        written = written
                  && WriteAllAt(fd, entry.bytes.constData(), entry.bytes.size(),
                                qint64(entry.record - 1) * recordLength);
    }
    written = written && ::fdatasync(fd) == 0;
    ::close(fd);
    if (!written)
        return -1;
    // The records are on the disk: the entries count no more.
    if (!WriteHeader(mNextSeq))
        Drop(workPath);
    mDurableBefore = mNextSeq;
    return int(entries.size());
}
