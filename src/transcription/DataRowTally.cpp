/*
 * Classifies each grid row by its first cell and keeps ascending lists of the comment-or-page
 * rows, the blank rows and the page rows, so that count answers with binary searches instead of a
 * pass over the grid. count first takes the grid's text changes. A move of rows, or a different
 * grid, rebuilds everything through readAll; otherwise only the changed rows and the rows added at
 * the end go through reread. Page names are worked out again by workOutPages only while
 * mPagesStale is set, because a page without a number takes it from the page before.
 */
#include "transcription/DataRowTally.h"

#include "core/VbHelpers.h"
#include "grid/FlexGrid.h"

#include <algorithm>
#include <limits>

namespace {

// A page text read as a whole number; a text that is not one, or does not
// fit 32 bits, is not a number.
bool pageNumber(const QString &text, int &number)
{
    // Read as 64 bits, so that a text such as "3000000000" is caught by the range test instead of
    // becoming a wrong int.
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return false;
    number = int(value);
    return true;
}

template<typename T>
void eraseFrom(std::vector<T> &rows, int first)
{
    // The list is ascending, so every row at or past first lies from the lower bound on; {3, 8,
    // 12} with first 10 keeps {3, 8}.
    rows.erase(std::lower_bound(rows.begin(), rows.end(), first), rows.end());
}

} // namespace

DataRowTally::Kind DataRowTally::kindOf(const FlexGrid &grid, int row)
{
    const QString &column1 = grid.textRef(row, 1);
    // An empty first cell counts as neither "+" nor "#", so that row is Data or BlankData by its
    // cells.
    const QChar first = column1.isEmpty() ? QChar() : column1.at(0);
    if (first != u'+' && first != u'#') {
        // Column 0 is never looked at: a row whose cells from column 1 on are all empty after
        // trimming is BlankData.
        for (int col = 1; col < grid.Cols(); ++col) {
            if (!VbTrim(grid.textRef(row, col)).isEmpty())
                return Data;
        }
        return BlankData;
    }
    // A "+" row is a Page only when its first five letters read "+PAGE" in any case; every other
    // "+" row and every "#" row is OtherLine.
    return first == u'+' && VbUCase(column1.left(5)) == QLatin1String("+PAGE") ? Page
                                                                                : OtherLine;
}

void DataRowTally::readAll(FlexGrid &grid)
{
    mGrid = &grid;
    // At least one slot, so that row 0's slot exists even for an empty grid; every slot starts as
    // Data and rows 1 on are set below.
    mKinds.assign(std::size_t(std::max(grid.Rows(), 1)), Data);
    mLineRows.clear();
    mBlankRows.clear();
    mPageRows.clear();
    for (int row = 1; row < grid.Rows(); ++row) {
        const Kind kind = kindOf(grid, row);
        mKinds[std::size_t(row)] = kind;
        if (kind == BlankData)
            mBlankRows.push_back(row);
        else if (kind != Data)
            mLineRows.push_back(row);
        if (kind == Page)
            mPageRows.push_back(row);
    }
    mPagesStale = true;
}

void DataRowTally::reread(FlexGrid &grid, int row)
{
    const Kind kind = kindOf(grid, row);
    Kind &was = mKinds[std::size_t(row)];
    // A page line whose text changed names another page.
    if (kind == Page || was == Page)
        mPagesStale = true;
    // The page test comes before this return: a page row that is still a page may now name another
    // page.
    if (kind == was)
        return;
    // Keeps a list ascending: the row goes in or out at its lower bound, and nothing happens when
    // it is already where it belongs.
    const auto place = [row](std::vector<int> &rows, bool in) {
        const auto at = std::lower_bound(rows.begin(), rows.end(), row);
        const bool there = at != rows.end() && *at == row;
        if (in && !there)
            rows.insert(at, row);
        else if (!in && there)
            rows.erase(at);
    };
    place(mLineRows, kind == Page || kind == OtherLine);
    place(mBlankRows, kind == BlankData);
    place(mPageRows, kind == Page);
    was = kind;
}

void DataRowTally::workOutPages(const FlexGrid &grid)
{
    // Each page follows on from the one before when it names no number of
    // its own, so all are worked out in order; there are few of them.
    mPageNames.clear();
    mPageNames.reserve(mPageRows.size());
    int runningPage = 0;
    for (const int row : mPageRows) {
        // mid(6) drops "+PAGE" and the character after it, so "+PAGE,12" gives "12".
        const QString pageText = VbTrim(grid.textRef(row, 1).mid(6));
        QString name = pageText;
        int number = 0;
        // A run "+PAGE,5", "+PAGE", "+PAGE,7a" gives the names "5", "6", "7a" and running pages 5,
        // 6, 7.
        if (pageText.isEmpty()) {
            ++runningPage;
            name = QString::number(runningPage);
        } else if (pageNumber(pageText, number)) {
            runningPage = number;
        } else {
            // A page with a suffix letter: the number before it counts.
            const QString stem = VbTrim(pageText.left(pageText.size() - 1));
            // A one-letter page such as "a" has an empty stem and follows on from the page before.
            if (stem.isEmpty())
                ++runningPage;
            else if (pageNumber(stem, number))
                runningPage = number;
        }
        mPageNames.push_back(name);
    }
    mPagesStale = false;
}

DataRowTally::Counts DataRowTally::count(FlexGrid &grid, int row)
{
    const FlexGrid::TextChanges changes = grid.takeTextChanges();
    const int rows = grid.Rows();
    if (changes.moved || mGrid != &grid) {
        readAll(grid);
    } else {
        // mKinds has one slot per row, so known is the row count at the last call.
        const int known = int(mKinds.size());
        // For example known 100 and rows 90: rows 90 to 99 leave the lists, and a page among them
        // makes the names stale.
        if (known > rows) {
            // Rows taken off the end.
            eraseFrom(mLineRows, rows);
            eraseFrom(mBlankRows, rows);
            const std::size_t pages = mPageRows.size();
            eraseFrom(mPageRows, rows);
            mPagesStale = mPagesStale || pages != mPageRows.size();
        }
        // New slots start as Data; reread then lists a row only when it turns out to be of another
        // kind.
        mKinds.resize(std::size_t(std::max(rows, 1)), Data);
        const auto rereadRows = [&](int first, int last) {
            // Row 0 is never reread, and a change range that runs past the rows now left is cut
            // off.
            for (int r = std::max(first, 1); r <= last && r < rows; ++r)
                reread(grid, r);
        };
        if (changes.first >= 0)
            rereadRows(changes.first, changes.last);
        // Rows added at the end since; they are noted as written too.
        rereadRows(known, rows - 1);
    }
    if (mPagesStale)
        workOutPages(grid);

    Counts counts;
    // For example 10 grid rows (rows 1 to 9), 2 line rows and 1 blank row give 6.
    counts.dataRows = std::max(0, rows - 1 - int(mLineRows.size()) - int(mBlankRows.size()));
    if (row >= 1 && row < rows) {
        const auto linesTo = std::upper_bound(mLineRows.begin(), mLineRows.end(), row);
        // Blank rows count here: with line rows {1, 4, 9} and row 7, two line rows lie at or above
        // it, so 5.
        counts.dataRowsTo = row - int(linesTo - mLineRows.begin());
    }
    // With page rows {1, 20} and row 15 the bound points at 20, so the name of the page on row 1
    // is used.
    const auto pageAfter = std::upper_bound(mPageRows.begin(), mPageRows.end(), row);
    if (pageAfter != mPageRows.begin())
        counts.lastPage = mPageNames[std::size_t(pageAfter - mPageRows.begin() - 1)];
    return counts;
}
