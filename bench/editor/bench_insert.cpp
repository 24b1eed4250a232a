// One insertion at the caret, and reading the caret back, in documents of different sizes (the
// large one just under the capacity, so that the insertion is taken): the cost must not grow
// with the document.
#include "editor/editor_buffer.h"
#include "textview/text_view.h"

#include "bench/support/art_document.h"
#include "bench/support/qt_bench_main.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace vextil;

namespace {

// A text box holding the benchmark's document: lines of 80 coloured characters, as text art has.
struct ShownDocument {
    vextil::document::Document document;
    textview::TextView box{document};
    editor::EditorBuffer buffer{document};
    explicit ShownDocument(const benchmark::State& state) {
        buffer.setText(bench::artDocument(static_cast<std::size_t>(state.range(0)), "\x7F", false));
    }
};

// Takes the round's edit back untimed, so that every round edits a line of the same length.
void undoUntimed(benchmark::State& state, ShownDocument& doc) {
    state.PauseTiming();
    doc.box.undo();
    state.ResumeTiming();
}

void BM_InsertAtCaret(benchmark::State& state) {
    ShownDocument doc(state);
    doc.buffer.setSelStart(doc.buffer.size() / 2);
    for (auto _ : state) {
        doc.buffer.insertAtSelection("\0034,2");
        benchmark::DoNotOptimize(doc.buffer.selStart());
        undoUntimed(state, doc);
    }
}

void BM_InsertInFrontOfSelection(benchmark::State& state) {
    ShownDocument doc(state);
    const auto middle = doc.buffer.size() / 2;
    for (auto _ : state) {
        doc.buffer.setSelStart(middle);
        doc.buffer.setSelLength(40);
        doc.buffer.insertAtSelection("\x02");
        benchmark::DoNotOptimize(doc.buffer.selLength());
        undoUntimed(state, doc);
    }
}

// Setting and reading the selection alone, without any edit.
void BM_SelectionRoundTrip(benchmark::State& state) {
    ShownDocument doc(state);
    const auto middle = doc.buffer.size() / 2;
    for (auto _ : state) {
        doc.buffer.setSelStart(middle);
        doc.buffer.setSelLength(40);
        benchmark::DoNotOptimize(doc.buffer.selStart() + doc.buffer.selLength());
    }
}

} // namespace

BENCHMARK(BM_SelectionRoundTrip)->Arg(1024)->Arg((8 << 20) - 4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertAtCaret)->Arg(1024)->Arg((8 << 20) - 4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertInFrontOfSelection)
    ->Arg(1024)
    ->Arg((8 << 20) - 4096)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv);
}
