// The batch header form for real: typed fields and their rules, the colours,
// the OK button's state and caption, the preview name, each refusal's exact
// message, OK for a new and for an edited header, Cancel and the close box.

#include "PelkarTest.h"

#include "core/Globals.h"
#include "core/HeaderTypes.h"
#include "core/Project.h"
#include "core/ScriptedServices.h"
#include "core/Services.h"
#include "header/HeaderRules.h"
#include "header/frmHeader.h"
#include "transcription/Recent_files.h"
#include "transcription/Transcription.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using namespace HeaderRules;

namespace {

// Types into a box as the transcriber does: focus, then keys.
void typeInto(QLineEdit *box, const QString &text, bool replace = false)
{
    // The focus is set first, so the box's entry handling (its colour among it) runs before any
    // key. With replace, the keys overwrite the whole text instead of appending, as for the batch
    // number.
    box->setFocus(Qt::OtherFocusReason);
    if (replace)
        box->selectAll();
    QTest::keyClicks(box, text);
}

// Moves the focus on, as Tab does.
void leave(QWidget *box)
{
    // The Tab goes to the box itself, so its leave checks run before focus reaches the next
    // widget.
    QTest::keyClick(box, Qt::Key_Tab);
}

} // namespace

// Each case opens a real, active header form over fresh program objects with known settings. The
// form's replies are answered from the script, and each HeaderFormFinished result is collected in
// results. The form's widgets, prompts and resulting project values are then checked.
class tst_frmHeader : public PelkarTest
{
    Q_OBJECT

protected:
    void setUpCase() override
    {
        // The program objects and the recent-files list are created before the project's setters
        // and the form use them.
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        ProgramObjects::createChangeMonitor();
        ProgramObjects::createTranscription();
        ProgramObjects::createRecentFiles();
        const QString data = homePath(QStringLiteral("data"));
        // The save path's Output folder must exist; the clash and recent-file cases create files
        // in it.
        QVERIFY(QDir().mkpath(data + QStringLiteral("/Output")));
        gProject->setDataPath(data);
        // The settings' defaults (the column quarters among them).
        QVERIFY(gProject->GetRegistryValues());
        gProject->setSavePath(data + QStringLiteral("/Output"));
        gProject->setBeepit(true);
        // Each case starts from this stored HdrX; the close-box cases check what the form writes
        // back over it.
        gProject->setHdrX(-1);
        // The user ID fills the name box on opening, so a new header starts with its name already
        // given.
        gProject->setUserID(QStringLiteral("Ann Smith"));
        gProject->setSyndicate(QStringLiteral("Kent"));
        // The form opens with "REF1" as its source reference, which keyFilters appends to.
        gProject->setSourceRef(QStringLiteral("REF1"));
        // Cleared per case, so each case checks only its own form results.
        results.clear();
    }

    void tearDownCase() override
    {
        // The form is destroyed before the globals it was opened over are released.
        form.reset();
        ProgramObjects::releaseAll();
    }

    void openForm()
    {
        form = std::make_unique<frmHeader>();
        // Collects every finish result in order, so a case can check that the form finished
        // exactly once and with which result.
        connect(form.get(), &frmHeader::HeaderFormFinished, form.get(),
                [this](int &result) { results << result; });
        form->show();
        QApplication::setActiveWindow(form.get());
        // Waits until the form is active, so focus changes, colours and key clicks reach it.
        QVERIFY(QTest::qWaitForWindowActive(form.get(), kHangMsecs));
    }

    // Every required field of a new header but the year: births, March,
    // fiche 5, page 12, letter A.
    void fillAllButYear()
    {
        form->cboEvent()->setCurrentIndex(0);
        form->cboQuarter()->setCurrentIndex(0);
        form->cboSource()->setCurrentIndex(0);
        // The batch box is replaced, not appended to, in case it already holds a number.
        typeInto(form->tbBatch(), QStringLiteral("5"), true);
        typeInto(form->tbPage(), QStringLiteral("12"));
        // Typed lower, the letter is shown upper, as newHeaderTypedToOk checks.
        typeInto(form->tbPageLetter(), QStringLiteral("a"));
    }

    QString lastPrompt() const
    {
        // Returns an empty string when nothing was asked, so comparing with "" means no prompt was
        // shown.
        return script->records().isEmpty() ? QString() : script->records().last().prompt;
    }

    // An open births batch of 1910 whose header is edited.
    void storeOpenBatch(int year)
    {
        // Sets the project as though a batch were already open; with KeepGrid on, the form opens
        // as an edit: OK reads Continue and File Open is off.
        gProject->setEventType(EventType::Births);
        gProject->setIYear(year);
        gProject->setQtr(1);
        gProject->setSourceType(SourceType::Fiche);
        gProject->setBatchnumber(5);
        gProject->setPage(QStringLiteral("12"));
        gProject->setPageLetter(QStringLiteral("A"));
        gProject->setIVnf(1);
        // The name is built from these fields; year 1910 gives "1910B1A0012.ZEL", with page 12
        // written as 0012 followed by letter A.
        gProject->setBatchName(gProject->BuildBatchName());
        gTranscription->setKeepGrid(true);
    }

    std::unique_ptr<frmHeader> form;
    QList<int> results;

private slots:
    void newHeaderTypedToOk()
    {
        openForm();
        QCOMPARE(form->windowTitle(), QStringLiteral("Pelkar v%1.%2.%3 - Batch Header")
                                          .arg(PELKAR_VERSION_MAJOR)
                                          .arg(PELKAR_VERSION_MINOR)
                                          .arg(PELKAR_VERSION_PATCH));
        QCOMPARE(form->tbName()->text(), QStringLiteral("Ann Smith"));
        // A new header starts with OK off and Cancel hidden.
        QVERIFY(!form->cbOk()->isEnabled());
        QVERIFY(!form->cmdCancel()->isVisibleTo(form.get()));
        fillAllButYear();
        QCOMPARE(form->tbPageLetter()->text(), QStringLiteral("A"));
        QVERIFY(!form->cbOk()->isEnabled());
        QCOMPARE(form->cbOk()->text(), kIncompleteCaption);

        // Three digits of the year are not a year yet, so OK stays off.
        typeInto(form->tbYear(), QStringLiteral("191"));
        QVERIFY(!form->cbOk()->isEnabled());
        QTest::keyClick(form->tbYear(), Qt::Key_1);
        // The fourth digit completes the year: the volume format is preset and OK turns on with
        // the start caption.
        QCOMPARE(form->cboVNF()->currentText(), QStringLiteral("9z"));
        QVERIFY(form->cbOk()->isEnabled());
        QCOMPARE(form->cbOk()->text(), kStartCaption);
        QCOMPARE(form->lblBatchID()->text(), QStringLiteral("1911B1A0012.ZEL"));
        QCOMPARE(form->lblCreated()->text(), QStringLiteral("14-Mar-2026"));

        // The missing-submitter prompt is answered Ok, which goes on without an ID.
        script->answer(QStringLiteral("Ok"));
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QCOMPARE(lastPrompt(),
                 QStringLiteral("You have not entered a submitterID and will not be able to use "
                                "the File Upload to Quorvel feature.\r\nClick OK to ignore this "
                                "omission or Cancel to enter your ID and Password now."));
        QCOMPARE(results, QList<int>{HeaderResult::NewBatch});
        QCOMPARE(gHeaderResult, int(HeaderResult::NewBatch));
        QVERIFY(!form->isVisible());
        QCOMPARE(gProject->iYear(), 1911);
        QCOMPARE(gProject->BatchName(), QStringLiteral("1911B1A0012.ZEL"));
        QCOMPARE(gProject->Batchnumber(), 5);
        // Page "12" gives a page number length of 2.
        QCOMPARE(gProject->PageNumberLength(), 2);
        // The new batch becomes the first recent file, under the save path.
        QCOMPARE(gRecentFiles->FileName(1),
                 QDir(gProject->SavePath()).filePath(QStringLiteral("1911B1A0012.ZEL")));
    }

    void missingIdCancelReturnsToTheBox()
    {
        openForm();
        fillAllButYear();
        typeInto(form->tbYear(), QStringLiteral("1911"));
        // Cancel on the missing-ID prompt returns focus to the ID box and finishes nothing.
        script->answer(QStringLiteral("Cancel"));
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QVERIFY(results.isEmpty());
        QVERIFY(form->isVisible());
        QCOMPARE(QApplication::focusWidget(), form->tbSubmitterID());
    }

    // Each row gives a typed year, the volume format it presets and whether OK turns on. Years
    // before 1852 get no format; 1852 to 1974 get "9z" and 1975 on get "99". 1836 and the next
    // year are refused, even though the latter still gets "99".
    void yearPresetsAndOk_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("vnf");
        QTest::addColumn<bool>("ok");
        QTest::newRow("1851-no-format") << "1851" << "" << false;
        QTest::newRow("1852-9z") << "1852" << "9z" << true;
        QTest::newRow("1946-9z") << "1946" << "9z" << true;
        QTest::newRow("1965-9z") << "1965" << "9z" << true;
        QTest::newRow("1974-9z") << "1974" << "9z" << true;
        QTest::newRow("1975-99") << "1975" << "99" << true;
        QTest::newRow("1836-refused") << "1836" << "" << false;
        QTest::newRow("next-year-refused") << "2027" << "99" << false;
    }
    void yearPresetsAndOk()
    {
        QFETCH(QString, year);
        QFETCH(QString, vnf);
        QFETCH(bool, ok);
        openForm();
        fillAllButYear();
        typeInto(form->tbYear(), year);
        QCOMPARE(form->cboVNF()->currentText(), vnf);
        QCOMPARE(form->cbOk()->isEnabled(), ok);
    }

    // Each row gives a field, its typed value and the refusal shown on leaving it.
    void fieldRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("year-1836") << "year" << "1836" << kInvalidYear;
        QTest::newRow("year-187") << "year" << "187" << kInvalidYear;
        QTest::newRow("page-letter-first") << "page" << "A" << kPageFirstNumeric;
        QTest::newRow("batch-0") << "batch" << "0" << kBatchAtLeastOne;
    }
    void fieldRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        openForm();
        // A source is chosen first, since without one the page box passes its focus to the source
        // choice.
        form->cboSource()->setCurrentIndex(0);
        QLineEdit *box = field == u"year" ? form->tbYear()
                         : field == u"page" ? form->tbPage()
                                            : form->tbBatch();
        // The page shows its message at the keystroke, then again on leaving.
        if (field == u"page")
            script->answer(QStringLiteral("Ok"));
        typeInto(box, typed, true);
        QVERIFY(!form->cbOk()->isEnabled());
        script->answer(QStringLiteral("Ok"));
        leave(box);
        QCOMPARE(lastPrompt(), message);
        // Waits for the refusal to put the focus back in the box.
        QTRY_COMPARE(QApplication::focusWidget(), box);
    }

    void validValuesPass()
    {
        openForm();
        form->cboSource()->setCurrentIndex(0);
        typeInto(form->tbPage(), QStringLiteral("12A"));
        // "12A" is a valid page and "7" a valid batch number: the number is stored on leaving and
        // nothing is asked.
        leave(form->tbPage());
        typeInto(form->tbBatch(), QStringLiteral("7"), true);
        leave(form->tbBatch());
        QCOMPARE(gProject->Batchnumber(), 7);
        QVERIFY(script->records().isEmpty());
    }

    void keyFilters()
    {
        openForm();
        const int before = input().beeps;
        // "x" is refused in the year, and so is Return: two beeps, and the text stays "19".
        typeInto(form->tbYear(), QStringLiteral("19x"));
        QTest::keyClick(form->tbYear(), Qt::Key_Return);
        QCOMPARE(form->tbYear()->text(), QStringLiteral("19"));
        QCOMPARE(input().beeps, before + 2);
        // Leaving the unfinished year says so.
        script->answer(QStringLiteral("Ok"));
        // Moving into the source reference leaves the unfinished year, which is refused. The
        // double quote is dropped, and the rest is appended to "REF1".
        typeInto(form->tbSourceRef(), QStringLiteral("a\"b"));
        QCOMPARE(lastPrompt(), kInvalidYear);
        QCOMPARE(form->tbSourceRef()->text(), QStringLiteral("REF1ab"));
        // The space is dropped from the submitter ID.
        typeInto(form->tbSubmitterID(), QStringLiteral("an n"));
        QCOMPARE(form->tbSubmitterID()->text(), QStringLiteral("ann"));
    }

    // Each row gives a year, the format index chosen, the prompt expected and the format shown
    // afterwards. Choosing index 1 for 1900 is refused and goes back to "9z"; index 2 for 1980
    // warns and is kept as "XX".
    void volumeFormatChoice_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<int>("choice");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("after");
        QTest::newRow("1851-9z") << "1851" << 0 << kPre1852Warning << "9z";
        QTest::newRow("1900-99-back") << "1900" << 1 << kOnly9zMessage << "9z";
        QTest::newRow("1980-xx") << "1980" << 2 << k1974Warning << "XX";
    }
    void volumeFormatChoice()
    {
        QFETCH(QString, year);
        QFETCH(int, choice);
        QFETCH(QString, message);
        QFETCH(QString, after);
        openForm();
        typeInto(form->tbYear(), year);
        script->answer(QStringLiteral("Ok"));
        form->cboVNF()->setCurrentIndex(choice);
        QCOMPARE(lastPrompt(), message);
        QCOMPARE(form->cboVNF()->currentText(), after);
    }

    void colours()
    {
        openForm();
        // An empty required box is light red; the optional password keeps the window background.
        QCOMPARE(frmHeader::backColour(form->tbName()), kLightRed);
        QCOMPARE(frmHeader::backColour(form->tbPassword()), frmHeader::kWindowBackground);
        form->tbName()->setFocus(Qt::TabFocusReason);
        QCOMPARE(frmHeader::backColour(form->tbName()), kLightCyan);
        // Drawn in it (the box has no palette of its own).
        const QImage drawn = form->tbName()->grab().toImage();
        QCOMPARE(QColor(drawn.pixel(drawn.width() - 4, drawn.height() / 2)),
                 ColorFromVbHelper(kLightCyan));
        leave(form->tbName());
        // Leaving the still-empty box turns it light red again.
        QCOMPARE(frmHeader::backColour(form->tbName()), kLightRed);

        typeInto(form->tbSubmitterID(), QStringLiteral("ANN"));
        // A typed submitter ID makes the password required.
        QCOMPARE(frmHeader::backColour(form->tbPassword()), kLightRed);

        // A credit name makes the credit email and type required; clearing the name puts the type
        // back to the window background.
        typeInto(form->tbCreditName(), QStringLiteral("Bob"));
        QCOMPARE(frmHeader::backColour(form->tbCreditEmail()), kLightRed);
        QCOMPARE(frmHeader::backColour(form->tbCreditType()), kLightRed);
        QCOMPARE(frmHeader::backColour(form->tbCreditName()), kLightCyan);
        leave(form->tbCreditName());
        QCOMPARE(frmHeader::backColour(form->tbCreditName()), kLightRed);
        form->tbCreditName()->clear();
        QCOMPARE(frmHeader::backColour(form->tbCreditType()), frmHeader::kWindowBackground);
    }

    void sourceChoiceAndBatchBox()
    {
        gProject->setBatchnumber(0);
        openForm();
        // Source index 2 hides the batch box, and the stored batch number stays 0.
        form->cboSource()->setCurrentIndex(2);
        QVERIFY(!form->tbBatch()->isVisibleTo(form.get()));
        QCOMPARE(gProject->Batchnumber(), 0);
        form->cboSource()->setCurrentIndex(0);
        QVERIFY(form->tbBatch()->isVisibleTo(form.get()));
        // Back on index 0, a batch number of 0 is shown as an empty box.
        QCOMPARE(form->tbBatch()->text(), QString());
        QCOMPARE(form->lbBatch()->text(), QStringLiteral("Fiche Number"));
    }

    void pageFocusWithoutSource()
    {
        openForm();
        form->tbPage()->setFocus(Qt::TabFocusReason);
        // With no source chosen, focus sent to the page box lands on the source choice.
        QCOMPARE(QApplication::focusWidget(), form->cboSource());
    }

    void submitterIdRefusedAtOk()
    {
        // A stored ID of this form is refused at OK with the submitter-ID message, after OK has
        // already turned on.
        gProject->setSubmitter(QStringLiteral("ann smith"));
        gProject->setPassword(QStringLiteral("pw"));
        openForm();
        fillAllButYear();
        typeInto(form->tbYear(), QStringLiteral("1911"));
        QVERIFY(form->cbOk()->isEnabled());
        script->answer(QStringLiteral("Ok"));
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QCOMPARE(lastPrompt(), kSubmitterIdMessage);
        QVERIFY(results.isEmpty());
        // The refusal finishes nothing and puts the focus in the ID box.
        QCOMPARE(QApplication::focusWidget(), form->tbSubmitterID());
    }

    void clashWithExistingFile_data()
    {
        // Each row gives the reply to the clash prompt and whether the existing file survives it.
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("kept");
        QTest::newRow("open-it") << "Open It" << true;
        QTest::newRow("delete-it") << "Delete It" << false;
    }
    void clashWithExistingFile()
    {
        QFETCH(QString, answer);
        QFETCH(bool, kept);
        const QString existing =
            QDir(gProject->SavePath()).filePath(QStringLiteral("1911B1A0012.ZEL"));
        // An empty file under the name the header will build, made to cause the clash.
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        gProject->setSubmitter(QStringLiteral("ANN"));
        gProject->setPassword(QStringLiteral("pw"));
        openForm();
        fillAllButYear();
        typeInto(form->tbYear(), QStringLiteral("1911"));
        script->answer(answer);
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QCOMPARE(lastPrompt(),
                 QStringLiteral("A file with the name 1911B1A0012.ZEL already exists.\r\n\r\nTo "
                                "continue with that name you have 2 options...\r\n\r\n1. Open it "
                                "using the File->Open Menu.\r\n2. Delete the file."));
        QCOMPARE(QFile::exists(existing), kept);
        // Open It keeps both file and form and turns File Open on; Delete It removes the file and
        // lets the form finish.
        QCOMPARE(results.isEmpty(), kept);
        if (kept)
            QVERIFY(form->mnuFileOpen()->isEnabled());
    }

    void cancelledEditRestoresBatchNumber()
    {
        storeOpenBatch(1910);
        openForm();
        QCOMPARE(form->cbOk()->text(), kContinueCaption);
        QVERIFY(form->cbOk()->isEnabled());
        QVERIFY(!form->mnuFileOpen()->isEnabled());
        QCOMPARE(form->tbBatch()->text(), QStringLiteral("5"));
        // The batch number is stored as soon as the box is left, so Cancel must put it back.
        typeInto(form->tbBatch(), QStringLiteral("9"), true);
        leave(form->tbBatch());
        QCOMPARE(gProject->Batchnumber(), 9);
        QVERIFY(form->cmdCancel()->isVisibleTo(form.get()));
        // A change in an edit shows Cancel and turns the OK caption to the save caption.
        QCOMPARE(form->cbOk()->text(), kSaveContinueCaption);
        QTest::mouseClick(form->cmdCancel(), Qt::LeftButton);
        QCOMPARE(results, QList<int>{HeaderResult::Cancelled});
        // Cancel restores the batch number the edit opened with.
        QCOMPARE(gProject->Batchnumber(), 5);
    }

    // The buttons are reached and pressed from the keyboard alone: Tab from
    // the password to OK (and on to Cancel), then Return or Enter.
    void keyboardPressesButtons_data()
    {
        // Each row gives whether the header is an edit, how many Tabs go past OK, the key pressed
        // there and the result expected.
        QTest::addColumn<bool>("edit");
        QTest::addColumn<int>("tabsPastOk");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("result");
        QTest::newRow("new-header-return-on-ok")
            << false << 0 << int(Qt::Key_Return) << int(HeaderResult::NewBatch);
        QTest::newRow("new-header-keypad-enter-on-ok")
            << false << 0 << int(Qt::Key_Enter) << int(HeaderResult::NewBatch);
        QTest::newRow("unchanged-edit-return-on-ok")
            << true << 0 << int(Qt::Key_Return) << int(HeaderResult::Cancelled);
        // The change to the comments makes Cancel visible, so one Tab past OK reaches it.
        QTest::newRow("changed-edit-return-on-cancel")
            << true << 1 << int(Qt::Key_Return) << int(HeaderResult::Cancelled);
    }
    void keyboardPressesButtons()
    {
        QFETCH(bool, edit);
        QFETCH(int, tabsPastOk);
        QFETCH(int, key);
        QFETCH(int, result);
        if (edit) {
            storeOpenBatch(1910);
            openForm();
            // A change shows Cancel after OK.
            if (tabsPastOk > 0)
                typeInto(form->tbComments(), QStringLiteral("x"));
        } else {
            openForm();
            fillAllButYear();
            typeInto(form->tbYear(), QStringLiteral("1911"));
            // Answers the missing-ID prompt that OK brings on a new header.
            script->answer(QStringLiteral("Ok"));
        }
        // The walk starts from the password, the widget before OK in the Tab order.
        form->tbPassword()->setFocus(Qt::TabFocusReason);
        leave(form->tbPassword());
        QCOMPARE(QApplication::focusWidget(), form->cbOk());
        for (int i = 0; i < tabsPastOk; ++i)
            leave(QApplication::focusWidget());
        QWidget *pressed = QApplication::focusWidget();
        // The key goes to whichever button has the focus, so only the focus order decides which
        // button is pressed.
        QTest::keyClick(pressed, Qt::Key(key));
        QCOMPARE(results, QList<int>{result});
        QVERIFY(!form->isVisible());
    }

    void unchangedEditIsCancelled()
    {
        storeOpenBatch(1910);
        openForm();
        // OK on an edit with no change finishes as Cancelled and asks nothing.
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QCOMPARE(results, QList<int>{HeaderResult::Cancelled});
        QVERIFY(script->records().isEmpty());
    }

    void editedYearWarnsThenLastChance()
    {
        storeOpenBatch(1910);
        openForm();
        const QString created = form->lblCreated()->text();
        script->answer(QStringLiteral("Ok"));
        // Changing the year of a births edit warns at once; the created label is unchanged and the
        // preview shows the new name.
        typeInto(form->tbYear(), QStringLiteral("1911"), true);
        QVERIFY(lastPrompt().startsWith(
            QStringLiteral("Births from Quarter 3 1911 have an additional field - Mother's Name.")));
        QCOMPARE(form->lblCreated()->text(), created);
        QCOMPARE(form->lblBatchID()->text(), QStringLiteral("1911B1A0012.ZEL"));

        script->answer(QStringLiteral("No"));
        // "No" at the last chance finishes nothing and leaves the stored year as it was.
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QVERIFY(lastPrompt().startsWith(
            QStringLiteral("This is your last chance to cancel these changes.")));
        QVERIFY(results.isEmpty());
        QCOMPARE(gProject->iYear(), 1910);

        script->answer(QStringLiteral("Yes"));
        // "Yes" applies the edit: the new year and name are stored.
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QCOMPARE(results, QList<int>{HeaderResult::HeaderEdited});
        QCOMPARE(gProject->iYear(), 1911);
        QCOMPARE(gProject->BatchName(), QStringLiteral("1911B1A0012.ZEL"));
    }

    void editedNameClashAsksFirst()
    {
        storeOpenBatch(1910);
        // A file under the name the edited year will build, so the edit clashes with it.
        const QString other = QDir(gProject->SavePath()).filePath(QStringLiteral("1911B1A0012.ZEL"));
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        openForm();
        script->answer(QStringLiteral("Ok"));
        typeInto(form->tbYear(), QStringLiteral("1911"), true);
        script->answer(QStringLiteral("No"));
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QVERIFY(lastPrompt().startsWith(
            QStringLiteral("A file with the name 1911B1A0012.ZEL already exists.")));
        QVERIFY(results.isEmpty());
        // Refusing at the clash keeps the open batch's old name.
        QCOMPARE(gProject->BatchName(), QStringLiteral("1910B1A0012.ZEL"));
    }

    void editedEventTypeWarns()
    {
        storeOpenBatch(1920);
        openForm();
        script->answer(QStringLiteral("Ok"));
        // Switching the open births batch to event index 1 warns before anything is changed.
        form->cboEvent()->setCurrentIndex(1);
        QCOMPARE(lastPrompt(),
                 QStringLiteral("Converting to Death Event will result in problems in any data "
                                "already entered in this batch.\r\nThe field, Age at Death,or , "
                                "Date of Birth will be blank.\r\nThe field Mother's Name will be "
                                "lost.\r\n\r\nPlease be sure that you really want to do this."));
    }

    void closeBoxEndsTheProgram()
    {
        openForm();
        form->move(300, 200);
        // The close box ends the program rather than cancelling the header.
        form->close();
        QCOMPARE(results, QList<int>{HeaderResult::ExitProgram});
        QCOMPARE(gHeaderResult, int(HeaderResult::ExitProgram));
        // The stored place is the window's x times 15: at x 300, HdrX becomes 4500.
        QCOMPARE(gProject->HdrX(), form->x() * 15);
    }

    // A place the system does not tell (every place reads 0,0 on a Wayland
    // session) never replaces the one kept.
    void closeBoxKeepsAPlaceNotTold()
    {
        gProject->setHdrX(4500);
        gProject->setHdrY(3000);
        // The scripted screen is told to report no window places.
        static_cast<ScriptedScreen &>(Services::screen()).windowPlaces = false;
        openForm();
        form->move(0, 0);
        form->close();
        // With no place reported, closing keeps the stored 4500 and 3000 instead of writing 0.
        QCOMPARE(gProject->HdrX(), 4500);
        QCOMPARE(gProject->HdrY(), 3000);
    }

    // File > Open asks for the file while the form stands: cancelled, the
    // form stays; chosen, the file is handed back.
    void menusHandBack()
    {
        openForm();
        // The file dialog is answered with a cancel first, then with a real file.
        script->answer(QStringLiteral("<cancel>"));
        form->mnuFileOpen()->trigger();
        QVERIFY(results.isEmpty());
        QVERIFY(form->isVisible());
        const QString chosen = homePath(QStringLiteral("1905B1A0012.ZEL"));
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        script->answer(chosen);
        form->mnuFileOpen()->trigger();
        QCOMPARE(results, QList<int>{HeaderResult::OpenFile});
        // The chosen path is handed back through the global along with the OpenFile result.
        QCOMPARE(gHeaderOpenFile, chosen);
    }

    void pastedNameOutOfTheFolderRefused()
    {
        gProject->setSubmitter(QStringLiteral("ANN"));
        gProject->setPassword(QStringLiteral("pw"));
        openForm();
        fillAllButYear();
        typeInto(form->tbYear(), QStringLiteral("1911"));
        // Pasted text passes no key filter.
        form->tbPageLetter()->setFocus(Qt::OtherFocusReason);
        form->tbPageLetter()->selectAll();
        // Inserting the text as a paste skips the key filter, so "/" reaches the page letter.
        form->tbPageLetter()->insert(QStringLiteral("/"));
        QCOMPARE(form->lblBatchID()->text(), QStringLiteral("1911B1/0012.ZEL"));
        // The preview shows the "/" and OK is on; the refusal only comes at OK.
        QVERIFY(form->cbOk()->isEnabled());
        script->answer(QStringLiteral("Ok"));
        QTest::mouseClick(form->cbOk(), Qt::LeftButton);
        QCOMPARE(lastPrompt(), QStringLiteral("The batch name 1911B1/0012.ZEL is not a valid file "
                                              "name.\r\nPlease correct the page and the page "
                                              "letter."));
        QVERIFY(results.isEmpty());
        // The refused name is never stored.
        QCOMPARE(gProject->BatchName(), QString());
    }

    void credentialsAtLoadBothRed()
    {
        gProject->setSubmitter(QStringLiteral("ANN"));
        gProject->setPassword(QStringLiteral("pw"));
        openForm();
        // A submitter and password already stored at opening are both shown light red.
        QCOMPARE(frmHeader::backColour(form->tbSubmitterID()), kLightRed);
        QCOMPARE(frmHeader::backColour(form->tbPassword()), kLightRed);
        form->tbPassword()->clear();
        // With the password cleared, the ID box goes back to the window background and OK is off.
        QCOMPARE(frmHeader::backColour(form->tbSubmitterID()), frmHeader::kWindowBackground);
        QVERIFY(!form->cbOk()->isEnabled());
    }

    void exitEndsTheProgram()
    {
        openForm();
        // The Exit action is found by its object name and triggered directly.
        form->findChild<QAction *>(QStringLiteral("mnuExit"))->trigger();
        QCOMPARE(results, QList<int>{HeaderResult::ExitProgram});
        QVERIFY(!form->isVisible());
    }

    void scanChoiceCancelled()
    {
        gProject->setScanOn(true);
        openForm();
        script->answer(QStringLiteral("<cancel>"));
        // Cancelling the scan choice turns the scan off and resets the menu text, and the form
        // stays open.
        form->mnuViewScan()->trigger();
        QVERIFY(!gProject->ScanOn());
        QCOMPARE(form->mnuViewScan()->text(), QStringLiteral("Show Scan Image"));
        QVERIFY(form->isVisible());
    }

    void missingRecentFile()
    {
        const QString gone = QDir(gProject->SavePath()).filePath(QStringLiteral("1900B1A0001.ZEL"));
        QFile file(gone);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        // The file exists when it is proposed, so entry 1 is shown; it is then removed before the
        // entry is used.
        gRecentFiles->Propose(gone);
        openForm();
        QVERIFY(form->mnuruf(1)->isVisible());
        QFile::remove(gone);
        script->answer(QStringLiteral("Ok"));
        form->mnuruf(1)->trigger();
        // The missing file is reported and the form stays open with no result.
        QCOMPARE(lastPrompt(), QStringLiteral("Sorry - I can't find that file"));
        QVERIFY(results.isEmpty());
        QVERIFY(form->isVisible());
    }

    // Event Type keeps its light red once the focus has moved on from it,
    // also when its first focus came with the window.
    void eventTypeStaysRequiredColour()
    {
        openForm();
        // Focus given for the window's own activation still turns the box light cyan.
        form->cboEvent()->setFocus(Qt::ActiveWindowFocusReason);
        QCOMPARE(frmHeader::backColour(form->cboEvent()), kLightCyan);
        QTest::keyClick(form->cboEvent(), Qt::Key_Tab);
        QCOMPARE(frmHeader::backColour(form->cboEvent()), kLightRed);
    }

private:
    static QColor ColorFromVbHelper(std::uint32_t c)
    {
        // The low byte is red, the next green and the next blue: 0x00FF8040 gives red 0x40, green
        // 0x80, blue 0xFF.
        return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    }
};

PELKAR_TEST(tst_frmHeader)
#include "tst_frmHeader.moc"
