// Re-casing a whole column of entries after its case option changed, and
// the question asked before it.

#include "PelkarTest.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/clsEvents.h"
#include "grid/FlexGrid.h"
#include "transcription/Transcription.h"

#include <memory>

// Runs Transcription::ConvertColumn over a real grid and checks the counts and cells it leaves,
// plus the wording of ColumnCaseQuestion. Row 1 holds a page line, and data lines start at row 2.
class tst_ColumnCase : public PelkarTest
{
    Q_OBJECT

protected:
    // A births batch with the mother's name: Surname, Forenames, Mother,
    // District, Page.
    void setUpCase() override
    {
        // The events and project globals are created first, because gProject is used on the very
        // next line.
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        gProject->setDataPath(home());
        grid = std::make_unique<FlexGrid>();
        // Six columns, 0 to 5, where column 0 holds row labels. Two rows give a header and the
        // page line at row 1, and fill() later grows the row count.
        grid->setCols(6);
        grid->setRows(2);
        grid->setTextMatrix(1, 1, QStringLiteral("+PAGE,12"));
        t = std::make_unique<Transcription>();
        t->setGrid(grid.get());
        t->setSurnameCol(1);
        t->setForenamesCol(2);
        t->setMotherCol(3);
        // The spouse column is set to 0, the label column, which the absent-column test treats as
        // a column this layout does not have.
        t->setSpouseCol(0);
        // Age at death and date of birth are given -1, so this births layout has neither.
        t->setAaDCol(-1);
        t->setDoBCol(-1);
        t->setDistrictCol(4);
        t->setPageCol(5);
        // The last column is the page column, so column 6 in absentColumnIsLeftAlone lies past the
        // end.
        gLastCol = 5;
    }

    void tearDownCase() override
    {
        // The transcription is released before the grid because it holds a raw pointer to that
        // grid.
        t.reset();
        grid.reset();
    }

    // One grid row per line, its first and chosen cells given.
    void fill(int col, const QStringList &firsts, const QStringList &cells)
    {
        // The row count is two fixed rows plus one per line. For example, three lines give five
        // rows, and the data goes into rows 2 to 4.
        grid->setRows(2 + int(firsts.size()));
        for (int i = 0; i < firsts.size(); ++i) {
            // Column 1 always takes the first texts. When the column under test is 1, those texts
            // are the cells being converted.
            grid->setTextMatrix(2 + i, 1, firsts.at(i));
            // With column 1 under test, the cells list may be empty, as the surname rows pass
            // QStringList{}, so it must not be read.
            if (col != 1)
                grid->setTextMatrix(2 + i, col, cells.at(i));
        }
    }

    QStringList column(int col) const
    {
        QStringList texts;
        // Reading starts at row 2, so the page line in row 1 never appears in the compared list.
        for (int r = 2; r < grid->Rows(); ++r)
            texts << grid->TextMatrix(r, col);
        return texts;
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<Transcription> t;

private slots:
    void convertColumn_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QStringList>("firsts");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QStringList>("expected");
        // The number ConvertColumn returns is the count of cells it rewrote. In mother-name-case,
        // "SMITH-JONES" and "o'brien" change but "" does not, which gives 2.
        QTest::addColumn<int>("changed");
        const QStringList plain{"a", "b", "c"};
        QTest::newRow("mother-name-case")
            << "mother" << "M" << plain << QStringList{"SMITH-JONES", "o'brien", ""}
            << QStringList{"Smith-Jones", "O'Brien", ""} << 2;
        // Lines starting with "#" or "+" are neither converted nor counted, so four lines yield 2
        // changes.
        QTest::newRow("surname-upper-skips-comment-and-page-rows")
            << "surname" << "U"
            << QStringList{"smith", "# torn page", "+PAGE,13", "o'brien"} << QStringList{}
            << QStringList{"SMITH", "# torn page", "+PAGE,13", "O'BRIEN"} << 2;
        // The forenames on the "#" and "+CREDIT" lines stay as they are. Only the SMITH line's
        // "mary ann" is upper-cased, so the count is 1.
        QTest::newRow("forenames-of-a-comment-row-stay")
            << "forenames" << "U" << QStringList{"# note", "SMITH", "+CREDIT"}
            << QStringList{"mary", "mary ann", "ann"} << QStringList{"mary", "MARY ANN", "ann"}
            << 1;
        QTest::newRow("district-lower") << "district" << "L" << plain
                                        << QStringList{"St. Helens,9b", "LEEDS,9b", "BATH"}
                                        << QStringList{"st. helens,9b", "leeds,9b", "bath"} << 3;
        // With neither the upper nor the lower flag set, districts are name-cased and the text
        // after the comma is kept. "Leeds" is already in that case, so only 2 of the 3 cells
        // change.
        QTest::newRow("district-name-case-when-no-option")
            << "district" << "" << plain << QStringList{"ST. HELENS,9b", "Leeds", "bath,5c"}
            << QStringList{"St. Helens,9b", "Leeds", "Bath,5c"} << 2;
        QTest::newRow("already-in-case-changes-nothing")
            << "surname" << "M" << QStringList{"Smith", "O'Brien"} << QStringList{}
            << QStringList{"Smith", "O'Brien"} << 0;
    }
    void convertColumn()
    {
        QFETCH(QString, field);
        QFETCH(QString, option);
        QFETCH(QStringList, firsts);
        QFETCH(QStringList, cells);
        QFETCH(QStringList, expected);
        QFETCH(int, changed);
        // The surname column is the default, and the other fields move it.
        int col = 1;
        if (field == QLatin1String("surname")) {
            gProject->setSurnameCase(option);
        } else if (field == QLatin1String("forenames")) {
            col = 2;
            gProject->setForenameCase(option);
        } else if (field == QLatin1String("mother")) {
            col = 3;
            gProject->setMotherNameCase(option);
        } else {
            col = 4;
            // Districts take two flags rather than a letter option, so an empty option clears
            // both.
            gProject->setDistrictUpper(option == QLatin1String("U"));
            gProject->setDistrictLower(option == QLatin1String("L"));
        }
        fill(col, firsts, cells);
        QCOMPARE(t->ConvertColumn(col), changed);
        QCOMPARE(column(col), expected);
        // The page line of row 1 is never touched.
        QCOMPARE(grid->TextMatrix(1, 1), QStringLiteral("+PAGE,12"));
    }

    // A column the batch does not have (the spouse's in this layout) leaves
    // every cell alone, the row labels of column 0 among them.
    void absentColumnIsLeftAlone_data()
    {
        QTest::addColumn<int>("col");
        // Column 0 is the label column, -1 is an absent age column, and 6 lies past gLastCol.
        QTest::newRow("spouse-absent") << 0;
        QTest::newRow("age-absent") << -1;
        QTest::newRow("past-the-last") << 6;
    }
    void absentColumnIsLeftAlone()
    {
        QFETCH(int, col);
        // Upper-case is set for surnames so that any stray conversion of column 1 would show up in
        // the compared text.
        gProject->setSurnameCase(QStringLiteral("U"));
        fill(1, {"smith", "jones"}, {});
        // A label placed in column 0 exposes any conversion of the label column itself.
        grid->setTextMatrix(2, 0, QStringLiteral("row a"));
        QCOMPARE(t->ConvertColumn(col), 0);
        QCOMPARE(column(1), (QStringList{"smith", "jones"}));
        QCOMPARE(grid->TextMatrix(2, 0), QStringLiteral("row a"));
    }

    void question_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("toUpper");
        QTest::addColumn<bool>("toLower");
        QTest::addColumn<QString>("expected");
        // The target wording follows the flags: upper gives "UPPERCASE", lower gives "lower case",
        // and neither gives "Mixed Case".
        QTest::newRow("upper") << "Surnames" << true << false
                               << "Would you like to change the Surnames already entered to "
                                  "UPPERCASE";
        QTest::newRow("lower") << "Mother Names" << false << true
                               << "Would you like to change the Mother Names already entered to "
                                  "lower case";
        QTest::newRow("mixed") << "Districts" << false << false
                               << "Would you like to change the Districts already entered to "
                                  "Mixed Case";
    }
    void question()
    {
        QFETCH(QString, label);
        QFETCH(bool, toUpper);
        QFETCH(bool, toLower);
        QFETCH(QString, expected);
        // ColumnCaseQuestion is static and builds the text from its three arguments alone, with no
        // grid.
        QCOMPARE(Transcription::ColumnCaseQuestion(label, toUpper, toLower), expected);
    }
};

PELKAR_TEST(tst_ColumnCase)
#include "tst_ColumnCase.moc"
