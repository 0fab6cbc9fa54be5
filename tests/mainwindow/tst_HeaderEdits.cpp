// Edit Header Details on the open batch through the real main window, as a
// transcriber uses it: the event type chosen from its list with the keys,
// and the form opened and closed again and again in one sitting.

#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "core/VbHelpers.h"
#include "header/HeaderRules.h"
#include "header/frmHeader.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>

class tst_HeaderEdits : public MainWindowFixture
{
    Q_OBJECT

    // The main window on a copy of a fixture batch.
    void startOn(const QString &fixture, const QString &name)
    {
        script->answer({QStringLiteral("Use Default"), QStringLiteral("Ok")});
        window = std::make_unique<Form1>();
        QVERIFY(window->Load());
        window->setScanViewer(&scan);
        window->setPasteTexts(&paste);
        QVERIFY(QDir().mkpath(gProject->SavePath()));
        batch = QDir(gProject->SavePath()).filePath(name);
        QFile::remove(batch);
        QVERIFY(QFile::copy(TestFiles::fixture(fixture + QStringLiteral("/input.ZEL")), batch));
        QVERIFY(QFile::setPermissions(batch, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(window->LoadFile(batch));
        script->clearRecords();
    }

    frmHeader *openHeaderForm()
    {
        script->answer(QStringLiteral("Ok")); // the copy kept of the batch
        window->MenuItem(QStringLiteral("mnuEditHeader"))->trigger();
        auto *form = qobject_cast<frmHeader *>(window->headerForm());
        if (form)
            script->clearRecords();
        return form;
    }

    void cancel(frmHeader *form)
    {
        QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
        QTRY_VERIFY(!window->headerForm());
    }

private slots:
    // The list opened with F4, moved in with the arrows and closed with
    // Enter on an item: the batch's own event type chosen again shows the
    // note its rules give, as any other choice does.
    void eventTypeChosenFromTheList_data()
    {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QStringList>("prompts");

        const QString deathsNote = QStringLiteral(
            "Death entries prior to 1969 Q2 held a field Age at Death, from then this\r\n"
            "was replaced with Date of Birth.  If you go from one year range to the other then\r\n"
            "the field will contain incorrect values.\r\n\r\n"
            "Please be sure that you really want to do this.");
        QTest::newRow("deaths-chosen-again-on-a-deaths-batch")
            << "batch-deaths-age-film" << "1950D1E0201.ZEL" << "" << QStringList{deathsNote};
        QTest::newRow("births-chosen-again-on-a-births-batch")
            << "batch-births-plain-fiche" << "1905B1A0012.ZEL" << "" << QStringList();
        QTest::newRow("deaths-chosen-on-a-births-batch")
            << "batch-births-plain-fiche" << "1905B1A0012.ZEL" << "D"
            << QStringList{QStringLiteral(
                   "Converting to Death Event will result in problems in any data already "
                   "entered in this batch.\r\nThe field, Age at Death,or , Date of Birth will be "
                   "blank.\r\n\r\nPlease be sure that you really want to do this.")};
    }

    void eventTypeChosenFromTheList()
    {
        QFETCH(QString, fixture);
        QFETCH(QString, name);
        QFETCH(QString, moves);
        QFETCH(QStringList, prompts);
        startOn(fixture, name);
        frmHeader *form = openHeaderForm();
        QVERIFY(form);
        QComboBox *list = form->cboEvent();
        const int before = list->currentIndex();
        list->setFocus(Qt::TabFocusReason);
        QTest::keyClick(list, Qt::Key_F4);
        QTRY_VERIFY(list->view()->isVisible());
        for (const QChar move : moves)
            QTest::keyClick(list->view(), move == u'D' ? Qt::Key_Down : Qt::Key_Up);
        script->answer(QStringList(prompts.size(), QStringLiteral("Ok")));
        QTest::keyClick(list->view(), Qt::Key_Return);
        QTRY_VERIFY(!list->view()->isVisible());
        QCOMPARE(list->currentIndex(), before + int(moves.count(u'D')) - int(moves.count(u'U')));

        QStringList asked;
        for (const MessageRecord &r : script->records())
            asked << r.prompt;
        QCOMPARE(asked, prompts);
        cancel(form);
    }

    // Each Edit Header Details makes the form afresh, and every field
    // entered changes two fields' colours. The style keeps what it draws
    // under each palette (and the palette key's text for the rest of the
    // run), so the form's controls are drawn with the palettes the first
    // form had: none of the fields, buttons or the background takes a
    // palette of its own, and the fields still show the colour of their
    // state. (The labels' own palettes fill them; the style keeps nothing
    // of theirs.)
    void headerEditsDrawWithTheFirstFormsPalettes()
    {
        startOn(QStringLiteral("batch-births-plain-fiche"), batchName());
        const auto palettesOf = [](QWidget *form) {
            QSet<qint64> keys{form->palette().cacheKey()};
            for (QWidget *w : form->findChildren<QWidget *>()) {
                if (!qobject_cast<QLabel *>(w))
                    keys.insert(w->palette().cacheKey());
            }
            return keys;
        };
        const auto colourIn = [](QWidget *box) {
            return QColor(box->grab().toImage().pixel(box->width() - 4, box->height() / 2));
        };
        QSet<qint64> first;
        for (int edit = 1; edit <= 10; ++edit) {
            frmHeader *form = openHeaderForm();
            QVERIFY(form);
            QVERIFY(QTest::qWaitForWindowExposed(form));
            // Through every field and back to the first, so that each takes
            // the colour of the field in hand and gives it back.
            form->cboEvent()->setFocus(Qt::TabFocusReason);
            for (int field = 0; field < 20; ++field)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            form->tbPageLetter()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(form->tbPageLetter(), Qt::Key_Backspace);
            form->tbPage()->setFocus(Qt::TabFocusReason);
            QCOMPARE(colourIn(form->tbPage()), ColorFromVb(HeaderRules::kLightCyan));
            QCOMPARE(colourIn(form->tbPageLetter()), ColorFromVb(HeaderRules::kLightRed));
            // A list shades its colour.
            form->cboEvent()->setFocus(Qt::TabFocusReason);
            const QColor list = colourIn(form->cboEvent());
            QVERIFY2(list.red() + 16 < list.green() && list.red() + 16 < list.blue(),
                     qPrintable(list.name()));
            form->grab();
            const QSet<qint64> keys = palettesOf(form);
            if (edit == 1)
                first = keys;
            else
                QVERIFY2(first.contains(keys), qPrintable(QStringLiteral("edit %1: %2 palettes new")
                                                              .arg(edit)
                                                              .arg((keys - first).size())));
            QTest::keyClick(form->tbPageLetter(), 'A');
            cancel(form);
        }
    }
};

PELKAR_TEST(tst_HeaderEdits)
#include "tst_HeaderEdits.moc"
