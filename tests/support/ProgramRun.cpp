/*
 * Runs the real program as a child process for a test and reads back what it did. The constructor
 * writes the answer script and removes any earlier log. start launches the program with the script
 * path and the offscreen platform added to its environment. The wait methods poll the process and
 * keep draining its standard error into mErrors, so a full pipe never stalls it. Standard output
 * collects in mOutput through waitForExit and waitForOutputLine. messages re-reads the log on
 * every call, so its result grows as the program answers. The destructor kills a run still going,
 * so no child outlives its object.
 */
#include "ProgramRun.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <sys/types.h>

// Answers go one to a line with a final newline: {"Yes", "Ok"} becomes "Yes\nOk\n". A script file
// that cannot be opened is left as it was, and nothing reports it.
ProgramRun::ProgramRun(const QString &scriptPath, const QStringList &answers,
                       const QStringList &arguments)
    : mScriptPath(scriptPath), mArguments(arguments)
{
    QFile f(scriptPath);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(answers.join(QLatin1Char('\n')).toUtf8() + '\n');
    // Removing the old log makes messages() count only this run's records; a log left by an
    // earlier run on the same script path would otherwise add its own.
    QFile::remove(scriptPath + QStringLiteral(".log"));
}

ProgramRun::~ProgramRun()
{
    kill();
}

void ProgramRun::setEnvironment(const QString &name, const QString &value)
{
    mEnvironment.insert(name, value);
}

// Returns false at once when no program is known, as when PELKAR_PROGRAM is unset and setProgram
// was never called.
bool ProgramRun::start()
{
    if (mProgram.isEmpty())
        return false;
    // The script path and platform go into a copy, so mEnvironment keeps only what setEnvironment
    // put there and a second start adds them afresh.
    QProcessEnvironment env = mEnvironment;
    env.insert(QStringLiteral("PELKAR_SCRIPT"), mScriptPath);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    mProcess.setProcessEnvironment(env);
    mProcess.setProcessChannelMode(QProcess::SeparateChannels);
    mProcess.start(mProgram, mArguments);
    return mProcess.waitForStarted(kHangMsecs);
}

void ProgramRun::takeErrors()
{
    // Appends rather than replaces, so errorOutput holds everything written across all calls.
    mErrors += QString::fromLocal8Bit(mProcess.readAllStandardError());
}

bool ProgramRun::waitForExit(int msecs)
{
    // A wait before may already have seen the end, which waitForFinished
    // would not count.
    const bool done =
        mProcess.state() == QProcess::NotRunning || mProcess.waitForFinished(msecs);
    // Reading after the end picks up what the program wrote last, which a wait cut short by
    // time-out would otherwise leave in the pipe.
    takeErrors();
    mOutput += QString::fromLocal8Bit(mProcess.readAllStandardOutput());
    return done;
}

// The limit is a quiet period, not a total: standard output is left unread here, so bytesAvailable
// only grows, and each growth restarts the timer at msecs. A program that prints every few seconds
// can therefore run past msecs in total.
bool ProgramRun::waitForExitServing(int msecs)
{
    QDeadlineTimer quiet(msecs);
    qint64 heard = mProcess.bytesAvailable();
    while (mProcess.state() != QProcess::NotRunning) {
        if (quiet.hasExpired()) {
            takeErrors();
            return false;
        }
        // qWait runs this thread's event loop, which lets a server living in the test answer the
        // program between checks.
        QTest::qWait(20);
        takeErrors();
        if (mProcess.bytesAvailable() != heard) {
            heard = mProcess.bytesAvailable();
            quiet.setRemainingTime(msecs);
        }
    }
    // The process has ended by now, so waitForExit returns at once and collects the unread
    // standard output into mOutput.
    return waitForExit();
}

bool ProgramRun::waitForMessages(int count, int msecs)
{
    QDeadlineTimer deadline(msecs);
    for (;;) {
        // The whole log is re-read on each pass, so records written since the last pass are
        // counted.
        if (messages().size() >= count)
            return true;
        if (mProcess.state() == QProcess::NotRunning || deadline.hasExpired()) {
            takeErrors();
            // The last record may have come with the end.
            return messages().size() >= count;
        }
        // Reads the program's output meanwhile (standard output is kept for
        // waitForOutputLine) and learns of its end.
        mProcess.waitForReadyRead(20);
        takeErrors();
    }
}

void ProgramRun::command(const QString &line)
{
    // Every command ends with a newline because the program reads whole lines; the wait pushes the
    // bytes into the pipe before the caller goes on.
    mProcess.write(line.toUtf8() + '\n');
    mProcess.waitForBytesWritten(kHangMsecs);
}

bool ProgramRun::waitForCommandsRun()
{
    // The "listed" line is what the program prints for "rows"; since it reads commands in order,
    // seeing it means every earlier command has run.
    command(QStringLiteral("rows"));
    return waitForOutputLine(QStringLiteral("listed"));
}

bool ProgramRun::kill()
{
    // An ended or never started process counts as ended, so the destructor's call costs nothing
    // then.
    if (mProcess.state() == QProcess::NotRunning)
        return true;
    mProcess.kill();
    const bool ended = mProcess.waitForFinished(kHangMsecs);
    takeErrors();
    return ended;
}

void ProgramRun::sendSignal(int signal)
{
    // processId is 0 when no process is running, so no signal goes out before start or after the
    // end.
    if (mProcess.processId() > 0)
        ::kill(pid_t(mProcess.processId()), signal);
}

bool ProgramRun::holdStill()
{
    const qint64 pid = mProcess.processId();
    if (pid <= 0)
        return false;
    ::kill(pid_t(pid), SIGSTOP);
    // Every thread has its own entry under /proc/<pid>/task, and the process counts as held only
    // once every entry reports a stopped state.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    QDeadlineTimer deadline(kHangMsecs);
    while (!deadline.hasExpired()) {
        bool allStopped = true;
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue; // a thread that ended meanwhile
            // The state follows the command name in brackets, which may
            // itself hold brackets and blanks.
            const QByteArray line = stat.readAll();
            // Taking the last ')' skips brackets inside the command name: in "42 (a) b) T 1", the
            // last ')' ends the name and the state letter sits two bytes on, past the blank.
            const qsizetype close = line.lastIndexOf(')');
            // A line too short to hold a state gives '?', which counts as not stopped, so the loop
            // keeps waiting rather than reporting a hold it cannot confirm.
            const char state = close >= 0 && close + 2 < line.size() ? line.at(close + 2) : '?';
            // Both the stopped state 'T' and the traced stop 't' count as held.
            if (state != 'T' && state != 't')
                allStopped = false;
        }
        if (allStopped)
            return true;
        // A short sleep between scans keeps the loop from spinning while threads finish their
        // system calls.
        QThread::msleep(5);
    }
    return false;
}

// Lines are compared trimmed, so "started\n" and "started\r\n" both match "started"; every line
// read before the match also joins mOutput.
bool ProgramRun::waitForOutputLine(const QString &line, int msecs)
{
    QDeadlineTimer deadline(msecs);
    while (!deadline.hasExpired()) {
        while (mProcess.canReadLine()) {
            const QString read = QString::fromLocal8Bit(mProcess.readLine());
            mOutput += read;
            if (read.trimmed() == line)
                return true;
        }
        const bool more = mProcess.waitForReadyRead(100);
        takeErrors();
        // Gives up early only when nothing came, the process has ended and no whole line is left
        // to read.
        if (!more && mProcess.state() == QProcess::NotRunning && !mProcess.canReadLine())
            return false;
    }
    takeErrors();
    return false;
}

// Each non-empty log line is one JSON object. A missing key leaves an empty string, or 0 for
// style. A line that is not valid JSON gives an all-empty record rather than being skipped, so
// counts still include it.
QList<MessageRecord> ProgramRun::messages() const
{
    QList<MessageRecord> out;
    QFile f(mScriptPath + QStringLiteral(".log"));
    if (!f.open(QIODevice::ReadOnly))
        return out;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        const QJsonObject o = QJsonDocument::fromJson(line).object();
        MessageRecord r;
        r.kind = o.value(QStringLiteral("kind")).toString();
        r.prompt = o.value(QStringLiteral("prompt")).toString();
        r.title = o.value(QStringLiteral("title")).toString();
        r.style = o.value(QStringLiteral("style")).toInt();
        // Each button text is appended in the order the array lists them.
        for (const auto &b : o.value(QStringLiteral("buttons")).toArray())
            r.buttons.append(b.toString());
        r.info = o.value(QStringLiteral("info")).toString();
        r.answer = o.value(QStringLiteral("answer")).toString();
        out.append(r);
    }
    return out;
}
