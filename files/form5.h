#pragma once

#include <QWidget>

namespace vextil {

class AppContext;

// The settings dialog, "Vextil-Settings".
class Form5 : public QWidget {
    Q_OBJECT
public:
    explicit Form5(AppContext& ctx);

private:
    AppContext& ctx_;
};

} // namespace vextil
