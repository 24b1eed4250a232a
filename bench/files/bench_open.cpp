// Opening and first showing of a document as large as the editor takes, through the OPEN
// routine into the real editor window, against a bare QPlainTextEdit given the same text. Both
// include the layout and the first paint of the text box.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "files/document_file.h"
#include "text/display_glyphs.h"
#include "textview/text_view.h"

#include "bench/support/art_document.h"
#include "bench/support/qt_bench_main.h"

#include <QApplication>
#include <QFile>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

using namespace vextil;

namespace {

struct Shared {
    QTemporaryDir dir;
    QString path;
    std::string bytes;
    Shared() {
        path = dir.filePath(QStringLiteral("large.txt"));
        // Coloured block characters filling the capacity exactly.
        bytes =
            bench::artDocument(static_cast<std::size_t>(files::kEditorCapacity), "\xDB\xB2", true);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
                static_cast<qint64>(bytes.size()))
            qFatal("cannot write the document");
    }
};

Shared& shared() {
    static Shared s;
    return s;
}

void showAndPaint(QWidget& w) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w.grab());
}

void BM_OpenIntoEditor(benchmark::State& state) {
    Shared& s = shared();
    app::AppContext ctx(s.dir.filePath(QStringLiteral("vextil.ini")));
    app::EditorWindow form(ctx);
    form.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        if (!form.LoadDocument(s.path))
            state.SkipWithError("the document did not open");
        showAndPaint(form.rtb1());
        state.PauseTiming();
        form.buffer().setText({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * files::kEditorCapacity);
}

// range(0) = 1: without line wrapping, as the editor has it; 0: the box's defaults.
void BM_BareSetPlainText(benchmark::State& state) {
    Shared& s = shared();
    // The same characters the editor shows, made before timing: the bare box gets them ready.
    const QString text = text::glyphs::fromBytes(s.bytes);
    QPlainTextEdit box;
    if (state.range(0) == 1)
        box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.resize([] {
        vextil::document::Document doc;
        return textview::TextView(doc).sizeHint();
    }()
                   .expandedTo(QSize(633, 300)));
    box.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        box.setPlainText(text);
        showAndPaint(box);
        state.PauseTiming();
        box.setPlainText({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * files::kEditorCapacity);
}

} // namespace

BENCHMARK(BM_BareSetPlainText)
    ->ArgName("nowrap")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BM_OpenIntoEditor)->Unit(benchmark::kMillisecond)->MinTime(3.0);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv, vextil::bench::UnknownArguments::Refuse);
}
