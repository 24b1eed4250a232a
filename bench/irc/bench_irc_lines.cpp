// Reading 10,000 lines of art into cells and writing the cells back as the shortest bytes,
// each against the anchor of copying the same lines' bytes. Two kinds of art: the editor's
// own (a colour code before every character, 78 bytes of Windows-1252) and wide block art
// (200 cells of UTF-8 blocks and coloured spaces in runs, as a painting produces).
#include "bench/support/art_document.h"
#include "irc/read_line.h"
#include "irc/write_line.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

using namespace vextil;
using namespace vextil::irc;

namespace {

constexpr int kLines = 10000;

std::vector<std::string> editorArt() {
    const std::string doc = bench::artDocument(kLines * 80, "\xdb", true);
    std::vector<std::string> lines;
    for (std::size_t p = 0; p < doc.size() && int(lines.size()) < kLines;) {
        const std::size_t end = doc.find("\r\n", p);
        lines.push_back(doc.substr(p, end - p));
        p = end + 2;
    }
    return lines;
}

std::vector<std::string> blockArt() {
    std::mt19937 random(42);
    static constexpr char32_t kChars[] = {U' ',      U' ',      U' ',      U'\u2588', U'\u2593',
                                          U'\u2592', U'\u2591', U'\u2580', U'\u2584', U'o'};
    std::vector<std::string> lines;
    for (int l = 0; l < kLines; ++l) {
        Row row;
        Cell c;
        while (row.size() < 200) {
            c.fg = Colour::index(int(random() % 99));
            c.bg = random() % 4 ? Colour::index(int(random() % 16)) : Colour::none();
            c.bold = random() % 8 == 0;
            const char32_t ch = kChars[random() % 10];
            for (int run = 1 + int(random() % 8); run > 0 && row.size() < 200; --run) {
                c.ch = ch;
                row.push_back(c);
            }
        }
        lines.push_back(writeLine(row, Target::Utf8));
    }
    return lines;
}

const std::vector<std::string>& art(int kind) {
    static const std::vector<std::string> editor = editorArt();
    static const std::vector<std::string> blocks = blockArt();
    return kind == 0 ? editor : blocks;
}

Decoding decodingFor(int kind) {
    return kind == 0 ? Decoding::Cp1252 : Decoding::Utf8;
}

void BM_CopyBytes(benchmark::State& state) {
    const auto& lines = art(int(state.range(0)));
    std::string copy;
    for (auto _ : state) {
        for (const std::string& l : lines) {
            copy.assign(l);
            benchmark::DoNotOptimize(copy.data());
        }
    }
}

void BM_ReadLines(benchmark::State& state) {
    const auto& lines = art(int(state.range(0)));
    const Decoding d = decodingFor(int(state.range(0)));
    for (auto _ : state) {
        for (const std::string& l : lines)
            benchmark::DoNotOptimize(readLine(l, d));
    }
}

void BM_WriteLines(benchmark::State& state) {
    const int kind = int(state.range(0));
    std::vector<Row> rows;
    for (const std::string& l : art(kind))
        rows.push_back(readLine(l, decodingFor(kind)));
    const Target t = kind == 0 ? Target::Cp1252 : Target::Utf8;
    for (auto _ : state) {
        for (const Row& r : rows)
            benchmark::DoNotOptimize(writeLine(r, t));
    }
}

} // namespace

// Argument 0: the editor's art; 1: wide block art.
BENCHMARK(BM_CopyBytes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
