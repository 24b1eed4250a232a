#include "ui/help_text.h"

namespace vextil {

std::string_view helpText() { return "Vextil32\r\n"; }

} // namespace vextil
