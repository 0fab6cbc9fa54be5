/*
 * Queues values for section "Tressel" of the shared "Pelkar" settings and writes them with one
 * SaveSharedSettings call. Each setter formats its value and passes it to write. write drops a
 * value the file already holds, replaces a queued value of the same key, or appends a new pair.
 * Inside an open UserSettingsBatch, or with no application object, it flushes at once. Otherwise
 * the first queued value schedules one flush for when the event loop turns.
 */
#include "windows/clsTressel.h"

#include "core/Globals.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/UserSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <QObject>
#include <QTimer>

#include <algorithm>

namespace {
const QString kApp = QStringLiteral("Pelkar");
const QString kEmpty = QStringLiteral("~");

QString orTilde(const QString &text)
{
    return text.isEmpty() ? kEmpty : text;
}
} // namespace

void clsTressel::write(const QString &key, const QString &value)
{
    // The value the file holds already (the next cell of the same row)
    // costs no rewrite.
    const auto unwritten = std::find_if(mUnwritten.begin(), mUnwritten.end(),
                                        [&key](const auto &pair) { return pair.first == key; });
    if (unwritten == mUnwritten.end()
        && GetSharedSetting(kApp, section(), key, QStringLiteral("<none>")) == value
        && value != QLatin1String("<none>"))
        return;
    // Setting a key twice before the flush keeps one pair, in its first place, with the newer
    // value.
    if (unwritten != mUnwritten.end())
        unwritten->second = value;
    else
        mUnwritten.append({key, value});
    // Inside a command's own rewrite, with it; otherwise once the event
    // loop turns.
    if (UserSettingsBatch::isOpen() || !QCoreApplication::instance()) {
        flush();
        return;
    }
    // Only the first queued value starts a timer, and later values go out with it. A timer left
    // over from a direct flush finds the list empty and does nothing.
    if (mUnwritten.size() == 1)
        QTimer::singleShot(0, mFlushContext.get(), [this] { flush(); });
}

void clsTressel::flush()
{
    if (mUnwritten.isEmpty())
        return;
    // The list is emptied before the save, so any value set afterwards is queued afresh.
    SaveSharedSettings(kApp, section(), std::exchange(mUnwritten, {}));
}

clsTressel::clsTressel() : mFlushContext(std::make_unique<QObject>())
{
    write(QStringLiteral("YTQ"), kEmpty);
    write(QStringLiteral("District"), kEmpty);
    write(QStringLiteral("Saved"), kEmpty);
    // The start-up values are written at once rather than waiting for the event loop.
    flush();
}

clsTressel::~clsTressel()
{
    // Written before the release returns: nothing of the hand-off outlives it.
    for (const char *key : {"YTQ", "District", "Saved", "OldRow"})
        write(QString::fromLatin1(key), QString());
    // The skip in write still applies, so a key whose file value is already the empty text costs
    // nothing.
    flush();
}

void clsTressel::setYTQ(const QString &text)
{
    write(QStringLiteral("YTQ"), orTilde(text));
}

void clsTressel::setDistrict(const QString &district, const QString &page)
{
    // For example, district "Ash 9b" with an empty page gives "Ash 9b,~".
    write(QStringLiteral("District"),
          district.isEmpty() ? kEmpty : district + u',' + orTilde(page));
}

void clsTressel::setOldRow(const QString &label, const QString &district, const QString &page)
{
    // For example, an empty label, district "Ash 9b" and page "0045" give "~,Ash 9b,0045".
    write(QStringLiteral("OldRow"), district == kEmpty
                                        ? kEmpty
                                        : orTilde(label) + u',' + district + u',' + orTilde(page));
}

void clsTressel::setSaved(bool unsavedBefore)
{
    // With no project, the path is empty and the value begins with ",".
    const QString path =
        gProject ? QDir(gProject->SavePath()).filePath(gProject->BatchName()) : QString();
    // Day and month, hour and minute, without leading zeros, in any locale.
    const QDateTime now = Services::clock().now();
    const QLocale c = QLocale::c();
    // For example, 5 March at 09:07 after a save that had unsaved changes gives "path,5/3,9:7,T".
    write(QStringLiteral("Saved"), path + u',' + c.toString(now.date(), QStringLiteral("d/M"))
                                       + u',' + c.toString(now.time(), QStringLiteral("H:m"))
                                       + u',' + (unsavedBefore ? u'T' : u'F'));
}
