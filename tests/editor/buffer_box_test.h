#pragma once

#include "editor/editor_buffer.h"
#include "textview/text_view.h"

#include <QObject>

#include <memory>

namespace vextil::testing {

// The base of the test classes that drive an editor buffer through its text box: a 400 x 300
// box, shown, with the buffer over it. Each class opens it in its own init slot and waits there
// for what it needs (exposed, active).
class BufferBoxTest : public QObject {
protected:
    TextView* box = nullptr;
    std::unique_ptr<EditorBuffer> buf;

    void openBox() {
        box = new TextView;
        buf = std::make_unique<EditorBuffer>(*box);
        box->resize(400, 300);
        box->show();
    }
    // The buffer goes first: it holds on to the box.
    void closeBox() {
        buf.reset();
        delete box;
        box = nullptr;
    }
};

} // namespace vextil::testing
