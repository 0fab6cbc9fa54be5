// The window the application counts as having the keyboard always has a
// window of the system behind it: a window the program closes while the
// system is still handing it the keyboard must not be left as the focus
// window without one, as Qt's next activation of any window looks into it.

#include "PelkarTest.h"

#include "core/WindowFrame.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWindow>

#include <memory>

class tst_FocusWindow : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override { GuardFocusWindow(); }

private slots:
    void lateKeyboardForAClosedWindow_data()
    {
        QTest::addColumn<bool>("deleteLater");
        // The header form after its OK and the message's OK: closed at
        // once, deleted once the main window is up.
        QTest::newRow("closed-deleted-later") << true;
        // A window closed and kept to be shown again (the scan viewer).
        QTest::newRow("closed-kept") << false;
    }

    void lateKeyboardForAClosedWindow()
    {
        QFETCH(bool, deleteLater);
        auto main = std::make_unique<QLineEdit>();
        main->setWindowTitle(QStringLiteral("main"));
        QPointer<QLineEdit> closing = new QLineEdit(main.get());
        closing->setWindowFlag(Qt::Window);
        closing->setWindowTitle(QStringLiteral("closing"));
        closing->show();
        QVERIFY(QTest::qWaitForWindowExposed(closing));

        // The system's word that the window has the keyboard is on its way
        // as the program closes it.
        closing->activateWindow();
        closing->close();
        if (deleteLater)
            closing->deleteLater();
        QVERIFY(!closing->windowHandle()->handle());
        // Before the deferred delete: the word arrives while the window is
        // still there.
        QCoreApplication::processEvents(QEventLoop::AllEvents);

        QWindow *focus = QGuiApplication::focusWindow();
        QVERIFY2(!focus || focus->handle(),
                 "the focus window has no window of the system behind it");

        // The main window comes up and takes the keyboard as usual.
        main->show();
        main->activateWindow();
        QTRY_VERIFY(main->isActiveWindow());
        QTRY_VERIFY(main->hasFocus());
        QTest::keyClicks(main.get(), QStringLiteral("Ab"));
        QCOMPARE(main->text(), QStringLiteral("Ab"));
        if (deleteLater)
            QTRY_VERIFY(!closing);
    }
};

PELKAR_TEST(tst_FocusWindow)
#include "tst_FocusWindow.moc"
