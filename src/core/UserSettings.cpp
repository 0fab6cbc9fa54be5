#include "core/UserSettings.h"

#include "core/FileHelpers.h"
#include "core/MessageWindows.h"
#include "core/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString userSection(const QString &section)
{
    return section + u'_' + LoginName();
}

// QSettings keeps every text exactly through its INI file except two: a
// leading U+FEFF is read back as a byte-order mark and dropped, and an
// unpaired surrogate cannot be written in UTF-8. Such a text is stored as
// its UTF-16 code units in a byte array, which QSettings keeps apart from
// any text (a text that looks like "@ByteArray(...)" is escaped).
bool needsRawStorage(const QString &value)
{
    if (value.startsWith(QChar(0xFEFF)))
        return true;
    const qsizetype size = value.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = value[i];
        if (c.isHighSurrogate() && i + 1 < size && value[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return true;
    }
    return false;
}

QByteArray toRawUnits(const QString &value)
{
    QByteArray bytes;
    bytes.reserve(value.size() * 2);
    for (const QChar c : value) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

QString fromRawUnits(const QByteArray &bytes)
{
    QString value(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < value.size(); ++i)
        value[i] = QChar(char16_t(uchar(bytes[2 * i]) | (uchar(bytes[2 * i + 1]) << 8)));
    return value;
}

QString fromStored(const QVariant &value)
{
    // A hand-edited file may hold an unquoted comma, which QSettings reads
    // back as a list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u',');
    if (value.typeId() == QMetaType::QByteArray)
        return fromRawUnits(value.toByteArray());
    return value.toString();
}

// A value saved and not yet written: inside a batch, until the batch ends.
struct PendingValue
{
    QString app;
    QString group;
    QString key;
    QVariant stored;
};

int gBatchDepth = 0;

QList<PendingValue> &pendingValues()
{
    static QList<PendingValue> values;
    return values;
}

PendingValue *findPending(const QString &app, const QString &group, const QString &key)
{
    for (PendingValue &value : pendingValues()) {
        if (value.key == key && value.group == group && value.app == app)
            return &value;
    }
    return nullptr;
}

QString readSetting(const QString &app, const QString &group, const QString &key,
                    const QString &defaultValue)
{
    if (const PendingValue *pending = findPending(app, group, key))
        return fromStored(pending->stored);
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, app, app);
    settings.beginGroup(group);
    if (!settings.contains(key))
        return defaultValue;
    return fromStored(settings.value(key));
}

// Why the settings file cannot be written, as the system says it: QSettings
// only tells that it failed. The folders QSettings would make are tried
// (they are wanted anyway), then a file beside the settings file, then the
// file itself.
int settingsWriteError(const QString &fileName)
{
    const QFileInfo file(fileName);
    QStringList missing;
    QString folder = file.absolutePath();
    while (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink()) {
        missing.prepend(folder);
        const QString parent = QFileInfo(folder).absolutePath();
        if (parent == folder)
            break;
        folder = parent;
    }
    for (const QString &made : std::as_const(missing)) {
        if (::mkdir(QFile::encodeName(made).constData(), 0700) != 0 && errno != EEXIST)
            return errno;
    }
    const QByteArray probe =
        QFile::encodeName(QDir(file.absolutePath()).filePath(QStringLiteral(".pelkar-probe")));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno != EEXIST)
        return errno;
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
    }
    const int existing = ::open(QFile::encodeName(fileName).constData(), O_WRONLY | O_CLOEXEC);
    if (existing < 0 && errno != ENOENT)
        return errno;
    if (existing >= 0)
        ::close(existing);
    return EIO;
}

// A settings file that cannot be written loses the data folder, the recent
// files and the work's crash notes at the next start: the transcriber is
// told once, and again only after the settings were written in between.
void checkWritten(QSettings &settings)
{
    static bool told = false;
    if (settings.status() == QSettings::NoError) {
        told = false;
        return;
    }
    if (told)
        return;
    told = true;
    const QString crLf = QStringLiteral("\r\n");
    ShowMessage(QStringLiteral("Pelkar cannot keep its settings in") + crLf
                    + QDir::toNativeSeparators(settings.fileName()) + crLf
                    + qt_error_string(settingsWriteError(settings.fileName())) + crLf
                    + QStringLiteral("Your data folder, recent files and other settings will not "
                                     "be remembered at the next start until that is put right."),
                Mb::Exclamation, kProductName);
}

// The values of one app in one rewrite of the file, its folder flushed
// after it; nothing is written when every value is stored already.
void writeNow(const QString &app, const QList<PendingValue> &values)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, app, app);
    bool changed = false;
    for (const PendingValue &value : values) {
        settings.beginGroup(value.group);
        // Some values are saved with every batch save: an unchanged one
        // costs no rewrite of the file.
        if (!settings.contains(value.key) || settings.value(value.key) != value.stored) {
            settings.setValue(value.key, value.stored);
            changed = true;
        }
        settings.endGroup();
    }
    if (!changed)
        return;
    settings.sync();
    checkWritten(settings);
    // The rewrite replaced the file through a rename: without its folder
    // flushed, a power cut may bring the old file back.
    if (settings.status() == QSettings::NoError)
        SyncFolderOf(settings.fileName());
}

void writeSettings(const QString &app, const QString &group,
                   const QList<std::pair<QString, QString>> &values)
{
    QList<PendingValue> stored;
    for (const auto &[key, value] : values)
        stored.append({app, group, key,
                       needsRawStorage(value) ? QVariant(toRawUnits(value)) : QVariant(value)});
    if (gBatchDepth == 0) {
        writeNow(app, stored);
        return;
    }
    for (const PendingValue &value : std::as_const(stored)) {
        if (PendingValue *pending = findPending(app, group, value.key))
            pending->stored = value.stored;
        else
            pendingValues().append(value);
    }
}

void writeSetting(const QString &app, const QString &group, const QString &key,
                  const QString &value)
{
    writeSettings(app, group, {{key, value}});
}
} // namespace

QString GetUserSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultValue)
{
    return readSetting(app, userSection(section), key, defaultValue);
}

void SaveUserSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value)
{
    writeSetting(app, userSection(section), key, value);
}

void SaveUserSettings(const QString &app, const QString &section,
                      const QList<std::pair<QString, QString>> &values)
{
    writeSettings(app, userSection(section), values);
}

QString GetSharedSetting(const QString &app, const QString &section, const QString &key,
                         const QString &defaultValue)
{
    return readSetting(app, section, key, defaultValue);
}

void SaveSharedSetting(const QString &app, const QString &section, const QString &key,
                       const QString &value)
{
    writeSetting(app, section, key, value);
}

void SaveSharedSettings(const QString &app, const QString &section,
                        const QList<std::pair<QString, QString>> &values)
{
    writeSettings(app, section, values);
}

bool UserSettingsBatch::isOpen()
{
    return gBatchDepth > 0;
}

UserSettingsBatch::UserSettingsBatch()
{
    ++gBatchDepth;
}

UserSettingsBatch::~UserSettingsBatch()
{
    if (--gBatchDepth > 0)
        return;
    QList<PendingValue> values = std::exchange(pendingValues(), {});
    // One rewrite for each app's file, its values in the order saved.
    while (!values.isEmpty()) {
        const QString app = values.first().app;
        QList<PendingValue> ofApp;
        values.removeIf([&](const PendingValue &value) {
            if (value.app != app)
                return false;
            ofApp.append(value);
            return true;
        });
        writeNow(app, ofApp);
    }
}

void IgnoreRelativeConfigHome()
{
    const QByteArray folder = qgetenv("XDG_CONFIG_HOME");
    if (!folder.isEmpty() && !folder.startsWith('/'))
        qunsetenv("XDG_CONFIG_HOME");
}

QString LoginName()
{
    // Every per-user value names it, and the look-up reads the password
    // file; the user a run runs as stays the same, so once is enough. Never
    // destroyed: a value saved while the program ends (from another static
    // object's destructor) still finds it.
    static const QString *const name = new QString([] {
        if (const passwd *pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
            return QFile::decodeName(pw->pw_name);
        for (const char *variable : {"USER", "LOGNAME"}) {
            const QString value = qEnvironmentVariable(variable);
            if (!value.isEmpty())
                return value;
        }
        return QString();
    }());
    return *name;
}
