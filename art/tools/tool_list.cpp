/*
 * Keeps one compile-time table of the drawing tools, pairing each class's description with a
 * function that builds it over a PaintState. Both the list handed out and the help text walk this
 * table, so its order is the order in both.
 */
#include "art/tools/tool_list.h"

#include "art/tools/brush_tool.h"
#include "art/tools/eyedropper_tool.h"
#include "art/tools/fill_tool.h"
#include "art/tools/half_block_tool.h"
#include "art/tools/line_tool.h"
#include "art/tools/rectangle_tool.h"
#include "art/tools/select_tool.h"
#include "art/tools/stamp_tool.h"
#include "art/tools/text_tool.h"

#include <QKeySequence>

namespace vextil::art {

namespace {

// T needs a static describe() and a constructor taking a PaintState&. The lambda must capture
// nothing, or it would not convert to the plain function pointer in ToolEntry.
template <typename T> constexpr ToolEntry entry() {
    return {&T::describe,
            [](PaintState& s) -> std::unique_ptr<AbstractTool> { return std::make_unique<T>(s); }};
}

constexpr ToolEntry kTools[] = {
    entry<BrushTool>(),      entry<TextTool>(),      entry<FillTool>(),
    entry<EyedropperTool>(), entry<SelectTool>(),    entry<LineTool>(),
    entry<RectangleTool>(),  entry<HalfBlockTool>(), entry<StampTool>(),
};

} // namespace

std::span<const ToolEntry> toolList() {
    return kTools;
}

std::string toolsHelp() {
    QString text;
    for (const ToolEntry& e : kTools) {
        const ToolInfo info = e.describe();
        if (!text.isEmpty())
            text += QStringLiteral(", ");
        text += QKeySequence(info.key).toString() + QLatin1Char(' ') + info.name;
        if (!info.help.isEmpty())
            text += QLatin1Char(' ') + info.help;
    }
    return text.toStdString();
}

} // namespace vextil::art
