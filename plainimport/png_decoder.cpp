#include "plainimport/png_decoder.h"

#include "picture/import_rows.h"

#include <png.h>

#include <array>
#include <csetjmp>

namespace vextil::plainimport {

namespace {

// How the rows libpng gives become 0xAARRGGBB, following the QImage format Qt's reader picks
// and that format's conversion to ARGB32 or RGB32.
enum class Layout {
    Direct, // 8-bit colour, grey with alpha: libpng gives BGRA, the bytes of 0xAARRGGBB
    Table,  // palette and grey up to 8 bits: one byte a pixel, looked up as in Qt's colour table
    Grey16, // 16-bit grey without tRNS: Qt's Grayscale16
    Deep,   // other 16-bit pictures: RGBA of 16 bits each, Qt's RGBA64 or RGBX64
};

// 16 bits to 8 as Qt converts its 64-bit formats: to the nearest (v / 257, never a tie).
std::uint32_t eightOf(std::uint32_t v) {
    return (v + 128) / 257;
}

std::uint32_t big16(const png_byte* p) {
    return (std::uint32_t{p[0]} << 8) | p[1];
}

extern "C" void onPngError(png_structp png, png_const_charp) {
    std::longjmp(png_jmpbuf(png), 1);
}

// Qt's reader only logs libpng's warnings; the same picture comes out.
extern "C" void onPngWarning(png_structp, png_const_charp) {}

class PngDecoder final : public PictureDecoder {
public:
    explicit PngDecoder(std::FILE* file)
        : file_(file) {}
    ~PngDecoder() override {
        if (png_)
            png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
        std::fclose(file_);
    }

    Decoded start(DecodedPicture& picture) override;
    Decoded finish(DecodedPicture& picture) override;
    bool needsEveryRow() const override { return interlaced_; }

private:
    bool readInfo();
    bool setUp(DecodedPicture& picture);
    void setUpGrey(DecodedPicture& picture, int depth);
    bool setUpPalette(DecodedPicture& picture, int depth);
    bool updateInfo();
    bool readRow(png_byte* into);
    bool readAll(png_byte** rows);
    bool readEnd();
    void place(const png_byte* from, std::uint32_t* to, int width) const;

    std::FILE* file_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    Layout layout_ = Layout::Direct;
    bool interlaced_ = false;
    std::array<std::uint32_t, 256> table_{};
    int tableSize_ = 0;
};

// The calls into libpng, each where its errors jump back to; no C++ object lives across them.
bool PngDecoder::readInfo() {
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_init_io(png_, file_);
#if defined(PNG_SET_OPTION_SUPPORTED) && defined(PNG_MAXIMUM_INFLATE_WINDOW)
    // As Qt's reader sets it, so that the same streams inflate.
    png_set_option(png_, PNG_MAXIMUM_INFLATE_WINDOW, PNG_OPTION_ON);
#endif
    png_read_info(png_, info_);
    return true;
}

bool PngDecoder::updateInfo() {
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_set_interlace_handling(png_);
    png_read_update_info(png_, info_);
    return true;
}

bool PngDecoder::readRow(png_byte* into) {
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_read_row(png_, into, nullptr);
    return true;
}

bool PngDecoder::readAll(png_byte** rows) {
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_read_image(png_, rows);
    return true;
}

bool PngDecoder::readEnd() {
    if (setjmp(png_jmpbuf(png_)))
        return false;
    png_read_end(png_, nullptr);
    return true;
}

void PngDecoder::setUpGrey(DecodedPicture& picture, int depth) {
    png_color_16p trans = nullptr;
    png_bytep alpha = nullptr;
    int count = 0;
    const bool hasTrans = png_get_tRNS(png_, info_, &alpha, &count, &trans) && trans;
    if (depth == 16 && !png_get_valid(png_, info_, PNG_INFO_tRNS)) {
        layout_ = Layout::Grey16;
        return;
    }
    if (depth == 16) {
        png_set_expand(png_);
        png_set_gray_to_rgb(png_);
        layout_ = Layout::Deep;
        picture.opaque = false;
        return;
    }
    layout_ = Layout::Table;
    if (depth < 8)
        png_set_packing(png_);
    tableSize_ = 1 << depth;
    for (int i = 0; i < tableSize_; ++i)
        table_[static_cast<std::size_t>(i)] =
            0xFF000000u | 0x010101u * static_cast<std::uint32_t>(i * 255 / (tableSize_ - 1));
    if (!hasTrans)
        return;
    const int g = trans->gray;
    if (depth == 1) {
        // Qt's two-colour picture keeps the colour of its transparent entry.
        if (g == 0 || g == 1) {
            table_[static_cast<std::size_t>(g)] &= 0x00FFFFFFu;
            picture.opaque = false;
        }
    } else if (g < tableSize_) {
        table_[static_cast<std::size_t>(g)] = 0;
        picture.opaque = false;
    }
}

bool PngDecoder::setUpPalette(DecodedPicture& picture, int depth) {
    png_colorp palette = nullptr;
    int colours = 0;
    if (!png_get_PLTE(png_, info_, &palette, &colours) || colours > 256)
        return false;
    png_bytep alpha = nullptr;
    int alphas = 0;
    png_color_16p trans = nullptr;
    if (!png_get_tRNS(png_, info_, &alpha, &alphas, &trans) || !alpha)
        alphas = 0;
    // Qt's two-colour picture has two entries whatever the palette holds; fewer than two, or
    // more transparency entries than colours, it may read otherwise.
    tableSize_ = depth == 1 ? 2 : colours;
    if (colours < tableSize_ || alphas > colours)
        return false;
    layout_ = Layout::Table;
    png_set_packing(png_);
    for (int i = 0; i < tableSize_; ++i) {
        const png_color& c = palette[i];
        const std::uint32_t a = i < alphas ? alpha[i] : 0xFF;
        table_[static_cast<std::size_t>(i)] =
            (a << 24) | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
        if (a != 0xFF)
            picture.opaque = false;
    }
    // An index past the palette reads as entry 0, as Qt sets it.
    for (int i = tableSize_; i < 256; ++i)
        table_[static_cast<std::size_t>(i)] = table_[0];
    return true;
}

bool PngDecoder::setUp(DecodedPicture& picture) {
    const int depth = png_get_bit_depth(png_, info_);
    const int type = png_get_color_type(png_, info_);
    const bool trns = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;
    interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
    if (type == PNG_COLOR_TYPE_GRAY) {
        setUpGrey(picture, depth);
    } else if (type == PNG_COLOR_TYPE_PALETTE) {
        if (!setUpPalette(picture, depth))
            return false;
    } else if (depth == 16) {
        // 16-bit colour with a tRNS colour Qt reads into a layout that does not fit.
        if (!(type & PNG_COLOR_MASK_ALPHA) && trns)
            return false;
        if (!(type & PNG_COLOR_MASK_ALPHA))
            png_set_filler(png_, 0xFFFF, PNG_FILLER_AFTER);
        if (!(type & PNG_COLOR_MASK_COLOR))
            png_set_gray_to_rgb(png_);
        layout_ = Layout::Deep;
        picture.opaque = !(type & PNG_COLOR_MASK_ALPHA);
    } else {
        png_set_expand(png_);
        if (type == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png_);
        picture.opaque = !(type & PNG_COLOR_MASK_ALPHA) && !trns;
        if (picture.opaque)
            png_set_filler(png_, 0xFF, PNG_FILLER_AFTER);
        png_set_bgr(png_);
        layout_ = Layout::Direct;
    }
    return updateInfo();
}

Decoded PngDecoder::start(DecodedPicture& picture) {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onPngError, onPngWarning);
    if (!png_ || !(info_ = png_create_info_struct(png_)) || !readInfo())
        return Decoded::Unsure;
    const png_uint_32 width = png_get_image_width(png_, info_);
    const png_uint_32 height = png_get_image_height(png_, info_);
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF)
        return Decoded::Unsure;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    const std::int64_t pixels = std::int64_t{width} * height;
    if (pixels > picture::kMaxPixels)
        return Decoded::TooLarge;
    if (!setUp(picture))
        return Decoded::Unsure;
    // Qt's reader allocates at most 256 MiB for its own format, eight bytes a pixel at 16 bits.
    if (layout_ == Layout::Deep && pixels * 8 > 256LL * 1024 * 1024)
        return Decoded::Unsure;
    return Decoded::Whole;
}

void PngDecoder::place(const png_byte* from, std::uint32_t* to, int width) const {
    switch (layout_) {
    case Layout::Direct:
        break;
    case Layout::Table:
        for (int x = 0; x < width; ++x)
            to[x] = table_[from[x]];
        break;
    case Layout::Grey16:
        for (int x = 0; x < width; ++x)
            to[x] = 0xFF000000u | 0x010101u * eightOf(big16(from + 2 * x));
        break;
    case Layout::Deep:
        for (int x = 0; x < width; ++x) {
            const png_byte* p = from + 8 * x;
            to[x] = (eightOf(big16(p + 6)) << 24) | (eightOf(big16(p)) << 16) |
                    (eightOf(big16(p + 2)) << 8) | eightOf(big16(p + 4));
        }
        break;
    }
}

Decoded PngDecoder::finish(DecodedPicture& picture) {
    const std::size_t rowBytes = png_get_rowbytes(png_, info_);
    const int width = picture.width;
    const int height = picture.height;
    const bool direct = layout_ == Layout::Direct;
    if (direct && rowBytes != static_cast<std::size_t>(width) * 4)
        return Decoded::Unsure;
    bool ok = true;
    if (!picture.pixels)
        picture.allocate(interlaced_);
    if (interlaced_) {
        // Every pass fills in all rows: the rows are whole only at the end.
        std::vector<png_byte> bytes(direct ? 0 : rowBytes * static_cast<std::size_t>(height));
        std::vector<png_byte*> rows(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y)
            rows[static_cast<std::size_t>(y)] =
                direct ? reinterpret_cast<png_byte*>(picture.row(y))
                       : bytes.data() + rowBytes * static_cast<std::size_t>(y);
        ok = readAll(rows.data());
        if (ok && !direct)
            for (int y = 0; y < height; ++y)
                place(rows[static_cast<std::size_t>(y)], picture.row(y), width);
    } else {
        std::vector<png_byte> line(direct ? 0 : rowBytes);
        for (int y = 0; ok && y < height; ++y) {
            std::uint32_t* out = picture.rowToFill(y);
            png_byte* into = direct ? reinterpret_cast<png_byte*>(out) : line.data();
            ok = readRow(into);
            if (ok && !direct)
                place(into, out, width);
            picture.rowsIn(y + 1);
        }
    }
    ok = ok && readEnd();
    picture.stopped();
    return ok ? Decoded::Whole : Decoded::Unsure;
}

} // namespace

std::unique_ptr<PictureDecoder> makePngDecoder(std::FILE* file) {
    return std::make_unique<PngDecoder>(file);
}

} // namespace vextil::plainimport
