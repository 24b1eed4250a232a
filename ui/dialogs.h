#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

class QWidget;

// Every modal message box and file dialog of the program goes through here, so that a test can
// answer them and see exactly what was asked.
namespace vextil::ui {

// Ok to Cancel are the platform's own buttons; the others carry their name as caption.
enum class Button { Ok, Yes, No, Cancel, Recover, Discard, Later };
enum class Icon { None, Question, Exclamation, Information };

struct Message {
    QString text;
    QString title = QStringLiteral("Vextil32");
    std::vector<Button> buttons = {Button::Ok};
    Icon icon = Icon::None;
    Button defaultButton = Button::Ok;

    bool operator==(const Message&) const = default;
};

enum class FileMode { Open, Save };

struct FileRequest {
    FileMode mode = FileMode::Open;
    QStringList filters;    // e.g. "Text Files (*.txt)"
    QString selectedFilter; // one of filters
    QString initialPath;    // the full path offered, may be empty
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the box modally and returns the button pressed (Cancel, or the only button, when
    // the box is closed some other way).
    virtual Button message(QWidget* parent, const Message& message) = 0;
    // The chosen full path, or nothing when the user cancelled.
    virtual std::optional<QString> fileName(QWidget* parent, const FileRequest& request) = 0;
};

// The dialogs in use: Qt's own unless a test has put others in place.
Dialogs& dialogs();
// Replaces them (nullptr restores Qt's). The caller keeps ownership.
void setDialogs(Dialogs* replacement);

// Shorthand for the common case: an OK-only box.
void inform(QWidget* parent, const QString& text, Icon icon = Icon::None,
            const QString& title = QStringLiteral("Vextil32"));

// "Overwrite existing file?" with Yes and No, No the default: true when Yes was pressed.
bool confirmOverwrite(QWidget* parent);

} // namespace vextil::ui
