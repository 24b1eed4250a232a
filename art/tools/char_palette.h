#pragma once

#include "paint/charset.h"

#include <QWidget>

#include <vector>

class QComboBox;

namespace vextil::art {

// A group of characters the palette offers.
struct CharGroup {
    QString name;
    std::vector<char32_t> chars;
};

// The groups: the editor's Characters menu, each of its submenus one group of the characters
// its items insert, then every other character the document can hold; only characters the
// charset holds.
std::vector<CharGroup> charGroups(paint::Charset charset);

class CharGrid;

// The characters for the Text tool, by group, with the recently used ones first.
class CharPalette : public QWidget {
    Q_OBJECT
public:
    explicit CharPalette(paint::Charset charset, QWidget* parent = nullptr);

    // Offers what a document of this charset can hold (recently used ones it cannot go).
    void setCharset(paint::Charset charset);

    // Puts a character at the front of the recently used ones.
    void noteUsed(char32_t ch);
    const std::vector<char32_t>& recent() const { return recent_; }
    // The group shown, by name ("Recent" is the first).
    void showGroup(const QString& name);
    const std::vector<char32_t>& shownChars() const;
    // Where a shown character's button is, for tests.
    QRect charRect(int index) const;
    QWidget* grid() const;

Q_SIGNALS:
    void chosen(char32_t ch);

private:
    void refill();

    std::vector<CharGroup> groups_;
    std::vector<char32_t> recent_;
    QComboBox* group_ = nullptr;
    CharGrid* grid_ = nullptr;
};

} // namespace vextil::art
