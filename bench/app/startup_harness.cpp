// Times the start-up until the editor window is shown, in one of three ways:
//   startup_harness editor          the real start-up with its 50,000 event passes
//   startup_harness editor-nopasses the same without the passes
//   startup_harness bare            a bare QWidget shown the same way
//   startup_harness bare-editor     the anchor of the editor's start-up: a QMainWindow with five
//                                   menus and a no-wrap QPlainTextEdit, shown the same way
// It prints the milliseconds from entering main() to the first expose, and the peak memory, and
// exits. Run it under a whole-process timer for the process figures (see bench/README.md). The
// program's modes use the program's style (ui::useAppStyle, as main does), the bare ones Fusion.
// The process takes its windows down before it ends, so a whole-process figure includes that;
// `startup_harness MODE at-shown` ends the process at the first expose instead (its temporary
// folder removed), for a whole-process figure that stops at the window shown.
//
// Where the editor's start-up went beyond the bare window's (callgrind and perf over the whole
// process, offscreen and under Xvfb, Qt 6.4; 130 M instructions against 82 M, 115 M since):
// - Every QMenuBar asks its style for the extension button's icon as it is made; reading that
//   picture makes QImageReader probe every image format plug-in (nine dlopens, with libtiff,
//   libwebp and the rest): about 3 ms, in the bare window too. The program's style hands out an
//   icon that reads the picture when it is first drawn, which a wide enough menu bar never is.
// - The first font load (the first group box title's metrics) builds fontconfig's database,
//   35 M instructions, as the bare window's QPlainTextEdit does: the same in both.
// - Each further font of the design (bold and fixed captions, the condensed RESET, the serif Top
//   Most box, the splash's fixed face) costs about 1.7 M instructions in FcConfigSubstitute and
//   FcFontMatch for its rendering options, and its glyphs in FreeType: kept, they are the look.
// - The first paint: the text box's vertical scroll bar (always shown) and the tall RESET
//   button's outline are long enough that the raster engine splits their fills over the global
//   thread pool, which started seven threads for them (gdb: two at RESET, five at the scroll
//   bar; the bare window none): about a tenth of the process's CPU offscreen. The start-up now
//   holds the pool to one thread until the editor's first paint (ui::holdPaintThreadsUntilPainted)
//   and gives it its size back after it; and the program's style draws a tall scroll bar in
//   bands of 40 rows of the same picture (ui::paintInBands), so that its fills are not shared out
//   at all. The horizontal bar (its translucent lines, a span a pixel) and RESET still share
//   theirs out, on the one held thread: that is one clone where there were seven, about 8 % of
//   the CPU offscreen; under Xvfb the same held thread costs some wall time (the fills of the
//   horizontal bar one after another), but no CPU. The 36 colour boxes are line edits (the tests
//   and the program read them as such), about 2 ms with their paint: kept.
// - The recovery session (folder, lock, left-over writes, writer thread), about 1.5 ms: now
//   taken at the first change of the text or the look for copies left behind.
// - The settings' defaults (every run here is a first start) waited about 2.4 ms for fsync of
//   the file and its folder: now written without waiting, as the next load rewrites lost ones.
// - The program icon's seven sizes, about 0.8 ms: drawn when the window system asks (xcb does
//   at the first show, offscreen never).
// - The splash: a native window of its own, painted inside show() as Qt does for splash
//   screens, about 2.3 ms offscreen and 5 ms under Xvfb: the classic start's, kept.
#include "app/app_context.h"
#include "app/editor_window.h"
#include "ui/app_style.h"

#include <QApplication>
#include <QDir>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/resource.h>

namespace {

bool waitForExposed(QWidget& w) {
    w.show();
    QWindow* window = w.windowHandle();
    for (int i = 0; i < 100000 && !(window && window->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        window = w.windowHandle();
    }
    QCoreApplication::processEvents();
    return window && window->isExposed();
}

} // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const char* mode = argc > 1 ? argv[1] : "editor";
    const bool endAtShown = argc > 2 && std::strcmp(argv[2], "at-shown") == 0;
    QApplication app(argc, argv);
    const bool bareMode = std::strcmp(mode, "bare-editor") == 0 || std::strcmp(mode, "bare") == 0;
    // The program's own style for the program; plain Fusion for the bare windows.
    if (bareMode)
        QApplication::setStyle(QStringLiteral("Fusion"));
    else
        vextil::ui::useAppStyle();
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("XDG_STATE_HOME", config.filePath(QStringLiteral("state")).toLocal8Bit());

    bool exposed = false;
    std::unique_ptr<vextil::app::AppContext> ctx;
    std::unique_ptr<QWidget> window;
    if (std::strcmp(mode, "bare-editor") == 0) {
        auto main = std::make_unique<QMainWindow>();
        for (const char* title : {"&File", "&Characters", "&Variables", "Co&mmands", "&Options"})
            main->menuBar()->addMenu(QString::fromLatin1(title))->addAction(QStringLiteral("Item"));
        auto* box = new QPlainTextEdit(main.get());
        box->setLineWrapMode(QPlainTextEdit::NoWrap);
        main->setCentralWidget(box);
        main->resize(666, 434);
        exposed = waitForExposed(*main);
        window = std::move(main);
    } else if (std::strcmp(mode, "bare") == 0) {
        window = std::make_unique<QWidget>();
        window->resize(666, 434);
        exposed = waitForExposed(*window);
    } else {
        ctx = std::make_unique<vextil::app::AppContext>(
            config.filePath(QStringLiteral("vextil.ini")));
        auto editor = std::make_unique<vextil::app::EditorWindow>(*ctx);
        editor->Form_Load(std::strcmp(mode, "editor-nopasses") == 0 ? 0 : 50000);
        exposed = waitForExposed(*editor);
        window = std::move(editor);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%s: shown=%d %.1f ms, peak RSS %ld KiB\n", mode, exposed ? 1 : 0, ms,
                usage.ru_maxrss);
    if (endAtShown) {
        std::fflush(stdout);
        config.remove();
        std::_Exit(exposed ? 0 : 1);
    }
    return exposed ? 0 : 1;
}
