#include "paint/mirror_chars.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vextil::paint {

namespace {

using Pair = std::pair<char32_t, char32_t>;

// Pairs that change into each other when left and right change places.
constexpr std::array kAcross = {
    Pair{U'/', U'\\'},
    Pair{U'(', U')'},
    Pair{U'<', U'>'},
    Pair{U'[', U']'},
    Pair{U'{', U'}'},
    Pair{U'«', U'»'},
    Pair{U'‹', U'›'},
    Pair{U'¬', U'⌐'},
    Pair{U'╱', U'╲'},
    // Half and eighth blocks, quadrants.
    Pair{U'▌', U'▐'},
    Pair{U'▏', U'▕'},
    Pair{U'▘', U'▝'},
    Pair{U'▖', U'▗'},
    Pair{U'▙', U'▟'},
    Pair{U'▛', U'▜'},
    Pair{U'▚', U'▞'},
    // Triangles.
    Pair{U'◢', U'◣'},
    Pair{U'◤', U'◥'},
    Pair{U'◀', U'▶'},
    Pair{U'◄', U'►'},
    Pair{U'◁', U'▷'},
    // Line drawing: light, heavy, double, rounded and mixed corners and tees.
    Pair{U'┌', U'┐'},
    Pair{U'└', U'┘'},
    Pair{U'├', U'┤'},
    Pair{U'┏', U'┓'},
    Pair{U'┗', U'┛'},
    Pair{U'┣', U'┫'},
    Pair{U'╔', U'╗'},
    Pair{U'╚', U'╝'},
    Pair{U'╠', U'╣'},
    Pair{U'╒', U'╕'},
    Pair{U'╓', U'╖'},
    Pair{U'╘', U'╛'},
    Pair{U'╙', U'╜'},
    Pair{U'╞', U'╡'},
    Pair{U'╟', U'╢'},
    Pair{U'╭', U'╮'},
    Pair{U'╰', U'╯'},
    Pair{U'┍', U'┑'},
    Pair{U'┎', U'┒'},
    Pair{U'┕', U'┙'},
    Pair{U'┖', U'┚'},
    Pair{U'┝', U'┥'},
    Pair{U'┠', U'┨'},
    Pair{U'╴', U'╶'},
    Pair{U'╸', U'╺'},
};

// Pairs that change into each other when top and bottom change places.
constexpr std::array kUpDown = {
    Pair{U'/', U'\\'},
    Pair{U'╱', U'╲'},
    Pair{U'¯', U'_'},
    // Half and eighth blocks, quadrants.
    Pair{U'▀', U'▄'},
    Pair{U'▔', U'▁'},
    Pair{U'▘', U'▖'},
    Pair{U'▝', U'▗'},
    Pair{U'▛', U'▙'},
    Pair{U'▜', U'▟'},
    Pair{U'▚', U'▞'},
    // Triangles.
    Pair{U'◢', U'◥'},
    Pair{U'◣', U'◤'},
    Pair{U'▲', U'▼'},
    Pair{U'△', U'▽'},
    // Line drawing.
    Pair{U'┌', U'└'},
    Pair{U'┐', U'┘'},
    Pair{U'┬', U'┴'},
    Pair{U'┏', U'┗'},
    Pair{U'┓', U'┛'},
    Pair{U'┳', U'┻'},
    Pair{U'╔', U'╚'},
    Pair{U'╗', U'╝'},
    Pair{U'╦', U'╩'},
    Pair{U'╒', U'╘'},
    Pair{U'╓', U'╙'},
    Pair{U'╕', U'╛'},
    Pair{U'╖', U'╜'},
    Pair{U'╤', U'╧'},
    Pair{U'╥', U'╨'},
    Pair{U'╭', U'╰'},
    Pair{U'╮', U'╯'},
    Pair{U'┍', U'┕'},
    Pair{U'┎', U'┖'},
    Pair{U'┑', U'┙'},
    Pair{U'┒', U'┚'},
    Pair{U'┯', U'┷'},
    Pair{U'┰', U'┸'},
    Pair{U'╵', U'╷'},
    Pair{U'╹', U'╻'},
};

template <std::size_t N> char32_t lookUp(const std::array<Pair, N>& pairs, char32_t ch) {
    for (const Pair& p : pairs) {
        if (p.first == ch)
            return p.second;
    }
    for (const Pair& p : pairs) {
        if (p.second == ch)
            return p.first;
    }
    return ch;
}

} // namespace

char32_t mirrored(char32_t ch, Flip flip) {
    return flip == Flip::Horizontal ? lookUp(kAcross, ch) : lookUp(kUpDown, ch);
}

} // namespace vextil::paint
