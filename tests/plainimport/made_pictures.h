#pragma once

// Small pictures of every PNG colour type and bit depth (with and without tRNS, interlaced or
// not) and JPEGs in colour, grey and CMYK, written by libpng and libjpeg themselves so that
// each is exactly the kind it says.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <jpeglib.h>
#include <string>
#include <vector>

namespace vextil::testing {

struct PngKind {
    int type = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    bool trns = false;
    bool interlaced = false;
    int paletteSize = 0; // for palette pictures; indices past it may occur
};

struct NamedPngKind {
    std::string name;
    PngKind kind;
};

// Every colour type and depth, with and without tRNS, plain and interlaced: Qt's reader takes
// each into a format of its own (Mono, Indexed8, Grayscale8/16, RGB(A)64, ARGB32) before the
// conversion to ARGB32. And indices past the palette's end, which read as its first entry.
inline std::vector<NamedPngKind> everyPngKind() {
    std::vector<NamedPngKind> all;
    for (bool interlaced : {false, true}) {
        const std::string il = interlaced ? " interlaced" : "";
        auto add = [&](const std::string& name, const PngKind& kind) {
            all.push_back({name + il, kind});
        };
        for (int depth : {1, 2, 4, 8, 16})
            for (bool trns : {false, true})
                add("grey " + std::to_string(depth) + (trns ? " tRNS" : ""),
                    {PNG_COLOR_TYPE_GRAY, depth, trns, interlaced});
        for (int depth : {1, 2, 4, 8})
            for (bool trns : {false, true})
                add("palette " + std::to_string(depth) + (trns ? " tRNS" : ""),
                    {PNG_COLOR_TYPE_PALETTE, depth, trns, interlaced, 1 << depth});
        for (int depth : {8, 16}) {
            const std::string d = " " + std::to_string(depth);
            add("rgb" + d, {PNG_COLOR_TYPE_RGB, depth, false, interlaced});
            add("grey alpha" + d, {PNG_COLOR_TYPE_GRAY_ALPHA, depth, false, interlaced});
            add("rgba" + d, {PNG_COLOR_TYPE_RGB_ALPHA, depth, false, interlaced});
        }
        add("rgb 8 tRNS", {PNG_COLOR_TYPE_RGB, 8, true, interlaced});
    }
    all.push_back({"palette 8, 200 colours", {PNG_COLOR_TYPE_PALETTE, 8, true, false, 200}});
    all.push_back({"palette 4, 3 colours", {PNG_COLOR_TYPE_PALETTE, 4, false, false, 3}});
    return all;
}

// Samples from a fixed sequence, so every run makes the same picture.
class Samples {
public:
    unsigned next(unsigned below) {
        seed_ = seed_ * 1664525u + 1013904223u;
        return (seed_ >> 8) % below;
    }

private:
    unsigned seed_ = 12345;
};

inline int channelsOf(int type) {
    switch (type) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}

// A width x height PNG of that kind at path; the tRNS colour (or grey) is the first pixel's, so
// that it occurs.
inline bool writePng(const QString& path, const PngKind& kind, int width = 37, int height = 29) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, kind.depth, kind.type,
                 kind.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    Samples s;
    const int channels = channelsOf(kind.type);
    const unsigned top = 1u << kind.depth;
    std::vector<std::vector<unsigned>> values(static_cast<std::size_t>(height));
    for (auto& row : values)
        for (int i = 0; i < width * channels; ++i)
            row.push_back(s.next(top));
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    if (kind.type == PNG_COLOR_TYPE_PALETTE) {
        for (int i = 0; i < kind.paletteSize; ++i)
            palette.push_back({static_cast<png_byte>(s.next(256)),
                               static_cast<png_byte>(s.next(256)),
                               static_cast<png_byte>(s.next(256))});
        png_set_PLTE(png, info, palette.data(), kind.paletteSize);
        // Indices past the palette are written as they are.
        png_set_check_for_invalid_index(png, 0);
        if (kind.trns) {
            for (int i = 0; i < std::min(kind.paletteSize, 5); ++i)
                alphas.push_back(static_cast<png_byte>(i == 0 ? 0 : s.next(256)));
            png_set_tRNS(png, info, alphas.data(), static_cast<int>(alphas.size()), nullptr);
        }
    } else if (kind.trns) {
        png_color_16 colour{};
        const std::vector<unsigned>& first = values[0];
        colour.gray = static_cast<png_uint_16>(first[0]);
        if (channels >= 3) {
            colour.red = static_cast<png_uint_16>(first[0]);
            colour.green = static_cast<png_uint_16>(first[1]);
            colour.blue = static_cast<png_uint_16>(first[2]);
        }
        // The transparent value occurs more than once.
        for (auto& row : values)
            for (int c = 0; c < channels; ++c)
                row[static_cast<std::size_t>(c)] = first[static_cast<std::size_t>(c)];
        png_set_tRNS(png, info, nullptr, 0, &colour);
    }
    png_write_info(png, info);
    if (kind.depth < 8)
        png_set_packing(png);
    const int bytesPerSample = kind.depth == 16 ? 2 : 1;
    std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));
    std::vector<png_bytep> pointers;
    for (int y = 0; y < height; ++y) {
        auto& out = rows[static_cast<std::size_t>(y)];
        for (unsigned v : values[static_cast<std::size_t>(y)]) {
            if (bytesPerSample == 2)
                out.push_back(static_cast<png_byte>(v >> 8));
            out.push_back(static_cast<png_byte>(v & 0xFF));
        }
        pointers.push_back(out.data());
    }
    png_write_image(png, pointers.data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0;
}

enum class JpegKind { Colour, Grey, Cmyk };

inline bool writeJpeg(const QString& path, JpegKind kind, int width = 41, int height = 27) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, f);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = kind == JpegKind::Grey ? 1 : kind == JpegKind::Cmyk ? 4 : 3;
    info.in_color_space = kind == JpegKind::Grey   ? JCS_GRAYSCALE
                          : kind == JpegKind::Cmyk ? JCS_CMYK
                                                   : JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 85, TRUE);
    jpeg_start_compress(&info, TRUE);
    Samples s;
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width * info.input_components));
    while (info.next_scanline < info.image_height) {
        // Smooth with some noise, as a photograph is.
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<JSAMPLE>((i * 7 + info.next_scanline * 5 + s.next(40)) % 256);
        JSAMPROW p = row.data();
        jpeg_write_scanlines(&info, &p, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::fclose(f) == 0;
}

inline void putBig32(QByteArray& out, quint32 v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.append(static_cast<char>((v >> shift) & 0xFF));
}

inline void putChunk(QByteArray& out, const char* type, const QByteArray& data) {
    putBig32(out, static_cast<quint32>(data.size()));
    const QByteArray typed = QByteArray(type) + data;
    out += typed;
    putBig32(out, static_cast<quint32>(
                      png_uint_32(crc32(0, reinterpret_cast<const Bytef*>(typed.constData()),
                                        static_cast<uInt>(typed.size())))));
}

// A PNG's header of a width x height picture and a start of its data, no more: enough for a
// reader to tell its size.
inline QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    QByteArray out("\x89PNG\r\n\x1a\n", 8);
    QByteArray ihdr;
    putBig32(ihdr, width);
    putBig32(ihdr, height);
    ihdr.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, deflate, no filter, no interlace
    putChunk(out, "IHDR", ihdr);
    putChunk(out, "IDAT", QByteArray("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9));
    putChunk(out, "IEND", QByteArray());
    return out;
}

} // namespace vextil::testing
