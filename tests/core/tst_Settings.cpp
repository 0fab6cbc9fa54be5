// The settings file as Project loads and saves it: the bytes of a new file,
// of a file written by hand or by earlier versions, every key's reading, and
// saves that fail.

#include "PelkarTest.h"
#include "TestFiles.h"

#include "core/Cp1252.h"
#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/SettingsFileStore.h"
#include "core/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <functional>
#include <map>

using namespace TestFiles;

namespace {

// The application key, used here to read the shared and per-user settings a save writes beside the
// settings file.
const QString kApp = QStringLiteral("Pelkar");




// All six widths of a layout (ColWidth reads the current one).
QString joinWidths(Project &p, int columns)
{
    // ColWidth reads the widths of the current layout, so this switches layouts first and leaves
    // the project on the layout it last asked for. The result is all six widths joined by ':', for
    // example "225:2205:2205:840:3030:765".
    p.setColType(columns);
    QStringList widths;
    for (int col = 0; col < 6; ++col)
        widths << QString::number(p.ColWidth(col));
    return widths.join(':');
}

// A property's value as text, for the load table.
QString propertyText(Project &project, const QString &name)
{
    // Built once. The lambdas that take a const Project still fit the std::function taking
    // Project&, while the two width entries need it non-const because joinWidths calls setColType.
    static const std::map<QString, std::function<QString(Project &)>> map = {
        {"AutoTab", [](const Project &p) { return QVariant(p.AutoTab()).toString(); }},
        {"Beepit", [](const Project &p) { return QVariant(p.Beepit()).toString(); }},
        {"SurnameCase", [](const Project &p) { return p.SurnameCase(); }},
        {"ForenameCase", [](const Project &p) { return p.ForenameCase(); }},
        {"DistrictUpper", [](const Project &p) { return QVariant(p.DistrictUpper()).toString(); }},
        {"DistrictLower", [](const Project &p) { return QVariant(p.DistrictLower()).toString(); }},
        {"DistrictName", [](const Project &p) { return QVariant(p.DistrictName()).toString(); }},
        {"DistPickStd", [](const Project &p) { return QVariant(p.DistPickStd()).toString(); }},
        {"ColWidths5", [](Project &p) { return joinWidths(p, 5); }},
        {"ColWidths6", [](Project &p) { return joinWidths(p, 6); }},
        {"NotUsedChars",
         [](const Project &p) {
             // Codes joined by commas, for example "208,0,0,215", so unreadable parts can be seen
             // as 0 in the table.
             QStringList codes;
             for (int c : p.NotUsedChars())
                 codes << QString::number(c);
             return codes.join(',');
         }},
        {"IsCharUsed208", [](const Project &p) { return QVariant(p.IsCharUsed(208)).toString(); }},
        {"IsCharUsed222", [](const Project &p) { return QVariant(p.IsCharUsed(222)).toString(); }},
        {"PickRows", [](const Project &p) { return QString::number(p.PickRows()); }},
        {"CPHeight", [](const Project &p) { return QString::number(p.CPHeight()); }},
        {"FontSize", [](const Project &p) { return QString::number(p.FontSize()); }},
        {"FontColour", [](const Project &p) { return QString::number(p.FontColour()); }},
        {"iYear", [](const Project &p) { return QString::number(p.iYear()); }},
        {"RuleJumpDistance",
         [](const Project &p) { return QString::number(p.RuleJumpDistance()); }},
        {"Rotation", [](const Project &p) { return QString::number(p.Rotation()); }},
        {"Zoom", [](const Project &p) { return QString::number(p.Zoom()); }},
        {"Form1left", [](const Project &p) { return QString::number(p.Form1left()); }},
        {"Form1Top", [](const Project &p) { return QString::number(p.Form1Top()); }},
        {"Form1Height", [](const Project &p) { return QString::number(p.Form1Height()); }},
        {"Pickleft", [](const Project &p) { return QString::number(p.Pickleft()); }},
        {"Picktop", [](const Project &p) { return QString::number(p.Picktop()); }},
        {"BatchStarted", [](const Project &p) { return p.BatchStarted().toString(Qt::ISODate); }},
        {"BatchName", [](const Project &p) { return p.BatchName(); }},
        {"FilesPath", [](const Project &p) { return p.FilesPath(); }},
        {"SuppPath1", [](const Project &p) { return p.SuppPath(1); }},
        {"SuppPath2", [](const Project &p) { return p.SuppPath(2); }},
        {"SuppPath3", [](const Project &p) { return p.SuppPath(3); }},
        {"sPing", [](const Project &p) { return p.sPing(); }},
        {"DoBQtr", [](const Project &p) { return QString::number(p.DoBQtr()); }},
        {"MomsQtr", [](const Project &p) { return QString::number(p.MomsQtr()); }},
        {"SpouseQtr", [](const Project &p) { return QString::number(p.SpouseQtr()); }},
        {"RowNumbering", [](const Project &p) { return p.RowNumbering(); }},
    };
    const auto it = map.find(name);
    // A name the table does not know gives a readable placeholder instead of a crash, so a
    // misspelt row fails its comparison and shows why.
    return it == map.end() ? QStringLiteral("<no such property %1>").arg(name)
                           : it->second(project);
}

// The header of a load error; the number, description and line are filled in as given, with the
// same wording the loader uses for each value.
QString loadError(int number, const char *description, int line)
{
    return QStringLiteral("Error %1 (%2) in procedure GetRegistryValues, Line %3")
        .arg(number)
        .arg(QString::fromLatin1(description))
        .arg(line);
}

// The one message of a load that met values it could not read: each error
// with the key and the value the file holds, then the file ("@FILE@" until
// the test knows it).
QString unreadableValues(const QStringList &errors)
{
    // Every unreadable value goes into one message, one error per line, followed by a closing
    // sentence in the singular for one error and the plural for more. For example, two errors give
    // "These settings in @FILE@ ...". The caller fills in the file once the path is known.
    return errors.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")
           + (errors.size() == 1 ? QStringLiteral("This setting in @FILE@ could not be read: it "
                                                  "takes its default.")
                                 : QStringLiteral("These settings in @FILE@ could not be read: "
                                                  "each takes its default."));
}

// Adds the section, key and value as written in the file, for example "[Picklist] PickRows=abc",
// after the header.
QString valueError(int number, const char *description, int line, const char *keyAndValue)
{
    return loadError(number, description, line) + QStringLiteral(": ")
           + QString::fromLatin1(keyAndValue);
}

} // namespace

// Each case starts a fresh run: the store is cleared, the global project is built anew with its
// defaults, and the data folder exists before any load.
class tst_Settings : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        // The store holds one file for the whole run; each test starts a run.
        ClearIniStore();
        // Builds the global objects again for each case, so no setting changed in an earlier case
        // carries over into gProject.
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        // Setup writes a new settings file when none exists, so the folder must be there first;
        // fileThatCannotBeCreatedLeavesTheDefaults points the project elsewhere on purpose.
        QVERIFY(QDir().mkpath(dataFolder()));
        gProject->setDataPath(dataFolder());
        // Saved because numbersAndDatesIgnoreTheLocale changes the default locale, and
        // tearDownCase puts it back for the cases that follow.
        mLocale = QLocale();
    }

    void tearDownCase() override
    {
        ClearIniStore();
        QLocale::setDefault(mLocale);
    }

private:
    QLocale mLocale;

    QString dataFolder() const { return homePath("data"); }
    // The file's name in the data folder; the older name below is read only when this file is
    // missing, and is deleted at the next save.
    QString settingsFile() const { return QDir(dataFolder()).filePath("Pelkarini.txt"); }
    QString oldSettingsFile() const { return QDir(dataFolder()).filePath("Pelkar.ini"); }

    // The program's and the data folder's paths differ from run to run;
    // the expected files name them by placeholder.
    QByteArray expectedBytes(const QString &relative) const
    {
        // The placeholders are replaced in the raw bytes with the UTF-8 form of each path, so a
        // fixture compares equal only while both paths are plain ASCII or meant as UTF-8.
        QByteArray bytes = readBytes(fixture(relative));
        bytes.replace("@PROGRAM@", QCoreApplication::applicationDirPath().toUtf8());
        bytes.replace("@DATA@", dataFolder().toUtf8());
        return bytes;
    }

    // Loads the text (lines joined with CR LF) as the settings file; one
    // "Ok" is queued for each message expected.
    void loadFrom(const QString &text, int messages = 0)
    {
        // The text is written as Latin-1 with each LF turned into CR LF, the line ending the saver
        // writes, before Setup reads it.
        QByteArray bytes = text.toLatin1();
        bytes.replace("\n", "\r\n");
        QVERIFY(writeBytes(settingsFile(), bytes));
        // One "Ok" for each expected message, so Setup's boxes are answered and the load can go
        // on.
        for (int i = 0; i < messages; ++i)
            script->answer("Ok");
        QVERIFY(gProject->Setup());
    }

    // The prompts in the order they were shown, for comparison with a whole expected list.
    QStringList prompts() const
    {
        QStringList out;
        for (const MessageRecord &r : script->records())
            out << r.prompt;
        return out;
    }

private slots:
    // A setting is kept because it changed, whichever command changed it:
    // its setter marks the settings changed, and one write within half a
    // second takes every change made meanwhile to the file. Nothing is
    // marked before the load, which would put defaults over the file.
    void changedSettingReachesTheFile_data()
    {
        QTest::addColumn<std::function<void(Project &)>>("change");
        QTest::addColumn<QByteArray>("line");

        using Change = std::function<void(Project &)>;
        // Each row pairs a change with one line that must appear in the file only after the queued
        // write; "several-changes-together" checks only the PickRows line, though all three
        // setters mark a change.
        QTest::newRow("supplementary-file-chosen")
            << Change([](Project &p) { p.setSuppPath(1, "/srv/own supp.txt"); })
            << QByteArray("\r\nSuppFile1=/srv/own supp.txt\r\n");
        QTest::newRow("surnames-as-typed")
            << Change([](Project &p) { p.setSurnameCase("D"); }) << QByteArray("\r\nAllCaps=D\r\n");
        QTest::newRow("district-case-unticked")
            << Change([](Project &p) { p.setDistrictName(false); })
            << QByteArray("\r\nDistNameCase=N\r\n");
        QTest::newRow("date-of-birth-leave-case")
            << Change([](Project &p) { p.setDoBLeave(true); })
            << QByteArray("\r\nDoBLeaveCase=Y\r\n");
        QTest::newRow("welcome-shown")
            << Change([](Project &p) { p.setInitialHelp(true); })
            << QByteArray("\r\nInitialHelp=Y\r\n");
        QTest::newRow("page-warning-answered")
            << Change([](Project &p) { p.setPageWarned(true); })
            << QByteArray("\r\nPageWarned=Y\r\n");
        QTest::newRow("header-year")
            << Change([](Project &p) { p.setIYear(1911); }) << QByteArray("\r\nBatchYear=1911\r\n");
        QTest::newRow("several-changes-together")
            << Change([](Project &p) {
                   p.setBeepit(false);
                   p.setPickRows(12);
                   p.setZoom(1.5);
               })
            << QByteArray("\r\nPickRows=12\r\n");
    }

    // Shows that the setter only marks the write, and that changes made before the load are
    // neither marked nor kept.
    void changedSettingReachesTheFile()
    {
        QFETCH(std::function<void(Project &)>, change);
        QFETCH(QByteArray, line);
        Project &p = *gProject;

        change(p);
        // A change made before Setup leaves nothing pending, so the load below can read the file
        // without a default being written over it.
        QVERIFY(!p.SettingsWritePending());

        QVERIFY(p.Setup());
        const QByteArray loaded = readBytes(settingsFile());
        // The freshly loaded file must not already hold the line, otherwise the check after the
        // write would prove nothing.
        QVERIFY(!loaded.contains(line));
        QVERIFY(!p.SettingsWritePending());
        change(p);
        QVERIFY(p.SettingsWritePending());
        // Written by the event loop, not by the setter.
        QCOMPARE(readBytes(settingsFile()), loaded);
        // The pending write must happen before the file is read again, and afterwards the changed
        // line must be in it.
        QVERIFY(settingsWritten());
        QVERIFY2(readBytes(settingsFile()).contains(line), readBytes(settingsFile()).constData());
    }

    // With no settings file Setup creates one with the contents of created.txt, and the project
    // holds the stated defaults; PickRows 9 and Port 80 are among them.
    void freshDataFolder()
    {
        QVERIFY(gProject->Setup());
        QCOMPARE(readBytes(settingsFile()), readBytes(fixture("settings-fresh/created.txt")));
        QCOMPARE(gProject->iYear(), 1837);
        QCOMPARE(gProject->Batchnumber(), 1);
        QCOMPARE(gProject->PickRows(), 9);
        QCOMPARE(gProject->Port(), 80);
        QCOMPARE(gProject->BatchStarted(), QDate(2026, 3, 14));
        QVERIFY(gProject->DistValidate());
        QVERIFY(gProject->PageValidate());

        // With Form1 registered, the save also writes the values kept only while the main window
        // is loaded, so the expected file includes them.
        QObject form1;
        RegisterForm(&form1, "Form1");
        QVERIFY(gProject->SetRegistryValues());
        const QByteArray expected = expectedBytes("settings-fresh/expected.txt");
        QCOMPARE(readBytes(settingsFile()), expected);

        // Saving an unchanged file changes nothing, and neither does a
        // whole new run's load and save.
        QVERIFY(gProject->SetRegistryValues());
        QCOMPARE(readBytes(settingsFile()), expected);
        // Clearing the store and building a new project stands for a restart, so the second load
        // and save show that the file stays stable.
        ClearIniStore();
        ProgramObjects::createProject();
        gProject->setDataPath(dataFolder());
        QVERIFY(gProject->Setup());
        QVERIFY(gProject->SetRegistryValues());
        QCOMPARE(readBytes(settingsFile()), expected);
    }

    // Every path comes back exactly, whatever its letters. The file keeps
    // its own form: what Windows-1252 holds stays in it as it is, any other
    // letter is "?" there, and the path itself is kept per user beside it.
    void pathsComeBackWhateverTheirLetters_data()
    {
        // keptBeside is true when some letter cannot be written in Windows-1252, so the file gets
        // "?" in its place and the whole path is kept in the per-user Paths settings; letters that
        // fit, including a real "?", leave nothing kept there.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("keptBeside");

        QTest::newRow("polish-save-folder")
            << "SavePath" << QStringLiteral("/home/\u0141ukasz/Zapisane") << true;
        QTest::newRow("chinese-save-folder-with-space")
            << "SavePath" << QStringLiteral("/data/Zhang \u5f20\u4f1f") << true;
        QTest::newRow("greek-scan-folder")
            << "ScanPath" << QStringLiteral("/home/\u0393\u03b9\u03ce\u03c1\u03b3\u03bf\u03c2") << true;
        QTest::newRow("chinese-scan-file")
            << "ScanFile" << QStringLiteral("/scans/\u5f20\u4f1f.jpg") << true;
        QTest::newRow("polish-files-folder")
            << "FilesFolderpath" << QStringLiteral("/home/\u0142ukasz/Pelkar_Files/Files") << true;
        QTest::newRow("chinese-supplementary-file")
            << "SuppFile2" << QStringLiteral("/home/\u5f20/Supp.txt") << true;
        QTest::newRow("windows-1252-letters-stay-in-the-file")
            << "SavePath" << QStringLiteral("/home/Zo\u00eb/\u00c9t\u00e9 #1; [a=b]") << false;
        // A trailing blank in a path must come back: this key is not trimmed the way SuppFile
        // values are in loadedValues.
        QTest::newRow("save-folder-ending-in-a-space") << "SavePath" << "/data/Save " << false;
        QTest::newRow("question-mark-of-its-own") << "SavePath" << "/data/Why?" << false;
    }

    void pathsComeBackWhateverTheirLetters()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, keptBeside);
        // Sends the row's key to its setter; any key not named here is the second supplementary
        // file.
        const auto set = [&key](Project &p, const QString &v) {
            if (key == "SavePath")
                p.setSavePath(v);
            else if (key == "ScanPath")
                p.setScanPath(v);
            else if (key == "ScanFile")
                p.setScanFile(v);
            else if (key == "FilesFolderpath")
                p.setFilesPath(v);
            else
                p.setSuppPath(2, v);
        };
        const auto get = [&key](const Project &p) {
            if (key == "SavePath")
                return p.SavePath();
            if (key == "ScanPath")
                return p.ScanPath();
            if (key == "ScanFile")
                return p.ScanFile();
            // The files folder is set with setFilesPath but read back through GetFilePath.
            if (key == "FilesFolderpath")
                return p.GetFilePath();
            return p.SuppPath(2);
        };
        // Loads first, so the change below counts as a change and the save writes it.
        QVERIFY(gProject->Setup());
        set(*gProject, value);
        QVERIFY(gProject->SetRegistryValues());

        QString inFile = value;
        for (QChar &c : inFile) {
            if (!Cp1252::canEncode(c))
                c = u'?';
        }
        // Bounded by CR LF on both sides, so only the whole line matches and not a longer value or
        // another key ending the same way.
        const QByteArray line = "\r\n" + key.toLatin1() + '=' + Cp1252::encode(inFile) + "\r\n";
        QVERIFY2(readBytes(settingsFile()).contains(line), line.constData());
        // The per-user value is the full path only when the file form lost letters; otherwise it
        // is empty.
        QCOMPARE(GetUserSetting("Pelkar", "Paths", key), keptBeside ? value : QString());

        // The next run reads it back.
        ClearIniStore();
        ProgramObjects::createProject();
        gProject->setDataPath(dataFolder());
        QVERIFY(gProject->Setup());
        QCOMPARE(get(*gProject), value);

        // A value changed in the file by hand counts, not the one kept
        // beside it; a path the file holds clears what was kept.
        if (keptBeside) {
            QByteArray bytes = readBytes(settingsFile());
            // The new value holds "?" as well, yet it is read as written rather than replaced by
            // the kept path; the save that follows then clears the kept entry.
            bytes.replace(line, "\r\n" + key.toLatin1() + "=/elsewhere/??\r\n");
            QVERIFY(writeBytes(settingsFile(), bytes));
            ClearIniStore();
            ProgramObjects::createProject();
            gProject->setDataPath(dataFolder());
            QVERIFY(gProject->Setup());
            QCOMPARE(get(*gProject), QStringLiteral("/elsewhere/??"));
            QVERIFY(gProject->SetRegistryValues());
            QCOMPARE(GetUserSetting("Pelkar", "Paths", key), QString());
        }
    }

    // A file holding every key at a value other than its default comes
    // back byte for byte: every key is both loaded and saved.
    void everyKeyRoundTrips()
    {
        // The fixture sets every key to a value other than its default, so one missing key in
        // either the load or the save would change the bytes.
        const QByteArray input = expectedBytes("settings-every-key/input.txt");
        QVERIFY(writeBytes(settingsFile(), input));
        QVERIFY(gProject->Setup());
        QObject form1;
        RegisterForm(&form1, "Form1");
        QVERIFY(gProject->SetRegistryValues());
        QCOMPARE(readBytes(settingsFile()), input);
    }

    // Keys in other cases are normalised, unknown keys and sections stay
    // where they stood, missing sections are added in the order of the
    // save, and values that cannot be read are reported and replaced.
    void existingFileIsNormalised()
    {
        // Both unreadable values go into one message, answered with a single "Ok"; the PickRows
        // type mismatch comes before the F1Width overflow.
        QVERIFY(writeBytes(settingsFile(), readBytes(fixture("settings-existing/input.txt"))));
        script->answer(QStringList{"Ok"});
        QVERIFY(gProject->Setup());
        QCOMPARE(prompts(),
                 QStringList{unreadableValues({valueError(13, "Type mismatch", 60,
                                                          "[Picklist] PickRows=abc"),
                                               valueError(6, "Overflow", 83,
                                                          "[Forms] F1Width=3000000000")})
                                 .replace("@FILE@", settingsFile())});
        // Values after an unreadable one are still loaded: the batch name comes from the same
        // file.
        QCOMPARE(gProject->BatchName(), QString("1911B3A0123.ZEL"));

        QObject form1;
        RegisterForm(&form1, "Form1");
        QVERIFY(gProject->SetRegistryValues());
        QCOMPARE(readBytes(settingsFile()), expectedBytes("settings-existing/expected.txt"));
    }

    // Each row's file text is given with LF endings for loadFrom; expected lists property=value
    // pairs read through propertyText, messages lists the prompts, and savedLine is one line the
    // following save must write.
    void loadedValues_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("expected");  // property=value
        QTest::addColumn<QStringList>("messages");  // the prompts, in order
        QTest::addColumn<QString>("savedLine");     // a line the next save writes

        const QStringList none;
        // Only a capital "Y" means yes for these keys: "y" and "Yes" both read as false, and the
        // save writes "N".
        QTest::newRow("autotab-lower-case-y-is-false")
            << "[Options]\nAutoTab=y" << QStringList{"AutoTab=false"} << none << "AutoTab=N";
        QTest::newRow("autotab-upper-case-Y-is-true")
            << "[Options]\nAutoTab=Y" << QStringList{"AutoTab=true"} << none << "AutoTab=Y";
        QTest::newRow("yn-word-yes-is-false")
            << "[Options]\nBeep=Yes" << QStringList{"Beepit=false"} << none << "Beep=N";
        // The older Y and N of AllCaps become U and M; a lower-case letter is kept as it stands on
        // load but saved in upper case. CapForename instead reads as upper case at once.
        QTest::newRow("allcaps-Y-is-U")
            << "[Options]\nAllCaps=Y" << QStringList{"SurnameCase=U"} << none << "AllCaps=U";
        QTest::newRow("allcaps-N-is-M")
            << "[Options]\nAllCaps=N" << QStringList{"SurnameCase=M"} << none << "AllCaps=M";
        QTest::newRow("allcaps-lower-l-kept-saved-upper")
            << "[Options]\nAllCaps=l" << QStringList{"SurnameCase=l"} << none << "AllCaps=L";
        QTest::newRow("capforename-lower-reads-upper")
            << "[Options]\nCapForename=l" << QStringList{"ForenameCase=L"} << none
            << "CapForename=L";
        // With every district flag off the name case is turned on, while upper and name case can
        // both stay on together.
        QTest::newRow("district-all-N-gives-name-case")
            << "[Options]\nDistUpCase=N\nDistLowCase=N\nDistLeaveCase=N\nDistNameCase=N"
            << QStringList{"DistrictName=true", "DistrictUpper=false"} << none
            << "DistNameCase=Y";
        QTest::newRow("district-upper-and-name-both-stay")
            << "[Options]\nDistUpCase=Y\nDistNameCase=Y"
            << QStringList{"DistrictUpper=true", "DistrictName=true"} << none << "DistUpCase=Y";
        QTest::newRow("district-lower-alone")
            << "[Options]\nDistLowCase=Y"
            << QStringList{"DistrictLower=true", "DistrictName=false"} << none
            << "DistNameCase=N";
        // A single number with no ':' zeroes the layout it names, here all six widths of a fresh
        // project, and leaves the other layout at its defaults; ColWidth5 is saved with five
        // numbers and ColWidth6 with six.
        QTest::newRow("colwidth5-single-number-zeroes-column-1")
            << "[Forms]\nColWidth5=3000"
            << QStringList{"ColWidths5=0:0:0:0:0:0", "ColWidths6=225:2205:2205:840:3030:765"}
            << none << "ColWidth5=0:0:0:0:0";
        QTest::newRow("colwidth6-empty-zeroes-column-1")
            << "[Forms]\nColWidth6=" << QStringList{"ColWidths6=0:0:0:0:0:0"} << none
            << "ColWidth6=0:0:0:0:0:0";
        // Parts beyond the sixth are dropped, while parts that are not numbers make the whole list
        // take its default and are reported.
        QTest::newRow("colwidth5-parts-beyond-six-dropped")
            << "[Forms]\nColWidth5=1:2:3:4:5:6:7" << QStringList{"ColWidths5=1:2:3:4:5:6"}
            << none << "ColWidth5=1:2:3:4:5";
        QTest::newRow("colwidth5-letters-take-the-default")
            << "[Forms]\nColWidth5=1:x:3"
            << QStringList{"ColWidths5=225:2205:3510:3600:1245:0"}
            << QStringList{unreadableValues({valueError(13, "Type mismatch", 84, "[Forms] ColWidth5=1:x:3")})}
            << "ColWidth5=225:2205:3510:3600:1245";
        // Within NotUsedChars an empty or non-numeric part reads as 0 with no message, and 222 is
        // not in the list, so that character counts as used.
        QTest::newRow("notusedchars-unreadable-parts-are-0")
            << "[Forms]\nNotUsedChars=208,,x,215"
            << QStringList{"NotUsedChars=208,0,0,215", "IsCharUsed208=false", "IsCharUsed222=true"}
            << none << "NotUsedChars=208,0,0,215";
        // An unreadable PickRows is reported, takes its default of 9, and the load goes on to read
        // CPHeight.
        QTest::newRow("pickrows-letters-default-and-load-goes-on")
            << "[Picklist]\nPickRows=abc\n[Forms]\nCPHeight=77"
            << QStringList{"PickRows=9", "CPHeight=77"}
            << QStringList{unreadableValues({valueError(13, "Type mismatch", 60, "[Picklist] PickRows=abc")})}
            << "PickRows=9";
        QTest::newRow("pickrows-empty")
            << "[Picklist]\nPickRows=" << QStringList{"PickRows=9"}
            << QStringList{unreadableValues({valueError(13, "Type mismatch", 60, "[Picklist] PickRows=")})}
            << "PickRows=9";
        // 40000 is beyond the 32767 a 16-bit integer holds, so it is an overflow rather than a
        // type mismatch.
        QTest::newRow("pickrows-too-large-for-16-bits")
            << "[Picklist]\nPickRows=40000" << QStringList{"PickRows=9"}
            << QStringList{unreadableValues({valueError(6, "Overflow", 60, "[Picklist] PickRows=40000")})} << "PickRows=9";
        QTest::newRow("pickrows-blanks-around")
            << "[Picklist]\nPickRows= 12 " << QStringList{"PickRows=12"} << none << "PickRows=12";
        // A half rounds to the even neighbour: 10.5 gives 10.
        QTest::newRow("pickrows-half-rounds-to-even")
            << "[Picklist]\nPickRows=10.5" << QStringList{"PickRows=10"} << none << "PickRows=10";
        // FontSize takes the leading number of the text, "12ab" giving 12, and text with no
        // leading digits gives 0 without a message.
        QTest::newRow("fontsize-leading-number")
            << "[Fonts]\nFontSize=12ab" << QStringList{"FontSize=12"} << none << "FontSize=12";
        QTest::newRow("fontsize-letters-only-is-0")
            << "[Fonts]\nFontSize=ab" << QStringList{"FontSize=0"} << none << "FontSize=0";
        // "&H" marks hexadecimal: FF8080 is 16711680 + 32896 = 16744576, and the save writes it in
        // decimal.
        QTest::newRow("forecolour-hexadecimal")
            << "[Fonts]\nForeColour=&HFF8080" << QStringList{"FontColour=16744576"} << none
            << "ForeColour=16744576";
        QTest::newRow("batchyear-too-large-for-16-bits")
            << "[Batch]\nBatchYear=99999" << QStringList{"iYear=1837"}
            << QStringList{unreadableValues({valueError(6, "Overflow", 101, "[Batch] BatchYear=99999")})} << "BatchYear=1837";
        // Both a comma and a point are read as the decimal mark; the save always writes a point.
        QTest::newRow("rulejump-decimal-comma")
            << "[Ruler]\nRuleJump=1,5" << QStringList{"RuleJumpDistance=1.5"} << none
            << "RuleJump=1.5";
        QTest::newRow("rulejump-decimal-point")
            << "[Ruler]\nRuleJump=0.25" << QStringList{"RuleJumpDistance=0.25"} << none
            << "RuleJump=0.25";
        QTest::newRow("rotate-single-written-short")
            << "[Forms]\nRotate=0.1" << QStringList{"Rotation=0.1"} << none << "Rotate=0.1";
        QTest::newRow("scanzoom-stored-without-bounds")
            << "[Forms]\nScanZoom=250" << QStringList{"Zoom=250"} << none << "ScanZoom=250";
        // Window positions are saved as they were stored, but a value off the screen or below zero
        // can read back as 0, as with F1Top and PickTop here, while F1Left and F1Height are kept.
        QTest::newRow("f1left-off-screen-read-back-unbounded")
            << "[Forms]\nF1Left=30000" << QStringList{"Form1left=30000"} << none
            << "F1Left=30000";
        QTest::newRow("f1-negative-height-kept-top-read-as-0")
            << "[Forms]\nF1Height=-50\nF1Top=-50"
            << QStringList{"Form1Height=-50", "Form1Top=0"} << none << "F1Top=-50";
        QTest::newRow("picktop-off-screen-reads-0-saved-as-stored")
            << "[Picklist]\nPickTop=16150" << QStringList{"Picktop=0"} << none
            << "PickTop=16150";
        QTest::newRow("pickleft-default-half-the-screen")
            << "[Startup]" << QStringList{"Pickleft=14400"} << none << "PickLeft=14400";
        // A missing or unreadable start date reads as the current day, and dates are saved as
        // day/English month abbreviation/year.
        QTest::newRow("batchstarted-missing-is-today")
            << "[Startup]" << QStringList{"BatchStarted=2026-03-14"} << none
            << "BatchStarted=14/Mar/2026";
        QTest::newRow("batchstarted-english-month")
            << "[Batch]\nBatchStarted=3/Jan/2025" << QStringList{"BatchStarted=2025-01-03"}
            << none << "BatchStarted=3/Jan/2025";
        QTest::newRow("batchstarted-unreadable-is-today")
            << "[Batch]\nBatchStarted=soon" << QStringList{"BatchStarted=2026-03-14"}
            << QStringList{unreadableValues({valueError(13, "Type mismatch", 105, "[Batch] BatchStarted=soon")})} << "BatchStarted=14/Mar/2026";
        // Batchname in [Batch] wins over BatchName in [Startup], and the [Startup] key alone is
        // not read at all.
        QTest::newRow("batch-batchname-supersedes-startup")
            << "[Startup]\nBatchName=A.ZEL\n[Batch]\nBatchname=B.ZEL"
            << QStringList{"BatchName=B.ZEL"} << none << "BatchName=B.ZEL";
        QTest::newRow("startup-batchname-alone-loads-empty")
            << "[Startup]\nBatchName=A.ZEL" << QStringList{"BatchName="} << none << "BatchName=";
        // A blank files folder means <data>/Files, and the supplementary file defaults are built
        // from whatever files folder is read.
        QTest::newRow("files-folder-blank-is-data-files")
            << "[Files]\nFilesFolderpath=   "
            << QStringList{"FilesPath=@DATA@/Files",
                           "SuppPath1=@DATA@/Files/Pelkar_Supp_Districts.txt"}
            << none << "FilesFolderpath=@DATA@/Files";
        QTest::newRow("files-folder-builds-the-supp-defaults")
            << "[Files]\nFilesFolderpath= /srv/pelkar "
            << QStringList{"FilesPath=/srv/pelkar",
                           "SuppPath2=/srv/pelkar/Pelkar_Supp_Districts_1946.txt"}
            << none << "SuppFile2=/srv/pelkar/Pelkar_Supp_Districts_1946.txt";
        QTest::newRow("supp-file-trimmed")
            << "[Files]\nSuppFile3=  /x/y.txt  " << QStringList{"SuppPath3=/x/y.txt"} << none
            << "SuppFile3=/x/y.txt";
        // A Ping value naming the former check host is replaced with the default host, while any
        // other value loads untrimmed and is saved trimmed.
        QTest::newRow("ping-former-check-host-replaced")
            << "[Web]\nPing=HTTP://Check.Quorvel.Example/ping"
            << QStringList{"sPing=www.quorvel.example"} << none << "Ping=www.quorvel.example";
        QTest::newRow("ping-other-host-kept-and-saved-trimmed")
            << "[Web]\nPing= other.example " << QStringList{"sPing= other.example "} << none
            << "Ping=other.example";
        // The quarter defaults are 2, 3 and 1; the mother's quarter is saved under the key MomQtr.
        QTest::newRow("quarter-defaults")
            << "[Startup]" << QStringList{"DoBQtr=2", "MomsQtr=3", "SpouseQtr=1"} << none << "MomQtr=3";
        // RowNumbering is stored as a number and read as a letter code: 2 gives "D", an unknown
        // number gives an empty code, and the save still writes the number as it was read.
        QTest::newRow("rownumbering-2-is-D")
            << "[Options]\nRowNumbering=2" << QStringList{"RowNumbering=D"} << none
            << "RowNumbering=2";
        QTest::newRow("rownumbering-unknown-code-is-empty")
            << "[Options]\nRowNumbering=7" << QStringList{"RowNumbering="} << none
            << "RowNumbering=7";
        QTest::newRow("stdpicklist-N")
            << "[Picklist]\nStdPicklist=N" << QStringList{"DistPickStd=false"} << none
            << "StdPicklist=N";
    }

    // Every box here is expected to be a plain one, titled "Pelkar" with style 0.
    void loadedValues()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, messages);
        QFETCH(QString, savedLine);

        loadFrom(file, int(messages.size()));
        for (QString &message : messages)
            message.replace("@FILE@", settingsFile());
        QCOMPARE(prompts(), messages);
        for (const MessageRecord &r : script->records()) {
            QCOMPARE(r.title, QString("Pelkar"));
            QCOMPARE(r.style, 0);
        }
        for (QString check : expected) {
            check.replace("@DATA@", dataFolder());
            // Splits at the first '=' and rebuilds the pair from the property's value, so a
            // failing comparison shows the expected and the actual pair side by side.
            const qsizetype eq = check.indexOf('=');
            QCOMPARE(check.left(eq) + '=' + propertyText(*gProject, check.left(eq)), check);
        }

        QObject form1;
        RegisterForm(&form1, "Form1");
        // Registering Form1 lets the save write every key, so any row's savedLine can be found.
        QVERIFY(gProject->SetRegistryValues());
        savedLine.replace("@DATA@", dataFolder());
        const QByteArray saved = readBytes(settingsFile());
        QVERIFY2(saved.contains("\r\n" + savedLine.toLatin1() + "\r\n"), saved.constData());
    }

    // A second load (after the migration) changes only column 1 when the
    // width list is a single number; the other widths stay as they were.
    void singleWidthKeepsTheOtherColumnsOfAnEarlierLoad()
    {
        // The first load sets all five widths; the store is then cleared and the file replaced, so
        // GetRegistryValues alone rereads it without a new project.
        loadFrom("[Forms]\nColWidth5=100:200:300:400:500");
        ClearIniStore();
        QVERIFY(writeBytes(settingsFile(), "[Forms]\r\nColWidth5=3000\r\n"));
        QVERIFY(gProject->GetRegistryValues());
        // The single number 3000 sets the width at index 1 to 0 and leaves the rest:
        // "100:200:300:400:500" becomes "100:0:300:400:500:0", the sixth being 0 because only five
        // were ever given.
        QCOMPARE(propertyText(*gProject, "ColWidths5"), QString("100:0:300:400:500:0"));
    }

    // Written by this program in a locale with a decimal comma and German
    // month names, the numbers and dates still use the point and English.
    void numbersAndDatesIgnoreTheLocale()
    {
        // A German locale writes decimal commas and German month names; the file must still be
        // read and written with a point and English month names.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        loadFrom("[Ruler]\nRuleJump=2.5\n[Batch]\nBatchStarted=3/Mar/2025");
        QCOMPARE(gProject->RuleJumpDistance(), 2.5);
        QCOMPARE(gProject->BatchStarted(), QDate(2025, 3, 3));
        // 12.75 fits a float exactly, so the save writes "12.75" with no extra digits.
        gProject->setRotation(12.75f);
        QVERIFY(gProject->SetRegistryValues());
        const QByteArray saved = readBytes(settingsFile());
        QVERIFY(saved.contains("\r\nRuleJump=2.5\r\n"));
        QVERIFY(saved.contains("\r\nRotate=12.75\r\n"));
        QVERIFY(saved.contains("\r\nBatchStarted=3/Mar/2025\r\n"));
        // The save stamps BatchModified with the current day in the same English form.
        QVERIFY(saved.contains("\r\nBatchModified=14/Mar/2026\r\n"));
    }

    // With only the older file present, Setup reads it but neither writes the new file nor touches
    // the old one; the first save writes the new file, with unknown sections kept, and deletes the
    // old.
    void onlyTheOldFileIsReadThenReplaced()
    {
        const QByteArray old = "[Picklist]\r\nPickRows=12\r\n[Custom]\r\nX=1\r\n";
        QVERIFY(writeBytes(oldSettingsFile(), old));
        QVERIFY(gProject->Setup());
        QCOMPARE(gProject->PickRows(), 12);
        QVERIFY(!QFileInfo::exists(settingsFile()));
        QCOMPARE(readBytes(oldSettingsFile()), old);

        QVERIFY(gProject->SetRegistryValues());
        QVERIFY(!QFileInfo::exists(oldSettingsFile()));
        const QByteArray saved = readBytes(settingsFile());
        QVERIFY(saved.contains("\r\nPickRows=12\r\n"));
        QVERIFY(saved.contains("\r\n[Custom]\r\nX=1\r\n"));
    }

    // With both present the new file is read, and the old one is deleted only at the next save.
    void bothFilesPresentReadsTheNewOneAndDeletesTheOld()
    {
        QVERIFY(writeBytes(oldSettingsFile(), "[Picklist]\r\nPickRows=12\r\n"));
        QVERIFY(writeBytes(settingsFile(), "[Picklist]\r\nPickRows=5\r\n"));
        QVERIFY(gProject->Setup());
        QCOMPARE(gProject->PickRows(), 5);
        QVERIFY(QFileInfo::exists(oldSettingsFile()));
        QVERIFY(gProject->SetRegistryValues());
        QVERIFY(!QFileInfo::exists(oldSettingsFile()));
    }

    void damagedFileIsKeptAndReplacedByTheDefaults_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("old"); // the file has the older name

        QByteArray random;
        // 600 bytes from a fixed formula, each between 1 and 251, so the content is the same on
        // every run and holds no zero byte.
        for (int i = 0; i < 600; ++i)
            random.append(char((i * 151 + 7) % 251 + 1));
        // UTF-16 little-endian: the FF FE mark, then each character followed by a zero byte.
        QByteArray utf16("\xff\xfe", 2);
        for (const char c : QByteArray("[Picklist]\r\nPickRows=12\r\n"))
            utf16.append(c).append('\0');

        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("blank-lines-only") << QByteArray("\r\n  \r\n") << false;
        QTest::newRow("random-bytes") << random << false;
        QTest::newRow("utf-16") << utf16 << false;
        QTest::newRow("no-section-it-knows")
            << QByteArray("[Elsewhere]\r\nPickRows=12\r\n") << false;
        // Keys before any section header count as damage, as do a file with no section the reader
        // knows and an empty or blank file.
        QTest::newRow("keys-without-a-section") << QByteArray("PickRows=12\r\n") << false;
        QTest::newRow("older-file-utf-16") << utf16 << true;
    }

    // A settings file that no save could have written: the defaults take
    // its place and the transcriber is told, and the file is kept aside
    // rather than overwritten at the next save.
    void damagedFileIsKeptAndReplacedByTheDefaults()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, old);
        // Whichever name the damaged file had, it is kept as Pelkarini.bad in the data folder.
        const QString damaged = old ? oldSettingsFile() : settingsFile();
        const QString kept = QDir(dataFolder()).filePath("Pelkarini.bad");
        QVERIFY(writeBytes(damaged, bytes));

        script->answer("Ok");
        QVERIFY(gProject->Setup());
        // One exclamation box names the damaged file and its copy. The copy holds the same bytes,
        // a new file with the defaults takes the settings file's place, and any file with the
        // older name is gone.
        QCOMPARE(prompts(), QStringList{"Pelkar's settings file could not be read:\r\n" + damaged
                                        + "\r\nYour settings have been reset to their "
                                          "defaults.\r\nThe damaged file has been kept as "
                                        + kept});
        QCOMPARE(script->records().at(0).style, int(Mb::Exclamation));
        QCOMPARE(readBytes(kept), bytes);
        QCOMPARE(readBytes(settingsFile()), readBytes(fixture("settings-fresh/created.txt")));
        QVERIFY(!QFileInfo::exists(oldSettingsFile()));
        QCOMPARE(gProject->PickRows(), 9);

        // Saved and read again: the copy stays as it was, and a sound file
        // is never set aside.
        QVERIFY(gProject->SetRegistryValues());
        ClearIniStore();
        QVERIFY(gProject->Setup());
        // Still one record: the reload finds a sound file and shows nothing more.
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(readBytes(kept), bytes);
    }

    // Lines that the reader skips or keeps as they are, in a file that
    // holds every key: nothing is set aside or reset, and a save and a
    // reload keep every key, the odd line where it stood.
    void harmlessLinesKeepEveryKey_data()
    {
        // before goes ahead of the fixture, inside goes after its [Startup] line, after goes at
        // its end, and saved is what the save writes in place of inside.
        QTest::addColumn<QByteArray>("before"); // added in front of the file
        QTest::addColumn<QByteArray>("inside"); // a line added after [Startup]
        QTest::addColumn<QByteArray>("after"); // added at its end
        QTest::addColumn<QByteArray>("saved"); // what the save writes of it

        QTest::newRow("line-of-a-tab") << QByteArray() << QByteArray("\t\r\n") << QByteArray()
                                       << QByteArray("\t\r\n");
        QTest::newRow("hash-note") << QByteArray() << QByteArray("# note\r\n") << QByteArray()
                                   << QByteArray("# note\r\n");
        QTest::newRow("stray-word") << QByteArray() << QByteArray("stray\r\n") << QByteArray()
                                    << QByteArray("stray\r\n");
        // A stray line is kept where it stood, with its leading blanks removed.
        QTest::newRow("indented-stray-word")
                << QByteArray() << QByteArray("   stray\r\n") << QByteArray()
                << QByteArray("stray\r\n");
        // A lone CR ends a line for the reader, so the save writes the note
        // on a line of its own: read again, it must not reset the file.
        QTest::newRow("note-ended-by-a-lone-cr")
                << QByteArray() << QByteArray("note\r") << QByteArray() << QByteArray("note\r\n");
        // A UTF-8 byte order mark is accepted and not written back.
        QTest::newRow("utf-8-byte-order-mark")
                << QByteArray("\xEF\xBB\xBF") << QByteArray() << QByteArray() << QByteArray();
        // A last line cut off without a line ending is kept, and the save ends it with CR LF.
        QTest::newRow("cut-inside-the-last-line")
                << QByteArray() << QByteArray() << QByteArray("AutoT") << QByteArray();
    }

    void harmlessLinesKeepEveryKey()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, inside);
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, saved);

        const QByteArray whole = expectedBytes("settings-every-key/input.txt");
        const QByteArray section = "[Startup]\r\n";
        const qsizetype at = whole.indexOf(section) + section.size();
        // indexOf gives -1 when [Startup] is missing, which makes at smaller than the section's
        // size, so this check catches a fixture without it.
        QVERIFY(at >= section.size());
        QVERIFY(writeBytes(settingsFile(), before + whole.left(at) + inside + whole.mid(at) + after));
        QByteArray expected = whole.left(at) + saved + whole.mid(at);
        if (!after.isEmpty())
            expected += after + "\r\n";

        QObject form1;
        RegisterForm(&form1, "Form1");
        // The second run loads the file the first run saved, so a save that wrote a line the
        // reader cannot take back would show as a reset there.
        for (int run = 1; run <= 2; ++run) {
            ClearIniStore();
            ProgramObjects::createProject();
            gProject->setDataPath(dataFolder());
            QVERIFY(gProject->Setup());
            QCOMPARE(prompts(), QStringList());
            // Values from the fixture, not defaults, prove that the file was loaded rather than
            // set aside.
            QCOMPARE(gProject->Submitter(), QString("AB12"));
            QCOMPARE(gProject->PickRows(), 12);
            QVERIFY(gProject->SetRegistryValues());
            QCOMPARE(readBytes(settingsFile()), expected);
        }
        QVERIFY(!QFileInfo::exists(QDir(dataFolder()).filePath("Pelkarini.bad")));
    }

    // A folder where the settings file belongs cannot be read: it is named
    // with the reason and moved aside, and the load goes on with the
    // defaults in a new file, instead of ending every start.
    void folderInPlaceOfTheFileIsSetAside()
    {
        // mkpath makes the settings file's own path a folder with a subfolder inside, so the
        // reader meets a folder that is not empty.
        QVERIFY(QDir().mkpath(QDir(settingsFile()).filePath("inside")));
        script->answer("Ok");
        QVERIFY(gProject->Setup());
        const QString aside = QDir(dataFolder()).filePath("Pelkarini.bad");
        // The message gives the reason, that the path is a folder, and says the folder "has been
        // kept" rather than speaking of a damaged file.
        QCOMPARE(prompts(), QStringList{"Pelkar's settings file could not be read:\r\n"
                                        + settingsFile()
                                        + "\r\nit is a folder, not a file\r\nYour settings have "
                                          "been reset to their defaults.\r\nIt has been kept as "
                                        + aside});
        // The folder is moved aside whole, its subfolder with it, and a new settings file stands
        // in its place.
        QVERIFY(QFileInfo(QDir(aside).filePath("inside")).isDir());
        QVERIFY(QFileInfo(settingsFile()).isFile());
        QCOMPARE(gProject->PickRows(), 9);
    }

    // The save cannot replace the target: false, the transcriber is told,
    // and the older file keeps its contents and its place.
    void failedSaveKeepsTheOldFile()
    {
        // The older file is loaded first, then a folder is made at the new file's path so the save
        // cannot write it.
        const QByteArray old = "[Picklist]\r\nPickRows=12\r\n";
        QVERIFY(writeBytes(oldSettingsFile(), old));
        QVERIFY(gProject->Setup());
        QVERIFY(QDir().mkpath(settingsFile()));

        script->answer("Ok");
        // The save returns false and shows one message starting "Error in SaveiniFile ".
        QVERIFY(!gProject->SetRegistryValues());
        QCOMPARE(script->records().size(), 1);
        QVERIFY2(script->records()[0].prompt.startsWith("Error in SaveiniFile "),
                 qPrintable(script->records()[0].prompt));
        QCOMPARE(readBytes(oldSettingsFile()), old);
        QVERIFY(QFileInfo(settingsFile()).isDir());
        // Hidden files are listed too, so any leftover file written during the failed save would
        // show up here.
        QCOMPARE(QDir(dataFolder()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{"Pelkar.ini"});
    }

    // A data folder where nothing can be written: one message, and every
    // option still takes its default for the rest of the run.
    void fileThatCannotBeCreatedLeavesTheDefaults()
    {
        // The parent of this data folder does not exist, so the settings file cannot be created.
        gProject->setDataPath(homePath("missing/data"));
        script->answer("Ok");
        // Setup still succeeds after its one message, and the project keeps the defaults for the
        // rest of the run.
        QVERIFY(gProject->Setup());
        QCOMPARE(script->records().size(), 1);
        QVERIFY(script->records()[0].prompt.startsWith("Error in SaveiniFile "));
        QCOMPARE(gProject->PickRows(), 9);
        QCOMPARE(gProject->Port(), 80);
        QCOMPARE(gProject->sPing(), QString("www.quorvel.example"));
    }

    void programFolderAndVersionSharedAtEverySave()
    {
        // Every save writes the version and the program folder to the shared settings, never to
        // the per-user ones.
        QVERIFY(gProject->Setup());
        QVERIFY(gProject->SetRegistryValues());
        QCOMPARE(GetSharedSetting(kApp, "Startup", "AppVersion"), QString("7.4.0"));
        QCOMPARE(GetSharedSetting(kApp, "Startup", "App.Path"),
                 QCoreApplication::applicationDirPath());
        QCOMPARE(GetUserSetting(kApp, "Startup", "AppVersion"), QString());
    }

    // The paste-text window's list and place, and the other values the main
    // window's companions hold, are saved only while the main window is
    // loaded.
    void mainWindowValuesSavedOnlyWhileItIsLoaded()
    {
        // The paste window as the project sees it: its list text and its place in twips.
        struct PasteWindow : PasteWindowSource
        {
            QString GetList() const override { return "\"Born\",\"Died\", , , , , , , , "; }
            QRect geometryTwips() const override { return QRect(1500, 3000, 4500, 2000); }
        } pasteWindow;
        // Attached before Setup and detached at the end, because this object lives only in this
        // test while gProject outlives it.
        gProject->setPasteWindowSource(&pasteWindow);
        QVERIFY(gProject->Setup());

        // Without Form1 registered the save leaves out the paste-window and main-window keys
        // altogether.
        QVERIFY(gProject->SetRegistryValues());
        QByteArray saved = readBytes(settingsFile());
        QVERIFY(!saved.contains("CpyPaste="));
        QVERIFY(!saved.contains("IgnoreAaD="));

        QObject form1;
        RegisterForm(&form1, "Form1");
        QVERIFY(gProject->SetRegistryValues());
        saved = readBytes(settingsFile());
        // PasteX, PasteY and PasteW come from the rectangle's left, top and width: 1500, 3000 and
        // 4500.
        QVERIFY(saved.contains("\r\nCpyPaste=\"Born\",\"Died\", , , , , , , , \r\nPasteX=1500\r\n"
                               "PasteY=3000\r\nPasteW=4500\r\n"));
        QVERIFY(saved.contains("\r\nIgnoreAaD=N\r\n"));
        // The save also stores the window's list in the project, so PasteList returns it
        // afterwards.
        QCOMPARE(gProject->PasteList(), QString("\"Born\",\"Died\", , , , , , , , "));
        gProject->setPasteWindowSource(nullptr);
    }
};

PELKAR_TEST(tst_Settings)
#include "tst_Settings.moc"
