#pragma once

#include "cells/cell_renderer.h"
#include "export/html_writer.h"
#include "export/shown_colours.h"

namespace vextil::exporting {

// The scheme's default colours as the exports take them.
DefaultColours defaultColours(cells::Scheme scheme);

// The page's look for what the renderer draws: its cell size, font and default colours.
HtmlLook htmlLook(const cells::CellRenderer& renderer);

} // namespace vextil::exporting
