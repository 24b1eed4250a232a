// vextil32 import: a picture as IRC art, converted as File > Import Image converts it.
#include "cells/cell_renderer.h"
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/output.h"
#include "cli/sender_options.h"
#include "irc/message_limit.h"
#include "picture/art_text.h"
#include "picture/picture_file.h"
#include "picture/picture_import.h"
#include "ui/art_font.h"

#include <future>

namespace vextil::cli {

namespace {

// Pairs a word of the command line with the value it stands for, so that one template serves the
// three tables below.
template <typename T> struct Named {
    const char* name;
    T value;
};

constexpr Named<picture::CellKind> kCells[] = {{"whole", picture::CellKind::Whole},
                                               {"half", picture::CellKind::HalfBlocks},
                                               {"quadrants", picture::CellKind::Quadrants}};
constexpr Named<picture::PaletteChoice> kColours[] = {{"16", picture::PaletteChoice::Classic16},
                                                      {"99", picture::PaletteChoice::All99}};
constexpr Named<picture::Dither> kDithers[] = {{"none", picture::Dither::None},
                                               {"ordered", picture::Dither::Ordered},
                                               {"diffusion", picture::Dither::ErrorDiffusion}};

// The option's value among the names (its default when not given); nothing after telling the
// wrong use.
template <typename T, std::size_t N>
std::optional<T> choiceOption(const QCommandLineParser& parser, const QString& option,
                              const Named<T> (&names)[N], T fallback,
                              const QStringList& arguments) {
    // Without the option the caller's fallback is returned and names is not searched.
    if (!parser.isSet(option))
        return fallback;
    const QString value = parser.value(option);
    QStringList all;
    // The comparison is exact, case included. The list in all is complete only when the loop ends
    // without a match, which is when the message needs it: for --cells it reads whole, half,
    // quadrants.
    for (const Named<T>& n : names) {
        if (value == QLatin1String(n.name))
            return n.value;
        all << QLatin1String(n.name);
    }
    // The three-argument arg() fills its places in one pass, so a %1 inside the typed value is not
    // taken for a place marker.
    usageError(arguments, QStringLiteral("--%1 takes %2, not '%3'")
                              .arg(option, all.join(QStringLiteral(", ")), value));
    return std::nullopt;
}

// The defaults named in these texts are only descriptions. Those of cells, colours and dither take
// effect as fallbacks in runImport, so the two places must change together.
void addImportOptions(QCommandLineParser& parser) {
    const std::pair<const char*, const char*> options[] = {
        {"o", "The file to write the art to (- for standard output)."},
        {"width", "Width in cells (default: the widest at which every line fits one message)."},
        {"height", "Height in lines (default: the picture's aspect, cells being tall)."},
        {"cells", "whole (coloured spaces), half (half blocks, the default) or quadrants."},
        {"colours", "16 (the classic colours, the default) or 99."},
        {"dither", "none, ordered or diffusion (the default)."},
        {"brightness", "From -100 to 100."},
        {"contrast", "From -100 to 100."},
        {"saturation", "From -100 to 100."},
    };
    for (const auto& [name, text] : options)
        parser.addOption({QLatin1String(name), QLatin1String(text), QStringLiteral("V")});
    addSenderOptions(parser, QStringLiteral("whose message limit sets the default width"));
}

// Gives the three adjustments, or nothing at the first value numberOption refuses. An option that
// is not given leaves its field as Adjustments sets it.
std::optional<picture::Adjustments> adjustments(const QCommandLineParser& parser,
                                                const QStringList& arguments) {
    picture::Adjustments a;
    // Each pair carries a pointer into a, so *field writes to the result itself even though the
    // pair is a copy.
    for (auto [name, field] :
         {std::pair{"brightness", &a.brightness}, std::pair{"contrast", &a.contrast},
          std::pair{"saturation", &a.saturation}}) {
        if (!parser.isSet(QLatin1String(name)))
            continue;
        const std::optional<int> v =
            numberOption(parser, QLatin1String(name), -100, 100, arguments);
        if (!v)
            return std::nullopt;
        *field = *v;
    }
    return a;
}

} // namespace

// Checks the options, reads the picture, settles the width, converts and writes. The height, the
// cell size and the conversion must be in choices before the default width is worked out, since
// widestWidthWithin is given them all.
int runImport(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser,
                  QStringLiteral("Converts a picture (any format Qt reads) into IRC art, as "
                                 "File > Import Image does, and writes it with -o."),
                  QStringLiteral("IMAGE"));
    // Clears what prepareParser may have declared, so that the help lists a single IMAGE.
    parser.clearPositionalArguments();
    parser.addPositionalArgument(QStringLiteral("IMAGE"), QStringLiteral("The picture."));
    addImportOptions(parser);
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    const QStringList files = parser.positionalArguments();
    if (files.size() != 1)
        return usageError(arguments, QStringLiteral("give one IMAGE to import"));
    if (!parser.isSet(QStringLiteral("o")))
        return usageError(arguments, QStringLiteral("no -o FILE to write the art to"));
    picture::ImportChoices choices;
    const auto cells = choiceOption(parser, QStringLiteral("cells"), kCells,
                                    picture::CellKind::HalfBlocks, arguments);
    const auto colours = choiceOption(parser, QStringLiteral("colours"), kColours,
                                      picture::PaletteChoice::Classic16, arguments);
    const auto dither = choiceOption(parser, QStringLiteral("dither"), kDithers,
                                     picture::Dither::ErrorDiffusion, arguments);
    const auto adjust = adjustments(parser, arguments);
    // Tested only after all four are parsed, so wrong values of several options are each reported
    // in one run.
    if (!cells || !colours || !dither || !adjust)
        return kUsage;
    // Filled by position: the order must be that of the members of convert.
    choices.convert = {*cells, *colours, *dither, *adjust};
    if (parser.isSet(QStringLiteral("height"))) {
        const std::optional<int> h =
            numberOption(parser, QStringLiteral("height"), 1, 1000, arguments);
        if (!h)
            return kUsage;
        // With a height given, the picture's own aspect no longer decides it.
        choices.keepAspect = false;
        choices.height = *h;
    }
    // The picture decodes while the art font is found for the cell's size (fontconfig's start
    // takes a few milliseconds).
    std::future<picture::PictureRead> reading =
        std::async(std::launch::async, picture::readPicture, files.front());
    choices.cellSize = cells::CellRenderer::cellSizeOf(ui::artFont());
    // get() waits for the decoding to finish and may be called only once on this future.
    const picture::PictureRead read = reading.get();
    if (!read.ok()) {
        complain(read.error);
        return kFileError;
    }
    const QImage image = picture::workingCopy(read.image);
    if (parser.isSet(QStringLiteral("width"))) {
        // A given width skips the message limit, which is looked up only for the default.
        const std::optional<int> w =
            numberOption(parser, QStringLiteral("width"), 1, 400, arguments);
        if (!w)
            return kUsage;
        choices.width = *w;
    } else {
        // The limit is worked out from the nick and channel, so the default width can differ
        // between senders.
        const SenderNames names = senderNames(parser);
        choices.width = picture::widestWidthWithin(image, choices,
                                                   irc::playbackLimit(names.nick, names.channel));
    }
    const picture::ImportedArt art = picture::importPicture(image, choices);
    // A document's own line ends, and one after the last line as a saved document has.
    const std::string bytes = picture::joinLines(art.lines, "\r\n") + "\r\n";
    // Reached only after the whole picture is converted, so a refused option or an unreadable
    // picture leaves the output untouched.
    return writeOutput(parser.value(QStringLiteral("o")), bytes) ? kDone : kFileError;
}

} // namespace vextil::cli
