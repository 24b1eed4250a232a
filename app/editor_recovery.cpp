/*
 * Keeps a recovery copy of unsaved text, offers the copies a dead program left, and runs the list
 * of recent files. Changes in the document reach the journal through the handler that
 * startRecovery connects; the journal calls back for the text and reports whether the writing
 * worked. While the recovery folder cannot be used, a timer keeps trying to open it. The session
 * and the journal are made together on first need by openRecovery, so code that uses either relies
 * on that call having come first.
 */
#include "app/editor_window.h"

#include "app/app_context.h"
#include "document/capacity.h"
#include "files/document_file.h"
#include "recent/recent_files.h"
#include "recovery/recovery_folder.h"
#include "recovery/recovery_journal.h"
#include "recovery/recovery_offer.h"
#include "ui/dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace vextil::app {

namespace {

recovery::RecoveryChoice askAboutCopy(QWidget* parent, const recovery::RecoveryCopy& copy) {
    ui::Message question;
    question.text = recovery::recoveryQuestion(copy);
    question.buttons = {ui::Button::Recover, ui::Button::Discard, ui::Button::Later};
    question.icon = ui::Icon::Question;
    question.defaultButton = ui::Button::Recover;
    switch (ui::dialogs().message(parent, question)) {
    case ui::Button::Recover:
        return recovery::RecoveryChoice::Recover;
    case ui::Button::Discard:
        return recovery::RecoveryChoice::Discard;
    // Anything but the two explicit answers counts as Later, so a copy is discarded only when
    // Discard itself is chosen.
    default:
        return recovery::RecoveryChoice::Later;
    }
}

} // namespace

void EditorWindow::startRecovery() {
    recoveryRetry_ = new QTimer(this);
    recoveryRetry_->setInterval(recovery::RecoveryJournal::kLongestMs);
    connect(recoveryRetry_, &QTimer::timeout, this, &EditorWindow::retryRecovery);
    // After each change of the text and each change of the modified state.
    auto follow = [this] {
        if (!document_->isModified()) {
            recoveryRetry_->stop();
            // The session exists whenever the journal does, so testing the journal guards both; a
            // document never changed has neither.
            if (journal_ && recoverySession_->isOpen())
                journal_->documentClean();
            return;
        }
        openRecovery();
        // With no folder, the first change tries again at once. Later changes find the timer
        // running and leave the next attempt to it, so typing does not reopen the folder at each
        // key.
        if (recoverySession_->isOpen())
            journal_->documentChanged();
        else if (!recoveryRetry_->isActive())
            retryRecovery();
    };
    connect(document_.get(), &document::Document::changed, this, follow);
    connect(document_.get(), &document::Document::modificationChanged, this, follow);
}

// Runs its body once. A journal made without a folder gets an empty path, which retryRecovery
// replaces when the folder opens.
void EditorWindow::openRecovery() {
    if (journal_)
        return;
    recoverySession_ = std::make_unique<recovery::RecoverySession>(recovery::recoveryFolderPath());
    // Without a usable folder the copy has nowhere to go; the editor works on without one.
    journal_ = std::make_unique<recovery::RecoveryJournal>(
        recoverySession_->isOpen() ? recoverySession_->ownCopyPath() : QString(),
        document::capacity::kLargestDocument, [this] { return recoveryCopy(); });
    connect(journal_.get(), &recovery::RecoveryJournal::copyNotWritten, this,
            &EditorWindow::recoveryUnprotected);
    connect(journal_.get(), &recovery::RecoveryJournal::copyWritten, this, [this](bool ok) {
        if (ok)
            unprotectedTold_ = false;
    });
}

recovery::RecoveryJournal& EditorWindow::journal() {
    openRecovery();
    return *journal_;
}

void EditorWindow::retryRecovery() {
    openRecovery();
    if (!buffer_->isModified()) {
        recoveryRetry_->stop();
        return;
    }
    // A failed attempt goes through recoveryUnprotected, which starts the timer again and so
    // brings about the next attempt.
    if (!recoverySession_->reopen()) {
        recoveryUnprotected(QString());
        return;
    }
    recoveryRetry_->stop();
    journal_->setCopyPath(recoverySession_->ownCopyPath());
    // Changes made while there was no folder never reached the journal, so it is told of them now,
    // after it has its path.
    journal_->documentChanged();
}

void EditorWindow::recoveryUnprotected(const QString& why) {
    // The timer starts even when the user has already been told, so the attempts go on silently.
    // The message comes once per failure spell: only a copy written successfully clears the flag.
    recoveryRetry_->start();
    if (unprotectedTold_)
        return;
    // Set before the message, so that a failure arriving while it is on screen does not bring up a
    // second one.
    unprotectedTold_ = true;
    QString reason = recoverySession_->problem();
    if (reason.isEmpty())
        reason = why.isEmpty() ? QStringLiteral("it cannot be used") : why;
    // Both values go into one arg call, so a %2 inside the folder's name is not taken for the
    // place of the reason.
    ui::inform(dialogParent(),
               QStringLiteral("Unsaved text is not being protected: no recovery copy can be kept "
                              "in %1 (%2). The editor keeps trying; save your work to keep it.")
                   .arg(QDir::toNativeSeparators(recoverySession_->folder()), reason),
               ui::Icon::Exclamation);
}

// The journal calls this when it wants the text, so the path and time are those of that moment,
// not of the change that led to it.
recovery::RecoverySource EditorWindow::recoveryCopy() const {
    recovery::RecoverySource copy;
    copy.text = buffer_->snapshot();
    copy.taken = QDateTime::currentDateTime();
    copy.sourcePath = document_->path();
    return copy;
}

void EditorWindow::offerRecovery() {
    openRecovery();
    if (!recoverySession_->isOpen())
        return;
    recovery::RecoveryOffer offer = recovery::offerLeftovers(
        recoverySession_->claimLeftovers(), document::capacity::kLargestDocument,
        [this](const recovery::RecoveryCopy& c) { return askAboutCopy(this, c); },
        [this](const QString& m) { ui::inform(this, m, ui::Icon::Exclamation); });
    if (!offer.copy)
        return;
    // This marks the document modified, and through the startRecovery handler the journal learns
    // that there is text to write; startRecovery must therefore have run before.
    takeRecoveredText(*offer.copy);
    // The dead program's copy goes only once this program's own holds the text.
    journal_->writeDue();
    journal_->waitForWriter();
    if (QFileInfo::exists(journal_->copyPath()))
        offer.from->remove();
}

void EditorWindow::takeRecoveredText(const recovery::RecoveryCopy& copy) {
    buffer_->setText(copy.text, text::detectFormat(copy.text));
    // recoveryCopy reads the path from the document, so copies taken from here on name the
    // recovered file. An empty path means the text never had a file, and the name last used in the
    // dialogs then stays.
    document_->setPath(copy.sourcePath);
    if (!copy.sourcePath.isEmpty())
        dialogFileName_ = copy.sourcePath;
    // Unsaved: the close asks, and the copy is kept until it is saved.
    buffer_->setModified(true);
    recovered_ = true;
    const QString name = copy.sourcePath.isEmpty() ? QStringLiteral("\\Untitled") : copy.sourcePath;
    setCaption(QStringLiteral("Vextil-Edit: ") + name, QStringLiteral(" (recovered, not saved)"));
    buffer_->focus();
}

void EditorWindow::documentIsFile(const QString& path) {
    document_->setPath(path);
    recovered_ = false;
    // Where this ends a modified state, the startRecovery handler stops the retry timer and tells
    // the journal that the document is clean.
    buffer_->setModified(false);
    recent_->add(path);
    refreshRecentMenu();
}

void EditorWindow::buildRecentMenu(QMenu* file) {
    recent_ = std::make_unique<recent::RecentFiles>(recent::recentFilesPath(ctx_.settingsPath));
    recentMenu_ = file->addMenu(QStringLiteral("&Recent"));
    recentMenu_->setObjectName(QStringLiteral("recent"));
    recentMenu_->menuAction()->setObjectName(QStringLiteral("recentMenu"));
    // Another program may have added to the list meanwhile.
    connect(file, &QMenu::aboutToShow, this, &EditorWindow::refreshRecentMenu);
    refreshRecentMenu();
}

void EditorWindow::refreshRecentMenu() {
    recentMenu_->clear();
    const QStringList paths = recent_->paths();
    for (int i = 0; i < paths.size(); ++i) {
        // A copy, because replace edits in place: the caption needs doubled ampersands, the click
        // the real path. As first entry, C:/R&D/a.txt gets the caption "&1 C:/R&&D/a.txt" and
        // reads "1 C:/R&D/a.txt".
        QString path = paths.at(i);
        // Numbered as access keys: Alt+F, R, 1 opens the latest.
        QAction* a = recentMenu_->addAction(QStringLiteral("&%1 ").arg(i + 1) +
                                            path.replace(QLatin1Char('&'), QLatin1String("&&")));
        a->setObjectName(QStringLiteral("recent%1").arg(i + 1));
        connect(a, &QAction::triggered, this, [this, path = paths.at(i)] { openRecent(path); });
    }
    // An empty list greys the submenu, which then cannot be opened; that is why the refresh hangs
    // on the File menu's showing and not on this one's.
    recentMenu_->setEnabled(!paths.isEmpty());
}

void EditorWindow::openRecent(const QString& path) {
    if (!askToSaveUnsavedText())
        return;
    if (LoadDocument(path)) {
        buffer_->focus();
        return;
    }
    // The load has said so; a file that is gone is not offered again.
    if (!QFileInfo::exists(path)) {
        // The entry goes from the list first, since the refresh rebuilds the menu from it.
        recent_->remove(path);
        refreshRecentMenu();
    }
}

} // namespace vextil::app
