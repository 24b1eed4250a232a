#include "plainimport/quick_import.h"

#include "picture/art_text.h"
#include "picture/import_rows.h"
#include "plainimport/decoded_picture.h"
#include "plainimport/font_cell.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <thread>

extern char** environ;

namespace vextil::plainimport {

namespace {

constexpr int kDone = 0;
constexpr int kFileError = 3;

struct Request {
    std::string image;
    std::map<std::string, std::string> options;
};

bool takesValue(const std::string& name) {
    for (const char* n : {"o", "width", "height", "cells", "colours", "dither", "brightness",
                          "contrast", "saturation", "nick", "channel"})
        if (name == n)
            return true;
    return false;
}

// The arguments in the plain forms only (IMAGE, -o V, --name V, --name=V), each option once.
std::optional<Request> requestOf(int argc, char* argv[]) {
    if (argc < 2 || std::strcmp(argv[1], "import") != 0)
        return std::nullopt;
    Request r;
    bool haveImage = false;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        std::string name;
        std::optional<std::string> value;
        if (a == "-o") {
            name = "o";
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            const std::size_t eq = a.find('=');
            name = a.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
            if (eq != std::string::npos)
                value = a.substr(eq + 1);
        } else if (!a.empty() && a[0] != '-' && !haveImage) {
            r.image = a;
            haveImage = true;
            continue;
        } else {
            return std::nullopt;
        }
        if (!takesValue(name) || r.options.count(name))
            return std::nullopt;
        if (!value) {
            if (++i >= argc)
                return std::nullopt;
            value = argv[i];
        }
        r.options[name] = *value;
    }
    if (!haveImage)
        return std::nullopt;
    return r;
}

// A number as the command line reads it, within [low, high].
std::optional<int> numberIn(const std::string& text, int low, int high) {
    const std::size_t digits = text.size() - (text.starts_with('-') ? 1 : 0);
    if (digits == 0 || digits > 4 ||
        text.find_first_not_of("0123456789", text.size() - digits) != std::string::npos)
        return std::nullopt;
    const int v = std::atoi(text.c_str());
    if (v < low || v > high)
        return std::nullopt;
    return v;
}

template <typename T>
std::optional<T> named(const Request& r, const char* option, T fallback,
                       std::initializer_list<std::pair<const char*, T>> names) {
    const auto it = r.options.find(option);
    if (it == r.options.end())
        return fallback;
    for (const auto& [name, value] : names)
        if (it->second == name)
            return value;
    return std::nullopt;
}

// The choices, when every option is one the command takes as given; nothing for a wrong one
// (the command line tells it) or one left to its default that needs the settings (the width).
std::optional<picture::ImportChoices> choicesOf(const Request& r) {
    using picture::CellKind;
    using picture::Dither;
    using picture::PaletteChoice;
    const auto cells = named(r, "cells", CellKind::HalfBlocks,
                             {{"whole", CellKind::Whole},
                              {"half", CellKind::HalfBlocks},
                              {"quadrants", CellKind::Quadrants}});
    const auto colours = named(r, "colours", PaletteChoice::Classic16,
                               {{"16", PaletteChoice::Classic16}, {"99", PaletteChoice::All99}});
    const auto dither = named(r, "dither", Dither::ErrorDiffusion,
                              {{"none", Dither::None},
                               {"ordered", Dither::Ordered},
                               {"diffusion", Dither::ErrorDiffusion}});
    if (!cells || !colours || !dither || !r.options.count("width") || r.options.at("o") != "-")
        return std::nullopt;
    picture::ImportChoices c;
    c.convert.cells = *cells;
    c.convert.palette = *colours;
    c.convert.dither = *dither;
    for (auto [name, field] : {std::pair{"brightness", &c.convert.adjust.brightness},
                               std::pair{"contrast", &c.convert.adjust.contrast},
                               std::pair{"saturation", &c.convert.adjust.saturation}}) {
        if (!r.options.count(name))
            continue;
        const std::optional<int> v = numberIn(r.options.at(name), -100, 100);
        if (!v)
            return std::nullopt;
        *field = *v;
    }
    if (r.options.count("height")) {
        const std::optional<int> h = numberIn(r.options.at("height"), 1, 1000);
        if (!h)
            return std::nullopt;
        c.keepAspect = false;
        c.height = *h;
    }
    const std::optional<int> w = numberIn(r.options.at("width"), 1, 400);
    if (!w)
        return std::nullopt;
    c.width = *w;
    return c;
}

// Qt reads its environment for the screen's resolution, scaling, plugins and fonts; with
// any of it set (or its notes asked for) the command line runs.
bool plainEnvironment() {
    if (std::getenv("VEXTIL_DEBUG"))
        return false;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_", 3) == 0 && std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            return false;
    return true;
}

picture::PixelRows rowsOf(int width, int height, const std::uint32_t* pixels) {
    picture::PixelRows rows;
    rows.width = width;
    rows.height = height;
    rows.row = [=](int y) { return pixels + static_cast<std::size_t>(y) * width; };
    return rows;
}

// The grid filled from the row sums on a thread of its own while the cells are chosen from the
// rows already in: the same averages, the same transparency and the same order of choices as
// importRows gives.
std::vector<std::string> convertAsRowsCome(const picture::RowSums& sums,
                                           const DecodedPicture& picture,
                                           const picture::ImportChoices& chosen, int width,
                                           int height) {
    picture::SubPixelGrid grid;
    grid.width = width;
    grid.height = height;
    grid.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::atomic<int> ready{0};
    const std::jthread down([&] {
        int before = 0;
        sums.downInto(grid, [&](int rows) {
            // A picture without transparency covers every sub-cell whole.
            if (picture.opaque)
                for (std::size_t i = static_cast<std::size_t>(before) * width;
                     i < static_cast<std::size_t>(rows) * width; ++i)
                    grid.pixels[i].alpha = 1;
            before = rows;
            ready.store(rows, std::memory_order_release);
            ready.notify_all();
        });
    });
    // Each row of cells written out (as writeArt writes it) as soon as it is made.
    const int cellRows = height / picture::subCellsOf(chosen.convert.cells).down;
    std::vector<std::string> lines(static_cast<std::size_t>(cellRows));
    const irc::Target target = picture::targetFor(chosen.convert.cells);
    picture::convert(
        grid, chosen.convert,
        [&](int rows) {
            for (int seen = ready.load(std::memory_order_acquire); seen < rows;
                 seen = ready.load(std::memory_order_acquire))
                ready.wait(seen, std::memory_order_acquire);
        },
        [&](int cy, const irc::Row& row) {
            lines[static_cast<std::size_t>(cy)] = irc::writeLine(row, target);
        });
    return lines;
}

std::string fileNameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return path.substr(slash == std::string::npos ? 0 : slash + 1);
}

bool ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

int tooLarge(const std::string& path, const DecodedPicture& picture) {
    const std::string text =
        "vextil32: " + picture::tooLargeText(fileNameOf(path), picture.width, picture.height) +
        "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    return kFileError;
}

int written(const picture::ImportedArt& art) {
    // A document's own line ends, and one after the last line as a saved document has.
    const std::string bytes = picture::joinLines(art.lines, "\r\n") + "\r\n";
    int status = kDone;
    if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) != bytes.size() ||
        std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("vextil32: standard output could not be written\n", stderr);
        status = kFileError;
    }
#ifndef __SANITIZE_ADDRESS__
    // The output is out: giving back megabytes of rows and sums, and the libraries' teardown,
    // would only delay the end the caller waits for. A sanitized build still does, for its
    // check of leaks.
    std::fflush(nullptr);
    std::_Exit(status);
#endif
    return status;
}

} // namespace

std::optional<int> runQuickImport(int argc, char* argv[]) {
    const std::optional<Request> request = requestOf(argc, argv);
    if (!request || !request->options.count("o") || !plainEnvironment())
        return std::nullopt;
    std::optional<picture::ImportChoices> choices = choicesOf(*request);
    const std::unique_ptr<PictureDecoder> decoder = choices ? decoderFor(request->image) : nullptr;
    if (!decoder)
        return std::nullopt;
    DecodedPicture picture;
    const Decoded header = decoder->start(picture);
    if (header == Decoded::TooLarge && ascii(request->image))
        return tooLarge(request->image, picture);
    if (header != Decoded::Whole)
        return std::nullopt;
    picture::ImportChoices& chosen = *choices;
    const QSize working = picture::workingSize(picture.width, picture.height);
    const bool whole = working == QSize(picture.width, picture.height);
    // While the rows are decoded here, the font's cell is found (fontconfig's start takes
    // milliseconds), each row is summed across the grid's columns as it comes (which needs no
    // cell height), and once the cell is known the sums go down into the grid's rows and the
    // rows of cells are chosen as their sub-cells come in. A larger picture is averaged down
    // first, once all of it is in.
    const picture::SubCells sub = picture::subCellsOf(chosen.convert.cells);
    const int columns = std::max(1, chosen.width) * sub.across;
    picture::RowSums sums(picture.width, picture.height, whole ? columns : 0);
    std::optional<CellPixels> cell;
    std::vector<std::string> lines;
    Decoded rows = Decoded::Unsure;
    // Each row is summed across once; only a larger picture needs all of them. Allocated
    // before the threads that wait for rows start.
    picture.keepRows = whole ? 64 : 0;
    picture.allocate(decoder->needsEveryRow());
    {
        const std::jthread across([&] {
            for (int y = 0; whole && y < picture.height; ++y) {
                sums.add(y, picture.waitForRow(y));
                picture.release(y + 1);
            }
        });
        const std::jthread converting([&] {
            cell = cellOf(kArtFamily, kArtPointSize);
            if (cell && whole) {
                chosen.cellSize = QSize(cell->width, cell->height);
                lines = convertAsRowsCome(
                    sums, picture, chosen, columns,
                    picture::cellRowsOf(picture.width, picture.height, chosen) * sub.down);
            }
        });
        rows = decoder->finish(picture);
    }
    if (rows != Decoded::Whole || !cell)
        return std::nullopt;
    chosen.cellSize = QSize(cell->width, cell->height);
    if (whole) {
        picture::ImportedArt art;
        art.lines = std::move(lines);
        return written(art);
    }
    const std::vector<std::uint32_t> small =
        picture::averagedDown(rowsOf(picture.width, picture.height, picture.pixels.get()),
                              working.width(), working.height());
    return written(picture::importRows(rowsOf(working.width(), working.height(), small.data()),
                                       picture.opaque, chosen));
}

} // namespace vextil::plainimport
