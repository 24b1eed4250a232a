// The art window against its anchors:
// - a key press in the editor until the art window has repainted, against the same key press
//   until the editor alone has repainted (art window closed), in 1,000 lines of art and in an
//   8 MiB document with the caret in the middle (goal: under one frame, 16 ms);
// - painting a full window of 200 x 60 coloured cells, against the viewer's grid widget drawing
//   the same cells at the same size.
#include "art/art_view.h"
#include "art/art_window.h"
#include "editor/editor_buffer.h"
#include "files/settings_record.h"
#include "irc/palette.h"
#include "textview/text_view.h"
#include "ui/art_font.h"
#include "ui/colours.h"
#include "ui/dialogs.h"
#include "viewer/cell_grid.h"
#include "viewer/cell_grid_widget.h"

#include "bench/support/art_document.h"
#include "bench/support/colour_grid.h"
#include "bench/support/paint_counter.h"
#include "bench/support/qt_bench_main.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace vextil;
using vextil::bench::PaintCounter;
using vextil::bench::waitForPaint;

namespace {

std::string documentFor(const benchmark::State& state) {
    // range(0): 0 for 1,000 lines of art, 1 for 8 MiB. A little under the capacity, so that the
    // letter typed is taken: at the full 8 MiB the editor refuses it with a message box, which
    // nobody answers here.
    return state.range(0) == 0 ? bench::artDocument(1000 * 80, "\xDB", true)
                               : bench::artDocument((std::size_t(8) << 20) - 1024, "\xDB", true);
}

// Message boxes answered at once and kept, so that one shown ends the benchmark with its text
// instead of waiting for a click.
class KeptDialogs : public ui::Dialogs {
public:
    KeptDialogs() { ui::setDialogs(this); }
    ~KeptDialogs() override { ui::setDialogs(nullptr); }
    ui::Button message(QWidget*, const ui::Message& m) override {
        told.push_back(m.text.toStdString());
        return m.defaultButton;
    }
    std::optional<QString> fileName(QWidget*, const ui::FileRequest&) override { return {}; }
    std::vector<std::string> told;
};

void keyToRepaint(benchmark::State& state, bool withArt) {
    KeptDialogs dialogs;
    files::SettingsRecord settings;
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    buffer.setText(documentFor(state));
    box.resize(700, 450);
    box.show();
    std::unique_ptr<art::ArtWindow> window;
    if (withArt) {
        window = std::make_unique<art::ArtWindow>(buffer, settings, QString());
        window->resize(720, 520);
        window->show();
    }
    if (!QTest::qWaitForWindowExposed(&box) ||
        (window && !QTest::qWaitForWindowExposed(window.get()))) {
        state.SkipWithError("not exposed");
        return;
    }
    buffer.setSelStart(buffer.lineStartByte(buffer.lineCount() / 2) + 40);
    // The background check of every line ends first, so that only the key press is timed.
    QElapsedTimer checking;
    checking.start();
    for (int i = 0; i < 1000000 && window && !window->view().cache().allRead(); ++i)
        QCoreApplication::processEvents();
    state.counters["all_checked_ms"] = double(checking.elapsed());
    QCoreApplication::processEvents();
    PaintCounter paints(withArt ? window->view().viewport() : box.viewport());
    const std::uint64_t readsBefore = withArt ? window->view().cache().reads() : 0;
    bool type = true;
    for (auto _ : state) {
        const int before = paints.count;
        QTest::keyClick(&box, type ? Qt::Key_A : Qt::Key_Backspace);
        type = !type;
        if (!dialogs.told.empty()) {
            state.SkipWithError(("a message box: " + dialogs.told.front()).c_str());
            break;
        }
        if (!waitForPaint(paints, before)) {
            state.SkipWithError("no repaint");
            break;
        }
    }
    state.counters["lines"] = buffer.lineCount();
    if (withArt)
        state.counters["reads_per_key"] =
            benchmark::Counter(double(window->view().cache().reads() - readsBefore),
                               benchmark::Counter::kAvgIterations);
}

void BM_KeyToArtRepaint(benchmark::State& state) {
    keyToRepaint(state, true);
}
void BM_KeyToEditorRepaint_Anchor(benchmark::State& state) {
    keyToRepaint(state, false);
}

constexpr int kCols = 200;
constexpr int kRows = 60;

// Every cell in colours of its own, out of all 99.
constexpr bench::ColourGrid kArt{kRows, kCols, 99};

void BM_Paint200x60_ArtView(benchmark::State& state) {
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    buffer.setText(kArt.art());
    art::ArtView view(buffer, ui::artFont());
    const QSize cell = view.renderer().cellSize();
    view.show();
    // The viewport exactly as large as the cells.
    const QSize extra = view.size() - view.viewport()->size();
    view.resize(QSize(kCols * cell.width(), kRows * cell.height()) + extra);
    if (!QTest::qWaitForWindowExposed(&view)) {
        state.SkipWithError("not exposed");
        return;
    }
    for (int i = 0; i < 1000 && !view.cache().allRead(); ++i)
        QCoreApplication::processEvents();
    buffer.setSelStart(buffer.size());
    QCoreApplication::processEvents();
    for (auto _ : state)
        view.viewport()->repaint();
    state.counters["cells"] =
        (view.viewport()->width() / cell.width()) * (view.viewport()->height() / cell.height());
}

void BM_Paint200x60_ViewerGridWidget_Anchor(benchmark::State& state) {
    viewer::CellGrid grid(kRows, kCols);
    kArt.fill(grid, [](int n) { return QColor::fromRgb(irc::rgbOf(n)); });
    viewer::CellGridWidget widget(grid);
    widget.setFont(ui::artFont());
    // The art view's cell size, so both draw the same area.
    vextil::document::Document doc;
    textview::TextView box(doc);
    editor::EditorBuffer buffer(doc);
    const QSize cell = art::ArtView(buffer, ui::artFont()).renderer().cellSize();
    widget.setColumnWidth(cell.width());
    widget.setRowHeight(cell.height());
    widget.show();
    const QSize extra = widget.size() - widget.viewport()->size();
    widget.resize(QSize(kCols * cell.width(), kRows * cell.height()) + extra);
    if (!QTest::qWaitForWindowExposed(&widget)) {
        state.SkipWithError("not exposed");
        return;
    }
    for (auto _ : state)
        widget.viewport()->repaint();
    state.counters["cells"] =
        (widget.viewport()->width() / cell.width()) * (widget.viewport()->height() / cell.height());
}

} // namespace

BENCHMARK(BM_KeyToArtRepaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KeyToEditorRepaint_Anchor)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint200x60_ArtView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint200x60_ViewerGridWidget_Anchor)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv);
}
