// Restoring a batch file: its header into Project, each later line into a
// grid row, supplying what an older file left out.

#include "transcription/Transcription.h"

#include "core/Cp1252.h"
#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/LineReader.h"
#include "core/MessageWindows.h"
#include "core/OutsideFiles.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/ShowStatusSink.h"
#include "core/TextHelpers.h"
#include "core/VbHelpers.h"
#include "core/WaitCursor.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "lists/Districts.h"
#include "transcription/Change_Monitor.h"
#include "transcription/clsTranslator.h"

#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScopeGuard>

#include <algorithm>
#include <memory>

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The grid rows a load makes before it reads: more than a batch of a
// hundred thousand entries needs.
constexpr qsizetype kRoomAtOnce = 131'072;

// Every comma splits; each field loses its enclosing quotes as the
// quote-aware split's would.
QStringList splitAtEveryComma(const QString &line)
{
    QStringList fields = line.split(u',');
    for (QString &field : fields)
        field = StripQuotes(field);
    return fields;
}

// A quote opens a quoted field only at the start of a field and closes it
// only before a comma or the end of the line, so that a stray quote inside
// an unquoted cell ("O"BRIEN") cannot swallow the commas after it.
QStringList splitAtFieldQuotes(const QString &line)
{
    QStringList fields;
    const qsizetype size = line.size();
    qsizetype start = 0;
    while (true) {
        qsizetype end = -1;
        if (start < size && line.at(start) == u'"') {
            for (qsizetype j = start + 1; j < size; ++j) {
                if (line.at(j) == u'"' && (j + 1 == size || line.at(j + 1) == u',')) {
                    end = j + 1;
                    break;
                }
            }
        }
        if (end < 0) {
            end = line.indexOf(u',', start);
            if (end < 0)
                end = size;
        }
        fields.append(StripQuotes(line.mid(start, end - start)));
        if (end >= size)
            break;
        start = end + 1;
    }
    return fields;
}

// A line far too long to be an entry: told like a line of the wrong
// fields, its row left empty. False when the transcriber cancels the load.
bool TellOverlongLine(const QString &start, int row, qsizetype length)
{
    const int answer = ShowMessage(QStringLiteral("Line ") + QString::number(row)
                                           + QStringLiteral(" - ") + Project::ShownLine(start, length)
                                           + kCrLf + QStringLiteral("is too long (")
                                           + QString::number(length)
                                           + QStringLiteral(" characters) and has been ignored"),
                                   Mb::OkCancel | Mb::Critical);
    return answer != Mb::Cancel;
}

void volumeFormatMessage(int format)
{
    static const QString words[] = {QString(), QStringLiteral("9z"), QStringLiteral("99"),
                                    QStringLiteral("XX")};
    SystemMessageBox(
            QStringLiteral("The file did not contain a Volume Format.") + kCrLf
                    + QStringLiteral("I have supplied one from the first valid data row.") + kCrLf
                    + QStringLiteral("This format was ") + words[format] + kCrLf
                    + QStringLiteral("Please check very carefully that this is correct and amend it")
                    + kCrLf + QStringLiteral("if needed using Edit Header."),
            Mb::Information, kProductName);
}

} // namespace

QStringList Transcription::SplitDataLine(const QString &line, int count)
{
    // Most lines hold no double quote, and then every comma splits: the
    // same fields as the quote-aware split, without its list growing.
    if (!line.contains(u'"')) {
        QStringList fields;
        fields.reserve(count);
        for (const QStringView field : QStringView(line).tokenize(u','))
            fields.append(field.toString());
        if (fields.size() == count || !line.contains(u';'))
            return fields;
    }

    const QStringList quoted = SplitQuoted(line, u',');
    if (quoted.size() == count)
        return quoted;

    // Files written by hand or by older programs: a cell holding a double
    // quote was written as it is, and some separate fields with ";".
    const auto fitting = [count](const QString &text, bool tryQuoted, QStringList &fields) {
        if (tryQuoted) {
            fields = SplitQuoted(text, u',');
            if (fields.size() == count)
                return true;
        }
        fields = splitAtEveryComma(text);
        if (fields.size() == count)
            return true;
        if (text.contains(u'"')) {
            fields = splitAtFieldQuotes(text);
            if (fields.size() == count)
                return true;
        }
        return false;
    };
    QStringList fields;
    if (fitting(line, false, fields))
        return fields;
    if (line.contains(u';')) {
        QString commas = line;
        commas.replace(u';', u',');
        if (fitting(commas, true, fields))
            return fields;
    }
    return quoted;
}

bool Transcription::AddFileLine(const QString &line, int row)
{
    if (!mGrid)
        return false;
    const QString lead = VbLTrim(line);
    const bool special = lead.startsWith(u'+') || lead.startsWith(u'#');
    if (row >= mGrid->Rows())
        AddRow();
    const int cols = mGrid->Cols();

    if (special) {
        mGrid->setTextMatrix(row, 1, line);
        if (VbUCaseStartsWith(lead, QLatin1String("+PAGE"))) {
            // Colouring never moves the current cell.
            EventsOffGuard quiet;
            mGrid->setCellBackColorAt(row, 1, kHeaderGreen);
            for (int col = 2; col < cols; ++col)
                mGrid->setCellBackColorAt(row, col, kWhite);
        }
        return true;
    }

    QStringList fields = SplitDataLine(line, cols);
    if (fields.size() != cols) {
        const QString verdict = fields.size() > cols
                                        ? QStringLiteral("has too many fields and has been ignored")
                                        : QStringLiteral(
                                                "has insufficient fields and has been ignored");
        // A long line would make a box nobody can read (and that takes
        // seconds to lay out): the start of it says which line it is.
        const QString shown = Project::ShownLine(line);
        const int answer = ShowMessage(QStringLiteral("Line ") + QString::number(row)
                                               + QStringLiteral(" - ") + shown + kCrLf + verdict,
                                       Mb::OkCancel | Mb::Critical);
        return answer != Mb::Cancel;
    }

    // The file holds the district name and its volume as two fields; the
    // grid holds them in one cell, so every later field moves one left.
    const int d = mDistrictCol;
    const QString name = fields.at(d - 1);
    const QString volume = fields.at(d);
    if (!name.isEmpty() && !volume.isEmpty()) {
        fields[d - 1] = name + u',' + volume;
    } else if (name.isEmpty() && !volume.isEmpty()) {
        fields[d - 1] = volume;
        fields[d] = QString();
    }
    fields[mPageCol - 1] = fields.at(mPageCol);
    for (int col = 1; col < cols; ++col)
        mGrid->setTextMatrix(row, col, fields.at(col - 1));
    return true;
}

void Transcription::AbandonLoad()
{
    // The grid may hold part of the file under the file's own name: without
    // a name, and with nothing marked unsaved, no save can write it back
    // over the whole file.
    if (gProject)
        gProject->setBatchName(QString());
    if (gChangeMonitor)
        gChangeMonitor->DataSaved();
}

bool Transcription::Restore(const QString &path)
{
    if (!mGrid || !gProject)
        return false;
    Project &project = *gProject;
    WaitCursor wait;

    project.GoToSaveDir();
    const QString defaultFile = QDir(project.SavePath()).filePath(project.BatchName());

    QString source;
    const bool given = !path.isEmpty();
    if (given) {
        source = StripQuotes(path);
    } else if (mBatchFileHooks.workFileExists && mBatchFileHooks.workFileExists()) {
        const bool rebuilt = mBatchFileHooks.restoreWorkfile && mBatchFileHooks.restoreWorkfile();
        if (!rebuilt)
            SystemMessageBox(QStringLiteral("Unable to restore your workfile - please report to ")
                                     + Project::SupportEmail(),
                             Mb::Critical, kProductName);
        return rebuilt;
    } else {
        source = defaultFile;
    }
    if (!FileExists(source)) {
        SystemMessageBox(QStringLiteral("File ") + source + QStringLiteral(" does not exist"),
                         Mb::Exclamation, kProductName);
        return false;
    }

    const auto refuse = [&source](const QString &why) {
        SystemMessageBox(QStringLiteral("File ") + source + u' ' + why, Mb::Critical,
                         QStringLiteral("Restore Error"));
        return false;
    };
    // Only a file on the disk can be a batch: a device never ends and a pipe
    // waits for a writer before it can even be opened.
    const QFileInfo kind(source);
    if (kind.isDir())
        return refuse(QStringLiteral("is a folder, not a batch file"));
    if (!kind.isFile())
        return refuse(QStringLiteral("is not a batch file: it is a device, pipe or socket, "
                                     "not a file on the disk"));
    const QString tooLarge = QStringLiteral("is too large to be a batch file (")
                             + QString::number(kind.size()) + QStringLiteral(" bytes)");
    if (kind.size() > kMaxBatchFileBytes)
        return refuse(tooLarge);

    QFile file(source);
    if (!file.open(QIODevice::ReadOnly)) {
        SystemMessageBox((given ? QStringLiteral("Restore, Can't open inputfile ")
                                : QStringLiteral("Restore, Can't open batchfile "))
                                 + source + QStringLiteral(" - ") + file.errorString(),
                         Mb::Critical, QStringLiteral("Restore Error"));
        return false;
    }
    // Read with the same bound, for a file that grew since it was looked at;
    // the memory taken follows the file's size, not the bound.
    const QByteArray bytes = OutsideFiles::ReadAtMost(file, kMaxBatchFileBytes);
    file.close();
    if (bytes.size() > kMaxBatchFileBytes)
        return refuse(tooLarge);
    // Read as Windows-1252 its letters would change without a word, and a
    // save would keep them changed.
    if (Cp1252::looksLikeUtf8(bytes))
        return refuse(QStringLiteral("is written in UTF-8, not in the Windows-1252 code page of "
                                     "batch files.")
                      + kCrLf
                      + QStringLiteral("It has not been opened, so that none of its letters is "
                                       "changed: save it again as Windows-1252 (ANSI) and open "
                                       "it then."));
    LineReader reader(bytes);
    // Cleared only now that the file is read: a file that cannot be opened
    // leaves the batch in the grid as it was, header and unsaved state too.
    project.ClearHeader();

    project.GetProjFromFile(reader);
    if (project.Invalid()) {
        AbandonLoad();
        return false;
    }

    SetupInputGrid();
    StatusBar().ShowMsg(QStringLiteral("Restoring"));
    mGrid->setRedraw(false);
    auto translator = std::make_unique<clsTranslator>();
    translator->GetCodePage();
    if (gEvents)
        gEvents->EventsOff();
    // Redrawing and events come back on every way out of the load.
    auto resume = qScopeGuard([this, &translator] {
        translator.reset();
        mGrid->setRedraw(true);
        if (gEvents)
            gEvents->EventsOn();
    });

    int g = 1;
    // Room for every line at once: a row added for each line, with the view
    // told each time, made a long batch slow to open. The rows left over
    // go at the end.
    const int rowsBefore = mGrid->Rows();
    // Blank lines are skipped, so they get no room: a file of them alone
    // would otherwise make millions of empty rows. A line that holds
    // something may still be no entry (each is told, and the load can be
    // cancelled at the first), so beyond what any batch holds the room comes
    // as the rows do, doubling.
    const auto roomNeeded = std::min<qsizetype>(reader.filledLinesLeft() + 2, 10'000'000);
    const auto growTo = [this, roomNeeded](qsizetype rows) {
        if (rows <= mGrid->Rows())
            return;
        EventsOffGuard quiet;
        mGrid->setRows(int(std::min(rows, roomNeeded)));
    };
    growTo(std::min<qsizetype>(roomNeeded, kRoomAtOnce));
    const auto trimRows = [this, rowsBefore, &g] { SetRowCount(std::max(rowsBefore, g + 1)); };
    // A load given up: redrawing and events come back before the batch is
    // let go, not after.
    const auto abandon = [this, &trimRows, &resume, &translator] {
        trimRows();
        resume.dismiss();
        translator.reset();
        mGrid->setRedraw(true);
        if (gEvents)
            gEvents->EventsOn();
        AbandonLoad();
        return false;
    };
    while (!reader.atEnd()) {
        // A line of megabytes (a damaged file) is never read whole: only its
        // start, to say which line it is.
        qsizetype length = 0;
        const QString read = reader.readLine(Project::kLongestBatchLine, &length);
        if (length > Project::kLongestBatchLine) {
            ++g;
            if (g >= mGrid->Rows())
                growTo(qsizetype(mGrid->Rows()) * 2);
            if (!TellOverlongLine(read, g, length)) {
                return abandon();
            }
            continue;
        }
        QString line = VbTrim(translator->Translate(read));
        if (line.isEmpty())
            continue;
        // Some files separate fields with ";": a "+" line is read with every
        // ";" as ",". A "#" line is free text and kept as it is; a data line
        // reads ";" as "," only when its fields do not fit otherwise
        // (SplitDataLine), so a cell may hold one.
        if (line.startsWith(u'+'))
            line.replace(u';', u',');

        if (VbUCaseStartsWith(line, QLatin1String("+CREDIT"))) {
            QString name, email, type;
            SplitCsvFields(line, name, email, type);
            project.setCreditName(name);
            project.setCreditEmail(email);
            project.setCreditType(type);
            QString checked = line;
            if (ValidateCredit(checked, false)) {
                SystemMessageBox(QStringLiteral("+Credit at line ") + QString::number(g)
                                         + QStringLiteral(" moved to Header"),
                                 Mb::Information, kProductName);
            } else {
                SystemMessageBox(QStringLiteral("The +Credit entry at line ") + QString::number(g)
                                         + QStringLiteral(" has been moved to the Header.") + kCrLf
                                         + QStringLiteral("It is however invalid and the file "
                                                          "cannot be saved or uploaded until "
                                                          "corrected.")
                                         + kCrLf
                                         + QStringLiteral("Please use Edit Header to fix the entry"),
                                 Mb::Critical, kProductName);
            }
            continue;
        }

        ++g;
        if (g >= mGrid->Rows())
            growTo(qsizetype(mGrid->Rows()) * 2);
        if (!AddFileLine(line, g)) {
            return abandon();
        }

        if (project.iVnf() == 0) {
            const int format = Districts::SplitDistrict(mGrid->TextMatrix(g, mDistrictCol)).format;
            if (format >= 1 && format <= 3) {
                project.setIVnf(format);
                volumeFormatMessage(format);
            }
        }

        if (project.NoPageLetter() && project.PageLetter().isEmpty()) {
            const QChar initial = VbUCase(line.left(1)).at(0);
            if (initial >= u'A' && initial <= u'Z') {
                project.setPageLetter(QString(initial));
                SystemMessageBox(QStringLiteral("The file did not contain Page Letter.") + kCrLf
                                         + QStringLiteral("I have supplied one from the first "
                                                          "legible data row")
                                         + kCrLf + QStringLiteral("This was an '") + initial
                                         + QStringLiteral("'") + kCrLf
                                         + QStringLiteral("Please check very carefully that this "
                                                          "is correct and amend it")
                                         + kCrLf + QStringLiteral("if needed using Edit Header."),
                                 Mb::Information, kProductName);
            }
        }
    }

    trimRows();
    translator.reset();
    mGrid->setRedraw(true);
    if (gDistricts)
        gDistricts->Read_Districts();
    resume.dismiss();
    if (gEvents)
        gEvents->EventsOn();

    AddLine1();
    RenumberAllRows(-1);
    // After the first line and the numbers, which no record holds: the
    // window's lay-out that follows a load then finds the file whole.
    if (mBatchFileHooks.saveToWorkFile)
        mBatchFileHooks.saveToWorkFile();
    // The rows added on the way are the file's own: a batch just read holds
    // nothing that closing should offer to save.
    if (gChangeMonitor)
        gChangeMonitor->DataSaved();
    gNewRow = 1;
    CountRows();
    UpdateScrollBar();
    StatusBar().ShowMsg(QString());
    if (mBatchFileHooks.companionBatchKey)
        mBatchFileHooks.companionBatchKey(QString::number(project.iYear()) + project.ZelLetter()
                                          + QString::number(project.iQtr()));
    return true;
}
