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
    // Rows kept at once for a reader that takes each row once and releases it (more than a
    // band, see below); 0 keeps them all. A few dozen rows stay in the processor's cache,
    // where four bytes a pixel of fresh memory would fault in page by page.
    int keepRows = 0;
    // 0xAARRGGBB; left unset until decoded, as zeroing it first would cost as long as the
    // averaging of a tenth of it.
    std::unique_ptr<std::uint32_t[]> pixels;

    const std::uint32_t* row(int y) const { return pixels.get() + offsetOf(y); }
    std::uint32_t* row(int y) { return pixels.get() + offsetOf(y); }
    // Room for the rows, all of them when the decoder needs them all at once (interlacing).
    void allocate(bool everyRow);
    // Row y to decode into, once its room is free.
    std::uint32_t* rowToFill(int y);
    // Row y, once it is in (or decoding has stopped).
    const std::uint32_t* waitForRow(int y) const;
    // The first `count` rows are in.
    void rowsIn(int count);
    // Decoding stopped: nobody waits any longer.
    void stopped() { rowsIn(height); }
    // The reader is done with the first `count` rows.
    void release(int count);

private:
    std::size_t offsetOf(int y) const {
        return static_cast<std::size_t>(kept_ < height ? y % kept_ : y) *
               static_cast<std::size_t>(width);
    }
    // Waiting readers are woken a band of rows at a time, and only those that wait in that
    // band: waking every reader for every row costs more than the work it hands out.
    static constexpr int kBand = 32;
    int kept_ = 0;
    std::atomic<int> rowsDone_{0};
    std::atomic<int> released_{0};
    std::unique_ptr<std::atomic<int>[]> bandDone_;
};

class PictureDecoder {
public:
    virtual ~PictureDecoder() = default;
    // Reads the header: the size and transparency into `picture`.
    virtual Decoded start(DecodedPicture& picture) = 0;
    // Whether every row must be in memory at once (interlaced rows come in passes).
    virtual bool needsEveryRow() const = 0;
    // Decodes every row (allocating them first unless that was done), telling `picture` of
    // each; Unsure when anything went wrong.
    virtual Decoded finish(DecodedPicture& picture) = 0;
};

// The decoder for a file named *.png holding a PNG, or *.jpg / *.jpeg holding a JPEG, the
// formats Qt itself would take it for; nothing for any other file.
std::unique_ptr<PictureDecoder> decoderFor(const std::string& path);

} // namespace vextil::plainimport
