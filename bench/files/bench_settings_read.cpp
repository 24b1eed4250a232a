// Reading the settings file at start-up: the usual 52-byte file, and a 400 MB file (sparse) with
// no line break, which is refused after the first 64 KiB, against reading that file whole.
#include "files/settings_file.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vextil;

namespace {

constexpr qint64 kHuge = 400LL * 1024 * 1024;

QString hugeFile(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("huge.ini"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) {
        f.write("255,\"");
        f.resize(kHuge);
    }
    return path;
}

void BM_ReadDefaultFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vextil.ini"));
    files::writeSettingsFile(path, files::SettingsRecord{});
    for (auto _ : state)
        benchmark::DoNotOptimize(files::readSettingsFile(path));
}
BENCHMARK(BM_ReadDefaultFile);

void BM_ReadHugeFile(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = hugeFile(dir);
    for (auto _ : state)
        benchmark::DoNotOptimize(files::readSettingsFile(path));
}
BENCHMARK(BM_ReadHugeFile);

// What a reader without a cap would pay for the same file.
void BM_ReadHugeFileWhole(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = hugeFile(dir);
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(f.readAll());
    }
}
BENCHMARK(BM_ReadHugeFileWhole)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
