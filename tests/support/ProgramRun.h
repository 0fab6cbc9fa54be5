#pragma once

// Starting the real program from a test, with its messages answered from a
// script (PELKAR_SCRIPT) and recorded in a log beside it. The program
// inherits the test's HOME and runtime folder.

#include "HangLimit.h"

#include "core/ScriptedServices.h"

#include <QProcess>
#include <QStringList>

#include <memory>

class ProgramRun
{
public:
    // scriptPath: where to write the answers; the log is scriptPath + ".log".
    // The program inherits the environment as it is now (HOME may be any
    // bytes: set it with qputenv before, and restore it after).
    ProgramRun(const QString &scriptPath, const QStringList &answers,
               const QStringList &arguments = {});
    ~ProgramRun();

    // An environment variable for the program, beside the test's own; set
    // before start.
    void setEnvironment(const QString &name, const QString &value);
    // Another program to start than the one PELKAR_PROGRAM names (an
    // installed copy, a test's helper built on the program's libraries);
    // set before start.
    void setProgram(const QString &path) { mProgram = path; }
    // The folder the program starts in (the test's own by default); set
    // before start.
    void setWorkingDirectory(const QString &folder) { mProcess.setWorkingDirectory(folder); }
    // Starts the program; false when it could not be started.
    bool start();
    // Waits for the program to end by itself; false on time-out.
    bool waitForExit(int msecs = kHangMsecs);
    // Waits, with this thread's event loop running (so that a server in the
    // test answers the program meanwhile), until the program has ended by
    // itself; false once it has printed nothing on its standard output for
    // msecs, as a hung program does.
    bool waitForExitServing(int msecs = kHangMsecs);
    // Waits until the log holds at least count records; false on time-out
    // or when the program ended first.
    bool waitForMessages(int count, int msecs = kHangMsecs);
    // Kills the program (SIGKILL) and waits until it has ended; false when it
    // has not ended within the hang limit. A program held in a write to a
    // busy disk ends only once the write is over: until then it still holds
    // its lock and its files.
    bool kill();
    // Sends the signal (SIGTERM, SIGHUP) to the running program.
    void sendSignal(int signal);
    // Stops the program (SIGSTOP) and waits until every thread of it has
    // stopped: a write under way (held by a busy disk) lands before this
    // returns, so what changes in its files afterwards is another's doing.
    // False when it has not stopped within the hang limit.
    bool holdStill();
    // Waits until the program has printed the line on its standard output
    // ("started": its start-up is over and its event loop runs); false on
    // time-out or when it ended first.
    bool waitForOutputLine(const QString &line, int msecs = kHangMsecs);
    // Writes a command line on the program's standard input (read when the
    // program runs with PELKAR_READ_COMMANDS: "close" clicks the main
    // window's close box).
    void command(const QString &line);
    // Waits until the program has run every command written before and is
    // still running: it answers a "rows" command, which it reads only once
    // the commands before it are done. False when it ended first.
    bool waitForCommandsRun();
    bool isRunning() const { return mProcess.state() == QProcess::Running; }

    int exitCode() const { return mProcess.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return mProcess.exitStatus(); }
    // What the program wrote on its standard error so far.
    QString errorOutput() const { return mErrors; }
    // What the program printed on its standard output, read by waitForExit.
    QString output() const { return mOutput; }
    // What the program asked, in order.
    QList<MessageRecord> messages() const;

private:
    // Takes what the program wrote on its standard error, so that a full
    // pipe never holds it up and a failure can show what it said.
    void takeErrors();

    QString mScriptPath;
    QStringList mArguments;
    QString mProgram = qEnvironmentVariable("PELKAR_PROGRAM");
    QProcessEnvironment mEnvironment = QProcessEnvironment::systemEnvironment();
    QProcess mProcess;
    QString mErrors;
    QString mOutput;
};
