#pragma once

// Per-user values, kept in an INI file in the user's configuration folder.
// Every section name gets "_" and the login name appended, so that users of
// one machine never share these values ("Startup" becomes "Startup_anne").

#include <QList>
#include <QString>

#include <utility>

// Every write of the file is one rewrite, its folder flushed after it, so
// that a power cut cannot bring back the file as it was before; a batch
// (UserSettingsBatch) makes one rewrite of many values.

QString GetUserSetting(const QString &app, const QString &section, const QString &key,
                       const QString &defaultValue = QString());
// Stored and synced at once (at the end of the batch, inside one).
void SaveUserSetting(const QString &app, const QString &section, const QString &key,
                     const QString &value);

// Several values of one section written together: one rewrite of the file.
void SaveUserSettings(const QString &app, const QString &section,
                      const QList<std::pair<QString, QString>> &values);

// Values of the program rather than of a user (its folder and version): the
// same file, but the section name has no login-name suffix.
QString GetSharedSetting(const QString &app, const QString &section, const QString &key,
                         const QString &defaultValue = QString());
// Stored and synced at once.
void SaveSharedSetting(const QString &app, const QString &section, const QString &key,
                       const QString &value);
// Several values of one section written together: one rewrite of the file.
void SaveSharedSettings(const QString &app, const QString &section,
                        const QList<std::pair<QString, QString>> &values);

// The per-user values a command saves, written together: while one of
// these lives, values saved are kept (and read back) in memory, and when the
// last one ends they go into the file in one rewrite. A command that saves
// many values (a batch save, the close-down, the recent files, the recent
// districts) rewrites and flushes the file once, not once a value.
class UserSettingsBatch
{
public:
    UserSettingsBatch();
    ~UserSettingsBatch();
    UserSettingsBatch(const UserSettingsBatch &) = delete;
    UserSettingsBatch &operator=(const UserSettingsBatch &) = delete;

    // True while one lives: a value saved now goes into its rewrite.
    static bool isOpen();
};

// A relative XDG_CONFIG_HOME is no folder at all (the base-directory rules
// say to ignore it): followed, it would put the settings file wherever the
// current folder happens to be. Removes it from the environment, so that the
// settings live in ~/.config; call before the first settings are read.
void IgnoreRelativeConfigHome();

// The login name of the user who runs the program; empty when unknown.
QString LoginName();
