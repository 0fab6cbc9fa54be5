// Every command that changes a setting keeps it on disk by itself: the run
// (settings_walker.cpp) walks every item of the Options and Formatting menus
// and every other command that changes a setting, and after each, once the
// program has written what the change set going, the settings file as a
// kill would leave it must be the file the close-down writes. A row's run
// ends with SIGKILL.

#include "PelkarTest.h"
#include "ProgramRun.h"

#include "core/Cp1252.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "mainwindow/Form1.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QStandardPaths>

namespace {

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The places and sizes of windows: written once a window stands still, and
// taken by the close-down from each window as it stands (a hidden one
// too), they are no setting a command changes.
bool isWindowPlace(const QString &key)
{
    static const QStringList places = {
        "[Forms]/F1Top",      "[Forms]/F1Left",     "[Forms]/F1Height",    "[Forms]/F1Width",
        "[Forms]/CPHeight",   "[Forms]/CPWidth",    "[Forms]/CPSize",      "[Forms]/ScanLeft",
        "[Forms]/ScanTop",    "[Forms]/ScanWidth",  "[Forms]/ScanHeight",  "[Forms]/PasteX",
        "[Forms]/PasteY",     "[Forms]/PasteW",     "[Forms]/HeaderX",     "[Forms]/HeaderY",
        "[Picklist]/PickLeft", "[Picklist]/PickTop", "[Picklist]/PickHeight",
        "[Picklist]/PickWidth",
    };
    return places.contains(key);
}

// "[Section]/Key=value" for each key line of a settings file, in file
// order, windows' places left out.
QStringList keyLines(const QByteArray &bytes)
{
    QStringList lines;
    QString section;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = Cp1252::decode(raw).trimmed();
        if (line.startsWith(u'['))
            section = line;
        else if (!line.isEmpty() && !isWindowPlace(section + u'/' + line.left(line.indexOf(u'='))))
            lines << section + u'/' + line;
    }
    return lines;
}

// The keys whose lines differ, as "key: killed ... / closed ...".
QStringList differences(const QByteArray &killed, const QByteArray &closed)
{
    const QStringList a = keyLines(killed);
    const QStringList b = keyLines(closed);
    const auto key = [](const QString &line) { return line.left(line.indexOf(u'=')); };
    QStringList out;
    for (const QString &line : b) {
        if (a.contains(line))
            continue;
        QString was = QStringLiteral("<none>");
        for (const QString &old : a) {
            if (key(old) == key(line))
                was = old.mid(old.indexOf(u'=') + 1);
        }
        out << key(line) + QStringLiteral(": killed ") + was + QStringLiteral(" / closed ")
                   + line.mid(line.indexOf(u'=') + 1);
    }
    for (const QString &line : a) {
        if (!std::any_of(b.begin(), b.end(), [&](const QString &l) { return key(l) == key(line); }))
            out << key(line) + QStringLiteral(": killed ") + line.mid(line.indexOf(u'=') + 1)
                       + QStringLiteral(" / closed <none>");
    }
    if (out.isEmpty() && a != b)
        out << QStringLiteral("the same keys in another order");
    return out;
}

QString step(const QStringList &fields)
{
    return fields.join(u'\t');
}

// Each item chosen twice, so that it is both ticked and unticked.
QStringList twice(const QStringList &items)
{
    QStringList steps;
    for (const QString &item : items)
        steps << step({QStringLiteral("menu"), item}) << step({QStringLiteral("menu"), item});
    return steps;
}

QStringList menus(const QStringList &items)
{
    QStringList steps;
    for (const QString &item : items)
        steps << step({QStringLiteral("menu"), item});
    return steps;
}

// The steps that change no setting: a move to another cell, a window shown.
bool changesNothing(const QString &step)
{
    const QStringList fields = step.split(u'\t');
    return fields.at(0) == QLatin1String("cell") || fields.at(0) == QLatin1String("viewer")
           || fields.value(1) == QLatin1String("mnuSpecialChar");
}

const QString kFont = QStringLiteral("DejaVu Sans,14,-1,5,700,0,0,0,0,0");

} // namespace

class tst_SettingsWalk : public PelkarTest
{
    Q_OBJECT

    QString dataFolder() const
    {
        return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
            .filePath(QStringLiteral("Pelkar_Files"));
    }

    // A data folder as a first start that closed down cleanly leaves it.
    void prepareDataFolder()
    {
        script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
        {
            Form1 mainWindow;
            QVERIFY(mainWindow.Load());
            QVERIFY(QDir().mkpath(gProject->SavePath()));
            mainWindow.close();
        }
        script->clearRecords();
    }

private slots:
    void everyChangeIsOnDiskBeforeAKill_data()
    {
        // The batch the run opens as it starts (a fixture's input, copied
        // into the test's folder as "{NAME}.ZEL"; none for a first start),
        // the walk ("{home}" is the test's folder, "{page}" a scan made for
        // it), and the menus whose every item it must choose.
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QStringList>("walk");
        QTest::addColumn<QString>("covers");

        // A re-casing item offers to re-case what the grid holds: No.
        const auto recase = [](const QString &item) { return step({"menu", item, "No"}); };
        const auto open = [](const char *batch) {
            return step({"menu", "mnuFileOpen", QStringLiteral("{home}/%1.ZEL").arg(batch)});
        };

        // Deaths of 1950 show Ignore Age at Death, whose warning comes after
        // 1864. Sibling-style names save the batch under its new name, and
        // going back offers to delete the file of the sibling style.
        QTest::newRow("options-menu")
            << QStringLiteral("batch-deaths-age-film")
            << twice({"mnuAutotab", "mnuBeep", "mnuDontReformatPaste", "mnuDontReformatPicklist",
                      "mnuIgnoreEnter", "mnuIgnoreOdd"})
                   + QStringList{step({"menu", "mnuAaDIgnore", "Ok"}), step({"menu", "mnuAaDIgnore"})}
                   + menus({"mnuNumberData", "mnuNumberPelkar", "mnuNumberQuorvel"})
                   + twice({"mnuMovePicklist", "mnuKeepPickVisible", "mnuOversizeBoxes",
                            "mnuColWidths", "mnuShowStripes", "mnuSkipSurname", "mnuPeriodSpace",
                            "mnuVertical", "mnuWarnNewForename", "mnuChangeWarning",
                            "mnu1letterwarn", "mnuAutoComplete", "mnuDistAuto",
                            "mnuShowCopyPaste", "mnuShowFullPath", "mnuDistrictPicklist",
                            "mnuForenamePicklist", "mnuDropDownPicklist", "mnuOsDrop",
                            "mnuHidePassword"})
                   + menus({"mnuMRUDistPicklist", "mnuStdDistPicklist", "mnuSpecialChar"})
                   + QStringList{step({"menu", "mnuLumivarkNaming", "Yes"})}
                   + twice({"mnuNoLumivarkLetter"})
                   + QStringList{step({"menu", "mnuLumivarkNaming", "Yes"})}
            << QStringLiteral("mnuOptions");

        // Births of 1915 have the mother's column, marriages of 1920 the
        // spouse's, deaths of 1975 the date of birth. "As typed" leaves the
        // entries as they are, and so does un-ticking a district or date of
        // birth case: neither asks.
        QStringList formatting;
        for (const char *column : {"Surnames", "Forename", "Mother"}) {
            const QString c = QString::fromLatin1(column);
            formatting << recase(QStringLiteral("mnuUpCase") + c)
                       << recase((c == QLatin1String("Forename") ? QStringLiteral("mnuLowcase")
                                                                 : QStringLiteral("mnuLowCase"))
                                 + c)
                       << step({"menu", QStringLiteral("mnuLeaveCase") + c})
                       << recase(QStringLiteral("mnuNameCase") + c);
        }
        for (const char *item : {"mnuUpCaseDistricts", "mnuLowCaseDistricts", "mnuLeaveCaseDistricts"})
            formatting << recase(QString::fromLatin1(item)) << step({"menu", item});
        formatting << recase(QStringLiteral("mnuNameCaseDistrict"))
                   << open("batch-marriages-spouse-fiche")
                   << recase(QStringLiteral("mnuUpCaseSpouse"))
                   << recase(QStringLiteral("mnuLowCaseSpouse"))
                   << step({"menu", "mnuLeaveCaseSpouse"})
                   << recase(QStringLiteral("mnuNameCaseSpouse"))
                   << open("batch-deaths-dob-scan");
        for (const char *item : {"mnuUppercaseDoB", "mnuLowercaseDoB"})
            formatting << recase(QString::fromLatin1(item)) << step({"menu", item});
        formatting << step({"menu", "mnuLeavecaseDoB"}) << step({"menu", "mnuLeavecaseDoB"});
        QTest::newRow("formatting-menu")
            << QStringLiteral("batch-births-mother-film") << formatting
            << QStringLiteral("mnuFormatting");

        QTest::newRow("file-edit-and-scan-commands")
            << QStringLiteral("batch-births-plain-fiche")
            << QStringList{step({"menu", "mnuSuppPre1946Item", "Yes", "{home}/Supp/one.txt"}),
                           step({"menu", "mnuSupp1946Item", "Yes", "{home}/Supp/two.txt"}),
                           step({"menu", "mnuSupp1965OnItem", "Yes", "{home}/Supp/three.txt"}),
                           step({"menu", "mnuSupp1974OnItem", "Yes", "{home}/Supp/four.txt"}),
                           step({"menu", "mnuDefPath", "{home}/Batches"}),
                           step({"menu", "mnuChangePickRows", "12"}),
                           step({"menu", "mnuChangePickFont", kFont, "#800000"}),
                           step({"menu", "mnuChangeFont", kFont, "#000080"}),
                           step({"paste", "3", "Kew Gardens"}),
                           step({"cell", "2", "page"}),
                           step({"menu", "mnuValidateEntry", "Yes"}),
                           step({"menu", "mnuShowScanImage", "{page}"}),
                           step({"menu", "mnuZoomIn"}),
                           step({"viewer", "mnuShowHide"}),
                           step({"turn", "1", "RotateRight"})}
            << QString();

        QTest::newRow("first-start-welcome")
            << QString() << QStringList{step({"start", "Use Default", "Ok"})} << QString();
    }

    void everyChangeIsOnDiskBeforeAKill()
    {
        QFETCH(QString, batch);
        QFETCH(QStringList, walk);
        QFETCH(QString, covers);
        QStringList arguments;
        if (!batch.isEmpty()) {
            prepareDataFolder();
            for (const char *fixture : {"batch-births-plain-fiche", "batch-births-mother-film",
                                        "batch-marriages-spouse-fiche", "batch-deaths-dob-scan",
                                        "batch-deaths-age-film"}) {
                QVERIFY(QFile::copy(QDir(QStringLiteral(PELKAR_FIXTURES))
                                        .filePath(QLatin1String(fixture) + QStringLiteral("/input.ZEL")),
                                    homePath(QLatin1String(fixture) + QStringLiteral(".ZEL"))));
            }
            arguments << homePath(batch + QStringLiteral(".ZEL"));
        }
        QVERIFY(QDir().mkpath(homePath(QStringLiteral("Supp"))));
        QVERIFY(QDir().mkpath(homePath(QStringLiteral("Batches"))));
        QImage page(400, 300, QImage::Format_RGB32);
        page.fill(Qt::white);
        QVERIFY(page.save(homePath(QStringLiteral("page7.png")), "PNG"));
        for (QString &s : walk) {
            s.replace(QStringLiteral("{home}"), home());
            s.replace(QStringLiteral("{page}"), homePath(QStringLiteral("page7.png")));
        }

        ProgramRun run(homePath(QStringLiteral("script")), {}, arguments);
        run.setProgram(qEnvironmentVariable("PELKAR_SETTINGS_WALKER"));
        run.setEnvironment(QStringLiteral("PELKAR_SETTINGS_WALK"), walk.join(u'\n'));
        run.setEnvironment(QStringLiteral("PELKAR_WALK_COVERS"), covers);
        QVERIFY(run.start());

        // Why the run ended early, once it has.
        const auto why = [&run](const QString &at) {
            if (!run.isRunning())
                run.waitForExit();
            return at + QStringLiteral(": ") + run.errorOutput();
        };
        const QString settings = QDir(dataFolder()).filePath(QStringLiteral("Pelkarini.txt"));
        QStringList lost;
        QStringList unchanged;
        QByteArray before = readAll(settings);
        for (qsizetype n = 1; n <= walk.size(); ++n) {
            const QString number = QString::number(n);
            QVERIFY2(run.waitForOutputLine(QStringLiteral("step ") + number, kHangMsecs),
                     qPrintable(why(walk.at(n - 1))));
            // The run waits for this line: the file is what a kill leaves.
            const QByteArray killed = readAll(settings);
            run.command(QString());
            QVERIFY2(run.waitForOutputLine(QStringLiteral("reference ") + number, kHangMsecs),
                     qPrintable(why(walk.at(n - 1))));
            const QByteArray closed = readAll(settings);
            const QString what = walk.at(n - 1).split(u'\t').mid(0, 2).join(u' ');
            for (const QString &d : differences(killed, closed))
                lost << what + QStringLiteral(": ") + d;
            // A walk that changes nothing proves nothing: each step but a
            // move to a cell or a window shown changes a setting.
            if (!changesNothing(walk.at(n - 1)) && keyLines(closed) == keyLines(before))
                unchanged << what;
            before = closed;
            run.command(QString());
        }
        QVERIFY2(run.waitForOutputLine(QStringLiteral("walked"), kHangMsecs),
                 qPrintable(why(QStringLiteral("the end"))));
        QStringList unwalked;
        for (const QString &line : run.output().split(u'\n')) {
            if (line.startsWith(QLatin1String("unwalked ")))
                unwalked << line.mid(9).trimmed();
        }
        const QByteArray last = readAll(settings);
        QVERIFY(run.kill());
        QCOMPARE(run.exitStatus(), QProcess::CrashExit);
        QCOMPARE(readAll(settings), last);

        // Each on a line of its own: a message of the test is cut short.
        for (const QString &line : std::as_const(lost))
            qInfo("lost at a kill: %s", qPrintable(line));
        QVERIFY2(lost.isEmpty(), qPrintable(QString::number(lost.size())
                                            + QStringLiteral(" settings lost at a kill, first ")
                                            + lost.value(0)));
        QVERIFY2(unchanged.isEmpty(), qPrintable(QStringLiteral("no setting changed: ")
                                                 + unchanged.join(QStringLiteral(", "))));
        QVERIFY2(unwalked.isEmpty(), qPrintable(unwalked.join(u' ')));
    }
};

PELKAR_TEST(tst_SettingsWalk)
#include "tst_SettingsWalk.moc"
