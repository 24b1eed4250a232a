#pragma once

#include "files/settings_record.h"
#include "support/irc_text.h"
#include "viewer/line_view.h"
#include "viewer/viewer_state.h"

#include <QByteArray>
#include <QList>

#include <string>
#include <vector>

namespace vextil::testing {

// The window's side of the view: records messages (with whether the grid was visible when each
// was shown) and every change of the grid's visibility.
class FakeViewerHost final : public viewer::ViewerHost {
public:
    void message(const std::string& text) override {
        messages.push_back(text);
        gridVisibleAtMessage.push_back(gridVisible);
    }
    bool dragChecked() const override { return drag; }
    void setGridVisible(bool visible) override {
        gridVisible = visible;
        visibility.push_back(visible);
    }
    const files::SettingsRecord& settings() const override { return record; }

    files::SettingsRecord record;
    bool drag = false;
    bool gridVisible = true;
    std::vector<std::string> messages;
    std::vector<bool> gridVisibleAtMessage;
    std::vector<bool> visibility;
};

// Bytes of the text in a row, from column 0 up to the first never-painted cell.
inline QByteArray rowText(const viewer::CellGrid& grid, int row) {
    QByteArray out;
    for (int c = 0; c < grid.cols() && !grid.cell(row, c).text.empty(); ++c)
        out += QByteArray::fromStdString(grid.cell(row, c).text);
    return out;
}

inline std::string bytes(const QByteArray& b) {
    return b.toStdString();
}

// What a test of the viewer's logic works on: its state and a fake window, made fresh by
// reset() before each case.
struct ViewerLogic {
    FakeViewerHost host;
    viewer::ViewerState state;

    void reset() {
        host = FakeViewerHost();
        state = viewer::ViewerState();
    }
    // Views the text, '^' standing for the colour code.
    void view(const QByteArray& text) { viewer::IrcView(state, host, irc(bytes(text))); }
};

} // namespace vextil::testing
