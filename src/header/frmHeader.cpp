/*
 * Runs the batch header form. It builds the fields and menus, then fills them from gProject,
 * either to edit the batch already open (keepGrid) or to start a new one. Every change re-checks
 * completeness, recolours fields and updates the batch-name preview. Keystrokes in line boxes pass
 * through FilterKey in eventFilter, and focus moves colour the active box light cyan and validate
 * it on leaving. Handlers return early while gEvents holds events off, so fields filled by the
 * program stay quiet. OK validates the fields and stores them into gProject; finish then records
 * gHeaderResult, closes the window and emits HeaderFormFinished, and Reopen resets the flags so
 * the same object can be shown again.
 */
#include "header/frmHeader.h"

#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/HeaderTypes.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"
#include "core/WindowFrame.h"
#include "core/clsEvents.h"
#include "header/FieldColours.h"
#include "header/HeaderRules.h"
#include "header/HeaderScan.h"
#include "lists/Districts.h"
#include "transcription/Change_Monitor.h"
#include "transcription/CrashRecovery.h"
#include "transcription/Transcription.h"
#include "windows/FormBackground.h"
#include "windows/HelpTopics.h"
#include "windows/OpenDialog.h"
#include "windows/clsTressel.h"
#include "windows/frmAbout.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

using namespace HeaderRules;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// mnuViewScan_Click reads the menu state from its caption, testing whether it starts with "Show",
// so this caption must keep that prefix.
const QString kShowScan = QStringLiteral("Show Scan Image");
const QString kCloseScan = QStringLiteral("Close Scan Image");

// Which focus pair a box follows: A gives back the colour it had, B the
// window colour.
enum class FocusPair { A, B };

// Stores the help context number on a widget or action as the dynamic property HelpContextID.
void setHelp(QObject *o, int context)
{
    o->setProperty("HelpContextID", context);
}

int currentYear()
{
    // The upper bound for year checks comes from the Services clock, not straight from the system
    // date.
    return Services::clock().today().year();
}

} // namespace

namespace {

// As large as the form it holds, and able to be less: on a screen too short
// for the whole form it scrolls, OK and the notice reachable, and the box
// with the keyboard brought on view.
class FormScroller : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

    QSize sizeHint() const override
    {
        // Reports the form's full size, so that showEvent can size the window to the whole form;
        // QScrollArea's own hint would be a smaller default.
        return widget() ? widget()->sizeHint() : QScrollArea::sizeHint();
    }
};

QWidget *formScroller(QWidget *form)
{
    // Created under the form's current parent; setWidget below then reparents the form into the
    // scroller.
    auto *scroller = new FormScroller(form->parentWidget());
    scroller->setFrameShape(QFrame::NoFrame);
    // The keyboard goes to the form's boxes, never to the scroller.
    scroller->setFocusPolicy(Qt::NoFocus);
    // The form stretches to fill a window larger than it needs.
    scroller->setWidgetResizable(true);
    scroller->setWidget(form);
    // The form moves the keyboard itself as often as Tab does.
    QObject::connect(qApp, &QApplication::focusChanged, scroller, [scroller](QWidget *, QWidget *now) {
        // Only focus landing inside the form scrolls it; focus moving to menus or other windows is
        // ignored.
        if (now && scroller->widget() && scroller->widget()->isAncestorOf(now))
            scroller->ensureWidgetVisible(now);
    });
    return scroller;
}

} // namespace

// ---- Building ----------------------------------------------------------------

// A window of its own from the start: placed before the window system
// has made it, its stored place is taken as its frame's.
frmHeader::frmHeader(QWidget *parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHeader"));
    // With delete-on-close off, close() only hides the window and the object survives, so Reopen
    // can show the same form again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSize(10);
    setFont(font);
    buildControls();
    buildMenus();
    // Form_Load comes last because it fills the widgets that the two build calls have just made.
    Form_Load();
}

frmHeader::~frmHeader()
{
    // Detaches this form's menu from the recent-files list, so the list no longer points at
    // actions that are being destroyed.
    if (gRecentFiles)
        gRecentFiles->setHeaderMenu(nullptr);
}

void frmHeader::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("Picture1"));
    central->setAutoFillBackground(true);
    setCentralWidget(formScroller(central));

    // Every box gets this window as event filter, which drives the focus colouring and the key
    // filtering in eventFilter. A maxLength of 0 leaves Qt's default limit.
    const auto line = [this](const char *name, int maxLength, int help, const QString &tip) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QLatin1String(name));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        setHelp(box, help);
        box->setToolTip(tip);
        box->installEventFilter(this);
        return box;
    };
    // Item i carries the data i + 1, matching fields(), which stores currentIndex() + 1; no choice
    // (index -1) is therefore stored as 0.
    const auto combo = [this](const char *name, const QStringList &items, int help,
                              const QString &tip) {
        auto *box = new QComboBox(this);
        box->setObjectName(QLatin1String(name));
        box->addItems(items);
        // Item data: the codes of the header's enumerations.
        for (int i = 0; i < items.size(); ++i)
            box->setItemData(i, i + 1);
        // Each list starts blank, so a required list shows as unfilled.
        box->setCurrentIndex(-1);
        setHelp(box, help);
        box->setToolTip(tip);
        box->installEventFilter(this);
        return box;
    };
    const auto label = [this](const QString &text, QWidget *buddy = nullptr) {
        auto *l = new QLabel(text, this);
        if (buddy)
            l->setBuddy(buddy);
        return l;
    };
    // A read-only display panel with a white background. It has a palette of its own and does not
    // take part in the field colouring.
    const auto shownLabel = [this](const char *name) {
        auto *l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        l->setAutoFillBackground(true);
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
        l->setMinimumWidth(110);
        QPalette p = l->palette();
        p.setColor(QPalette::Window, ColorFromVb(kWhite));
        l->setPalette(p);
        return l;
    };

    // Item order fixes the event codes: BIRTHS 1, DEATHS 2, MARRIAGES 3.
    mEvent = combo("cboEvent", {QStringLiteral("BIRTHS"), QStringLiteral("DEATHS"),
                                QStringLiteral("MARRIAGES")},
                   5202,
                   QStringLiteral("The event you are transcribing.  Click on the down-arrow then "
                                  "select the correct type, or press B,M or D."));
    // Limited to 4 characters; tbYear_Change acts only once exactly four are present after
    // trimming.
    mYear = line("tbYear", 4, 5212,
                 QStringLiteral("The Year you are transcribing - must be 1837 or greater."));
    mQuarter = combo("cboQuarter", {QStringLiteral("March"), QStringLiteral("June"),
                                    QStringLiteral("September"), QStringLiteral("December")},
                     5206,
                     QStringLiteral("The Quarter you are transcribing - Click on the down-arrow the "
                                    "select the appropriate quarter, or press M, J, S or D."));
    mSource = combo("cboSource", {QStringLiteral("FICHE"), QStringLiteral("FILM"),
                                  QStringLiteral("SCAN")},
                    5208,
                    QStringLiteral("The source of the data you are transcribing.  Click on the "
                                   "down-arrow and then select the appropriate source, or press F "
                                   "or S."));
    mPage = line("tbPage", 4, 6166, QStringLiteral("The Page Number being transcribed."));
    mBatch = line("tbBatch", 4, 6119,
                  QStringLiteral("Fiche/Film batch number.  Only used for Lumivark format "
                                 "filenames."));
    mPageLetter = line("tbPageLetter", 1, 6153,
                       QStringLiteral("Enter the first letter of the first surname - check with "
                                      "your coordinator if you need to complete."));
    // Item order fixes the volume format codes: 9z 1, 99 2, XX 3.
    mVnf = combo("cboVNF", {QStringLiteral("9z"), QStringLiteral("99"), QStringLiteral("XX")}, 6174,
                 QStringLiteral("Select the correct Volume Format - 99=1 or more numbers, "
                                "9z=Numbers followed by 1 alpha, XX=Roman Numerals"));
    mSourceRef = line("tbSourceRef", 50, 6184,
                      QStringLiteral("The reference for this data - allocated by your Quorvel "
                                     "co-ordinator.  "));
    mComments = line("tbComments", 128, 6122, QStringLiteral("Any comment you wish to enter."));
    const QString creditTip = QStringLiteral("Optional Entry - Press F1 for Details");
    // The three credit boxes have no length limit and share one help context.
    mCreditName = line("tbCreditName", 0, 6161, creditTip);
    mCreditEmail = line("tbCreditEmail", 0, 6161, creditTip);
    mCreditType = line("tbCreditType", 0, 6161, creditTip);
    mName = line("tbName", 50, 6125, QStringLiteral("Your name.  Maximum 50 characters."));
    mSyndicate = line("tbSyndicate", 50, 6126,
                      QStringLiteral("The name of your Quorvel transcription syndicate (ask your "
                                     "co-ordinator) or your country if you are not a Quorvel "
                                     "transcriber."));
    mEmail = line("tbEmail", 100, 6127,
                  QStringLiteral("Your email address.  This is used to send you any correction "
                                 "requests."));
    mSubmitterID = line("tbSubmitterID", 25, 6128,
                        QStringLiteral("Your Quorvel SubmitterID - Required if you want to use the "
                                       "automatic file upload to Quorvel feature."));
    mPassword = line("tbPassword", 25, 6129,
                     QStringLiteral("Your Quorvel Password.   Maximum 15 characters."));

    // Starts with the incomplete caption; DisableOk, CheckHeaderComplete and ShowEditButtons
    // change the caption as the fields change.
    mOk = new QPushButton(kIncompleteCaption, this);
    mOk->setObjectName(QStringLiteral("cbOk"));
    mOk->setToolTip(QStringLiteral("Proceed to the next screen.  This button is not available until "
                                   "all required fields (with a red background) have been "
                                   "completed correctly."));
    mOk->setMinimumWidth(260);
    // Return presses the button with the keyboard, as in a dialog: the
    // header is finished from the keyboard alone.
    mOk->setAutoDefault(true);
    mCancel = new QPushButton(QStringLiteral("Cancel"), this);
    mCancel->setObjectName(QStringLiteral("cmdCancel"));
    mCancel->setToolTip(QStringLiteral("Cancel any changes and return to data input"));
    mCancel->setMinimumWidth(120);
    mCancel->setAutoDefault(true);
    // Stays hidden on a new batch; ShowEditButtons shows it at the first change to an edited
    // batch.
    mCancel->hide();
    // Esc is Cancel while Cancel shows; a new header has nothing to go back to.
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, [this] {
        // isVisibleTo asks whether Cancel is shown within this form, independent of whether the
        // window itself is on screen.
        if (mCancel->isVisibleTo(this))
            mCancel->click();
    });

    mBatchID = shownLabel("lblBatchID");
    mBatchID->setMinimumWidth(160);
    mCreated = shownLabel("lblCreated");
    mUpdated = shownLabel("lblUpdated");
    // The label's text and tooltip change with the source; showBatchBox shows or hides it together
    // with the batch box.
    mBatchLabel = label(QStringLiteral("Batch"), mBatch);
    mBatchLabel->setObjectName(QStringLiteral("lbBatch"));

    // Required fields are light red at all times; the others the window colour.
    for (QWidget *w : {static_cast<QWidget *>(mEvent), static_cast<QWidget *>(mYear),
                       static_cast<QWidget *>(mQuarter), static_cast<QWidget *>(mSource),
                       static_cast<QWidget *>(mPage), static_cast<QWidget *>(mBatch),
                       static_cast<QWidget *>(mPageLetter), static_cast<QWidget *>(mVnf),
                       static_cast<QWidget *>(mSourceRef), static_cast<QWidget *>(mName),
                       static_cast<QWidget *>(mSyndicate)})
        setBack(w, kLightRed);
    // Optional fields take the window colour, which setBack turns into the application palette's
    // Base colour.
    for (QWidget *w : {mComments, mCreditName, mCreditEmail, mCreditType, mSubmitterID, mPassword})
        setBack(w, kWindowBackground);
    // Email alone starts white, which is neither the required red nor the optional window colour.
    setBack(mEmail, kWhite);

    // The batch's fields.
    auto *batchFrame = new QGroupBox(this);
    batchFrame->setObjectName(QStringLiteral("fraBatch"));
    auto *bg = new QGridLayout(batchFrame);
    bg->addWidget(label(QStringLiteral("Event Type"), mEvent), 0, 0);
    bg->addWidget(mEvent, 0, 1);
    bg->addWidget(label(QStringLiteral("Year"), mYear), 0, 2);
    bg->addWidget(mYear, 0, 3);
    bg->addWidget(label(QStringLiteral("Quarter"), mQuarter), 0, 4);
    bg->addWidget(mQuarter, 0, 5);
    bg->addWidget(mSource, 1, 1);
    bg->addWidget(label(QStringLiteral("Page"), mPage), 1, 2);
    bg->addWidget(mPage, 1, 3);
    bg->addWidget(mBatchLabel, 1, 4);
    bg->addWidget(mBatch, 1, 5);
    bg->addWidget(label(QStringLiteral("Letter"), mPageLetter), 2, 2);
    bg->addWidget(mPageLetter, 2, 3);
    bg->addWidget(label(QStringLiteral("Volume Number Format"), mVnf), 2, 4);
    bg->addWidget(mVnf, 2, 5);
    bg->addWidget(label(QStringLiteral("Source/Scan Ref"), mSourceRef), 3, 0);
    bg->addWidget(mSourceRef, 3, 1, 1, 5);
    bg->addWidget(label(QStringLiteral("Comments"), mComments), 4, 0);
    bg->addWidget(mComments, 4, 1, 1, 5);
    auto *credit = new QGroupBox(QStringLiteral("Credit"), this);
    auto *cg = new QGridLayout(credit);
    cg->addWidget(label(QStringLiteral("Name"), mCreditName), 0, 0);
    cg->addWidget(mCreditName, 0, 1);
    cg->addWidget(label(QStringLiteral("Email"), mCreditEmail), 0, 2);
    cg->addWidget(mCreditEmail, 0, 3);
    cg->addWidget(label(QStringLiteral("Credit"), mCreditType), 1, 0);
    cg->addWidget(mCreditType, 1, 1, 1, 3);
    bg->addWidget(credit, 5, 0, 1, 6);
    auto *names = new QHBoxLayout;
    names->addWidget(new QLabel(QStringLiteral("Batch ID"), this));
    names->addWidget(mBatchID, 1);
    names->addSpacing(12);
    names->addWidget(new QLabel(QStringLiteral("Batch Created:"), this));
    names->addWidget(mCreated);
    names->addWidget(new QLabel(QStringLiteral("Updated:"), this));
    names->addWidget(mUpdated);
    bg->addLayout(names, 6, 0, 1, 6);
    bg->setColumnStretch(1, 2);
    bg->setColumnStretch(3, 1);
    bg->setColumnStretch(5, 2);

    // The transcriber's fields.
    auto *userFrame = new QGroupBox(this);
    userFrame->setObjectName(QStringLiteral("fraTranscriber"));
    auto *ug = new QGridLayout(userFrame);
    ug->addWidget(label(QStringLiteral("Your Name"), mName), 0, 0);
    ug->addWidget(mName, 0, 1);
    ug->addWidget(label(QStringLiteral("Syndicate (or country)"), mSyndicate), 1, 0);
    ug->addWidget(mSyndicate, 1, 1);
    ug->addWidget(label(QStringLiteral("Email address"), mEmail), 2, 0);
    ug->addWidget(mEmail, 2, 1);
    auto *quorvel = new QGroupBox(QStringLiteral("Quorvel"), this);
    auto *qg = new QGridLayout(quorvel);
    qg->addWidget(label(QStringLiteral("SubmitterID"), mSubmitterID), 0, 0);
    qg->addWidget(mSubmitterID, 0, 1);
    qg->addWidget(label(QStringLiteral("Password"), mPassword), 1, 0);
    qg->addWidget(mPassword, 1, 1);
    mSubmitterID->setMinimumWidth(170);
    mPassword->setMinimumWidth(170);
    ug->addWidget(quorvel, 0, 2, 3, 1);
    ug->setColumnStretch(1, 2);
    ug->setColumnStretch(2, 1);

    auto *notice = new QLabel(QStringLiteral("All boxes with a red background must be completed"),
                              this);
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setAlignment(Qt::AlignCenter);
    notice->setAutoFillBackground(true);
    notice->setContentsMargins(8, 2, 8, 2);
    QPalette np = notice->palette();
    np.setColor(QPalette::Window, ColorFromVb(kLightRed));
    notice->setPalette(np);
    auto *noticeRow = new QHBoxLayout;
    noticeRow->addWidget(notice);
    noticeRow->addStretch(1);

    // Cancel left of the centre and OK right of it once Cancel shows; OK
    // alone is centred.
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(mCancel);
    buttons->addSpacing(26);
    buttons->addWidget(mOk);
    buttons->addStretch(1);

    auto *main = new QVBoxLayout(central);
    main->addWidget(batchFrame);
    main->addWidget(userFrame);
    main->addLayout(noticeRow);
    main->addLayout(buttons);

    // Tab order as the fields are listed.
    const QList<QWidget *> order{mEvent,      mYear,        mQuarter,     mSource,     mPage,
                                 mBatch,      mPageLetter,  mVnf,         mSourceRef,  mComments,
                                 mCreditName, mCreditEmail, mCreditType,  mName,       mSyndicate,
                                 mEmail,      mSubmitterID, mPassword,    mOk,         mCancel};
    // Chains the focus order in list order. Cancel is last; Tab skips it while it is hidden.
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // currentIndexChanged also fires for changes made by the program (setFields, tbYear_Change),
    // so each handler checks suspended(). activated fires only for a user choice, even when the
    // same item is chosen again.
    connect(mEvent, &QComboBox::currentIndexChanged, this, [this] { cboEvent_Click(); });
    connect(mEvent, &QComboBox::activated, this, &frmHeader::cboEvent_Activated);
    connect(mQuarter, &QComboBox::currentIndexChanged, this, [this] { cboQuarter_Click(); });
    connect(mSource, &QComboBox::currentIndexChanged, this, [this] { cboSource_Click(); });
    connect(mVnf, &QComboBox::currentIndexChanged, this, [this] { cboVNF_Click(); });
    // textChanged also fires for setText, so these handlers too rely on suspended() to stay quiet
    // during fills.
    connect(mYear, &QLineEdit::textChanged, this, [this] { tbYear_Change(); });
    connect(mPage, &QLineEdit::textChanged, this, [this] { tbPage_Change(); });
    connect(mBatch, &QLineEdit::textChanged, this, [this] { tbBatch_Change(); });
    connect(mPageLetter, &QLineEdit::textChanged, this, [this] { tbPageLetter_Change(); });
    connect(mSourceRef, &QLineEdit::textChanged, this, [this] { tbSourceRef_Change(); });
    connect(mComments, &QLineEdit::textChanged, this, [this] { tbComments_Change(); });
    for (QLineEdit *box : {mCreditName, mCreditEmail, mCreditType})
        connect(box, &QLineEdit::textChanged, this, [this] { credit_Change(); });
    for (QLineEdit *box : {mName, mSyndicate, mEmail})
        connect(box, &QLineEdit::textChanged, this, [this] { transcriber_Change(); });
    connect(mSubmitterID, &QLineEdit::textChanged, this, [this] { tbSubmitterID_Change(); });
    connect(mPassword, &QLineEdit::textChanged, this, [this] { tbPassword_Change(); });
    connect(mOk, &QPushButton::clicked, this, &frmHeader::cbOk_Click);
    connect(mCancel, &QPushButton::clicked, this, &frmHeader::cmdCancel_Click);
}

void frmHeader::buildMenus()
{
    const auto item = [this](QMenu *menu, const char *name, const QString &text, int help) {
        QAction *a = menu->addAction(text);
        a->setObjectName(QLatin1String(name));
        setHelp(a, help);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    mFileOpen = item(file, "mnuFileOpen", QStringLiteral("&Open"), 6147);
    connect(mFileOpen, &QAction::triggered, this, &frmHeader::mnuFileOpen_Click);
    mRecentSep = file->addSeparator();
    mRecentSep->setObjectName(QStringLiteral("mnusep1"));
    mRecentSep->setVisible(false);
    // Ten recent-file actions, hidden and without text until setItemCaption and setItemVisible
    // fill them; n is captured by value and is 1-based.
    for (int n = 1; n <= 10; ++n) {
        QAction *a = file->addAction(QString());
        a->setObjectName(QStringLiteral("mnuruf%1").arg(n));
        setHelp(a, 6147);
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, n] { mnuruf_Click(n); });
        mRecent[n - 1] = a;
    }
    file->addSeparator()->setObjectName(QStringLiteral("mnusep2"));
    QAction *exit = item(file, "mnuExit", QStringLiteral("E&xit"), 6147);
    connect(exit, &QAction::triggered, this, &frmHeader::mnuExit_Click);

    QMenu *scan = menuBar()->addMenu(QStringLiteral("&Scan"));
    scan->setObjectName(QStringLiteral("mnuScan"));
    mViewScan = item(scan, "mnuViewScan", kShowScan, 6124);
    connect(mViewScan, &QAction::triggered, this, &frmHeader::mnuViewScan_Click);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    QAction *contents = item(help, "mnuHelpContents", QStringLiteral("Help Contents"), 0);
    connect(contents, &QAction::triggered, this, &frmHeader::mnuHelpContents_Click);
    help->addSeparator();
    QAction *about = item(help, "mnuAbout", QStringLiteral("About Pelkar"), 0);
    connect(about, &QAction::triggered, this, &frmHeader::mnuAbout_Click);
}

QAction *frmHeader::mnuruf(int n) const
{
    // Numbers outside 1 to 10 give nullptr, and the setItem methods then do nothing.
    return n >= 1 && n <= 10 ? mRecent[n - 1] : nullptr;
}

// ---- Loading -------------------------------------------------------------------

bool frmHeader::keepGrid() const
{
    // The form treats true as editing the header of the batch already open, and false as starting
    // a new batch.
    return gTranscription && gTranscription->KeepGrid();
}

bool frmHeader::suspended() const
{
    // True while gEvents holds events off; most handlers return early then, so fields filled by
    // the program raise no checks or messages.
    return gEvents && gEvents->NoEvents();
}

void frmHeader::Form_Load()
{
    // The stored place is used only if X is not negative and lies at least 200 twips left of the
    // screen's right edge. For example, if the screen width converts to 28800 twips, HdrX must be
    // below 28600, otherwise the window system places the form.
    if (gProject && gProject->HdrX() >= 0
        && gProject->HdrX() < PixelsToTwipsX(Services::screen().screenRect().width()) - 200) {
        PlaceWindowFrame(*this, QPoint(TwipsToPixelsX(gProject->HdrX()), TwipsToPixelsY(gProject->HdrY())));
    }
    // Clears the previous run's change flag and result before anything can set them.
    mHeaderChanged = false;
    gHeaderResult = HeaderResult::NoResult;
    RecoveryWindow().HideForm1();

    if (gTressel) {
        const QString none = QStringLiteral("~");
        gTressel->setOldRow(none, none, none);
        gTressel->setDistrict(none, none);
        gTressel->setYTQ(none);
    }

    // Made afresh at every edit: no palette of its own (FormBackground.h).
    PaintFormBackground(centralWidget());
    setWindowTitle(QStringLiteral("Pelkar v%1.%2.%3 - Batch Header")
                       .arg(PELKAR_VERSION_MAJOR)
                       .arg(PELKAR_VERSION_MINOR)
                       .arg(PELKAR_VERSION_PATCH));
    mPassword->setEchoMode(gProject && gProject->HidePassword() ? QLineEdit::Password
                                                                 : QLineEdit::Normal);
    gHeaderOpenFile.clear();
    // Kept so that finish and closeEvent can restore it: lostFocus and SetSourceFields write the
    // batch number into the project at once, before OK.
    mBatchAtLoad = gProject ? gProject->Batchnumber() : 0;

    const bool editing = keepGrid();
    if (editing) {
        mFileOpen->setEnabled(false);
    } else {
        mCancel->hide();
        if (gRecentFiles) {
            gRecentFiles->setHeaderMenu(this);
            gRecentFiles->ShowMenu();
        }
    }

    // Holds events off until the end of Form_Load, so the setText and setCurrentIndex calls below
    // raise no handlers; tbPageLetter_Change is not gated and still runs.
    EventsOffGuard quiet;
    if (editing && gProject) {
        setFields(gProject->ShowProject());
        mVnfAtLoad = gProject->vnf();
        BuildBatchName();
        // The OK state comes straight from the project here, because CheckHeaderComplete would not
        // run through the handlers while events are off.
        if (gProject->HeaderIsComplete()) {
            mOk->setText(kContinueCaption);
            mOk->setEnabled(true);
        } else {
            mOk->setText(kMissingCaption);
            mOk->setEnabled(false);
        }
        const int source = gProject->SourceType();
        if (source == SourceType::Fiche || source == SourceType::Film) {
            showBatchBox(true);
            mBatchLabel->setToolTip(QStringLiteral("Enter the Fiche Number (Max 5 chars)"));
            mBatchLabel->setText(source == SourceType::Fiche ? QStringLiteral("Fiche Number")
                                                             : QStringLiteral("Batch"));
            mBatch->setText(QString::number(gProject->Batchnumber()));
        } else {
            showBatchBox(false);
            mBatchLabel->setText(QStringLiteral("Batch"));
        }
    } else {
        // A new batch clears the fields that belong to one batch, but keeps the transcriber's
        // details, comment and source reference from the project.
        for (QComboBox *list : {mEvent, mQuarter, mSource, mVnf})
            list->setCurrentIndex(-1);
        for (QLineEdit *box : {mYear, mPageLetter, mPage, mCreditName, mCreditEmail, mCreditType})
            box->clear();
        mBatchID->clear();
        mCreated->clear();
        mUpdated->clear();
        DisableOk();
        showBatchBox(false);
        if (gProject) {
            mComments->setText(gProject->CommentLine());
            mSourceRef->setText(gProject->SourceRef());
            QString name, syndicate, mail, submitter, password;
            gProject->GetProjNames(name, syndicate, mail, submitter, password);
            mName->setText(name);
            mSyndicate->setText(syndicate);
            mEmail->setText(mail);
            mSubmitterID->setText(submitter);
            mPassword->setText(password);
        }
    }
    // Only the light-red half at load: both filled shows both belong together.
    if (!mSubmitterID->text().isEmpty())
        setBack(mPassword, kLightRed);
    if (!mPassword->text().isEmpty())
        setBack(mSubmitterID, kLightRed);
    // If any credit box is filled, all three turn light red, since they must be completed
    // together.
    if (AnyCredit(fields()))
        CheckCreditFields();
}

void frmHeader::ShowNextBatch(const QString &page)
{
    if (!gProject)
        return;
    {
        // Held off only within this block: the source reference set after it runs
        // tbSourceRef_Change as a normal change.
        EventsOffGuard quiet;
        setFields(gProject->ShowProject());
        // Both dates start as today, written with the C locale so that month names do not depend
        // on the user's language.
        const QString today =
            QLocale::c().toString(Services::clock().today(), QStringLiteral("dd-MMM-yyyy"));
        mCreated->setText(today);
        mUpdated->setText(today);
        // The next page's name, with a warning when its file exists.
        BuildBatchName();
    }
    // The page text is followed by one space; CheckHeaderComplete then sets OK from all the
    // fields.
    mSourceRef->setText(page + u' ');
    CheckHeaderComplete();
}

void frmHeader::setFields(const HeaderFields &f)
{
    // Stored codes are 1-based and list indexes 0-based, so a code of 0 gives index -1 and a blank
    // list.
    mEvent->setCurrentIndex(f.cboEvent - 1);
    mQuarter->setCurrentIndex(f.cboQuarter - 1);
    mSource->setCurrentIndex(f.cboSource - 1);
    mVnf->setCurrentIndex(f.cboVNF - 1);
    mYear->setText(f.tbYear);
    mPage->setText(f.tbPage);
    mPageLetter->setText(f.tbPageLetter);
    mBatch->setText(f.tbBatch);
    mSourceRef->setText(f.tbSourceRef);
    mComments->setText(f.tbComments);
    mName->setText(f.tbName);
    mSyndicate->setText(f.tbSyndicate);
    mEmail->setText(f.tbEmail);
    mSubmitterID->setText(f.tbSubmitterID);
    mPassword->setText(f.tbPassword);
    mCreditName->setText(f.tbCreditName);
    mCreditEmail->setText(f.tbCreditEmail);
    mCreditType->setText(f.tbCreditType);
    mBatchID->setText(f.lblBatchID);
    mCreated->setText(f.lblCreated);
    mUpdated->setText(f.lblUpdated);
    // The source list's handler is held off while the fields are filled, so
    // the batch box follows the source here: a fiche or film batch must show
    // the number its header line will carry.
    const bool batchBox = f.cboSource == SourceType::Fiche || f.cboSource == SourceType::Film;
    showBatchBox(batchBox);
    if (batchBox)
        mBatchLabel->setText(f.cboSource == SourceType::Fiche ? QStringLiteral("Fiche Number")
                                                               : QStringLiteral("Batch"));
}

HeaderFields frmHeader::fields() const
{
    HeaderFields f;
    f.lblBatchID = mBatchID->text();
    f.lblCreated = mCreated->text();
    f.lblUpdated = mUpdated->text();
    f.cboEvent = mEvent->currentIndex() + 1;
    f.cboQuarter = mQuarter->currentIndex() + 1;
    f.cboSource = mSource->currentIndex() + 1;
    f.cboVNF = mVnf->currentIndex() + 1;
    f.tbYear = mYear->text();
    f.tbPage = mPage->text();
    f.tbPageLetter = mPageLetter->text();
    f.tbBatch = mBatch->text();
    // Read from mBatchShown rather than isVisible(), because a widget in a hidden window reports
    // not visible whatever it was set to.
    f.batchVisible = mBatchShown;
    f.tbSourceRef = mSourceRef->text();
    f.tbComments = mComments->text();
    f.tbName = mName->text();
    f.tbEmail = mEmail->text();
    f.tbSyndicate = mSyndicate->text();
    f.tbSubmitterID = mSubmitterID->text();
    f.tbPassword = mPassword->text();
    f.tbCreditName = mCreditName->text();
    f.tbCreditEmail = mCreditEmail->text();
    f.tbCreditType = mCreditType->text();
    return f;
}

void frmHeader::showBatchBox(bool visible)
{
    mBatchShown = visible;
    mBatch->setVisible(visible);
    mBatchLabel->setVisible(visible);
}

void frmHeader::setBack(QWidget *box, std::uint32_t colour)
{
    // The logical colour code is kept as a property, so backColour can return what was asked for
    // rather than what was drawn.
    box->setProperty("backColour", QVariant::fromValue<quint32>(colour));
    // Without a palette of the box's own (FieldColours.h).
    SetFieldColour(box, colour == kWindowBackground
                            ? QApplication::palette().color(QPalette::Base)
                            : ColorFromVb(colour));
}

std::uint32_t frmHeader::backColour(const QWidget *box)
{
    const QVariant v = box->property("backColour");
    // A box never given a colour reads as kWindowBackground.
    return v.isValid() ? v.value<quint32>() : kWindowBackground;
}

void frmHeader::BuildBatchName()
{
    if (!gProject)
        return;
    mBatchID->setText(gProject->BuildBatchName());
    // The existence check below looks in the save folder, so the project moves there first.
    gProject->GoToSaveDir();
    // Only a new batch is warned; an edited batch's name normally matches its own file, and
    // cbOk_Click checks a rename separately.
    if (!keepGrid() && QFileInfo::exists(QDir(gProject->SavePath()).filePath(mBatchID->text())))
        ShowMessage(QStringLiteral("Warning - that output file already exists"), Mb::Exclamation);
}

// ---- Focus and keys ------------------------------------------------------------

bool frmHeader::eventFilter(QObject *watched, QEvent *event)
{
    auto *box = qobject_cast<QWidget *>(watched);
    if (!box)
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        gotFocus(box, static_cast<QFocusEvent *>(event));
        break;
    case QEvent::FocusOut: {
        // A message box or a menu taking the focus for a moment is not the
        // transcriber leaving the field.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            lostFocus(box);
        break;
    }
    case QEvent::MouseButtonPress:
        // A mouse press or key on the event list clears mEventIndexHandled, so cboEvent_Activated
        // can tell whether cboEvent_Click has already run for this choice.
        if (box == mEvent)
            mEventIndexHandled = -1;
        break;
    case QEvent::KeyPress: {
        if (box == mEvent)
            mEventIndexHandled = -1;
        auto *line = qobject_cast<QLineEdit *>(box);
        if (!line)
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        // Only characters are filtered: moving keys, shortcuts and control
        // keys other than backspace and Enter go on as they are.
        if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
            break;
        // Return becomes 13, Backspace 8, and a printable character its code (DEL 127 excluded).
        // Anything else gives 0 and passes through unfiltered.
        int code = 0;
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            code = 13;
        else if (key->key() == Qt::Key_Backspace)
            code = 8;
        else if (!key->text().isEmpty() && key->text().at(0).unicode() >= 32
                 && key->text().at(0).unicode() != 127)
            code = key->text().at(0).unicode();
        if (code == 0)
            break;
        // Boxes without a rule of their own are filtered as NoQuote.
        KeyField field = KeyField::NoQuote;
        if (line == mYear)
            field = KeyField::Year;
        else if (line == mBatch)
            field = KeyField::Batch;
        else if (line == mPage)
            field = KeyField::Page;
        else if (line == mPageLetter)
            field = KeyField::PageLetter;
        else if (line == mSubmitterID)
            field = KeyField::SubmitterID;
        // FilterKey returns 0 to refuse the key (beep, event consumed), a different code to put
        // another character in its place (inserted, original consumed), or the same code to let
        // the key through unchanged.
        const int result = FilterKey(field, code);
        if (result == 0) {
            BeepIfEnabled();
            return true;
        }
        if (result != code) {
            line->insert(QString(QChar(result)));
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void frmHeader::gotFocus(QWidget *box, QFocusEvent *event)
{
    const auto reason = event->reason();
    // The focus coming back after a message box or a menu is no change of
    // box; the window's first focus is one.
    if ((reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        && box == mFocusBox)
        return;
    if (suspended())
        return;
    const bool pairB = box == mBatch || box == mComments || box == mCreditName
                       || box == mCreditEmail || box == mCreditType;
    // The page cannot be entered before a source is chosen, so the focus goes to the source list
    // instead, and the page box is not coloured.
    if (box == mPage) {
        if (mSource->currentIndex() < 0) {
            mSource->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    // Boxes that lostFocus resets to the window colour (the batch, comment and credit boxes) need
    // no saved colour.
    if (!pairB)
        mSavedBackColour = backColour(box);
    setBack(box, kLightCyan);
    mFocusBox = box;
    if (box == mYear) {
        // Deferred to the event loop, so that the selection happens after the line box has handled
        // the focus and any click that brought it.
        QTimer::singleShot(0, mYear, [this] { mYear->selectAll(); });
    } else if (box == mPage) {
        if (mPage->text().size() > mPage->maxLength())
            mPage->setText(mPage->text().left(mPage->maxLength()));
        QTimer::singleShot(0, mPage, [this] { mPage->selectAll(); });
    }
}

void frmHeader::lostFocus(QWidget *box)
{
    // Only a box the focus coloured has a colour to give back.
    const bool coloured = box == mFocusBox;
    mFocusBox.clear();
    const bool pairB = box == mBatch || box == mComments || box == mCreditName
                       || box == mCreditEmail || box == mCreditType;
    if (coloured)
        setBack(box, pairB ? kWindowBackground : mSavedBackColour);

    if (box == mYear) {
        // The year is not checked while events are held off, and an empty year is not checked at
        // all.
        if (suspended())
            return;
        if (!VbTrim(mYear->text()).isEmpty()) {
            if (!IsValidYear(mYear->text(), currentYear())) {
                ShowMessage(kInvalidYear, Mb::Critical);
                keepFocusIn(mYear);
            } else {
                ShowBatchId();
            }
        }
    } else if (box == mPage) {
        const QString message = PageCheck(mPage->text());
        if (!message.isEmpty()) {
            ShowMessage(message, Mb::Exclamation);
            keepFocusIn(mPage);
        }
    } else if (box == mBatch) {
        const QString text = VbTrim(mBatch->text());
        if (!text.isEmpty() && gProject) {
            bool ok = false;
            const int value = text.toInt(&ok);
            // Only whole numbers 1 to 32767 are accepted and written to the project at once; "0"
            // or "40000" gives the message and the focus goes back.
            if (ok && value >= 1 && value <= 32767) {
                gProject->setBatchnumber(value);
            } else {
                ShowMessage(kBatchAtLeastOne, Mb::Exclamation);
                keepFocusIn(mBatch);
            }
        }
    } else if (box == mCreditName || box == mCreditEmail || box == mCreditType) {
        // The credit boxes are recoloured after the leaving box got the window colour, so it turns
        // red again if any credit is filled.
        CheckCreditFields();
    }
}

void frmHeader::keepFocusIn(QWidget *box)
{
    QPointer<QWidget> target(box);
    // Re-focusing from inside a focus-out would fight the focus change in progress, so it waits
    // for the event loop. The QPointer skips a box deleted meanwhile.
    QTimer::singleShot(0, this, [target] {
        if (target)
            target->setFocus(Qt::OtherFocusReason);
    });
}

// ---- Field handlers --------------------------------------------------------------

void frmHeader::cboEvent_Click()
{
    if (suspended())
        return;
    // Records which index this handler has dealt with, for cboEvent_Activated to compare.
    mEventIndexHandled = mEvent->currentIndex();
    if (keepGrid())
        WarnEventTypeChange();
    ShowEditButtons();
    CheckHeaderComplete();
    ShowBatchId();
}

// A choice in the list that changes the event type comes here after
// cboEvent_Click has handled it. The item that already stood, chosen again,
// changes nothing and raises no change: its warning is shown here, so that
// choosing Deaths on a Deaths batch gives the note of its rules.
void frmHeader::cboEvent_Activated(int index)
{
    // Resets the marker every time. For example, with Deaths already chosen and Deaths picked
    // again, no change handler ran, so the marker is -1, does not match, and the warning shows.
    const bool handled = std::exchange(mEventIndexHandled, -1) == index;
    if (handled || suspended() || index < 0)
        return;
    if (keepGrid())
        WarnEventTypeChange();
}

void frmHeader::tbYear_Change()
{
    if (suspended())
        return;
    ShowEditButtons();
    // Held off so that presetting the volume format below does not run cboVNF_Click and its
    // warnings.
    EventsOffGuard quiet;
    const QString year = VbTrim(mYear->text());
    // A year shorter or longer than four characters disables OK. For example, "184" disables it,
    // while "1845" goes on to the checks.
    if (year.size() == 4) {
        // An edited batch keeps its format and gets a warning instead. A new batch gets a format
        // preset from the year; "0000" is accepted though its value is not above 0.
        if (keepGrid()) {
            WarnYearRangeChange();
        } else if (YearValue(year) > 0 || year == QStringLiteral("0000")) {
            mVnf->setCurrentIndex(PresetVnf(YearValue(year)) - 1);
        }
        CheckHeaderComplete();
    } else {
        DisableOk();
    }
    ShowBatchId();
}

void frmHeader::cboQuarter_Click()
{
    if (suspended())
        return;
    ShowEditButtons();
    CheckHeaderComplete();
    ShowBatchId();
}

void frmHeader::cboSource_Click()
{
    // A blank source (index -1, as when the list is cleared at load) changes nothing.
    if (suspended() || mSource->currentIndex() < 0)
        return;
    ShowEditButtons();
    {
        // Held off so that setting the batch text in SetSourceFields does not run tbBatch_Change.
        EventsOffGuard quiet;
        switch (mSource->currentIndex() + 1) {
        case SourceType::Scan:
            mPage->setToolTip(QStringLiteral("Enter the Page Number"));
            mBatchLabel->setText(QStringLiteral("Batch"));
            break;
        case SourceType::Fiche:
            mBatchLabel->setToolTip(QStringLiteral("Enter the Fiche Number (Max 5 chars)"));
            mBatchLabel->setText(QStringLiteral("Fiche Number"));
            break;
        default:
            mPage->setToolTip(QStringLiteral("Enter the 4 character Page Number"));
            mBatchLabel->setToolTip(QStringLiteral("Enter the Film Number or the Film Year"));
            mBatchLabel->setText(QStringLiteral("Batch"));
            break;
        }
        SetSourceFields();
    }
    CheckHeaderComplete();
    ShowBatchId();
}

void frmHeader::SetSourceFields()
{
    const int source = mSource->currentIndex() + 1;
    if (source == SourceType::Fiche || source == SourceType::Film) {
        showBatchBox(true);
        const int stored = gProject ? gProject->Batchnumber() : 0;
        // A stored number below 1 shows an empty box. The box's text is then written back to the
        // project, so a stored 7 shows "7" and stays 7.
        mBatch->setText(stored < 1 ? QString() : QString::number(stored));
        if (gProject)
            gProject->setBatchnumber(YearValue(mBatch->text()));
    } else if (source == SourceType::Scan) {
        showBatchBox(false);
        // A scanned source has no batch number, so the project's number is set to 0.
        if (gProject)
            gProject->setBatchnumber(0);
    }
}

void frmHeader::tbPage_Change()
{
    if (suspended())
        return;
    ShowEditButtons();
    if (VbTrim(mPage->text()).isEmpty()) {
        DisableOk();
        return;
    }
    // Checked on every change, not only on leaving. A page that fails shows the message and
    // disables OK but keeps the caption.
    const QString message = PageCheck(mPage->text());
    if (!message.isEmpty()) {
        ShowMessage(message, Mb::Exclamation);
        mOk->setEnabled(false);
        return;
    }
    ShowBatchId();
    CheckHeaderComplete();
}

void frmHeader::tbBatch_Change()
{
    if (suspended())
        return;
    ShowEditButtons();
    ShowBatchId();
    CheckHeaderComplete();
}

void frmHeader::tbPageLetter_Change()
{
    // Runs while events are held off too, so that the preview and OK follow
    // the letter however it was set.
    ShowEditButtons();
    CheckHeaderComplete();
    ShowBatchId();
}

void frmHeader::cboVNF_Click()
{
    if (suspended())
        return;
    ShowEditButtons();
    {
        EventsOffGuard quiet;
        // Held off so that putting the list back to 9z does not run this handler again;
        // CheckVnfChoice decides on a beep, a message and whether to go back.
        if (!mYear->text().isEmpty() && mVnf->currentIndex() >= 0) {
            const VnfChoice choice = CheckVnfChoice(YearValue(mYear->text()),
                                                    mVnf->currentIndex() + 1);
            if (choice.beep)
                BeepIfEnabled();
            if (!choice.message.isEmpty())
                ShowMessage(choice.message, Mb::Exclamation);
            if (choice.backTo9z)
                mVnf->setCurrentIndex(VolumeNumberFormat::Vnf9z - 1);
        }
    }
    CheckHeaderComplete();
}

void frmHeader::tbSourceRef_Change()
{
    if (suspended())
        return;
    ShowEditButtons();
    CheckHeaderComplete();
}

void frmHeader::tbComments_Change()
{
    if (suspended())
        return;
    ShowEditButtons();
}

void frmHeader::credit_Change()
{
    if (suspended())
        return;
    ShowEditButtons();
    CheckCreditFields();
    CheckHeaderComplete();
}

void frmHeader::transcriber_Change()
{
    if (suspended())
        return;
    ShowEditButtons();
    CheckHeaderComplete();
}

void frmHeader::tbSubmitterID_Change()
{
    if (suspended())
        return;
    // Either Quorvel box, once filled, makes the other one required (light red); emptying it
    // returns the other box to the window colour.
    setBack(mPassword, mSubmitterID->text().isEmpty() ? kWindowBackground : kLightRed);
    ShowEditButtons();
    CheckHeaderComplete();
}

void frmHeader::tbPassword_Change()
{
    if (suspended())
        return;
    setBack(mSubmitterID, mPassword->text().isEmpty() ? kWindowBackground : kLightRed);
    ShowEditButtons();
    CheckHeaderComplete();
}

// ---- Rules over the fields ---------------------------------------------------------

void frmHeader::DisableOk()
{
    mOk->setEnabled(false);
    mOk->setText(kIncompleteCaption);
}

void frmHeader::CheckHeaderComplete()
{
    // OK is disabled first, so every return short of a complete header leaves it disabled with the
    // incomplete caption.
    DisableOk();
    if (!IsComplete(fields(), currentYear()))
        return;
    mOk->setText(CompleteCaption(keepGrid()));
    mOk->setEnabled(true);
    const QString today = Project::FormatHeaderDate(Services::clock().today());
    // An edited batch keeps the day it was started.
    if (!keepGrid() || mCreated->text().isEmpty())
        mCreated->setText(today);
    mUpdated->setText(today);
}

void frmHeader::CheckCreditFields()
{
    const std::uint32_t colour = AnyCredit(fields()) ? kLightRed : kWindowBackground;
    for (QLineEdit *box : {mCreditName, mCreditEmail, mCreditType}) {
        // A box showing the focus colour keeps it; lostFocus recolours it on leaving.
        if (backColour(box) != kLightCyan)
            setBack(box, colour);
    }
}

bool frmHeader::CheckSubmitterId()
{
    // Returns true when the characters pass; otherwise shows the message, moves the focus to the
    // ID box and returns false.
    if (CheckSubmitterIdChars(mSubmitterID->text()))
        return true;
    ShowMessage(kSubmitterIdMessage, Mb::OkOnly, kProductName);
    mSubmitterID->setFocus(Qt::OtherFocusReason);
    return false;
}

void frmHeader::ShowEditButtons()
{
    // Only an edited batch marks a change; it shows Cancel and the save caption, which
    // CheckHeaderComplete, run after it by most handlers, may replace.
    if (suspended() || !keepGrid())
        return;
    mHeaderChanged = true;
    mOk->setText(kSaveContinueCaption);
    mCancel->show();
}

void frmHeader::ShowBatchId()
{
    const bool lumivark = gProject && gProject->bLumivark();
    const bool noLetter = gProject && gProject->bLumivarkNoLetter();
    // The preview is built from the fields as they stand, not from what the project has stored.
    mBatchID->setText(PreviewBatchId(fields(), lumivark, noLetter));
}

namespace {
// A snapshot of the stored batch values that the event and year warnings compare the new choice
// with; without a project all fields keep their defaults.
StoredBatch storedBatch()
{
    StoredBatch s;
    if (!gProject)
        return s;
    s.zelLetter = gProject->ZelLetter();
    s.year = gProject->iYear();
    s.mother = gProject->Mother();
    s.spouse = gProject->Spouse();
    s.momsQtr = gProject->MomsQtr();
    s.spouseQtr = gProject->SpouseQtr();
    s.dobQtr = gProject->DoBQtr();
    return s;
}
} // namespace

void frmHeader::WarnEventTypeChange()
{
    // No warning is given while no event type is chosen.
    if (mEvent->currentIndex() < 0)
        return;
    const QString warning = EventTypeWarning(mEvent->currentIndex() + 1, storedBatch());
    if (!warning.isEmpty())
        ShowMessage(warning, Mb::Exclamation, kProductName);
}

void frmHeader::WarnYearRangeChange()
{
    if (mEvent->currentIndex() < 0)
        return;
    const QString warning = YearRangeWarning(mEvent->currentIndex() + 1, mYear->text(),
                                             storedBatch());
    if (!warning.isEmpty())
        ShowMessage(warning, Mb::Exclamation, kProductName);
}

// ---- OK, Cancel and the hand-back ----------------------------------------------------

void frmHeader::cbOk_Click()
{
    if (suspended() || !gProject)
        return;
    ShowBatchId();
    if (HeaderScan().isLoaded() && gProject->ScanOn())
        HeaderScan().enableToolMenus();
    // The page number length is taken from the trimmed page text, e.g. " 0123 " gives 4.
    gProject->setPageNumberLength(int(VbTrim(mPage->text()).size()));

    // A name the boxes were given by pasting must still name a file of the
    // save folder, never a path out of it.
    if (!Project::IsPlainFileName(mBatchID->text())) {
        ShowMessage(QStringLiteral("The batch name ") + mBatchID->text()
                        + QStringLiteral(" is not a valid file name.") + kCrLf
                        + QStringLiteral("Please correct the page and the page letter."),
                    Mb::Exclamation);
        return;
    }

    const bool editing = keepGrid();
    if (!editing) {
        // A new batch without a submitter ID asks first: OK goes on without it, Cancel puts the
        // focus in the ID box.
        if (VbTrim(mSubmitterID->text()).isEmpty()) {
            const int answer = ShowMessage(
                QStringLiteral("You have not entered a submitterID and will not be able to use the "
                               "File Upload to Quorvel feature.")
                    + kCrLf
                    + QStringLiteral("Click OK to ignore this omission or Cancel to enter your ID "
                                     "and Password now."),
                Mb::OkCancel | Mb::Exclamation);
            if (answer == Mb::Cancel) {
                mSubmitterID->setFocus(Qt::OtherFocusReason);
                return;
            }
        } else if (!CheckSubmitterId()) {
            return;
        }
        gProject->GoToSaveDir();
        const QString existing = QDir(gProject->SavePath()).filePath(mBatchID->text());
        if (QFileInfo::exists(existing)) {
            const QString answer = MyMsgBox(
                QStringLiteral("A file with the name ") + mBatchID->text()
                    + QStringLiteral(" already exists.") + kCrLf + kCrLf
                    + QStringLiteral("To continue with that name you have 2 options...") + kCrLf
                    + kCrLf + QStringLiteral("1. Open it using the File->Open Menu.") + kCrLf
                    + QStringLiteral("2. Delete the file."),
                Mb::IconQuestion, kProductName,
                {QStringLiteral("Open It"), QStringLiteral("Delete It")});
            // MyMsgBox returns the chosen button's text, so anything but "Delete It" (Open It or
            // dismissing the box) re-enables File Open and leaves the form standing.
            if (answer != QStringLiteral("Delete It")) {
                mFileOpen->setEnabled(true);
                if (gRecentFiles)
                    gRecentFiles->ShowMenu();
                mOk->setFocus(Qt::OtherFocusReason);
                return;
            }
            DeleteFileIfExists(existing);
            // The file is checked again after the delete, and a file still present stops OK with a
            // message.
            if (QFileInfo::exists(existing)) {
                ShowMessage(QStringLiteral("I could not delete ") + existing, Mb::Exclamation);
                return;
            }
        }
    } else {
        if (gTressel) {
            gTressel->setYTQ(QString::number(gProject->iYear()) + gProject->ZelLetter()
                             + QString::number(gProject->iQtr()));
        }
        // With no change made, OK on an edited batch ends as a cancel, after updating gTressel.
        if (!mHeaderChanged) {
            finish(HeaderResult::Cancelled);
            return;
        }
        if (!VbTrim(mSubmitterID->text()).isEmpty() && !CheckSubmitterId())
            return;
        // Another batch of the new name would be overwritten by the next save.
        const QString newName = mBatchID->text();
        // Only a changed name is checked against files in the save folder, since the batch's own
        // file would otherwise count as a clash.
        if (newName != gProject->BatchName()) {
            gProject->GoToSaveDir();
            if (QFileInfo::exists(QDir(gProject->SavePath()).filePath(newName))) {
                const int keep = ShowMessage(
                    QStringLiteral("A file with the name ") + newName
                        + QStringLiteral(" already exists.") + kCrLf + kCrLf
                        + QStringLiteral("If this batch takes that name, saving it will replace "
                                         "that file.")
                        + kCrLf + QStringLiteral("Do you want to use that name?"),
                    Mb::YesNo | Mb::Exclamation);
                if (keep != Mb::Yes) {
                    mOk->setFocus(Qt::OtherFocusReason);
                    return;
                }
            }
        }
        const int answer = ShowMessage(
            QStringLiteral("This is your last chance to cancel these changes.") + kCrLf
                + QStringLiteral("Click Yes to Make the Changes, Cancel to return to entering data "
                                 "or No to return to the Header screen."),
            Mb::YesNoCancel | Mb::Question);
        // No keeps the form open for more editing; Cancel or any other answer ends as a cancel
        // without storing.
        if (answer == Mb::No)
            return;
        if (answer != Mb::Yes) {
            finish(HeaderResult::Cancelled);
            return;
        }
        // Stored before the comparison, so vnf() below is the new format and is compared with the
        // format at load.
        gProject->Store(fields());
        const bool vnfChanged = gProject->vnf() != mVnfAtLoad;
        if (gTranscription) {
            gTranscription->ConvertGrid(mEvent->currentIndex() + 1, YearValue(mYear->text()),
                                        gProject->iQtr(), vnfChanged);
            gTranscription->AddLine1();
        }
    }

    // Shared by both paths: marks a change, proposes the file for the recent list, stores the
    // fields, updates gTressel and re-reads the districts.
    if (gChangeMonitor)
        gChangeMonitor->Changed();
    if (gRecentFiles)
        gRecentFiles->Propose(QDir(gProject->SavePath()).filePath(mBatchID->text()));
    gProject->Store(fields());
    if (gTressel) {
        gTressel->setYTQ(QString::number(gProject->iYear()) + gProject->ZelLetter()
                         + QString::number(gProject->iQtr()));
    }
    if (gDistricts) {
        gDistricts->Read_Districts();
        gDistricts->ConvertFormat();
    }
    // The result tells the caller which path was taken.
    finish(editing ? HeaderResult::HeaderEdited : HeaderResult::NewBatch);
}

void frmHeader::cmdCancel_Click()
{
    finish(HeaderResult::Cancelled);
}

void frmHeader::finish(int result)
{
    // mFinished makes the finishing steps run once, even if a second finish or a close follows.
    if (mFinished)
        return;
    mFinished = true;
    // The batch box writes its number at once; a header not taken must not
    // leave it changed.
    if (gProject && result != HeaderResult::NewBatch && result != HeaderResult::HeaderEdited)
        gProject->setBatchnumber(mBatchAtLoad);
    // The result is set before Unload, so it is already in place when the close event runs.
    gHeaderResult = result;
    Unload();
    int code = result;
    emit HeaderFormFinished(code);
}

void frmHeader::Unload()
{
    // Set before close() so that closeEvent does not take this close as the transcriber ending the
    // program.
    mUnloading = true;
    if (gRecentFiles)
        gRecentFiles->setHeaderMenu(nullptr);
    close();
}

// Resets the flags of the hidden form for another showing; the fields keep what they had, since
// Form_Load is not called again.
void frmHeader::Reopen()
{
    mFinished = false;
    mUnloading = false;
    gHeaderResult = HeaderResult::NoResult;
    gHeaderOpenFile.clear();
    if (!keepGrid() && gRecentFiles) {
        gRecentFiles->setHeaderMenu(this);
        gRecentFiles->ShowMenu();
    }
}

void frmHeader::storePosition()
{
    // A place the system does not tell (it reads 0,0) never replaces one
    // kept.
    if (!gProject || !Services::screen().placesWindows() || !ChangedByTranscriber(*this).place)
        return;
    const QRect frame = WindowFrameRect(*this);
    gProject->setHdrX(PixelsToTwipsX(frame.x()));
    gProject->setHdrY(PixelsToTwipsY(frame.y()));
    gProject->SaveSettingsSoon();
}

// The form opens as large as it asks, fitted to the screen it opens on:
// taller or wider than the screen, it scrolls inside. Left to itself, a
// window whose inside can scroll would open at two thirds of the screen,
// cutting off part of a form that fits.
void frmHeader::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Sized only on the first showing made by the program; spontaneous shows from the window
    // system and later showings keep the size the window has.
    if (event->spontaneous() || mSizedToForm)
        return;
    mSizedToForm = true;
    const QRect frame = WindowFrameRect(*this);
    // The frame size wanted is the decoration (frame minus client) plus the form's hint. For
    // example, a frame of 820x640, a client of 800x600 and a hint of 900x700 give 920x740.
    QSize wanted = frame.size() - size() + sizeHint();
    QRect fitted = FitFrameToScreen(QRect(frame.topLeft(), wanted));
    // Cut short, the form scrolls up and down: room for that scroll bar
    // beside it, so that it need not scroll sideways as well.
    if (fitted.height() < wanted.height()) {
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
        fitted = FitFrameToScreen(QRect(frame.topLeft(), wanted));
    }
    // A fitted size equal to the current frame needs no change.
    if (fitted.size() == frame.size())
        return;
    // A form that fits is only sized: the window manager places it.
    if (fitted.size() == wanted)
        resize(sizeHint());
    else
        PlaceWindowFrame(*this, fitted.topLeft(), fitted.size());
}

void frmHeader::closeEvent(QCloseEvent *event)
{
    // The position is kept on every close, whether or not the form has finished.
    storePosition();
    event->accept();
    // A close made through Unload or after finish has already recorded its result.
    if (mUnloading || mFinished)
        return;
    // Closed by the transcriber or the system: the program ends.
    mFinished = true;
    // The batch number goes back to its value at load, as in finish for a header not taken.
    if (gProject)
        gProject->setBatchnumber(mBatchAtLoad);
    gHeaderResult = HeaderResult::ExitProgram;
    if (gRecentFiles)
        gRecentFiles->setHeaderMenu(nullptr);
    int code = HeaderResult::ExitProgram;
    emit HeaderFormFinished(code);
}

// ---- Menus ------------------------------------------------------------------------

void frmHeader::mnuFileOpen_Click()
{
    // The file is chosen while the form stands: a cancelled choice leaves
    // the transcriber on it with everything typed.
    QString path;
    if (!OpenInputFileDialog(path))
        return;
    gHeaderOpenFile = path;
    finish(HeaderResult::OpenFile);
}

void frmHeader::mnuruf_Click(int index)
{
    if (!gProject || !gRecentFiles)
        return;
    gProject->GoToSaveDir();
    const QString path = gRecentFiles->FileName(index);
    // An empty or missing path beeps and shows a message, and the menu is refreshed.
    if (path.isEmpty() || !QFileInfo::exists(path)) {
        BeepIfEnabled();
        ShowMessage(QStringLiteral("Sorry - I can't find that file"), Mb::Exclamation);
        gRecentFiles->ShowMenu();
        return;
    }
    gHeaderOpenFile = path;
    finish(HeaderResult::OpenFile);
}

void frmHeader::mnuExit_Click()
{
    // The scan window is unloaded before the form finishes with ExitProgram.
    HeaderScan().unload();
    finish(HeaderResult::ExitProgram);
}

void frmHeader::mnuViewScan_Click()
{
    if (!gProject)
        return;
    // The caption holds the state: a caption starting with "Show" opens a scan, any other caption
    // closes it.
    if (mViewScan->text().startsWith(QStringLiteral("Show"))) {
        QString path;
        if (!SelectScanFileDialog(path)) {
            // A cancelled choice turns the project's scan flag off and leaves the caption as it
            // is.
            gProject->setScanOn(false);
            return;
        }
        ShowScanImage(path);
        mViewScan->setText(kCloseScan);
    } else {
        // Closing clears the scan file, unloads the scan window, disables zoom in the recovery
        // window and sets the caption back.
        gProject->setScanFile(QString());
        HeaderScan().unload();
        RecoveryWindow().setZoomEnabled(false);
        mViewScan->setText(kShowScan);
    }
}

void frmHeader::mnuHelpContents_Click()
{
    OpenHelpContents();
}

void frmHeader::mnuAbout_Click()
{
    ShowAboutBox(this);
}

// ---- The recent-file items ----------------------------------------------------------

void frmHeader::setItemCaption(int n, const QString &caption)
{
    // n is 1-based; mnuruf returns nullptr for numbers outside 1 to 10, and the call then does
    // nothing.
    if (QAction *a = mnuruf(n))
        a->setText(caption);
}

void frmHeader::setItemVisible(int n, bool visible)
{
    if (QAction *a = mnuruf(n))
        a->setVisible(visible);
}

void frmHeader::setSeparatorVisible(bool visible)
{
    mRecentSep->setVisible(visible);
}
