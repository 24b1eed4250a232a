// The same 1 MiB of art in each document format: opening it into the text box, and one key
// press in its middle (typing a character, then reading the caret back, as the art window and
// the find commands do). The anchor is the Windows-1252 CR LF document, as the editor has
// always had it; an LF file used to open as one line of LF glyphs.
//
// Profiled (callgrind) for the UTF-8 document: counting characters and four-byte leads byte by
// byte took 22 % of the instructions and validating the UTF-8 9 %, at about 30 times the
// Windows-1252 document. Counting now goes sixteen bytes at a time and once per chunk, and
// three-byte characters are validated on a short path: about 7 times the Windows-1252 document.
#include "editor/editor_buffer.h"
#include "text/document_format.h"
#include "text/format_conversion.h"
#include "textview/text_view.h"

#include "bench/support/art_document.h"
#include "bench/support/qt_bench_main.h"

#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <string>

using namespace vextil;

namespace {

// range(0): 0 Windows-1252 CR LF, 1 Windows-1252 LF, 2 UTF-8 LF (the cells are full blocks),
// 3 the LF document read as CR LF: one line of LF glyphs, as LF files opened before.
std::string document(int kind) {
    const std::string crlf =
        bench::artDocument(std::size_t{1} << 20, kind == 2 ? "\xE2\x96\x88" : "\xDB", true);
    return kind == 0 ? crlf
                     : text::convertLineBreaks(crlf, text::LineBreak::CrLf, text::LineBreak::Lf);
}

text::DocumentFormat formatOf(int kind, const std::string& bytes) {
    return kind == 3 ? text::DocumentFormat{} : text::detectFormat(bytes);
}

void BM_Open(benchmark::State& state) {
    const std::string bytes = document(int(state.range(0)));
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    for (auto _ : state) {
        buffer.setText(bytes, formatOf(int(state.range(0)), bytes));
        benchmark::DoNotOptimize(buffer.size());
        state.PauseTiming();
        buffer.setText({});
        state.ResumeTiming();
    }
}

void BM_KeyPressInTheMiddle(benchmark::State& state) {
    const std::string bytes = document(int(state.range(0)));
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    buffer.setText(bytes, formatOf(int(state.range(0)), bytes));
    buffer.setSelStart(buffer.size() / 2);
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(&box, &press);
        benchmark::DoNotOptimize(buffer.selStart());
        benchmark::DoNotOptimize(buffer.size());
        state.PauseTiming();
        box.undo();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Open)->ArgName("format")->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyPressInTheMiddle)
    ->ArgName("format")
    ->DenseRange(0, 3)
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv);
}
