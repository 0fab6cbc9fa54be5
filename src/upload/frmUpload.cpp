/*
 * A modal progress window for one upload conversation, which it creates and owns. The
 * conversation's status text goes straight into the label, its progress into the bar, and its
 * completion and end into frmUpload's own slots. Closing the window while the conversation runs is
 * turned into a cancel.
 */
#include "upload/frmUpload.h"

#include "windows/FormBackground.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

frmUpload::frmUpload(QWidget *parent)
    : QDialog(parent), mConversation(new UploadConversation(this))
{
    setObjectName(QStringLiteral("frmUpload"));
    setWindowTitle(QStringLiteral("Pelkar - File Upload"));
    lbStatus = new QLabel(this);
    lbStatus->setObjectName(QStringLiteral("lbStatus"));
    lbStatus->setWordWrap(true);
    pbSend = new QProgressBar(this);
    pbSend->setObjectName(QStringLiteral("pbSend"));
    pbSend->setRange(0, 100);
    pbSend->setValue(0);
    pbSend->setTextVisible(false);
    UpCancel = new QPushButton(QStringLiteral("Cancel"), this);
    UpCancel->setObjectName(QStringLiteral("UpCancel"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lbStatus);
    layout->addWidget(pbSend);
    layout->addWidget(UpCancel, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
    SetFormBackground(this);

    connect(UpCancel, &QPushButton::clicked, this, &frmUpload::UpCancel_Click);
    // The label shows whatever text the conversation reports; the window adds none of its own.
    connect(mConversation, &UploadConversation::StatusChanged, lbStatus, &QLabel::setText);
    connect(mConversation, &UploadConversation::ProgressChanged, this, &frmUpload::StepSendProgress);
    connect(mConversation, &UploadConversation::UploadComplete, this, &frmUpload::UploadComplete);
    connect(mConversation, &UploadConversation::Finished, this, &frmUpload::Finished);
    // The hourglass over this window only: the questions the request asks
    // on its way open windows of their own, under the ordinary pointer.
    setCursor(Qt::WaitCursor);
}

frmUpload::~frmUpload() = default;

void frmUpload::reject()
{
    // The owner takes the window away when the cancelled request reports.
    if (!mConversation->isDone()) {
        UpCancel_Click();
        return;
    }
    QDialog::reject();
}

void frmUpload::StepSendProgress(int value, int maximum)
{
    // The maximum is set only when it changes, so repeated steps for the same total leave the
    // bar's range alone.
    if (pbSend->maximum() != maximum)
        pbSend->setMaximum(maximum);
    // Clamped into the bar's range. For example, value 120 against maximum 100 shows 100, and -5
    // shows 0.
    pbSend->setValue(qBound(0, value, maximum));
}
