// Every setting is written when it changes: the whole settings file
// through a new file, flushed and renamed over the old, or one letter's
// recently used districts into the per-user settings. Those writes come
// with a command (a paste text answered, an option ticked) or a moment after
// a district cell is left, never with a keystroke; they are compared here with a bare
// 250-byte write and fdatasync of a file in the same folder, the least a
// flush can cost on this disk. The files live in a folder under the
// current one (set PELKAR_BENCH_DIR to measure another disk).

#include "BenchStats.h"
#include "app/ProgramObjects.h"
#include "core/Globals.h"
#include "core/Project.h"
#include "core/ScriptedServices.h"
#include "lists/Districts.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kRecord = 250;

// The program's settings over a temporary data folder; the per-user values
// go there too, never into the real user's.
struct SettingsFixture
{
    SettingsFixture() : folder(QDir(BenchFolder()).filePath(QStringLiteral("settings-XXXXXX")))
    {
        QStandardPaths::setTestModeEnabled(true);
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
        installScriptedServices();
        ProgramObjects::createEvents();
        ProgramObjects::createProject();
        gProject->setDataPath(folder.path());
        gProject->setFilesPath(folder.path());
        gProject->Setup();
        gProject->SetRegistryValues();
    }
    ~SettingsFixture() { ProgramObjects::releaseAll(); }

    QTemporaryDir folder;
};

void BM_BareRecordWriteAndFdatasync(benchmark::State &state)
{
    QTemporaryDir folder(QDir(BenchFolder()).filePath(QStringLiteral("bare-XXXXXX")));
    const QByteArray path = QDir(folder.path()).filePath(QStringLiteral("bare")).toLocal8Bit();
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        state.SkipWithError("cannot create the file");
        return;
    }
    const QByteArray record(kRecord, 'x');
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, record.constData(), kRecord, 0));
        benchmark::DoNotOptimize(::fdatasync(fd));
    }
    ::close(fd);
}
BENCHMARK(BM_BareRecordWriteAndFdatasync)->Unit(benchmark::kMicrosecond)->Apply(RepeatedMinMedianMax);

// An option ticked and saved: the whole settings file written anew.
void BM_SaveEverySetting(benchmark::State &state)
{
    SettingsFixture fixture;
    bool on = false;
    for (auto _ : state) {
        on = !on;
        gProject->setOversizedDrop(on);
        if (!gProject->SetRegistryValues()) {
            state.SkipWithError("the settings were not written");
            break;
        }
    }
    state.counters["file bytes"] = double(
        QFileInfo(QDir(fixture.folder.path()).filePath(QStringLiteral("Pelkarini.txt"))).size());
}
BENCHMARK(BM_SaveEverySetting)->Unit(benchmark::kMicrosecond)->Apply(RepeatedMinMedianMax);

// A district cell left with another district of the same letter than the
// last: what the cell's leaving costs. That letter's list is written into
// the per-user settings half a second later, once districts stop coming.
void BM_DistrictUsed(benchmark::State &state)
{
    SettingsFixture fixture;
    Districts districts;
    const QString used[] = {QStringLiteral("Bath,5c"), QStringLiteral("Bristol,6a")};
    int turn = 0;
    for (auto _ : state) {
        districts.Propose(used[turn]);
        turn = 1 - turn;
    }
}
BENCHMARK(BM_DistrictUsed)->Unit(benchmark::kMicrosecond)->Apply(RepeatedMinMedianMax);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    BenchFolder();
    return RunInTurn(argc, argv);
}
