#pragma once

#include "export/export_writer.h"
#include "export/line_source.h"

#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>

namespace vextil::exporting {

struct ExportResult {
    enum class Status { Written, Cancelled, Failed };
    Status status = Status::Written;
    // For the user: why it failed and what became of the target. Empty when written.
    QString message;
};

// Runs one export: every line through the writer, then the file written whole or not at all
// (a temporary file renamed over the target), so that a failure or a cancel leaves a file that
// was there as it was.
class Exporter {
public:
    // Lines done so far and their total; called now and then, and at the end.
    using Progress = std::function<void(std::size_t done, std::size_t total)>;

    Exporter(ExportWriter& writer, const LineSource& lines)
        : writer_(writer)
        , lines_(lines) {}

    void setProgress(Progress progress) { progress_ = std::move(progress); }
    // Stops the export at the next line; may be called from the progress callback or from
    // another thread.
    void cancel() { cancelled_ = true; }

    ExportResult exportTo(const QString& path);
    // The same lines through the same writer, the file's bytes handed back instead of written
    // (for standard output). Failed or Cancelled leave `bytes` empty.
    ExportResult exportBytes(QByteArray& bytes);

private:
    bool measure(std::size_t& columns);
    bool writeLines();
    void report(std::size_t done) const;
    // Measure, begin, every line, finish: the status, and the reason when it failed.
    ExportResult::Status produce(QByteArray& bytes, QString& why);

    ExportWriter& writer_;
    const LineSource& lines_;
    Progress progress_;
    std::atomic<bool> cancelled_ = false;
};

} // namespace vextil::exporting
