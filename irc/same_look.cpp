#include "irc/same_look.h"

namespace vextil::irc {

namespace {

// A colour as it shows in one place of a cell. The client's default foreground and default
// background are different colours, so a default colour also says which default it is.
struct Shown {
    Colour colour;
    bool defaultBackground;
    friend bool operator==(const Shown& a, const Shown& b) {
        return a.colour == b.colour &&
               (!a.colour.isDefault() || a.defaultBackground == b.defaultBackground);
    }
};

Shown shownForeground(const Cell& c) {
    return c.reverse ? Shown{c.bg, true} : Shown{c.fg, false};
}

Shown shownBackground(const Cell& c) {
    return c.reverse ? Shown{c.fg, false} : Shown{c.bg, true};
}

} // namespace

bool foregroundShows(const Cell& c) {
    return c.ch != U' ' || c.underline || c.strikethrough;
}

bool sameLook(const Cell& a, const Cell& b) {
    if (a.ch != b.ch || a.underline != b.underline || a.strikethrough != b.strikethrough)
        return false;
    if (!(shownBackground(a) == shownBackground(b)))
        return false;
    if (foregroundShows(a) && !(shownForeground(a) == shownForeground(b)))
        return false;
    if (a.ch != U' ' && (a.bold != b.bold || a.italics != b.italics))
        return false;
    return true;
}

bool sameLook(const Row& a, const Row& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!sameLook(a[i], b[i]))
            return false;
    }
    return true;
}

} // namespace vextil::irc
