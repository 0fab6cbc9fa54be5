/*
 * Checks the settings file at path and warns the transcriber through ShowMessage when something is
 * wrong. SetAsideUnreadable moves a file that exists but cannot be read to Pelkarini.bad in the
 * data folder; KeepCopyIfCutShort looks for the sections the caller names and, when some are
 * missing from a file that holds values, keeps a copy as Pelkarini.cut and says which are gone.
 * Both read through OutsideFiles::ReadPlainFile with the limit kLargestSettingsFile.
 */
#include "core/SettingsFileCheck.h"

#include "core/FileHelpers.h"
#include "core/LineReader.h"
#include "core/MessageWindows.h"
#include "core/OutsideFiles.h"
#include "core/Services.h"
#include "core/VbHelpers.h"

#include <cerrno>

namespace SettingsFileCheck {

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

Outcome SetAsideUnreadable(const QDir &data, const QString &path)
{
    // A missing file is no fault: there is nothing to set aside.
    if (OutsideFiles::KindOfEntry(path) == OutsideFiles::Kind::Missing)
        return Outcome::Readable;
    const OutsideFiles::Read read = OutsideFiles::ReadPlainFile(path, kLargestSettingsFile);
    if (read.ok)
        return Outcome::Readable;
    // Gone between the look and the read: as if it had never been there.
    if (read.error == ENOENT && read.kind != OutsideFiles::Kind::DanglingLink)
        return Outcome::Readable;

    // Any other failure, a dangling link that reports ENOENT included, is reported; the message's
    // lines end in CRLF.
    QString text = kProductName + QStringLiteral("'s settings file could not be read:") + kCrLf
                   + QDir::toNativeSeparators(path) + kCrLf + read.reason + kCrLf;
    QString why;
    const QString aside =
        OutsideFiles::SetAside(path, data.filePath(QStringLiteral("Pelkarini.bad")), &why);
    if (!aside.isEmpty()) {
        text += QStringLiteral("Your settings have been reset to their defaults.") + kCrLf
                + QStringLiteral("It has been kept as ") + QDir::toNativeSeparators(aside);
    } else if (why.isEmpty()) {
        // SetAside gave neither a new place nor a reason: no message is shown and the file counts
        // as readable.
        return Outcome::Readable;
    } else {
        text += QStringLiteral("Your settings take their defaults for this run.") + kCrLf
                + QStringLiteral("It could not be moved aside: ") + why + kCrLf
                + QStringLiteral("Please move or delete it, so that your settings can be kept.");
    }
    ShowMessage(text, Mb::Exclamation, kProductName);
    return aside.isEmpty() ? Outcome::LeftAsItIs : Outcome::SetAside;
}

void KeepCopyIfCutShort(const QDir &data, const QString &path, const QStringList &sections)
{
    const OutsideFiles::Read read = OutsideFiles::ReadPlainFile(path, kLargestSettingsFile);
    // Only a file whose bytes start with a space, CRLF and a section header is examined; any
    // other, or one that cannot be read, is left alone.
    if (!read.ok || !read.bytes.startsWith(" \r\n["))
        return;
    QStringList found;
    bool values = false;
    LineReader reader(read.bytes);
    while (!reader.atEnd()) {
        const QString line = VbLTrim(reader.readLine());
        // Lines outside headers matter only for whether any of them holds a value, that is
        // contains =.
        if (!line.startsWith(u'[')) {
            values = values || line.contains(u'=');
            continue;
        }
        for (const QString &section : sections) {
            // A header matches by prefix in any case, so [MAIN]x counts for a section named Main.
            if (line.startsWith(u'[' + section + u']', Qt::CaseInsensitive))
                found.append(section);
        }
    }
    QStringList missing;
    for (const QString &section : sections) {
        if (!found.contains(section))
            missing.append(u'[' + section + u']');
    }
    // A file of section headers alone is one being made (a new file gets its
    // sections one by one): it held no setting to lose.
    if (missing.isEmpty() || !values)
        return;

    // Told once: a copy already kept of these very bytes has been told.
    const QString copy = data.filePath(QStringLiteral("Pelkarini.cut"));
    const OutsideFiles::Read kept = OutsideFiles::ReadPlainFile(copy, kLargestSettingsFile);
    if (kept.ok && kept.bytes == read.bytes)
        return;
    QString why;
    // The message is shown whether or not the copy was written; a failed copy is told with its
    // reason, and with no matching copy kept the next check warns again.
    const bool copied = WriteFileWhole(copy, read.bytes, &why);

    // Missing headers are joined in the caller's order: one gives "[A]", three give "[A], [B] and
    // [C]".
    const QString list = missing.size() == 1
                             ? missing.first()
                             : missing.mid(0, missing.size() - 1).join(QStringLiteral(", "))
                                   + QStringLiteral(" and ") + missing.last();
    QString text = kProductName + QStringLiteral("'s settings file ends early:") + kCrLf
                   + QDir::toNativeSeparators(path) + kCrLf
                   + (missing.size() == 1 ? QStringLiteral("The section ") : QStringLiteral("The sections "))
                   + list + QStringLiteral(" that ") + kProductName
                   + QStringLiteral(" always writes ")
                   + (missing.size() == 1 ? QStringLiteral("is") : QStringLiteral("are"))
                   + QStringLiteral(" missing (a disk fault, or a copy cut short): the settings "
                                    "held there take their defaults.")
                   + kCrLf;
    if (copied)
        text += QStringLiteral("The file as it was has been kept as ") + QDir::toNativeSeparators(copy);
    else
        text += QStringLiteral("A copy of it could not be kept: ") + why;
    ShowMessage(text, Mb::Exclamation, kProductName);
}

} // namespace SettingsFileCheck
