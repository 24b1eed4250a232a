#pragma once

#include "cells/shown_line.h"

#include <cstddef>
#include <span>
#include <string_view>

namespace vextil::exporting {

// The lines to export, as the art window shows them. Read one at a time, so that a large
// document is never held as cells all at once.
class LineSource {
public:
    virtual ~LineSource() = default;
    virtual std::size_t lineCount() const = 0;
    virtual cells::ShownLine line(std::size_t index) const = 0;
};

// Lines already read.
class ShownLines final : public LineSource {
public:
    explicit ShownLines(std::span<const cells::ShownLine> lines)
        : lines_(lines) {}
    std::size_t lineCount() const override { return lines_.size(); }
    cells::ShownLine line(std::size_t index) const override { return lines_[index]; }

private:
    std::span<const cells::ShownLine> lines_;
};

// Lines of bytes, each read as the art window reads it.
class ByteLines final : public LineSource {
public:
    explicit ByteLines(std::span<const std::string_view> lines)
        : lines_(lines) {}
    std::size_t lineCount() const override { return lines_.size(); }
    cells::ShownLine line(std::size_t index) const override {
        return cells::showLine(lines_[index]);
    }

private:
    std::span<const std::string_view> lines_;
};

} // namespace vextil::exporting
