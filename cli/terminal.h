#pragma once

#include <QObject>
#include <QString>

#include <optional>
#include <string>

class QSocketNotifier;

namespace vextil::cli {

// Asks on the terminal with the typed characters hidden; nothing when there is no terminal.
std::optional<std::string> askHidden(const QString& prompt);

// Turns SIGINT (Ctrl+C) into a signal of the event loop, so that the program can end cleanly.
// A second Ctrl+C ends it at once, as the default does.
class InterruptWatch : public QObject {
    Q_OBJECT
public:
    explicit InterruptWatch(QObject* parent = nullptr);
    ~InterruptWatch() override;

signals:
    void interrupted();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace vextil::cli
