#include "plainimport/font_cell.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace vextil::plainimport {

namespace {

struct PatternFree {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct SetFree {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
using Pattern = std::unique_ptr<FcPattern, PatternFree>;

struct FontFile {
    std::string path;
    int index = 0;
};

// The one file of the family's regular upright style, as Qt's font database would pick it
// when the family is there by that very name.
std::optional<FontFile> regularFileOf(const std::string& family) {
    Pattern want(FcPatternCreate());
    FcPatternAddString(want.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(want.get(), FC_WEIGHT, FC_WEIGHT_REGULAR);
    FcPatternAddInteger(want.get(), FC_SLANT, FC_SLANT_ROMAN);
    FcPatternAddInteger(want.get(), FC_WIDTH, FC_WIDTH_NORMAL);
    std::unique_ptr<FcObjectSet, decltype(&FcObjectSetDestroy)> fields(
        FcObjectSetBuild(FC_FILE, FC_INDEX, FC_SCALABLE, nullptr), &FcObjectSetDestroy);
    const std::unique_ptr<FcFontSet, SetFree> found(FcFontList(nullptr, want.get(), fields.get()));
    if (!found || found->nfont != 1)
        return std::nullopt;
    FcPattern* font = found->fonts[0];
    FcChar8* file = nullptr;
    FcBool scalable = FcFalse;
    FontFile out;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch ||
        FcPatternGetBool(font, FC_SCALABLE, 0, &scalable) != FcResultMatch || !scalable)
        return std::nullopt;
    FcPatternGetInteger(font, FC_INDEX, 0, &out.index);
    out.path = reinterpret_cast<const char*>(file);
    return out;
}

// Whether the configuration leaves the advances as designed (no or slight hinting), as Qt then
// measures them; Qt takes full hinting where nothing is said.
bool designAdvances(const std::string& family, const FontFile& file) {
    Pattern want(FcPatternCreate());
    FcPatternAddString(want.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddString(want.get(), FC_FILE, reinterpret_cast<const FcChar8*>(file.path.c_str()));
    FcPatternAddInteger(want.get(), FC_INDEX, file.index);
    FcConfigSubstitute(nullptr, want.get(), FcMatchPattern);
    FcDefaultSubstitute(want.get());
    FcResult result = FcResultNoMatch;
    const Pattern match(FcFontMatch(nullptr, want.get(), &result));
    int style = FC_HINT_FULL;
    if (!match || FcPatternGetInteger(match.get(), FC_HINT_STYLE, 0, &style) != FcResultMatch)
        return false;
    return style == FC_HINT_NONE || style == FC_HINT_SLIGHT;
}

// Qt's rounding of a 26.6 value to whole pixels (halves up).
int rounded(FT_Pos v) {
    return static_cast<int>((v + 32) >> 6);
}

// TrueType and CFF outlines: Qt takes the ascent and descent unrounded (FreeType's own size
// metrics round them to whole pixels); other formats Qt measures otherwise.
bool unroundedMetrics(FT_Face face) {
    const char* format = FT_Get_Font_Format(face);
    return format && (std::strcmp(format, "TrueType") == 0 || std::strcmp(format, "CFF") == 0);
}

std::optional<CellPixels> measure(const FontFile& file, int pixels) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::nullopt;
    std::optional<CellPixels> cell;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.path.c_str(), file.index, &face) == 0) {
        const FT_UInt glyph = FT_Get_Char_Index(face, 'M');
        // Without an 'M' of its own Qt measures another font's.
        if (glyph != 0 && FT_IS_SCALABLE(face) && unroundedMetrics(face) &&
            FT_Set_Char_Size(face, pixels * 64, pixels * 64, 0, 0) == 0 &&
            FT_Load_Glyph(face, glyph, FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) == 0) {
            const FT_Fixed scale = face->size->metrics.y_scale;
            const FT_Pos ascent = FT_MulFix(face->ascender, scale);
            const FT_Pos descent = -FT_MulFix(face->descender, scale);
            // The linear advance is 16.16; Qt keeps it as 26.6.
            const int advance = rounded(face->glyph->linearHoriAdvance >> 10);
            cell =
                CellPixels{std::max(1, advance), std::max(1, rounded(ascent) + rounded(descent))};
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    return cell;
}

} // namespace

std::optional<CellPixels> cellOf(const std::string& family, double pointSize) {
    if (!FcInit())
        return std::nullopt;
    const std::optional<FontFile> file = regularFileOf(family);
    if (!file || !designAdvances(family, *file))
        return std::nullopt;
    // Qt's pixel size at 96 dpi: to a hundredth first, then to whole pixels.
    const double exact = std::floor(pointSize * 96.0 / 72.0 * 100.0 + 0.5) / 100.0;
    return measure(*file, static_cast<int>(std::lround(exact)));
}

} // namespace vextil::plainimport
