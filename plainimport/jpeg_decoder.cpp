/*
 * Decodes a JPEG through libjpeg into 0xAARRGGBB rows, giving up with Unsure where Qt's result
 * might differ. start reads the header and settles the size; finish then decodes line by line into
 * the picture, which another thread may already be reading. Errors from libjpeg come back as a
 * jump and warnings as a flag, both kept in error_, and the two end up in the returned verdict.
 */
#include "plainimport/jpeg_decoder.h"

#include "picture/import_rows.h"

#include <csetjmp>
#include <cstring>
// jpeglib.h needs FILE and size_t first.
#include <jpeglib.h>

namespace vextil::plainimport {

namespace {

// Derives from libjpeg's error manager so that the callbacks can cast info->err back to it and
// reach the two extra fields.
struct ErrorJump : jpeg_error_mgr {
    std::jmp_buf jump;
    bool warned = false;
};

// libjpeg expects this handler not to return. The jump lands in the setjmp of the method that made
// the call, which then returns false.
extern "C" void onJpegError(j_common_ptr info) {
    std::longjmp(static_cast<ErrorJump*>(info->err)->jump, 1);
}

// A warning (a damaged stream, data cut short) means libjpeg made up part of the picture; Qt
// may fill it in otherwise.
extern "C" void onJpegMessage(j_common_ptr info, int level) {
    // Warnings come with level -1; trace messages, from 0 up, are dropped.
    if (level < 0)
        static_cast<ErrorJump*>(info->err)->warned = true;
}

class JpegDecoder final : public PictureDecoder {
public:
    explicit JpegDecoder(std::FILE* file)
        : file_(file) {
        // jpeg_std_error fills in every handler, so the two replacements must come after it.
        // info_.err has to be set before the decompressor is created, as creation can already
        // report an error.
        info_.err = jpeg_std_error(&error_);
        error_.error_exit = onJpegError;
        error_.emit_message = onJpegMessage;
    }
    ~JpegDecoder() override {
        if (created_)
            jpeg_destroy_decompress(&info_);
        std::fclose(file_);
    }

    Decoded start(DecodedPicture& picture) override;
    Decoded finish(DecodedPicture& picture) override;
    bool needsEveryRow() const override { return false; }

private:
    bool readHeader();
    bool startDecompress();
    bool readRow(JSAMPROW row);
    bool finishDecompress();
    bool hasExif() const;

    std::FILE* file_;
    jpeg_decompress_struct info_{};
    ErrorJump error_{};
    bool created_ = false;
};

// This and the next three methods each call setjmp anew, because a jump buffer is dead once the
// function that set it returns. They hold no locals with destructors, which a longjmp would skip.
bool JpegDecoder::readHeader() {
    if (setjmp(error_.jump))
        return false;
    jpeg_create_decompress(&info_);
    created_ = true;
    jpeg_stdio_src(&info_, file_);
    // Must precede jpeg_read_header, or the APP1 markers that hasExif looks through would be
    // discarded.
    jpeg_save_markers(&info_, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&info_, TRUE);
    // Fills in the output size and component count, which start needs before decompression has
    // begun.
    jpeg_calc_output_dimensions(&info_);
    return true;
}

bool JpegDecoder::startDecompress() {
    if (setjmp(error_.jump))
        return false;
    jpeg_start_decompress(&info_);
    return true;
}

bool JpegDecoder::readRow(JSAMPROW row) {
    if (setjmp(error_.jump))
        return false;
    return jpeg_read_scanlines(&info_, &row, 1) == 1;
}

bool JpegDecoder::finishDecompress() {
    if (setjmp(error_.jump))
        return false;
    jpeg_finish_decompress(&info_);
    return true;
}

// Exif data may ask for the picture turned or mirrored, which Qt's reader can apply.
bool JpegDecoder::hasExif() const {
    for (jpeg_saved_marker_ptr m = info_.marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1 && m->data_length >= 6 &&
            std::memcmp(m->data, "Exif\0\0", 6) == 0)
            return true;
    return false;
}

Decoded JpegDecoder::start(DecodedPicture& picture) {
    if (!readHeader() || error_.warned || hasExif())
        return Decoded::Unsure;
    picture.width = static_cast<int>(info_.output_width);
    picture.height = static_cast<int>(info_.output_height);
    if (picture.width <= 0 || picture.height <= 0)
        return Decoded::Unsure;
    // Multiplied in 64 bits: 50000 x 50000 is 2.5 billion, past a 32-bit int. The size is already
    // stored, so the caller knows it even when refused.
    if (std::int64_t{picture.width} * picture.height > picture::kMaxPixels)
        return Decoded::TooLarge;
    // Grey, YCbCr or RGB and (as CMYK) CMYK or YCCK: what Qt's reader takes.
    const bool cmyk = info_.out_color_space == JCS_CMYK;
    if (info_.output_components != 1 && info_.output_components != 3 &&
        !(cmyk && info_.output_components == 4))
        return Decoded::Unsure;
    picture.opaque = true;
    return Decoded::Whole;
}

Decoded JpegDecoder::finish(DecodedPicture& picture) {
    const int width = picture.width;
    const int components = info_.output_components;
    const bool cmyk = info_.out_color_space == JCS_CMYK;
    std::vector<JSAMPLE> line(static_cast<std::size_t>(width) * components);
    // A caller with a reader on another thread allocates beforehand, since waitForRow needs the
    // buffer and band flags to exist.
    if (!picture.pixels)
        picture.allocate(false);
    bool ok = startDecompress();
    for (int y = 0; ok && y < picture.height; ++y) {
        ok = readRow(line.data());
        std::uint32_t* out = picture.rowToFill(y);
        const JSAMPLE* in = line.data();
        for (int x = 0; ok && x < width; ++x, in += components) {
            // Grey is copied into all three channels by the multiplication: 0x80 becomes 0x808080.
            // For CMYK each ink is scaled by black: 200 with a black of 128 gives 25600 / 255 =
            // 100.
            if (components == 1)
                out[x] = 0xFF000000u | 0x010101u * in[0];
            else if (!cmyk)
                out[x] = 0xFF000000u | (std::uint32_t{in[0]} << 16) | (std::uint32_t{in[1]} << 8) |
                         in[2];
            else // as Qt converts it, taking the values as Adobe writes them (inverted)
                out[x] = 0xFF000000u | (std::uint32_t(in[3] * in[0] / 255) << 16) |
                         (std::uint32_t(in[3] * in[1] / 255) << 8) |
                         std::uint32_t(in[3] * in[2] / 255);
        }
        picture.rowsIn(y + 1);
    }
    // Finishing can still raise a warning, so the flag is read after it. A failed row skips
    // finishing, which libjpeg treats as an error while lines remain.
    ok = ok && finishDecompress() && !error_.warned;
    // Needed on failure too, or readers of the remaining rows would wait forever. They may then
    // see unset pixels, so what they made of them counts only if the result is Whole.
    picture.stopped();
    return ok ? Decoded::Whole : Decoded::Unsure;
}

} // namespace

std::unique_ptr<PictureDecoder> makeJpegDecoder(std::FILE* file) {
    return std::make_unique<JpegDecoder>(file);
}

} // namespace vextil::plainimport
