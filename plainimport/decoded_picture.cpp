/*
 * Passes rows from the thread that decodes a picture to one that reads it, and picks the decoder
 * for a path. After allocate, the decoder takes a row's place from rowToFill, writes it and
 * reports it with rowsIn, while the reader calls waitForRow and then release. When fewer rows are
 * kept than the picture has, the buffer is a ring, and a reader that does not release its rows
 * stalls the decoder.
 */
#include "plainimport/decoded_picture.h"

#include "plainimport/jpeg_decoder.h"
#include "plainimport/png_decoder.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace vextil::plainimport {

void DecodedPicture::allocate(bool everyRow) {
    // With fewer rows than a band, the decoder could wait for room while the reader waits for that
    // band to fill. So a keepRows of 16 keeps the whole picture, while 48 makes a ring of 48 rows.
    kept_ = everyRow || keepRows <= kBand ? height : std::min(height, keepRows);
    pixels.reset(
        new std::uint32_t[static_cast<std::size_t>(width) * static_cast<std::size_t>(kept_)]);
    bandDone_ = std::make_unique<std::atomic<int>[]>(static_cast<std::size_t>(height / kBand + 1));
}

std::uint32_t* DecodedPicture::rowToFill(int y) {
    // Row y takes the place of row y - kept_, which must be released first: with 48 kept, row 50
    // waits until released_ is at least 3.
    if (kept_ < height)
        for (int free = released_.load(std::memory_order_acquire); free <= y - kept_;
             free = released_.load(std::memory_order_acquire))
            released_.wait(free, std::memory_order_acquire);
    return row(y);
}

void DecodedPicture::release(int count) {
    released_.store(count, std::memory_order_release);
    // The decoder waits for a row's room a band or more ahead of the reader.
    if (count % kBand == 0 || count == height)
        released_.notify_all();
}

const std::uint32_t* DecodedPicture::waitForRow(int y) const {
    if (rowsDone_.load(std::memory_order_acquire) > y)
        return row(y);
    const std::atomic<int>& band = bandDone_[static_cast<std::size_t>(y / kBand)];
    while (band.load(std::memory_order_acquire) == 0)
        band.wait(0, std::memory_order_acquire);
    return row(y);
}

void DecodedPicture::rowsIn(int count) {
    const int before = rowsDone_.exchange(count, std::memory_order_acq_rel);
    // Every band now whole, or all of them when decoding stops.
    const int last = count >= height ? height / kBand : count / kBand - 1;
    // Going from 31 to 32 rows marks band 0. Stopping after 40 of 100 rows marks bands 1 to 3,
    // which also wakes readers of rows that never came.
    for (int b = before / kBand; b <= last; ++b) {
        bandDone_[static_cast<std::size_t>(b)].store(1, std::memory_order_release);
        bandDone_[static_cast<std::size_t>(b)].notify_all();
    }
}

namespace {

// The file's name ends in .SUFFIX (any case), as Qt's reader is chosen by the suffix first.
bool endsIn(const std::string& path, const char* suffix) {
    const std::size_t slash = path.rfind('/');
    const std::string name = path.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0)
        return false;
    std::string end = name.substr(dot + 1);
    std::transform(end.begin(), end.end(), end.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return end == suffix;
}

} // namespace

std::unique_ptr<PictureDecoder> decoderFor(const std::string& path) {
    const bool png = endsIn(path, "png");
    const bool jpeg = endsIn(path, "jpg") || endsIn(path, "jpeg");
    struct stat info {};
    // Anything but a plain file with bytes in it Qt refuses in its own words.
    if ((!png && !jpeg) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size == 0)
        return nullptr;
    std::FILE* file = std::fopen(path.c_str(), "rbe");
    if (!file)
        return nullptr;
    unsigned char head[8] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, file);
    std::rewind(file);
    constexpr unsigned char kPng[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // Name and content must agree: a JPEG named x.png gets no decoder.
    if (png && got == 8 && std::memcmp(head, kPng, 8) == 0)
        return makePngDecoder(file);
    if (jpeg && got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF)
        return makeJpegDecoder(file);
    std::fclose(file);
    return nullptr;
}

} // namespace vextil::plainimport
