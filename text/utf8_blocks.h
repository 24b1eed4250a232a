#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace vextil::text::utf8 {

// The checks of utf8.h 16 or 32 bytes at a time where the processor can (SSSE3, AVX2): the start of
// the first stretch of 64 bytes (or fewer, at the end) in which something is wrong, every byte in
// front of it belonging to well-formed characters (the last of them perhaps cut short by the
// stretch); npos when the whole is valid; nothing when the processor cannot check this way.
std::optional<std::size_t> firstSuspectStretch(std::string_view bytes);
// The same, 16 bytes at a time even where the processor has AVX2, so that a test can hold the
// path older processors take against the other.
std::optional<std::size_t> firstSuspectStretch16(std::string_view bytes);

} // namespace vextil::text::utf8
