#include "recovery/recovery_journal.h"

#include "files/careful_write.h"

#include <QFile>
#include <QSemaphore>
#include <QThread>

namespace vextil {

RecoveryJournal::RecoveryJournal(QString copyPath, std::int64_t maxText,
                                 std::function<RecoveryCopy()> take, QObject* parent)
    : QObject(parent)
    , copyPath_(std::move(copyPath))
    , maxText_(maxText)
    , take_(std::move(take)) {
    pause_.setSingleShot(true);
    longest_.setSingleShot(true);
    setIntervals(2000, 30000);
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
    RecoveryCopy copy = take_();
    if (std::int64_t(copy.text.size()) > maxText_) {
        emit copyWritten(false);
        return;
    }
    QMetaObject::invokeMethod(writer_, [this, path = copyPath_, copy = std::move(copy)] {
        const bool ok = writeFileCarefully(path, encodeRecoveryCopy(copy));
        QMetaObject::invokeMethod(
            this, [this, ok] { emit copyWritten(ok); }, Qt::QueuedConnection);
    });
}

void RecoveryJournal::waitForWriter() {
    QSemaphore done;
    QMetaObject::invokeMethod(writer_, [&done] { done.release(); });
    done.acquire();
}

} // namespace vextil
