/*
 * Keeps key chords from typing letters into text boxes. One event filter on the application
 * watches key presses; for a chord aimed at a text box it sends a copy without text in place of
 * the original, so the widget still sees key and modifiers but has nothing to insert.
 */
#include "ui/chord_guard.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace vextil::ui {

namespace {

// Qt's text boxes type Alt+F as "f" (and Meta+x as "x"): they only leave out Ctrl.
class ChordGuard final : public QObject {
public:
    explicit ChordGuard(QObject* parent)
        : QObject(parent) {
        // The class has no Q_OBJECT, so findChild can tell it from other children only by this
        // name.
        setObjectName(QStringLiteral("vextil-chord-guard"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || reentered_)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        const bool chord =
            key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        if (!chord || key->text().isEmpty() || !isTextBox(watched))
            return false;
        QKeyEvent command(key->type(), key->key(), key->modifiers(), QString(), key->isAutoRepeat(),
                          key->count());
        // While the copy is being delivered, key presses pass this filter untouched.
        reentered_ = true;
        QCoreApplication::sendEvent(watched, &command);
        reentered_ = false;
        // The original stops here, so it carries back whether the copy was used.
        key->setAccepted(command.isAccepted());
        return true;
    }

private:
    static bool isTextBox(QObject* o) {
        return qobject_cast<QLineEdit*>(o) || qobject_cast<QTextEdit*>(o) ||
               qobject_cast<QPlainTextEdit*>(o) || qobject_cast<QAbstractSpinBox*>(o);
    }

    bool reentered_ = false;
};

} // namespace

void guardChordTyping() {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->findChild<ChordGuard*>(QStringLiteral("vextil-chord-guard"),
                                            Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new ChordGuard(app));
}

} // namespace vextil::ui
