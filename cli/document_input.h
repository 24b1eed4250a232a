#pragma once

#include "export/line_source.h"
#include "text/document_format.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vextil::cli {

// A document read as Open reads it: every byte, and the format its bytes open in.
struct InputDocument {
    QString path; // as given; "-" for standard input
    std::string bytes;
    text::DocumentFormat format;

    // The lines the art window shows, cut at the document's own line break.
    std::vector<std::string_view> lines() const {
        return text::splitLines(bytes, format.lineBreak);
    }
};

// Reads the file as Open reads it (readDocument, detectFormat), or standard input for "-".
// When it cannot be read, tells why ("vextil32: FILE: ...") and gives nothing.
std::optional<InputDocument> readInput(const QString& path);

// Each line read as the art window reads it: a UTF-8 document's lines as UTF-8, the others
// as clients read them.
class ArtLines final : public exporting::LineSource {
public:
    explicit ArtLines(const InputDocument& document);
    std::size_t lineCount() const override { return lines_.size(); }
    cells::ShownLine line(std::size_t index) const override;

private:
    std::vector<std::string_view> lines_;
    irc::Decoding decoding_;
};

} // namespace vextil::cli
