/*
 * Builds the window for playing a document's lines into an IRC channel and turns its fields into
 * calls on one PlaySession. Play reads the document afresh, checks the fields, may offer a
 * conversion to UTF-8, then hands lines and options to the session. Everything after that comes
 * back through the session's signals, which fill the log and the progress bar and end in
 * onFinished. The flag running_ is held from just before a play or a resumed rest is handed over
 * until that end; together with the session's state it decides which buttons work and whether the
 * line count may be refreshed.
 */
#include "play/play_window.h"

#include "editor/editor_buffer.h"
#include "editor/utf8_conversion.h"
#include "files/settings_names.h"
#include "files/settings_record.h"
#include "play/document_lines.h"
#include "play/names.h"
#include "play/play_preferences.h"
#include "text/cp1252.h"
#include "ui/dialogs.h"

#include <QCheckBox>

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace vextil::play {

namespace {

constexpr int kTlsPort = 6697;
constexpr int kPlainPort = 6667;

QString title() {
    return QStringLiteral("Vextil-Play");
}

// The document as it is when Play is pressed; nothing once the editor is gone.
PlayWindow::SourceFn editorSource(ui::WindowHost& host) {
    // The host is captured by reference and asked again at each call, so it must outlive the
    // window that keeps this function.
    return [&host] {
        const editor::EditorBuffer* editor = host.editorDocument();
        if (!editor)
            return PlaySource{};
        const editor::EditorBuffer& b = *editor;
        return PlaySource{b.text(), b.selStart(), b.selLength(), b.format().lineBreak,
                          b.format().encoding};
    };
}

} // namespace

// The order matters: buildLayout creates the log, the bar and the buttons that the connections and
// updateButtons then use through their pointers.
PlayWindow::PlayWindow(SourceFn source, const PlayDefaults& defaults, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , source_(std::move(source))
    , preferencesPath_(defaults.preferencesPath) {
    setWindowTitle(title());
    buildLayout(defaults);
    connect(&session_, &play::PlaySession::logLine, log_, &QPlainTextEdit::appendPlainText);
    connect(&session_, &play::PlaySession::progress, this, [this](int sent, int total) {
        // A maximum of 0 with a minimum of 0 would turn a QProgressBar into a busy indicator,
        // hence at least 1.
        progress_->setMaximum(std::max(total, 1));
        progress_->setValue(sent);
    });
    connect(&session_, &play::PlaySession::stateChanged, this, &PlayWindow::updateButtons);
    connect(&session_, &play::PlaySession::finished, this, &PlayWindow::onFinished);
    // The prefix is filed under the session's own target, not the server and port fields, which
    // may have been edited since the play began.
    connect(&session_, &play::PlaySession::prefixShown, this, [this](const play::KnownPrefix& p) {
        play::rememberPrefix(prefixesPath_, session_.target().host, session_.target().port, p);
    });
    updateButtons();
}

PlayWindow::PlayWindow(ui::WindowHost& host, QString preferencesPath, QWidget* parent)
    : PlayWindow(editorSource(host),
                 {files::ircName(host.settingsRecord().myNick),
                  files::ircName(host.settingsRecord().channel), std::move(preferencesPath)},
                 parent) {
    // False means the play must not go on: either no editor is left, or the conversion failed and
    // the user has just been told why. askAboutEncoding treats both as a cancel.
    setConvertToUtf8([this, &host] {
        editor::EditorBuffer* editor = host.editorDocument();
        if (!editor)
            return false;
        const std::optional<QString> problem = editor::convertToUtf8(*editor);
        if (problem)
            ui::inform(this, *problem, ui::Icon::Exclamation, title());
        return !problem;
    });
}

// The fields can still be read here: Qt deletes child widgets in the base class destructor, which
// runs after this body.
PlayWindow::~PlayWindow() {
    rememberChoices();
}

// Saves server, port, TLS, delay and pace, and writes only when they differ from what is stored.
// Nick, channel, password and the stay-connected choice are left out.
void PlayWindow::rememberChoices() const {
    play::PlayPreferences p;
    p.server = server_->text().trimmed();
    p.port = port_->value();
    p.tls = tls_->isChecked();
    p.delayMs = delay_->value();
    p.automaticPace = autoPace_->isChecked();
    if (p != play::loadPlayPreferences(preferencesPath_))
        play::savePlayPreferences(preferencesPath_, p);
}

// Sees the keys that the focused child did not accept. Enter is consumed even while Play is
// disabled, so it does nothing during a play.
void PlayWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (play_->isEnabled())
            Play_Click();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void PlayWindow::showEvent(QShowEvent* event) {
    showLineCount();
    QWidget::showEvent(event);
}

void PlayWindow::changeEvent(QEvent* event) {
    // The document may have changed while another window was in front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        showLineCount();
    QWidget::changeEvent(event);
}

// Splits the document just as Play_Click does, so the bar announces the number of lines a play
// started now would get.
void PlayWindow::showLineCount() {
    // A play paused or broken off keeps its count for Resume.
    if (running_ || session_.state() == play::PlaySession::State::Paused || session_.canResume())
        return;
    const PlaySource s = source_();
    const std::size_t count =
        selectedLines_->isChecked()
            ? play::selectedLines(s.document, s.selStart, s.selLength, s.lineBreak).size()
            : play::documentLines(s.document, s.lineBreak).size();
    // With no lines the range is still 0 to 1, and the format text says that there is nothing to
    // play.
    progress_->setRange(0, std::max(int(count), 1));
    progress_->setValue(0);
    progress_->setFormat(count ? QStringLiteral("line %v of %m")
                               : QStringLiteral("no lines to play"));
}

void PlayWindow::buildLayout(const PlayDefaults& defaults) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(buildServerRows(defaults));
    layout->addWidget(buildPlayRows());
    log_ = new QPlainTextEdit(this);
    log_->setObjectName(QStringLiteral("playLog"));
    log_->setAccessibleName(QStringLiteral("Log"));
    log_->setReadOnly(true);
    // Beyond 5000 blocks the oldest log lines are dropped, which bounds the memory of a long
    // session.
    log_->setMaximumBlockCount(5000);
    layout->addWidget(log_, 1);
    resize(520, 560);
}

QWidget* PlayWindow::buildServerRows(const PlayDefaults& defaults) {
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    const play::PlayPreferences prefs = play::loadPlayPreferences(preferencesPath_);
    server_ = new QLineEdit(prefs.server, box);
    port_ = new QSpinBox(box);
    port_->setRange(1, 65535);
    // The port box sits beside the TLS box, not under a label of its own.
    port_->setAccessibleName(QStringLiteral("Port"));
    tls_ = new QCheckBox(QStringLiteral("TLS"), box);
    tls_->setChecked(prefs.tls);
    port_->setValue(prefs.port);
    // Connected only after the saved values are set, so loading them cannot trigger tlsToggled: a
    // saved pair such as TLS with port 6667 is kept as it is.
    connect(tls_, &QCheckBox::toggled, this, &PlayWindow::tlsToggled);
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(port_);
    portRow->addWidget(tls_);
    portRow->addStretch(1);
    // A nick the server would refuse (the settings' default is none) is not offered.
    const std::string nick = play::trimmed(defaults.nick);
    nick_ = new QLineEdit(play::nickProblem(nick) ? QString() : text::cp1252::decode(nick), box);
    nick_->setPlaceholderText(QStringLiteral("your nick"));
    channel_ = new QLineEdit(text::cp1252::decode(defaults.channel), box);
    password_ = new QLineEdit(box);
    password_->setEchoMode(QLineEdit::Password);
    password_->setPlaceholderText(QStringLiteral("none"));
    form->addRow(QStringLiteral("Server:"), server_);
    form->addRow(QStringLiteral("Port:"), portRow);
    form->addRow(QStringLiteral("Nick:"), nick_);
    form->addRow(QStringLiteral("Channel:"), channel_);
    form->addRow(QStringLiteral("Password:"), password_);
    return box;
}

QWidget* PlayWindow::buildPlayRows() {
    auto* box = new QWidget(this);
    auto* form = new QFormLayout(box);
    form->setContentsMargins(0, 0, 0, 0);
    delay_ = new QSpinBox(box);
    delay_->setRange(0, 60000);
    delay_->setSingleStep(100);
    delay_->setSuffix(QStringLiteral(" ms"));
    const play::PlayPreferences prefs = play::loadPlayPreferences(preferencesPath_);
    delay_->setValue(prefs.delayMs);
    // The automatic pace needs no guess; the delay is there for whoever wants a slow show.
    autoPace_ = new QCheckBox(QStringLiteral("Automatic (as fast as the server relays)"), box);
    autoPace_->setChecked(prefs.automaticPace);
    // Set by hand because the connection below is made after setChecked and would only report
    // later changes.
    delay_->setEnabled(!prefs.automaticPace);
    connect(autoPace_, &QCheckBox::toggled, delay_, [this](bool on) { delay_->setEnabled(!on); });
    form->addRow(QStringLiteral("Pace:"), autoPace_);
    form->addRow(QStringLiteral("Delay between lines:"), delay_);
    allLines_ = new QRadioButton(QStringLiteral("All lines"), box);
    selectedLines_ = new QRadioButton(QStringLiteral("Selected lines"), box);
    allLines_->setChecked(true);
    // The two radio buttons exclude each other, so this one toggles whichever of them is clicked,
    // and one connection is enough.
    connect(selectedLines_, &QRadioButton::toggled, this, &PlayWindow::showLineCount);
    auto* which = new QHBoxLayout;
    which->addWidget(allLines_);
    which->addWidget(selectedLines_);
    which->addStretch(1);
    form->addRow(QStringLiteral("Play:"), which);
    stay_ = new QCheckBox(QStringLiteral("Stay connected after the play"), box);
    // Unticked between plays, the open connection is no longer wanted.
    connect(stay_, &QCheckBox::toggled, this, [this](bool on) {
        // The state alone would not do: the session also passes through Ready between the join and
        // the first line of a running play.
        if (!on && !running_ && session_.state() == play::PlaySession::State::Ready)
            session_.quit();
    });
    form->addRow(QString(), stay_);
    progress_ = new QProgressBar(box);
    progress_->setRange(0, 1);
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("line %v of %m"));
    form->addRow(progress_);
    play_ = new QPushButton(QStringLiteral("Play"), box);
    pause_ = new QPushButton(QStringLiteral("Pause"), box);
    resume_ = new QPushButton(QStringLiteral("Resume"), box);
    stop_ = new QPushButton(QStringLiteral("Stop"), box);
    connect(play_, &QPushButton::clicked, this, &PlayWindow::Play_Click);
    connect(pause_, &QPushButton::clicked, this, &PlayWindow::Pause_Click);
    connect(resume_, &QPushButton::clicked, this, &PlayWindow::Resume_Click);
    connect(stop_, &QPushButton::clicked, this, &PlayWindow::Stop_Click);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {play_, pause_, resume_, stop_})
        buttons->addWidget(b);
    form->addRow(buttons);
    return box;
}

// The port follows TLS while it still holds the other mode's usual port.
void PlayWindow::tlsToggled(bool on) {
    // With TLS ticked, 6667 becomes 6697; unticked, 6697 becomes 6667. A port such as 7000 matches
    // neither and stays.
    if (port_->value() == (on ? kPlainPort : kTlsPort))
        port_->setValue(on ? kTlsPort : kPlainPort);
}

// Reads the fields into a target, or shows the first problem found and returns nothing. Nick and
// channel are encoded as Windows-1252, while the password goes out as UTF-8. The cast of the port
// loses nothing, as the box is limited to 1 to 65535.
std::optional<play::PlayTarget> PlayWindow::target() {
    play::PlayTarget t;
    t.host = server_->text().trimmed();
    t.port = quint16(port_->value());
    t.tls = tls_->isChecked();
    t.nick = text::cp1252::encode(nick_->text());
    t.channel = text::cp1252::encode(channel_->text());
    t.password = password_->text().toStdString();
    std::optional<QString> problem;
    if (t.host.isEmpty())
        problem = QStringLiteral("Enter the server to play into.");
    else if (auto p = play::nickProblem(t.nick))
        problem = p;
    else if (auto p = play::channelProblem(t.channel))
        problem = p;
    else if (auto p = play::passwordProblem(t.password))
        problem = p;
    if (problem) {
        ui::inform(this, *problem, ui::Icon::Exclamation, title());
        return std::nullopt;
    }
    return t;
}

// The settings without a field here, such as the quit message and the timeout, keep the defaults
// of PlayOptions. The delay is passed along even at the automatic pace, which does not use it.
play::PlayOptions PlayWindow::options() const {
    play::PlayOptions o;
    o.pace = autoPace_->isChecked() ? play::Pace::Automatic : play::Pace::Fixed;
    o.delayMs = delay_->value();
    o.stayConnected = stay_->isChecked();
    return o;
}

// Each check that fails leaves before running_ is set, so the window stays ready for another try.
void PlayWindow::Play_Click() {
    if (running_)
        return;
    const std::optional<play::PlayTarget> t = target();
    if (!t)
        return;
    PlaySource s = source_();
    std::vector<play::DocumentLine> lines =
        selectedLines_->isChecked()
            ? play::selectedLines(s.document, s.selStart, s.selLength, s.lineBreak)
            : play::documentLines(s.document, s.lineBreak);
    if (lines.empty()) {
        ui::inform(this, QStringLiteral("There is nothing to play."), ui::Icon::Exclamation,
                   title());
        return;
    }
    if (!askAboutEncoding(s, lines))
        return;
    rememberChoices();
    // Set here because the session reports no progress until it has joined the channel.
    progress_->setMaximum(int(lines.size()));
    progress_->setValue(0);
    progress_->setFormat(QStringLiteral("line %v of %m"));
    // Must come before play(), which can end at once with refused lines: set afterwards, the flag
    // could overwrite the reset in onFinished and leave Play disabled.
    running_ = true;
    updateButtons();
    session_.play(*t, std::move(lines), options());
}

namespace {

// Counts lines, not characters: a line with three accented letters adds one. The mask works
// whether char is signed or not.
int linesAbove7F(const std::vector<play::DocumentLine>& lines) {
    return int(std::count_if(lines.begin(), lines.end(), [](const play::DocumentLine& l) {
        return std::any_of(l.bytes.begin(), l.bytes.end(), [](char c) { return (c & 0x80) != 0; });
    }));
}

} // namespace

// Returns whether to go on with the play. Both arguments may be replaced: after a conversion they
// hold the document and lines as they are now.
bool PlayWindow::askAboutEncoding(PlaySource& s, std::vector<play::DocumentLine>& lines) {
    // Only Windows-1252 documents raise the question; for any other encoding the count is 0 and
    // the play goes on unasked.
    const int high = s.encoding == text::Encoding::Cp1252 ? linesAbove7F(lines) : 0;
    if (high == 0)
        return true;
    ui::Message m;
    m.title = title();
    m.icon = ui::Icon::Question;
    m.text = QStringLiteral("This Windows-1252 document holds characters above 0x7F in %1 of "
                            "the lines to play: clients that read only UTF-8 show them as "
                            "replacement marks.")
                 .arg(high);
    m.buttons = {ui::Button::Yes, ui::Button::No, ui::Button::Cancel};
    m.defaultButton = ui::Button::Yes;
    // Yes has two meanings: convert first when a converter is set, otherwise simply play as it is.
    if (convert_) {
        m.text += QStringLiteral("\n\nConvert to UTF-8 before playing? Yes converts the document "
                                 "(as File > Encoding > Convert to UTF-8 does), No plays it as "
                                 "it is.");
    } else {
        m.text += QStringLiteral("\n\nPlay it as it is?");
        m.buttons = {ui::Button::Yes, ui::Button::Cancel};
    }
    const ui::Button answer = ui::dialogs().message(this, m);
    if (answer == ui::Button::Cancel)
        return false;
    // Reached with No when a conversion was offered, or with Yes when none was; either way the
    // lines stay untouched.
    if (!convert_ || answer != ui::Button::Yes)
        return true;
    if (!convert_())
        return false;
    // The old copy is stale now: an é, one byte E9 in Windows-1252, takes two bytes, C3 A9, in
    // UTF-8, so both the lines and the selection's offsets must be read again.
    s = source_();
    lines = selectedLines_->isChecked()
                ? play::selectedLines(s.document, s.selStart, s.selLength, s.lineBreak)
                : play::documentLines(s.document, s.lineBreak);
    return true;
}

void PlayWindow::Pause_Click() {
    session_.pause();
}

// Covers two cases. A paused play goes on over its open connection, with running_ still set. A
// play that ended early sends its rest to a target read anew from the fields, so a corrected
// password takes effect.
void PlayWindow::Resume_Click() {
    if (session_.state() == play::PlaySession::State::Paused) {
        session_.resume();
        return;
    }
    if (running_ || !session_.canResume())
        return;
    const std::optional<play::PlayTarget> t = target();
    if (!t)
        return;
    // Set before the call, as in Play_Click, because the resumed play may end before resumeRest
    // returns.
    running_ = true;
    updateButtons();
    session_.resumeRest(*t);
}

void PlayWindow::Stop_Click() {
    session_.stop();
}

void PlayWindow::onFinished(const play::PlayOutcome& outcome) {
    // Cleared before any question is asked: askToTrust leads to Resume_Click, which does nothing
    // while the flag is set.
    running_ = false;
    updateButtons();
    if (outcome.kind == play::EndKind::Done || outcome.kind == play::EndKind::Stopped)
        return; // the log says so; nothing to answer
    if (outcome.error == play::PlayError::Untrusted) {
        askToTrust(outcome);
        return;
    }
    ui::inform(this, play::describe(outcome), ui::Icon::Exclamation, title());
}

void PlayWindow::askToTrust(const play::PlayOutcome& outcome) {
    ui::Message m;
    m.title = title();
    m.icon = ui::Icon::Question;
    m.text = play::describe(outcome) +
             QStringLiteral("\n\nTrust this certificate for this session only and go on?");
    m.buttons = {ui::Button::Yes, ui::Button::No};
    // No is the default, so accepting a certificate takes a deliberate choice.
    m.defaultButton = ui::Button::No;
    if (ui::dialogs().message(this, m) != ui::Button::Yes)
        return;
    // Has to precede the resume, since the session settles which certificate errors to ignore
    // before it connects.
    session_.trustForThisSession(outcome.sslErrors);
    // Takes the branch for an ended play, so the fields are checked again; if one is now wrong,
    // the play stays ended.
    Resume_Click();
}

// While connecting, only Stop works; while playing, Pause and Stop; while paused, Resume and Stop.
// After an end, Play works, and Resume too if lines are left that can be resumed.
void PlayWindow::updateButtons() {
    using State = play::PlaySession::State;
    const State s = session_.state();
    play_->setEnabled(!running_);
    pause_->setEnabled(running_ && s == State::Playing);
    resume_->setEnabled(s == State::Paused || (!running_ && session_.canResume()));
    stop_->setEnabled(running_);
}

} // namespace vextil::play
