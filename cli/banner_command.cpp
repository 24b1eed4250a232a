// vextil32 banner: a text set in a FIGlet or TOIlet font, as Characters > Banner Text… sets it.
#include "banner/banner_art.h"
#include "banner/fig_layout.h"
#include "banner/font_folders.h"
#include "cli/arguments.h"
#include "cli/command_line.h"
#include "cli/output.h"

#include <QFileInfo>

namespace vextil::cli {

namespace {

// Sets the given words in a FIGlet or TOIlet font and writes the result as coloured IRC text, or
// lists the fonts instead. The options are declared here, checked and turned into colours and a
// width, and only then is the font looked up and loaded. The text is laid out first and coloured
// afterwards, as a step of its own on the finished rows. Wrong options end with kUsage, while a
// font that is not found or does not load ends with kFileError.
void addBannerOptions(QCommandLineParser& parser) {
    parser.addOption({{QStringLiteral("f"), QStringLiteral("font")},
                      QStringLiteral("The font: a name from the font folders, or a file "
                                     "(default: standard)."),
                      QStringLiteral("FONT")});
    parser.addOption(
        {QStringLiteral("list"), QStringLiteral("List the fonts of the font folders.")});
    parser.addOption({QStringLiteral("colour"),
                      QStringLiteral("One IRC colour (0-98) for every character."),
                      QStringLiteral("N")});
    parser.addOption({QStringLiteral("gradient"),
                      QStringLiteral("From IRC colour A at the left to B at the right."),
                      QStringLiteral("A,B")});
    parser.addOption({QStringLiteral("down"), QStringLiteral("The gradient from top to bottom.")});
    parser.addOption(
        {QStringLiteral("rainbow"), QStringLiteral("The rainbow's hues, left to right.")});
    parser.addOption(
        {QStringLiteral("width"),
         QStringLiteral("The output width of figlet's and toilet's -w (default: none)."),
         QStringLiteral("N")});
    parser.addOption({QStringLiteral("o"),
                      QStringLiteral("The file to write the banner to (default: standard output)."),
                      QStringLiteral("FILE")});
}

// Returns the file to load for the --font value, or an empty string when no font has that name. A
// value with a slash is taken as a path without checking that it exists, which leaves the error to
// loadFont. An existing file of that name in the current folder wins over a font from the folders;
// among those the first match counts.
QString fontPath(const QString& font) {
    if (font.contains(QLatin1Char('/')) || QFileInfo(font).isFile())
        return font;
    for (const banner::FontEntry& e :
         banner::findFonts({QStringLiteral("/usr/share/figlet")}, banner::userFontFolder()))
        if (e.name == font)
            return e.path;
    return {};
}

// The colour options; nothing after telling a wrong use.
std::optional<banner::BannerColours> colours(const QCommandLineParser& parser,
                                             const QStringList& arguments) {
    // Later options override earlier ones: --gradient replaces --colour, and --rainbow replaces
    // the way of painting but leaves the two numbers as they are.
    banner::BannerColours c{banner::Paint::Plain, 0, 0};
    if (parser.isSet(QStringLiteral("colour"))) {
        const std::optional<int> n =
            numberOption(parser, QStringLiteral("colour"), 0, 98, arguments);
        if (!n)
            return std::nullopt;
        c = {banner::Paint::One, *n, *n};
    }
    if (parser.isSet(QStringLiteral("gradient"))) {
        const QStringList ends = parser.value(QStringLiteral("gradient")).split(QLatin1Char(','));
        bool ok1 = false, ok2 = false;
        // value() gives an empty string for a missing entry, so "4" fails through ok2 instead of
        // reading past the list. "4,7,9" parses, but is refused for having three parts.
        const int a = ends.value(0).toInt(&ok1), b = ends.value(1).toInt(&ok2);
        if (ends.size() != 2 || !ok1 || !ok2 || a < 0 || a > 98 || b < 0 || b > 98) {
            usageError(arguments, QStringLiteral("--gradient takes two IRC colours A,B (0-98)"));
            return std::nullopt;
        }
        // --down is only looked at here, so it has no effect without --gradient.
        c = {parser.isSet(QStringLiteral("down")) ? banner::Paint::Down : banner::Paint::Across, a,
             b};
    }
    if (parser.isSet(QStringLiteral("rainbow")))
        c.paint = banner::Paint::Rainbow;
    return c;
}

} // namespace

int runBanner(const QStringList& arguments) {
    QCommandLineParser parser;
    prepareParser(parser, QStringLiteral("Sets the text in a FIGlet or TOIlet font as IRC art."),
                  QStringLiteral("TEXT..."));
    // prepareParser has already declared a FILE argument; it is dropped so that the help shows
    // only TEXT.
    parser.clearPositionalArguments();
    parser.addPositionalArgument(QStringLiteral("TEXT"),
                                 QStringLiteral("The words to set, joined by spaces."),
                                 QStringLiteral("TEXT..."));
    addBannerOptions(parser);
    if (const std::optional<int> done = parseArguments(parser, arguments))
        return *done;
    // Answered before the words are checked, because --list needs no TEXT.
    if (parser.isSet(QStringLiteral("list"))) {
        std::string list;
        for (const banner::FontEntry& e :
             banner::findFonts({QStringLiteral("/usr/share/figlet")}, banner::userFontFolder()))
            list += e.name.toStdString() + "\n";
        return writeStdout(list) && flushStdout() ? kDone : kFileError;
    }
    const QStringList words = parser.positionalArguments();
    if (words.isEmpty())
        return usageError(arguments, QStringLiteral("no TEXT to set"));
    const std::optional<banner::BannerColours> paint = colours(parser, arguments);
    // 0 is what the layout gets without --width. An empty optional means that numberOption refused
    // the value, which is why the option itself starts at 1.
    std::optional<int> width = 0;
    if (parser.isSet(QStringLiteral("width")))
        width = numberOption(parser, QStringLiteral("width"), 1, 100000, arguments);
    // Tested only after both were read, so that one run reports a wrong colour and a wrong width
    // together.
    if (!paint || !width)
        return kUsage;
    const QString font = parser.isSet(QStringLiteral("font")) ? parser.value(QStringLiteral("font"))
                                                              : QStringLiteral("standard");
    const QString path = fontPath(font);
    if (path.isEmpty()) {
        complain(QStringLiteral("no font named '%1' in %2")
                     .arg(font, banner::fontFolders().join(QStringLiteral(" or "))));
        return kFileError;
    }
    const banner::FontRead read = banner::loadFont(path);
    if (!read.font) {
        complain(read.error);
        return kFileError;
    }
    // The words are joined by single spaces, so separate arguments and one quoted text give the
    // same banner. The text is passed as whole code points, which keeps characters beyond U+FFFF
    // in one piece.
    const std::vector<irc::Row> rows = banner::colourRows(
        banner::layoutText(*read.font, words.join(QLatin1Char(' ')).toStdU32String(), *width),
        *paint);
    std::string bytes =
        banner::bannerBytes(rows, {text::Encoding::Utf8, text::LineBreak::Lf}).bytes;
    // Ends the last row with a line break; a banner without rows gets none.
    if (!rows.empty())
        bytes += '\n';
    if (!parser.isSet(QStringLiteral("o")))
        return writeStdout(bytes) && flushStdout() ? kDone : kFileError;
    return writeOutput(parser.value(QStringLiteral("o")), bytes) ? kDone : kFileError;
}

} // namespace vextil::cli
