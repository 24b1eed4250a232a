#pragma once

#include "text/document_format.h"

#include "play/play_session.h"
#include "ui/window_host.h"

#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <string>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace vextil::play {

// What a play takes from the editor at the moment Play is pressed: the document's bytes and
// the selection (byte offsets), so editing can go on while a play runs.
struct PlaySource {
    std::string document;
    std::int64_t selStart = 0;
    std::int64_t selLength = 0;
    // What ends the document's lines.
    text::LineBreak lineBreak = text::LineBreak::CrLf;
    text::Encoding encoding = text::Encoding::Cp1252;
};

// The settings' names the window starts with (Windows-1252 bytes, as in the settings record).
struct PlayDefaults {
    std::string nick;
    std::string channel;
    // The file of what the window remembers between runs (empty: nothing is remembered).
    QString preferencesPath = {};
};

// "Vextil-Play": plays the document, or its selected lines, into a channel. The window keeps
// the server password in its box and the session only; nothing of it is written anywhere.
class PlayWindow : public QWidget {
    Q_OBJECT
public:
    using SourceFn = std::function<PlaySource()>;
    // Converts the source document to UTF-8; false when it could not (the user was told).
    using ConvertFn = std::function<bool()>;

    PlayWindow(SourceFn source, const PlayDefaults& defaults, QWidget* parent = nullptr);
    // Plays the editor's document (or its selected lines), starting from the settings' nick
    // and channel, and from the choices remembered in `preferencesPath` (empty: none). The host
    // must outlive the window.
    explicit PlayWindow(ui::WindowHost& host, QString preferencesPath = {},
                        QWidget* parent = nullptr);
    ~PlayWindow() override;
    // Offered before a play of Windows-1252 lines with characters above 0x7F.
    void setConvertToUtf8(ConvertFn convert) { convert_ = std::move(convert); }

    void Play_Click();
    void Pause_Click();
    void Resume_Click();
    void Stop_Click();

    // Where the user and host each server showed are kept; none when empty.
    void setServerPrefixesPath(QString path) { prefixesPath_ = std::move(path); }

    play::PlaySession& session() { return session_; }
    QLineEdit& serverBox() { return *server_; }
    QSpinBox& portBox() { return *port_; }
    QCheckBox& tlsBox() { return *tls_; }
    QLineEdit& nickBox() { return *nick_; }
    QLineEdit& channelBox() { return *channel_; }
    QLineEdit& passwordBox() { return *password_; }
    QCheckBox& autoPaceBox() { return *autoPace_; }
    QSpinBox& delayBox() { return *delay_; }
    QRadioButton& allLinesButton() { return *allLines_; }
    QRadioButton& selectedLinesButton() { return *selectedLines_; }
    QCheckBox& stayConnectedBox() { return *stay_; }
    QProgressBar& progressBar() { return *progress_; }
    QPushButton& playButton() { return *play_; }
    QPushButton& pauseButton() { return *pause_; }
    QPushButton& resumeButton() { return *resume_; }
    QPushButton& stopButton() { return *stop_; }
    QPlainTextEdit& logPane() { return *log_; }

protected:
    // Return plays, Escape closes.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Server, port, TLS and delay into the preferences file.
    void rememberChoices() const;
    // Before a play the progress names the lines the play would send.
    void showLineCount();
    void buildLayout(const PlayDefaults& defaults);
    QWidget* buildServerRows(const PlayDefaults& defaults);
    QWidget* buildPlayRows();
    void tlsToggled(bool on);
    // The target from the boxes; nothing, after telling the user, when a box is not usable.
    std::optional<play::PlayTarget> target();
    play::PlayOptions options() const;
    void onFinished(const play::PlayOutcome& outcome);
    void askToTrust(const play::PlayOutcome& outcome);
    void updateButtons();
    // Before playing Windows-1252 characters above 0x7F: says so once and offers the
    // conversion. False when the user cancelled (or the conversion failed).
    bool askAboutEncoding(PlaySource& source, std::vector<play::DocumentLine>& lines);

    SourceFn source_;
    ConvertFn convert_;
    play::PlaySession session_;
    QLineEdit* server_ = nullptr;
    QSpinBox* port_ = nullptr;
    QCheckBox* tls_ = nullptr;
    QLineEdit* nick_ = nullptr;
    QLineEdit* channel_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* autoPace_ = nullptr;
    QSpinBox* delay_ = nullptr;
    QRadioButton* allLines_ = nullptr;
    QRadioButton* selectedLines_ = nullptr;
    QCheckBox* stay_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* pause_ = nullptr;
    QPushButton* resume_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPlainTextEdit* log_ = nullptr;
    QString preferencesPath_;
    bool running_ = false;
    QString prefixesPath_;
};

} // namespace vextil::play
