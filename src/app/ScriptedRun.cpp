/*
 * Test hooks for a scripted run of the real program. StopAtWritePoint arms hooks that kill the
 * process or cap file growth at named moments of the work-file write and the data-folder set-up.
 * FailFileModesWith makes each later permission change fail. RunScriptedCommand picks one line's
 * action by its first word, acting on the window in front or printing one answer line. Each answer
 * is flushed at once, so the reading test gets it without waiting on the stdout buffer.
 */
#include "app/ScriptedRun.h"

#include "core/DataFolderSetUp.h"
#include "core/FileHelpers.h"
#include "core/FormRegistry.h"
#include "core/WindowFrame.h"
#include "entry/RichTextView.h"
#include "grid/FlexGrid.h"
#include "mainwindow/Form1.h"
#include "transcription/clsWorkFile.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <QWindow>

#include <cstdio>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

void StopAtWritePoint(const QString &spec)
{
    const QStringList parts = spec.split(u':');
    const QString point = parts.value(0);
    // "rows-half:2" gives point "rows-half" and nth 2. "rows-half" alone gives an empty second
    // part, which reads as 0 and is raised to 1. "rows-half:1:full" sets full.
    const int nth = std::max(1, parts.value(1).toInt());
    const bool full = parts.value(2) == QLatin1String("full");
    // The set-up moments ignore nth and full: the first match kills.
    DataFolderSetUp::setMomentHook([point](const char *at) {
        if (point == QLatin1String(at))
            ::kill(::getpid(), SIGKILL);
    });
    // seen counts matches since this call, so only the nth one acts; later matches pass nth and do
    // nothing.
    clsWorkFile::setWritePointHook([point, nth, full, seen = 0](const char *at) mutable {
        if (point != QLatin1String(at) || ++seen != nth)
            return;
        if (!full) {
            ::kill(::getpid(), SIGKILL);
            return;
        }
        const QString work = clsWorkFile::WorkFilePath();
        const QFileInfo inHand(work + QStringLiteral(".new"));
        // The cap is the size the write in hand has reached: the ".new" file while it exists, else
        // the work file itself.
        const qint64 reached = inHand.exists() ? inHand.size() : QFileInfo(work).size();
        // With SIGXFSZ ignored, a write past the limit fails with EFBIG instead of ending the
        // process.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit changes; the value is clamped at zero.
        limit.rlim_cur = rlim_t(std::max<qint64>(0, reached));
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
}

namespace {
int gFileModeError = 0;
} // namespace

void FailFileModesWith(int code)
{
    gFileModeError = code;
    SetFileModeCallForTests([](int, unsigned int) {
        // The callback reads the global at each call, so a later FailFileModesWith call changes
        // the error of the one already installed.
        errno = gFileModeError;
        return -1;
    });
}

namespace {

// What follows the first two words of a command, blanks inside kept.
QString textAfterTwoWords(const QByteArray &command, const QList<QByteArray> &words)
{
    // "type Name John Smith" splits into "type" (4) and "Name" (4), so mid(10) skips both words
    // and their single blanks, leaving "John Smith".
    return QString::fromUtf8(command.mid(words[0].size() + words[1].size() + 2));
}

void printRows(FlexGrid &grid)
{
    // Counting from 1 leaves row 0 and column 0 out of the listing.
    for (int row = 1; row < grid.Rows(); ++row) {
        QStringList cells;
        for (int col = 1; col < grid.Cols(); ++col)
            cells << grid.TextMatrix(row, col);
        std::printf("row\t%d\t%s\n", row, cells.join(u'\t').toUtf8().constData());
    }
    std::fputs("listed\n", stdout);
    std::fflush(stdout);
}

// "where NAME": where the named control of the window in front stands on
// the screen, in the screen's own pixels, or "box" for the entry box on view.
void printWhere(Form1 &mainWindow, const QByteArray &name)
{
    QWidget *front = mainWindow.headerForm() ? mainWindow.headerForm() : &mainWindow;
    QWidget *control = name == "box" ? mainWindow.VisibleEntryBox()
                                     : front->findChild<QWidget *>(QString::fromLatin1(name));
    if (!control || !control->isVisible()) {
        std::printf("where %s none\n", name.constData());
    } else {
        const qreal ratio = control->devicePixelRatioF();
        // Logical coordinates are scaled to device pixels: at ratio 2, a control at (100, 50) of
        // 80 by 20 prints as "200 100 160 40".
        const QPoint at = control->mapToGlobal(QPoint(0, 0)) * ratio;
        const QSize size = control->size() * ratio;
        std::printf("where %s %d %d %d %d\n", name.constData(), at.x(), at.y(), size.width(),
                    size.height());
    }
    std::fflush(stdout);
}

// "seen NAME": whether the named control of the window in front is wholly
// on view: not scrolled out of its window's view, nor off its screen.
void printSeen(Form1 &mainWindow, const QByteArray &name)
{
    QWidget *front = mainWindow.headerForm() ? mainWindow.headerForm() : &mainWindow;
    const QWidget *control = front->findChild<QWidget *>(QString::fromLatin1(name));
    bool whole = control && control->isVisible() && control->screen();
    if (whole) {
        const QRect inside = control->rect();
        const QRect onScreen(control->mapToGlobal(QPoint(0, 0)), control->size());
        // The visible region's bounds match the full rect only when no ancestor clips any part of
        // the control.
        whole = control->visibleRegion().boundingRect() == inside
                && control->screen()->geometry().contains(onScreen);
    }
    std::printf("seen %s %s\n", name.constData(), whole ? "yes" : "no");
    std::fflush(stdout);
}

// A named key ("End", "Tab", "Shift+Tab") or each character of text,
// pressed and released on the widget.
void pressKeys(QWidget &widget, const QByteArray &what, bool named)
{
    const auto press = [&widget](int key, Qt::KeyboardModifiers modifiers, const QString &text) {
        QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(&widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
        QCoreApplication::sendEvent(&widget, &up);
    };
    if (named) {
        const QKeySequence sequence = QKeySequence::fromString(QString::fromLatin1(what));
        if (sequence.isEmpty())
            return;
        // Only the first key combination of the sequence is pressed.
        const QKeyCombination combination = sequence[0];
        press(int(combination.key()), combination.keyboardModifiers(), QString());
        return;
    }
    for (const QChar c : QString::fromUtf8(what)) {
        // Letters go as their upper-case key code, with Shift only for capitals: 'a' is Key_A with
        // text "a", 'B' is Key_A's neighbour Key_B with Shift. Other characters use their code as
        // the key, so '1' is Key_1.
        const int key = c.isLetter() ? int(c.toUpper().unicode()) : int(c.unicode());
        press(key, c.isUpper() ? Qt::ShiftModifier : Qt::NoModifier, QString(c));
    }
}

} // namespace

void RunScriptedCommand(Form1 &mainWindow, const QByteArray &command)
{
    QWidget *front = mainWindow.headerForm() ? mainWindow.headerForm() : &mainWindow;
    // Splitting always yields at least one element, so words[0] exists even for an empty line.
    const QList<QByteArray> words = command.split(' ');
    const QByteArray &verb = words[0];

    // Verbs without arguments are matched against the whole line, so "close " with a trailing
    // blank is passed over.
    if (command == "close") {
        if (front->windowHandle())
            front->windowHandle()->close();
    } else if (command == "rows") {
        printRows(mainWindow.fgInput());
    } else if (command == "toprow") {
        std::printf("toprow %d\n", mainWindow.fgInput().TopRow());
        std::fflush(stdout);
    } else if (verb == "shown" && words.size() == 2) {
        const auto *form = qobject_cast<QWidget *>(FindForm(QString::fromLatin1(words[1])));
        std::printf("shown %s %s\n", words[1].constData(),
                    form && form->isVisible() ? "yes" : "no");
        std::fflush(stdout);
    } else if (verb == "placed" && words.size() == 2) {
        // Whether the program has done placing the form (its frame stands
        // where the program will leave it).
        const QWidget *form = nullptr;
        // When several visible windows share the name, the last one listed wins.
        for (const QWidget *window : QApplication::topLevelWidgets()) {
            if (window->objectName() == QLatin1String(words[1]) && window->isVisible())
                form = window;
        }
        std::printf("placed %s %s\n", words[1].constData(),
                    form && form->isVisible() && !WindowStillBeingPlaced(*form) ? "yes" : "no");
        std::fflush(stdout);
    } else if (command == "text") {
        // What the entry box on view holds, as typed so far.
        const auto *view = qobject_cast<RichTextView *>(mainWindow.VisibleEntryBox());
        const QString text = view && view->box() ? view->box()->Text() : QString();
        std::printf("text %s\n", text.toUtf8().constData());
        std::fflush(stdout);
    } else if (command == "active") {
        const QWidget *active = QApplication::activeWindow();
        std::printf("active %s\n", active ? active->windowTitle().toUtf8().constData() : "");
        std::fflush(stdout);
    } else if (verb == "where" && words.size() == 2) {
        printWhere(mainWindow, words[1]);
    } else if (verb == "seen" && words.size() == 2) {
        printSeen(mainWindow, words[1]);
    } else if (command == "focus") {
        // The control with the keyboard, as the program sees it.
        const QWidget *focus = QApplication::focusWidget();
        std::printf("focus %s\n", focus ? focus->objectName().toUtf8().constData() : "");
        std::fflush(stdout);
    } else if (verb == "menu" && words.size() >= 2) {
        // Skipping "menu " keeps any blanks inside the name.
        const QString name = QString::fromLatin1(command.mid(5).trimmed());
        // The main window's items are looked up through MenuItem; other windows' items are found
        // as child actions by object name.
        QAction *item = front == &mainWindow ? mainWindow.MenuItem(name)
                                             : front->findChild<QAction *>(name);
        if (item)
            item->trigger();
    } else if (verb == "type" && words.size() >= 2) {
        auto *box = front->findChild<QLineEdit *>(QString::fromLatin1(words[1]));
        // selectAll before insert makes the typed text replace the box's whole content.
        if (box && box->isVisible() && box->isEnabled() && !box->isReadOnly()) {
            box->setFocus(Qt::TabFocusReason);
            box->selectAll();
            box->insert(textAfterTwoWords(command, words));
        }
    } else if (verb == "click" && words.size() == 2) {
        if (auto *button = front->findChild<QAbstractButton *>(QString::fromLatin1(words[1])))
            button->click();
    } else if (verb == "cell" && words.size() == 3) {
        mainWindow.GoToCell(words[1].toInt(), words[2].toInt());
    } else if (verb == "select" && words.size() >= 3) {
        if (auto *list = front->findChild<QListWidget *>(QString::fromLatin1(words[1]))) {
            // Only an exact match counts; the first one found is made current and selected.
            const auto found = list->findItems(textAfterTwoWords(command, words), Qt::MatchExactly);
            if (!found.isEmpty()) {
                list->setCurrentItem(found.first());
                found.first()->setSelected(true);
            }
        }
    } else if ((verb == "key" && words.size() == 2) || (verb == "chars" && words.size() >= 2)) {
        // Into the entry box on view, as the keyboard would give them.
        if (QWidget *box = mainWindow.VisibleEntryBox())
            pressKeys(*box, command.mid(verb.size() + 1), verb == "key");
    } else if (verb == "stop-at" && words.size() == 2) {
        // The hooks installed here replace any armed earlier, so the count starts again from this
        // command.
        StopAtWritePoint(QString::fromLatin1(words[1]));
    }
}
