#pragma once

#include <QWidget>

namespace vextil {

// The start-up splash: no title bar, not in the taskbar, takes no input.
class Form2 : public QWidget {
    Q_OBJECT
public:
    Form2();
};

} // namespace vextil
