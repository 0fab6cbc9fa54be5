// The main of every test executable: runs each registered test class.

#include <QtTest>

#ifdef PELKAR_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace PelkarTestRegistry {
QList<QPair<const char *, std::function<QObject *()>>> &all();
}

namespace {

// The names a variable lists, separated by commas: "Class" for a whole test
// class, "Class::function" for one test function of it.
QList<QByteArray> nameList(const char *variable)
{
    QList<QByteArray> names = qgetenv(variable).split(',');
    names.removeAll(QByteArray());
    return names;
}

// The test functions of a class, in their order, as Qt Test finds them:
// its private slots without arguments, less the set-up and tear-down ones
// and the data functions.
QList<QByteArray> testFunctions(const QObject &test)
{
    static const QList<QByteArray> notTests{"initTestCase", "cleanupTestCase", "init", "cleanup"};
    QList<QByteArray> functions;
    const QMetaObject *meta = test.metaObject();
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot || method.access() != QMetaMethod::Private
            || method.parameterCount() != 0)
            continue;
        const QByteArray name = method.name();
        if (!notTests.contains(name) && !name.endsWith("_data") && !functions.contains(name))
            functions.append(name);
    }
    return functions;
}

} // namespace

int main(int argc, char **argv)
{
    TestApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Pelkar"));
    // PELKAR_TEST_ONLY names the classes or functions to run (so that the
    // test functions named on the command line are looked up in those
    // classes alone), and PELKAR_TEST_SKIP those to leave out: one program
    // runs as several CTest entries that way. A name the program does not
    // hold is an error, so that a class or function renamed is never
    // silently left out of every entry. With PELKAR_TEST_LIST set, the
    // test functions chosen are listed ("Class::function", one a line)
    // instead of run, for the check that every entry's share is its own.
    const QList<QByteArray> only = nameList("PELKAR_TEST_ONLY");
    const QList<QByteArray> skip = nameList("PELKAR_TEST_SKIP");
    const bool list = qEnvironmentVariableIsSet("PELKAR_TEST_LIST");
    int failed = 0;
    for (const QByteArray &name : only + skip) {
        const qsizetype colons = name.indexOf("::");
        const QByteArray className = colons < 0 ? name : name.left(colons);
        const auto entry = std::find_if(PelkarTestRegistry::all().cbegin(),
                                        PelkarTestRegistry::all().cend(),
                                        [&className](const auto &e) { return className == e.first; });
        const bool held = entry != PelkarTestRegistry::all().cend()
                          && (colons < 0
                              || testFunctions(*std::unique_ptr<QObject>(entry->second()))
                                     .contains(name.mid(colons + 2)));
        if (!held) {
            std::fprintf(stderr, "No test class or function %s in this program\n", name.constData());
            ++failed;
        }
    }
    if (failed > 0)
        return 1;

    for (const auto &entry : PelkarTestRegistry::all()) {
        const QByteArray name = entry.first;
        const QByteArray prefix = name + "::";
        const auto functionsIn = [&prefix](const QList<QByteArray> &names) {
            QList<QByteArray> functions;
            for (const QByteArray &n : names) {
                if (n.startsWith(prefix))
                    functions.append(n.mid(prefix.size()));
            }
            return functions;
        };
        const QList<QByteArray> onlyFunctions = functionsIn(only);
        const QList<QByteArray> skipFunctions = functionsIn(skip);
        const bool whole = only.isEmpty() || only.contains(name);
        if (skip.contains(name) || (!whole && onlyFunctions.isEmpty()))
            continue;
        std::unique_ptr<QObject> test(entry.second());
        QList<QByteArray> chosen;
        for (const QByteArray &function : testFunctions(*test)) {
            if ((whole || onlyFunctions.contains(function)) && !skipFunctions.contains(function))
                chosen.append(function);
        }

        if (list) {
            for (const QByteArray &function : std::as_const(chosen))
                std::printf("%s::%s\n", name.constData(), function.constData());
        } else if (onlyFunctions.isEmpty() && skipFunctions.isEmpty()) {
            if (QTest::qExec(test.get(), argc, argv) != 0)
                ++failed;
        } else if (!chosen.isEmpty()) {
            // Some functions of the class only: named after the command
            // line's options, in the class's own order.
            QStringList arguments;
            for (int i = 0; i < argc; ++i)
                arguments.append(QString::fromLocal8Bit(argv[i]));
            for (const QByteArray &function : std::as_const(chosen))
                arguments.append(QString::fromLatin1(function));
            if (QTest::qExec(test.get(), arguments) != 0)
                ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}
