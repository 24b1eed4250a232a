#pragma once

#include <cstdint>

namespace vextil::cells {

// The client's default colours, as light clients show them or as dark ones.
enum class Scheme : std::uint8_t { Light, Dark };

} // namespace vextil::cells
