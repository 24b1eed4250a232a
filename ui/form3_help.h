#pragma once

#include <QWidget>

namespace vextil {

// The help window, "Vextil-Help".
class Form3 : public QWidget {
    Q_OBJECT
public:
    Form3();
    void setBackColor(const QColor& c);
};

} // namespace vextil
