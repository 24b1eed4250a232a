/*
 * Builds the window that shows the editor's document as cells, joining the view with menus, a
 * status bar, the paint tools and the canvas commands. Choices of zoom, grid and colours travel
 * one way: a handler copies prefs_, changes one field and hands the copy to setPreferences, which
 * updates the view and saves. What lines are checked against goes through settingsChanged, which
 * runs at construction, on showing, on activation and when the document's format or the prefix
 * file changes. The status bar follows the view's signals and takes its figures from the view's
 * line cache.
 */
#include "art/art_window.h"

#include "art/art_status.h"
#include "art/art_view.h"
#include "art/art_window_exports.h"
#include "art/canvas_commands.h"
#include "art/tools/paint_tools.h"
#include "art/window_placement.h"
#include "editor/editor_buffer.h"
#include "editor/utf8_conversion.h"
#include "files/settings_names.h"
#include "files/settings_record.h"
#include "picture/reference_image_dialog.h"
#include "play/server_prefixes.h"
#include "ui/access_keys.h"
#include "ui/app_icon.h"
#include "ui/art_font.h"
#include "ui/dialogs.h"

#include <algorithm>

#include <QActionGroup>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>

namespace vextil::art {

// `settings` is kept by reference, so the record must outlive the window, and settingsChanged sees
// later changes to it. prefs_ is loaded from the member preferencesPath_, because the parameter
// has been moved from by then.
ArtWindow::ArtWindow(editor::EditorBuffer& buffer, const files::SettingsRecord& settings,
                     QString preferencesPath, QWidget* parent)
    : QMainWindow(parent)
    , settings_(settings)
    , preferencesPath_(std::move(preferencesPath))
    , prefs_(loadPreferences(preferencesPath_)) {
    setObjectName(QStringLiteral("ArtWindow"));
    setWindowTitle(QStringLiteral("Vextil-Art"));
    setWindowFlag(Qt::Window);
    setWindowIcon(ui::appIcon());
    view_ = new ArtView(buffer, ui::artFont(), this);
    setCentralWidget(view_);
    view_->setAccessibleName(QStringLiteral("Art canvas"));
    // The stored choices reach the view before zoomChanged is connected, so restoring them does
    // not write the preferences file again.
    view_->setScheme(prefs_.scheme);
    view_->setGrid(prefs_.grid);
    view_->setZoom(prefs_.zoom);
    buildMenus();
    exporting::addExportItems(*this);
    buildStatusBar();
    // PaintTools comes before CanvasCommands, which takes a reference to it, and both come before
    // the settingsChanged call below, which tells the tools their charset.
    tools_ = new PaintTools(*this, *view_);
    canvas_ = new CanvasCommands(*this, *view_, *tools_);
    connect(view_, &ArtView::caretMoved, this, &ArtWindow::updateStatus);
    connect(view_, &ArtView::marksChanged, this, &ArtWindow::updateMarks);
    // The caret's line may have changed under the caret.
    connect(view_, &ArtView::marksChanged, this, &ArtWindow::updateStatus);
    connect(view_, &ArtView::zoomChanged, this, [this](qreal zoom) {
        ArtPreferences p = prefs_;
        p.zoom = zoom;
        setPreferences(p);
    });
    // A UTF-8 document is read as UTF-8 and its lines are not marked for reading as such.
    connect(&buffer.document(), &document::Document::formatChanged, this,
            &ArtWindow::settingsChanged);
    // The signals connected above report only later changes, so the first state is fetched by
    // hand.
    settingsChanged();
    updateStatus();
    updateMarks();
    // The cells beside the palettes, and wide enough that the tool bar shows every tool
    // (no "»" hiding the rest).
    resize(std::max(960, tools_->toolBar()->sizeHint().width() + 16), 560);
}

ArtWindow::~ArtWindow() = default;

// Needs view_ and prefs_, since the actions connect to the view and the check marks start from the
// stored choices. Close is the only File item made here; addExportItems later puts its items in
// front of it.
void ArtWindow::buildMenus() {
    file_ = menuBar()->addMenu(QStringLiteral("&File"));
    file_->setObjectName(QStringLiteral("artFile"));
    QAction* close = file_->addAction(QStringLiteral("Close"), this, &QWidget::close);
    close->setObjectName(QStringLiteral("artClose"));
    close->setShortcut(QKeySequence::Close);

    viewMenu_ = menuBar()->addMenu(QStringLiteral("&View"));
    viewMenu_->setObjectName(QStringLiteral("artViewMenu"));
    QAction* in = viewMenu_->addAction(QStringLiteral("Zoom In"), view_, &ArtView::zoomIn);
    in->setObjectName(QStringLiteral("artZoomIn"));
    // Ctrl+= is accepted too, because many keyboards give the plus sign only with Shift on that
    // key.
    in->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
    QAction* out = viewMenu_->addAction(QStringLiteral("Zoom Out"), view_, &ArtView::zoomOut);
    out->setObjectName(QStringLiteral("artZoomOut"));
    out->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Minus));
    QAction* actual =
        viewMenu_->addAction(QStringLiteral("Actual Size"), view_, [this] { view_->setZoom(1); });
    actual->setObjectName(QStringLiteral("artZoomReset"));
    actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    QAction* fit = viewMenu_->addAction(QStringLiteral("Fit &Width"), view_, &ArtView::fitWidth);
    fit->setObjectName(QStringLiteral("artFitWidth"));
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_9));
    viewMenu_->addSeparator();

    QAction* reference = viewMenu_->addAction(QStringLiteral("Reference Image…"));
    reference->setObjectName(QStringLiteral("artReferenceImage"));
    connect(reference, &QAction::triggered, this, &ArtWindow::chooseReference);
    grid_ = viewMenu_->addAction(QStringLiteral("Cell Grid"));
    grid_->setObjectName(QStringLiteral("artGrid"));
    grid_->setCheckable(true);
    // Set before toggled is connected, so the starting state does not run through setPreferences.
    grid_->setChecked(prefs_.grid);
    connect(grid_, &QAction::toggled, this, [this](bool on) {
        ArtPreferences p = prefs_;
        p.grid = on;
        setPreferences(p);
    });
    viewMenu_->addSeparator();

    // An action group is exclusive unless told otherwise, so checking one colour scheme unchecks
    // the other.
    auto* schemes = new QActionGroup(this);
    light_ = viewMenu_->addAction(QStringLiteral("Light Client Colours"));
    light_->setObjectName(QStringLiteral("artLight"));
    dark_ = viewMenu_->addAction(QStringLiteral("Dark Client Colours"));
    dark_->setObjectName(QStringLiteral("artDark"));
    for (QAction* a : {light_, dark_}) {
        a->setCheckable(true);
        schemes->addAction(a);
    }
    (prefs_.scheme == cells::Scheme::Dark ? dark_ : light_)->setChecked(true);
    connect(schemes, &QActionGroup::triggered, this, [this](QAction* a) {
        ArtPreferences p = prefs_;
        p.scheme = a == dark_ ? cells::Scheme::Dark : cells::Scheme::Light;
        setPreferences(p);
    });
}

// The dialog changes the view through the callback, so the result of exec is not looked at. If the
// view has no picture and browsing brings none, the dialog itself is not run.
void ArtWindow::chooseReference() {
    picture::ReferenceImageDialog dialog(
        view_->reference(),
        [this](const std::optional<picture::ReferencePicture>& r) { view_->setReference(r); },
        this);
    // A first picture is asked for at once.
    if (!view_->reference()) {
        dialog.browse();
        if (!dialog.reference())
            return;
    }
    dialog.exec();
}

// Labels stand on the bar in the order they are made. updateMarks hides encoding_ and convert_
// again when there is nothing to tell.
void ArtWindow::buildStatusBar() {
    auto makeLabel = [this](const char* name) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(name));
        statusBar()->addWidget(l);
        return l;
    };
    caret_ = makeLabel("artCaretStatus");
    bytes_ = makeLabel("artBytesStatus");
    marks_ = makeLabel("artMarksStatus");
    // Told once for the document rather than marked on each of its lines.
    encoding_ = makeLabel("artEncodingStatus");
    convert_ = new QPushButton(QStringLiteral("Convert to UTF-8"), this);
    convert_->setObjectName(QStringLiteral("artConvertUtf8"));
    statusBar()->addWidget(convert_);
    connect(convert_, &QPushButton::clicked, this, &ArtWindow::convertToUtf8);
}

void ArtWindow::setPreferences(const ArtPreferences& prefs) {
    if (prefs == prefs_)
        return;
    // Stored before the view is told: zoomChanged leads back here, and a repeat with the same zoom
    // then equals prefs_ and ends at the test above.
    prefs_ = prefs;
    view_->setScheme(prefs_.scheme);
    view_->setGrid(prefs_.grid);
    view_->setZoom(prefs_.zoom);
    savePreferences(preferencesPath_, prefs_);
}

void ArtWindow::updateStatus() {
    const int line = view_->caretLine();
    caret_->setText(caretText(line + 1, view_->caretColumn() + 1));
    bytes_->setText(lineBytesText(view_->buffer().lineBytes(line), view_->cache().limit()));
}

// Lines are read in portions, so allRead goes along with the count to tell a final figure from one
// still growing. The notice and the button show and hide together, decided by whether the notice
// has text.
void ArtWindow::updateMarks() {
    const LineCache& cache = view_->cache();
    marks_->setText(markedLinesText(cache.markedLines(), cache.allRead()));
    const QString notice = encodingNoticeText(cache.highByteLines(), cache.readsAsUtf8Lines());
    encoding_->setText(notice);
    encoding_->setVisible(!notice.isEmpty());
    convert_->setVisible(!notice.isEmpty());
}

void ArtWindow::convertToUtf8() {
    // The optional holds a text only when the conversion failed; success needs no message.
    if (const std::optional<QString> problem = vextil::editor::convertToUtf8(view_->buffer()))
        ui::inform(this, *problem, ui::Icon::Exclamation);
}

// Builds the context afresh each time, so nothing of an earlier nick, channel or prefix lingers.
// The user and host lengths keep the context's defaults unless a known prefix is found; a user of
// 6 and a host of 20 then set them to 6 and 20.
void ArtWindow::settingsChanged() {
    irc::LineCheckContext context;
    context.nick = files::ircName(settings_.myNick);
    context.channel = files::ircName(settings_.channel);
    context.cp1252Document = view_->buffer().format().encoding == text::Encoding::Cp1252;
    if (const auto known = play::latestKnownPrefix(prefixesPath_)) {
        context.userLength = known->user.size();
        context.hostLength = known->host.size();
    }
    view_->setCheck(context);
    // Painting writes the characters the document's encoding holds.
    if (tools_)
        tools_->setCharset(context.cp1252Document ? paint::Charset::Cp1252 : paint::Charset::Utf8);
    // The limit may have changed although the caret has not moved.
    updateStatus();
}

void ArtWindow::setServerPrefixesPath(QString path) {
    // Stored first, since settingsChanged looks the prefix up through prefixesPath_.
    prefixesPath_ = std::move(path);
    settingsChanged();
}

void ArtWindow::showEvent(QShowEvent* event) {
    // The settings record may have changed while the window was hidden and got no activation.
    settingsChanged();
    // Other parts put their items into the menus after the window was made.
    ui::giveAccessKeysIn(this);
    QMainWindow::showEvent(event);
}

// ActivationChange is sent on losing activation as well; isActiveWindow lets only the gain
// through.
void ArtWindow::changeEvent(QEvent* event) {
    // The settings dialog may have changed the nick or channel meanwhile.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        settingsChanged();
    QMainWindow::changeEvent(event);
}

void ArtWindow::placeBeside(QWidget* editor) {
    const QScreen* screen = editor->screen();
    if (!screen)
        return;
    // The frame around the client area: not known before this window is first shown, so the
    // editor's, which the same window manager draws.
    const QRect inner = editor->geometry();
    const QRect outerEditor = editor->frameGeometry();
    // With an editor frame at 100,100, its client area at 108,131 and 8 pixels left over on the
    // right and at the bottom, the margins are 8, 31, 8 and 8. A client size of 960 by 560 then
    // takes up 976 by 599.
    const QMargins frame(inner.left() - outerEditor.left(), inner.top() - outerEditor.top(),
                         outerEditor.right() - inner.right(),
                         outerEditor.bottom() - inner.bottom());
    const QSize outer = size().grownBy(frame);
    // Narrower than this, the palettes would leave the cells no room worth having.
    if (layout())
        layout()->activate();
    // The part of the width the view does not get belongs to the palettes: a window of 960 with a
    // view of 800 needs at least 320 + 160 = 480. The layout is activated first, as the view's
    // width is not settled before that.
    const int minWidth = 320 + (width() - view_->width());
    if (const auto r = art::placeBeside(editor->frameGeometry(), outer, screen->availableGeometry(),
                                        minWidth)) {
        // resize takes the client size, so the frame comes off again, while move takes the frame's
        // corner. Without a rectangle the window keeps its size and place.
        resize(r->size().shrunkBy(frame));
        move(r->topLeft());
    }
}

void ArtWindow::showBeside(QWidget* editor) {
    // placed_ is set only when there was an editor to stand beside, so a call with null leaves the
    // placing to a later one. Placing comes before show, so the window does not appear elsewhere
    // first.
    if (!placed_ && editor) {
        placeBeside(editor);
        placed_ = true;
    }
    show();
    raise();
}

} // namespace vextil::art
