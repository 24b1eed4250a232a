#pragma once

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// FIGlet (.flf) and TOIlet (.tlf) fonts: a header, comment lines, then each character as rows of
// sub-characters closed by end marks. Each kind is drawn by the rules of its own program (figlet
// for .flf, toilet for .tlf), so that a banner looks as those programs set it.
namespace vextil::banner {

enum class Rules {
    Figlet, // a "flf2a" font
    Toilet, // a "tlf2a" font
};

struct Glyph {
    char32_t code = 0;
    std::vector<std::u32string> rows; // end marks removed; hard blanks as they are (figlet) or
                                      // U+00A0 (toilet)
    int width = 0;
};

struct FigFont {
    Rules rules = Rules::Figlet;
    char32_t hardblank = U'$';
    int height = 1;
    int maxLength = 1;
    int oldLayout = 0;
    std::optional<int> fullLayout;
    int printDirection = 0;    // 1: right to left
    std::vector<Glyph> glyphs; // in the order of the file

    // The glyph the program draws for `c`: figlet takes a character's last definition, toilet
    // its first; nothing when the font lacks it.
    const Glyph* find(char32_t c) const;
};

struct FontRead {
    std::optional<FigFont> font;
    QString error; // why the bytes are not a font
};

// A font from its bytes (not compressed). `name` names it in the error.
FontRead readFont(std::string_view bytes, const QString& name);

// A font from its file, which may be a zip archive holding it (as TOIlet ships some).
FontRead loadFont(const QString& path);

} // namespace vextil::banner
