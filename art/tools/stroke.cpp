/*
 * Lets tools paint on a canvas that reads the buffer's lines, and carries the changed lines back
 * in batches at each flush.
 */
#include "art/tools/stroke.h"

#include "editor/editor_buffer.h"

#include <vector>

namespace vextil::art {

Stroke::Stroke(editor::EditorBuffer& buffer, paint::Charset charset, paint::Mirror mirror)
    : buffer_(buffer)
    , canvas_([&buffer](int line) { return buffer.lineBytes(line); }, buffer.lineCount(), charset,
              buffer.format().breakBytes())
    , painter_(canvas_, mirror) {}

void Stroke::flush() {
    const std::vector<paint::LineRun> runs = canvas_.takeChanges();
    // A flush without changes leaves wrote_ false, so the next real one still counts as the first.
    if (runs.empty())
        return;
    std::vector<editor::EditorBuffer::LineRange> ranges;
    ranges.reserve(runs.size());
    for (const paint::LineRun& r : runs)
        ranges.push_back({r.first, r.count, r.bytes});
    buffer_.replaceLineRanges(ranges, wrote_);
    wrote_ = true;
}

QString Stroke::skippedMessage() const {
    const std::vector<paint::Skip>& s = canvas_.skipped();
    if (s.empty())
        return {};
    QString text = QStringLiteral("Line %1 not painted: %2")
                       .arg(s.front().line + 1)
                       .arg(QString::fromStdString(s.front().reason));
    if (s.size() > 1)
        text += QStringLiteral(" (and %1 more lines left alone)").arg(s.size() - 1);
    return text;
}

} // namespace vextil::art
