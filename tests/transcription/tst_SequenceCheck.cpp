// The alphabetical sequence of entries: surname, then forenames, each up to
// its first wildcard, accented letters sorting as plain ones; and the row
// routines the entry boxes and the save use beside it.

#include "PelkarTest.h"
#include "RecordingStatusBar.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "grid/FlexGrid.h"
#include "transcription/Change_Monitor.h"
#include "transcription/Transcription.h"

class tst_SequenceCheck : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        grid = std::make_unique<FlexGrid>();
        // Row numbers, Surname, Forenames, District, Page.
        grid->setCols(5);
        grid->setRows(2);
        // Row 1 holds the first page line, so entries begin at grid row 2.
        grid->setTextMatrix(1, 1, QStringLiteral("+PAGE,1"));
        statusBar = std::make_unique<RecordingStatusBar>();
        transcription = std::make_unique<Transcription>();
        transcription->setGrid(grid.get());
    }

    void tearDownCase() override
    {
        transcription.reset();
        statusBar.reset();
        grid.reset();
    }

    // Writes the rows from grid row 2 on, each "surname|forenames"; returns
    // the grid row of the last one.
    int writeRows(const QStringList &rows)
    {
        // Two fixed rows plus one per entry. Three entries give five rows, and the last entry sits
        // at row 4, which is the value returned.
        grid->setRows(2 + int(rows.size()));
        int row = 2;
        for (const QString &r : rows) {
            const QStringList cells = r.split(u'|');
            // value() gives an empty string for a missing part. An entry with no bar, such as
            // "#ADAMS", therefore leaves column 2 empty.
            grid->setTextMatrix(row, 1, cells.value(0));
            grid->setTextMatrix(row, 2, cells.value(1));
            ++row;
        }
        return row - 1;
    }

    std::unique_ptr<FlexGrid> grid;
    std::unique_ptr<RecordingStatusBar> statusBar;
    std::unique_ptr<Transcription> transcription;

private slots:
    // ---- InSequence ----------------------------------------------------------------

    void inSequence_data()
    {
        // The rows from grid row 2 on; the last one is checked.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("inSequence");

        // Surnames.
        QTest::newRow("later-surname-in-sequence")
            << QStringList{"ADAMS|John", "BAKER|John"} << true;
        // Each row's last entry is checked against the nearest entry above it that can be
        // compared.
        QTest::newRow("earlier-surname-out") << QStringList{"BAKER|John", "ADAMS|John"} << false;
        QTest::newRow("case-ignored-in-surnames")
            << QStringList{"BAKER|John", "adams|John"} << false;
        // Compared whole, SMITH sorts before SMITHSON, so it cannot follow it.
        QTest::newRow("shorter-surname-after-longer-is-out")
            << QStringList{"SMITHSON|John", "SMITH|John"} << false;
        QTest::newRow("longer-surname-after-shorter-is-in")
            << QStringList{"SMITH|John", "SMITHSON|John"} << true;
        // Mc gets no special order: MA sorts before MC, so MACKAY after MCDONALD is out.
        QTest::newRow("mc-and-mac-sort-as-spelt")
            << QStringList{"MCDONALD|John", "MACKAY|John"} << false;
        QTest::newRow("mac-before-mc") << QStringList{"MACKAY|John", "MCDONALD|John"} << true;
        // DE LA RUE becomes DELARUE. After the shared DELA, R follows N, so it comes after
        // DELANEY.
        QTest::newRow("surname-spaces-dropped")
            << QStringList{"DELANEY|John", "DE LA RUE|John"} << true;
        // Both surnames fold to OBRIEN, so the forenames decide, and John before Mary is out.
        QTest::newRow("apostrophe-ignored-same-surname")
            << QStringList{"OBRIEN|Mary", "O'BRIEN|John"} << false;
        // SM1TH folds to SMTH, which sorts after SMITH because T follows I.
        QTest::newRow("digit-dropped-from-key") << QStringList{"SMITH|John", "SM1TH|John"} << true;

        // Accented letters sort as their plain letters.
        QTest::newRow("accented-folds-to-plain")
            << QStringList{"EBERHARD|John", "\u00C9BERT|John"} << true;
        // ÉBERT folds to EBERT. EBE sorts before EBY, so here it is out, while after EBERHARD it
        // is in because T follows H.
        QTest::newRow("accented-out-as-its-plain-letter")
            << QStringList{"EBY|John", "\u00C9BERT|John"} << false;
        // Müller folds to Muller, and with case ignored MUL follows MUD.
        QTest::newRow("lower-case-accent-folds")
            << QStringList{"MUD|John", "M\u00FCller|John"} << true;
        // Émile folds to Emile, which sorts before Emma because i precedes m, so it is out.
        QTest::newRow("accented-forenames-fold")
            << QStringList{"SMITH|Emma", "SMITH|\u00C9mile"} << false;

        // Wildcards: a name is compared up to its first wildcard only.
        QTest::newRow("surname-after-wildcard")
            << QStringList{"SMYTHE|John", "SM*TH|Adam"} << true;
        // Cut to SA, the name is still compared over those two letters. SA sorts before SM, so it
        // is out.
        QTest::newRow("surname-wildcard-prefix-still-compared")
            << QStringList{"SMITH|John", "SA*X|John"} << false;
        // A name cut to nothing has no letters to compare, so it is never out, whatever precedes
        // it.
        QTest::newRow("surname-starting-with-question-mark-never-out")
            << QStringList{"ZULU|John", "?SMITH|John"} << true;
        QTest::newRow("surname-starting-with-list-never-out")
            << QStringList{"ZULU|John", "[AB]CD|John"} << true;
        // The earlier name is cut to SMY, so SMITH is compared over three letters. SMI sorts
        // before SMY, so it is out.
        QTest::newRow("earlier-surname-cut-at-wildcard")
            << QStringList{"SMY_|John", "SMITH|John"} << false;
        QTest::newRow("earlier-surname-cut-then-longer-is-in")
            << QStringList{"SM?TH|John", "SMYTHE|John"} << true;
        QTest::newRow("earlier-surname-starting-with-wildcard")
            << QStringList{"?|John", "ADAMS|John"} << true;
        // Jo* is cut to Jo, and John is compared over the same two letters, so the two are equal.
        QTest::newRow("forenames-cut-to-shorter-equal")
            << QStringList{"SMITH|John", "SMITH|Jo*"} << true;
        QTest::newRow("forenames-cut-to-shorter-out")
            << QStringList{"SMITH|Mary", "SMITH|J*n"} << false;
        QTest::newRow("forenames-starting-with-wildcard-not-compared")
            << QStringList{"SMITH|Mary", "SMITH|?"} << true;
        // SMITH* is cut to SMITH, equal to the row above. The forenames are then not compared, so
        // John after Mary stays in.
        QTest::newRow("surname-cut-skips-forenames")
            << QStringList{"SMITH|Mary", "SMITH*|John"} << true;

        // Forenames within one surname.
        QTest::newRow("earlier-forenames-out") << QStringList{"SMITH|Mary", "SMITH|John"} << false;
        QTest::newRow("later-forenames-in") << QStringList{"SMITH|John", "SMITH|Mary"} << true;
        QTest::newRow("equal-names-in") << QStringList{"SMITH|John", "SMITH|John"} << true;
        QTest::newRow("forenames-case-ignored")
            << QStringList{"SMITH|alan", "SMITH|BOB"} << true;
        // Spaces are kept in forenames. Mary Ann sorts before Maryann because a space sorts before
        // a.
        QTest::newRow("space-sorts-before-letters")
            << QStringList{"SMITH|Maryann", "SMITH|Mary Ann"} << false;
        // A run of spaces folds to one, so both rows give the same key.
        QTest::newRow("inner-spaces-collapsed")
            << QStringList{"SMITH|Mary Ann", "SMITH|Mary    Ann"} << true;
        QTest::newRow("empty-forenames-not-compared")
            << QStringList{"SMITH|Mary", "SMITH|"} << true;
        // A (MALE) or (FEMALE) forename, in any case, is in sequence after any forenames.
        QTest::newRow("male-placeholder-after-forenames")
            << QStringList{"SMITH|Mary", "SMITH|(MALE)"} << true;
        QTest::newRow("female-placeholder-after-forenames")
            << QStringList{"SMITH|Mary", "SMITH|(Female)"} << true;
        // The (FEMALE) row is passed over when looking back, so BAKER is compared with ADAMS, not
        // ZULU.
        QTest::newRow("female-row-never-the-earlier-row")
            << QStringList{"ADAMS|John", "ZULU|(FEMALE)", "BAKER|Mary"} << true;
        QTest::newRow("male-row-skipped-to-the-entry-above")
            << QStringList{"SMITH|Mary", "SMITH|(MALE)", "SMITH|John"} << false;

        // Rows that cannot be compared.
        QTest::newRow("first-entry-has-no-earlier-row") << QStringList{"ZULU|John"} << true;
        // Placeholder rows are passed over, and with nothing else above, ADAMS has no row to
        // compare with.
        QTest::newRow("only-placeholders-above")
            << QStringList{"ZULU|(MALE)", "ADAMS|John"} << true;
        // Comment and page lines, whose surname starts with # or +, are always in sequence
        // themselves.
        QTest::newRow("own-comment-line-in-sequence")
            << QStringList{"ZULU|John", "#ADAMS"} << true;
        QTest::newRow("own-plus-line-in-sequence")
            << QStringList{"ZULU|John", "+PAGE,2"} << true;
        QTest::newRow("comment-line-skipped")
            << QStringList{"SMITH|Mary", "#note", "SMITH|John"} << false;
        // Blanks before # do not hide the comment line. The look-back passes over it and compares
        // John with Mary.
        QTest::newRow("indented-comment-line-skipped")
            << QStringList{"SMITH|Mary", "  #note", "SMITH|John"} << false;
        QTest::newRow("page-line-skipped")
            << QStringList{"SMITH|Mary", "+PAGE,2", "SMITH|John"} << false;
        // The blank row ends the look-back without being compared. ADAMS is never set against
        // ZULU, so it stays in sequence.
        QTest::newRow("blank-earlier-row-not-compared")
            << QStringList{"ZULU|John", "|", "ADAMS|John"} << true;
        // A surname of punctuation only folds to an empty key, which is not compared.
        QTest::newRow("surname-of-punctuation-only")
            << QStringList{"ZULU|John", "--|John"} << true;
    }

    void inSequence()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, inSequence);
        const int row = writeRows(rows);
        QCOMPARE(transcription->InSequence(row), inSequence);
    }

    // ---- The comparison key ------------------------------------------------------------

    void foldTable_data()
    {
        // The range is inclusive: every code from first to last is checked.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QString>("becomes");

        // Each row maps every code in its range to one text; for example, codes 192 to 198 all
        // fold to A.
        QTest::newRow("192-198-capital-a-and-ae") << 192 << 198 << "A";
        QTest::newRow("199-capital-c-cedilla") << 199 << 199 << "C";
        QTest::newRow("200-203-capital-e") << 200 << 203 << "E";
        QTest::newRow("204-207-capital-i") << 204 << 207 << "I";
        QTest::newRow("208-capital-eth") << 208 << 208 << "D";
        QTest::newRow("209-capital-n-tilde") << 209 << 209 << "N";
        QTest::newRow("210-214-capital-o") << 210 << 214 << "O";
        // Three of the folds give a space rather than a letter.
        QTest::newRow("215-multiplication-sign-space") << 215 << 215 << " ";
        QTest::newRow("216-capital-o-stroke") << 216 << 216 << "O";
        QTest::newRow("217-220-capital-u") << 217 << 220 << "U";
        QTest::newRow("221-capital-y-acute") << 221 << 221 << "Y";
        QTest::newRow("222-223-thorn-and-sharp-s-space") << 222 << 223 << " ";
        QTest::newRow("224-230-small-a-and-ae") << 224 << 230 << "a";
        QTest::newRow("231-small-c-cedilla") << 231 << 231 << "c";
        QTest::newRow("232-235-small-e") << 232 << 235 << "e";
        QTest::newRow("236-239-small-i") << 236 << 239 << "i";
        QTest::newRow("240-small-eth-to-o") << 240 << 240 << "o";
        QTest::newRow("241-small-n-tilde") << 241 << 241 << "n";
        QTest::newRow("242-246-small-o") << 242 << 246 << "o";
        QTest::newRow("247-division-sign-space") << 247 << 247 << " ";
        QTest::newRow("248-small-o-stroke") << 248 << 248 << "o";
        QTest::newRow("249-252-small-u") << 249 << 252 << "u";
        QTest::newRow("253-254-small-y-acute-and-thorn") << 253 << 254 << "y";
        QTest::newRow("255-y-diaeresis-to-z") << 255 << 255 << "z";
    }

    void foldTable()
    {
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QString, becomes);
        for (int code = first; code <= last; ++code) {
            // Each code is tested between X and Y, so the result shows both the fold and that its
            // neighbours are left unchanged.
            const QString text = QStringLiteral("X") + QChar(code) + QStringLiteral("Y");
            const QString expected = QStringLiteral("X") + becomes + QStringLiteral("Y");
            // The fold's own spaces stay even where spaces are dropped.
            QCOMPARE(Transcription::FoldNameForSequence(text, true), expected);
            QCOMPARE(Transcription::FoldNameForSequence(text, false), expected);
        }
    }

    void foldNameForSequence_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dropSpaces");
        QTest::addColumn<QString>("key");

        // Case is kept in the key; InSequence ignores case when it compares.
        QTest::newRow("letters-kept-as-typed") << "Smith" << true << "Smith";
        // With dropSpaces set, every space goes, both inside and around the text.
        QTest::newRow("spaces-dropped") << "  de  la Rue " << true << "delaRue";
        // With dropSpaces clear, outer blanks are trimmed and each inner run is kept as one space.
        QTest::newRow("spaces-kept-as-one") << "  Mary   Ann  " << false << "Mary Ann";
        // The apostrophe, hyphen, digit 2 and full stop are all dropped, leaving OBriennd.
        QTest::newRow("digits-and-punctuation-dropped") << "O'Brien-2nd." << true << "OBriennd";
        // Brackets, braces, the comma, digits and the wildcard signs all go, leaving only the
        // letters SMIYTH. Cutting a name at its first wildcard happens in InSequence, not here.
        QTest::newRow("wildcards-and-brackets-dropped")
            << "(SM[IY]TH*?_{1,2})" << true << "SMIYTH";
        // A leading # is kept, but a later one is dropped with the digit. The space before it
        // stays, so the key ends in a space.
        QTest::newRow("hash-kept-first") << "#note #2" << false << "#note ";
        // Leading blanks are trimmed first, so the + counts as first and is kept, while the
        // trailing + is dropped.
        QTest::newRow("plus-kept-first-after-trim") << "  +PAGE+" << true << "+PAGE";
        // Every character between A and B here is dropped, leaving AB.
        QTest::newRow("codes-128-to-191-dropped")
            << "A\u20AC\u0160\u00A3\u00B5\u00BFB" << true << "AB";
        QTest::newRow("empty") << "" << false << "";
    }

    void foldNameForSequence()
    {
        QFETCH(QString, text);
        QFETCH(bool, dropSpaces);
        QFETCH(QString, key);
        QCOMPARE(Transcription::FoldNameForSequence(text, dropSpaces), key);
    }

    // ---- CheckSequence -----------------------------------------------------------------

    void checkSequenceWarnsAndBeeps_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("warned");

        QTest::newRow("out-of-sequence-warns") << QStringList{"BAKER|John", "ADAMS|John"} << true;
        QTest::newRow("in-sequence-silent") << QStringList{"ADAMS|John", "BAKER|John"} << false;
        // Grid row 2 has no entry above it; the check starts at row 3.
        QTest::newRow("row-2-never-checked") << QStringList{"ADAMS|John"} << false;
    }

    void checkSequenceWarnsAndBeeps()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, warned);
        // Beeping is on so the warning's beep can be counted.
        gProject->setBeepit(true);
        gCurrentRow = writeRows(rows);

        // With no argument, CheckSequence checks the row in gCurrentRow.
        transcription->CheckSequence();

        // A warning gives one beep and one status message, flagged as a warning and not as an
        // error.
        QCOMPARE(input().beeps, warned ? 1 : 0);
        QCOMPARE(statusBar->messages.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(statusBar->messages[0].text, QStringLiteral("Out of Sequence"));
            QVERIFY(!statusBar->messages[0].error);
            QVERIFY(statusBar->messages[0].warning);
        }
    }

    void checkSequenceChecksTheRowGiven()
    {
        gProject->setBeepit(false);
        // Rows 2-4 hold BAKER, ADAMS and CARTER. ADAMS at row 3 is out; CARTER at row 4 is in.
        const int last = writeRows({"BAKER|John", "ADAMS|John", "CARTER|John"});
        gCurrentRow = last; // in sequence
        // The argument overrides gCurrentRow. Row 3 is checked and warned about, though the
        // current row is in sequence.
        transcription->CheckSequence(last - 1);
        QCOMPARE(statusBar->current(), QStringLiteral("Out of Sequence"));
        // The beep follows the option.
        QCOMPARE(input().beeps, 0);
    }

    // ---- Row routines --------------------------------------------------------------

    void getPreviousName_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("previous");

        // Grid rows 2-6 hold ADAMS, a comment line, an indented page line, BAKER with no
        // forenames, and CARTER.
        const QStringList rows{"ADAMS|John", "#note|x", "  +PAGE,2|y", "BAKER|", "CARTER|Ann"};
        // GetPreviousName reads the column in gCurrentCol from the nearest row above that is not a
        // comment or page line.
        QTest::newRow("row-directly-above") << rows << 6 << 1 << "BAKER";
        // BAKER's forenames cell is empty, and that empty text is returned rather than looked
        // past.
        QTest::newRow("empty-cell-above-is-the-answer") << rows << 6 << 2 << "";
        // From row 5, rows 4 and 3 are skipped and John is read from row 2.
        QTest::newRow("page-and-comment-lines-skipped") << rows << 5 << 2 << "John";
        QTest::newRow("current-column-read") << rows << 7 << 2 << "Ann";
        // Row 2 is the first entry row, so nothing lies above it.
        QTest::newRow("nothing-above-row-2") << rows << 2 << 1 << "";
        // The only row above row 3 is a comment line, so nothing is found.
        QTest::newRow("only-comment-lines-above") << QStringList{"#only|z"} << 3 << 1 << "";
    }

    void getPreviousName()
    {
        QFETCH(QStringList, rows);
        QFETCH(int, row);
        QFETCH(int, col);
        QFETCH(QString, previous);
        writeRows(rows);
        // Grows the grid when the asked-for row lies below the written rows, as with row 7.
        grid->setRows(qMax(grid->Rows(), row + 1));
        gCurrentCol = col;
        QCOMPARE(transcription->GetPreviousName(row), previous);
    }

    void isRowBlank_data()
    {
        // Column 0 holds the row labels; columns 1-4 hold data.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");

        QTest::newRow("empty-row") << 1 << "" << true;
        QTest::newRow("spaces-only") << 3 << "   " << true;
        QTest::newRow("text-in-first-column") << 1 << "A" << false;
        // Column 4 is the last of the five columns setUpCase makes.
        QTest::newRow("text-in-last-column") << 4 << "12" << false;
        // The row label is no data.
        QTest::newRow("row-number-ignored") << 0 << "7" << true;
    }

    void isRowBlank()
    {
        QFETCH(int, col);
        QFETCH(QString, text);
        QFETCH(bool, blank);
        grid->setRows(4);
        // Row 3 holds text, so a blank answer for row 2 can only come from reading row 2 alone.
        grid->setTextMatrix(3, 2, QStringLiteral("SMITH")); // a neighbour that is not blank
        grid->setTextMatrix(2, col, text);
        QCOMPARE(transcription->IsRowBlank(2), blank);
        // A row past the grid's end counts as blank.
        QVERIFY(transcription->IsRowBlank(99));
    }
};

PELKAR_TEST(tst_SequenceCheck)
#include "tst_SequenceCheck.moc"
