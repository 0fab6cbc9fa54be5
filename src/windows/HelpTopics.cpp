/*
 * Maps help-context numbers to help page files through one fixed table, and opens those pages from
 * a folder that start-up stores with SetHelpFolder. Lookups scan the table in order and fall back
 * to the index page, so any number without an entry still opens something. OpenHelpFile turns the
 * page into a local file URL under the stored folder and, when the shell service opens nothing,
 * shows the page's full path instead. HelpContextsIn, HelpLinksIn and HelpProblems together check
 * the help: numbers gathered from a window's objects are matched against the table and the folder,
 * then the pages are walked from the index along their links.
 */
#include "windows/HelpTopics.h"

#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Services.h"
#include "transcription/Transcription.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <algorithm>

namespace {

// Each number appears once here; every lookup takes the first match, so a repeated number would
// never reach its later page. Pages are plain ASCII names read with QString::fromLatin1.
const QList<HelpTopic> kTopics{
    // The main window's menus.
    {6104, "file-menu.html", "The File menu"},
    {6107, "scan-viewer-menu.html", "The Scan Viewer menu"},
    {6124, "scan-image.html", "Showing a scan image"},
    {6137, "options-menu.html", "The Options menu"},
    {6162, "row-numbering.html", "Input grid row numbering"},
    {6148, "dropdown-picklist.html", "Drop-down and most-recently-used district pick lists"},
    {6114, "standard-district-picklist.html", "The standard district pick list"},
    {5242, "paste-texts.html", "Copy/Paste texts"},
    {6134, "edit-menu.html", "The Edit menu"},
    {8, "edit-forenames.html", "Editing the forename list"},
    {7, "edit-districts.html", "Editing the district list"},
    {5232, "formatting-menu.html", "The Formatting menu"},
    {6111, "help-menu.html", "The Help menu and the About box"},
    {kHelpContentsContext, "index.html", "Pelkar help"},
    {6110, "row-cell-menus.html", "The Row and Cell menus"},
    // The entry boxes over the grid.
    {6135, "surname.html", "Surname"},
    {kForenameBoxHelpContext, "forenames.html", "Forenames"},
    {kDistrictBoxHelpContext, "district.html", "District and volume"},
    {6143, "date-of-birth.html", "Date of birth"},
    {6138, "age-at-death.html", "Age at death"},
    {6140, "mother.html", "Mother's maiden name"},
    {6141, "spouse.html", "Spouse's surname"},
    {6204, "page-entries.html", "Page numbers and +PAGE lines"},
    {6113, "fill-down.html", "Fill down and fill up"},
    // The batch header form.
    {5202, "header-event.html", "Event type"},
    {5212, "header-year.html", "Year"},
    {5206, "header-quarter.html", "Quarter"},
    {5208, "header-source.html", "Source"},
    {6166, "header-page.html", "Page"},
    {6119, "header-batch.html", "Batch number"},
    {6153, "header-page-letter.html", "Page letter"},
    {6174, "header-volume-format.html", "Volume number format"},
    {6184, "header-source-ref.html", "Source or scan reference"},
    {6122, "header-comments.html", "Comments"},
    {6161, "header-credit.html", "Credit"},
    {6125, "header-name.html", "Your name"},
    {6126, "header-syndicate.html", "Syndicate"},
    {6127, "header-email.html", "E-mail address"},
    {6128, "header-submitter-id.html", "Submitter ID"},
    {6129, "header-password.html", "Password"},
    {6147, "header-menus.html", "The header form's menus"},
};

// Empty until SetHelpFolder is called; OpenHelpFile takes empty to mean there is no help and
// returns without a word.
QString gHelpFolder;
const QString kCrLf = QStringLiteral("\r\n");

} // namespace

const QList<HelpTopic> &HelpTopics()
{
    return kTopics;
}

QString HelpPageFor(int context)
{
    // Linear scan of the table: HelpPageFor(6143) gives "date-of-birth.html", while HelpPageFor(0)
    // matches no entry and falls through to the index.
    for (const HelpTopic &t : kTopics) {
        if (t.context == context)
            return QString::fromLatin1(t.page);
    }
    return kHelpIndexPage;
}

void SetHelpFolder(const QString &folder)
{
    gHelpFolder = folder;
}

QString HelpFolder()
{
    return gHelpFolder;
}

void OpenHelpFile(int context)
{
    if (gHelpFolder.isEmpty())
        return;
    // absoluteFilePath joins the page to the folder, and cleanPath drops "." and ".." parts and
    // doubled separators, so the message shows a tidy path.
    const QString page = QDir::cleanPath(QDir(gHelpFolder).absoluteFilePath(HelpPageFor(context)));
    if (Services::shell().openUrl(QUrl::fromLocalFile(page)))
        return;
    // A desktop with no web browser (or none it knows of) opens nothing:
    // the transcriber is told where the page is, to open it another way.
    ShowMessage(HelpNotOpenedText(page), Mb::Exclamation, kProductName);
}

QString HelpNotOpenedText(const QString &page)
{
    return QStringLiteral("Pelkar could not open its help: no program on this computer "
                          "opens web pages.")
           + kCrLf + QStringLiteral("You can open the page in a web browser yourself:") + kCrLf
           + QDir::toNativeSeparators(page);
}

void OpenHelpContents()
{
    // No table entry has 0, so this opens index.html through the fallback, the same page as
    // kHelpContentsContext.
    OpenHelpFile(0);
}

int HelpContextForColumn(int col)
{
    // With no transcription, or a column at or below 0, the answer is 0, which leaves the box's
    // number as it is.
    if (!gTranscription || col <= 0)
        return 0;
    // The order matters where a batch's map gives two kinds one column.
    const Transcription &t = *gTranscription;
    // When two kinds share a column, the earlier test wins: a column that is both surname and date
    // of birth gives 6135.
    if (col == t.SurnameCol())
        return 6135;
    if (col == t.DoBCol())
        return 6143;
    if (col == t.AaDCol())
        return 6138;
    if (col == t.MotherCol())
        return 6140;
    if (col == t.PageCol())
        return 6204;
    if (col == t.SpouseCol())
        return 6141;
    return 0;
}

QList<int> HelpContextsIn(const QObject *root)
{
    QList<int> found;
    if (!root)
        return found;
    // The root is checked first, then all its descendants, since findChildren searches
    // recursively.
    QList<const QObject *> objects{root};
    for (const QObject *o : root->findChildren<QObject *>())
        objects.append(o);
    for (const QObject *o : objects) {
        // An object without the property yields an invalid QVariant whose toInt is 0, so it is
        // dropped by the test below.
        const int context = o->property("HelpContextID").toInt();
        if (context > 0 && !found.contains(context))
            found.append(context);
    }
    return found;
}

QStringList HelpLinksIn(const QString &html)
{
    // Static, so the pattern is compiled once. Only double-quoted href values are captured;
    // single-quoted or unquoted links are not seen.
    static const QRegularExpression href(QStringLiteral(R"re(href\s*=\s*"([^"]*)")re"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList links;
    for (auto it = href.globalMatch(html); it.hasNext();) {
        QString target = it.next().captured(1);
        // Cuts at the first '#': "topic.html#top" becomes "topic.html", and "#top" becomes empty
        // and is skipped.
        target = target.left(target.indexOf(u'#') < 0 ? target.size() : target.indexOf(u'#'));
        // A ':' marks a scheme or a drive ("http:", "mailto:", "C:"), so such links are not taken
        // for help pages; the ".html" test is case-sensitive.
        if (target.isEmpty() || target.contains(u':') || !target.endsWith(QLatin1String(".html")))
            continue;
        if (!links.contains(target))
            links.append(target);
    }
    return links;
}

QStringList HelpProblems(const QList<int> &contexts, const QString &folder)
{
    QStringList problems;
    const QDir dir(folder);
    for (int context : contexts) {
        const auto known = std::find_if(kTopics.cbegin(), kTopics.cend(),
                                        [context](const HelpTopic &t) { return t.context == context; });
        if (known == kTopics.cend()) {
            problems.append(QStringLiteral("help context %1 has no page").arg(context));
            continue;
        }
        if (!QFileInfo(dir.filePath(QString::fromLatin1(known->page))).isFile())
            problems.append(QStringLiteral("help context %1: page %2 is missing")
                                .arg(context)
                                .arg(QString::fromLatin1(known->page)));
    }

    // Every page must be found by following links from the index.
    QSet<QString> reached;
    // Breadth-first walk from the index; the reached set stops link cycles, and a page queued by
    // several pages is opened only once.
    QStringList queue{kHelpIndexPage};
    while (!queue.isEmpty()) {
        const QString page = queue.takeFirst();
        if (reached.contains(page))
            continue;
        reached.insert(page);
        // Every link is resolved against the help folder itself, not against the folder of the
        // page that holds it.
        QFile file(dir.filePath(page));
        // A missing index.html is reported here too, as linked but missing, and the walk then ends
        // with nothing reached.
        if (!file.open(QIODevice::ReadOnly)) {
            problems.append(QStringLiteral("page %1 is linked but missing").arg(page));
            continue;
        }
        queue.append(HelpLinksIn(QString::fromUtf8(file.readAll())));
    }
    // Only the folder's top level is listed, in name order, so the unreached-page lines come out
    // sorted.
    const QStringList pages = dir.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    for (const QString &page : pages) {
        if (!reached.contains(page))
            problems.append(QStringLiteral("page %1 is not reached from the index").arg(page));
    }
    return problems;
}
