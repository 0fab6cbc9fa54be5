// Edit Header Details on the open batch through the real main window, as a
// transcriber uses it: the event type chosen from its list with the keys.

#include "MainWindowFixture.h"
#include "TestFiles.h"

#include "header/frmHeader.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QPushButton>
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
};

PELKAR_TEST(tst_HeaderEdits)
#include "tst_HeaderEdits.moc"
