// Painting against its anchors:
// - a brush stroke across 300 cells of a 200 x 100 art: one mouse move until the art window has
//   repainted, with the write-back into the editor that comes once a frame (goal: under 4 ms),
//   with brush sizes 1 and 9, against putting already written bytes of one line into the editor
//   until the repaint; and sizes 1 and 9 in turn in one window, moves coming a frame at a time
//   with the frames' write-backs (BM_BrushNineOverOne, goal: size 9 at most twice size 1; see
//   there for what its figures mean and where the time goes);
// - a fill of 250,000 cells (500 x 500), alone and written back to bytes, against reading the
//   same lines; the Fill tool in the window over 500 x 500 and 1,000 x 1,000 cells; each with
//   lines left alike by the fill and with lines that differ;
// - writing a 200 x 100 painted art back: bytes per cell of the shortest writing against a plain
//   writing of one code per change (the shortest must never be longer: counter "longer_lines");
//   the same three writers on the rows of real scene art (BM_WriteScenePack: ansilove's example
//   packs, 170 lines; the plain writing puts one byte a character there too); and the three in
//   turn on each, every pass timed alone (BM_WriteInTurn: the least of each, with the ratios
//   shortest_x_plain and before_x_plain), which a loaded machine disturbs far less.
//
// The shortest writing took about 82 to 84 times the plain writing of the same rows
// (BM_WritePlain200x100_Anchor). Profiled with callgrind and perf: nearly all of it was the
// search, of which about half the edges went from the cheapest state to bold or italic spaces
// that dominated-state dropping then threw away, and most of the rest were edges of states to
// the values every state tries (the next cells' colours, the default), which no state beats
// after an earlier one or the cheapest one of the same kind has tried them. Those edges are now
// skipped where that provably leaves the same states in the same order (the writer's output is
// compared byte for byte with the earlier writer's by tst_irc_write_same), states are one
// packed word in a stamped table, and cells like the one before go on in place: 2.9 times
// fewer instructions, and in one run 27 times the plain writing against 80 times for the
// earlier writer (BM_WritePaintedBefore200x100). What is left is spread thin over the edges
// that do matter (each state's own free colour, states beating earlier ones: about 26 edges a
// space cell at a change of colours, 8 a block cell), about 170 instructions of choices and
// kinds per state and way, reading the cells' needs (9 %) and adding states (6 %); getting
// near 10 times needs fewer states, not cheaper edges.
//
// Profiled again (callgrind over the same 100 lines, instructions a pass): the earlier writer
// 196 M, the plain writing 2.2 M, the writer then 64 M in 94 steps a line. Two kinds of steps
// could go without the search's table. A cell of fixed colours (a block) ends with just its
// ways' states: each takes the first of its cheapest edges, in the ways' order. And between two
// alike blocks of a run, the spaces leave each of the two states where it was, as long as
// neither can reach the other's place for as little as that one costs; such cells are passed
// over (irc/write_bridge.h): 31 % fewer steps. Now 46 M: 21 times the plain writing's
// instructions; in turn (BM_WriteInTurn) 18 to 20 times its time, the earlier writer 74 to 81
// times, and on the scene art 6.5 to 7.5 times (the earlier writer 15 to 17). What is left is the
// 40 steps a line at a run's ends that fan out, from the last block's two states (56 % of them) or
// a space's 7 or more, into most often 7 to 14 states (one for each free colour worth keeping, any
// of which can win a tie later), 31 edges a step at about 240 instructions an edge (the codes, the
// table, the choices and kinds that decide which edges to skip): 64 % of the time. Reading the
// cells' needs takes 10 %, the blocks' steps 10 %, looking for spaces to pass over 3 %, dropping
// dominated states 3 %. Cutting the fan-outs needs a state left out only where it can take part in
// no later tie (a bound on its cost against the next block's states, and never the cheapest of its
// layer), and working out that bound costs about as much as the edge it would save.
//
// Counted per entering layer (one pass over the 100 painted lines): 2,224 steps fan out from a
// block's two states at 19 edges each, 1,700 from a space's 7 to 26 states at 46 each; 2,456 are
// blocks' steps. Steps repeat in art once colours are renamed by kind (the default, colour 1,
// one-digit, two-digit, hex) and the changes of reverse of the costs are kept only as far as
// they decide a comparison: such steps are now replayed (irc/write_memo.h). On a first pass over
// the painted lines about half of the fanning steps are found, most of those from a block's two
// states; a table 32 times larger finds hardly more, as the rest are steps met once. Kept as
// separate small blocks on the heap, the remembered steps cost more in cache misses than their
// instructions saved; packed one word a state in flat arrays they do not. Instructions a pass
// (callgrind, 100 painted lines): 45.9 M before, 40.3 M on lines never met (19 times the plain
// writing's 2.17 M), 33.1 M once the lines were written before (15 times); the scene art 15.4 M
// before, 13.0 M and 12.2 M (the plain writing 1.94 M). In turn: 18 to 18.6 times the plain
// writing on lines never met, 16 once met, against 19.3 before (against the earlier writer of
// the same runs, no clear gain on lines never met, 14 % on lines met; on the scene art 15 % and
// 20 %). What is left on the painted lines never met: the steps not found, 45 % (their edges as
// above); the blocks' steps 5 %; looking steps up and keeping them, 20 % (a key about 1,000
// instructions, keeping a step about 600); reading the cells' needs 13 %; passing over spaces
// 4 %; writing the codes out 3 %.
#include "ansi/scene_import.h"
#include "art/art_view.h"
#include "art/art_window.h"
#include "art/tools/colour_palette.h"
#include "art/tools/paint_tools.h"
#include "editor/editor_buffer.h"
#include "files/settings_record.h"
#include "irc/read_line.h"
#include "irc/write_line.h"
#include "irc/write_plan.h"
#include "paint/canvas.h"
#include "paint/strokes.h"
#include "textview/text_view.h"

#include "bench/support/paint_counter.h"
#include "bench/support/qt_bench_main.h"
#include "tests/irc/reference_writer.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace vextil;
using vextil::bench::PaintCounter;
using vextil::bench::waitForPaint;

namespace {

// 200 x 100 cells of art: runs of background colours with some block characters.
std::string paintedArt(int width, int height) {
    std::mt19937 rng(15);
    std::string doc;
    for (int l = 0; l < height; ++l) {
        if (l)
            doc += "\r\n";
        int c = 0;
        while (c < width) {
            const int run = 1 + int(rng() % 12);
            doc += '\x03' + std::to_string(rng() % 16) + ',' + std::to_string(rng() % 99);
            for (int i = 0; i < run && c < width; ++i, ++c)
                doc += rng() % 4 ? ' ' : '\xDB';
        }
    }
    return doc;
}

struct Window {
    files::SettingsRecord settings;
    vextil::document::Document doc;
    textview::TextView box{doc};
    editor::EditorBuffer buffer{doc};
    std::unique_ptr<art::ArtWindow> window;

    bool open(const std::string& doc) {
        buffer.setText(doc);
        box.show();
        window = std::make_unique<art::ArtWindow>(buffer, settings, QString());
        window->resize(1900, 1000);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            return false;
        for (int i = 0; i < 100000 && !window->view().cache().allRead(); ++i)
            QCoreApplication::processEvents();
        return true;
    }
    QWidget* vp() { return window->view().viewport(); }
    void mouse(QEvent::Type type, int line, int column, Qt::MouseButtons held) {
        const QPoint p = window->view().cellRect(line, column).center();
        QMouseEvent e(type, p, vp()->mapToGlobal(p),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, {});
        QApplication::sendEvent(vp(), &e);
    }
};

// The 300 cells: along line 10 to the right, then back along line 11.
paint::Pos strokeCell(int i) {
    return i < 200 ? paint::Pos{10, i} : paint::Pos{11, 199 - (i - 200)};
}

// A brush move shows its cells at once and its rows are written into the document once a frame
// (16 ms, art/tools/held_stroke.h): this times a move until the repaint, with the write-back of
// every 16 ms of the loop spread over the moves of that time; BM_BrushNineOverOne counts one
// write-back a frame of a given number of moves.
void BM_BrushMoveToRepaint(benchmark::State& state) {
    Window w;
    if (!w.open(paintedArt(200, 100))) {
        state.SkipWithError("not exposed");
        return;
    }
    w.window->tools().setTool(art::Tool::Brush);
    w.window->tools().setBrushSize(int(state.range(0)));
    PaintCounter paints(w.vp());
    int i = 0;
    int colour = 20;
    w.window->tools().colours().setBackground(irc::Colour::index(colour));
    w.mouse(QEvent::MouseButtonPress, 10, 0, Qt::LeftButton);
    for (auto _ : state) {
        if (++i == 300) {
            state.PauseTiming();
            // A new stroke in another colour, so that every move changes its cell.
            w.mouse(QEvent::MouseButtonRelease, 11, 100, Qt::NoButton);
            w.window->tools().colours().setBackground(irc::Colour::index(++colour % 99));
            w.mouse(QEvent::MouseButtonPress, 10, 0, Qt::LeftButton);
            i = 1;
            QCoreApplication::processEvents();
            state.ResumeTiming();
        }
        const int before = paints.count;
        const paint::Pos p = strokeCell(i);
        w.mouse(QEvent::MouseMove, p.line, p.column, Qt::LeftButton);
        if (!waitForPaint(paints, before)) {
            state.SkipWithError("no repaint");
            break;
        }
    }
    w.mouse(QEvent::MouseButtonRelease, 11, 100, Qt::NoButton);
}

// BM_BrushMoveToRepaint's size 9 looks cheaper than it is: the third of its moves that go back
// along line 11 cross cells the way out painted already and write one line, not nine. It gave
// size 9 at 1.7 to 3.1 times size 1 on a loaded machine; BM_BrushNineOverOne, each stroke along
// fresh cells, gave 2.9 times (0.45 and 1.29 ms) for the same code.
//
// Profiled with perf -g, size 9 against size 1: per move, writeAll started four threads for the
// nine rows (clone3 12 % of the samples, and the whole move was slower with them than without:
// 0.97 against 0.76 ms); the rows' shortest writing; the art view drew the nine lines whole, 200
// cells each (drawLines 18 to 20 %); the gutter drew a mark letter for every line in view
// whatever was asked (11 to 22 %); ChunkStore::scanTo looked for line breaks a byte at a time
// (9 to 22 %) and breaksIn counted them so (6 %), for every line found; the editor's box drew
// the nine lines it was given (8 to 10 %). Now the rows are written on the program's thread pool
// (started once), the view draws only the cells that look different and the outline where it
// moved (one pass over the area asked for), the gutter only the lines asked for, and line
// breaks are found with memchr and counted 16 bytes at a time: 0.12 and 0.43 ms in one run
// against 0.45 and 1.29 ms for the earlier build (0.27 and 0.33 times), but 3.5 times between
// the sizes, as what was cut weighed on both. What grows with the size is left: writing the
// nine rows (about 40 % of the samples; 190 us of a 430 us move on the pool, 38 us for one row,
// the pool's start and wake-ups 40 us of it), reading the nine lines back into cells with their
// check (35 us), the editor's box drawing nine lines (25 us), the view drawing the square under
// the brush outline (25 us) and stamping the brush's squares (20 us, since then marked in a
// map rather than a set: 3.3 to 3.45 times in three runs against 3.5 to 3.55 before). Twice
// size 1 needs the rows' writing itself several times faster; waking the pool threads in a
// chain, each woken one waking the next, was slower.
//
// So the rows are no longer written at every move. A move shows its cells from the stroke's
// rows at once and holds the rows back from the document, which writes them in before anyone
// reads or edits it (textbuf/text_document.h, holdBack); the brush writes them once a frame, or
// as soon as an event reaches another window or anything but this window's drawing and mouse
// moves, and at the stroke's end. Then, timed in parts with 4 moves a frame, a size-9 move until
// the repaint took about 50 us against 20 for size 1 (2.7 to 3.1 times): the move itself 17 us
// against 4 (stamping two squares of 81 places, handing nine rows to the view) and the view's
// drawing 50 us against 12.5 for about 160 cells, the two squares of the brush outline that
// moved. Most of that drawing was clipping: Qt draws under an update region of several
// rectangles about 25 times slower than under one (an image blitted under a clip of two
// rectangles took 56 us against 2.3). The outline's two squares are now asked for as one
// rectangle (31 us against 7.7), and the cells under an outline that only moved are taken from
// the view's last drawing rather than drawn again; a row the view holds already takes only the
// changed cells. In one run against the build before (compare_builds, 5 rounds, medians): with 4
// moves a frame a whole move took 0.036 and 0.116 ms for sizes 1 and 9 (0.46 and 0.36 times the
// earlier 0.078 and 0.321 ms), 3.2 times between the sizes, and a move until the repaint 0.018
// and 0.042 ms, 2.3 times; with 1 move a frame a whole move costs what it did (0.083 and 0.323
// ms, 3.9 times) and the repaint 0.020 and 0.054 ms, 2.7 times. What is left between the sizes
// is the frame's write-back, nine rows' shortest writing against one (its share of a move
// shrinks with more moves a frame, not otherwise), and for the repaint the size-9 move's own
// work and the nine changed cells' drawing.
//
// Sizes 1 and 9 in turn in one window, so that a change in the machine's load falls on both:
// each iteration is one round of a stroke of kMoves moves with each size along the same cells
// (the size that goes first changes every round). The moves come as a drag brings them:
// range(0) moves a frame (1, a slow drag of one cell a frame; 4, a fast one, about 240 cells a
// second on a 60 Hz screen), each move until the art window has repainted, then the frame's
// write-back of what the moves held (run through the document's seam, as the frame's timer or
// any reader runs it) until the editor's box has repainted and the event loop is idle, and at
// the end the release with its last write. Counters, each the median over the rounds:
// - size1_ms, size9_ms: the whole stroke (moves, write-backs, their repaints, release) divided
//   by its moves, what a move costs in all; ratio_median/min/max their ratios over the rounds
//   (goal: at most 2);
// - size1_repaint_ms, size9_repaint_ms: a move until the art window has repainted, the
//   latency the painter sees; repaint_ratio the median of their ratios.
// Before this, every move wrote its rows at once, so both figures were one.
void BM_BrushNineOverOne(benchmark::State& state) {
    constexpr int kMoves = 40;
    const int perFrame = int(state.range(0));
    Window w;
    if (!w.open(paintedArt(200, 100))) {
        state.SkipWithError("not exposed");
        return;
    }
    w.window->tools().setTool(art::Tool::Brush);
    PaintCounter paints(w.vp());
    PaintCounter boxPaints(w.box.viewport());
    int colour = 20;
    int round = 0;
    std::vector<double> ms[2], repaint[2];
    std::vector<double> ratios, repaintRatios;
    // The frame's write-back and what it sets off, until the box has drawn the frame's changes
    // (`boxWas`: its paints when the frame began; a build that writes at every move has drawn
    // them already).
    auto frameEnd = [&](int boxWas) {
        benchmark::DoNotOptimize(w.buffer.lineCount());
        for (int i = 0; i < 20000 && boxPaints.count == boxWas; ++i)
            QCoreApplication::processEvents();
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        return boxPaints.count != boxWas;
    };
    // One stroke at this size from column `from`: the whole time a move and the time a move
    // until the repaint, in ms; negative when a window did not repaint.
    auto stroke = [&](int size, int from) -> std::pair<double, double> {
        w.window->tools().setBrushSize(size);
        w.window->tools().colours().setBackground(irc::Colour::index(++colour % 99));
        const int before = paints.count;
        w.mouse(QEvent::MouseButtonPress, 10, from, Qt::LeftButton);
        if (!waitForPaint(paints, before))
            return {-1, -1};
        for (int i = 0; i < 100; ++i)
            QCoreApplication::processEvents();
        QElapsedTimer all, one;
        all.start();
        qint64 toRepaint = 0;
        int boxWas = boxPaints.count;
        for (int c = from + 1; c <= from + kMoves; ++c) {
            const int was = paints.count;
            one.start();
            w.mouse(QEvent::MouseMove, 10, c, Qt::LeftButton);
            if (!waitForPaint(paints, was))
                return {-1, -1};
            toRepaint += one.nsecsElapsed();
            if ((c - from) % perFrame == 0) {
                if (!frameEnd(boxWas))
                    return {-1, -1};
                boxWas = boxPaints.count;
            }
        }
        w.mouse(QEvent::MouseButtonRelease, 10, from + kMoves, Qt::NoButton);
        frameEnd(boxWas);
        return {double(all.nsecsElapsed()) / 1e6 / kMoves, double(toRepaint) / 1e6 / kMoves};
    };
    for (auto _ : state) {
        const int from = 5 + (round * kMoves) % 150;
        const bool oneFirst = round++ % 2 == 0;
        std::pair<double, double> t[2];
        t[oneFirst ? 0 : 1] = stroke(oneFirst ? 1 : 9, from);
        t[oneFirst ? 1 : 0] = stroke(oneFirst ? 9 : 1, from);
        if (t[0].first < 0 || t[1].first < 0) {
            state.SkipWithError("no repaint");
            break;
        }
        state.SetIterationTime((t[0].first + t[1].first) * kMoves / 1e3);
        for (int k = 0; k < 2; ++k) {
            ms[k].push_back(t[k].first);
            repaint[k].push_back(t[k].second);
        }
        ratios.push_back(t[1].first / t[0].first);
        repaintRatios.push_back(t[1].second / t[0].second);
    }
    if (ratios.empty())
        return;
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        const std::size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    };
    state.counters["size1_ms"] = median(ms[0]);
    state.counters["size9_ms"] = median(ms[1]);
    state.counters["size1_repaint_ms"] = median(repaint[0]);
    state.counters["size9_repaint_ms"] = median(repaint[1]);
    state.counters["ratio_median"] = median(ratios);
    state.counters["ratio_min"] = *std::min_element(ratios.begin(), ratios.end());
    state.counters["ratio_max"] = *std::max_element(ratios.begin(), ratios.end());
    state.counters["repaint_ratio"] = median(repaintRatios);
}

// The same line changes through the buffer with bytes written beforehand.
void BM_ReplaceLineToRepaint_Anchor(benchmark::State& state) {
    Window w;
    if (!w.open(paintedArt(200, 100))) {
        state.SkipWithError("not exposed");
        return;
    }
    const std::string a = w.buffer.lineBytes(10);
    const std::string b = w.buffer.lineBytes(12);
    PaintCounter paints(w.vp());
    bool flip = false;
    for (auto _ : state) {
        const int before = paints.count;
        const std::vector<editor::EditorBuffer::LineRange> r{{10, 1, flip ? a : b}};
        w.buffer.replaceLineRanges(r, true);
        flip = !flip;
        if (!waitForPaint(paints, before)) {
            state.SkipWithError("no repaint");
            break;
        }
    }
}

// Lines of `side` cells of one colour to fill; with `distinct`, each line ends in a number of
// another colour that the fill does not take, so that no two filled lines are alike (the
// write-back writes alike lines once).
std::vector<std::string> fillLines(int side, bool distinct) {
    std::vector<std::string> lines;
    for (int l = 0; l < side; ++l) {
        std::string line = "\x03"
                           "1,2" +
                           std::string(std::size_t(side), ' ');
        if (distinct)
            line += "\x03"
                    "0,4" +
                    std::to_string(l);
        lines.push_back(std::move(line));
    }
    return lines;
}

// range(0): 1 to write the filled lines back, 0 for the fill of the cells alone; range(1): 1
// for lines that are not alike.
void BM_Fill250k(benchmark::State& state) {
    const std::vector<std::string> one = fillLines(500, state.range(1) != 0);
    std::size_t bytes = 0;
    for (auto _ : state) {
        paint::Canvas canvas([&one](int n) { return one[std::size_t(n)]; }, 500,
                             paint::Charset::Cp1252);
        paint::Painter painter(canvas);
        const std::vector<paint::Pos> region = paint::fillRegion(canvas, {250, 250}, 500, 500);
        const irc::Colour bg = irc::Colour::index(9);
        painter.put(region, [bg](const irc::Cell& c) { return paint::withBackground(c, bg); });
        if (state.range(0))
            for (const paint::LineRun& r : canvas.takeChanges())
                bytes += r.bytes.size();
        if (region.size() != 250000)
            state.SkipWithError("region not whole");
    }
    state.counters["cells"] = 250000;
    benchmark::DoNotOptimize(bytes);
}

// The fill of a square of `side` cells, the cells alone (no write-back), against the anchor:
// the same flood fill over a plain array of numbers, the least any fill can cost.
//
// Profiled at 87 ms for 1,000 x 1,000 cells: finding the region (a lookup of the line for every
// cell visited) 36 %, putting the cells 32 % (a vector of mirror images allocated per cell),
// reading the lines into cells 22 %. Now the region is found by scanlines over the rows and a
// fill without mirror puts each cell directly: 47 ms, of which reading the lines is the most.
void BM_FillCells(benchmark::State& state) {
    const int side = int(state.range(0));
    const std::vector<std::string> lines = fillLines(side, true);
    for (auto _ : state) {
        paint::Canvas canvas([&lines](int n) { return lines[std::size_t(n)]; }, side,
                             paint::Charset::Cp1252);
        paint::Painter painter(canvas);
        const std::vector<paint::Pos> region =
            paint::fillRegion(canvas, {side / 2, side / 2}, side, side);
        const irc::Colour bg = irc::Colour::index(9);
        painter.put(region, [bg](const irc::Cell& c) { return paint::withBackground(c, bg); });
        if (region.size() != std::size_t(side) * std::size_t(side))
            state.SkipWithError("region not whole");
    }
    state.counters["cells"] = double(side) * side;
}

void BM_FillPlainArray_Anchor(benchmark::State& state) {
    const int side = int(state.range(0));
    const auto n = std::size_t(side);
    for (auto _ : state) {
        std::vector<std::uint32_t> cells(n * n, 2);
        std::vector<std::size_t> stack{n / 2 * n + n / 2};
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            if (cells[i] != 2)
                continue;
            cells[i] = 9;
            const std::size_t x = i % n;
            if (x > 0)
                stack.push_back(i - 1);
            if (x + 1 < n)
                stack.push_back(i + 1);
            if (i >= n)
                stack.push_back(i - n);
            if (i + n < n * n)
                stack.push_back(i + n);
        }
        benchmark::DoNotOptimize(cells.data());
    }
    state.counters["cells"] = double(side) * side;
}

// The Fill tool in the art window: a click until the window has repainted, the write-back of
// every line included. range(0): the side of the square of cells (500: 250,000 cells);
// range(1): 1 for lines that are not alike.
void BM_FillToolToRepaint(benchmark::State& state) {
    const int side = int(state.range(0));
    std::string doc;
    for (const std::string& line : fillLines(side, state.range(1) != 0))
        doc += (doc.empty() ? "" : "\r\n") + line;
    Window w;
    if (!w.open(doc)) {
        state.SkipWithError("not exposed");
        return;
    }
    w.window->tools().setTool(art::Tool::Fill);
    PaintCounter paints(w.vp());
    int colour = 3;
    for (auto _ : state) {
        w.window->tools().colours().setBackground(irc::Colour::index(colour++ % 99));
        const int before = paints.count;
        w.mouse(QEvent::MouseButtonPress, 5, 5, Qt::LeftButton);
        w.mouse(QEvent::MouseButtonRelease, 5, 5, Qt::NoButton);
        if (!waitForPaint(paints, before)) {
            state.SkipWithError("no repaint");
            break;
        }
    }
    state.counters["cells"] = double(side) * side;
}

// Reading the same 500 lines of 500 cells, the least a fill must do.
void BM_Read250k_Anchor(benchmark::State& state) {
    std::vector<std::string> one(500, "\x03"
                                      "1,2" +
                                          std::string(500, ' '));
    for (auto _ : state) {
        std::size_t cells = 0;
        for (const std::string& l : one)
            cells += irc::readLine(l, irc::Decoding::Cp1252).size();
        benchmark::DoNotOptimize(cells);
    }
}

// One colour code wherever the colours change, both numbers in full; a toggle byte wherever a
// toggle changes; 0F where everything goes back to the default.
std::string plainWriting(const irc::Row& row) {
    std::string out;
    irc::Cell now;
    auto number = [](const irc::Colour& c) {
        return std::to_string(c.isDefault() ? 99 : int(c.value));
    };
    for (const irc::Cell& c : row) {
        if (!(c.fg == now.fg) || !(c.bg == now.bg)) {
            const std::string fg = number(c.fg);
            std::string bg = number(c.bg);
            if (c.ch >= U'0' && c.ch <= U'9' && bg.size() == 1)
                bg = '0' + bg;
            out += '\x03' + fg + ',' + bg;
        }
        if (c.bold != now.bold)
            out += '\x02';
        if (c.reverse != now.reverse)
            out += '\x16';
        if (c.underline != now.underline)
            out += '\x1F';
        now = c;
        out += static_cast<char>(c.ch);
    }
    return out;
}

// The art after painting: read as rows (the writer's input).
std::vector<irc::Row> paintedRows() {
    const std::string doc = paintedArt(200, 100);
    std::vector<irc::Row> rows;
    std::size_t start = 0;
    while (start <= doc.size()) {
        std::size_t end = doc.find("\r\n", start);
        if (end == std::string::npos)
            end = doc.size();
        rows.push_back(
            irc::readLine(std::string_view(doc).substr(start, end - start), irc::Decoding::Cp1252));
        start = end + 2;
    }
    return rows;
}

void BM_WritePainted200x100(benchmark::State& state) {
    const std::vector<irc::Row> rows = paintedRows();
    std::size_t shortest = 0;
    std::size_t plain = 0;
    std::size_t cells = 0;
    int longer = 0;
    for (const irc::Row& r : rows) {
        const std::size_t s = irc::writeLine(r, irc::Target::Cp1252).size();
        const std::size_t p = plainWriting(r).size();
        shortest += s;
        plain += p;
        cells += r.size();
        longer += s > p;
    }
    for (auto _ : state) {
        std::size_t n = 0;
        for (const irc::Row& r : rows)
            n += irc::writeLine(r, irc::Target::Cp1252).size();
        benchmark::DoNotOptimize(n);
    }
    state.counters["cells"] = double(cells);
    state.counters["bytes_per_cell_shortest"] = double(shortest) / double(cells);
    state.counters["bytes_per_cell_plain"] = double(plain) / double(cells);
    state.counters["longer_lines"] = longer;
}

// The earlier shortest writer (the frozen copy the writing tests compare with) on the same rows:
// the figure before the search was made faster, in the same run.
void BM_WritePaintedBefore200x100(benchmark::State& state) {
    const std::vector<irc::Row> rows = paintedRows();
    for (auto _ : state) {
        std::size_t n = 0;
        for (const irc::Row& r : rows)
            n += vextil::testing::reference::writeLine(r, irc::Target::Cp1252).size();
        benchmark::DoNotOptimize(n);
    }
}

// The plain writing of the same rows, one code per change: what the shortest writing is timed
// against.
void BM_WritePlain200x100_Anchor(benchmark::State& state) {
    const std::vector<irc::Row> rows = paintedRows();
    for (auto _ : state) {
        std::size_t n = 0;
        for (const irc::Row& r : rows)
            n += plainWriting(r).size();
        benchmark::DoNotOptimize(n);
    }
}

// The rows of real scene art: the example packs of the ansilove package (in tools/setup.sh),
// imported with all 99 colours.
std::vector<irc::Row> sceneRows() {
    std::vector<irc::Row> rows;
    const QDir pack(QStringLiteral("/usr/share/doc/ansilove/examples"));
    for (const QString& group : pack.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir dir(pack.filePath(group));
        for (const QString& name : dir.entryList({QStringLiteral("*.ans")}, QDir::Files)) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const ansi::SceneImport art =
                ansi::importScene(std::string_view(bytes.constData(), std::size_t(bytes.size())),
                                  ansi::IrcColours::All, "\n");
            rows.insert(rows.end(), art.rows.begin(), art.rows.end());
        }
    }
    return rows;
}

// Writing those rows: shortest (args 0), the earlier writer (1), plain (2, the anchor).
void BM_WriteScenePack(benchmark::State& state) {
    const std::vector<irc::Row> rows = sceneRows();
    if (rows.empty()) {
        state.SkipWithError("no art in /usr/share/doc/ansilove/examples");
        return;
    }
    const auto write = [which = state.range(0)](const irc::Row& r) {
        if (which == 0)
            return irc::writeLine(r, irc::Target::Utf8).size();
        if (which == 1)
            return vextil::testing::reference::writeLine(r, irc::Target::Utf8).size();
        return plainWriting(r).size();
    };
    for (auto _ : state) {
        std::size_t n = 0;
        for (const irc::Row& r : rows)
            n += write(r);
        benchmark::DoNotOptimize(n);
    }
    state.counters["lines"] = double(rows.size());
}

// The three writers in turn on the same rows, four passes each, each pass timed alone, so that
// the load of a shared machine falls on all three alike: the least time of each over the warm
// passes, and the ratios to the plain writing. Painted art (arg 0, Windows-1252) and the scene art
// (1, UTF-8). The shortest writer remembers steps from line to line (irc/write_memo.h): it is
// timed as it runs after these rows were written (shortest) and as on rows it never met, with
// what it remembered dropped before each pass (shortest_cold).
void BM_WriteInTurn(benchmark::State& state) {
    const bool scene = state.range(0) == 1;
    const std::vector<irc::Row> rows = scene ? sceneRows() : paintedRows();
    const irc::Target target = scene ? irc::Target::Utf8 : irc::Target::Cp1252;
    using Clock = std::chrono::steady_clock;
    constexpr int kWriters = 4; // plain, shortest, shortest cold, the earlier writer
    double least[kWriters];
    std::fill(std::begin(least), std::end(least), std::numeric_limits<double>::max());
    std::size_t n = 0;
    for (auto _ : state) {
        for (int which = 0; which < kWriters; ++which) {
            for (int pass = 0; pass < 4; ++pass) { // the first warms the caches up
                if (which == 2)
                    irc::writing::forgetSteps();
                const Clock::time_point start = Clock::now();
                for (const irc::Row& r : rows) {
                    n += which == 0   ? plainWriting(r).size()
                         : which == 3 ? vextil::testing::reference::writeLine(r, target).size()
                                      : irc::writeLine(r, target).size();
                }
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (pass > 0)
                    least[which] = std::min(least[which], ms);
            }
        }
    }
    benchmark::DoNotOptimize(n);
    state.counters["plain_ms"] = least[0];
    state.counters["shortest_ms"] = least[1];
    state.counters["shortest_cold_ms"] = least[2];
    state.counters["before_ms"] = least[3];
    state.counters["shortest_x_plain"] = least[1] / least[0];
    state.counters["shortest_cold_x_plain"] = least[2] / least[0];
    state.counters["before_x_plain"] = least[3] / least[0];
}

} // namespace

BENCHMARK(BM_BrushMoveToRepaint)->Arg(1)->Arg(9)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_BrushNineOverOne)
    ->Arg(1)
    ->Arg(4)
    ->UseManualTime()
    ->Iterations(40)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReplaceLineToRepaint_Anchor)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_Fill250k)->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillToolToRepaint)
    ->Args({200, 1})
    ->Args({500, 0})
    ->Args({500, 1})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_Read250k_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillCells)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillPlainArray_Anchor)->Arg(200)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePainted200x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePaintedBefore200x100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlain200x100_Anchor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteScenePack)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteInTurn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv);
}
