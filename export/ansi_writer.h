#pragma once

#include "export/export_writer.h"

namespace vextil::exporting {

// UTF-8 text for terminals: one line a line, colours as 24-bit SGR escapes (38;2 and 48;2),
// bold, italics, underline, strikethrough and reverse as their SGR attributes, and a reset at
// the end of every line. The client's default colours are left to the terminal's own defaults,
// as a terminal IRC client shows them; a dimmed line is written faint.
class AnsiWriter final : public ExportWriter {
public:
    bool begin(std::size_t lineCount, std::size_t columns, QString* error) override;
    void add(const cells::ShownLine& line) override;
    bool finish(QByteArray& bytes, QString* error) override;

private:
    QByteArray out_;
};

} // namespace vextil::exporting
