// Replace All clicked in the dialog on the same 8 MiB document as bench_replace_all: reading
// the editor's text, replacing, and handing the result back to the editor as one edit. The
// parts are timed on their own as well, to show where the time goes.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "bench_document.h"
#include "editor/editor_buffer.h"
#include "find/find_replace_window.h"
#include "find/search.h"
#include "ui/dialogs.h"

#include "bench/support/qt_bench_main.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>

#include <benchmark/benchmark.h>

using namespace vextil;

namespace {

// Answers the closing message without showing it.
class SilentDialogs final : public ui::Dialogs {
public:
    ui::Button message(QWidget*, const ui::Message& m) override { return m.defaultButton; }
    std::optional<QString> fileName(QWidget*, const ui::FileRequest&) override {
        return std::nullopt;
    }
};

struct Editor {
    SilentDialogs dialogs;
    app::AppContext ctx{QDir::temp().filePath(QStringLiteral("vextil-bench-unused.ini"))};
    app::EditorWindow form{ctx};
    find::FindReplaceWindow* dialog = nullptr;
    std::string document = bench::makeDocument();

    Editor() {
        ui::setDialogs(&dialogs);
        dialog = ctx.findReplace();
        dialog->setBeep([] {});
        dialog->findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QStringLiteral("cat"));
        dialog->findChild<QLineEdit*>(QStringLiteral("Text2"))->setText(QStringLiteral("dog"));
    }
    ~Editor() { ui::setDialogs(nullptr); }
};

void BM_DialogReplaceAll(benchmark::State& state) {
    Editor e;
    for (auto _ : state) {
        state.PauseTiming();
        e.form.buffer().setText(e.document);
        state.ResumeTiming();
        e.dialog->Command4_Click();
    }
    if (e.form.buffer().text() != *find::replaceAll(e.document, "cat", "dog"))
        state.SkipWithError("the editor does not hold the replaced text");
}

void BM_EditorText(benchmark::State& state) {
    Editor e;
    e.form.buffer().setText(e.document);
    for (auto _ : state)
        benchmark::DoNotOptimize(e.form.buffer().text());
}

void BM_EditorReplaceText(benchmark::State& state) {
    Editor e;
    const std::string result = *find::replaceAll(e.document, "cat", "dog");
    for (auto _ : state) {
        state.PauseTiming();
        e.form.buffer().setText(e.document);
        state.ResumeTiming();
        e.form.buffer().replaceText(result);
    }
}

} // namespace

BENCHMARK(BM_DialogReplaceAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorReplaceText)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv);
}
