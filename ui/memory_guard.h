#pragma once

#include "ui/dialogs.h"

#include <new>
#include <utility>

namespace vextil::ui {

inline constexpr const char* kOutOfMemoryMessage =
    "Not enough memory for this command: the text was not changed.";

// Runs a command so that a failed allocation ends the command, with a message, instead of the
// program. Commands build what they need before they change the document, so that the failure
// leaves it as it was. True when the command ran to its end.
template <typename Command> bool guardMemory(QWidget* parent, Command&& command) {
    try {
        std::forward<Command>(command)();
        return true;
    } catch (const std::bad_alloc&) {
        inform(parent, QString::fromLatin1(kOutOfMemoryMessage), Icon::Exclamation);
        return false;
    }
}

} // namespace vextil::ui
