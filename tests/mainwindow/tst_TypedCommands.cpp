// Keys, clicks and menu commands given to the real main window as a
// transcriber gives them, and what they leave: the cells, the current cell
// with its entry box, the change monitor, the work file's records, the close
// question and the saved batch file. Each case is a sequence that once lost
// a change or left the window with no box to type into.

#include "MainWindowFixture.h"
#include "ProgramRun.h"
#include "TestFiles.h"

#include "core/Cp1252.h"
#include "entry/RichTextView.h"
#include "grid/FlexGrid.h"
#include "grid/FlexGridView.h"
#include "mainwindow/Form1MenuItems.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Recent_files.h"
#include "transcription/clsWorkFile.h"

#include <QAction>
#include <QStandardPaths>
#include <QTest>

namespace {

// "r,c" as a cell.
QPoint cellOf(const QString &text)
{
    const QStringList parts = text.split(u',');
    return {parts.value(1).toInt(), parts.value(0).toInt()};
}

// A named key with its modifiers: "S+F9", "Home", "Enter".
QKeyCombination keyOf(const QString &token)
{
    static const QHash<QString, Qt::Key> names{
        {QStringLiteral("Tab"), Qt::Key_Tab},     {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Left"), Qt::Key_Left},   {QStringLiteral("Right"), Qt::Key_Right},
        {QStringLiteral("Up"), Qt::Key_Up},       {QStringLiteral("Down"), Qt::Key_Down},
        {QStringLiteral("Home"), Qt::Key_Home},   {QStringLiteral("F9"), Qt::Key_F9},
    };
    QStringList parts = token.split(u'+');
    const QString name = parts.takeLast();
    Qt::KeyboardModifiers mods;
    for (const QString &m : parts)
        mods |= m == QLatin1String("S") ? Qt::ShiftModifier : Qt::ControlModifier;
    return QKeyCombination(mods, names.value(name, Qt::Key_unknown));
}

// The work file's written records, the padding after each dropped.
QStringList workRecords()
{
    const QByteArray bytes = TestFiles::readBytes(clsWorkFile::WorkFilePath());
    QStringList out;
    for (qsizetype at = 0; at < bytes.size(); at += 250) {
        QByteArray r = bytes.mid(at, 250);
        while (r.endsWith('\0'))
            r.chop(1);
        while (r.endsWith(' '))
            r.chop(1);
        if (!r.isEmpty())
            out << Cp1252::decode(r);
    }
    return out;
}

// The value of a key in the settings file's bytes.
QByteArray settingOf(const QByteArray &settings, const QByteArray &key)
{
    for (const QByteArray &line : settings.split('\n')) {
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1).trimmed();
    }
    return QByteArray();
}

const QString kCloseQuestion =
    QStringLiteral("You have clicked the close box.\r\nDo you want to Save your data first?");

} // namespace

class tst_TypedCommands : public MainWindowFixture
{
    Q_OBJECT

    FlexGrid &grid() const { return window->fgInput(); }

    // Files a case names in its answers: "<other>" a batch file that is
    // not the one open, "<notbatch>" a file that is no batch.
    QString other() const { return QDir(gProject->SavePath()).filePath(QStringLiteral("other.ZEL")); }
    QString notBatch() const
    {
        return QDir(gProject->SavePath()).filePath(QStringLiteral("notes.ZEL"));
    }
    QString resolved(QString text) const
    {
        return text.replace(QStringLiteral("<other>"), other())
            .replace(QStringLiteral("<notbatch>"), notBatch());
    }

    RichTextView *shownView() const
    {
        for (RichTextView *v : {window->rtb1View(), window->tbForeNameView(), window->tbDistrictView()}) {
            if (v->isVisibleTo(window.get()))
                return v;
        }
        return nullptr;
    }

    void perform(const QString &token)
    {
        if (token.startsWith(QLatin1String("Click:"))) {
            const QPoint cell = cellOf(token.mid(6));
            FlexGridView *view = window->gridView();
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(cell.y(), cell.x())).center());
            return;
        }
        if (token.startsWith(QLatin1String("Menu:"))) {
            QAction *item = window->MenuItem(token.mid(5));
            QVERIFY2(item, qPrintable(token));
            item->trigger();
            return;
        }
        if (token.startsWith(QLatin1String("Recent:"))) {
            // The file put at the top of the recent files, then chosen.
            QVERIFY(gRecentFiles);
            gRecentFiles->Propose(resolved(token.mid(7)));
            window->MenuItem(Form1MenuItems::recentName(1))->trigger();
            return;
        }
        RichTextView *box = shownView();
        QVERIFY2(box, qPrintable(QStringLiteral("no entry box for ") + token));
        if (token.size() == 1) {
            QTest::keyClick(box, token.at(0).toLatin1());
        } else {
            const QKeyCombination key = keyOf(token);
            QVERIFY2(key.key() != Qt::Key_unknown, qPrintable(token));
            QTest::keyClick(box, key.key(), key.keyboardModifiers());
        }
    }

    void type(const QString &keys)
    {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            QString token(keys.at(i));
            if (keys.at(i) == u'{') {
                const qsizetype end = keys.indexOf(u'}', i);
                token = keys.mid(i + 1, end - i - 1);
                i = end;
            }
            perform(token);
            if (QTest::currentTestFailed())
                return;
        }
    }

    QStringList savedLines()
    {
        if (!gTranscription->SaveData(false))
            return {QStringLiteral("<not saved>")};
        return Cp1252::decode(TestFiles::readBytes(batch)).split(QStringLiteral("\r\n"));
    }

    void check(const QString &expectation)
    {
        const QString what = expectation.section(u'=', 0, 0);
        const QString value = expectation.section(u'=', 1);
        if (what == QLatin1String("box")) {
            // The current cell, and an entry box laid over it that takes keys.
            QCOMPARE(QStringLiteral("%1,%2").arg(grid().Row()).arg(grid().Col()), value);
            QCOMPARE(gCurrentRow, grid().Row());
            RichTextView *box = shownView();
            QVERIFY2(box, "no entry box on view");
            const QRect cell = window->gridView()->visualRect(
                window->gridView()->model()->index(grid().Row(), grid().Col()));
            const QPoint centre = window->gridView()->viewport()->mapTo(window.get(), cell.center());
            QVERIFY2(QRect(box->mapTo(window.get(), QPoint(0, 0)), box->size()).contains(centre),
                     "the entry box is not over the current cell");
        } else if (what == QLatin1String("unsaved")) {
            QVERIFY(gChangeMonitor);
            QCOMPARE(gChangeMonitor->AnyChange() ? QStringLiteral("Y") : QStringLiteral("N"), value);
        } else if (what == QLatin1String("work")) {
            const QStringList records = workRecords();
            QVERIFY2(records.contains(value), qPrintable(records.join(u'|')));
        } else if (what == QLatin1String("closeAsks")) {
            // The close box: Cancel to the save question keeps the window.
            script->clearRecords();
            script->answer(QStringLiteral("Cancel"));
            window->close();
            QCOMPARE(script->records().size(), 1);
            QCOMPARE(script->records().at(0).prompt, kCloseQuestion);
        } else if (what == QLatin1String("said")) {
            QStringList prompts;
            for (const MessageRecord &r : script->records())
                prompts << r.prompt;
            QVERIFY2(prompts.contains(value), qPrintable(prompts.join(u'|')));
        } else if (what == QLatin1String("line")) {
            const QStringList lines = savedLines();
            QVERIFY2(lines.contains(value), qPrintable(lines.join(u'|')));
        } else {
            const QPoint cell = cellOf(what);
            QCOMPARE(grid().TextMatrix(cell.y(), cell.x()), value);
        }
    }

private slots:
    void commandsFromACell_data()
    {
        QTest::addColumn<QStringList>("prepared");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QStringList>("expected");

        // The plain births batch: row 1 "+PAGE,12", 2-6 entries of page 12,
        // 7 "+PAGE,13", 8-9 entries, 10 a comment, 11 "AMOS,Eli", 12 blank.
        // Prepared: cells set ("r,c=text") and the batch saved before the
        // keys, so that what the keys do is the only change. Keys: a character, or
        // in braces a key ({S+F9}), a click on a cell ({Click:5,1}), a menu
        // item by name ({Menu:mnuSaveAs}) or a file put first among the
        // recent files and chosen ({Recent:<notbatch>}). Answers go to the
        // messages and dialogs in turn. Expected: "r,c=text" a cell,
        // "box=r,c" the current cell with an entry box over it, "unsaved=Y"
        // the change monitor, "work=record" a record of the work file,
        // "closeAsks" the close box's save question, "said=text" a message,
        // "line=text" a line of the batch saved afterwards.

        // Shift+F9 (or Clear current box) empties the forename box; the cell
        // emptied when the box is left is a change like any other.
        const QString emptied = QStringLiteral("work=3\tABBOT\t\t\"Leeds, West\"\t9b\t12");
        const QStringList clearedRow3{"3,2=", "unsaved=Y", emptied, "closeAsks"};
        QTest::newRow("forename-cleared-then-down")
            << QStringList() << "3,2" << "{S+F9}{Down}" << QStringList()
            << (QStringList{"box=4,2"} + clearedRow3);
        QTest::newRow("forename-cleared-then-up")
            << QStringList() << "3,2" << "{S+F9}{Up}" << QStringList()
            << (QStringList{"box=2,2"} + clearedRow3);
        QTest::newRow("forename-cleared-then-left-and-down")
            << QStringList() << "3,2" << "{S+F9}{Left}{Down}" << QStringList()
            << (QStringList{"box=4,1"} + clearedRow3);
        const QString newDistrict = QStringLiteral(
            "Leeds, West,9b is a new District.\r\nWould you like to add it to your District File?");
        QTest::newRow("forename-cleared-then-right-and-down")
            << QStringList() << "3,2" << "{S+F9}{Right}{Down}" << QStringList{"No"}
            << (QStringList{"box=4,3"} + clearedRow3);
        QTest::newRow("forename-cleared-then-home-and-down")
            << QStringList() << "3,2" << "{S+F9}{Home}{Down}" << QStringList()
            << (QStringList{"box=4,1"} + clearedRow3);
        QTest::newRow("forename-cleared-then-click")
            << QStringList() << "3,2" << "{S+F9}{Click:5,1}" << QStringList()
            << (QStringList{"box=5,1"} + clearedRow3);
        QTest::newRow("forename-cleared-from-the-menu-then-down")
            << QStringList() << "3,2" << "{Menu:mnuClearBox}{Down}" << QStringList()
            << (QStringList{"box=4,2"} + clearedRow3);

        // Tab or Enter in an empty forename or district cell takes the
        // previous entry's text into the cell: a change to keep.
        QTest::newRow("forename-tab-copies-the-previous-forenames")
            << QStringList{"4,2="} << "4,2" << "{Tab}{Down}" << QStringList()
            << QStringList{"4,2=John William ", "box=5,3", "unsaved=Y",
                           "work=4\tADAMS\tJohn William \tLeeds\t9b\t12", "closeAsks",
                           "line=ADAMS,John William,Leeds,9b,12"};
        QTest::newRow("forename-enter-copies-the-previous-forenames")
            << QStringList{"4,2="} << "4,2" << "{Enter}{Down}" << QStringList()
            << QStringList{"4,2=John William ", "box=5,3", "unsaved=Y",
                           "work=4\tADAMS\tJohn William \tLeeds\t9b\t12", "closeAsks"};
        QTest::newRow("district-tab-copies-the-previous-district")
            << QStringList{"4,3="} << "4,3" << "{Tab}{Down}" << QStringList{"No"}
            << QStringList{"said=" + newDistrict, "4,3=Leeds, West,9b", "box=5,4", "unsaved=Y",
                           "work=4\tADAMS\tJ_HN\t\"Leeds, West\"\t9b\t12", "closeAsks",
                           "line=ADAMS,J_HN,\"Leeds, West\",9b,12"};

        QTest::newRow("district-enter-copies-the-previous-district")
            << QStringList{"4,3="} << "4,3" << "{Enter}{Down}" << QStringList{"No"}
            << QStringList{"said=" + newDistrict, "4,3=Leeds, West,9b", "box=5,4", "unsaved=Y",
                           "work=4\tADAMS\tJ_HN\t\"Leeds, West\"\t9b\t12", "closeAsks"};

        // A failed open gives the batch back with the box where it stood:
        // what is typed next goes into that cell, never into the title line.
        QTest::newRow("failed-open-keeps-the-box-on-its-cell")
            << QStringList() << "8,1" << "x{Menu:mnuFileOpen}q{Tab}"
            << QStringList{"No", "<notbatch>", "Ok"}
            << QStringList{"box=8,2", "1,1=+PAGE,12", "8,1=ALLENxq", "line=+PAGE,12",
                           "line=ALLENxq,[CK]ATE,Bath,5c,13"};
        QTest::newRow("failed-recent-file-keeps-the-box-on-its-cell")
            << QStringList() << "8,1" << "x{Recent:<notbatch>}q{Tab}"
            << QStringList{"No", "Ok"}
            << QStringList{"box=8,2", "1,1=+PAGE,12", "8,1=ALLENxq", "line=+PAGE,12",
                           "line=ALLENxq,[CK]ATE,Bath,5c,13"};

        // Replace Blank that removes the last row, blank but for the page
        // it passes up, leaves the row the transcriber deleted to Replace
        // Deleted Row.
        QTest::newRow("replace-blank-keeps-the-deleted-row-held")
            << QStringList{"11,1=", "11,2=", "11,3=", "9,4="} << "4,1"
            << "{Menu:mnuDelRow}{Click:8,4}{Menu:mnuInsertUp}{Click:4,1}{Menu:mnuReplaceRow}"
            << QStringList{"Yes"}
            << QStringList{"4,1=ADAMS", "4,2=J_HN", "9,4=13", "box=4,1",
                           "line=ADAMS,J_HN,Leeds,9b,12", "line=ALLEN,*,Bath,5*,13"};

        const QString finalPageQuestion =
            QStringLiteral("The final row of your file should be a +PAGE,n (where n is the next "
                           "page number)\r\nWould you like me to add this row for you?");
        // Send file drops the blank row that ends the grid before it asks for
        // the last "+PAGE" line: the row the transcriber deleted stays held.
        QTest::newRow("send-file-keeps-the-deleted-row-held")
            << QStringList{"11,1=", "11,2=", "11,3=", "11,4="} << "4,1" << "{Menu:mnuDelRow}{Menu:mnuTransmit}{Menu:mnuReplaceRow}"
            << QStringList{"Yes", "Cancel"}
            << QStringList{"said=" + finalPageQuestion, "4,1=ADAMS", "4,2=J_HN", "5,2=Mary",
                           "box=4,1", "line=ADAMS,J_HN,Leeds,9b,12"};

        // Insert Blank on the surname column passes over the page and
        // comment lines: no line text lands in an entry, no entry on a line.
        QTest::newRow("insert-blank-on-surnames-passes-over-lines")
            << QStringList() << "5,1" << "{Menu:mnuInsertDown}" << QStringList()
            << QStringList{"5,1=", "6,1=ADAMS", "7,1=+PAGE,13", "8,1=O\"HARA", "9,1=ALLEN",
                           "10,1=# Page torn, corner missing", "11,1=ALLEN", "12,1=AMOS",
                           "box=5,1", "line=+PAGE,13", "line=O\"HARA,[CK]ATE,Bath,5c,13",
                           "line=ALLEN,Eli,Bath,5c,13", "line=# Page torn, corner missing"};
        QTest::newRow("replace-blank-on-surnames-passes-over-lines")
            << QStringList{"6,1="} << "6,1" << "{Menu:mnuInsertUp}" << QStringList()
            << QStringList{"6,1=ALLEN", "7,1=+PAGE,13", "8,1=ALLEN", "9,1=AMOS",
                           "10,1=# Page torn, corner missing", "box=6,1", "line=+PAGE,13",
                           "line=ALLEN,Ann,\"Leeds, West\",9b,12",
                           "line=AMOS,*,Bath,5*,13"};

        // A command that ends, done or refused, leaves the box on the cell.
        QTest::newRow("send-file-cancelled-at-the-page-line-question")
            << QStringList() << "11,1" << "{Menu:mnuTransmit}S{Tab}"
            << QStringList{"Cancel"}
            << QStringList{"box=11,2", "11,1=AMOSs"};
        QTest::newRow("send-file-without-the-page-line-declined")
            << QStringList() << "11,1" << "{Menu:mnuTransmit}S{Tab}"
            << QStringList{"No", "No"}
            << QStringList{"box=11,2", "11,1=AMOSs"};
        QTest::newRow("save-as-onto-an-existing-file-declined")
            << QStringList() << "11,1" << "{Menu:mnuSaveAs}S{Tab}"
            << QStringList{"<other>", "No"}
            << QStringList{"box=11,2", "11,1=AMOSs"};
    }

    void commandsFromACell()
    {
        QFETCH(QStringList, prepared);
        QFETCH(QString, start);
        QFETCH(QString, keys);
        QFETCH(QStringList, answers);
        QFETCH(QStringList, expected);
        startWindow();
        QVERIFY(TestFiles::writeBytes(other(), TestFiles::readBytes(batch)));
        QVERIFY(TestFiles::writeBytes(notBatch(), "Notes on page 12\r\n"));
        if (!prepared.isEmpty()) {
            for (const QString &c : prepared) {
                const QPoint cell = cellOf(c.section(u'=', 0, 0));
                grid().setTextMatrix(cell.y(), cell.x(), c.section(u'=', 1));
            }
            QVERIFY(gTranscription->SaveData(false));
            QVERIFY(gWorkFile->SaveGridToWork());
            gChangeMonitor->DataSaved();
        }
        perform(QStringLiteral("Click:") + start);
        QCOMPARE(QStringLiteral("%1,%2").arg(grid().Row()).arg(grid().Col()), start);
        QVERIFY(!gChangeMonitor->AnyChange());
        script->clearRecords();
        for (const QString &answer : answers)
            script->answer(resolved(answer));
        type(keys);
        if (QTest::currentTestFailed()) {
            for (const MessageRecord &r : script->records())
                qInfo() << "asked:" << r.prompt << "answered:" << r.answer;
            return;
        }
        for (const QString &expectation : expected) {
            check(expectation);
            if (QTest::currentTestFailed()) {
                for (const MessageRecord &r : script->records())
                    qInfo() << "asked:" << r.prompt << "answered:" << r.answer;
                for (int row = 1; row < grid().Rows(); ++row) {
                    QStringList cells;
                    for (int col = 1; col < grid().Cols(); ++col)
                        cells << grid().TextMatrix(row, col);
                    qInfo() << row << cells.join(u'|');
                }
                return;
            }
        }
    }

    // The batch of the last run is in the save folder, without a work file;
    // the transcriber declines to continue it (or its file has gone from
    // the save folder, so that nothing is offered) and, from the header form
    // of a new batch, opens a file that is no batch: refused, and nothing is
    // written or rebuilt in the name of the batch that is not open.
    void failedOpenFromTheStartHeaderFormKeepsTheSettings_data()
    {
        QTest::addColumn<bool>("fileGone");
        QTest::newRow("batch-declined") << false;
        QTest::newRow("batch-file-gone") << true;
    }

    void failedOpenFromTheStartHeaderFormKeepsTheSettings()
    {
        QFETCH(bool, fileGone);
        script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
        {
            Form1 first;
            QVERIFY(first.Load());
            CloseDown(0, QString(), QString());
        }
        const QDir data(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                            .filePath(QStringLiteral("Pelkar_Files")));
        const QString saved = data.filePath(QStringLiteral("Output/1905B1A0012.ZEL"));
        QVERIFY(QDir().mkpath(QFileInfo(saved).path()));
        QVERIFY(QFile::copy(TestFiles::fixture(QStringLiteral("batch-births-plain-fiche/input.ZEL")),
                            saved));
        QVERIFY(QFile::setPermissions(saved, QFile::ReadOwner | QFile::WriteOwner));
        const QString notes = homePath(QStringLiteral("notes.ZEL"));
        QVERIFY(TestFiles::writeBytes(notes, "Notes on page 12\r\n"));
        const QString settings = data.filePath(QStringLiteral("Pelkarini.txt"));
        const QString work = data.filePath(QStringLiteral("PelkarWork"));

        // A run on the batch, closed as soon as it is up: the settings name it.
        {
            ProgramRun run(homePath(QStringLiteral("script1")), {}, {saved});
            run.setEnvironment(QStringLiteral("PELKAR_CLOSE_WHEN_STARTED"), QStringLiteral("1"));
            QVERIFY(run.start());
            QVERIFY2(run.waitForExit(), qPrintable(run.errorOutput()));
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        }
        const QByteArray before = TestFiles::readBytes(settings);
        QCOMPARE(settingOf(before, "BatchYear"), QByteArray("1905"));
        QVERIFY(!QFileInfo::exists(work));
        const QString moved = homePath(QStringLiteral("1905B1A0012.ZEL"));
        if (fileGone)
            QVERIFY(QFile::rename(saved, moved));

        const QString offer = QStringLiteral("Would you like to continue using batch \r\n"
                                             "1905B1A0012.ZEL?");
        const QString refused =
            QStringLiteral("That is not a valid file - The first line does not start with +INFO.");
        {
            QStringList answers{notes, QStringLiteral("Ok")};
            if (!fileGone)
                answers.prepend(QStringLiteral("No"));
            ProgramRun run(homePath(QStringLiteral("script2")), answers);
            run.setEnvironment(QStringLiteral("PELKAR_READ_COMMANDS"), QStringLiteral("1"));
            QVERIFY(run.start());
            QVERIFY2(run.waitForOutputLine(QStringLiteral("started")),
                     qPrintable(run.errorOutput()));
            run.command(QStringLiteral("menu mnuFileOpen"));
            QVERIFY2(run.waitForMessages(int(answers.size())), qPrintable(run.errorOutput()));
            // Whatever the refused open does after its message is done.
            QVERIFY2(run.waitForCommandsRun(), qPrintable(run.errorOutput()));
            run.command(QStringLiteral("close"));
            QVERIFY2(run.waitForExit(), qPrintable(run.errorOutput()));
            QCOMPARE(run.exitStatus(), QProcess::NormalExit);
            // Nothing beyond the offer, the file choice and the refusal.
            QStringList prompts;
            for (const MessageRecord &r : run.messages())
                prompts << (r.kind == QLatin1String("openFile") ? r.kind : r.prompt);
            QStringList expected{QStringLiteral("openFile"), refused};
            if (!fileGone)
                expected.prepend(offer);
            QVERIFY2(prompts == expected, qPrintable(prompts.join(u'|')));
        }
        // No year was read from an empty header into the settings (they hold
        // the start-up header form's blank year, as a close from the form
        // leaves them), and no work file was written.
        QVERIFY(settingOf(TestFiles::readBytes(settings), "BatchYear") != "1837");
        QVERIFY(!QFileInfo::exists(work));
    }
};

PELKAR_TEST(tst_TypedCommands)
#include "tst_TypedCommands.moc"
