// A power cut: what the disk holds afterwards is what the program made
// durable, and no more. Each case builds the files as a cut would leave
// them and starts the real program on them:
// - the files a command told the transcriber were saved (a batch saved, a
//   Pre_ copy, a district file installed, the per-user values), with every
//   rename that no flush of its folder made durable undone;
// - a row's work-file record torn at a 512-byte sector boundary while it was
//   rewritten in place;
// and the flushes a command makes are counted, so that no command flushes
// the disk more often than it needs.

#include "FileOpRecorder.h"
#include "PelkarTest.h"
#include "ProgramRun.h"

#include "app/StartUp.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "grid/FlexGrid.h"
#include "header/frmHeader.h"
#include "mainwindow/Form1.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Recent_files.h"
#include "transcription/Transcription.h"
#include "transcription/clsWorkFile.h"
#include "upload/DistrictUpdate.h"
#include "upload/UploadLog.h"

#include <QAction>
#include <QPushButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>

#include <memory>

namespace {

constexpr int kRecord = 250;
constexpr int kSector = 512;
constexpr int kFirstRowRecord = 10; // grid row r lives in record r + 10

const QString kRecoveryQuestion = QStringLiteral(
    "Your previous run of Pelkar did not closedown properly. Would you like me to try a recovery "
    "to that point?");
const QString kRecoveryPopup = QStringLiteral("ERROR RECOVERY - PELKAR IS RELOADING THE LAST BATCH");

// Names from the shipped forename list, 81 characters: a row holding them
// takes 100 bytes of its record, and deleting the last word rewrites the
// record from about its byte 77 on.
const QString kLongForenames = QStringLiteral(
    "Elizabeth Charlotte Josephine Gwendoline Priscilla Constance Georgina Christopher");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct KeptFile
{
    QByteArray bytes;
    QFile::Permissions permissions;
};

// Every file under the folder but the program's lock files (a cut leaves
// them to a program that is gone; the program takes such a lock over).
QMap<QString, KeptFile> filesUnder(const QString &root)
{
    QMap<QString, KeptFile> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(QLatin1String(".lock")))
            continue;
        files.insert(path, {readAll(path), QFile::permissions(path)});
    }
    return files;
}

void putBack(const QString &root, const QMap<QString, KeptFile> &files)
{
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        QFile::remove(it.next());
    for (auto f = files.cbegin(); f != files.cend(); ++f) {
        QDir().mkpath(QFileInfo(f.key()).absolutePath());
        QFile file(f.key());
        if (file.open(QIODevice::WriteOnly))
            file.write(f->bytes);
        file.close();
        QFile::setPermissions(f.key(), f->permissions);
    }
}

// The grid as the real program lists it for "rows".
QStringList gridRows(const FlexGrid &grid)
{
    QStringList rows;
    for (int row = 1; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 1; col < grid.Cols(); ++col)
            cells << grid.TextMatrix(row, col);
        rows << QString::number(row) + u'\t' + cells.join(u'\t');
    }
    return rows;
}

// The rows the running program lists; empty when it listed none.
QStringList listedRows(ProgramRun &run)
{
    run.command(QStringLiteral("rows"));
    if (!run.waitForOutputLine(QStringLiteral("listed"), 120000))
        return {};
    QStringList lines = run.output().split(u'\n');
    while (!lines.isEmpty() && lines.last().trimmed() != QLatin1String("listed"))
        lines.removeLast();
    if (!lines.isEmpty())
        lines.removeLast();
    QStringList rows;
    while (!lines.isEmpty() && lines.last().startsWith(QLatin1String("row\t")))
        rows.prepend(lines.takeLast().mid(4));
    return rows;
}

QString asked(const ProgramRun &run)
{
    QStringList out;
    for (const MessageRecord &r : run.messages())
        out << r.kind + u' ' + r.prompt.left(70).replace(QStringLiteral("\r\n"), QStringLiteral("|"))
                   + QStringLiteral(" -> ") + r.answer;
    return out.join(u'\n') + u'\n' + run.errorOutput();
}

} // namespace

class tst_PowerCut : public PelkarTest
{
    Q_OBJECT

private slots:
    void savedFilesSurviveAPowerCut_data();
    void savedFilesSurviveAPowerCut();
    void tornRecordKeepsTheRow_data();
    void tornRecordKeepsTheRow();
    void flushesOfACommand_data();
    void flushesOfACommand();

private:
    void tearDownCase() override
    {
        if (gProject)
            CloseDown(0, QString(), QString());
        mWindow.reset();
    }

    QString dataFolder() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("Pelkar_Files"));
    }
    QString inSaveFolder(const QString &name) const
    {
        return QDir(gProject->SavePath()).filePath(name);
    }
    QString batchName() const { return QStringLiteral("1905B1A0012.ZEL"); }

    // A first start (the data folder offered, taken), then the plain births
    // batch loaded from the save folder into the main window.
    void startWindow()
    {
        script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
        mWindow = std::make_unique<Form1>();
        QVERIFY(mWindow->Load());
        QVERIFY(QDir().mkpath(gProject->SavePath()));
        mBatch = inSaveFolder(batchName());
        QVERIFY(QFile::copy(QDir(QStringLiteral(PELKAR_FIXTURES))
                                .filePath(QStringLiteral("batch-births-plain-fiche/input.ZEL")),
                            mBatch));
        QVERIFY(QFile::setPermissions(mBatch, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(mWindow->LoadFile(mBatch));
        QVERIFY(!mWindow->headerForm());
        script->clearRecords();
        script->onUnexpected = [](const MessageRecord &) {};
    }

    // A surname typed over and its row written to the work file, as
    // leaving the cell writes it.
    void changeFirstSurname(const QString &text)
    {
        mWindow->fgInput().setTextMatrix(2, 1, text);
        gChangeMonitor->Changed();
        gWorkFile->SaveRowToWork(2);
    }

    // What the disk holds after a power cut right after the recorded calls:
    // the files as they stand, the program gone (the files as a kill leaves
    // them), every unflushed rename undone.
    QStringList cutNow(const QList<FileOpRecorder::Op> &ops)
    {
        const QMap<QString, KeptFile> files = filesUnder(home());
        CloseDown(0, QString(), QString());
        mWindow.reset();
        putBack(home(), files);
        return FileOpRecorder::UndoUnflushedNames(ops);
    }

    std::unique_ptr<Form1> mWindow;
    QString mBatch;
};

// Each command tells the transcriber that a file is saved (a batch, the copy
// a header edit keeps, a district file installed) or keeps per-user values
// (the recent files, the companion's values). After a power cut right after
// it, those files hold what was saved, and the real program started on the
// disk brings back the rows the transcriber had.
void tst_PowerCut::savedFilesSurviveAPowerCut_data()
{
    QTest::addColumn<QString>("command");
    for (const char *command : {"save-current-batch", "save-as-over-an-existing-file",
                                "header-edit-keeps-a-pre-copy", "header-edit-renames-the-batch",
                                "saved-exit", "district-file-installed",
                                "per-user-values-after-a-save"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

void tst_PowerCut::savedFilesSurviveAPowerCut()
{
    QFETCH(QString, command);
    startWindow();
    changeFirstSurname(QStringLiteral("ABBOTT"));
    const QString other = inSaveFolder(QStringLiteral("Other.ZEL"));
    QVERIFY(QFile::copy(mBatch, other));
    const QString districts = QDir(gProject->GetFilePath()).filePath(QStringLiteral("Pelkar_Districts.txt"));
    const QString settings =
        QDir(qEnvironmentVariable("XDG_CONFIG_HOME")).filePath(QStringLiteral("Pelkar/Pelkar.ini"));

    // The files told saved; the answers the real program's start needs.
    QStringList told;
    QStringList answers{QStringLiteral("Yes"), QStringLiteral("Ok")};
    FileOpRecorder::start(home());
    if (command == QLatin1String("save-current-batch")) {
        mWindow->MenuItem(QStringLiteral("mnuSaveCont"))->trigger();
        told << mBatch;
    } else if (command == QLatin1String("save-as-over-an-existing-file")) {
        script->answer({other, QStringLiteral("Yes")});
        mWindow->MenuItem(QStringLiteral("mnuSaveAs"))->trigger();
        told << other;
    } else if (command == QLatin1String("header-edit-keeps-a-pre-copy")) {
        script->answer(QStringLiteral("Ok"));
        mWindow->MenuItem(QStringLiteral("mnuEditHeader"))->trigger();
        QCOMPARE(script->records().last().prompt,
                 QStringLiteral("I have saved your existing data as Pre_") + batchName());
        told << inSaveFolder(QStringLiteral("Pre_") + batchName());
    } else if (command == QLatin1String("header-edit-renames-the-batch")) {
        mWindow->MenuItem(QStringLiteral("mnuEditHeader"))->trigger();
        auto *form = qobject_cast<frmHeader *>(mWindow->headerForm());
        QVERIFY(form);
        form->tbPage()->setFocus();
        form->tbPage()->selectAll();
        QTest::keyClicks(form->tbPage(), QStringLiteral("13"));
        QTest::keyClick(form->tbPage(), Qt::Key_Tab);
        script->answer({QStringLiteral("Yes"), QStringLiteral("Yes")}); // last chance; old file
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!mWindow->headerForm(), 120000);
        QCOMPARE(gProject->BatchName(), QStringLiteral("1905B1A0013.ZEL"));
        told << inSaveFolder(QStringLiteral("1905B1A0013.ZEL"));
    } else if (command == QLatin1String("saved-exit")) {
        // No work file is left: the next start offers the saved batch.
        answers = QStringList{QStringLiteral("Yes")};
        // The save finds rows incomplete: exit all the same.
        script->answer(QStringLiteral("Yes"));
        mWindow->MenuItem(QStringLiteral("mnuSaveExit"))->trigger();
        QVERIFY(!gProject);
        told << mBatch;
    } else if (command == QLatin1String("district-file-installed")) {
        QString text = QString::fromLatin1(readAll(districts));
        text += QStringLiteral("Zeals Newtown|1837|3|9999|4|0|5c|0|0|0\r\n");
        UploadLog log;
        QString why;
        QVERIFY2(InstallDistrictFile(text, QStringLiteral("77"), log, &why), qPrintable(why));
        told << districts;
        const QStringList copies = QDir(gProject->GetFilePath())
                                       .entryList({QStringLiteral("CopyofDistrictFile*")});
        QCOMPARE(copies.size(), 1);
        told << QDir(gProject->GetFilePath()).filePath(copies.first());
    } else {
        mWindow->MenuItem(QStringLiteral("mnuSaveCont"))->trigger();
        told << settings;
    }
    // What the command left to the event loop's next turn (the companion's
    // values reach the file then).
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QList<FileOpRecorder::Op> ops = FileOpRecorder::stop();

    QMap<QString, QByteArray> saved;
    for (const QString &path : std::as_const(told)) {
        QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        saved.insert(path, readAll(path));
    }
    const QStringList rows = gProject ? gridRows(mWindow->fgInput()) : QStringList();
    const QStringList undone = cutNow(ops);

    for (auto s = saved.cbegin(); s != saved.cend(); ++s)
        QVERIFY2(readAll(s.key()) == s.value(),
                 qPrintable(s.key() + QStringLiteral(" is not as saved after the cut; undone: ")
                            + undone.join(QStringLiteral(", "))));

    ProgramRun run(homePath(QStringLiteral("script")), answers);
    run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
    QVERIFY(run.start());
    QVERIFY2(run.waitForOutputLine(QStringLiteral("started"), 120000), qPrintable(asked(run)));
    const QStringList recovered = listedRows(run);
    QVERIFY(run.kill());
    QVERIFY2(recovered.value(1).contains(QStringLiteral("ABBOTT")), qPrintable(asked(run)));
    if (!rows.isEmpty())
        QCOMPARE(recovered, rows);
    QVERIFY2(run.messages().size() == answers.size(), qPrintable(asked(run)));
}

void tst_PowerCut::tornRecordKeepsTheRow_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<bool>("newPartFirst");
    // Row 7's record (bytes 4000 to 4249) crosses a 4 KiB page at its byte
    // 96; row 5's (3500 to 3749) a 512-byte sector at its byte 84.
    QTest::newRow("row-7-across-a-page-new-part-first") << 7 << true;
    QTest::newRow("row-7-across-a-page-old-part-first") << 7 << false;
    QTest::newRow("row-5-across-a-sector-new-part-first") << 5 << true;
    QTest::newRow("row-5-across-a-sector-old-part-first") << 5 << false;
}

// A row of the real program is rewritten in its record in place (the last
// word of a long forename deleted, the cell left), and a power cut tears
// that write at the sector boundary inside the record: part new, part old.
// The program started on the disk brings the row back as it was before the
// edit or after it, and says nothing of an unknown record.
void tst_PowerCut::tornRecordKeepsTheRow()
{
    QFETCH(int, row);
    QFETCH(bool, newPartFirst);
    script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
    {
        Form1 first;
        QVERIFY(first.Load());
        first.close();
    }
    script->clearRecords();

    // The fixture's header lines, the page line as grid row 1, then entries
    // from row 2: the long one at the row asked.
    QList<QByteArray> lines = readAll(QDir(QStringLiteral(PELKAR_FIXTURES))
                                          .filePath(QStringLiteral(
                                              "batch-births-plain-fiche/input.ZEL")))
                                  .split('\n')
                                  .mid(0, 5);
    QStringList entries{"ABBOT,Ann,Ashford,2a,12", "ABBOT,John,Leeds,9b,12",
                        "ADAMS,Mary,Leeds,9b,12",  "ADAMS,Eli,Bath,5c,12",
                        "ALLEN,Kate,Bath,5c,12",   "ALLEN,Ann,Bath,5c,12",
                        "AMOS,Eli,Bath,5c,12",     "AMOS,Ann,Bath,5c,12"};
    entries[row - 2] = entries[row - 2].section(u',', 0, 0) + u',' + kLongForenames
                       + QStringLiteral(",Bath,5c,12");
    QByteArray bytes;
    for (const QByteArray &line : std::as_const(lines))
        bytes += line.trimmed() + "\r\n";
    for (const QString &entry : std::as_const(entries))
        bytes += entry.toLatin1() + "\r\n";
    const QString data = dataFolder();
    const QString batch = QDir(data).filePath(QStringLiteral("Output/1905B1A0012.ZEL"));
    {
        QFile file(batch);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const QString work = QDir(data).filePath(QStringLiteral("PelkarWork"));

    QStringList before;
    QStringList after;
    QByteArray oldWork;
    {
        ProgramRun run(homePath(QStringLiteral("script1")), {}, {batch});
        run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
        QVERIFY(run.start());
        QVERIFY2(run.waitForOutputLine(QStringLiteral("started"), 120000), qPrintable(asked(run)));
        before = listedRows(run);
        oldWork = readAll(work);
        run.command(QStringLiteral("cell %1 2").arg(row));
        run.command(QStringLiteral("menu mnuDelWord"));
        run.command(QStringLiteral("cell %1 2").arg(row + 1));
        after = listedRows(run);
        QVERIFY(run.kill());
        QVERIFY2(run.messages().isEmpty(), qPrintable(asked(run)));
    }
    QVERIFY(!before.isEmpty());
    QVERIFY2(after != before, "the edit changed nothing");

    // The record torn at the boundary: one part as written, the other as it
    // was; the rest of the disk as the killed program left it.
    const qint64 start = qint64(row + kFirstRowRecord - 1) * kRecord;
    const qint64 boundary = (start / kSector + 1) * kSector;
    QByteArray newWork = readAll(work);
    QVERIFY(oldWork.size() >= start + kRecord && newWork.size() >= start + kRecord);
    QVERIFY(oldWork.mid(start, boundary - start) != newWork.mid(start, boundary - start)
            || newPartFirst);
    QVERIFY(oldWork.mid(boundary, start + kRecord - boundary)
                != newWork.mid(boundary, start + kRecord - boundary)
            || !newPartFirst);
    const qint64 from = newPartFirst ? boundary : start;
    const qint64 length = newPartFirst ? start + kRecord - boundary : boundary - start;
    {
        QFile file(work);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek(from));
        QCOMPARE(file.write(oldWork.mid(from, length)), length);
    }

    ProgramRun run(homePath(QStringLiteral("script2")), {QStringLiteral("Yes"), QStringLiteral("Ok")});
    run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
    QVERIFY(run.start());
    QVERIFY2(run.waitForOutputLine(QStringLiteral("started"), 120000), qPrintable(asked(run)));
    const QStringList recovered = listedRows(run);
    QVERIFY(run.kill());
    const QList<MessageRecord> messages = run.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages[0].prompt, kRecoveryQuestion);
    QCOMPARE(messages[1].prompt, kRecoveryPopup);
    if (recovered != before)
        QCOMPARE(recovered, after);
}

void tst_PowerCut::flushesOfACommand_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("most");
    // Save: the batch file and its folder, the settings file (and room for
    // its folder), the per-user file once (Qt's lock file, the file) and its
    // folder. A row left: its journal entry, and the companion's values as
    // the event loop turns (Qt's lock file, the file, its folder). A cell
    // left in its row: the journal entry alone. The close: the settings file
    // (and its folder), the per-user file once and its folder.
    QTest::newRow("save-current-batch") << "save" << 7;
    QTest::newRow("row-left") << "row" << 4;
    QTest::newRow("cell-left-in-its-row") << "cell" << 1;
    QTest::newRow("orderly-close") << "close" << 5;
}

// The flushes of one command, the batch loaded, counted as the program
// makes them (its own and Qt's): every file it tells is saved is flushed
// once, its folder once, and nothing more.
void tst_PowerCut::flushesOfACommand()
{
    QFETCH(QString, command);
    QFETCH(int, most);
    startWindow();
    // A row changed and left before the one counted, as a transcriber
    // goes on from row to row.
    mWindow->GoToCell(3, 1);
    mWindow->fgInput().setTextMatrix(3, 1, QStringLiteral("ABBOTT"));
    gChangeMonitor->Changed();
    mWindow->GoToCell(7, 2);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    if (command == QLatin1String("save")) {
        // Nine batches worked on since: the save puts this one back at the
        // top of the recent files, and every entry moves down.
        for (int n = 1; n <= 9; ++n) {
            const QString earlier = inSaveFolder(QStringLiteral("Earlier%1.ZEL").arg(n));
            QVERIFY(QFile::copy(mBatch, earlier));
            gRecentFiles->Propose(earlier);
        }
        gRecentFiles->Remove(mBatch);
    }

    FileOpRecorder::start(home());
    if (command == QLatin1String("save")) {
        mWindow->MenuItem(QStringLiteral("mnuSaveCont"))->trigger();
    } else if (command == QLatin1String("row") || command == QLatin1String("cell")) {
        mWindow->MenuItem(QStringLiteral("mnuDelWord"))->trigger();
        QVERIFY(gChangeMonitor->RowChanged());
        if (command == QLatin1String("row"))
            mWindow->GoToCell(8, 2);
        else
            mWindow->GoToCell(7, 3);
    } else {
        CloseDown(0, QString(), QString());
        mWindow.reset();
    }
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    const QStringList flushes = FileOpRecorder::flushes(FileOpRecorder::stop(), home());
    QVERIFY2(!flushes.isEmpty(), "nothing was flushed");
    QVERIFY2(flushes.size() <= most,
             qPrintable(QString::number(flushes.size()) + QStringLiteral(" flushes: ")
                        + flushes.join(QStringLiteral(", "))));
}

PELKAR_TEST(tst_PowerCut)
#include "tst_PowerCut.moc"
