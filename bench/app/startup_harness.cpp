// Times the start-up until the editor window is shown, in one of three ways:
//   startup_harness editor          the real start-up with its 50,000 event passes
//   startup_harness editor-nopasses the same without the passes
//   startup_harness bare            a bare QWidget shown the same way
//   startup_harness bare-editor     the anchor of the editor's start-up: a QMainWindow with five
//                                   menus and a no-wrap QPlainTextEdit, shown the same way
// It prints the milliseconds from entering main() to the first expose, and the peak memory, and
// exits. Run it under a whole-process timer for the process figures (see bench/README.md).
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
    return exposed ? 0 : 1;
}
