#pragma once

#include <QWidget>

namespace vextil {

class AppContext;

// The find/replace window, "Trawlen".
class Form6 : public QWidget {
    Q_OBJECT
public:
    explicit Form6(AppContext& ctx);
    void setBackColor(const QColor& c);

private:
    AppContext& ctx_;
};

} // namespace vextil
