// The message windows for real under the offscreen platform: the custom
// captioned box, the popup, the notice window, and the standard box as the
// Qt message service builds it.

#include "PelkarTest.h"

#include "app/StartUp.h"
#include "core/FormRegistry.h"
#include "core/Globals.h"
#include "core/MessageLayout.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/QtServices.h"
#include "core/frmCustomMessageBox.h"
#include "core/frmMessage.h"
#include "core/frmPopup1.h"

#include <QApplication>
#include <QDir>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include <cmath>
#include <functional>

using KeyList = QList<int>;

// Drives each message window through its real event loop: setUpCase arms a repeating safety timer,
// whenModal queues a poller that acts once the window under test is modal and active, and
// pressKeys types into whatever has the focus. The scripted message service `script` records each
// box the code under test asks for and gives the answer queued with `answer`.
class tst_MessageWindows : public PelkarTest
{
    Q_OBJECT

protected:
    // Starts the safety timer, which lives until tearDownCase deletes it.
    void setUpCase() override;
    // Stops every timer the case left running, pops any pushed pointer, and fails the case if the
    // safety timer had to close a window.
    void tearDownCase() override;

private slots:
    void customBoxKeys_data();
    void customBoxKeys();
    void customBoxThroughService();
    void customBoxSingleButtonIsCentred();
    void customBoxWideCaptionsFit();
    void customBoxLayout_data();
    void customBoxLayout();
    void customBoxRepeatsTextOnShiftCtrlClick_data();
    void customBoxRepeatsTextOnShiftCtrlClick();
    void myMsgBoxWithoutOneToSixCaptionsShowsNothing_data();
    void myMsgBoxWithoutOneToSixCaptionsShowsNothing();

    void popupKeys_data();
    void popupKeys();
    void popupButtons_data();
    void popupButtons();
    void popupThroughService();

    void noticeShowsTextsOnlyAfterFlashIt();
    void noticeThroughService();
    void saveResultsModelessOverMainWindow();
    void saveResultsReplacedAndClosed();

    void messageBoxStyles_data();
    void messageBoxStyles();
    void inputBox_data();
    void inputBox();
    void installQtServicesInstallsEveryKind();
    void messageIconsHaveTheScreensPixels_data();
    void messageIconsHaveTheScreensPixels();

    void windowsKeepTheTextsOwnLines_data();
    void windowsKeepTheTextsOwnLines();

private:
    // Runs act once the next modal dialog of type T is shown and active.
    template<typename T>
    void whenModal(std::function<void(T *)> act);
    // Shows a window and waits until it has the keyboard.
    static bool showActive(QWidget *w);
    // Sends each key to whatever widget has the focus.
    static void pressKeys(const KeyList &keys);

    // Repeats every kHangMsecs, so a dialog still open at any tick is rejected, including one
    // opened after an earlier tick.
    QTimer *mSafety = nullptr;
    // Set by the safety timer and read only after the timers are stopped in tearDownCase.
    bool mSafetyFired = false;
    // Every poller made by whenModal in this case, kept so tearDownCase can stop those that never
    // found their window.
    QList<QPointer<QTimer>> mWaiters;
};

void tst_MessageWindows::setUpCase()
{
    // Cleared here as well because the object and its member outlive each case.
    mSafetyFired = false;
    // No test may hang on a modal window that its driver failed to close;
    // a driver that is only slow on a loaded machine is left to finish.
    mSafety = new QTimer(this);
    mSafety->setInterval(kHangMsecs);
    // Only visible top-level QDialogs are closed; done(Rejected) ends the dialog's own event loop,
    // so the blocked call in the test returns and the case can finish instead of hanging.
    connect(mSafety, &QTimer::timeout, this, [this] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) {
                mSafetyFired = true;
                dialog->done(QDialog::Rejected);
            }
        }
    });
    mSafety->start();
}

void tst_MessageWindows::tearDownCase()
{
    // Deleted first, so it cannot fire while the rest of the case is being cleaned up.
    delete mSafety;
    mSafety = nullptr;
    // A poller whose window never appeared is still running and would act on a window in the next
    // case; data() is null for a deleted timer, and deleting null does nothing.
    for (const QPointer<QTimer> &t : std::as_const(mWaiters))
        delete t.data();
    mWaiters.clear();
    // A test that failed half-way may leave its pointer pushed.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
    // Checked last, because a failed QVERIFY returns at once and would skip the cleanup above.
    QVERIFY2(!mSafetyFired, "a modal window was left open and had to be closed");
}

template<typename T>
void tst_MessageWindows::whenModal(std::function<void(T *)> act)
{
    // The call that shows a modal window blocks the test until the window closes, so the checks
    // run from this timer, whose ticks are handled inside that window's own event loop.
    auto *waiter = new QTimer(this);
    waiter->setInterval(10);
    // The lambda takes act by value, so the function object outlives the whenModal call it was
    // passed to.
    connect(waiter, &QTimer::timeout, this, [waiter, act] {
        auto *w = qobject_cast<T *>(QApplication::activeModalWidget());
        // A window that is modal but not yet active is passed over, so keys are never typed before
        // it has the keyboard.
        if (!w || !w->isActiveWindow())
            return;
        // Stopped before act runs, so act runs at most once even if it starts an event loop of its
        // own; the timer itself is kept until tearDownCase.
        waiter->stop();
        act(w);
    });
    waiter->start();
    mWaiters.append(waiter);
}

bool tst_MessageWindows::showActive(QWidget *w)
{
    // Returns false if the window is not active within kHangMsecs, and callers then fail at their
    // QVERIFY.
    w->show();
    return QTest::qWaitForWindowActive(w, kHangMsecs);
}

void tst_MessageWindows::pressKeys(const KeyList &keys)
{
    for (int key : keys) {
        // The target is looked up again for each key, because Tab moves the focus and an answering
        // key closes the window.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = QApplication::activeWindow();
        // The window closed early: what it answered is checked by the caller.
        if (!target)
            return;
        // A character carries its text ('Y' with Shift), as typing gives it.
        if (key < 0x80)
            QTest::keyClick(target, char(key));
        else
            QTest::keyClick(target, Qt::Key(key));
    }
}

// ---- the custom captioned box --------------------------------------------

void tst_MessageWindows::customBoxKeys_data()
{
    // Each row gives the captions, the keys typed into the shown box, and the caption it should
    // answer.
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<KeyList>("keys");
    QTest::addColumn<QString>("answer"); // empty: the box is still open

    const QStringList okCancel{"Ok", "Cancel"};
    QTest::newRow("esc-answers-cancel") << okCancel << KeyList{Qt::Key_Escape} << "Cancel";
    QTest::newRow("enter-answers-focused-first-button")
        << okCancel << KeyList{Qt::Key_Return} << "Ok";
    QTest::newRow("tab-then-enter-answers-second")
        << okCancel << KeyList{Qt::Key_Tab, Qt::Key_Enter} << "Cancel";
    // Esc matches a Cancel caption spelled in any case, and the answer is the caption as it was
    // given, here "cancel".
    QTest::newRow("lower-case-cancel-answers-as-given")
        << QStringList{"yes", "No", "cancel"} << KeyList{Qt::Key_Escape} << "cancel";
    QTest::newRow("enter-presses-focused-not-default-yes")
        << QStringList{"No", "Yes"} << KeyList{Qt::Key_Return} << "No";
    QTest::newRow("esc-does-nothing-without-cancel")
        << QStringList{"Yes", "No"} << KeyList{Qt::Key_Escape} << "";
    // Here the caption matches but is the first button, and Esc still leaves the box open, so that
    // rule depends on position as well as spelling.
    QTest::newRow("first-button-cancel-does-not-answer-esc")
        << QStringList{"Cancel", "Retry"} << KeyList{Qt::Key_Escape} << "";
}

void tst_MessageWindows::customBoxKeys()
{
    QFETCH(QStringList, captions);
    QFETCH(KeyList, keys);
    QFETCH(QString, answer);

    frmCustomMessageBox box(QStringLiteral("Save the batch?"), Mb::IconQuestion,
                            QStringLiteral("Pelkar"), captions);
    QVERIFY(showActive(&box));
    // The first button starts with the focus, which is why Return and Enter answer the first
    // caption and Tab moves on to the second.
    QCOMPARE(QApplication::focusWidget(), box.cmdButton().first());

    pressKeys(keys);
    QCOMPARE(box.resultText(), answer);
    // A box that gave an answer has closed, and one without an answer is still shown.
    QCOMPARE(box.isVisible(), answer.isEmpty());
    // Closes a box that is still open so it does not outlive the row; on a closed box it does
    // nothing.
    box.done(QDialog::Rejected);
}

void tst_MessageWindows::customBoxThroughService()
{
    QtMessageService service;
    // The checks run while customBox is blocked, so they see the box as the user would.
    whenModal<frmCustomMessageBox>([](frmCustomMessageBox *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("Check district"));
        QCOMPARE(box->lblCaption()->text(), QStringLiteral("Not a known district."));
        // While the box is up the pointer is an arrow, even though the caller had pushed a wait
        // cursor.
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::ArrowCursor);
        pressKeys({Qt::Key_Escape});
    });
    // Pushed before the call, as a busy caller would have done.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const QString answer = service.customBox(QStringLiteral("Not a known district."),
                                             Mb::IconExclamation, QStringLiteral("Check district"),
                                             {"Accept", "Edit", "Cancel"});
    QCOMPARE(answer, QStringLiteral("Cancel"));
    // The pointer the program had before the box comes back.
    QVERIFY(QGuiApplication::overrideCursor());
    QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Only the wait cursor pushed by this test is left on the stack, so one restore should leave
    // no override behind.
    QGuiApplication::restoreOverrideCursor();
    QVERIFY(!QGuiApplication::overrideCursor());
}

void tst_MessageWindows::customBoxSingleButtonIsCentred()
{
    frmCustomMessageBox box(QStringLiteral("The batch has been saved as a new file name."),
                            Mb::IconInformation, QString(), {"Continue"});
    // An empty title falls back to the product name.
    QCOMPARE(box.windowTitle(), QStringLiteral("Pelkar"));
    QCOMPARE(box.cmdButton().size(), 1);
    QPushButton *button = box.cmdButton().first();
    // The button's centre is within one pixel of the form's centre: for a 200-pixel form, an
    // 80-pixel button has to sit at x 60, 59.5 or 60.5 each giving a gap under one pixel.
    QVERIFY(qAbs(button->x() + button->width() / 2.0 - box.width() / 2.0) <= 1.0);

    QVERIFY(showActive(&box));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(box.resultText(), QStringLiteral("Continue"));
    QVERIFY(!box.isVisible());
}

void tst_MessageWindows::customBoxWideCaptionsFit()
{
    const QStringList captions{
        "Keep the district as typed and go on",      "Look the district up in the list again",
        "Add the district to the supplementary file", "Replace it with the nearest known name",
        "Leave the cell empty for now",               "Stop and go back to the previous cell"};
    frmCustomMessageBox box(QStringLiteral("What should be done?"), Mb::IconNone, QString(),
                            captions);
    // The box lays out its buttons when it is built, so the geometry checks need no show.
    const QList<QPushButton *> &buttons = box.cmdButton();
    QCOMPARE(buttons.size(), 6);

    const int width = buttons.first()->width();
    // Six equal buttons set 20 pixels apart fit in 500 pixels: a width of 80 gives 5 × 100 = 500
    // and passes, while 81 gives 505 and fails, with the width printed in the message.
    QVERIFY2((buttons.size() - 1) * (width + 20) <= 500, qPrintable(QString::number(width)));
    QVERIFY(width >= 10);
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *b = buttons.at(i);
        QCOMPARE(b->width(), width);
        QCOMPARE(b->y(), buttons.first()->y());
        // Each button ends inside the form, starts right of the one before it, and shares the
        // first button's width and top edge.
        QVERIFY(b->geometry().right() < box.width());
        if (i > 0)
            QVERIFY(b->x() > buttons.at(i - 1)->geometry().right());
        // The caption wraps onto more lines, and the button is tall enough for them.
        QVERIFY(b->text().contains(u'\n'));
        // For example a caption broken into three lines with a 16-pixel line spacing needs a
        // button at least 48 pixels tall.
        QVERIFY(b->height() >= (b->text().count(u'\n') + 1) * b->fontMetrics().lineSpacing());
    }
    // The row reaches to within 11 pixels of the form's right edge, so the buttons are spread
    // across the whole width and not kept to the left.
    QVERIFY(buttons.last()->geometry().right() >= box.width() - 11);

    QVERIFY(showActive(&box));
    // A click on the fourth button answers the fourth caption exactly as given.
    QTest::mouseClick(buttons.at(3), Qt::LeftButton);
    QCOMPARE(box.resultText(), captions.at(3));
}

void tst_MessageWindows::customBoxLayout_data()
{
    // icon is passed as a plain int so that a number outside the Mb set can be given.
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<int>("labelLeft");
    QTest::addColumn<bool>("buttonsBelowIcon"); // buttons at 52, else 10 below the label
    // A form width of 500 is expected only for the long prompt, which has to wrap.
    QTest::addColumn<int>("formWidth");          // 0: not fixed by the rule

    const QString shortText = QStringLiteral("Delete this row?");
    const QString longText = QStringLiteral(
        "The volume number does not match any volume recorded for this district in the "
        "district file, so it cannot be checked; please look at the scan again and correct "
        "the volume, or add the volume to the supplementary district file if it is right.");
    QTest::newRow("short-with-icon") << int(Mb::IconQuestion) << shortText << 52 << true << 0;
    QTest::newRow("short-without-icon") << int(Mb::IconNone) << shortText << 10 << false << 0;
    // An icon number the box does not know is laid out like no icon at all.
    QTest::newRow("unknown-icon-number-shows-none") << 12345 << shortText << 10 << false << 0;
    // A long prompt with an icon makes the label taller than the icon, so the buttons go below the
    // label and not at 52.
    QTest::newRow("long-with-icon") << int(Mb::IconStop) << longText << 52 << false << 500;
    QTest::newRow("long-without-icon") << int(Mb::IconNone) << longText << 10 << false << 500;
}

void tst_MessageWindows::customBoxLayout()
{
    QFETCH(int, icon);
    QFETCH(QString, prompt);
    QFETCH(int, labelLeft);
    QFETCH(bool, buttonsBelowIcon);
    QFETCH(int, formWidth);

    frmCustomMessageBox box(prompt, icon, QString(), {"Yes", "No"});
    const QLabel *label = box.lblCaption();
    const QPushButton *first = box.cmdButton().first();
    QCOMPARE(label->x(), labelLeft);
    QCOMPARE(label->text(), prompt);
    // QRect::bottom() is y + height − 1, so +1 gives the label's end: a label at y 10 and 30
    // pixels tall ends at 40, and the buttons are expected at 50.
    if (buttonsBelowIcon)
        QCOMPARE(first->y(), 52);
    else
        QCOMPARE(first->y(), label->geometry().bottom() + 1 + 10);
    if (formWidth) {
        QCOMPARE(box.width(), formWidth);
        // The label runs from its left edge to 10 pixels short of the form's right edge: 500 − 52
        // − 10 = 438 with an icon, 500 − 10 − 10 = 480 without.
        QCOMPARE(label->width(), labelLeft == 52 ? 438 : 480);
        // The wrapped text fits its label.
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
    } else {
        QVERIFY(label->geometry().right() < box.width());
        QVERIFY(box.width() <= 500);
    }
    // The buttons end inside the form, so the form grew to fit the label and the buttons.
    QVERIFY(box.cmdButton().last()->geometry().bottom() < box.height());
}

void tst_MessageWindows::customBoxRepeatsTextOnShiftCtrlClick_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("repeats");

    QTest::newRow("shift-ctrl-repeats") << int(Qt::ShiftModifier | Qt::ControlModifier) << true;
    QTest::newRow("shift-alone-does-nothing") << int(Qt::ShiftModifier) << false;
    QTest::newRow("ctrl-alone-does-nothing") << int(Qt::ControlModifier) << false;
    QTest::newRow("plain-click-does-nothing") << int(Qt::NoModifier) << false;
}

void tst_MessageWindows::customBoxRepeatsTextOnShiftCtrlClick()
{
    QFETCH(int, modifiers);
    QFETCH(bool, repeats);

    const QString prompt = QStringLiteral("The forename file could not be written.");
    frmCustomMessageBox box(prompt, Mb::IconExclamation, QStringLiteral("Forenames"),
                            {"Retry", "Cancel"});
    QVERIFY(showActive(&box));

    // Three pixels in from the top-right corner, where the checks below confirm that no child
    // covers the point, so the click reaches the form itself.
    const QPoint background(box.width() - 3, 3);
    QVERIFY(!box.childAt(background));
    // The repeated text goes through the scripted service, and the queued answer lets that box
    // return at once.
    if (repeats)
        script->answer(QStringLiteral("Ok"));
    QTest::mouseClick(&box, Qt::LeftButton, Qt::KeyboardModifiers(modifiers), background);

    // Only the click holding both Shift and Ctrl shows the prompt again, and it does so as exactly
    // one box.
    QCOMPARE(script->records().size(), repeats ? 1 : 0);
    if (repeats) {
        const MessageRecord &r = script->records().last();
        QCOMPARE(r.kind, QStringLiteral("box"));
        // 48 is the style that the exclamation row of messageBoxStyles_data turns into a Warning
        // box with an Ok button.
        QCOMPARE(r.style, 48);
        QCOMPARE(r.prompt, prompt);
        QCOMPARE(r.title, QStringLiteral("Forenames"));
    }
    // Repeating the text neither answers nor closes the custom box.
    QVERIFY(box.isVisible());
    QVERIFY(box.resultText().isEmpty());
    // The repeat leaves no pushed pointer behind.
    QVERIFY(!QGuiApplication::overrideCursor());
    box.done(QDialog::Rejected);
}

void tst_MessageWindows::myMsgBoxWithoutOneToSixCaptionsShowsNothing_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("no-captions") << QStringList();
    QTest::newRow("seven-captions") << QStringList{"1", "2", "3", "4", "5", "6", "7"};
}

void tst_MessageWindows::myMsgBoxWithoutOneToSixCaptionsShowsNothing()
{
    QFETCH(QStringList, captions);
    // With no captions, or more than six, MyMsgBox returns an empty string.
    QCOMPARE(MyMsgBox(QStringLiteral("Pick one"), Mb::IconQuestion, QString(), captions),
             QString());
    // No box was asked for at all, so nothing was shown.
    QVERIFY(script->records().isEmpty());
}

// ---- frmPopup1 -------------------------------------------------------------

void tst_MessageWindows::popupKeys_data()
{
    // question selects yes/no buttons or the notice's single button; before seeds gPopAnswer, and
    // after is its expected value once the keys are typed.
    QTest::addColumn<bool>("question");
    QTest::addColumn<bool>("before");
    QTest::addColumn<KeyList>("keys");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("after");

    // y and n are matched in either case, Esc never closes the popup, and in a notice no key
    // answers.
    QTest::newRow("y-answers-yes") << true << false << KeyList{'y'} << true << true;
    QTest::newRow("Y-answers-yes") << true << false << KeyList{'Y'} << true << true;
    QTest::newRow("n-answers-no") << true << true << KeyList{'n'} << true << false;
    QTest::newRow("N-answers-no") << true << true << KeyList{'N'} << true << false;
    QTest::newRow("esc-does-nothing") << true << true << KeyList{Qt::Key_Escape} << false << true;
    QTest::newRow("other-key-does-nothing") << true << false << KeyList{'x'} << false << false;
    QTest::newRow("y-in-a-notice-does-nothing") << false << false << KeyList{'y'} << false << false;
    QTest::newRow("esc-in-a-notice-does-nothing")
        << false << true << KeyList{Qt::Key_Escape} << false << true;
}

void tst_MessageWindows::popupKeys()
{
    QFETCH(bool, question);
    QFETCH(bool, before);
    QFETCH(KeyList, keys);
    QFETCH(bool, closes);
    QFETCH(bool, after);

    // Seeded so a key that does not answer can be seen to leave the global as it was.
    gPopAnswer = before;
    frmPopup1 form;
    // An invalid QColor is passed for the text colour.
    form.setText(QStringLiteral("Recover the batch you were working on?"), QColor());
    form.setQuestion(question);
    // Building the form registers it under the upper-case name, which is how other code finds it.
    QVERIFY(IsFormLoaded(QStringLiteral("FRMPOPUP1")));
    QVERIFY(showActive(&form));
    // The keys go to the focused button, as the transcriber's do.
    QVERIFY(qobject_cast<QPushButton *>(QApplication::focusWidget()));

    pressKeys(keys);
    QCOMPARE(form.isVisible(), !closes);
    QCOMPARE(gPopAnswer, after);
    // Closes a popup that the keys left open.
    form.done(QDialog::Rejected);
}

void tst_MessageWindows::popupButtons_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("after");

    QTest::newRow("PopYes-answers-yes") << "PopYes" << false << true;
    QTest::newRow("PopNo-answers-no") << "PopNo" << true << false;
    QTest::newRow("Command1-leaves-yes") << "Command1" << true << true;
    QTest::newRow("Command1-leaves-no") << "Command1" << false << false;
}

void tst_MessageWindows::popupButtons()
{
    QFETCH(QString, button);
    QFETCH(bool, before);
    QFETCH(bool, after);

    gPopAnswer = before;
    frmPopup1 form;
    form.setText(QStringLiteral("The work file was recovered."), QColor(Qt::red));
    // Command1 is the only button a notice shows, so its rows are notices and the others are
    // questions.
    const bool question = button != QLatin1String("Command1");
    form.setQuestion(question);
    QVERIFY(showActive(&form));
    // Exactly one set of buttons is shown: yes and no for a question, Command1 for a notice.
    QCOMPARE(form.PopYes()->isVisible(), question);
    QCOMPARE(form.PopNo()->isVisible(), question);
    QCOMPARE(form.Command1()->isVisible(), !question);
    // The colour given to setText ends up as the label's text colour.
    QCOMPARE(form.Label1()->palette().color(QPalette::WindowText), QColor(Qt::red));

    // The button is found by its object name, the same name the data rows use.
    QTest::mouseClick(form.findChild<QPushButton *>(button), Qt::LeftButton);
    QVERIFY(!form.isVisible());
    // In the Command1 rows the global keeps its seeded value, whichever it was.
    QCOMPARE(gPopAnswer, after);
}

void tst_MessageWindows::popupThroughService()
{
    QtMessageService service;
    // The poller is set before popup is called, because popup only returns after the form closes.
    whenModal<frmPopup1>([](frmPopup1 *form) {
        QCOMPARE(form->Label1()->text(), QStringLiteral("Restore the last batch?"));
        pressKeys({'y'});
    });
    // The service returns the answer that the y key gave.
    QVERIFY(service.popup(QStringLiteral("Restore the last batch?"), true, QColor()));
    QVERIFY(gPopAnswer);

    // A notice says no, whatever the last question's answer was.
    whenModal<frmPopup1>([](frmPopup1 *form) { QTest::mouseClick(form->Command1(), Qt::LeftButton); });
    QVERIFY(!service.popup(QStringLiteral("Nothing to restore."), false, QColor()));
    // Closing the notice leaves the global at the earlier question's yes, so its false did not
    // come from the global.
    QVERIFY(gPopAnswer);
}

// ---- frmMessage ------------------------------------------------------------

void tst_MessageWindows::noticeShowsTextsOnlyAfterFlashIt()
{
    frmMessage form;
    // These fixed texts are set when the form is built, before any call to it.
    QCOMPARE(form.windowTitle(), QStringLiteral("Pelkar - File Upload"));
    QCOMPARE(form.lbFixedText()->text(),
             QStringLiteral("The Information message shown below was received from Quorvel.  "
                            "Please read it and then click the button at the bottom of this form."));
    QCOMPARE(form.Command1()->text(), QStringLiteral("Click Here"));
    QVERIFY(form.txInfo()->isReadOnly());
    QVERIFY(IsFormLoaded(QStringLiteral("frmMessage")));

    const QString info = QStringLiteral("Batch accepted.\nRows: 212\nRejected: 0\n");
    // The setters only store the texts; nothing is shown until FlashIt.
    form.setResultText(QStringLiteral("  \tUpload complete  "));
    form.setInfoText(info);
    QVERIFY(form.lbResult()->text().isEmpty());
    QVERIFY(form.txInfo()->toPlainText().isEmpty());

    form.FlashIt();
    // Only spaces are trimmed.
    QCOMPARE(form.lbResult()->text(), QStringLiteral("\tUpload complete"));
    // The information text is shown unchanged, trailing newline included.
    QCOMPARE(form.txInfo()->toPlainText(), info);

    QVERIFY(showActive(&form));
    QTest::mouseClick(form.Command1(), Qt::LeftButton);
    QVERIFY(!form.isVisible());
}

void tst_MessageWindows::noticeThroughService()
{
    QtMessageService service;
    QString shownResult;
    QString shownInfo;
    // Read while the form is open, because notice blocks until its button is clicked.
    whenModal<frmMessage>([&](frmMessage *form) {
        shownResult = form->lbResult()->text();
        shownInfo = form->txInfo()->toPlainText();
        QTest::mouseClick(form->Command1(), Qt::LeftButton);
    });
    // The spaces around the result are trimmed, as FlashIt does to them.
    service.notice(QStringLiteral(" Save Results "), QStringLiteral("Saved 40 rows."));
    QCOMPARE(shownResult, QStringLiteral("Save Results"));
    QCOMPARE(shownInfo, QStringLiteral("Saved 40 rows."));
}

// The "Save Results" windows open now.
static QList<frmMessage *> saveResultsWindows()
{
    QList<frmMessage *> found;
    // allWidgets also lists child widgets, so the cast and the title keep only visible "Save
    // Results" windows.
    for (QWidget *w : QApplication::allWidgets()) {
        auto *form = qobject_cast<frmMessage *>(w);
        if (form && form->isVisible() && form->windowTitle() == QLatin1String("Save Results"))
            found << form;
    }
    return found;
}

void tst_MessageWindows::saveResultsModelessOverMainWindow()
{
    QWidget mainWindow;
    // Registered under the name the service looks for, so it can become the window's parent, as
    // checked below.
    RegisterForm(&mainWindow, QStringLiteral("Form1"));
    QVERIFY(showActive(&mainWindow));

    QtMessageService service;
    // Nothing waits for the window: the call comes back with it open.
    service.saveResults(QStringLiteral("Your file has been saved.\r\nMost messages"),
                        QStringLiteral("Row 2: Row is incomplete"), false);
    const QList<frmMessage *> open = saveResultsWindows();
    QCOMPARE(open.size(), 1);
    frmMessage *form = open.first();
    // Neither the window nor anything else is modal, so the main window still takes input.
    QVERIFY(!form->isModal());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    QCOMPARE(form->parentWidget(), &mainWindow);
    // The upload's caption and notice are not the save's.
    QVERIFY(form->lbFixedText()->isHidden());
    // A label breaks lines at LF only: the text's CR LF shows as its line break.
    QCOMPARE(form->lbResult()->text(), QStringLiteral("Your file has been saved.\nMost messages"));
    // The save's result line is shown in an 8-point font.
    QCOMPARE(form->lbResult()->font().pointSize(), 8);
    QCOMPARE(form->txInfo()->toPlainText(), QStringLiteral("Row 2: Row is incomplete"));
    // Opened without the focus, the transcriber goes on typing in the main
    // window.
    QVERIFY(mainWindow.isActiveWindow());
    // Closes the window so it does not remain open in the next case.
    service.closeSaveResults();
}

void tst_MessageWindows::saveResultsReplacedAndClosed()
{
    QtMessageService service;
    service.saveResults(QStringLiteral("Your file has been saved."), QStringLiteral("first"),
                        false);
    // value(0) gives null when no window is open, which the QVERIFY below catches.
    const QPointer<frmMessage> first = saveResultsWindows().value(0);
    QVERIFY(first);

    // The next save's window replaces it, and may take the focus.
    service.saveResults(QStringLiteral("Your data has NOT been saved"), QStringLiteral("second"),
                        true);
    // The guarded pointer clears only once the old window is destroyed, so QTRY_VERIFY keeps
    // processing events until it does or times out.
    QTRY_VERIFY(!first);
    const QPointer<frmMessage> second = saveResultsWindows().value(0);
    QVERIFY(second);
    QCOMPARE(saveResultsWindows().size(), 1);
    // Called with true, the new window becomes active and its button gets the focus.
    QVERIFY(QTest::qWaitForWindowActive(second, kHangMsecs));
    QCOMPARE(QApplication::focusWidget(), second->Command1());

    // Its button closes it for good.
    QTest::mouseClick(second->Command1(), Qt::LeftButton);
    QTRY_VERIFY(!second);

    // So does the next save, before it writes.
    service.saveResults(QStringLiteral("Your file has been saved."), QStringLiteral("third"),
                        false);
    const QPointer<frmMessage> third = saveResultsWindows().value(0);
    QVERIFY(third);
    service.closeSaveResults();
    QTRY_VERIFY(!third);
    // Calling it again with no window open is expected to do nothing and not fail.
    service.closeSaveResults(); // none open: nothing happens
}

// ---- the standard box and the input box -----------------------------------

void tst_MessageWindows::messageBoxStyles_data()
{
    // style is the number passed to the service; the other columns are the QMessageBox it should
    // build and the Mb value it should return.
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("defaultButton");
    QTest::addColumn<KeyList>("keys");
    QTest::addColumn<int>("answer");

    // The rows pair the style numbers with boxes: 0 to 5 choose the buttons, 16, 32, 48 and 64 the
    // icon, and 256 or 512 make the second or third button the default.
    const int yesNo = QMessageBox::Yes | QMessageBox::No;
    const int yesNoCancel = yesNo | QMessageBox::Cancel;
    const int abortRetryIgnore = QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
    const KeyList enter{Qt::Key_Return};
    const KeyList esc{Qt::Key_Escape};

    QTest::newRow("exclamation-ok") << 48 << int(QMessageBox::Warning) << int(QMessageBox::Ok)
                                    << int(QMessageBox::Ok) << enter << int(Mb::Ok);
    QTest::newRow("ok-only-esc-answers-ok") << 0 << int(QMessageBox::NoIcon)
                                            << int(QMessageBox::Ok) << int(QMessageBox::Ok)
                                            << esc << int(Mb::Ok);
    QTest::newRow("question-yes-no-default-yes") << 36 << int(QMessageBox::Question) << yesNo
                                                 << int(QMessageBox::Yes) << enter << int(Mb::Yes);
    QTest::newRow("yes-no-esc-answers-no") << 36 << int(QMessageBox::Question) << yesNo
                                           << int(QMessageBox::Yes) << esc << int(Mb::No);
    QTest::newRow("yes-no-second-default") << 4 + 32 + 256 << int(QMessageBox::Question) << yesNo
                                           << int(QMessageBox::No) << enter << int(Mb::No);
    // 4131 is 4096 + 32 + 3, and the box expected is the one that 32 + 3 alone would give.
    QTest::newRow("system-modal-yes-no-cancel") << 4131 << int(QMessageBox::Question)
                                                << yesNoCancel << int(QMessageBox::Yes) << enter
                                                << int(Mb::Yes);
    // 3 + 48 is a Warning box with yes, no and cancel, and Esc answers Cancel.
    QTest::newRow("yes-no-cancel-esc-answers-cancel")
        << 3 + 48 << int(QMessageBox::Warning) << yesNoCancel << int(QMessageBox::Yes) << esc
        << int(Mb::Cancel);
    QTest::newRow("yes-no-cancel-third-default")
        << 3 + 512 << int(QMessageBox::NoIcon) << yesNoCancel << int(QMessageBox::Cancel) << enter
        << int(Mb::Cancel);
    QTest::newRow("ok-cancel-esc-answers-cancel")
        << 1 + 64 << int(QMessageBox::Information)
        << int(QMessageBox::Ok | QMessageBox::Cancel) << int(QMessageBox::Ok) << esc
        << int(Mb::Cancel);
    QTest::newRow("retry-cancel-critical") << 5 + 16 << int(QMessageBox::Critical)
                                           << int(QMessageBox::Retry | QMessageBox::Cancel)
                                           << int(QMessageBox::Retry) << enter << int(Mb::Retry);
    // Esc must not take the Abort answer that QMessageBox would give it.
    QTest::newRow("abort-retry-ignore-esc-does-nothing")
        << 2 + 16 + 512 << int(QMessageBox::Critical) << abortRetryIgnore
        << int(QMessageBox::Ignore) << KeyList{Qt::Key_Escape, Qt::Key_Return} << int(Mb::Ignore);
}

// Each row checks the box the service builds while it is shown, then types the row's keys.
void tst_MessageWindows::messageBoxStyles()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(int, defaultButton);
    QFETCH(KeyList, keys);
    QFETCH(int, answer);

    QtMessageService service;
    bool checked = false;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        QCOMPARE(box->windowTitle(), QStringLiteral("Pelkar"));
        // The CR LF in the prompt is shown as a single line break.
        QCOMPARE(box->text(), QStringLiteral("Line one\nLine two"));
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(int(box->standardButtons()), buttons);
        // The style's default-button number picks which standard button becomes the default.
        QCOMPARE(box->defaultButton(), box->button(QMessageBox::StandardButton(defaultButton)));
        // The default button holds the focus, so Enter answers it.
        QCOMPARE(QApplication::focusWidget(), box->defaultButton());
        // Set just before the keys are typed; a failed check returns from the lambda only, the
        // keys are not typed, and the safety timer then closes the box.
        checked = true;
        pressKeys(keys);
    });
    QCOMPARE(service.messageBox(QStringLiteral("Line one\r\nLine two"), style,
                                QStringLiteral("Pelkar")),
             answer);
    // Proves the checks ran in a shown box and were not skipped by a box that never appeared.
    QVERIFY(checked);
}

void tst_MessageWindows::inputBox_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("result");

    QTest::newRow("enter-gives-text") << "Hyde" << int(Qt::Key_Return) << true << "Hyde";
    // Nothing typed keeps the suggested "Ashton", which Return then accepts.
    QTest::newRow("enter-on-default-gives-default") << "" << int(Qt::Key_Return) << true << "Ashton";
    // Esc gives no value at all, not an empty string.
    QTest::newRow("esc-cancels") << "Hyde" << int(Qt::Key_Escape) << false << "";
}

void tst_MessageWindows::inputBox()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(bool, answered);
    QFETCH(QString, result);

    QtMessageService service;
    whenModal<QInputDialog>([&](QInputDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Find"));
        QCOMPARE(dialog->labelText(), QStringLiteral("Find which district?"));
        auto *edit = dialog->findChild<QLineEdit *>();
        QVERIFY(edit);
        if (!typed.isEmpty()) {
            // The suggestion is selected first, so the typed text replaces it instead of being
            // added to it.
            edit->selectAll();
            QTest::keyClicks(edit, typed);
        }
        pressKeys({key});
    });
    const auto text = service.inputBox(QStringLiteral("Find which district?"),
                                       QStringLiteral("Find"), QStringLiteral("Ashton"));
    // has_value tells a cancelled box from an accepted one, even when the accepted text is empty.
    QCOMPARE(text.has_value(), answered);
    if (answered)
        QCOMPARE(*text, result);
}

void tst_MessageWindows::installQtServicesInstallsEveryKind()
{
    // Replaces the installed services with the Qt ones, which every check below finds through
    // Services.
    installQtServices();
    QVERIFY(dynamic_cast<QtMessageService *>(&Services::messages()));
    QVERIFY(dynamic_cast<QtDialogService *>(&Services::dialogs()));
    QVERIFY(dynamic_cast<QtInputService *>(&Services::input()));
    QVERIFY(dynamic_cast<QtClock *>(&Services::clock()));
    QVERIFY(dynamic_cast<QtScreenMetrics *>(&Services::screen()));
    // Puts the scripted services back and takes the new handle, so later cases that use `script`
    // do not show real windows.
    script = installScriptedServices();
}

// A message box's icon has as many pixels as the screen shows it in: on a
// screen at 200% a 32-pixel icon is drawn in 64 device pixels, not a 32-pixel
// picture blown up. (Run at QT_SCALE_FACTOR=2 too.)
void tst_MessageWindows::messageIconsHaveTheScreensPixels_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("icon");
    QTest::newRow("stop") << int(Mb::Critical) << int(Mb::IconStop);
    QTest::newRow("question") << int(Mb::Question) << int(Mb::IconQuestion);
    QTest::newRow("exclamation") << int(Mb::Exclamation) << int(Mb::IconExclamation);
    QTest::newRow("information") << int(Mb::Information) << int(Mb::IconInformation);
}

void tst_MessageWindows::messageIconsHaveTheScreensPixels()
{
    QFETCH(int, style);
    QFETCH(int, icon);
    // A failed check returns from this lambda only, and the failure is still recorded for the row;
    // for example a 32-pixel icon at a ratio of 2 should be a 64 × 64 pixmap.
    const auto sharp = [](const QPixmap &pixmap, int size, qreal ratio) {
        QVERIFY(!pixmap.isNull());
        QCOMPARE(pixmap.devicePixelRatio(), ratio);
        QCOMPARE(pixmap.size(), QSize(size, size) * ratio);
    };
    frmCustomMessageBox custom(QStringLiteral("Save the batch?"), icon, QString(),
                               {QStringLiteral("OK")});
    // The custom box's icon is 32 logical pixels at the form's own device pixel ratio.
    sharp(custom.iconPixmap(), 32, custom.devicePixelRatioF());

    QtMessageService service;
    bool checked = false;
    whenModal<QMessageBox>([&](QMessageBox *box) {
        // Qt's message box gives its icon label this object name, and the test finds the label by
        // it.
        const auto *label = box->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        QVERIFY(label);
        QCOMPARE(int(box->icon()) != int(QMessageBox::NoIcon), true);
        // The expected size comes from the box's own style, not from a fixed number.
        const int size = box->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, box);
        sharp(label->pixmap(), size, box->devicePixelRatioF());
        checked = true;
        // Closes the box so messageBox returns.
        box->accept();
    });
    // Only the icon is checked here, so the answer is ignored.
    service.messageBox(QStringLiteral("Save the batch?"), style, QStringLiteral("Pelkar"));
    QVERIFY(checked);
}

// ---- the texts' own lines, in every window the service shows -----------------

namespace {

// What a window showed of its text, read while it was open.
struct ShownText
{
    // The window as it was drawn, grabbed while it was open.
    QImage picture;
    bool found = false;    // the text's widget was there, holding the text
    int windowWidth = 0;   // with its frame
    int screenWidth = 0;   // the screen's available width
    int textRoom = 0;      // the width the text's lines are laid out in
    int widestLine = 0;    // the text's widest line
    int asWritten = 0;     // the text laid out in its own lines only
    int laidOut = 0;       // the text as the window lays it out
    bool cutOff = false;   // part of a label's text falls outside it
};

// A label's text: its height laid out at the label's width, against the
// same text in its own lines only.
void readLabel(const QLabel *label, const QString &text, ShownText &shown)
{
    // The label has to hold the text exactly as MessageDisplayText gives it; otherwise nothing
    // else is measured and found stays false.
    const QString lines = MessageDisplayText(text);
    shown.found = label && label->isVisible() && label->text() == lines;
    if (!shown.found)
        return;
    // A non-wrapping copy with the same font, format, margin and indent measures the text broken
    // only at its own line breaks.
    QLabel asWritten;
    asWritten.setFont(label->font());
    asWritten.setTextFormat(label->textFormat());
    asWritten.setTextInteractionFlags(label->textInteractionFlags());
    asWritten.setMargin(label->margin());
    asWritten.setIndent(label->indent());
    asWritten.setWordWrap(false);
    asWritten.setText(lines);
    // At the real label's width the copy's height stands for the text's own lines, and the real
    // label's height for its lines after any extra wrapping.
    shown.asWritten = asWritten.heightForWidth(label->width());
    shown.laidOut = label->heightForWidth(label->width());
    // The label is smaller than its text needs, so part of the text is not shown.
    shown.cutOff = label->height() < shown.laidOut;
    // The width the lines actually get: the contents rectangle minus the margin on both sides.
    shown.textRoom = label->contentsRect().width() - 2 * label->margin();
    shown.widestLine = WidestLine(label->fontMetrics(), lines);
}

// An information box's text: the lines its blocks are laid out in, against
// one line a block.
void readInfoBox(const QPlainTextEdit *box, const QString &text, ShownText &shown)
{
    shown.found = box && box->isVisible() && box->toPlainText() == MessageDisplayText(text);
    if (!shown.found)
        return;
    // The plain text edit's document is laid out by QPlainTextDocumentLayout, whose blocks are the
    // text's own lines.
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(box->document()->documentLayout());
    for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
        // Each block is laid out on request, and asking for its rectangle makes its lineCount
        // valid.
        layout->blockBoundingRect(block); // lays the block out
        // One per block for the text as written, and every laid-out line for the text as shown:
        // three blocks where one wraps once give 3 against 4.
        ++shown.asWritten;
        shown.laidOut += block.layout()->lineCount();
    }
    // The viewport's width less the document margin on each side, rounded up so the room is never
    // overstated.
    shown.textRoom =
        box->viewport()->width() - 2 * int(std::ceil(box->document()->documentMargin()));
    shown.widestLine = WidestLine(box->fontMetrics(), MessageDisplayText(text));
}

} // namespace

void tst_MessageWindows::windowsKeepTheTextsOwnLines_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("textName");
    QTest::addColumn<bool>("fitsScreen");

    // Five windows by three texts make fifteen rows, and only the over-wide line is expected not
    // to fit.
    for (const char *window : {"standard-box", "custom-box", "popup", "notice-result",
                               "notice-information"}) {
        QTest::addRow("%s-welcome", window) << QString::fromLatin1(window) << "welcome" << true;
        QTest::addRow("%s-first-run-question", window)
            << QString::fromLatin1(window) << "first-run-question" << true;
        QTest::addRow("%s-line-wider-than-the-screen", window)
            << QString::fromLatin1(window) << "line-wider-than-the-screen" << false;
    }
}

void tst_MessageWindows::windowsKeepTheTextsOwnLines()
{
    QFETCH(QString, window);
    QFETCH(QString, textName);
    QFETCH(bool, fitsScreen);

    QString text;
    if (textName == QLatin1String("welcome")) {
        text = WelcomeText();
    } else if (textName == QLatin1String("first-run-question")) {
        // The question as the program asks it on its first run.
        script->answer(QStringLiteral("Use Default"));
        Project project;
        QVERIFY(project.GetPathToFolders());
        // Exactly one question was asked, and its prompt becomes the text under test.
        QCOMPARE(script->records().size(), 1);
        text = script->records().first().prompt;
        QVERIFY(text.startsWith(QLatin1String("In version 7")));
    } else {
        QString words;
        // The 32-character phrase is added until the line reaches 400 characters, which takes 13
        // copies, 416 characters.
        while (words.size() < 400)
            words += QStringLiteral("far too many words for one line ");
        text = QStringLiteral("A short line first.\r\n") + words
               + QStringLiteral("\r\nAnd a short line last.");
    }
    // The text has to have its own lines, since the checks compare its own lines against the lines
    // the window shows.
    QVERIFY(HasOwnLines(text));

    ShownText shown;
    // QDialog matches each of the five windows, so one poller serves every row and picks the
    // reader by the window name.
    whenModal<QDialog>([&](QDialog *dialog) {
        shown.picture = dialog->grab().toImage();
        // frameGeometry includes the window frame, to match what the screen has to hold.
        shown.windowWidth = dialog->frameGeometry().width();
        shown.screenWidth = dialog->screen()->availableGeometry().width();
        if (window == QLatin1String("standard-box"))
            readLabel(dialog->findChild<QLabel *>(QStringLiteral("qt_msgbox_label")), text, shown);
        else if (window == QLatin1String("custom-box"))
            readLabel(dialog->findChild<QLabel *>(QStringLiteral("lblCaption")), text, shown);
        else if (window == QLatin1String("popup"))
            readLabel(dialog->findChild<QLabel *>(QStringLiteral("Label1")), text, shown);
        else if (window == QLatin1String("notice-result"))
            readLabel(dialog->findChild<QLabel *>(QStringLiteral("lbResult")), text, shown);
        else
            readInfoBox(dialog->findChild<QPlainTextEdit *>(QStringLiteral("txInfo")), text, shown);
        // Accepted closes whichever window is open, so the service call below returns.
        dialog->done(QDialog::Accepted);
    });

    QtMessageService service;
    // Each window is opened through the service, as the program opens it, with its text in the
    // place the row names.
    if (window == QLatin1String("standard-box"))
        service.messageBox(text, Mb::Information, kProductName);
    else if (window == QLatin1String("custom-box"))
        service.customBox(text, Mb::IconInformation, kProductName,
                          {QStringLiteral("Use Default"), QStringLiteral("Locate a New Folder")});
    else if (window == QLatin1String("popup"))
        service.popup(text, false, QColor());
    else if (window == QLatin1String("notice-result"))
        service.notice(text, QStringLiteral("Row 12: Out of Sequence"));
    else
        service.notice(QStringLiteral("Your file has been saved"), text);

    // Kept for a look at the windows themselves; PELKAR_SHOTS names a folder
    // that outlives the test.
    const QString folder = qEnvironmentVariable("PELKAR_SHOTS", homePath(QStringLiteral("shots")));
    // The folder is made if it is missing, and the picture is saved whether or not the checks
    // below pass.
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!shown.picture.isNull());
    // Each file is named after the row's data tag, so every row keeps its own picture.
    QVERIFY(shown.picture.save(
        QDir(folder).filePath(QString::fromLatin1(QTest::currentDataTag()) + QLatin1String(".png"))));

    QVERIFY2(shown.found, "the window does not show the text");
    // The message prints both widths when the window is wider than the screen.
    QVERIFY2(shown.windowWidth <= shown.screenWidth,
             qPrintable(QStringLiteral("%1 > %2").arg(shown.windowWidth).arg(shown.screenWidth)));
    // Checked in both branches: the label is never too small for its text, even when a line has to
    // wrap.
    QVERIFY(!shown.cutOff);
    if (fitsScreen) {
        // No line is broken again, and the window is as wide as the widest.
        QCOMPARE(shown.laidOut, shown.asWritten);
        QVERIFY2(shown.textRoom >= shown.widestLine,
                 qPrintable(QStringLiteral("%1 < %2").arg(shown.textRoom).arg(shown.widestLine)));
    } else {
        // Only the line wider than the screen wraps, within the screen.
        QVERIFY(shown.laidOut > shown.asWritten);
    }
}

PELKAR_TEST(tst_MessageWindows)
#include "tst_MessageWindows.moc"
