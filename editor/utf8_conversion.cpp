/*
 * Re-encodes a buffer's whole text as UTF-8, making every check before the single replaceText
 * call, so a refusal leaves the buffer unchanged.
 */
#include "editor/utf8_conversion.h"

#include "document/capacity.h"
#include "editor/editor_buffer.h"
#include "text/format_conversion.h"

namespace vextil::editor {

std::optional<QString> convertToUtf8(EditorBuffer& buffer) {
    const text::DocumentFormat f = buffer.format();
    if (f.encoding == text::Encoding::Utf8)
        return std::nullopt;
    const std::string before = buffer.text();
    const text::EncodingConversion c = text::convertEncoding(before, f, text::Encoding::Utf8);
    if (!c.bytes)
        return text::misfitMessage(c.misfit);
    // Characters beyond ASCII take more bytes in UTF-8, so a document that fitted before may not
    // fit now.
    if (!document::capacity::admitsEdit(std::int64_t(before.size()), std::int64_t(c.bytes->size())))
        return QString::fromLatin1(document::capacity::kTooLargeMessage);
    buffer.replaceText(*c.bytes, text::DocumentFormat{text::Encoding::Utf8, f.lineBreak});
    return std::nullopt;
}

} // namespace vextil::editor
