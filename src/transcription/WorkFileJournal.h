#pragma once

// The journal beside the work file ("PelkarWork.journal") that keeps a record
// rewritten in place safe against a power cut.
//
// Every cell left rewrites its row's record in place. A disk writes whole
// 512-byte sectors, and half the records cross a sector boundary: a cut in
// the middle of that write can leave the record part new, part old, and the
// old row, which was safe, is lost with it. So the new record goes first
// into a slot of this journal, with its record number, a sequence number and
// a checksum; only once the slot is on the disk is the record written in
// place. That write needs no flush of its own: until the work file is
// flushed, the slot is the copy that counts. The work file is flushed before
// a slot whose record may not be on the disk yet is used again, and before
// the journal is emptied.
//
// After a crash, Replay writes every entry of the journal into the work file
// in the order they were written: a record torn, lost or never written comes
// back as it was last written, and records already whole are written again
// as they are.
//
// Layout: 1 + kSlots blocks of 512 bytes. Block 0 holds the header (the
// first sequence number that counts); each further block one entry. An
// entry or header whose checksum does not match is no entry: it is one the
// cut tore, whose record was not yet written in place.

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class WorkFileJournal
{
public:
    WorkFileJournal() = default;
    ~WorkFileJournal();
    WorkFileJournal(const WorkFileJournal &) = delete;
    WorkFileJournal &operator=(const WorkFileJournal &) = delete;

    // The journal's path for the work file's.
    static QString PathFor(const QString &workPath);

    // Makes the journal beside the work file ready and empty, for a work
    // file begun afresh or about to be replaced whole: a journal there is
    // emptied (workFd, the work file's descriptor or -1, flushed first when
    // it may hold records not yet on the disk); a missing one is made by the
    // first Add, whole and its name flushed before it is used. False when
    // the journal cannot be used; records are then written in place and
    // flushed each time, as without one.
    bool Begin(const QString &workPath, int workFd);
    bool IsOpen() const { return mFd >= 0; }
    // Makes the journal of the work file Begin named, when there is none,
    // whole and its name flushed: for a work file just made, so that no
    // cell leave pays for it. False when it cannot be made.
    bool Make();
    // Puts the record (record number from 1, the record's bytes) into the
    // next slot, not yet flushed; workFd is flushed first when that slot
    // holds a record that may not be on the disk yet. False, with errno,
    // when the slot could not be written.
    bool Add(int workFd, int record, const QByteArray &bytes);
    // Flushes the slots written; false, with errno, when that failed.
    bool Flush();
    // Closes the journal; the file stays.
    void Close();
    // Closes the journal and deletes the file, for a work file deleted at
    // an orderly end.
    void Remove(const QString &workPath);

    // After a crash, before the work file is read: every entry the journal
    // beside it holds is written into the work file in order, the work file
    // flushed and the journal emptied. The number of records written, 0
    // without a journal or entries, -1 when the work file could not be
    // written (the journal then stays as it is).
    int Replay(const QString &workPath, int recordLength);

    static constexpr int kBlock = 512;
    static constexpr int kSlots = 64;

private:
    struct Entry
    {
        std::uint64_t seq = 0;
        int record = 0;
        QByteArray bytes;
    };
    // Opens the journal, reads where its sequence stands and returns the
    // entries that count, in the order written (only those of
    // recordLength bytes; none for 0). Creates the file when create is set
    // and it is missing or not of the journal's size. False when there is
    // no journal to use.
    bool Open(const QString &workPath, bool create, int recordLength, QList<Entry> *entries);
    // The header saying that entries from firstSeq on count, flushed.
    bool WriteHeader(std::uint64_t firstSeq);
    // A journal that cannot be emptied must not be replayed over a later
    // work file: it goes.
    void Drop(const QString &workPath);

    int mFd = -1;
    QString mWorkPath;
    std::uint64_t mNextSeq = 1;
    // Every entry before this one counts no more (the header says so).
    std::uint64_t mFirstSeq = 1;
    // Every entry before this one has its record on the disk.
    std::uint64_t mDurableBefore = 1;
};
