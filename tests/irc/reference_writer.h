#pragma once

#include "irc/cell.h"
#include "irc/write_line.h"

#include <string>

// The shortest writer as it was before it was made faster, kept only to compare against.
namespace vextil::testing::reference {

std::string writeLine(const irc::Row& row, irc::Target target);

} // namespace vextil::testing::reference
