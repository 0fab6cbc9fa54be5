#pragma once

// The base of every test class. Each test function gets:
// - a fresh temporary HOME holding its data, per-user values (QSettings INI
//   scope) and runtime folder (so parallel tests never share the instance
//   lock), also inherited by any program it starts;
// - scripted services: every message must have an answer queued in
//   `script`, or the test fails; answers left unused fail it too;
// - a failure on any warning outside a short allow-list.
// Derived classes put their set-up in setUpCase()/tearDownCase() rather than
// init()/cleanup().
//
// Tests create and release the program-wide objects through their owner,
// which every test may use without naming it.

#include "HangLimit.h"

#include "app/ProgramObjects.h"
#include "core/ScriptedServices.h"

#include <QObject>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

// Qt's QTRY_ macros give up after five seconds, which a loaded machine can
// take for an event that is sure to come. Here they wait up to the hang
// limit, in real time, and still go on as soon as the condition holds or
// the test has failed meanwhile.
#undef QTRY_VERIFY
#undef QTRY_VERIFY2
#undef QTRY_COMPARE
#define PELKAR_TRY_WAIT(condition)                                                                 \
    static_cast<void>(QTest::qWaitFor(                                                             \
        [&] { return (QTest::runningTest() && QTest::currentTestFailed()) || (condition); },      \
        kHangMsecs))
#define QTRY_VERIFY(expr)                                                                          \
    do {                                                                                           \
        PELKAR_TRY_WAIT(bool(expr));                                                               \
        QVERIFY(expr);                                                                             \
    } while (false)
#define QTRY_VERIFY2(expr, messageExpression)                                                      \
    do {                                                                                           \
        PELKAR_TRY_WAIT(bool(expr));                                                               \
        QVERIFY2(expr, messageExpression);                                                         \
    } while (false)
#define QTRY_COMPARE(expr, expected)                                                               \
    do {                                                                                           \
        PELKAR_TRY_WAIT((expr) == (expected));                                                     \
        QCOMPARE(expr, expected);                                                                  \
    } while (false)

class PelkarTest : public QObject
{
    Q_OBJECT

protected:
    virtual void setUpCase() {}
    virtual void tearDownCase() {}

    // The test's own folder (the HOME of the test).
    QString home() const { return mHome->path(); }
    // A path inside it.
    QString homePath(const QString &relative) const;

    ScriptedInputService &input();
    ScriptedClock &clock();

    std::shared_ptr<Script> script;

private slots:
    void init();
    void cleanup();

private:
    std::unique_ptr<QTemporaryDir> mHome;
};

// Registers a test class with the support main, which runs every
// registered class in turn.
namespace PelkarTestRegistry {
int add(const char *name, std::function<QObject *()> factory);
}

#define PELKAR_TEST(Class)                                                                         \
    static const int pelkarTestRegistered_##Class =                                                \
        PelkarTestRegistry::add(#Class, [] { return new Class; });
