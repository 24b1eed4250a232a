/*
 * Closes the scene file with its record, or fails with the list of what did not fit, leaving
 * `bytes` untouched.
 */
#include "export/scene_ansi_writer.h"

namespace vextil::exporting {

bool SceneAnsiWriter::finish(QByteArray& bytes, QString* error) {
    const std::string out = writer_.finish(sauce_);
    if (!writer_.unheld().isEmpty()) {
        if (error)
            *error = ansi::unheldMessage(writer_.unheld());
        return false;
    }
    bytes = QByteArray::fromStdString(out);
    return true;
}

} // namespace vextil::exporting
