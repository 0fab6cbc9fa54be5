/*
 * Prints a grid page by page. The static FlexPrintLayout functions do the sizing in twips, and
 * they take plain numbers or a width callback rather than a printer. PrintGrid measures the grid's
 * font on the printer and derives page size, column widths, row height, rows per page and page
 * count, keeping them in the members. Then, for each page, fillPage loads the hidden GridToPrint
 * with the title row and that page's rows, and paintPageGrid draws it. GridToPrint is reused for
 * every page, so fillPage must run before each paintPageGrid, and mRowHeight must be set by
 * PrintGrid before either runs.
 */
#include "transcription/clsFlexPrint.h"

#include "core/Globals.h"
#include "core/MessageWindows.h"
#include "core/Project.h"
#include "core/Services.h"
#include "core/VbHelpers.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numeric>

namespace {
// Converts printer pixels to twips as px * 1440 / dpi: at 600 dpi, 600 pixels are 1440 twips, one
// inch.
constexpr double TwipsPerInch = 1440.0;
// Grid rows are never lower than this, as on screen.
constexpr int MinRowHeight = 240;
// Space above and below a row's text (3 pixels on a 96 dpi screen).
constexpr int RowPadding = 45;
// Space between a cell's edge and its text.
constexpr int CellPadding = 30;
} // namespace

// Calls textWidth once per cell, title row included, and keeps the maximum per column; the width
// of the appended "x" gives each column a character of slack beyond its text.
QList<double> FlexPrintLayout::widestTexts(const FlexGrid &grid,
                                           const std::function<double(const QString &)> &textWidth)
{
    QList<double> widest;
    for (int c = 0; c < grid.Cols(); ++c) {
        double w = 0;
        for (int r = 0; r < grid.Rows(); ++r)
            w = std::max(w, textWidth(grid.TextMatrix(r, c) + QLatin1Char('x')));
        widest.append(w);
    }
    return widest;
}

// Example: widest {1000, 2000} on a 12000-twip page gives 1050 and 2050, sum 3100; that is below
// half the page, 6000, so each column gains round(2900 / 2) = 1450, giving 2500 and 3500.
QList<int> FlexPrintLayout::columnWidths(const QList<double> &widest, int pageWidth)
{
    QList<int> widths;
    for (double w : widest)
        widths.append(int(VbRound(w + ColumnPadding)));
    if (widths.isEmpty())
        return widths;
    const int sum = std::accumulate(widths.begin(), widths.end(), 0);
    const double half = pageWidth * 50.0 / 100.0;
    if (sum < half) {
        const int extra = int(VbRound((half - sum) / widths.size()));
        for (int &w : widths)
            w += extra;
    }
    return widths;
}

// A row height of 0 or less would divide by zero, so it yields 0 rows.
int FlexPrintLayout::rowsPerPage(int pageHeight, int rowHeight, int headingHeight)
{
    if (rowHeight <= 0)
        return 0;
    // Whole rows only, measured below the heading actually printed: a row
    // rounded up onto the page would be cut off at its foot.
    const int space = pageHeight - headingHeight;
    // Returns -1 when the heading alone is taller than the page, and 0 when room remains but less
    // than one row; both make PrintGrid refuse to print.
    if (space < rowHeight)
        return space < 0 ? -1 : 0;
    // The final 1 is the title row repeated on each page. Example: page 15000, heading 900, row
    // 300 leaves 14100 twips, which is 47 rows, so 46 grid rows per page.
    return space / rowHeight - 1;
}

// Scans upward from the last row and skips column 0, so rows that hold only a number or spaces at
// the end do not count; returns 0 when no row below the title holds text.
int FlexPrintLayout::rowsToPrint(const FlexGrid &grid)
{
    for (int r = grid.Rows() - 1; r >= 1; --r) {
        for (int c = 1; c < grid.Cols(); ++c) {
            if (!VbTrim(grid.TextMatrix(r, c)).isEmpty())
                return r;
        }
    }
    return 0;
}

int FlexPrintLayout::pageCount(int rowsToPrint, int rowsPerPage)
{
    if (rowsPerPage < 1 || rowsToPrint < 1)
        return 0;
    // Rounds up: 100 rows at 46 per page gives (100 + 45) / 46 = 3 pages.
    return (rowsToPrint + rowsPerPage - 1) / rowsPerPage;
}

int FlexPrintLayout::rowsOnPage(int page, int rowsPerPage, int rowsToPrint)
{
    // Rows left from this page's first row on, capped at one page. Example: page 3 at 46 per page
    // starts at row 93, and with 100 rows it holds 100 - 92 = 8.
    const int left = rowsToPrint - (firstRow(page, rowsPerPage) - 1);
    return std::clamp(left, 0, std::max(0, rowsPerPage));
}

QString FlexPrintLayout::heading(int year, int quarter, const QString &zelLetter,
                                 const QString &page)
{
    QString event = QStringLiteral(" ");
    if (zelLetter == QLatin1String("B"))
        event = QStringLiteral(" Births ");
    else if (zelLetter == QLatin1String("M"))
        event = QStringLiteral(" Marriages ");
    else if (zelLetter == QLatin1String("D"))
        event = QStringLiteral(" Deaths ");
    return QString::number(year) + QStringLiteral(" Q") + QString::number(quarter) + event
           + QStringLiteral(" Page ") + page;
}

QString FlexPrintLayout::printedOn(const QDate &today, int page, int pageCount)
{
    // The C locale fixes the month abbreviation and order whatever the system language is.
    return QStringLiteral("Printed on ") + QLocale::c().toString(today, QStringLiteral("d/MMM/yyyy"))
           + QStringLiteral("     Page ") + QString::number(page) + QStringLiteral(" of ")
           + QString::number(pageCount);
}

// The page grid starts with only its title row; fillPage sizes it for each page.
clsFlexPrint::clsFlexPrint()
{
    GridToPrint.Clear();
    GridToPrint.setRows(1);
}

bool clsFlexPrint::PrintGrid(const FlexGrid &grid, QPrinter *printer)
{
    // Owns the default printer made when none is passed; it is destroyed when PrintGrid returns,
    // whichever way.
    std::unique_ptr<QPrinter> ownPrinter;
    if (!printer) {
        ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = ownPrinter.get();
    }
    // One copy, portrait, one-sided: a grid is laid out for the width of a
    // portrait page. Qt reports no failure for a duplex setting the printer
    // lacks; it is simply not applied.
    printer->setCopyCount(1);
    printer->setPageOrientation(QPageLayout::Portrait);
    printer->setDuplex(QPrinter::DuplexNone);

    const QFont font = grid.Font();
    // Measured on the printer itself: its resolution is not the screen's.
    const QFontMetricsF metrics(font, printer);
    const double dpiX = printer->logicalDpiX();
    const double dpiY = printer->logicalDpiY();
    const auto toTwipsX = [dpiX](double px) { return px * TwipsPerInch / dpiX; };
    const auto toTwipsY = [dpiY](double px) { return px * TwipsPerInch / dpiY; };
    // The printable area in twips, which is the unit the layout functions and the column widths
    // use.
    const int pageWidth = int(VbRound(toTwipsX(printer->width())));
    const int pageHeight = int(VbRound(toTwipsY(printer->height())));

    GridToPrint.setCols(grid.Cols());
    mColWidths = FlexPrintLayout::columnWidths(
        FlexPrintLayout::widestTexts(grid,
                                     [&](const QString &text) {
                                         return toTwipsX(metrics.horizontalAdvance(text));
                                     }),
        pageWidth);
    for (int c = 0; c < mColWidths.size(); ++c)
        GridToPrint.setColWidth(c, mColWidths[c]);
    mGridWidth = std::accumulate(mColWidths.begin(), mColWidths.end(), 0);
    // The font's height in twips plus padding above and below, never less than the grid's
    // on-screen minimum.
    mRowHeight = std::max(MinRowHeight, int(VbRound(toTwipsY(metrics.height()))) + RowPadding);
    GridToPrint.setRowHeight(-1, mRowHeight);

    const int rowsToPrint = FlexPrintLayout::rowsToPrint(grid);
    const double lineHeight = metrics.lineSpacing();
    // The heading, the "Printed on" line and an empty line.
    const int headingHeight = mTitle ? int(std::ceil(toTwipsY(3 * lineHeight))) : 0;
    mRowsPerPage = FlexPrintLayout::rowsPerPage(pageHeight, mRowHeight, headingHeight);
    mPageCount = FlexPrintLayout::pageCount(rowsToPrint, mRowsPerPage);
    // Checked before the page count, so a font too large for the page is reported even when the
    // grid has no rows to print.
    if (mRowsPerPage < 1) {
        ShowMessage(QStringLiteral("The grid cannot be printed: a page of this printer cannot "
                                   "hold one row in the grid's font. Choose a smaller font or "
                                   "a larger paper size."),
                    Mb::Exclamation, kProductName);
        return false;
    }

    // A grid with only its title row: no document at all, not a blank page.
    if (mPageCount == 0)
        return true;

    QPainter painter;
    if (!painter.begin(printer)) {
        ShowMessage(QStringLiteral("The printer could not be opened."), Mb::Exclamation,
                    kProductName);
        return false;
    }
    painter.setFont(font);
    painter.setPen(Qt::black);

    const QString headingText =
        gProject ? FlexPrintLayout::heading(gProject->iYear(), gProject->iQtr(),
                                            gProject->ZelLetter(), gProject->Page())
                 : QString();
    const QDate today = Services::clock().today();
    // The left margin converted back from twips into printer pixels, which is the painter's
    // coordinate system.
    const double left = FlexPrintLayout::LeftMargin * dpiX / TwipsPerInch;

    for (int page = 1; page <= mPageCount; ++page) {
        double y = 0;
        if (mTitle) {
            painter.drawText(QPointF(left, y + metrics.ascent()), headingText);
            y += lineHeight;
            const QString footer = FlexPrintLayout::printedOn(today, page, mPageCount);
            // The grid's right edge in pixels; the footer ends there, so it lines up with the last
            // column.
            const double right = (FlexPrintLayout::LeftMargin + mGridWidth) * dpiX / TwipsPerInch;
            painter.drawText(QPointF(right - metrics.horizontalAdvance(footer), y + metrics.ascent()),
                             footer);
            // The line itself and an empty one below it.
            y += 2 * lineHeight;
        }
        const int first = FlexPrintLayout::firstRow(page, mRowsPerPage);
        fillPage(grid, first, FlexPrintLayout::rowsOnPage(page, mRowsPerPage, rowsToPrint));
        // dpiX / 1440 is pixels per twip, the scale paintPageGrid applies to the column widths and
        // row height kept in twips.
        paintPageGrid(painter, left, y, dpiX / TwipsPerInch);
        if (page < mPageCount)
            printer->newPage();
    }
    painter.end();
    return true;
}

// Row 0 always receives the source grid's titles and column alignments, and rows 1..count copy
// source rows firstRow onward. With count 8 and firstRow 93, source rows 93 to 100 are copied.
void clsFlexPrint::fillPage(const FlexGrid &grid, int firstRow, int count)
{
    GridToPrint.Clear();
    GridToPrint.setRows(count + 1);
    for (int c = 0; c < grid.Cols(); ++c) {
        GridToPrint.setTextMatrix(0, c, grid.TextMatrix(0, c));
        GridToPrint.setColAlignment(c, grid.ColAlignment(c));
        for (int r = 1; r <= count; ++r)
            GridToPrint.setTextMatrix(r, c, grid.TextMatrix(firstRow + r - 1, c));
    }
}

void clsFlexPrint::paintPageGrid(QPainter &painter, double left, double top,
                                 double pixelsPerTwip) const
{
    // The printer's pixels are square on every printer Qt drives, so one
    // scale serves both directions.
    const double rowHeight = mRowHeight * pixelsPerTwip;
    const double padding = CellPadding * pixelsPerTwip;
    const QColor fixedBack(0xE0, 0xE0, 0xE0);
    // A width of 0 makes a cosmetic pen, one device pixel wide whatever the printer's resolution.
    const QPen line(QColor(0x80, 0x80, 0x80), 0);
    double x = left;
    // Cells are laid out column by column; x advances by each column's width in pixels, and each
    // row sits rowHeight below the one above it.
    for (int c = 0; c < GridToPrint.Cols(); ++c) {
        const double width = GridToPrint.ColWidth(c) * pixelsPerTwip;
        for (int r = 0; r < GridToPrint.Rows(); ++r) {
            const QRectF cell(x, top + r * rowHeight, width, rowHeight);
            if (r < GridToPrint.FixedRows() || c < GridToPrint.FixedCols())
                painter.fillRect(cell, fixedBack);
            painter.setPen(line);
            painter.drawRect(cell);
            painter.setPen(Qt::black);
            const auto align = Qt::Alignment(
                GridToPrint.data(GridToPrint.index(r, c), Qt::TextAlignmentRole).toInt());
            // The padding insets the text only horizontally; vertical placement comes from the
            // alignment flags the page grid reports for the cell.
            painter.drawText(cell.adjusted(padding, 0, -padding, 0), int(align),
                             GridToPrint.TextMatrix(r, c));
        }
        x += width;
    }
}
