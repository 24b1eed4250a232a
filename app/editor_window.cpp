#include "app/editor_window.h"

#include "app/app_context.h"
#include "app/settings_apply.h"
#include "art/art_window.h"
#include "art/two_digit_command.h"
#include "editor/irc_codes.h"
#include "files/settings_dialog.h"
#include "find/find_replace_window.h"
#include "picture/import_image_command.h"
#include "play/play_window.h"
#include "recent/recent_files.h"
#include "recovery/recovery_folder.h"
#include "recovery/recovery_journal.h"
#include "textview/text_view.h"
#include "ui/access_keys.h"
#include "ui/app_icon.h"
#include "ui/chord_guard.h"
#include "ui/colours.h"
#include "ui/controls.h"
#include "ui/help_window.h"
#include "ui/memory_guard.h"
#include "ui/paint_threads.h"
#include "ui/splash_window.h"
#include "ui/stacked_button.h"
#include "ui/twips.h"
#include "viewer/viewer_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>

namespace vextil::app {

using ui::FontKind;
using ui::twipRect;

EditorWindow::EditorWindow(AppContext& ctx)
    : ctx_(ctx) {
    ctx_.editor = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowIcon(ui::appIcon());
    setFont(ui::designFont(FontKind::SansSerif, 8.25));

    buildLayout();
    buildColourBoxes();
    buildMenus();
    buildInsertMenus();
    buildFormatAndHelpMenus();
    buildArtMenu();
    buildBlocksMenu();
    buildBannerItem();
    // The document at start is a new one, in the encoding chosen for new documents.
    buffer_->setText({}, newDocumentFormat());
    startRecovery();
    connect(document_.get(), &document::Document::formatChanged, this, [this] {
        refreshCaption();
        refreshFormatMenus();
    });
    setCaption(QStringLiteral("Vextil-Edit"));
    refreshFormatMenus();
    // Every item can be reached with Alt and its letters.
    ui::giveAccessKeysIn(this);
    ui::guardChordTyping();
    // A file dropped on the document opens as File > Open would open it.
    connect(editorBox_, &textview::TextView::fileDropped, this, &EditorWindow::openDropped);

    setBackColor(QColor(255, 0, 0));

    // Outer size 9990 x 6510 twips, centred on the screen.
    ui::setOuterSize(*this, 9990, 6510);
    ui::centreOnScreen(*this);
}

EditorWindow::~EditorWindow() {
    // The art window draws this window's document.
    ctx_.releaseArt();
    // The text box goes before the document it shows.
    delete editorBox_;
    editorBox_ = nullptr;
}

void EditorWindow::buildLayout() {
    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    setCentralWidget(client_);

    // The order of making is the order of the focus chain.
    buildFrames();
    backgroundSuffix_ = new QLineEdit(client_);
    backgroundSuffix_->setObjectName(QStringLiteral("Text2"));
    backgroundSuffix_->setGeometry(twipRect(6360, 960, 255, 375));
    backgroundSuffix_->hide();
    buildButtons();
    buildTopMostBox();

    faceButton_ =
        ui::makeButton(client_, "Command5", QStringLiteral(":-o)"), twipRect(11400, 0, 615, 360));
    faceButton_->setFont(ui::designFont(FontKind::SansSerif, 13.5));
    connect(faceButton_, &QPushButton::clicked, this, &EditorWindow::Command5_Click);

    document_ = std::make_unique<document::Document>();
    editorBox_ = new textview::TextView(*document_, client_);
    editorBox_->setObjectName(QStringLiteral("rtb1"));
    editorBox_->setAccessibleName(QStringLiteral("Document"));
    editorBox_->setGeometry(twipRect(120, 1605, 9495, 6330));
    buffer_ = std::make_unique<editor::EditorBuffer>(*document_);
    // rtb1 is where the document's requests for focus, sight of the caret and the capacity
    // message are answered.
    textview::answerNoticesIn(*editorBox_);

    auto* line1 = new QFrame(client_);
    line1->setObjectName(QStringLiteral("Line1"));
    line1->setFrameShape(QFrame::HLine);
    line1->setFrameShadow(QFrame::Plain);
    line1->setGeometry(0, 0, ui::twips(12000), 1);

    // The buttons and boxes that the design puts in front of the frames.
    for (const char* name : {"Command3", "Cmd2", "Cmd3", "Command1"})
        client_->findChild<QWidget*>(QLatin1String(name))->raise();
    editorBox_->setFocus();
}

void EditorWindow::buildFrames() {
    const QFont sansBold = ui::designFont(FontKind::SansSerif, 8.25, true);
    const QFont fixed = ui::designFont(FontKind::Fixed, 9);

    ui::makeFrame(client_, "Frame1", QStringLiteral("Text Color"), twipRect(240, 120, 6015, 615),
                  Qt::white, sansBold);
    backgroundFrame_ = ui::makeFrame(client_, "Frame2", QStringLiteral("Background Color"),
                                     twipRect(240, 720, 6015, 615), Qt::white, sansBold);
    ui::makeFrame(client_, "Frame3", QStringLiteral("Format"), twipRect(6720, 120, 975, 1215),
                  QColor(255, 255, 0), fixed);
    fileFrame_ = ui::makeFrame(client_, "Frame4", QStringLiteral("File"),
                               twipRect(8040, 120, 1695, 1095), QColor(56, 245, 75), fixed);
    QPalette pal = fileFrame_->palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    fileFrame_->setPalette(pal);
}

void EditorWindow::buildButtons() {
    auto* reset = new ui::StackedButton(QStringLiteral("RESET"), client_);
    reset->setObjectName(QStringLiteral("Command2"));
    reset->setGeometry(twipRect(120, 120, 135, 1215));
    reset->setFont(ui::designFont(FontKind::Modern, 8.25));
    reset->setToolTip(QStringLiteral("Reset Colors"));
    connect(reset, &QPushButton::clicked, this, &EditorWindow::Command2_Click);

    const ui::ButtonRow<EditorWindow> rows[] = {
        {"Command3", QStringLiteral("NEW"), twipRect(8160, 360, 735, 255),
         QStringLiteral("Create an ASCII file"), &EditorWindow::Command3_Click},
        {"Cmd2", QStringLiteral("OPEN"), twipRect(8880, 360, 735, 255),
         QStringLiteral("Open an ASCII file"), &EditorWindow::Cmd2_Click},
        {"Cmd3", QStringLiteral("SAVE"), twipRect(8160, 600, 735, 255),
         QStringLiteral("Save current ASCII file"), &EditorWindow::Cmd3_Click},
        {"Command1", QStringLiteral("HELP?"), twipRect(8880, 600, 735, 255),
         QStringLiteral("Info. on the program and IRC txt files"), &EditorWindow::Command1_Click},
    };
    for (const auto& row : rows)
        connect(ui::makeButton(client_, row.name, row.caption, row.geometry, row.tip),
                &QPushButton::clicked, this, row.handler);
    // Pelura lies inside the "File" frame.
    connect(ui::makeButton(fileFrame_, "Command4", QStringLiteral("Pelura"),
                           twipRect(120, 720, 1455, 255), QStringLiteral("Vextil Viewer")),
            &QPushButton::clicked, this, &EditorWindow::Command4_Click);
}

void EditorWindow::buildTopMostBox() {
    topMostBox_ = new QCheckBox(QStringLiteral(" Top Most Window"), client_);
    topMostBox_->setObjectName(QStringLiteral("Check1"));
    topMostBox_->setGeometry(twipRect(8040, 1200, 1695, 165));
    topMostBox_->setFont(ui::designFont(FontKind::Serif, 6.75, true));
    topMostBox_->setToolTip(QStringLiteral("Don't Hide When Inactive"));
    QPalette pal = topMostBox_->palette();
    // A check box fills its background with the button colour.
    pal.setColor(QPalette::Window, QColor(0, 0, 192));
    pal.setColor(QPalette::Button, QColor(0, 0, 192));
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::ButtonText, Qt::white);
    topMostBox_->setPalette(pal);
    topMostBox_->setAutoFillBackground(true);
    // The box's click runs also when code changes its state, as the settings load does.
    connect(topMostBox_, &QCheckBox::toggled, this, &EditorWindow::Check1_Click);
}

void EditorWindow::buildMenus() {
    QMenuBar* bar = menuBar();
    auto addItem = [this](QMenu* menu, const char* name, const QString& caption, auto handler,
                          const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(keys);
        connect(a, &QAction::triggered, this, handler);
        return a;
    };

    // The titles carry their access keys (Alt+F opens File); the items get theirs once all
    // are in place.
    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("file"));
    addItem(file, "new", QStringLiteral("&New"), &EditorWindow::new_Click, Qt::CTRL | Qt::Key_N);
    addItem(file, "open", QStringLiteral("&Open"), &EditorWindow::open_Click, Qt::CTRL | Qt::Key_O);
    addItem(file, "Save", QStringLiteral("&Save"), &EditorWindow::Save_Click, Qt::CTRL | Qt::Key_S);
    addItem(file, "SaveAs", QStringLiteral("Save &As…"), &EditorWindow::SaveAs_Click,
            Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    buildImportItems(file);
    addImportItem(file, nullptr, this);
    buildFormatMenus(file);
    buildRecentMenu(file);
    // The close sequence, with the close box's question; Exit still ends at once.
    addItem(file, "closeWindow", QStringLiteral("&Close"), &QWidget::close, Qt::CTRL | Qt::Key_Q);
    addItem(file, "Exit", QStringLiteral("E&xit"), &EditorWindow::Exit_Click);

    chars_ = bar->addMenu(QStringLiteral("&Characters"));
    chars_->setObjectName(QStringLiteral("chars"));
    vars_ = bar->addMenu(QStringLiteral("&Variables"));
    vars_->setObjectName(QStringLiteral("vars"));
    cmds_ = bar->addMenu(QStringLiteral("Co&mmands"));
    cmds_->setObjectName(QStringLiteral("cmds"));

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuops"));
    QMenu* display = options->addMenu(QStringLiteral("Display"));
    display->setObjectName(QStringLiteral("sets"));
    addItem(display, "blu", QStringLiteral("Blue"), &EditorWindow::blu_Click);
    addItem(display, "green", QStringLiteral("Green"), &EditorWindow::green_Click);
    addItem(display, "gray", QStringLiteral("Gray"), &EditorWindow::gray_Click);
    addItem(display, "norm", QStringLiteral("Normal"), &EditorWindow::norm_Click);
    addItem(options, "inis", QStringLiteral("Settings"), &EditorWindow::inis_Click);

    QAction* fr = bar->addAction(QStringLiteral("Find/&Replace"));
    fr->setObjectName(QStringLiteral("f_r"));
    fr->setShortcut(Qt::CTRL | Qt::Key_F);
    connect(fr, &QAction::triggered, this, &EditorWindow::f_r_Click);
}

void EditorWindow::buildArtMenu() {
    // The last menu: the art window and what checks the document as a channel will read it.
    QMenu* art = menuBar()->addMenu(QStringLiteral("&Art"));
    art->setObjectName(QStringLiteral("art"));
    QAction* view = art->addAction(QStringLiteral("Art View"));
    view->setObjectName(QStringLiteral("ArtView"));
    view->setShortcut(Qt::CTRL | Qt::Key_E);
    connect(view, &QAction::triggered, this, &EditorWindow::ArtView_Click);
    QAction* twoDigit = art->addAction(QStringLiteral("Write Two-Digit Colour Numbers"));
    twoDigit->setObjectName(QStringLiteral("TwoDigit"));
    connect(twoDigit, &QAction::triggered, this, &EditorWindow::TwoDigit_Click);
    QAction* play = art->addAction(QStringLiteral("Play into Channel…"));
    play->setObjectName(QStringLiteral("PlayIntoChannel"));
    connect(play, &QAction::triggered, this, &EditorWindow::PlayIntoChannel_Click);
}

void EditorWindow::PlayIntoChannel_Click() {
    play::PlayWindow* w = ctx_.play();
    w->show();
    w->raise();
    w->activateWindow();
}

void EditorWindow::ArtView_Click() {
    ctx_.art()->showBeside(this);
}

void EditorWindow::TwoDigit_Click() {
    art::writeTwoDigitColourNumbers(*buffer_);
}

void EditorWindow::buildFormatAndHelpMenus() {
    // The keys IRC clients use for the codes, inserted as the format boxes insert them; in a
    // menu of their own so that they can be seen. Ctrl+K puts in the colour code alone, as
    // those clients do; the digits follow from the keyboard.
    QMenu* format = new QMenu(QStringLiteral("Forma&t"), this);
    format->setObjectName(QStringLiteral("fmt"));
    menuBar()->insertMenu(findChild<QMenu*>(QStringLiteral("mnuops"))->menuAction(), format);
    struct Item {
        const char* name;
        QString caption;
        QKeySequence keys;
        std::function<void()> run;
    };
    const Item items[] = {
        {"fmtColour", QStringLiteral("Colour"), Qt::CTRL | Qt::Key_K,
         [this] {
             buffer_->insertAtSelection(std::string(1, char(editor::IrcControlCode::Color)));
             buffer_->focus();
         }},
        {"fmtBold", QStringLiteral("Bold"), Qt::CTRL | Qt::Key_B, [this] { B_Click(); }},
        {"fmtUnderline", QStringLiteral("Underline"), Qt::CTRL | Qt::Key_U, [this] { U_Click(); }},
        {"fmtReverse", QStringLiteral("Reverse"), Qt::CTRL | Qt::Key_R, [this] { S_Click(); }},
        {"fmtPlain", QStringLiteral("Plain"), Qt::CTRL | Qt::Key_P, [this] { P_Click(); }},
    };
    for (const Item& item : items) {
        QAction* a = format->addAction(item.caption);
        a->setObjectName(QLatin1String(item.name));
        a->setShortcut(item.keys);
        connect(a, &QAction::triggered, this, item.run);
    }
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    QAction* a = help->addAction(QStringLiteral("Help"));
    a->setObjectName(QStringLiteral("helpItem"));
    a->setShortcut(Qt::Key_F1);
    connect(a, &QAction::triggered, this, &EditorWindow::Command1_Click);
}

QColor EditorWindow::backColor() const {
    return ui::backColor(*client_);
}

void EditorWindow::setBackColor(const QColor& c) {
    ui::setBackColor(*client_, c);
}

void EditorWindow::Form_Load(int eventPasses) {
    // The splash's picture and the editor's first paint, without starting a paint thread for
    // each part of a tall fill.
    ui::holdPaintThreadsUntilPainted(*this);
    auto splash = std::make_unique<ui::SplashWindow>();
    splash->show();
    ui::setOuterSize(*splash, 5455, 2820);
    // No timer: the splash stays up as long as these passes take.
    for (int i = 0; i < eventPasses; ++i)
        QCoreApplication::processEvents();
    LoadSettings(ctx_);
    splash->close();
}

void EditorWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    Form_Resize();
}

void EditorWindow::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // Minimising sends no resize: the client area is then empty.
    if (event->type() == QEvent::WindowStateChange)
        Form_Resize();
}

void EditorWindow::Form_Resize() {
    const double clientW = isMinimized() ? 0 : client_->width();
    const double clientH = isMinimized() ? 0 : client_->height();
    const double w = clientW - 2.0 * editorBox_->x();
    const double h = clientH - 1.2 * editorBox_->y();
    editorBox_->resize(w < 0 ? 0 : static_cast<int>(w), h < 0 ? 0 : static_cast<int>(h));
    applyTopMost();
}

void EditorWindow::applyTopMost() {
    const bool want = topMostBox_->isChecked();
    const bool have = windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (want == have)
        return;
    // Changing the flag hides a shown window: put it back where it was, as it was.
    const bool wasVisible = isVisible();
    const QRect geometryBefore = geometry();
    const Qt::WindowStates stateBefore = windowState();
    setWindowFlag(Qt::WindowStaysOnTopHint, want);
    if (!wasVisible)
        return;
    if (stateBefore & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) {
        setWindowState(stateBefore);
    } else {
        setGeometry(geometryBefore);
    }
    show();
}

void EditorWindow::setTopMostChecked(bool checked) {
    topMostBox_->setChecked(checked);
}

void EditorWindow::Check1_Click() {
    applyTopMost();
    ctx_.settings.topMost = topMostBox_->isChecked() ? 1.0f : 0.0f;
}

void EditorWindow::Command1_Click() {
    ui::HelpWindow* help = ctx_.help();
    help->setBackColor(backColor());
    help->show();
    help->raise();
    help->activateWindow();
}

void EditorWindow::Command4_Click() {
    viewer::ViewerWindow* viewer = ctx_.viewer();
    viewer->setBackColor(backColor());
    // A copy of the whole document: without the memory for it the viewer keeps its text.
    if (!ui::guardMemory(this,
                         [&] { viewer->text1().setText(buffer_->text(), buffer_->format()); }))
        return;
    viewer->show();
    viewer->raise();
    viewer->clearGrid();
}

void EditorWindow::Command5_Click() {
    faceButton_->setText(faceButton_->text() == QLatin1String(":-o)") ? QStringLiteral(";-D")
                                                                      : QStringLiteral(":-o)"));
}

void EditorWindow::Exit_Click() {
    // At once: no question, no settings store, no close events. The unsaved text stays in its
    // recovery copy, brought up to date first.
    if (journal_) {
        journal_->writeDue();
        journal_->waitForWriter();
    }
    QCoreApplication::exit(0);
}

void EditorWindow::f_r_Click() {
    find::FindReplaceWindow* f = ctx_.findReplace();
    f->show();
    f->raise();
    f->activateWindow();
}

void EditorWindow::inis_Click() {
    files::SettingsDialog* dialog = ctx_.newSettingsDialog();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void EditorWindow::applyTheme(const QColor& c) {
    setBackColor(c);
    ctx_.help()->setBackColor(c);
    ctx_.viewer()->setBackColor(c);
    ctx_.findReplace()->setBackColor(c);
}

void EditorWindow::blu_Click() {
    applyTheme(QColor(0, 0, 192));
}
void EditorWindow::green_Click() {
    applyTheme(QColor(40, 183, 51));
}
void EditorWindow::gray_Click() {
    applyTheme(QColor(192, 192, 192));
}
void EditorWindow::norm_Click() {
    applyTheme(QColor(255, 0, 0));
}

void EditorWindow::closeEvent(QCloseEvent* event) {
    if (!closePrompt()) {
        event->ignore();
        return;
    }
    StoreSettings(ctx_);
    ctx_.closeOtherWindows();
    event->accept();
}

} // namespace vextil::app
