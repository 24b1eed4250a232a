/*
 * Gives assistive technology one child object for each item that the colour palette and the
 * character grid paint themselves. Once the factory is installed, Qt hands it widgets; for these
 * two it fills an Items with callbacks into the palette and wraps it in a PaletteAccessible. That
 * object makes its ItemAccessible children on demand, registers them with Qt and deletes them when
 * it goes. The children hold only an index and ask the callbacks at each question, so they follow
 * what the palette shows at that moment.
 */
#include "art/tools/palette_accessible.h"

#include "art/tools/char_palette.h"
#include "art/tools/colour_palette.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include <functional>
#include <vector>

namespace vextil::art {

namespace {

// What a painted palette tells of its items.
struct Items {
    std::function<int()> count;
    std::function<QString(int)> name;
    std::function<QRect(int)> rect; // in the widget's coordinates
    std::function<void(int)> press;
};

// One item: a button with no widget of its own, drawn by the palette.
class ItemAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ItemAccessible(QAccessibleInterface* owner, QWidget* widget, const Items& items, int index)
        : owner_(owner)
        , widget_(widget)
        , items_(items)
        , index_(index) {}

    // An item can outlast what it stood for: when the grid goes from 60 characters to 30, item 40
    // turns invalid, and it is valid again once the count passes 40. The widget is tested first,
    // since the callbacks hold bare palette pointers and must not run after it is gone.
    bool isValid() const override { return widget_ && index_ < items_.count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return owner_->window(); }
    QAccessibleInterface* parent() const override { return owner_; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? items_.name(index_) : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid())
            return {};
        const QRect r = items_.rect(index_);
        // Accessibility rectangles are in screen coordinates, so the corner is mapped; the size
        // stays the same.
        return QRect(widget_->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.focusable = false;
        return s;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The cast matters because the class has two bases: the void pointer must hold the address
        // of the action base, which is not that of the object's first base.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        if (action == pressAction() && isValid())
            items_.press(index_);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // This pointer and the reference items_ both lead into the owning PaletteAccessible, which
    // deletes its items in its destructor, so neither outlives what it refers to.
    QAccessibleInterface* owner_;
    QPointer<QWidget> widget_;
    const Items& items_;
    int index_;
};

// The palette with its items as children; they are made when first asked for.
class PaletteAccessible final : public QAccessibleWidget {
public:
    PaletteAccessible(QWidget* widget, Items items)
        : QAccessibleWidget(widget, QAccessible::Grouping)
        , items_(std::move(items)) {}
    ~PaletteAccessible() override {
        // Qt's registry owns the registered items, so they are deleted by id. This runs before
        // items_ is destroyed, while the children's references to it still hold.
        for (QAccessible::Id id : ids_)
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return items_.count(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount())
            return nullptr;
        auto* self = const_cast<PaletteAccessible*>(this);
        // An item's place in ids_ is its index, so gaps are filled in order: asking for child 4
        // first makes 0 to 4. Items beyond a shrunken count are kept and serve again when it
        // grows.
        while (static_cast<int>(self->ids_.size()) <= index) {
            auto* item = new ItemAccessible(self, widget(), items_, int(ids_.size()));
            self->ids_.push_back(QAccessible::registerAccessibleInterface(item));
        }
        return QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(index)]);
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (int i = 0; i < static_cast<int>(ids_.size()); ++i) {
            if (QAccessible::accessibleInterface(ids_[static_cast<std::size_t>(i)]) == child)
                return i;
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        // The reverse of ItemAccessible::rect(): the point comes in screen coordinates, while the
        // item rectangles are in the widget's.
        const QPoint at = widget()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < childCount(); ++i) {
            if (items_.rect(i).contains(at))
                return child(i);
        }
        return nullptr;
    }

private:
    Items items_;
    std::vector<QAccessible::Id> ids_;
};

QAccessibleInterface* colourPaletteAccessible(ColourPalette* palette) {
    Items items;
    // Items 0 to 98 are the colour indexes; the last one, 99, stands for no colour, both in its
    // name and when pressed.
    items.count = [] { return 100; };
    items.name = [](int n) {
        return QStringLiteral("Colour %1")
            .arg(colourName(n < 99 ? irc::Colour::index(n) : irc::Colour::none()));
    };
    items.rect = [palette](int n) { return palette->swatchRect(n); };
    items.press = [palette](int n) {
        palette->setForeground(n < 99 ? irc::Colour::index(n) : irc::Colour::none());
    };
    return new PaletteAccessible(palette, std::move(items));
}

QAccessibleInterface* charGridAccessible(QWidget* grid) {
    // Qt asks about the grid, but the characters and their rectangles belong to the palette around
    // it. Under another parent the grid gets no interface from here.
    auto* palette = qobject_cast<CharPalette*>(grid->parentWidget());
    if (!palette)
        return nullptr;
    Items items;
    items.count = [palette] { return static_cast<int>(palette->shownChars().size()); };
    items.name = [palette](int i) {
        const char32_t ch = palette->shownChars()[static_cast<std::size_t>(i)];
        // The code is padded to four digits and never cut: 'A' gives U+0041, while a five-digit
        // code keeps all five.
        return QStringLiteral("Character %1 (U+%2)")
            .arg(QString::fromUcs4(&ch, 1))
            .arg(QString::number(uint(ch), 16).toUpper().rightJustified(4, QLatin1Char('0')));
    };
    items.rect = [palette](int i) { return palette->charRect(i); };
    items.press = [palette](int i) {
        Q_EMIT palette->chosen(palette->shownChars()[static_cast<std::size_t>(i)]);
    };
    return new PaletteAccessible(grid, std::move(items));
}

QAccessibleInterface* paletteFactory(const QString& className, QObject* object) {
    // Null tells Qt to go on looking for an interface elsewhere. The widget test comes first
    // because the static casts below rely on it.
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("vextil::art::ColourPalette"))
        return colourPaletteAccessible(static_cast<ColourPalette*>(object));
    if (object->objectName() == QLatin1String("artCharGrid"))
        return charGridAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

void installPaletteAccessibility() {
    // The initialiser of a local static runs once, so repeated calls install one factory.
    static const bool installed = [] {
        QAccessible::installFactory(paletteFactory);
        return true;
    }();
    (void)installed;
}

} // namespace vextil::art
