#pragma once

// The crash-recovery work file: the open batch's header lines and every grid
// row mirrored into "PelkarWork" in the data folder, one fixed-length record
// each, so that a run that ends without closing down leaves the batch behind
// and the next start can rebuild the grid from it.
//
// Layout: every record is WorkLength (250) bytes of Windows-1252 text padded
// with spaces, no line ends; record n starts at byte (n - 1) * 250.
// Records 1 to 5 or 6 hold the header lines (Project::BuildProjLine 1 to 6,
// the non-empty ones, packed); records up to 10 are never written (a hole
// that reads as zero bytes). Record r + 10 holds grid row r: the row number,
// then either TAB and the column-1 text (a "+" or "#" row), or, for every
// column from 1 on, TAB and the cell, the district cell as name TAB volume;
// a cell, name or volume holding a comma is put between double quotes. A
// deleted row's record holds "-" and the row number.
//
// The per-user value Crash/Handle is "1" while this run holds the file open
// and "-1" otherwise. A descriptor number would mean nothing to a later run;
// only "not -1" (an earlier run never closed the file) is acted on.
//
// No other copy of the program can reach the file while it is open: the
// instance lock in the data folder keeps out a second copy, whatever home
// it runs from.

#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class FlexGrid;

class clsWorkFile
{
public:
    clsWorkFile();
    // Closes the work file and releases the grid; deletes the file only
    // when the close-down said so (DeleteWhenReleased). A run that ends any
    // other way leaves the file for the next start's recovery.
    ~clsWorkFile();
    clsWorkFile(const clsWorkFile &) = delete;
    clsWorkFile &operator=(const clsWorkFile &) = delete;

    // The grid whose rows are written (not owned; nullptr releases it).
    // Without a grid the row operations write nothing.
    void setGrid(FlexGrid *grid) { mGrid = grid; }
    FlexGrid *grid() const { return mGrid; }

    // True when a file stands at the work file's path (a folder there is
    // no work file: see FolderInTheWay).
    bool WorkExists() const;
    // True when there is no work file but a whole write was cut short
    // after it had gone (its new file lies beside) and a copy of the same
    // batch beside it reads whole and holds more: the rebuild offers it.
    bool WorkFileMissing() const;
    // True when a folder stands at the work file's path, so that no work
    // file can be kept. Tells the transcriber so, once until an open
    // succeeds again.
    bool FolderInTheWay();
    // Closes the file when open and stores "-1" as Crash/Handle; the file stays.
    void CloseWork();
    // CloseWork, then deletes the file when it exists; failures are ignored.
    void DeleteWork();
    // When the file is not open: a Crash/Handle left by a run that never
    // closed it deletes that run's file first; then opens the file, created
    // empty (read false) or the existing one for reading only (read true).
    // Returns false when the open failed (the object then counts as not open
    // and the writes do nothing). Only a folder in the way is told here.
    bool OpenWork(bool read);
    // DeleteWork, enables the object again, opens an empty file and resets
    // the highest record.
    void StartNewWorkfile();
    // The orderly close-down's word that the batch's protection may end:
    // released after this, a file this run opened is deleted.
    void DeleteWhenReleased() { mDeleteWhenReleased = true; }

    // The writes. Each does nothing while the object is disabled, and
    // returns false when something was refused or could not be written.
    // A write the file system refuses (a full disk) is told once; until a
    // write succeeds again, each later write rewrites the whole file from
    // the grid, header records included, so that the file is whole again as
    // soon as there is room.
    //
    // A write of more than one record never changes the file in place: the
    // header records and every row go whole into a new file, which is
    // flushed and renamed over the work file (see ReplaceWhole), so that a
    // kill at any moment leaves the file as it was before the write or
    // after it.
    //
    // The header records from record 1, with the grid's rows. A header line
    // that does not fit a record, or holds a character that Windows-1252
    // cannot store, is refused with a message and nothing is written.
    // flushNow is kept for the callers: the whole write is always flushed.
    bool SaveHeaderToWork(bool flushNow = true);
    // Record row + 10 := "-" and the row number; flushed.
    bool DeleteWorkRow(int row);
    // Rows 2 to Rows - 1 under the header records the file holds (also with
    // no rows). A row that RowProblem refuses gets a blank record (its
    // record may hold another row's text after a delete or insert, which
    // the rebuild must not bring back) and one message names the first such
    // row.
    bool SaveGridToWork();
    // The header records and the rows in one whole write, unless the file
    // holds that already: written by this call since the header lines and
    // the grid's texts last changed. A header line that cannot be kept is
    // told and the rows go under the header records the file holds.
    bool SaveBatchToWork();
    // The file written whole afresh from the header and the grid, the object
    // enabled again: for a batch whose header was just edited.
    bool RewriteWorkfile();
    // Record row + 10 := the row number and the row text; flushed, unless
    // flushNow is false and the caller flushes (FlushWork) before the
    // event loop turns. A row that RowProblem refuses is told to the
    // transcriber and not written: its record keeps the last version that
    // fitted.
    bool SaveRowToWork(int row, bool flushNow = true);
    // Flushes what was written to the disk; false, told once, when that
    // fails.
    bool FlushWork() { return mHandle >= 1 && flush(); }
    // The listed rows (in any order), for the commands that change many
    // rows at once: one row is written as SaveRowToWork writes it; more go
    // whole into a new file with every other row (see SaveHeaderToWork), so
    // that a kill never leaves some of them changed and some not. Rows
    // outside 1 to Rows - 1 are passed over. Refused rows keep their records
    // and are told in one message naming the first. Returns false when a
    // row was refused or a write failed.
    bool SaveRowsToWork(QList<int> rows);

    // The row of the cell being edited, when it holds a change (Change_Monitor)
    // that the file does not: written and flushed as SaveRowToWork writes it.
    // For the steps that commands share (the check of the open cell, a
    // save, the end of a menu command), so that whatever a command put in
    // the grid, or a save put in the batch file, is in the work file before
    // anything else can happen. Writes nothing while no work file is in use.
    // False when the row was refused or the write failed (told).
    bool SaveOpenRow();

    // Why the grid row cannot be kept in one record: a message for the
    // transcriber naming the row and the cure, or "" when it fits. A record
    // never holds more than WorkLength bytes, nor a character that
    // Windows-1252 cannot store, nor a TAB inside a cell.
    QString RowProblem(int row) const;

    // Reads the next record: mode -1 from record 1, mode 2 from record 12
    // (grid row 2), any other mode on from the current place. Opens the file
    // for reading first when it is not open (after CloseWork); an open that
    // fails is told and gives false. A full record gives true and its text;
    // the end of the file gives false and ""; a failed read is told, makes
    // the object disabled and gives false.
    bool ReadSeqRecord(int mode, QString &text);
    // Record n, read as ReadSeqRecord reads; "" past the end or on failure.
    QString GetRecord(int n);
    // Shows a non-zero system error code (errno) with the operation's name.
    static void DisplayError(int code, const QString &name);
    // The highest record number written since the count was last reset.
    int HighestRecord() const { return mHighestRecord; }
    void ZeroCount() { mHighestRecord = 0; }
    // Set after a failed read and at release; the writes then do nothing.
    bool Disabled() const { return mDisabled; }

    // Rebuilds the batch header (Project) and the grid (through
    // gTranscription, which must hold the same grid) from the work file, then
    // copies the file to "PelkarWork.bak" beside it and rewrites it from the
    // rebuilt state. Blank records, deleted rows and records of other rows
    // are passed over, and the rows after them close up.
    // Records that cannot be read (not what the writer writes, cut short at
    // the file's end, or not of the batch's columns) are passed over too,
    // and told in one message; the file as read is then copied to
    // "PelkarWork-" and the time instead of the ".bak" copy, so that no
    // later rebuild replaces it, and the work file rewritten.
    // A work file that is missing (WorkFileMissing), empty or damaged makes
    // the rebuild offer a more complete copy from beside it first
    // (OfferOtherCopy). Nothing is renamed, deleted or replaced before what
    // replaces it is written whole and flushed.
    // Returns false, after telling the transcriber, when there is no work
    // file, when the header cannot be read, or when records could not be
    // read and no row came back: the work file is then renamed the same way
    // (never deleted), so that no later new batch removes it, and nothing
    // else is written.
    bool RestoreWorkfile();

    // For the crash tests only: called at named moments of a write, so that
    // a test can stop the program there (the program's scripted runs) or
    // take what the disk holds at that moment. "whole-header": the header
    // records of a whole write are written and the rows not yet; "rows-half":
    // half the records of a many-row write are written; "renamed": a whole
    // write's new file has replaced the work file; "backup": a rebuild has
    // kept its copy of the file it read.
    using WritePointHook = std::function<void(const char *point)>;
    static void setWritePointHook(WritePointHook hook);

    // "PelkarWork" in the data folder.
    static QString WorkFilePath();
    // The file the rebuild keeps of the work file it read.
    static QString BackupPath();

private:
    static void AtWritePoint(const char *point);
    bool WriteRecord(const QString &text, int n, bool flush);
    // One message for the rows a whole write refused: the first row's
    // problem and how many more there are.
    void TellRowsRefused(const QString &firstProblem, int refused);
    // Notes a write the file system refused and tells the transcriber, once
    // until the whole file has been written again.
    void WriteFailed(int code);
    // After a refused write: the header records and every grid row written
    // afresh. True when the file is whole again.
    bool RewriteWhole();
    // The header lines as records; false, after telling the transcriber,
    // when a line cannot be kept.
    bool BuildHeaderRecords(QByteArray &records);
    // Whole records of the file on disk from record `first`, as many of
    // `count` as it holds.
    QByteArray OldRecords(int first, int count);
    // The header records the file on disk holds.
    QByteArray OldHeaderRecords();
    // The header records for a whole write: the header the project holds,
    // or, when a line of it cannot be kept (told), KeptHeaderRecords.
    QByteArray HeaderForWholeWrite();
    // The header this run last wrote whole, else the one on disk.
    QByteArray KeptHeaderRecords();
    // Whether the next write must be a whole one: an earlier write failed,
    // or the file open holds no header, or is no longer the one at the work
    // file's path (removed or replaced under the program).
    bool NeedsWholeWrite();
    // The device and inode of the open file (its size in size), or of the
    // file at the path; {0, 0} for none, or for an open file removed from
    // its folder.
    static std::pair<quint64, quint64> FileIdentity(int fd, qint64 *size = nullptr);
    static std::pair<quint64, quint64> FileIdentity(const QByteArray &path);
    // The header records and every grid row written whole into a new file
    // that replaces the work file (ReplaceWhole). A row RowProblem refuses
    // keeps its record from the file on disk when `listed` names the rows
    // the command changed (nothing moved), else gets a blank record; the
    // refused rows among those listed (all, without a list) are told in one
    // message.
    bool RewriteFile(const QByteArray &header, const QList<int> *listed);
    // The bytes go to a new file beside the work file, flushed, renamed over
    // it and the folder flushed, so that a kill at any moment leaves the
    // work file as it was or as written; the object then holds the new file.
    bool ReplaceWhole(const QByteArray &header, const QByteArray &rows);
    // Appends the text as one record (padded with spaces); false, with a
    // blank record in its place, when it does not fit a record or cannot be
    // encoded.
    bool AppendRecord(QByteArray &records, const QString &text) const;
    // Writes whole records from record `first` on, in one write.
    bool WriteRecords(int first, const QByteArray &records, bool flush);
    // Appends the row's fields, each after a TAB.
    void AppendRowText(QString &text, int row) const;
    // The row's record text (number and row text), or "" with the reason in
    // problem when RowProblem would refuse it.
    QString RowRecordText(int row, QString &problem) const;
    // RowProblem's checks of the cells (characters and TABs).
    QString RowTextProblem(int row) const;
    QString RowName(int row) const;
    bool SeekRecord(int n);
    bool ReadRecordBytes(QString &text, bool &failed);
    bool flush();
    // Places one work-file row record into grid row gridRow (adding the
    // row); false when the record does not have the grid's field count.
    bool PlaceRow(const QStringList &fields, int gridRow);
    // Renames a work file that could not be rebuilt out of the way; the new
    // path, or "" when it stayed where it was.
    QString SetAsideWorkFile();
    // The rebuild's copy of the file it read, written whole and readable by
    // the user alone; a copy larger than the file stays. False when no copy
    // could be kept.
    bool KeepBackup();
public:
    // What a copy of the work file holds, read without touching the batch:
    // whether its header and every record read as the writer writes them,
    // how many rows it holds, and the batch it names.
    struct CopyContents
    {
        QString path;
        bool whole = false;
        int rows = 0;
        QString batchName;
        QDateTime modified;
    };

private:
    // The copy beside the work file (".bak", the set-aside ones) that reads
    // whole and holds the most rows, more than rowsBack; of that batch only
    // when batchName is given.
    std::optional<CopyContents> MostCompleteCopy(int rowsBack,
                                                 const QString &batchName = QString()) const;
    // No work file, but the new file of a whole write cut short: the most
    // complete copy of the batch that write was for, when one beside it
    // holds more than the write had reached.
    std::optional<CopyContents> CopyOfTheCutWrite() const;
    // A name of its own for a work file kept aside: "PelkarWork-" and the
    // time, never one that exists.
    QString SetAsideName() const;
    // The work file copied under SetAsideName, written new and flushed
    // with its folder; the copy's path, or "" when none could be kept.
    QString KeepAsideCopy();
    // The work file is missing, empty or damaged (why says so, and rowsBack
    // is how many rows it gave, or the file is missing: WorkFileMissing):
    // the copies beside it (the ".bak" copy, the set-aside ones) are read,
    // and the most complete one that reads whole and holds more rows is
    // offered by name, once a run.
    // On Yes it takes the work file's place, the work file kept aside
    // first; true then.
    bool OfferOtherCopy(const QString &why, int rowsBack);
    bool mCopyOffered = false;
    // After a rebuild: a save that would shorten the batch file asks first,
    // and a batch file holding more entries than came back is told now.
    void TellIfShorterThanBatchFile();

    // What the last SaveBatchToWork wrote whole, while the file holds it.
    struct WholeCopy
    {
        const FlexGrid *grid = nullptr;
        std::uint64_t revision = 0;
        QStringList header;
    };
    std::optional<WholeCopy> mWholeCopy;
    QStringList HeaderLines() const;

    QFile mFile;
    // 1 while open, 0 when none, -1 when the last open failed.
    int mHandle = 0;
    int mOpenError = 0; // errno of the last failed open, EISDIR for a folder
    bool mFolderTold = false;
    QString mShortRead; // what the last read got of a record cut short
    FlexGrid *mGrid = nullptr;
    int mRecordLength = 0;
    int mHighestRecord = 0;
    bool mDisabled = false;
    bool mOwnsFile = false; // opened by this run: deleted at an orderly release
    bool mDeleteWhenReleased = false;
    bool mWriteFailed = false; // a write was refused: the file is not whole
    bool mWriteFailTold = false;
    bool mRewriting = false;
    // The file open holds its header records (a whole write made it).
    bool mHoldsHeader = false;
    QByteArray mLastHeader;       // the header records last written whole
    QString mHeaderLineTold;      // a header line refused and told already
    QByteArray mOpenPath;         // the path the open file was written under
    std::pair<quint64, quint64> mOpenIdentity{0, 0};
    // The grid's text revision at the last whole write, and the open row
    // SaveOpenRow wrote last with the revision then: nothing to write again
    // while it stands.
    std::optional<std::uint64_t> mWholeRevision;
    int mOpenRow = -1;
    std::uint64_t mOpenRowRevision = 0;
};
