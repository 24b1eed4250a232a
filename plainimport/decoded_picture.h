#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A picture decoded by libpng or libjpeg directly into the pixels that Qt's readers and its
// conversion to ARGB32 give, so that the art from it is the same byte for byte. Rows can be
// read on another thread while later ones are still being decoded.
namespace vextil::plainimport {

enum class Decoded {
    Whole,    // the header read (by start) or every row (by finish)
    TooLarge, // refused from the header: only the size is known
    Unsure,   // something Qt may read otherwise, or refuse in its own words: hand it over
};

struct DecodedPicture {
    int width = 0;
    int height = 0;
    // What Qt gives as RGB32 (no transparency), whose alpha bytes the conversion leaves unread.
    bool opaque = true;
    // 0xAARRGGBB, row by row; left unset until decoded, as zeroing it first would cost as long
    // as the averaging of a tenth of it.
    std::unique_ptr<std::uint32_t[]> pixels;

    const std::uint32_t* row(int y) const {
        return pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    std::uint32_t* row(int y) {
        return pixels.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    }
    // Room for width x height pixels.
    void allocate();
    // Row y, once it is in (or decoding has stopped).
    const std::uint32_t* waitForRow(int y) const;
    // The first `count` rows are in.
    void rowsIn(int count);
    // Decoding stopped: nobody waits any longer.
    void stopped() { rowsIn(height); }

private:
    // Waiting readers are woken a band of rows at a time, and only those that wait in that
    // band: waking every reader for every row costs more than the work it hands out.
    static constexpr int kBand = 32;
    std::atomic<int> rowsDone_{0};
    std::unique_ptr<std::atomic<int>[]> bandDone_;
};

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // Reads the header: the size into `picture` and its pixels allocated (unless TooLarge).
    virtual Decoded start(DecodedPicture& picture) = 0;
    // Decodes every row, telling `picture` of each; Unsure when anything went wrong.
    virtual Decoded finish(DecodedPicture& picture) = 0;
};

// The decoder for a file named *.png holding a PNG, or *.jpg / *.jpeg holding a JPEG, the
// formats Qt itself would take it for; nothing for any other file.
std::unique_ptr<PictureDecoder> decoderFor(const std::string& path);

} // namespace vextil::plainimport
