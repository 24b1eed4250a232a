// One insertion at the caret, and reading the caret back, in documents of different sizes: the
// cost must not grow with the document.
#include "editor/byte_text_edit.h"
#include "editor/editor_buffer.h"

#include "bench/support/art_document.h"
#include "bench/support/qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vextil;

namespace {

// Lines of 80 coloured characters, as text art has.
std::string artDocument(std::size_t bytes) {
    return bench::artDocument(bytes, "\x7F", false);
}

void BM_InsertAtCaret(benchmark::State& state) {
    ByteTextEdit box;
    EditorBuffer buffer(box);
    buffer.setText(artDocument(static_cast<std::size_t>(state.range(0))));
    buffer.setSelStart(buffer.size() / 2);
    for (auto _ : state) {
        buffer.insertAtSelection("\0034,2");
        benchmark::DoNotOptimize(buffer.selStart());
        // Take it back, so that every round inserts into a line of the same length.
        state.PauseTiming();
        box.undo();
        state.ResumeTiming();
    }
}

void BM_InsertInFrontOfSelection(benchmark::State& state) {
    ByteTextEdit box;
    EditorBuffer buffer(box);
    buffer.setText(artDocument(static_cast<std::size_t>(state.range(0))));
    const auto middle = buffer.size() / 2;
    for (auto _ : state) {
        buffer.setSelStart(middle);
        buffer.setSelLength(40);
        buffer.insertAtSelection("\x02");
        benchmark::DoNotOptimize(buffer.selLength());
        state.PauseTiming();
        box.undo();
        state.ResumeTiming();
    }
}

// Setting and reading the selection alone, without any edit.
void BM_SelectionRoundTrip(benchmark::State& state) {
    ByteTextEdit box;
    EditorBuffer buffer(box);
    buffer.setText(artDocument(static_cast<std::size_t>(state.range(0))));
    const auto middle = buffer.size() / 2;
    for (auto _ : state) {
        buffer.setSelStart(middle);
        buffer.setSelLength(40);
        benchmark::DoNotOptimize(buffer.selStart() + buffer.selLength());
    }
}

} // namespace

BENCHMARK(BM_SelectionRoundTrip)->Arg(1024)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertAtCaret)->Arg(1024)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertInFrontOfSelection)->Arg(1024)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv);
}
