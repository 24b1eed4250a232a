// Exporting 10,000 lines of the editor's art (a colour code before every cell) as ANSI text, as
// an HTML page and as a PNG picture at zoom 1, each to a file, against the anchor of reading the
// same lines as the art window does.
#include "bench/support/art_document.h"
#include "bench/support/qt_bench_main.h"
#include "export/ansi_writer.h"
#include "export/exporter.h"
#include "export/html_writer.h"
#include "export/line_source.h"
#include "export/png_writer.h"
#include "ui/art_font.h"

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

using namespace vextil;

namespace {

// Sets both the number of lines read or exported and the item count behind the reported rates.
constexpr int kLines = 10000;

// The views in lines point into doc, so doc must neither change nor go away while they are in use.
// A copied Art would still view the first one's text.
struct Art {
    std::string doc = bench::artDocument(kLines * 80, "\xdb", true);
    std::vector<std::string_view> lines;
    Art() {
        for (std::size_t p = 0; p < doc.size() && int(lines.size()) < kLines;) {
            const std::size_t end = doc.find("\r\n", p);
            lines.emplace_back(doc.data() + p, end - p);
            // Steps over both bytes of the break: with CR LF at byte 78, the view covers bytes 0
            // to 77 and the next line starts at 80.
            p = end + 2;
        }
    }
};

// Built on the first call and then shared. The benchmarks call it before their timed loops, so
// building the art is not measured.
const Art& art() {
    static const Art a;
    return a;
}

void BM_ReadLines(benchmark::State& state) {
    const exporting::ByteLines source(art().lines);
    for (auto _ : state) {
        for (std::size_t i = 0; i < source.lineCount(); ++i)
            benchmark::DoNotOptimize(source.line(i).row.data());
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

std::unique_ptr<exporting::ExportWriter> writerFor(int format) {
    switch (format) {
    case 0:
        return std::make_unique<exporting::AnsiWriter>();
    case 1:
        return std::make_unique<exporting::HtmlWriter>(exporting::HtmlLook{});
    default:
        return std::make_unique<exporting::PngWriter>(ui::artFont(), 1, cells::Scheme::Light);
    }
}

void BM_Export(benchmark::State& state) {
    const exporting::ByteLines source(art().lines);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("export"));
    for (auto _ : state) {
        // The writer and exporter are made anew each round, so their set-up counts towards the
        // time.
        const auto writer = writerFor(int(state.range(0)));
        exporting::Exporter exporter(*writer, source);
        // Anything but Written marks the run as failed, so it does not pass for a valid timing.
        if (exporter.exportTo(path).status != exporting::ExportResult::Status::Written)
            state.SkipWithError("export failed");
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}

} // namespace

BENCHMARK(BM_ReadLines)->Unit(benchmark::kMillisecond);
// The arguments 0 to 2 must match the cases in writerFor, where 2 falls to the default.
BENCHMARK(BM_Export)->ArgName("ansi0_html1_png2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    return bench::runQtBenchmarks(argc, argv);
}
