#pragma once

#include "text/document_format.h"
#include "viewer/cell_grid.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace vextil {
namespace files {
struct SettingsRecord;
}
} // namespace vextil

namespace vextil::viewer {

inline constexpr int kViewRows = 40;
inline constexpr int kViewColumns = 100;

// Slots 1 to 40 hold the lines of the view being painted; slot 0 is never used. An unset slot
// and an empty one both end the lines.
using ViewLineSlots = std::array<std::optional<std::string>, kViewRows + 1>;

// A carried colour value; none until the first segment of the window's first view.
using CarriedColour = std::optional<std::int32_t>;

// What the viewer window keeps between views, besides its controls.
struct ViewerState {
    ViewLineSlots ViewLines;
    CarriedColour CellBack;    // background carried to the next segment
    CarriedColour CellFore;    // foreground carried to the next segment
    std::uint8_t CellCol = 0;  // next grid column to paint
    std::uint8_t LastLine = 0; // view line whose segment last ran to its normal end
    // Whether the painter's message was shown since the view began: once is enough to warn,
    // and a long line could otherwise ask for hundreds of thousands of boxes.
    bool painterWarned = false;
    CellGrid FG{kViewRows, kViewColumns};
    // How the lines of the view make characters, one cell each; set by each view.
    text::Encoding encoding = text::Encoding::Cp1252;
};

// What the view needs from its window, so that the logic knows no widgets.
class ViewerHost {
public:
    virtual ~ViewerHost() = default;
    // A modal OK-only message box with the application title.
    virtual void message(const std::string& text) = 0;
    // The "Drag" box, read on every segment.
    virtual bool dragChecked() const = 0;
    virtual void setGridVisible(bool visible) = 0;
    // The names the sample variables stand for, as they are at the time of the call.
    virtual const files::SettingsRecord& settings() const = 0;
};

} // namespace vextil::viewer
