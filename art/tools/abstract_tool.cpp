/*
 * Keeps the shared paint state and the description of a tool, and builds tooltips such as "Brush
 * (B; [ and ] size, right button erases)".
 */
#include "art/tools/abstract_tool.h"

#include <QKeySequence>

namespace vextil::art {

AbstractTool::AbstractTool(PaintState& state, ToolInfo info)
    : state_(state)
    , info_(std::move(info)) {}

AbstractTool::~AbstractTool() = default;

QString toolTipOf(const ToolInfo& info) {
    return QStringLiteral("%1 (%2%3)").arg(info.name, QKeySequence(info.key).toString(), info.tip);
}

} // namespace vextil::art
