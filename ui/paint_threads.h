#pragma once

class QWidget;

namespace vextil::ui {

// Qt's raster engine hands every fill of more than about a hundred spans (a tall scroll bar's
// groove, a tall button's outline, a gradient) to the global thread pool in parts, and the pool
// starts a thread for each part that waits. At start-up, before any of those threads exist,
// starting them costs more than the fills they share. Holds the pool to one thread until
// `window` has painted for the first time (or is destroyed unpainted), then gives it back the
// size it had.
void holdPaintThreadsUntilPainted(QWidget& window);

} // namespace vextil::ui
