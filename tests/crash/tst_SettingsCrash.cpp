// A crash just after the transcriber changed a setting: the run
// (settings_writer.cpp) makes one change through the main window and its
// companions, lets any save it set going run, and is killed with SIGKILL.
// The settings on disk hold the new value; a scan left open is offered
// again at the next start, and one closed is not.

#include "PelkarTest.h"

#include "app/StartUp.h"
#include "core/Cp1252.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/SettingsFileStore.h"
#include "core/UserSettings.h"
#include "entry/PasteTextList.h"
#include "mainwindow/Form1.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <optional>

namespace {

const QString kRecoveryQuestion = QStringLiteral(
    "Your previous run of Pelkar did not closedown properly. Would you like me to try a recovery "
    "to that point?");

// The value of section/key in a settings file as it stands on disk.
std::optional<QString> fileValue(const QString &path, const QString &section, const QString &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool inSection = false;
    for (const QByteArray &raw : file.readAll().split('\n')) {
        const QString line = Cp1252::decode(raw).trimmed();
        if (line.startsWith(u'[')) {
            inSection = line.compare(u'[' + section + u']', Qt::CaseInsensitive) == 0;
            continue;
        }
        if (inSection && line.startsWith(key + u'=', Qt::CaseInsensitive))
            return line.mid(key.size() + 1);
    }
    return std::nullopt;
}

// The run that makes the change, killed once it has.
class SettingsWriter
{
public:
    bool start(const QStringList &arguments)
    {
        const QString program = qEnvironmentVariable("PELKAR_SETTINGS_WRITER");
        if (program.isEmpty())
            return false;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PELKAR_SETTINGS_CHANGE"), arguments.join(u'\n'));
        mProcess.setProcessEnvironment(environment);
        mProcess.start(program, {});
        return mProcess.waitForStarted(kHangMsecs);
    }
    // Reads up to "changed"; the main window's frame in twips in frame.
    bool waitForChange(QRect &frame)
    {
        QDeadlineTimer deadline(kHangMsecs);
        while (!deadline.hasExpired()) {
            while (mProcess.canReadLine()) {
                const QList<QByteArray> words = mProcess.readLine().trimmed().split(' ');
                if (words.value(0) == "frame" && words.size() == 5)
                    frame = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(),
                                  words[4].toInt());
                if (words.value(0) == "changed")
                    return true;
            }
            if (!mProcess.waitForReadyRead(200) && mProcess.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }
    QProcess::ExitStatus kill()
    {
        mProcess.kill(); // SIGKILL
        mProcess.waitForFinished(kHangMsecs);
        return mProcess.exitStatus();
    }
    QString errors()
    {
        return QString::fromLocal8Bit(mProcess.readAllStandardError())
               + QStringLiteral(" exit ") + QString::number(mProcess.exitCode());
    }

private:
    QProcess mProcess;
};

QString pasteList(int n, const QString &text)
{
    PasteTextList texts;
    texts.SetList(QStringLiteral(" , , , , , , , , , "));
    texts.setItem(n, text);
    return texts.GetList();
}

} // namespace

class tst_SettingsCrash : public PelkarTest
{
    Q_OBJECT

    QString mSettingsFile;

    // A data folder as a first start that closed down cleanly leaves it.
    void prepareDataFolder()
    {
        script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
        {
            Form1 mainWindow;
            QVERIFY(mainWindow.Load());
            QVERIFY(QDir().mkpath(gProject->SavePath()));
            mSettingsFile = QDir(gProject->DataPath()).filePath(QStringLiteral("Pelkarini.txt"));
            mainWindow.close();
        }
        script->clearRecords();
    }

    QString makePage()
    {
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        const QString path = homePath(QStringLiteral("Scans/page7.png"));
        QDir().mkpath(QFileInfo(path).path());
        return page.save(path, "PNG") ? path : QString();
    }

private slots:
    void changedSettingIsOnDiskWhenKilled_data()
    {
        // The arguments of the run ("{page}" is the scan made for it), and
        // what the settings hold after the kill: "Section/Key=value" in the
        // settings file, "user:Section/Key=value" per user. A value
        // "{before}" is the one the file held before the run; "{L}", "{T}",
        // "{W}" and "{H}" are the main window's frame as the run measured
        // it. scan: whether the next start offers the scan ("" when the
        // next start is not tried).
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("held");
        QTest::addColumn<QString>("scan");

        QTest::newRow("paste-text-changed")
            << QStringList{"paste", "3", "Kew Gardens"}
            << QStringList{"Forms/CpyPaste=" + pasteList(3, QStringLiteral("Kew Gardens"))}
            << QString();
        QTest::newRow("paste-window-moved-and-widened")
            << QStringList{"paste-window", "300", "200", "260"}
            << QStringList{"Forms/PasteX=4500", "Forms/PasteY=3000", "Forms/PasteW=3900"}
            << QString();
        QTest::newRow("main-window-dragged-and-sized")
            << QStringList{"window", "40", "30", "640", "480"}
            << QStringList{"Forms/F1Left={L}", "Forms/F1Top={T}", "Forms/F1Width={W}",
                           "Forms/F1Height={H}", "Forms/F1Left=600", "Forms/F1Width=9600"}
            << QString();
        // A Wayland session tells no window's place: the size is kept, the
        // place kept before stays.
        QTest::newRow("main-window-sized-where-the-system-places-windows")
            << QStringList{"unplaced", "40", "30", "640", "480"}
            << QStringList{"Forms/F1Left={before}", "Forms/F1Top={before}", "Forms/F1Width={W}",
                           "Forms/F1Height={H}", "Forms/F1Width=9600", "Forms/F1Height=7200"}
            << QString();
        QTest::newRow("district-used")
            << QStringList{"district"}
            << QStringList{"user:DistrictMRU/B=Bath,5c" + QString(9, QChar(8))} << QString();
        QTest::newRow("scan-opened")
            << QStringList{"scan", "{page}"}
            << QStringList{"Startup/ScanFile=page7.png", "Startup/ScanPath={scans}"}
            << QStringLiteral("offered");
        QTest::newRow("scan-zoomed")
            << QStringList{"scan-zoom", "{page}"}
            << QStringList{"Forms/ScanZoom=1.25", "Startup/ScanFile=page7.png"} << QString();
        QTest::newRow("scan-closed-by-its-close-box")
            << QStringList{"scan-closed", "{page}"} << QStringList{"Startup/ScanFile="}
            << QStringLiteral("not offered");
        QTest::newRow("oversized-drop-down-ticked")
            << QStringList{"menu", "mnuOsDrop"} << QStringList{"Picklist/OversizeDrop=Y"}
            << QString();
        QTest::newRow("pick-list-rows-changed")
            << QStringList{"menu", "mnuChangePickRows", "12"}
            << QStringList{"Picklist/PickRows=12"} << QString();
        QTest::newRow("grid-font-changed")
            << QStringList{"menu", "mnuChangeFont", "DejaVu Sans,14,-1,5,700,0,0,0,0,0", "#000080"}
            << QStringList{"Fonts/FontSize=14", "Fonts/FontBold=Y"} << QString();
    }

    void changedSettingIsOnDiskWhenKilled()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, held);
        QFETCH(QString, scan);
        prepareDataFolder();
        const QString page = makePage();
        QVERIFY(!page.isEmpty());
        for (QString &a : arguments)
            a.replace(QStringLiteral("{page}"), page);

        const auto split = [](const QString &entry) {
            const qsizetype slash = entry.indexOf(u'/');
            const qsizetype equals = entry.indexOf(u'=');
            return std::tuple(entry.left(slash), entry.mid(slash + 1, equals - slash - 1),
                              entry.mid(equals + 1));
        };
        QStringList before;
        for (const QString &entry : std::as_const(held)) {
            const auto [section, key, value] = split(entry);
            before << fileValue(mSettingsFile, section, key).value_or(QString());
        }

        SettingsWriter writer;
        QVERIFY(writer.start(arguments));
        QRect frame;
        QVERIFY2(writer.waitForChange(frame), qPrintable(writer.errors()));
        QCOMPARE(writer.kill(), QProcess::CrashExit);

        for (qsizetype i = 0; i < held.size(); ++i) {
            auto [section, key, value] = split(held.at(i));
            value.replace(QStringLiteral("{before}"), before.at(i))
                .replace(QStringLiteral("{L}"), QString::number(frame.x()))
                .replace(QStringLiteral("{T}"), QString::number(frame.y()))
                .replace(QStringLiteral("{W}"), QString::number(frame.width()))
                .replace(QStringLiteral("{H}"), QString::number(frame.height()))
                .replace(QStringLiteral("{scans}"), QFileInfo(page).absolutePath());
            if (section.startsWith(QLatin1String("user:"))) {
                QCOMPARE(GetUserSetting(QStringLiteral("Pelkar"), section.mid(5), key), value);
            } else {
                QCOMPARE(fileValue(mSettingsFile, section, key).value_or(QStringLiteral("<none>")),
                         value);
            }
        }
        if (scan.isEmpty())
            return;

        // The real start after the crash: the batch is rebuilt, and the scan
        // that was open comes back with it.
        const bool offered = scan == QLatin1String("offered");
        // The file as the killed run left it, not the lines this process
        // held from its own start.
        ClearIniStore();
        script->answer({QStringLiteral("Yes"), QStringLiteral("Ok")});
        if (offered)
            script->answer(QStringLiteral("Yes"));
        Form1 mainWindow;
        QVERIFY(mainWindow.Load());
        // The orderly shut-down, without the close box's question, however
        // the checks end.
        const auto closeDown = qScopeGuard([] { CloseDown(0, QString(), QString()); });
        QCOMPARE(script->records().size(), offered ? 3 : 2);
        QCOMPARE(script->records().at(0).prompt, kRecoveryQuestion);
        if (offered) {
            QCOMPARE(script->records().at(2).prompt,
                     QStringLiteral("Would you like to Reopen Scan \r\npage7.png ?"));
            QVERIFY(gProject->ScanOn());
            QCOMPARE(gProject->ScanFile(), QStringLiteral("page7.png"));
        }
    }
};

PELKAR_TEST(tst_SettingsCrash)
#include "tst_SettingsCrash.moc"
