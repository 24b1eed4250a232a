#pragma once

#include "editor/editor_buffer.h"
#include "recovery/recovery_copy.h"

#include "ui/dialogs.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QTimer;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QMenu;
class QFrame;

namespace vextil {
namespace picture {
class ImportImageCommand;
}
namespace recent {
class RecentFiles;
}
namespace recovery {
class RecoveryJournal;
class RecoverySession;
} // namespace recovery
namespace textview {
class TextView;
}
namespace editor {
struct MenuItem;
}
namespace art {
class ArtWindow;
}
namespace ui {
class ClickBox;
class ColourFrame;
} // namespace ui
} // namespace vextil

namespace vextil::app {

class AppContext;

// The editor window, "Vextil-Edit": the document text box rtb1 under the band of colour,
// format and file controls. Its handlers are spread over files named for what they do:
// app/editor_window.cpp (start-up, layout, window commands), app/editor_colour_boxes.cpp,
// app/editor_insert_menus.cpp and app/editor_document_commands.cpp.
class EditorWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit EditorWindow(AppContext& ctx);
    ~EditorWindow() override;

    document::Document& document() { return *document_; }
    editor::EditorBuffer& buffer() { return *buffer_; }
    // The document text box, by its control name rtb1.
    textview::TextView& rtb1() { return *editorBox_; }

    QColor backColor() const;
    void setBackColor(const QColor& c);

    // Start-up: splash, event passes, settings, then the window is ready to be shown.
    void Form_Load(int eventPasses = 50000);

    // Window commands.
    void Check1_Click();
    void Command1_Click(); // HELP?
    void Command4_Click(); // Pelura
    void Command5_Click(); // the face
    void Exit_Click();
    void f_r_Click();
    void inis_Click();
    void blu_Click();
    void green_Click();
    void gray_Click();
    void norm_Click();
    // The Art menu.
    void ArtView_Click();
    void TwoDigit_Click();
    void PlayIntoChannel_Click();

    // Colour and format boxes.
    void Tn_Click(int n); // T0 ... T15
    void Bn_Click(int n); // B0 ... B15
    void B_Click();
    void U_Click();
    void S_Click();
    void P_Click();
    void Command2_Click(); // RESET

    // The Characters, Variables and Commands menus.
    void menuItem_Click(const editor::MenuItem& item);

    // Document commands.
    void Command3_Click(); // NEW
    void Cmd2_Click();     // OPEN
    void Cmd3_Click();     // SAVE
    void new_Click();
    void open_Click();
    void Save_Click();
    // File > Save As...: always asks for a name.
    void SaveAs_Click();
    // A file dropped on the document: opened as Open opens it, after the save question.
    void openDropped(const QString& path);
    // Runs a document command chosen in another window (the art window), its questions and
    // dialogs over that window.
    void runFor(QWidget* window, const std::function<void()>& command);
    // Open, Save and Save As in the art window's File menu.
    void addDocumentItems(art::ArtWindow& window);
    // File > Import Image in the editor and the art window (app/editor_picture_import.cpp);
    // art opened as a new document replaces this one after the save question.
    void addImportItem(QMenu* menu, QAction* before, QWidget* window);
    void openImported(const std::string& bytes, text::DocumentFormat format);
    // The file routines behind them: they show no file dialog. True when the file was read
    // (and shown) or written; a failure has been reported to the user.
    bool LoadDocument(const QString& path);
    bool SaveDocument(const QString& path);

    // File > Line Ends and File > Encoding (app/editor_format_commands.cpp). Converting
    // rewrites the bytes as one undo step; reopening reads the same bytes the other way.
    void lineEnds_Click(text::LineBreak lineBreak);
    void convert_Click(text::Encoding encoding);
    void reopen_Click(text::Encoding encoding);
    // The encoding new documents start in, kept beside the settings file.
    void setNewDocumentEncoding(text::Encoding encoding);
    text::DocumentFormat newDocumentFormat() const;

    // Recovery copies and recent documents (app/editor_recovery.cpp). The window keeps a
    // recovery copy of the document in the recovery folder while it is unsaved.
    // offerRecovery() offers, once, the copies that programs no longer running left there.
    void offerRecovery();
    recovery::RecoveryJournal& journal();
    // The file the document was opened from or saved to; empty for a new one.
    const QString& documentPath() const { return document_->path(); }
    // File > Recent's item: opens the path as Open does; a file that is gone leaves the list.
    void openRecent(const QString& path);

    // The same state check as the resize rule: put the window into or out of the stay-on-top
    // band; nothing happens when it is already there.
    void applyTopMost();
    // Sets the Top Most box, which runs its click as the user's would.
    void setTopMostChecked(bool checked);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Form_Resize();
    // Returns false when the user cancelled the close, or answered Yes and the save was not
    // made.
    bool closePrompt();
    // The SAVE command: the document's own file is written as it is, a new document asks for a
    // name. True when the document was written.
    bool saveCommand();
    // Asks for a name until the document is written there or the dialog is cancelled.
    bool saveThroughDialog();
    enum class SaveOutcome { Saved, Declined, Failed };
    SaveOutcome saveTo(const QString& path);
    // The file the document was opened from or last saved to (not so for a recovered text).
    bool isOwnFile(const QString& path) const;
    // Before New or Open replaces unsaved text: the close question. False when the command is
    // to stop (Cancel, or Yes and no save made).
    bool askToSaveUnsavedText();
    ui::Button askToSave();
    QWidget* dialogParent();
    // The file dialog of the document commands; empty when it was cancelled.
    QString askDocumentPath(bool forSaving);
    void applyTheme(const QColor& c);

    void buildLayout();
    void buildFrames();
    void buildButtons();
    void buildTopMostBox();
    void buildMenus();
    void buildColourBoxes();
    void buildInsertMenus();
    void buildFormatAndHelpMenus();
    void buildArtMenu();
    void buildRecentMenu(QMenu* file);
    void buildFormatMenus(QMenu* file);
    // File › Import ANSI… (app/editor_scene_commands.cpp): the document becomes the art, untitled.
    void buildImportItems(QMenu* file);
    // Characters › Banner Text… (app/editor_scene_commands.cpp).
    void buildBannerItem();
    void buildBlocksMenu();
    // The format items and the Blocks submenu follow the document's format.
    void refreshFormatMenus();
    // The caption: the document's name, its format, then what follows.
    void setCaption(const QString& name, const QString& after = QString());
    bool admitsConversion(std::int64_t before, std::int64_t after);
    void refreshCaption();

    // Follows the document's changes; the folder and the copy's writer are taken only when
    // first needed (openRecovery): at the first change of the text, or the look for copies
    // left behind, so that a session that never edits pays for neither at start.
    void startRecovery();
    void openRecovery();
    // Without a usable recovery folder, or after a copy that could not be written, the user is
    // told once that the unsaved text is not protected, and the copy is tried again every few
    // seconds while the text is unsaved; a copy written again ends the outage.
    void recoveryUnprotected(const QString& why);
    void retryRecovery();
    void takeRecoveredText(const recovery::RecoveryCopy& copy);
    recovery::RecoverySource recoveryCopy() const;
    // After an open or a save: the document is that file's text, and the file goes first in
    // the recent list.
    void documentIsFile(const QString& path);
    void refreshRecentMenu();
    // A caption shown as it is spelt.
    static QString titleText(const QString& text);

    AppContext& ctx_;
    QWidget* client_ = nullptr;
    // The document the window edits; the views and the other windows show it.
    std::unique_ptr<document::Document> document_;
    textview::TextView* editorBox_ = nullptr;
    std::unique_ptr<editor::EditorBuffer> buffer_;
    QCheckBox* topMostBox_ = nullptr;
    QPushButton* faceButton_ = nullptr;
    ui::ColourFrame* backgroundFrame_ = nullptr;
    ui::ColourFrame* fileFrame_ = nullptr;
    QLineEdit* backgroundSuffix_ = nullptr;
    QMenu* chars_ = nullptr;
    QMenu* vars_ = nullptr;
    QMenu* cmds_ = nullptr;
    // The file dialog offers the name chosen last in it, in either mode.
    QString dialogFileName_;
    QPointer<QWidget> askingWindow_;
    std::vector<std::unique_ptr<picture::ImportImageCommand>> importCommands_;
    // The caption says the text came from a recovery copy until it is saved or replaced.
    bool recovered_ = false;
    QString captionName_;
    QString captionAfter_;
    text::Encoding newEncoding_ = text::Encoding::Cp1252;
    QMenu* lineEndsMenu_ = nullptr;
    QMenu* encodingMenu_ = nullptr;
    QMenu* blocksMenu_ = nullptr;
    QAction* blocksConvert_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    std::unique_ptr<recent::RecentFiles> recent_;
    std::unique_ptr<recovery::RecoverySession> recoverySession_;
    std::unique_ptr<recovery::RecoveryJournal> journal_;
    QTimer* recoveryRetry_ = nullptr;
    bool unprotectedTold_ = false;
};

} // namespace vextil::app
