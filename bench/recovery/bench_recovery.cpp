// What one recovery copy of a document as large as the editor takes, split as the journal
// splits it: taking the text out of the editor's box (on the window's thread), and encoding and
// writing the file atomically (on the writer's thread). The anchor is a plain QFile write of the
// same bytes, without the temporary file, the rename and the sync. Taking the text is measured
// both ways: as the snapshot the journal takes, sharing the chunks, on a document opened whole
// and on one edited all over, against copying the whole text out as a string.
#include "editor/editor_buffer.h"
#include "files/careful_write.h"
#include "files/document_file.h"
#include "recovery/recovery_copy.h"
#include "textview/text_view.h"

#include "bench/support/art_document.h"
#include "bench/support/qt_bench_main.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vextil;

namespace {

const std::string& document() {
    static const std::string doc =
        bench::artDocument(static_cast<std::size_t>(files::kEditorCapacity), "\xDB\xB2", true);
    return doc;
}

void BM_TakeTextFromEditor(benchmark::State& state) {
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    buffer.setText(document());
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer.text());
    state.SetBytesProcessed(state.iterations() * files::kEditorCapacity);
}

// Typed into every few KiB, so that every chunk holds bytes of its own rather than views into
// the text as it was opened.
void editAllOver(vextil::document::Document& doc) {
    for (std::int64_t at = 0; at < doc.text().size(); at += 3000)
        doc.text().replace(at, 1, "x");
}

void BM_TakeSnapshotFromEditor(benchmark::State& state) {
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    buffer.setText(document());
    if (state.range(0) == 1)
        editAllOver(doc);
    for (auto _ : state) {
        textbuf::TextSnapshot s = buffer.snapshot();
        benchmark::DoNotOptimize(s);
        // Let go of on the writer's thread, not the window's.
        state.PauseTiming();
        s = {};
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * files::kEditorCapacity);
}

void BM_EncodeAndWriteSnapshot(benchmark::State& state) {
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    buffer.setText(document());
    editAllOver(doc);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recovery.vxr"));
    const textbuf::TextSnapshot text = buffer.snapshot();
    const QDateTime taken = QDateTime::currentDateTime();
    for (auto _ : state) {
        const std::string header = recovery::recoveryHeader(taken, QString(), text.pieces());
        std::vector<std::string_view> parts{header};
        parts.insert(parts.end(), text.pieces().begin(), text.pieces().end());
        if (!files::writeFileCarefully(path, parts).ok)
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * files::kEditorCapacity);
}

void BM_EncodeAndWriteAtomically(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("recovery.vxr"));
    recovery::RecoveryCopy copy;
    copy.text = document();
    copy.taken = QDateTime::currentDateTime();
    for (auto _ : state) {
        if (!files::writeFileCarefully(path, recovery::encodeRecoveryCopy(copy)))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * files::kEditorCapacity);
}

void BM_PlainWriteAnchor(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("plain.txt"));
    const std::string& doc = document();
    for (auto _ : state) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) ||
            f.write(doc.data(), qint64(doc.size())) != qint64(doc.size()))
            state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * files::kEditorCapacity);
}

} // namespace

BENCHMARK(BM_PlainWriteAnchor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_TakeTextFromEditor)->Unit(benchmark::kMillisecond)->MinTime(2.0);
// 0: the document as opened; 1: edited all over.
BENCHMARK(BM_TakeSnapshotFromEditor)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_EncodeAndWriteSnapshot)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_EncodeAndWriteAtomically)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv, vextil::bench::UnknownArguments::Refuse);
}
