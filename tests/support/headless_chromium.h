#pragma once

#include <QByteArray>
#include <QDir>
#include <QProcess>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace vextil::testing {

// Debian's Chromium, run headless on one local page with a profile folder of its own and no
// network, the way a test can look at a page as a browser shows it. Every run is bounded; a
// run that overstays is ended together with the processes it started, and only those.
class HeadlessChromium {
public:
    HeadlessChromium()
        : program_(QStandardPaths::findExecutable(QStringLiteral("chromium"))) {}

    bool found() const { return !program_.isEmpty() && home_.isValid(); }
    QString why() const { return why_; }

    // The page as the browser paints it in a window of that size, saved as a PNG file.
    bool screenshot(const QString& page, QSize window, const QString& png) {
        return run({QStringLiteral("--screenshot=") + png,
                    QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                    QStringLiteral("--hide-scrollbars"),
                    QStringLiteral("--force-device-scale-factor=1")},
                   page, nullptr);
    }

    // The page's document as the browser parsed it, written out again as HTML.
    bool dumpDom(const QString& page, QByteArray* dom) {
        return run({QStringLiteral("--dump-dom")}, page, dom);
    }

private:
    bool run(QStringList args, const QString& page, QByteArray* out) {
        QTemporaryDir profile(home_.path() + QStringLiteral("/profile-XXXXXX"));
        args = QStringList{QStringLiteral("--headless"),
                           QStringLiteral("--disable-gpu"),
                           QStringLiteral("--user-data-dir=") + profile.path(),
                           QStringLiteral("--no-first-run"),
                           QStringLiteral("--no-default-browser-check"),
                           QStringLiteral("--disable-extensions"),
                           QStringLiteral("--disable-sync"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"),
                           QStringLiteral("--disable-default-apps"),
                           QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
                           QStringLiteral("--proxy-server=127.0.0.1:9")} +
               args;
        // Chromium refuses its sandbox to root.
        if (::geteuid() == 0)
            args << QStringLiteral("--no-sandbox");
        args << QUrl::fromLocalFile(page).toString();

        QProcess browser;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home_.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home_.path() + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home_.path() + QStringLiteral("/cache"));
        browser.setProcessEnvironment(env);
        // A group of its own, so that an overstaying run can be ended with its children.
        browser.setChildProcessModifier([] { ::setpgid(0, 0); });
        browser.start(program_, args);
        if (!browser.waitForStarted(10000)) {
            why_ = QStringLiteral("chromium did not start: ") + browser.errorString();
            return false;
        }
        const qint64 group = browser.processId();
        if (!browser.waitForFinished(90000)) {
            ::kill(-static_cast<pid_t>(group), SIGKILL);
            browser.waitForFinished(10000);
            why_ = QStringLiteral("chromium did not finish within 90 s");
            return false;
        }
        if (out)
            *out = browser.readAllStandardOutput();
        if (browser.exitStatus() != QProcess::NormalExit || browser.exitCode() != 0) {
            why_ = QStringLiteral("chromium failed: ") +
                   QString::fromLocal8Bit(browser.readAllStandardError().right(2000));
            return false;
        }
        return true;
    }

    QString program_;
    QTemporaryDir home_;
    QString why_;
};

} // namespace vextil::testing
