// Memory kept by scrolling the real main window: Down pressed in the page
// column of a generated births batch until the grid has scrolled through
// thousands of rows, each press painted as the transcriber sees it. A
// transcriber scrolls through a whole batch in a sitting, so anything a
// scroll keeps adds up; the figure is the heap (and the resident size) kept
// per thousand rows scrolled, after a warm-up pass over the same rows.

#include "BatchWindowBench.h"

#include "entry/RichTextBox.h"
#include "transcription/Transcription.h"
#include "winglue/VbKeyCodes.h"

#include <QFile>

#include <malloc.h>

using namespace BatchWindowBench;

namespace {

constexpr int kEntries = 3000;
constexpr int kPageCol = 4;

// Bytes the allocator has handed out and not had back.
double heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks) + double(info.hblkhd);
}

// The process's resident size in bytes, from /proc.
double residentSize()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() * 1024;
    }
    return 0;
}

// From the first entry row at the top of the view, Down pressed until the
// grid has scrolled `rows` rows (or the batch ends); returns the rows
// scrolled.
int scrollDown(int rows)
{
    const int first = firstEntryRow();
    goTo(first, kPageCol);
    grid().setTopRow(first);
    QCoreApplication::processEvents();
    const int top = grid().TopRow();
    RichTextBox &box = form().rtb1();
    int guard = rows + 200;
    while (grid().TopRow() - top < rows && grid().Row() < grid().Rows() - 2 && guard-- > 0) {
        box.pressKey(VbKeys::vbKeyDown, 0);
        QCoreApplication::processEvents();
    }
    return grid().TopRow() - top;
}

void BM_ScrollKeepsMemory(benchmark::State &state)
{
    if (!useBatch(kEntries)) {
        state.SkipWithError("the batch did not load");
        return;
    }
    const int rows = int(state.range(0));
    // The first pass fills what is built once (fonts, glyphs, the view's
    // layout); a second one over the same rows shows what each scroll keeps.
    scrollDown(rows);
    double heapKept = 0;
    double residentKept = 0;
    int scrolled = 0;
    for (auto _ : state) {
        const double heap = heapInUse();
        const double resident = residentSize();
        scrolled += scrollDown(rows);
        heapKept += heapInUse() - heap;
        residentKept += residentSize() - resident;
    }
    if (scrolled == 0) {
        state.SkipWithError("the grid did not scroll");
        return;
    }
    const double perThousand = 1000.0 / scrolled / 1024;
    state.counters["scrolled_rows"] = scrolled;
    state.counters["heap_kB_per_1000_rows"] = heapKept * perThousand;
    state.counters["rss_kB_per_1000_rows"] = residentKept * perThousand;
}

void registerAll()
{
    MinMedianMax(benchmark::RegisterBenchmark("BM_ScrollKeepsMemory", BM_ScrollKeepsMemory)
                         ->Arg(2000)
                         ->Unit(benchmark::kMillisecond)
                         ->UseRealTime()
                         ->Iterations(1),
                 BenchRepetitions());
}

} // namespace

int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv, registerAll);
}
