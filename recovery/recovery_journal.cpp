#include "recovery/recovery_journal.h"

#include "files/careful_write.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>

namespace vextil::recovery {

RecoveryJournal::RecoveryJournal(QString copyPath, std::int64_t maxText,
                                 std::function<RecoverySource()> take, QObject* parent)
    : QObject(parent)
    , copyPath_(std::move(copyPath))
    , maxText_(maxText)
    , take_(std::move(take)) {
    pause_.setSingleShot(true);
    longest_.setSingleShot(true);
    setIntervals(kPauseMs, kLongestMs);
    connect(&pause_, &QTimer::timeout, this, &RecoveryJournal::writeDue);
    connect(&longest_, &QTimer::timeout, this, &RecoveryJournal::writeDue);

    thread_ = new QThread(this);
    thread_->setObjectName(QStringLiteral("recovery writer"));
    writer_ = new QObject;
    writer_->moveToThread(thread_);
    connect(thread_, &QThread::finished, writer_, &QObject::deleteLater);
    thread_->start(QThread::LowPriority);
}

RecoveryJournal::~RecoveryJournal() {
    // What was asked is done before the thread ends: the quit is queued behind it.
    QMetaObject::invokeMethod(writer_, [] { QThread::currentThread()->quit(); });
    thread_->wait();
}

void RecoveryJournal::setIntervals(int pauseMs, int longestMs) {
    pause_.setInterval(pauseMs);
    longest_.setInterval(longestMs);
}

void RecoveryJournal::setCopyPath(const QString& copyPath) {
    copyPath_ = copyPath;
}

void RecoveryJournal::documentChanged() {
    due_ = true;
    pause_.start();
    if (!longest_.isActive())
        longest_.start();
}

void RecoveryJournal::documentClean() {
    due_ = false;
    pause_.stop();
    longest_.stop();
    QMetaObject::invokeMethod(writer_, [this, path = copyPath_] {
        QFile::remove(path);
        QMetaObject::invokeMethod(this, &RecoveryJournal::copyRemoved, Qt::QueuedConnection);
    });
}

void RecoveryJournal::writeDue() {
    pause_.stop();
    longest_.stop();
    if (!due_)
        return;
    due_ = false;
    RecoverySource source = take_();
    if (source.text.size() > maxText_) {
        emit copyWritten(false);
        return;
    }
    QMetaObject::invokeMethod(writer_, [this, path = copyPath_, source = std::move(source)] {
        const std::vector<std::string_view>& text = source.text.pieces();
        const std::string header = recoveryHeader(source.taken, source.sourcePath, text);
        std::vector<std::string_view> parts{header};
        parts.insert(parts.end(), text.begin(), text.end());
        const files::WriteOutcome out = files::writeFileCarefully(path, parts);
        QMetaObject::invokeMethod(
            this,
            [this, ok = out.ok, why = out.error] {
                if (!ok)
                    emit copyNotWritten(why);
                emit copyWritten(ok);
            },
            Qt::QueuedConnection);
    });
}

void RecoveryJournal::waitForWriter() {
    QSemaphore done;
    QMetaObject::invokeMethod(writer_, [&done] { done.release(); });
    done.acquire();
}

} // namespace vextil::recovery
