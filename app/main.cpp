#include "app/app_context.h"
#include "app/editor_window.h"
#include "cli/command_line.h"
#include "cli/network_commands.h"
#include "files/settings_file.h"
#include "ui/app_style.h"
#include "ui/memory_guard.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

int main(int argc, char* argv[]) {
    // A subcommand, --help and --version need no window, and no display.
    if (const std::optional<int> status =
            vextil::cli::runCommandLine(argc, argv, vextil::cli::networkRunners()))
        return *status;

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vextil32"));
    QApplication::setDesktopFileName(QStringLiteral("vextil32"));
    vextil::ui::useAppStyle();

    vextil::app::AppContext context(vextil::files::settingsFilePath());
    vextil::app::EditorWindow editor(context);
    editor.Form_Load();
    editor.show();
    // `vextil32 FILE` opens the file as Open does, with its message when it cannot.
    const QString file = vextil::cli::fileToOpen(QApplication::arguments());
    if (!file.isEmpty())
        vextil::ui::guardMemory(&editor,
                                [&] { editor.LoadDocument(QFileInfo(file).absoluteFilePath()); });
    // Once the window is up, so that the question has it as its parent.
    QTimer::singleShot(0, &editor, &vextil::app::EditorWindow::offerRecovery);
    return QApplication::exec();
}
