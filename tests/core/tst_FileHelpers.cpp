/*
 * Checks the file helpers against a data folder under the test home, which setUpCase fills with a
 * file, a hidden file, a name with brackets, a subfolder, a folder with letters outside
 * Windows-1252 and one whose name ends in a space. FileExists is tried with wildcard patterns, and
 * FolderExists with names taken literally and with a file standing where a folder is expected,
 * which must raise exactly one critical message through script. The move, copy and marked-write
 * tests check that a failure leaves the old file and the folder listing as they were. The marked
 * write is cut short by lowering the process's file size limit, and DllHasFunction is probed
 * against libc.
 */
#include "PelkarTest.h"
#include "TestFiles.h"

#include "core/FileHelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <sys/resource.h>
#include <cerrno>

using namespace TestFiles;

namespace {


// Lists every entry, hidden and system ones included, sorted by name, so comparing two listings
// catches any temporary file left behind, even one whose name starts with a dot.
QStringList entriesOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                      | QDir::NoDotAndDotDot,
                                  QDir::Name);
}
} // namespace

class FileHelpersTest : public PelkarTest
{
    Q_OBJECT

protected:
    // Runs before each test: deleteFileIfExists removes batch1.ZEL, and the move tests after it
    // need it back.
    void setUpCase() override
    {
        QVERIFY(QDir(home()).mkpath("data/sub"));
        QVERIFY(writeBytes(homePath("data/batch1.ZEL"), "batch"));
        QVERIFY(writeBytes(homePath("data/.hidden"), "h"));
        // Square brackets in a real name let the wildcard rows show that "[" and "]" are matched
        // as plain characters.
        QVERIFY(writeBytes(homePath("data/br[1].txt"), "b"));
        QVERIFY(QDir(home()).mkpath(QStringLiteral("data/Zhang \u5f20\u4f1f")));
        QVERIFY(QDir(home()).mkpath("data/Data "));
    }

    QString data(const QString &relative) const { return homePath("data/" + relative); }

private slots:
    void fileExists_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("exists");

        QTest::newRow("plain-file") << "batch1.ZEL" << true;
        QTest::newRow("missing-file") << "batch2.ZEL" << false;
        QTest::newRow("folder-counts") << "sub" << true;
        // "*" and "?" match as shell wildcards do, case counts, and hidden files and folders are
        // matched too.
        QTest::newRow("star-matches") << "*.ZEL" << true;
        QTest::newRow("star-without-match") << "*.DAT" << false;
        QTest::newRow("question-mark-matches-one") << "batch?.ZEL" << true;
        QTest::newRow("question-marks-need-as-many") << "batch??.ZEL" << false;
        QTest::newRow("names-compare-with-case") << "*.zel" << false;
        QTest::newRow("hidden-file-matched") << ".hid*" << true;
        QTest::newRow("folder-matched-by-wildcard") << "su?" << true;
        QTest::newRow("bracket-is-an-ordinary-character") << "br[1].*" << true;
        // A pattern inside a folder that does not exist gives false, not an error.
        QTest::newRow("wildcard-in-missing-folder") << "nofolder/*.ZEL" << false;
    }

    void fileExists()
    {
        QFETCH(QString, relative);
        QFETCH(bool, exists);
        QCOMPARE(FileExists(data(relative)), exists);
    }

    void fileExistsOfEmptyPath() { QVERIFY(!FileExists(QString())); }

    void folderExists_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("exists");

        // Rows are relative to the data folder; "/" marks an absolute path.
        QTest::newRow("folder") << "sub" << true;
        QTest::newRow("trailing-separator-dropped") << "sub/" << true;
        QTest::newRow("missing-folder") << "nothing" << false;
        QTest::newRow("root") << "/" << true;
        QTest::newRow("empty") << "" << false;
        // A path of nothing but spaces counts as no path at all.
        QTest::newRow("only-spaces") << "   " << false;
        // A name is taken as it stands: "?" and "*" match only themselves,
        // and spaces at either end belong to the name.
        QTest::newRow("question-marks-match-no-letters") << "Zhang ??" << false;
        QTest::newRow("star-matches-no-letters") << "Zhang *" << false;
        QTest::newRow("letters-outside-windows-1252") << QStringLiteral("Zhang \u5f20\u4f1f") << true;
        QTest::newRow("name-ending-in-a-space") << "Data " << true;
        QTest::newRow("name-ending-in-a-space-and-separator") << "Data /" << true;
        QTest::newRow("space-not-dropped") << "sub " << false;
        QTest::newRow("space-not-added") << "Data" << false;
        QTest::newRow("leading-spaces-kept") << "  sub" << false;
    }

    void folderExists()
    {
        QFETCH(QString, path);
        QFETCH(bool, exists);
        // Blank paths are passed unjoined, because data("") is the data folder itself, which
        // exists.
        const bool asGiven = path.startsWith(u'/') || path.trimmed().isEmpty();
        const QString full = asGiven ? path : data(path);
        QCOMPARE(FolderExists(full), exists);
        // No row may raise a message; only a file standing in the folder's place does.
        QVERIFY(script->records().isEmpty());
    }

    void folderExistsKeepsSpacesAroundThePath()
    {
        // Spaces around the whole path are not trimmed, so the padded path names no folder.
        QVERIFY(!FolderExists("  " + data("sub") + "/  "));
        QVERIFY(script->records().isEmpty());
    }

    void folderExistsWarnsOfFileInItsPlace()
    {
        const QString path = data("batch1.ZEL");
        // The queued answer is taken by the message box FolderExists raises.
        script->answer("Ok");
        QVERIFY(!FolderExists(path));
        QCOMPARE(script->records().size(), 1);
        const MessageRecord &r = script->records().first();
        QCOMPARE(r.kind, QString("box"));
        QCOMPARE(r.prompt, "There is a file existing with the same name as a needed Folder, this "
                           "will probably cause the program to fail - folder= "
                           + path);
        QCOMPARE(r.title, QString("Pelkar"));
        QCOMPARE(r.style, int(Mb::Critical));
        // The file standing in the folder's place is left as it was.
        QCOMPARE(readBytes(path), QByteArray("batch"));
    }

    void folderExistsNeverCreates()
    {
        QVERIFY(!FolderExists(data("new/deeper")));
        // The check creates neither the missing folder nor its parent.
        QVERIFY(!QFileInfo::exists(data("new")));
    }

    void driveExists_data()
    {
        QTest::addColumn<QString>("drive");
        QTest::addColumn<bool>("exists");

        QTest::newRow("root") << "/" << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("missing") << "/no-such-drive-here" << false;
    }

    void driveExists()
    {
        QFETCH(QString, drive);
        QFETCH(bool, exists);
        QCOMPARE(DriveExists(drive), exists);
    }

    void deleteFileIfExists()
    {
        QVERIFY(DeleteFileIfExists(data("batch1.ZEL")));
        QVERIFY(!QFileInfo::exists(data("batch1.ZEL")));
        // The second call gives false, because the file is gone.
        QVERIFY(!DeleteFileIfExists(data("batch1.ZEL")));
    }

    void moveFileReplacingReplacesTarget()
    {
        QVERIFY(writeBytes(data("old.ZEL"), "old contents"));
        QVERIFY(MoveFileReplacing(data("batch1.ZEL"), data("old.ZEL")));
        QCOMPARE(readBytes(data("old.ZEL")), QByteArray("batch"));
        QVERIFY(!QFileInfo::exists(data("batch1.ZEL")));
    }

    void moveFileReplacingRenames()
    {
        QVERIFY(MoveFileReplacing(data("batch1.ZEL"), data("sub/batch1.BAK")));
        QCOMPARE(readBytes(data("sub/batch1.BAK")), QByteArray("batch"));
        QVERIFY(!QFileInfo::exists(data("batch1.ZEL")));
    }

    void moveFileReplacingKeepsTargetWhenSourceMissing()
    {
        QVERIFY(writeBytes(data("old.ZEL"), "old contents"));
        QVERIFY(!MoveFileReplacing(data("missing.ZEL"), data("old.ZEL")));
        QCOMPARE(readBytes(data("old.ZEL")), QByteArray("old contents"));
    }

    void moveFileReplacingKeepsSourceWhenTargetFolderMissing()
    {
        QVERIFY(!MoveFileReplacing(data("batch1.ZEL"), data("nofolder/batch1.ZEL")));
        QCOMPARE(readBytes(data("batch1.ZEL")), QByteArray("batch"));
    }

    void copyFileOverReplacesTarget()
    {
        // A zero byte, bytes above 127 and CR LF pairs show the copy is byte for byte; the
        // explicit length keeps the zero byte in.
        const QByteArray contents("+INFO\r\n\x80\0\xFF\r\n", 11);
        QVERIFY(writeBytes(data("source.ZEL"), contents));
        // An old target longer than the source shows the copy leaves none of the old tail behind.
        QVERIFY(writeBytes(data("target.ZEL"), "old target, longer than the source"));
        QVERIFY(CopyFileOver(data("source.ZEL"), data("target.ZEL")));
        QCOMPARE(readBytes(data("target.ZEL")), contents);
        QCOMPARE(readBytes(data("source.ZEL")), contents);
    }

    void copyFileOverKeepsTargetWhenSourceMissing()
    {
        QVERIFY(writeBytes(data("sub/target.ZEL"), "old target"));
        // A missing source leaves the old target whole.
        QVERIFY(!CopyFileOver(data("missing.ZEL"), data("sub/target.ZEL")));
        QCOMPARE(readBytes(data("sub/target.ZEL")), QByteArray("old target"));
        // No temporary file is left beside the target.
        QCOMPARE(entriesOf(data("sub")), QStringList{"target.ZEL"});
    }

    void copyFileOverFailures_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");

        QTest::newRow("source-is-a-folder") << "sub" << "copy.ZEL";
        QTest::newRow("target-folder-missing") << "batch1.ZEL" << "nofolder/copy.ZEL";
        QTest::newRow("target-is-a-folder") << "batch1.ZEL" << "sub";
    }

    void copyFileOverFailures()
    {
        QFETCH(QString, from);
        QFETCH(QString, to);
        const QStringList before = entriesOf(data(""));
        QVERIFY(!CopyFileOver(data(from), data(to)));
        // Each failing copy must leave the data folder's listing as it was, with no partial or
        // temporary file.
        QCOMPARE(entriesOf(data("")), before);
    }

    // A marked write cut short (here: the file size limit reached in the
    // middle of the new content) leaves the old file whole and nothing
    // beside it; one that succeeds keeps the old file's permissions.
    void markedWriteCutShortKeepsTheOldFile()
    {
        const QString target = data("batch1.ZEL");
        // Group read is set so the later check can tell whether a successful write kept the old
        // permissions.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner
                                                  | QFile::ReadGroup));
        const QStringList before = entriesOf(data(""));
        // 256 KiB against a 64 KiB limit, so the write fails partway through the new content.
        const QByteArray large(256 * 1024, 'x');
        QString error;
        {
            rlimit saved{};
            QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
            rlimit small = saved;
            small.rlim_cur = 64 * 1024;
            // SIGXFSZ would otherwise end the process when the limit is passed; ignoring it makes
            // the write fail with EFBIG instead.
            const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            QVERIFY(setrlimit(RLIMIT_FSIZE, &small) == 0);
            const bool written = WriteFileWholeMarked(target, large, &error);
            // The limit and the handler are put back before QVERIFY, which would return early and
            // leave them in force for the following tests.
            setrlimit(RLIMIT_FSIZE, &saved);
            std::signal(SIGXFSZ, oldHandler);
            QVERIFY(!written);
        }
        // The error text must be the system's message for EFBIG.
        QCOMPARE(error, qt_error_string(EFBIG));
        QCOMPARE(readBytes(target), QByteArray("batch"));
        QCOMPARE(entriesOf(data("")), before);

        // Without the limit the same write succeeds over the same file.
        QVERIFY(WriteFileWholeMarked(target, large, &error));
        QCOMPARE(readBytes(target), large);
        // The current user's bits are masked out; the owner and group bits must match those set
        // above.
        QCOMPARE(QFile::permissions(target) & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(entriesOf(data("")), before);
    }

    void dllHasFunction_data()
    {
        QTest::addColumn<QString>("library");
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("has");

        // The library is named as it is on a Linux system; a missing function and a missing
        // library both give false.
        QTest::newRow("exported-function") << "libc.so.6" << "strlen" << true;
        QTest::newRow("function-not-exported") << "libc.so.6" << "pelkarNoSuchFunction" << false;
        QTest::newRow("library-missing") << "libpelkar-no-such-library.so" << "strlen" << false;
    }

    void dllHasFunction()
    {
        QFETCH(QString, library);
        QFETCH(QString, function);
        QFETCH(bool, has);
        QCOMPARE(DllHasFunction(library, function), has);
    }
};

PELKAR_TEST(FileHelpersTest)

#include "tst_FileHelpers.moc"
