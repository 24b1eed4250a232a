#pragma once

#include "cells/shown_line.h"

#include <QByteArray>
#include <QString>

#include <cstddef>

namespace vextil::exporting {

// One export format: takes the lines one by one, as the art window shows them, and hands back
// the whole file at the end.
class ExportWriter {
public:
    virtual ~ExportWriter() = default;

    // Whether begin() needs the widest line's cell count (a picture does; text does not).
    virtual bool needsColumns() const { return false; }
    // False, with the reason, when the export cannot be made at all.
    virtual bool begin(std::size_t lineCount, std::size_t columns, QString* error) = 0;
    virtual void add(const cells::ShownLine& line) = 0;
    // The file's bytes; false, with the reason, on failure.
    virtual bool finish(QByteArray& bytes, QString* error) = 0;
};

} // namespace vextil::exporting
