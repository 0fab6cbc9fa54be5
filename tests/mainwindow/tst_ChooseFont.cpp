// The font and colour choosers over the dialog service, and the reading of
// the pick list's row count.

#include "PelkarTest.h"

#include "windows/Choose_Font.h"

#include <QColor>
#include <QFont>

class tst_ChooseFont : public PelkarTest
{
    Q_OBJECT

private slots:
    // Each row pairs a typed answer with the kind and row count ReadPickRowsAnswer must return;
    // rows stays 0 whenever the kind is not Rows. Halves round to even: "12.5" gives 12 and "13.5"
    // gives 14. "0.5" rounds to 0 and "999.5" to 1000, and both are out of range, while "998.5"
    // rounds to 998 and is accepted.
    void pickRowsAnswer_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rows");
        // The kinds are kept as plain ints because the data column is int; the test compares them
        // through int(read.kind).
        const int range = PickRowsAnswer::OutOfRange;
        const int number = PickRowsAnswer::NotANumber;
        const int ok = PickRowsAnswer::Rows;
        // An empty answer is its own kind, Nothing. It is not treated like "   ", which reads as
        // NotANumber.
        QTest::newRow("empty-does-nothing") << "" << int(PickRowsAnswer::Nothing) << 0;
        QTest::newRow("blanks-around") << " 12 " << ok << 12;
        QTest::newRow("half-down-to-even") << "12.5" << ok << 12;
        QTest::newRow("half-up-to-even") << "13.5" << ok << 14;
        QTest::newRow("half-rounds-to-zero") << "0.5" << range << 0;
        QTest::newRow("top-half-rounds-past") << "999.5" << range << 0;
        QTest::newRow("just-under-top") << "998.5" << ok << 998;
        QTest::newRow("negative") << "-3" << range << 0;
        QTest::newRow("exponent") << "1e2" << ok << 100;
        QTest::newRow("too-large-to-hold") << "1e400" << range << 0;
        QTest::newRow("many-digits") << "123456789012345678901234567890" << range << 0;
        QTest::newRow("blanks-only") << "   " << number << 0;
        QTest::newRow("letters-after") << "12abc" << number << 0;
        QTest::newRow("comma-decimal") << "12,5" << number << 0;
    }
    void pickRowsAnswer()
    {
        QFETCH(QString, answer);
        QFETCH(int, kind);
        QFETCH(int, rows);
        // The raw text goes in untouched, so trimming the blanks around " 12 " is left to
        // ReadPickRowsAnswer.
        const PickRowsAnswer read = ReadPickRowsAnswer(answer);
        QCOMPARE(int(read.kind), kind);
        QCOMPARE(read.rows, rows);
    }

    // Confirmed: the font's values and its colour come back, the size in
    // whole points. A cancel at either step leaves the choice as it was.
    void chooseFont_data()
    {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<bool>("confirmed");
        QFont bold(QStringLiteral("Serif"));
        bold.setPointSizeF(9.5);
        bold.setBold(true);
        // The confirmed case answers the font dialog with a whole font string and then the colour
        // dialog with "#102030". That colour is expected back as 0x302010, with the bytes in
        // reverse order, and the 9.5 point size as 10.
        QTest::newRow("confirmed") << QStringList{bold.toString(), "#102030"} << true;
        QTest::newRow("font-cancelled") << QStringList{"<cancel>"} << false;
        QTest::newRow("colour-cancelled") << QStringList{bold.toString(), "<cancel>"} << false;
    }
    void chooseFont()
    {
        QFETCH(QStringList, answers);
        QFETCH(bool, confirmed);
        // The script answers the dialogs in turn and records each dialog shown. So the record
        // count equals the answer count: a cancelled font dialog never opens the colour chooser.
        script->answer(answers);
        // The fields run name, size, bold, italic, colour. The stored 0x0000FF is offered to the
        // colour dialog as "#ff0000", again with the bytes reversed.
        FontChoice font{QStringLiteral("Sans"), 8, false, true, 0x0000FF};
        QCOMPARE(ChooseFontDialog(font), confirmed);
        QCOMPARE(script->records().size(), answers.size());
        // The chooser opens on the font and colour given.
        QCOMPARE(script->records().at(0).kind, QStringLiteral("chooseFont"));
        QFont shown;
        QVERIFY(shown.fromString(script->records().at(0).info));
        QCOMPARE(shown.pointSize(), 8);
        QVERIFY(shown.italic());
        if (answers.size() > 1)
            QCOMPARE(script->records().at(1).info, QStringLiteral("#ff0000"));
        if (confirmed) {
            QCOMPARE(font.size, 10);
            QVERIFY(font.bold);
            QVERIFY(!font.italic);
            QCOMPARE(font.colour, 0x302010);
        } else {
            QCOMPARE(font.name, QStringLiteral("Sans"));
            QCOMPARE(font.size, 8);
            QVERIFY(!font.bold);
            QVERIFY(font.italic);
            QCOMPARE(font.colour, 0x0000FF);
        }
    }

    void chooseColour()
    {
        // "#00ff80" must come back as 0x80FF00, the same reversed byte order as the font test. A
        // cancel returns false and leaves the colour as it was.
        int colour = 0x0000FF;
        script->answer(QStringLiteral("<cancel>"));
        QVERIFY(!ChooseColourDialog(colour));
        QCOMPARE(colour, 0x0000FF);
        script->answer(QStringLiteral("#00ff80"));
        QVERIFY(ChooseColourDialog(colour));
        QCOMPARE(colour, 0x80FF00);
    }
};

PELKAR_TEST(tst_ChooseFont)
#include "tst_ChooseFont.moc"
