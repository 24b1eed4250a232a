// Art from pictures against the converters artists use today, at the same width and the same
// grid of cells: libcaca's `img2txt -f irc` and `chafa -c 16` with half blocks (and with
// quadrants). The metric: the picture averaged over each sub-cell (a half or a quadrant of a
// cell) in linear light, against what the art shows there as the art window draws it (IRC's
// palette, light client colours), both blurred by one sub-cell, mean CIEDE2000; lower is
// better. Then the time to convert a 1000 x 1000 picture at 80 cells, against img2txt's: in
// process, and `vextil32 import` as a whole process.
//
// Pictures: ImageMagick's built-in wizard:, logo: and rose:, and matplotlib's sample photo
// and drawing (python-matplotlib-data, which tools/setup.sh installs). A missing peer prints
// "-"; a missing picture is left out.
#include "bench/picture/peer_art.h"
#include "cells/cell_renderer.h"
#include "irc/palette.h"
#include "picture/art_text.h"
#include "picture/picture_file.h"
#include "picture/picture_import.h"
#include "picture/sub_pixels.h"
#include "ui/art_font.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

using namespace vextil;
using namespace vextil::picture;

namespace {

PixelRows rowsOf(const QImage& image) {
    return {image.width(), image.height(), [&image](int y) {
                return reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
            }};
}

// Each sub-cell the mean of the 3 x 3 around it (edges repeated), in linear light.
SubPixelGrid blurred(const SubPixelGrid& g) {
    SubPixelGrid out = g;
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) {
            Linear sum;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const SubPixel& p = g.at(std::clamp(x + dx, 0, g.width - 1),
                                             std::clamp(y + dy, 0, g.height - 1));
                    sum.r += p.colour.r;
                    sum.g += p.colour.g;
                    sum.b += p.colour.b;
                }
            out.at(x, y).colour = {sum.r / 9, sum.g / 9, sum.b / 9};
        }
    return out;
}

double meanDeltaE(const SubPixelGrid& a, const SubPixelGrid& b) {
    const SubPixelGrid ba = blurred(a);
    const SubPixelGrid bb = blurred(b);
    double sum = 0;
    for (std::size_t i = 0; i < ba.pixels.size(); ++i)
        sum += ciede2000(cielab(ba.pixels[i].colour), cielab(bb.pixels[i].colour));
    return sum / static_cast<double>(ba.pixels.size());
}

// What the rows show, drawn as the art window draws them, averaged over the sub-cells.
SubPixelGrid shown(const cells::CellRenderer& renderer, const std::vector<irc::Row>& rows, int cols,
                   int cellRows, SubCells sub) {
    const QSize cell = renderer.cellSize();
    QImage canvas(cols * cell.width(), cellRows * cell.height(), QImage::Format_ARGB32);
    canvas.fill(renderer.rgb(irc::Colour::none(), false));
    std::vector<cells::ShownLine> lines;
    for (int r = 0; r < cellRows && r < static_cast<int>(rows.size()); ++r) {
        cells::ShownLine l;
        l.row = rows[static_cast<std::size_t>(r)];
        if (static_cast<int>(l.row.size()) > cols)
            l.row.resize(static_cast<std::size_t>(cols));
        lines.push_back(std::move(l));
    }
    if (!lines.empty()) {
        QPainter p(&canvas);
        p.drawImage(0, 0, renderer.render(lines));
    }
    const QImage image = canvas.convertToFormat(QImage::Format_ARGB32);
    return averageOver(rowsOf(image), cols * sub.across, cellRows * sub.down);
}

struct Picture {
    QString name;
    QString path;
    QImage image;
};

std::vector<Picture> pictures(const QTemporaryDir& dir) {
    const std::pair<const char*, const char*> sources[] = {
        {"wizard", "wizard:"},
        {"logo", "logo:"},
        {"rose", "rose:"},
        {"hopper", "/usr/share/matplotlib/mpl-data/sample_data/grace_hopper.jpg"},
        {"present", "/usr/share/matplotlib/mpl-data/sample_data/Minduka_Present_Blue_Pack.png"},
    };
    std::vector<Picture> out;
    for (const auto& [name, source] : sources) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".png"));
        // Flattened on white, the light client's default background, for every converter.
        if (!bench::runPeer(QStringLiteral("convert"),
                            {QString::fromLatin1(source), QStringLiteral("-background"),
                             QStringLiteral("white"), QStringLiteral("-alpha"),
                             QStringLiteral("remove"), QStringLiteral("-alpha"),
                             QStringLiteral("off"), QStringLiteral("PNG24:") + path}))
            continue;
        const PictureRead read = readPicture(path);
        if (read.ok())
            out.push_back({QString::fromLatin1(name), path, read.image});
    }
    return out;
}

struct Art {
    const char* name;
    std::optional<std::vector<irc::Row>> rows;
};

std::vector<irc::Row> ours(const QImage& image, CellKind kind, PaletteChoice palette, int w, int h,
                           QSize cell, Dither dither = Dither::ErrorDiffusion) {
    ImportChoices c;
    c.convert.cells = kind;
    c.convert.palette = palette;
    c.convert.dither = dither;
    c.width = w;
    c.keepAspect = false;
    c.height = h;
    c.cellSize = cell;
    return importPicture(image, c).rows;
}

std::optional<std::vector<irc::Row>> chafa(const QString& path, const char* symbols, int w, int h) {
    const auto out = bench::runPeer(
        QStringLiteral("chafa"),
        {QStringLiteral("-f"), QStringLiteral("symbols"), QStringLiteral("-c"),
         QStringLiteral("16"), QStringLiteral("--symbols"), QString::fromLatin1(symbols),
         QStringLiteral("--size"), QStringLiteral("%1x%2").arg(w).arg(h),
         QStringLiteral("--stretch"), QStringLiteral("--animate"), QStringLiteral("off"), path});
    if (!out)
        return std::nullopt;
    return bench::rowsFromAnsi16(*out);
}

std::optional<std::vector<irc::Row>> img2txt(const QString& path, int w, int h) {
    const auto out =
        bench::runPeer(QStringLiteral("img2txt"),
                       {QStringLiteral("-f"), QStringLiteral("irc"), QStringLiteral("-W"),
                        QString::number(w), QStringLiteral("-H"), QString::number(h), path});
    if (!out)
        return std::nullopt;
    return bench::rowsFromIrc(*out);
}

// Geometric means of ours over each peer, by the names of both.
std::map<std::string, std::vector<double>> ratios;

void printRow(const Picture& pic, int w, int h, const char* grid,
              const std::vector<std::pair<const char*, double>>& figures) {
    std::printf("%-8s %3d x %-3d %-5s", qPrintable(pic.name), w, h, grid);
    for (const auto& [name, value] : figures)
        value < 0 ? std::printf(" %14s", "-") : std::printf(" %14.2f", value);
    std::printf("\n");
}

void qualityAt(const cells::CellRenderer& renderer, const Picture& pic, int w) {
    const QSize cell = renderer.cellSize();
    const int h =
        cellRowsFor(pic.image.width(), pic.image.height(), w, cell.width(), cell.height());
    const std::vector<Art> arts = {
        {"ours16-half",
         ours(pic.image, CellKind::HalfBlocks, PaletteChoice::Classic16, w, h, cell)},
        {"ours99-half", ours(pic.image, CellKind::HalfBlocks, PaletteChoice::All99, w, h, cell)},
        {"ours16-quad", ours(pic.image, CellKind::Quadrants, PaletteChoice::Classic16, w, h, cell)},
        {"ours99-quad", ours(pic.image, CellKind::Quadrants, PaletteChoice::All99, w, h, cell)},
        {"ours16-whole", ours(pic.image, CellKind::Whole, PaletteChoice::Classic16, w, h, cell)},
        {"img2txt", img2txt(pic.path, w, h)},
        {"chafa16-half", chafa(pic.path, "vhalf", w, h)},
        {"chafa16-quad", chafa(pic.path, "quad", w, h)},
    };
    for (const SubCells sub : {SubCells{1, 2}, SubCells{2, 2}}) {
        const SubPixelGrid picture = averageOver(rowsOf(pic.image), w * sub.across, h * sub.down);
        std::vector<std::pair<const char*, double>> figures;
        std::map<std::string, double> byName;
        for (const Art& a : arts) {
            const double e = a.rows ? meanDeltaE(picture, shown(renderer, *a.rows, w, h, sub)) : -1;
            figures.emplace_back(a.name, e);
            byName[a.name] = e;
        }
        const char* grid = sub.across == 1 ? "half" : "quad";
        printRow(pic, w, h, grid, figures);
        const std::string kind = sub.across == 1 ? "half" : "quad";
        for (const char* mine : {"16-", "99-"})
            for (const char* peer : {"img2txt", "chafa16-half", "chafa16-quad"}) {
                const double o = byName[std::string("ours") + mine + kind];
                const double p = byName[peer];
                if (o >= 0 && p > 0)
                    ratios[std::string("ours") + mine + kind + " / " + peer + " (" + grid +
                           " sub-cells)"]
                        .push_back(o / p);
            }
    }
}

double medianMs(const std::function<void()>& run, int times) {
    std::vector<double> ms;
    for (int i = 0; i < times; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Both commands as whole processes, in turn (so that a change in the machine's load falls on
// both), their output thrown away; the median of each and the median of the pairs' ratios.
//
// Where `vextil32 import` spends its time (perf, strace -c, LD_DEBUG, stamps at each step, a
// 1000 x 1000 PNG at 80 cells, a loaded machine), and what was done about it:
// - Through Qt (vextil32-cli, as every other format and option still goes): loading Qt Core
//   and Gui 10.5 ms before main, the offscreen QGuiApplication 2 ms, Qt's search of its image
//   plugins 1.5 ms. A program that links Qt Gui and only decodes the PNG with QImageReader
//   takes 36 ms, more than img2txt's whole run (32-34); Qt Core alone costs 3.3 ms to load.
// - So a PNG or JPEG to standard output goes to vextil32-import, which links no Qt: libpng
//   and libjpeg decode as Qt's readers do (the same libraries, the same transforms, the
//   conversion of each Qt format to ARGB32 done as Qt does it), fontconfig and FreeType measure
//   the art font's cell as Qt's font engine does; everything else it hands to vextil32-cli.
// - Reaching main: 2.5 ms (two execs, libpng, libjpeg, fontconfig, FreeType; libstdc++ is
//   linked in, which saved 0.9 ms). The header and the file's first read: 1 ms.
// - Decoding, 15 ms quiet, 19-24 ms loaded: libpng and zlib, the same work img2txt does (its
//   decode takes as long); libspng 0.7 was no faster, nothing of it can be shared out, and
//   doing libpng's byte swaps by hand saved nothing. It is now the whole of the critical path:
//   - the rows go through a ring of 64 (in the cache) instead of 4 MB of fresh pages: 4-6 ms;
//   - fontconfig's start and the cell (6-8 ms) run beside it on a thread of their own;
//   - each row is summed across the grid's columns as it comes (no cell height needed), then,
//     once the cell is known, down into the sub-cells' rows, and the rows of cells are chosen
//     (error diffusion in its wavefront) and written as their sub-cells come in: the same
//     sums in the same order, the art the same to the byte.
// - Left after the last row: the last rows of cells and their lines, 1-2 ms; writing 0.1 ms;
//   ending the process. img2txt's own start is about 3 ms and its conversion after the decode
//   longer than ours.
void wholeProcesses(const QString& big, int h) {
    const QString ours = QStringLiteral(VEXTIL32_BINARY);
    const QString theirs = QStandardPaths::findExecutable(QStringLiteral("img2txt"));
    if (theirs.isEmpty() || !QFileInfo::exists(ours))
        return;
    auto run = [](const QString& program, const QStringList& arguments) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        QElapsedTimer t;
        t.start();
        p.start(program, arguments);
        p.waitForFinished(60000);
        return static_cast<double>(t.nsecsElapsed()) / 1e6;
    };
    const QStringList oursArgs = {QStringLiteral("import"),  big,
                                  QStringLiteral("--width"), QStringLiteral("80"),
                                  QStringLiteral("-o"),      QStringLiteral("-")};
    const QStringList theirArgs = {QStringLiteral("-f"),
                                   QStringLiteral("irc"),
                                   QStringLiteral("-W"),
                                   QStringLiteral("80"),
                                   QStringLiteral("-H"),
                                   QString::number(h),
                                   big};
    constexpr int kRuns = 21;
    std::vector<double> a, b, ratio;
    for (int i = 0; i < kRuns + 2; ++i) {
        const double x = run(ours, oursArgs);
        const double y = run(theirs, theirArgs);
        if (i < 2) // warming the file cache and the plugin caches
            continue;
        a.push_back(x);
        b.push_back(y);
        ratio.push_back(x / y);
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("\nThe same as whole processes, in turn (median of %d):\n", kRuns);
    std::printf("  vextil32 import --width 80 -o -            %8.1f ms\n", median(a));
    std::printf("  img2txt -f irc                             %8.1f ms\n", median(b));
    std::printf("  ratio vextil32 / img2txt (median of pairs) %8.2f\n", median(ratio));
}

void timing(const QTemporaryDir& dir, QSize cell) {
    const QString big = dir.filePath(QStringLiteral("big.png"));
    if (!bench::runPeer(QStringLiteral("convert"),
                        {QStringLiteral("wizard:"), QStringLiteral("-resize"),
                         QStringLiteral("1000x1000!"), QStringLiteral("PNG24:") + big}))
        return;
    const int h = cellRowsFor(1000, 1000, 80, cell.width(), cell.height());
    std::size_t bytes = 0;
    const double mine = medianMs(
        [&] {
            const PictureRead read = readPicture(big);
            ImportChoices c;
            c.width = 80;
            c.cellSize = cell;
            bytes = joinLines(importPicture(read.image, c).lines, "\r\n").size();
        },
        9);
    const double theirs = medianMs([&] { img2txt(big, 80, h); }, 9);
    std::printf("\n1000 x 1000 picture at 80 cells (read, convert, write; median of 9):\n");
    std::printf("  ours (half blocks, 16 colours, in process) %8.1f ms, %zu bytes\n", mine, bytes);
    std::printf("  img2txt -f irc (whole process)             %8.1f ms\n", theirs);
    std::printf("  ratio ours / img2txt                       %8.2f\n", mine / theirs);
    wholeProcesses(big, h);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const cells::CellRenderer renderer(ui::artFont());
    const QSize cell = renderer.cellSize();
    std::printf("Mean CIEDE2000 after a one-sub-cell blur (lower is better); cells %d x %d px\n",
                cell.width(), cell.height());
    std::printf("%-8s %-9s %-5s", "picture", "cells", "grid");
    for (const char* n : {"ours16-half", "ours99-half", "ours16-quad", "ours99-quad",
                          "ours16-whole", "img2txt", "chafa16-half", "chafa16-quad"})
        std::printf(" %14s", n);
    std::printf("\n");
    for (const Picture& pic : pictures(dir))
        for (int w : {40, 80})
            qualityAt(renderer, pic, w);
    std::printf("\nRatios, ours over the peer (geometric mean over pictures and widths; below 1 "
                "is better):\n");
    for (const auto& [name, values] : ratios) {
        double log = 0;
        double worst = 0;
        for (double v : values) {
            log += std::log(v);
            worst = std::max(worst, v);
        }
        std::printf("  %-50s %6.3f (worst %5.3f, %zu cases)\n", name.c_str(),
                    std::exp(log / static_cast<double>(values.size())), worst, values.size());
    }
    timing(dir, cell);
    return 0;
}
