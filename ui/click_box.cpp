/*
 * Makes a line edit act and read as a push button. The mouse handlers pass events on to QLineEdit
 * and turn a left release inside the box into clicked(). The accessibility factory, installed with
 * the first box, describes it as a button whose press action emits the same signal.
 */
#include "ui/click_box.h"

#include <QAccessibleWidget>
#include <QMouseEvent>

namespace vextil::ui {

namespace {

// What a screen reader is told: a button with the box's name that can be pressed, not a text
// field with a letter or nothing in it.
class ClickBoxAccessible final : public QAccessibleWidget {
public:
    explicit ClickBoxAccessible(ClickBox* box)
        : QAccessibleWidget(box, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !widget()->accessibleName().isEmpty())
            return widget()->accessibleName();
        if (t == QAccessible::Description)
            return widget()->toolTip();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction())
            Q_EMIT static_cast<ClickBox*>(widget())->clicked();
    }
};

QAccessibleInterface* clickBoxAccessible(const QString& className, QObject* object) {
    // Factories are asked by class name, so this text must match the class's qualified name; the
    // check is also what makes the cast valid.
    if (className == QLatin1String("vextil::ui::ClickBox") && object && object->isWidgetType())
        return new ClickBoxAccessible(static_cast<ClickBox*>(object));
    return nullptr;
}

} // namespace

ClickBox::ClickBox(QWidget* parent)
    : QLineEdit(parent) {
    // The initializer of a static runs once, so later boxes do not install the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(clickBoxAccessible);
        return true;
    }();
    (void)installed;
    setCursor(Qt::ArrowCursor);
    setAlignment(Qt::AlignCenter);
    setFrame(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ClickBox::mousePressEvent(QMouseEvent* event) {
    swallowRelease_ = false;
    QLineEdit::mousePressEvent(event);
}

void ClickBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    // A double click arrives as press, release, double click, release: the first release emits
    // clicked(), the second ends here and clears the flag.
    if (swallowRelease_) {
        swallowRelease_ = false;
        return;
    }
    // Letting go outside the box cancels the click.
    if (rect().contains(event->position().toPoint()))
        Q_EMIT clicked();
}

void ClickBox::mouseDoubleClickEvent(QMouseEvent* event) {
    QLineEdit::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        swallowRelease_ = true;
}

} // namespace vextil::ui
