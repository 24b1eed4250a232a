// How long a view takes from the click on "IRC View" to the grid drawn on screen, and how the
// grid widget's drawing of 4,000 coloured cells compares with a table widget and with the least
// a custom-painted widget has to do.
#include "app/app_context.h"
#include "files/settings_record.h"
#include "ui/colours.h"
#include "ui/twips.h"
#include "viewer/cell_grid.h"
#include "viewer/cell_grid_widget.h"
#include "viewer/line_view.h"
#include "viewer/viewer_window.h"

#include "bench/support/colour_grid.h"
#include "bench/support/paint_counter.h"
#include "bench/support/qt_bench_main.h"

#include <QApplication>
#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <array>
#include <memory>

using namespace vextil;

namespace {

// The product, 40 x 100 = 4,000, is part of the BM_Paint4000Cells names, so changing either number
// makes those names untrue.
constexpr int kRows = 40;
constexpr int kCols = 100;

// Every cell in colours of its own, out of the classic sixteen.
constexpr bench::ColourGrid kView{kRows, kCols, 16};

// The same cells as grid content, for the drawing comparisons.
struct Cells {
    std::array<QColor, 16> palette;
    Cells() {
        // Hues lie 22 degrees apart, so no two entries are equal. The last entry, i = 15, has hue
        // 330 and value 240, still inside the 359 and 255 that fromHsv accepts.
        for (int i = 0; i < 16; ++i)
            palette[static_cast<std::size_t>(i)] = QColor::fromHsv(i * 22, 200, 120 + i * 8);
    }
    // The index is not checked: n must be 0 to 15, which holds for kView because its numbers are
    // remainders of 16.
    QColor colour(int n) const { return palette[static_cast<std::size_t>(n)]; }
    QColor fore(int r, int c) const { return colour(kView.fg(r, c)); }
    QColor back(int r, int c) const { return colour(kView.bg(r, c)); }
    char ch(int r, int c) const { return kView.ch(r, c); }
};

// Room for the whole block at the cell size the drawing benchmarks use, plus 40 spare pixels each
// way.
QSize allCells() {
    return {kCols * ui::twips(176) + 40, kRows * ui::twips(290) + 40};
}

// Sets up a window of its own on each call and times only the click and the event loop turn after
// it; showing the window, resizing it and entering the text happen before the loop.
void clickToShownGrid(benchmark::State& state, const std::string& text, bool allVisible) {
    // Declared before the context, so the folder with the settings file is removed only after the
    // context is gone.
    QTemporaryDir dir;
    app::AppContext ctx(dir.filePath(QStringLiteral("vextil.ini")));
    viewer::ViewerWindow* viewer = ctx.viewer();
    viewer->show();
    if (!QTest::qWaitForWindowExposed(viewer)) {
        state.SkipWithError("viewer not exposed");
        return;
    }
    if (allVisible)
        viewer->resize(allCells() + QSize(20, ui::twips(1300)));
    viewer->text1().setText(text);
    // Both lookups go by object name and give null on a miss, so the window must keep a Command1
    // button and an FG grid.
    auto* button = viewer->findChild<QPushButton*>(QStringLiteral("Command1"));
    auto* grid = viewer->findChild<viewer::CellGridWidget*>(QStringLiteral("FG"));
    // Watches the viewport, because that is where a scroll area receives the paint events for its
    // contents.
    bench::PaintCounter paints(grid->viewport());
    for (auto _ : state) {
        QTest::mouseClick(button, Qt::LeftButton);
        // Back in the event loop the grid, shown again, is drawn.
        QCoreApplication::processEvents();
    }
    state.counters["grid_paints_per_click"] =
        benchmark::Counter(paints.count, benchmark::Counter::kAvgIterations);
    const QSize view = grid->viewport()->size();
    // Divisions round up so that a partly visible column or row counts: a view 250 wide with
    // columns of 12 gives (250 + 11) / 12 = 21. Each factor is capped, so 4,000 means the whole
    // block is in sight. Only sizes enter the sum, not how many cells hold text.
    state.counters["visible_cells"] =
        std::min(kCols, (view.width() + grid->columnWidth() - 1) / grid->columnWidth()) *
        std::min(kRows, (view.height() + grid->rowHeight() - 1) / grid->rowHeight());
    state.counters["window_w"] = viewer->width();
}

void BM_FullViewClickToShownGrid(benchmark::State& state) {
    clickToShownGrid(state, kView.art(), false);
}
void BM_FullViewAllCellsInSight(benchmark::State& state) {
    clickToShownGrid(state, kView.art(), true);
}
void BM_OneCellView(benchmark::State& state) {
    // The literal is split after the code byte because a hex escape takes in every hex digit that
    // follows, and would swallow the 4.
    clickToShownGrid(state,
                     "\x03"
                     "4,1x",
                     false);
}

// Only the painter and the cell model, no widget drawing.
void BM_FullViewLogicOnly(benchmark::State& state) {
    QTemporaryDir dir;
    app::AppContext ctx(dir.filePath(QStringLiteral("vextil.ini")));
    viewer::ViewerWindow* viewer = ctx.viewer();
    viewer->text1().setText(kView.art());
    auto* button = viewer->findChild<QPushButton*>(QStringLiteral("Command1"));
    // The handler is called directly and the loop never returns to the event loop, so repaints it
    // merely queues are not timed.
    for (auto _ : state)
        viewer->Command1_Click();
    (void)button;
}

// One 8 MiB line of about 760,000 colour codes, all but the first few past the last column:
// the walk that follows the painter's one message. Logic only, with a window side that counts
// the messages instead of showing them.
void BM_LongLineOfCodesLogicOnly(benchmark::State& state) {
    // Stands in for the window: answers with default settings and no dragging, and ignores grid
    // visibility.
    struct Host : viewer::ViewerHost {
        files::SettingsRecord record;
        int messages = 0;
        void message(const std::string&) override { ++messages; }
        bool dragChecked() const override { return false; }
        void setGridVisible(bool) override {}
        const files::SettingsRecord& settings() const override { return record; }
    } host;
    std::string line;
    // Each round adds 11 bytes: the code byte, "4,1" and seven letters. It stops at 762,600
    // rounds, or 8,388,600 bytes, 8 short of 8 MiB.
    while (line.size() + 11 < 8u * 1024 * 1024)
        line += "\x03"
                "4,1abcdefg";
    // One state serves all rounds, so each view after the first starts from what the previous one
    // left.
    viewer::ViewerState view;
    for (auto _ : state)
        viewer::IrcView(view, host, line);
    // The total is divided by the number of rounds, so one message per view reads as 1.
    state.counters["messages_per_view"] =
        benchmark::Counter(host.messages, benchmark::Counter::kAvgIterations);
}

// The widget is sized and shown, but only the surface is repainted: the viewport for the two
// scrolling widgets, the widget itself for MinimalGrid. Waiting for exposure matters because
// repaint does nothing on a hidden widget.
template <typename W> void paintAll(benchmark::State& state, W& widget, QWidget& surface) {
    widget.resize(allCells());
    widget.show();
    if (!QTest::qWaitForWindowExposed(&widget)) {
        state.SkipWithError("widget not exposed");
        return;
    }
    // repaint draws before it returns; update would only queue requests and merge them, leaving
    // the loop with nothing to time.
    for (auto _ : state)
        surface.repaint();
}

void BM_Paint4000Cells_CellGridWidget(benchmark::State& state) {
    viewer::CellGrid grid(kRows, kCols);
    const Cells cells;
    // Filled before the widget exists, so setting the cells causes no drawing and stays outside
    // the timing.
    kView.fill(grid, [&](int n) { return cells.colour(n); });
    viewer::CellGridWidget widget(grid);
    // The same font and cell size are set in all three drawing benchmarks, which keeps their times
    // comparable.
    widget.setFont(ui::designFont(ui::FontKind::Fixed, 9));
    widget.setColumnWidth(ui::twips(176));
    widget.setRowHeight(ui::twips(290));
    paintAll(state, widget, *widget.viewport());
}

void BM_Paint4000Cells_QTableWidgetDefaultDelegate(benchmark::State& state) {
    const Cells cells;
    QTableWidget table(kRows, kCols);
    table.setFont(ui::designFont(ui::FontKind::Fixed, 9));
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    // Lowered so that the style's own minimum section size does not stand in the way of columns
    // and rows as small as the grid's.
    table.horizontalHeader()->setMinimumSectionSize(1);
    table.verticalHeader()->setMinimumSectionSize(1);
    table.horizontalHeader()->setDefaultSectionSize(ui::twips(176));
    table.verticalHeader()->setDefaultSectionSize(ui::twips(290));
    for (int r = 0; r < kRows; ++r) {
        for (int c = 0; c < kCols; ++c) {
            auto* item = new QTableWidgetItem(QString(QChar(cells.ch(r, c))));
            item->setTextAlignment(Qt::AlignCenter);
            item->setBackground(cells.back(r, c));
            item->setForeground(cells.fore(r, c));
            // The table takes ownership of the item and deletes it.
            table.setItem(r, c, item);
        }
    }
    paintAll(state, table, *table.viewport());
}

// The least a custom widget does: one rectangle and one text per cell.
class MinimalGrid : public QWidget {
public:
    Cells cells;
    // Converted once here, so that the paint loop only multiplies whole pixels.
    int cw = ui::twips(176);
    int rh = ui::twips(290);

protected:
    // Ignores the event's region and draws all 4,000 cells on every paint, with no scroll offset.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        for (int r = 0; r < kRows; ++r) {
            for (int c = 0; c < kCols; ++c) {
                const QRect rect(c * cw, r * rh, cw, rh);
                p.fillRect(rect, cells.back(r, c));
                p.setPen(cells.fore(r, c));
                p.drawText(rect, Qt::AlignCenter, QString(QChar(cells.ch(r, c))));
            }
        }
    }
};

void BM_Paint4000Cells_MinimalCustomWidget(benchmark::State& state) {
    MinimalGrid widget;
    widget.setFont(ui::designFont(ui::FontKind::Fixed, 9));
    paintAll(state, widget, widget);
}

} // namespace

BENCHMARK(BM_OneCellView)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullViewClickToShownGrid)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullViewAllCellsInSight)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullViewLogicOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LongLineOfCodesLogicOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Paint4000Cells_CellGridWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint4000Cells_MinimalCustomWidget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Paint4000Cells_QTableWidgetDefaultDelegate)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    // Unknown arguments keep their default here, Ignore, so a leftover argument does not end the
    // run.
    return vextil::bench::runQtBenchmarks(argc, argv);
}
