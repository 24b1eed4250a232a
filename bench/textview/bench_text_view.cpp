// The editor's text view side by side with a bare QPlainTextEdit in the same run, on documents
// of 8 MiB: opening and showing art in Windows-1252 and in UTF-8 (against reading the file
// alone), a key press with the caret at the start, middle and end of one long line, of empty
// lines and of art, the memory an open document takes, and handing a whole new text over as one
// undoable edit.
//
// Ratios to read: BM_OpenShow_view/doc:0 over BM_ReadFile/doc:0 (goal 3x) and doc:3 over
// doc:3 (goal 6x), and over BM_OpenShow_bare (capture:0: the box's own paint; 1: a capture of
// the whole widget on top, as bench_open does); BM_OpenParts_view splits opening into its
// steps; BM_KeyPress in ms; BM_Memory's counters (bytes over the empty view, per document
// byte); BM_HandOver/view against the click that bench_dialog_replace_all times.
//
// Profiled (perf) opening 8 MiB as Open does. Before: in Windows-1252 the read grew its buffer
// past the file's size (which copied all of it once more), the document counted its lines, and
// the view drew the first screen through QPainter::drawText, which lays each line out again; in
// UTF-8 validating the bytes and counting the characters line by line took twice the whole
// Windows-1252 open. Most of the rest was Qt's: every parallel fill of the raster engine
// (QThreadPool::start, then a wait) came from the Fusion scroll bars' paint, whose thread
// wake-ups cost more than the fills on a busy machine, and the scroll area laid its children out
// again after each range change, which drew the frame and both bars once more.
// Now the read fills one buffer of the file's size, lines and characters are counted in one pass
// of 64-byte masks, UTF-8 is validated 16 or 32 bytes at a time, the view draws runs of glyphs
// it looked up once, and a new range repaints only its own bar. What is left is mostly the
// vertical bar's paint and the counting; the view's own lines are a few percent of the samples.
// Profiled again (perf, context switches): the vertical bar's repaint woke the pool's threads
// for its groove, outline and slider fills, about 88,000 context switches in a 3 s run and a
// third of the samples in the kernel's wake-up paths; holding the pool to one thread left the
// time as it was (still a wake-up a fill). The program's style now draws a tall bar in bands of
// 40 rows of the same picture (ui::paintInBands), so no fill is shared out: about 600 context
// switches, open and show of Windows-1252 0.80x its time before (medians of 8 rounds). The view
// is measured in that style, as main sets it; the bare box in plain Fusion.
#include "editor/editor_buffer.h"
#include "files/document_file.h"
#include "text/display_glyphs.h"
#include "text/document_format.h"
#include "textview/text_view.h"
#include "ui/app_style.h"

#include "bench/support/art_document.h"
#include "bench/support/qt_bench_main.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <fstream>
#include <optional>
#include <string>

using namespace vextil;

namespace {

constexpr std::size_t kSize = std::size_t{8} << 20;

std::string document(int kind) {
    switch (kind) {
    case 0:
        return bench::artDocument(kSize, "\xDB\xB2", true);
    case 1:
        return std::string(kSize, 'x');
    case 3: // the same art in UTF-8: full and half blocks
        return bench::artDocument(kSize, "\xE2\x96\x88\xE2\x96\x80", true);
    case 4: // 1 KiB of art, and 1 KiB the key press benchmarks cut off
        return bench::artDocument(2048, "\xDB\xB2", true);
    default: {
        std::string s;
        s.reserve(kSize);
        while (s.size() < kSize)
            s += "\r\n";
        return s;
    }
    }
}

const char* kindName(int kind) {
    return kind == 0   ? "art"
           : kind == 1 ? "one line"
           : kind == 2 ? "empty lines"
           : kind == 3 ? "UTF-8 art"
                       : "1 KiB of art";
}

// The files opened: range(0) 0 is the art in Windows-1252, 3 the same art in UTF-8 (its last
// line ends on a whole character, so that the file opens as UTF-8).
struct ArtFile {
    QTemporaryDir dir;
    QString path;
    explicit ArtFile(int kind)
        : path(dir.filePath(QStringLiteral("art.txt"))) {
        std::string bytes = document(kind);
        if (kind == 3) {
            const std::size_t end = bytes.size() - 2; // the final CR LF
            std::size_t lead = end - 1;
            while (lead > 0 && (static_cast<unsigned char>(bytes[lead]) & 0xC0) == 0x80)
                --lead;
            const auto b = static_cast<unsigned char>(bytes[lead]);
            const std::size_t length = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : 2;
            if (lead + length > end)
                std::fill(bytes.begin() + static_cast<std::ptrdiff_t>(lead),
                          bytes.begin() + static_cast<std::ptrdiff_t>(end), ' ');
        }
        std::ofstream(path.toStdString(), std::ios::binary) << bytes;
    }
};

ArtFile& artFile(std::int64_t kind) {
    static ArtFile cp1252(0);
    static ArtFile utf8(3);
    return kind == 3 ? utf8 : cp1252;
}

std::string readFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the document");
    const QByteArray all = f.readAll();
    return std::string(all.constData(), static_cast<std::size_t>(all.size()));
}

// The view is drawn in the program's style, as main sets it; the bare box in plain Fusion, as
// the start-up harness's bare windows are.
void useStyle(bool program) {
    static int current = -1;
    if (current == int(program))
        return;
    current = int(program);
    if (program)
        ui::useAppStyle();
    else
        QApplication::setStyle(QStringLiteral("Fusion"));
}

void paintNow(QWidget& w) {
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(w.grab());
}

// Shown as on screen: the text box's own paint, once, without a capture of the whole widget.
void showNow(QAbstractScrollArea& box) {
    box.viewport()->repaint();
    QCoreApplication::processEvents();
}

void BM_ReadFile(benchmark::State& state) {
    const QString path = artFile(state.range(0)).path;
    for (auto _ : state)
        benchmark::DoNotOptimize(readFile(path));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(kSize));
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
}

// Opened as the editor's Open does it: the file read, its format found, the bytes handed over.
void openAsEditorDoes(editor::EditorBuffer& buffer, const QString& path) {
    std::optional<std::string> bytes = files::readDocument(path);
    if (!bytes)
        qFatal("cannot open the document");
    const text::DocumentFormat format = text::detectFormat(*bytes);
    buffer.adoptText(std::move(*bytes), format);
}

// range(0): the file (0 Windows-1252 art, 3 UTF-8 art); range(1): 0 the box's own paint, 1 a
// capture of the whole widget on top.
void BM_OpenShow_view(benchmark::State& state) {
    useStyle(true);
    const QString path = artFile(state.range(0)).path;
    vextil::document::Document doc;
    editor::EditorBuffer buffer(doc);
    textview::TextView view(doc);
    view.resize(633, 300);
    view.show();
    QCoreApplication::processEvents();
    const bool capture = state.range(1) == 1;
    for (auto _ : state) {
        openAsEditorDoes(buffer, path);
        capture ? paintNow(view) : showNow(view);
        state.PauseTiming();
        buffer.setText({}, text::DocumentFormat{});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(std::string(kindName(static_cast<int>(state.range(0)))) +
                   (capture ? ", with a capture of the widget" : ", shown"));
}

// The parts of opening (range(1)): 0 reading the file as Open does, 1 finding its format, 2 the
// document taking the bytes, 3 the view painting them.
void BM_OpenParts_view(benchmark::State& state) {
    useStyle(true);
    const QString path = artFile(state.range(0)).path;
    const std::string bytes = readFile(path);
    const text::DocumentFormat format = text::detectFormat(bytes);
    vextil::document::Document doc;
    editor::EditorBuffer buffer(doc);
    textview::TextView view(doc);
    view.resize(633, 300);
    view.show();
    buffer.setText(bytes, format);
    QCoreApplication::processEvents();
    const std::int64_t part = state.range(1);
    for (auto _ : state) {
        if (part == 0) {
            benchmark::DoNotOptimize(files::readDocument(path));
        } else if (part == 1) {
            benchmark::DoNotOptimize(text::detectFormat(bytes));
        } else if (part == 2) {
            state.PauseTiming();
            std::string copy = bytes;
            state.ResumeTiming();
            buffer.adoptText(std::move(copy), format);
        } else {
            view.viewport()->update();
            paintNow(view);
        }
    }
    const char* names[] = {"reading as Open does", "finding the format", "document takes the bytes",
                           "paint"};
    state.SetLabel(std::string(kindName(static_cast<int>(state.range(0)))) + ", " + names[part]);
}

void BM_OpenShow_bare(benchmark::State& state) {
    useStyle(false);
    const QString path = artFile(0).path;
    QPlainTextEdit box;
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.resize(633, 300);
    box.show();
    QCoreApplication::processEvents();
    const bool capture = state.range(0) == 1;
    for (auto _ : state) {
        box.setPlainText(text::glyphs::fromBytes(readFile(path)));
        capture ? paintNow(box) : showNow(box);
        state.PauseTiming();
        box.setPlainText({});
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(capture ? "with a capture of the widget" : "shown");
}

void pressKey(QWidget& target, Qt::Key key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(&target, &release);
}

// range(0): the document (0 art, 1 one line, 2 empty lines, 3 UTF-8 art, 4 1 KiB of art);
// range(1): caret at 0, the middle, or the end. One key press a round with the paint it causes
// (what the widget asked to draw again, as the event loop draws it): a letter, then Backspace
// taking it back in the next round, so the document stays the same.
//
// Profiled before the text view repainted only changed lines: drawing every visible line took
// most of a key (QPainter::drawText 68 %); now a key draws its line and the caret's.
void BM_KeyPress_view(benchmark::State& state) {
    useStyle(true);
    vextil::document::Document doc;
    textview::TextView view(doc);
    view.resize(633, 300);
    view.show();
    if (state.range(0) == 3)
        view.document()->setFormat({text::Encoding::Utf8, text::LineBreak::CrLf});
    // A little under the capacity, so that the letter typed is taken.
    std::string bytes = document(static_cast<int>(state.range(0)));
    bytes.resize(bytes.size() - 1024);
    view.document()->setText(bytes);
    const std::int64_t size = view.document()->size();
    view.setCaret(state.range(1) == 0 ? 0 : state.range(1) == 1 ? size / 2 : size);
    view.ensureCaretVisible();
    paintNow(view);
    bool typed = false;
    for (auto _ : state) {
        typed ? pressKey(view, Qt::Key_Backspace, {})
              : pressKey(view, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
        QCoreApplication::processEvents();
    }
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
}

void BM_KeyPress_bare(benchmark::State& state) {
    useStyle(false);
    QPlainTextEdit box;
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.resize(633, 300);
    box.show();
    std::string bytes = document(static_cast<int>(state.range(0)));
    bytes.resize(bytes.size() - 1024);
    box.setPlainText(text::glyphs::fromBytes(bytes));
    QTextCursor c = box.textCursor();
    c.setPosition(state.range(1) == 0   ? 0
                  : state.range(1) == 1 ? box.document()->characterCount() / 2
                                        : box.document()->characterCount() - 1);
    box.setTextCursor(c);
    paintNow(box);
    bool typed = false;
    for (auto _ : state) {
        typed ? pressKey(box, Qt::Key_Backspace, {})
              : pressKey(box, Qt::Key_X, QStringLiteral("x"));
        typed = !typed;
        QCoreApplication::processEvents();
    }
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
}

std::int64_t heapInUse() {
    malloc_trim(0);
    return static_cast<std::int64_t>(mallinfo2().uordblks);
}

// The heap an open 8 MiB document adds to an empty, shown view; the counter per_doc_byte is
// that growth over the document's size.
template <typename Open> void measureMemory(benchmark::State& state, QWidget& w, Open open) {
    w.resize(633, 300);
    w.show();
    paintNow(w);
    for (auto _ : state) {
        const std::int64_t before = heapInUse();
        open();
        paintNow(w);
        const std::int64_t after = heapInUse();
        state.counters["grown_MiB"] = double(after - before) / (1 << 20);
        state.counters["per_doc_byte"] = double(after - before) / double(kSize);
    }
}

void BM_Memory_view(benchmark::State& state) {
    useStyle(true);
    vextil::document::Document doc;
    textview::TextView view(doc);
    const int kind = static_cast<int>(state.range(0));
    measureMemory(state, view, [&] { view.document()->setText(document(kind)); });
    state.SetLabel(kindName(kind));
}

void BM_Memory_bare(benchmark::State& state) {
    useStyle(false);
    QPlainTextEdit box;
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    measureMemory(state, box, [&] { box.setPlainText(text::glyphs::fromBytes(document(0))); });
    state.SetLabel("art");
}

// A whole new text as one undoable edit, as Replace All hands its result over.
void BM_HandOver_view(benchmark::State& state) {
    useStyle(true);
    vextil::document::Document doc;
    textview::TextView view(doc);
    view.resize(633, 300);
    view.show();
    const std::string before = document(0);
    std::string after = before;
    for (char& c : after)
        if (c == '\xDB')
            c = '\xB0';
    for (auto _ : state) {
        state.PauseTiming();
        view.document()->setText(before);
        state.ResumeTiming();
        view.document()->replace(0, view.document()->size(), after);
        view.setCaret(0);
        paintNow(view);
    }
}

void BM_HandOver_bare(benchmark::State& state) {
    useStyle(false);
    QPlainTextEdit box;
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.resize(633, 300);
    box.show();
    const QString before = text::glyphs::fromBytes(document(0));
    QString after = before;
    after.replace(QChar(text::glyphs::forByte(0xDB)), QChar(text::glyphs::forByte(0xB0)));
    for (auto _ : state) {
        state.PauseTiming();
        box.setPlainText(before);
        state.ResumeTiming();
        QTextCursor c(box.document());
        c.beginEditBlock();
        c.select(QTextCursor::Document);
        c.insertText(after);
        c.endEditBlock();
        paintNow(box);
    }
}

} // namespace

BENCHMARK(BM_ReadFile)
    ->ArgName("doc")
    ->Arg(0)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenShow_view)
    ->ArgsProduct({{0, 3}, {0, 1}})
    ->ArgNames({"doc", "capture"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenParts_view)
    ->ArgsProduct({{0, 3}, {0, 1, 2, 3}})
    ->ArgNames({"doc", "part"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenShow_bare)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);
BENCHMARK(BM_KeyPress_view)
    ->ArgsProduct({{0, 1, 2, 3, 4}, {0, 1, 2}})
    ->ArgNames({"doc", "caret"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_KeyPress_bare)
    ->ArgsProduct({{0, 4}, {0, 1, 2}})
    ->ArgNames({"doc", "caret"})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10);
BENCHMARK(BM_Memory_view)->Arg(0)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memory_bare)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HandOver_view)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HandOver_bare)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

int main(int argc, char** argv) {
    return vextil::bench::runQtBenchmarks(argc, argv, vextil::bench::UnknownArguments::Refuse);
}
