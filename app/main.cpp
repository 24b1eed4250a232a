#include "app/app_context.h"
#include "app/editor_window.h"
#include "files/settings_file.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vextil32"));
    QApplication::setDesktopFileName(QStringLiteral("vextil32"));
    QApplication::setStyle(QStringLiteral("Fusion"));

    vextil::AppContext context(vextil::settingsFilePath());
    vextil::EditorWindow editor(context);
    editor.Form_Load();
    editor.show();
    // Once the window is up, so that the question has it as its parent.
    QTimer::singleShot(0, &editor, &vextil::EditorWindow::offerRecovery);
    return QApplication::exec();
}
