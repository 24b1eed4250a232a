#pragma once

#include <QList>
#include <QString>

namespace vextil::testing {

// One cell of a terminal screen as tmux's capture-pane -e shows it. Colours are xterm-256
// indices; -1 is the terminal's default, kTrueColour | RRGGBB a direct colour.
struct ScreenCell {
    static constexpr int kTrueColour = 0x1000000;
    char32_t ch = U' ';
    int fg = -1;
    int bg = -1;
    bool bold = false;
    bool italics = false;
    bool underline = false;
    bool strikethrough = false;
    bool reverse = false;
};

// The cells of each line of a capture with SGR escapes (UTF-8 text).
QList<QList<ScreenCell>> parseScreen(const QByteArray& capture);

QString plainText(const QList<ScreenCell>& line);

} // namespace vextil::testing
