#pragma once

#include "art/art_view.h"
#include "art/art_window.h"
#include "cells/shown_line.h"
#include "editor/editor_buffer.h"
#include "files/settings_record.h"
#include "row_text.h"
#include "textview/text_view.h"

#include <QEvent>
#include <QLabel>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <string>

namespace vextil::testing {

// Counts the paint events an object receives.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QObject* watched) { watched->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

// An editor text box with its buffer and an art window over it, both shown, the document read.
struct ArtFixture {
    QTemporaryDir dir;
    files::SettingsRecord settings;
    document::Document document;
    std::unique_ptr<textview::TextView> box;
    std::unique_ptr<editor::EditorBuffer> buffer;
    std::unique_ptr<art::ArtWindow> window;

    explicit ArtFixture(const std::string& doc = {}) {
        box = std::make_unique<textview::TextView>(document);
        textview::answerNoticesIn(*box);
        buffer = std::make_unique<editor::EditorBuffer>(document);
        buffer->setText(doc);
        box->resize(500, 300);
        box->show();
        window = std::make_unique<art::ArtWindow>(*buffer, settings, prefsPath());
        window->resize(640, 420);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(view().cache().allRead() &&
                                     !label("artMarksStatus").contains(QLatin1String("checking")),
                                 10000);
    }

    QString prefsPath() const { return dir.filePath(QStringLiteral("vextil-art.ini")); }
    art::ArtView& view() { return window->view(); }
    // The viewport drawn afresh: every cell drawn again, none taken from the last drawing.
    QImage shot() {
        view().setDrawAfresh(true);
        const QImage image = view().viewport()->grab().toImage();
        view().setDrawAfresh(false);
        return image;
    }
    // The viewport as the window's screen holds it: what the partial repaints left there.
    QImage onScreen() {
        QWidget* vp = view().viewport();
        const QPoint at = vp->mapTo(window.get(), QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), vp->width(), vp->height())
            .toImage()
            .convertToFormat(shot().format());
    }
    void caretAt(int line, std::int64_t offset) {
        buffer->setSelStart(buffer->lineStartByte(line) + offset);
    }
    QString label(const char* name) {
        auto* l = window->findChild<QLabel*>(QLatin1String(name));
        return l ? l->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
    }
};

} // namespace vextil::testing
