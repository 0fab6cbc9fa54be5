#include "windows/FormBackground.h"

#include "core/FileHelpers.h"
#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"

#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QWidget>

#include <utility>

namespace {

QString backgroundPath()
{
    if (!gProject || gProject->CommonAppData().isEmpty())
        return QString();
    const QString path = QDir(gProject->CommonAppData()).filePath(QStringLiteral("webback.jpg"));
    return FileExists(path) ? path : QString();
}

// The picture at path; a null image, the transcriber told, when it cannot
// be read.
QImage readPicture(const QString &path)
{
    QImageReader reader(path);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        const QString crLf = QStringLiteral("\r\n");
        ShowMessage(QStringLiteral("Unable to load background: ") + path + crLf
                        + QStringLiteral("Non-fatal error=") + reader.errorString() + crLf
                        + QStringLiteral("Pelkar can continue so Press Ok"),
                    Mb::Exclamation, kProductName);
    }
    return picture;
}

// Tiles the picture from the form's top left corner as the form is drawn,
// under its children.
class BackgroundPainter final : public QObject
{
public:
    BackgroundPainter(QWidget *form, QPixmap picture)
        : QObject(form), mPicture(std::move(picture))
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *form = static_cast<QWidget *>(watched);
            QPainter painter(form);
            painter.drawTiledPixmap(form->rect(), mPicture);
        }
        return false;
    }

private:
    QPixmap mPicture;
};

} // namespace

void SetFormBackground(QWidget *form)
{
    if (!form)
        return;
    const QString path = backgroundPath();
    if (!path.isEmpty())
        TileBackground(form, path);
}

bool TileBackground(QWidget *form, const QString &path)
{
    const QImage picture = readPicture(path);
    if (picture.isNull())
        return false;
    // A pixmap brush is tiled from the form's top left corner, over
    // whatever size the form takes later.
    QPalette palette = form->palette();
    palette.setBrush(form->backgroundRole(), QBrush(QPixmap::fromImage(picture)));
    form->setPalette(palette);
    form->setAutoFillBackground(true);
    return true;
}

bool PaintBackground(QWidget *form, const QString &path)
{
    // Read once for the run, and again only when the file changes.
    static QString readFrom;
    static QPixmap picture;
    const QFileInfo file(path);
    const QString stamp = file.absoluteFilePath() + u'|' + QString::number(file.size()) + u'|'
                          + QString::number(file.lastModified().toMSecsSinceEpoch());
    if (stamp != readFrom || picture.isNull()) {
        const QImage read = readPicture(path);
        if (read.isNull())
            return false;
        picture = QPixmap::fromImage(read);
        readFrom = stamp;
    }
    new BackgroundPainter(form, picture);
    return true;
}

void PaintFormBackground(QWidget *form)
{
    if (!form)
        return;
    const QString path = backgroundPath();
    if (!path.isEmpty())
        PaintBackground(form, path);
}
