#pragma once

// The hand-off to the companion program, which follows the transcriber's
// position by reading four per-user values of section "Tressel" (written
// without the login-name suffix of the program's own sections). The
// companion is never started from here; it only reads.
//
// "~" stands for an empty value while the program runs; the empty text
// means that the program is not running. Callers pass cell texts trimmed;
// nothing is read back.
//
// The values set are written together once the event loop turns, so that a
// row moved costs one rewrite of the per-user file, not one a value; set
// inside a command that writes per-user values of its own (a batch save:
// UserSettingsBatch), they go into that command's rewrite. Each rewrite is
// flushed with its folder, so that a power cut cannot bring older values
// back.

#include <QList>
#include <QString>

#include <memory>
#include <utility>

class QObject;

class clsTressel
{
public:
    // YTQ, District and Saved become "~"; OldRow keeps what it held.
    clsTressel();
    // All four values become the empty text: the program has ended.
    ~clsTressel();

    clsTressel(const clsTressel &) = delete;
    clsTressel &operator=(const clsTressel &) = delete;

    // The batch key: year, event letter and quarter digit ("1900B1"); "~"
    // when empty.
    void setYTQ(const QString &text);
    // The current row: the district cell (district and volume) and the page
    // cell, "district,page"; "~" when the district is empty, the page part
    // "~" when the page is empty.
    void setDistrict(const QString &district, const QString &page);
    // The row just left: "label,district,page", the label and the page each
    // "~" when empty, an empty district left empty ("12,,0045"); "~" as a
    // whole when the district is exactly "~".
    void setOldRow(const QString &label, const QString &district, const QString &page);
    // The batch was saved: the batch file's path (Project's SavePath and
    // BatchName), today as "d/m", the time as "h:m", and "T" when the batch
    // had unsaved changes when the save began, else "F", joined by ",".
    void setSaved(bool unsavedBefore);

    // Writes every value set and not yet written to the file at once.
    void flush();

    static QString section() { return QStringLiteral("Tressel"); }

private:
    void write(const QString &key, const QString &value);

    // The values set and not yet written, in the order set.
    QList<std::pair<QString, QString>> mUnwritten;
    // The receiver of the write once the event loop turns: it goes with
    // this object, and the write with it.
    std::unique_ptr<QObject> mFlushContext;
};
