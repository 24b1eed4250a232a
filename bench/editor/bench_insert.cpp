// One insertion at the caret, and reading the caret back, in documents of different sizes: the
// cost must not grow with the document.
#include "editor/byte_text_edit.h"
#include "editor/editor_buffer.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>

using namespace vextil;

namespace {

std::string artDocument(std::size_t bytes) {
    // Lines of 80 coloured characters, as text art has.
    std::string line;
    for (int i = 0; line.size() < 78; ++i)
        line += "\x03" + std::to_string(i % 16) + "," + std::to_string((i + 3) % 16) + "\x7F";
    line.resize(78);
    line += "\r\n";
    std::string doc;
    doc.reserve(bytes + line.size());
    while (doc.size() < bytes)
        doc += line;
    doc.resize(bytes);
    return doc;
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

} // namespace

BENCHMARK(BM_InsertAtCaret)->Arg(1024)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsertInFrontOfSelection)->Arg(1024)->Arg(8 << 20)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
