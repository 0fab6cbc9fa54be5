/*
 * Tests the user settings functions against the INI file that QSettings picks for "Pelkar" in the
 * user scope. Each test writes through SaveUserSetting or SaveSharedSetting and then checks the
 * result in up to three ways: by reading back with GetUserSetting, through a separate raw
 * QSettings, or as bytes through QFile. Some tests move the settings root with QSettings::setPath,
 * which changes which file later QSettings objects open. The script member queues answers for
 * shown messages and keeps a record of each prompt, style and title.
 */
#include "PelkarTest.h"

#include "core/UserSettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>

#include <cerrno>

namespace {
// A literal with characters beyond ASCII, spelled by code point.
inline QString u16(const char16_t *text)
{
    return QString::fromUtf16(text);
}

// Used as both organization and application name, so the file is <root>/Pelkar/Pelkar.ini, as
// roundTrip checks.
const QString kApp = QStringLiteral("Pelkar");

QString iniFileName()
{
    // Builds a throwaway QSettings only to ask for its file name, so the result follows any
    // earlier setPath call.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, kApp, kApp).fileName();
}
} // namespace

class UserSettingsTest : public PelkarTest
{
    Q_OBJECT

private slots:
    void roundTrip_data()
    {
        QTest::addColumn<QString>("value");

        QTest::newRow("plain-path") << "/home/anne/Pelkar Data";
        // Control characters, NUL, commas, quotes and spaces at either end must be escaped or
        // quoted in an INI line; each row must still come back unchanged after a write and a parse
        // from disk.
        QTest::newRow("backspace") << u16(u"a\u0008b");
        QTest::newRow("control-characters") << u16(u"\u0001\t\r\n\u001F\u007F");
        QTest::newRow("nul") << u16(u"a") + QChar(0) + u16(u"b");
        QTest::newRow("commas") << "Aberystwyth,Bangor, Conwy";
        QTest::newRow("quotes") << "\"quoted\" and \"";
        QTest::newRow("leading-and-trailing-spaces") << "  both ends  ";
        QTest::newRow("non-ascii") << u16(u"é€’ Ÿ");
        QTest::newRow("ini-punctuation") << "a;b=c#d[e]\\f";
        // Text starting with "@" looks like QSettings' own type encoding, and must come back as
        // the same text, not as a decoded value.
        QTest::newRow("looks-like-a-qt-variant") << "@Variant(abc)";
        QTest::newRow("looks-like-a-byte-array") << "@ByteArray(abc)";
        QTest::newRow("empty") << "";
        QTest::newRow("leading-byte-order-mark") << u16(u"\uFEFFx");
        // 0xD800 is a lone high surrogate, so this string is not well-formed UTF-16.
        QTest::newRow("unpaired-surrogate") << QString(QChar(0xD800)) + "x";
    }

    // Reads back through a copy of the file in a new place, so that the value
    // is parsed from the bytes on disk and not served from QSettings' cache.
    void roundTrip()
    {
        QFETCH(QString, value);
        SaveUserSetting(kApp, "Startup", "DataPath", value);
        // This first read may be served from the process's settings cache.
        QCOMPARE(GetUserSetting(kApp, "Startup", "DataPath", "default"), value);

        const QString moved = homePath("moved");
        QVERIFY(QDir().mkpath(moved + "/" + kApp));
        // Copies the file into the <root>/Pelkar/Pelkar.ini layout, so the new root resolves to
        // the copy, as the next check confirms.
        QVERIFY(QFile::copy(iniFileName(), moved + "/" + kApp + "/" + kApp + ".ini"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, moved);
        QCOMPARE(iniFileName(), moved + "/" + kApp + "/" + kApp + ".ini");
        QCOMPARE(GetUserSetting(kApp, "Startup", "DataPath", "default"), value);
    }

    void absentValueGivesDefault()
    {
        QCOMPARE(GetUserSetting(kApp, "Startup", "DataPath", "/default"), QString("/default"));
        // With no default given, an absent value reads as an empty QString.
        QCOMPARE(GetUserSetting(kApp, "Startup", "DataPath"), QString());
    }

    void anotherUsersValueIsNotRead()
    {
        // Writes other sections directly, bypassing SaveUserSetting. GetUserSetting reads only the
        // section suffixed with this login, so it sees neither value and returns the default
        // "mine".
        QSettings raw(iniFileName(), QSettings::IniFormat);
        raw.setValue("Startup_someone-else/DataPath", "/home/someone-else");
        raw.setValue("Startup/DataPath", "/shared");
        raw.sync();
        QCOMPARE(GetUserSetting(kApp, "Startup", "DataPath", "mine"), QString("mine"));
    }

    void storedUnderSectionWithLoginName_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");

        QTest::newRow("startup") << "Startup" << "DataPath";
        QTest::newRow("section-with-a-space") << "Recent Files" << "1";
        QTest::newRow("district-initial") << "DistrictMRU" << "A";
    }

    void storedUnderSectionWithLoginName()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        const QString value = "/home/anne/Pelkar/Batch 1.ZEL";
        SaveUserSetting(kApp, section, key, value);

        const QSettings raw(iniFileName(), QSettings::IniFormat);
        // The key lands at section_login/key.
        QCOMPARE(raw.value(section + "_" + LoginName() + "/" + key).toString(), value);
        // The suffixed section must be the only group, so nothing is written under the bare
        // section name.
        QCOMPARE(raw.childGroups(), QStringList{section + "_" + LoginName()});
        QCOMPARE(GetUserSetting(kApp, section, key), value);
    }

    void plainValueIsReadableInTheFile()
    {
        SaveUserSetting(kApp, "Startup", "V6Cleaned", "Y");
        SaveUserSetting(kApp, "Startup", "DataPath", "/home/anne/Pelkar");
        QFile file(iniFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The newlines on both sides show the key stands on its own line with the value unquoted.
        // The file text is printed on failure.
        QVERIFY2(text.contains("\nV6Cleaned=Y\n"), text.constData());
        QVERIFY2(text.contains("\nDataPath=/home/anne/Pelkar\n"), text.constData());
    }

    void laterValueReplacesEarlier()
    {
        SaveUserSetting(kApp, "Crash", "Handle", "3");
        SaveUserSetting(kApp, "Crash", "Handle", "-1");
        QCOMPARE(GetUserSetting(kApp, "Crash", "Handle", "x"), QString("-1"));
    }

    void loginNameIsKnown() { QVERIFY(!LoginName().isEmpty()); }

    // A settings file that cannot be written is told, where and why, once
    // for as long as it stays so; a write that works again ends that.
    void unwritableSettingsAreTold()
    {
        const QString blocker = homePath(QStringLiteral("config-file"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocker);
        const QString told = QStringLiteral("Pelkar cannot keep its settings in\r\n")
                             + QDir(blocker).filePath(QStringLiteral("Pelkar/Pelkar.ini"))
                             + QStringLiteral("\r\n") + qt_error_string(ENOTDIR)
                             + QStringLiteral("\r\nYour data folder, recent files and other "
                                              "settings will not be remembered at the next start "
                                              "until that is put right.");
        // Queues one answer for the one message expected from the two failing writes that follow.
        script->answer("Ok");
        SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), "/data/one");
        SaveSharedSetting(kApp, QStringLiteral("Startup"), QStringLiteral("AppVersion"), "7.4.0");
        // The shared setting fails the same way but adds no second message.
        QCOMPARE(script->records().size(), 1);
        QCOMPARE(script->records()[0].prompt, told);
        QCOMPARE(script->records()[0].style, int(Mb::Exclamation));
        QCOMPARE(script->records()[0].title, QStringLiteral("Pelkar"));

        // A successful write at a writable root ends the failing state, so the failure at
        // /data/three is told again.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, homePath(".config"));
        SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), "/data/two");
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, blocker);
        script->answer("Ok");
        SaveUserSetting(kApp, QStringLiteral("Startup"), QStringLiteral("DataPath"), "/data/three");
        QCOMPARE(script->records().size(), 2);
        QCOMPARE(script->records()[1].prompt, told);
    }
};

PELKAR_TEST(UserSettingsTest)

#include "tst_UserSettings.moc"
