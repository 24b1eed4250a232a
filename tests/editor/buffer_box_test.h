#pragma once

#include "editor/editor_buffer.h"
#include "textview/text_view.h"

#include <QObject>

#include <memory>

namespace vextil::testing {

// The base of the test classes that drive an editor buffer through its text box: a document, a
// 400 x 300 box showing it (and answering its notices, as the editor window has its box do),
// and the buffer over the document. Each class opens it in its own init slot and waits there
// for what it needs (exposed, active).
class BufferBoxTest : public QObject {
protected:
    std::unique_ptr<document::Document> doc;
    textview::TextView* box = nullptr;
    std::unique_ptr<editor::EditorBuffer> buf;

    void openBox() {
        doc = std::make_unique<document::Document>();
        box = new textview::TextView(*doc);
        textview::answerNoticesIn(*box);
        buf = std::make_unique<editor::EditorBuffer>(*doc);
        box->resize(400, 300);
        box->show();
    }
    // The buffer and the box go before the document they hold on to.
    void closeBox() {
        buf.reset();
        delete box;
        box = nullptr;
        doc.reset();
    }
};

} // namespace vextil::testing
