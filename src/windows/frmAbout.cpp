/*
 * Builds the About dialog, with its labels in a grid and box layout, then fills it through
 * Form_Load. Form_Load sets the title, version and author, then reads the icon. A missing or
 * unreadable icon brings a numbered warning and leaves the picture empty. The same dialog serves
 * as the splash, which ShowSplash returns to its owner, and as the About box, which ShowAboutBox
 * leaves to delete itself when closed.
 */
#include "windows/frmAbout.h"

#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "windows/HelpTopics.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The line breaks of the icon warning.
const QString kCrLf = QStringLiteral("\r\n");
const QString kIconFile = QStringLiteral("Pelkar.ico");

// Each widget gets an object name so that it can be found by name, and the parent owns it.
QLabel *label(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

QString descriptionText()
{
    return QStringLiteral(
        "Pelkar is for volunteer transcribers of the civil-registration index of births, "
        "marriages and deaths: key in the entries of each scanned page, let Pelkar check them, "
        "save them as a batch file and send it to Quorvel.");
}

QString disclaimerText()
{
    // The text ends with the support address from Project and a full stop.
    return QStringLiteral(
               "Pelkar is given free of charge, as it is, without any warranty. Keep copies of "
               "your batch files. For help with the program write to ")
           + Project::SupportEmail() + QLatin1Char('.');
}
} // namespace

// The icon path is worked out afresh for each box.
frmAbout::frmAbout(QWidget *parent) : frmAbout(AboutIconPath(), parent) {}

frmAbout::frmAbout(const QString &iconPath, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    mIcon = label(QStringLiteral("picIcon"), this);
    // The picture's fixed 48 by 48 matches the size the icon is scaled to in Form_Load.
    mIcon->setFixedSize(48, 48);
    mIcon->setAlignment(Qt::AlignCenter);
    mTitle = label(QStringLiteral("lblTitle"), this);
    QFont big = mTitle->font();
    // For example, a 9-point font becomes 16.2 points and bold.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    mTitle->setFont(big);
    mVersion = label(QStringLiteral("lblVersion"), this);
    mAuthor = label(QStringLiteral("lblAuthor"), this);
    mDescription = label(QStringLiteral("lblDescription"), this);
    mDescription->setWordWrap(true);
    mDescription->setText(descriptionText());
    mDisclaimer = label(QStringLiteral("lblDisclaimer"), this);
    mDisclaimer->setWordWrap(true);
    mDisclaimer->setText(disclaimerText());
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("Line1"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    mOk = new QPushButton(QStringLiteral("OK"), this);
    mOk->setObjectName(QStringLiteral("cmdOK"));
    mOk->setDefault(true);
    connect(mOk, &QPushButton::clicked, this, &frmAbout::cmdOk_Click);

    // The icon spans the three text rows in column 0, and column 1 takes all the spare width.
    auto *top = new QGridLayout;
    top->addWidget(mIcon, 0, 0, 3, 1, Qt::AlignTop);
    top->addWidget(mTitle, 0, 1);
    top->addWidget(mVersion, 1, 1);
    top->addWidget(mAuthor, 2, 1);
    top->setColumnStretch(1, 1);
    top->setHorizontalSpacing(16);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mOk);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addWidget(mDescription);
    layout->addWidget(line);
    layout->addWidget(mDisclaimer);
    layout->addLayout(buttons);
    // The width is fixed, so the word-wrapped labels grow in height instead.
    setFixedWidth(440);

    // This runs last, once every label it fills exists.
    Form_Load(iconPath);
}

QString frmAbout::AboutIconPath()
{
    // The search order: the project's icon path, then the common application data folder, then the
    // system files folder, then the bare file name, which is read relative to the current
    // directory.
    if (gProject) {
        const QString installed = gProject->IconPath();
        if (!installed.isEmpty())
            return installed;
        if (!gProject->CommonAppData().isEmpty())
            return QDir(gProject->CommonAppData()).filePath(kIconFile);
    }
    const QString folder = Project::SystemFilesFolder();
    return folder.isEmpty() ? kIconFile : QDir(folder).filePath(kIconFile);
}

QString frmAbout::IconWarning(const QString &path, int errorNumber, const QString &description)
{
    // For example, ("a.ico", 53, "File not found") gives "Unable to open icon file:a.ico",
    // "Non-fatal error=53 File not found" and "Pelkar can continue so Press Ok" on three lines.
    return QStringLiteral("Unable to open icon file:") + path + kCrLf
           + QStringLiteral("Non-fatal error=") + QString::number(errorNumber) + QLatin1Char(' ')
           + description + kCrLf + QStringLiteral("Pelkar can continue so Press Ok");
}

void frmAbout::Form_Load(const QString &iconPath)
{
    const QString title = kProductName;
    setWindowTitle(QStringLiteral("About ") + title);
    mTitle->setText(title);
    mVersion->setText(QStringLiteral("Version %1.%2.%3")
                          .arg(PELKAR_VERSION_MAJOR)
                          .arg(PELKAR_VERSION_MINOR)
                          .arg(PELKAR_VERSION_PATCH));
    mAuthor->setText(QStringLiteral("Author:  The Pelkar volunteers ")
                     + QString::number(Services::clock().today().year()));

    // The old picture errors: 53 for a file that is not there, 481 for one
    // that is not a picture.
    if (!QFileInfo(iconPath).isFile()) {
        // A directory counts as missing here as well.
        ShowMessage(IconWarning(iconPath, 53, QStringLiteral("File not found")), Mb::Exclamation,
                    kProductName);
        return;
    }
    // An icon file holds several sizes: the largest scales down best.
    QImageReader reader(iconPath);
    QImage icon;
    // A count of zero or less still gives one read.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        // The first image is read where the reader starts; each later one needs a jump, and a
        // failed jump ends the search.
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        // A null image has width 0, so any readable image replaces it; on a tie the earlier image
        // stays. Sizes 16, 32 and 48 keep the 48.
        if (!image.isNull() && image.width() > icon.width())
            icon = image;
    }
    if (icon.isNull()) {
        ShowMessage(IconWarning(iconPath, 481, QStringLiteral("Invalid picture")), Mb::Exclamation,
                    kProductName);
        return;
    }
    const qreal ratio = devicePixelRatioF();
    // At a ratio of 2 the image is scaled to 96 by 96 pixels and marked with ratio 2, so it shows
    // at 48 logical pixels; a non-square icon fits inside.
    QPixmap pixmap = QPixmap::fromImage(icon.scaled(QSize(48, 48) * ratio, Qt::KeepAspectRatio,
                                                    Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    mIcon->setPixmap(pixmap);
}

void frmAbout::cmdOk_Click()
{
    accept();
}

std::unique_ptr<frmAbout> frmAbout::ShowSplash()
{
    // The default constructor reads the icon, so an icon warning can appear before the splash
    // does.
    auto splash = std::make_unique<frmAbout>();
    splash->setWindowFlags(Qt::SplashScreen);
    splash->mOk->hide();
    // Only the description changes; the disclaimer stays as it is.
    splash->mDescription->setText(
        QStringLiteral("Please wait... The program is reading your District and Name files"));
    splash->setCursor(Qt::WaitCursor);
    splash->show();
    // The caller owns the splash, and releasing it deletes the window.
    return splash;
}

frmAbout *ShowAboutBox(QWidget *owner)
{
    auto *box = new frmAbout(owner);
    // The box deletes itself once closed, so the returned pointer must not be used after that.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    return box;
}

void mnuPelkarHelp_Click()
{
    OpenHelpContents();
}
