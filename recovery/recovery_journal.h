#pragma once

#include "recovery/recovery_copy.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QThread;

namespace vextil::recovery {

// Keeps a recovery copy of the document while it differs from what was last opened or saved.
// It is told of changes and writes on its own time: a short pause after the typing stops, and
// at least every few seconds while it goes on, never on each change. The text is taken on the
// caller's thread (the buffer lives there) as a snapshot that shares the document's chunks, a
// matter of microseconds; it is encoded and written atomically on a thread of its own, so that
// a large document on a slow disk does not hold up the window. Writes and removals are done in
// the order asked.
class RecoveryJournal : public QObject {
    Q_OBJECT
public:
    // take() gives the current text and source path when a copy is due; copies of a text
    // longer than maxText are not written (the last one that fitted stays).
    RecoveryJournal(QString copyPath, std::int64_t maxText, std::function<RecoverySource()> take,
                    QObject* parent = nullptr);
    ~RecoveryJournal() override;

    // The pause after the last change, and the longest time a change waits, in milliseconds.
    // The longest wait is short enough that, with the write, the copy is never more than five
    // seconds behind the text, however the typing goes.
    static constexpr int kPauseMs = 2000;
    static constexpr int kLongestMs = 4000;
    void setIntervals(int pauseMs, int longestMs);
    // Where the next copies go (a folder that could not be used at first may be later).
    void setCopyPath(const QString& copyPath);

    // The document differs from the file now: a copy becomes due.
    void documentChanged();
    // The document is what was last opened or saved (or the program closes with the answer
    // given): nothing is due, and the copy is removed.
    void documentClean();
    // Writes the copy now if one is due (for the pause's end, and before a controlled stop).
    void writeDue();
    // Blocks until the writer has done everything asked so far.
    void waitForWriter();

    bool isDue() const { return due_; }
    const QString& copyPath() const { return copyPath_; }

Q_SIGNALS:
    // After each write the writer did, with its outcome.
    void copyWritten(bool ok);
    // After a write that failed, with the reason.
    void copyNotWritten(const QString& why);
    // After the writer removed the copy.
    void copyRemoved();

private:
    QString copyPath_;
    std::int64_t maxText_;
    std::function<RecoverySource()> take_;
    QTimer pause_;
    QTimer longest_;
    bool due_ = false;
    QThread* thread_ = nullptr;
    QObject* writer_ = nullptr;
};

} // namespace vextil::recovery
