#pragma once

#include "art/tools/abstract_tool.h"

#include <memory>
#include <span>
#include <string>

namespace vextil::art {

// One tool of the list: what it says of itself, and how to make it.
struct ToolEntry {
    ToolInfo (*describe)();
    std::unique_ptr<AbstractTool> (*make)(PaintState& state);
};

// The art window's tools in the tool bar's order. The tool bar, the tool letters and the
// help's list of tools are all made from it: a new tool is its class and one line here.
std::span<const ToolEntry> toolList();

// The help's list of tools, "B Brush (...), T Text, ...", one letter and name each.
std::string toolsHelp();

} // namespace vextil::art
