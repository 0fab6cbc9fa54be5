/*
 * Gives each test function a fresh temporary home: init makes it, clears program objects and
 * stored settings, installs scripted services whose unexpected messages fail the test, then calls
 * setUpCase; cleanup undoes this and fails the test for scripted answers never asked for. The
 * registry collects test classes by name.
 */
#include "PelkarTest.h"
#include "TempHome.h"

#include "core/Globals.h"
#include "core/InstanceLock.h"
#include "core/Project.h"
#include "core/SettingsFileStore.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>

QString PelkarTest::homePath(const QString &relative) const
{
    return QDir(home()).filePath(relative);
}

ScriptedInputService &PelkarTest::input()
{
    // Holds only while init's scripted services are installed.
    return static_cast<ScriptedInputService &>(Services::input());
}

ScriptedClock &PelkarTest::clock()
{
    return static_cast<ScriptedClock &>(Services::clock());
}

bool PelkarTest::settingsWritten()
{
    // True once no project exists or its settings write is done; false if the hang limit passes
    // first.
    return QTest::qWaitFor([] { return !gProject || !gProject->SettingsWritePending(); }, kHangMsecs);
}

void PelkarTest::init()
{
    // What the offscreen platform says about every window is not a fault.
    QTest::failOnWarning(QRegularExpression(
        QStringLiteral("^(?!.*(propagateSizeHints|This plugin does not support)).*")));

    mHome = std::make_unique<QTemporaryDir>();
    QVERIFY(mHome->isValid());
    QVERIFY(UseTemporaryHome(QDir(mHome->path()), {"Documents"}));

    ProgramObjects::releaseAll();
    ProgramObjects::resetState();
    ClearIniStore();
    script = installScriptedServices();
    script->onUnexpected = [](const MessageRecord &r) {
        const QByteArray text = "A message nobody expected (" + r.kind.toUtf8() + ", title \""
                                + r.title.toUtf8() + "\"): " + r.prompt.toUtf8();
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    };
    setUpCase();
}

void PelkarTest::cleanup()
{
    tearDownCase();
    ProgramObjects::releaseAll();
    ProgramObjects::resetState();
    ClearIniStore();
    // A test that failed before its program closed down still holds the
    // lock, in a home about to go: the next test must take its own.
    InstanceLock::release();
    // Read before the script is released, since the failure below needs them.
    const QStringList left = script ? script->pending() : QStringList();
    script.reset();
    Services::clear();
    mHome.reset();
    if (!left.isEmpty()) {
        const QByteArray text = "Answers never asked for: " + left.join(QLatin1String(" | ")).toUtf8();
        QTest::qFail(text.constData(), __FILE__, __LINE__);
    }
}

namespace PelkarTestRegistry {
QList<QPair<const char *, std::function<QObject *()>>> &all()
{
    static QList<QPair<const char *, std::function<QObject *()>>> list;
    return list;
}

int add(const char *name, std::function<QObject *()> factory)
{
    // Returns the count after adding, so the first registration gives 1.
    all().append({name, std::move(factory)});
    return all().size();
}
} // namespace PelkarTestRegistry
