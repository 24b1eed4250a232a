#pragma once

#include <QObject>

namespace vextil {

// What a view of the document listens to, whatever holds the text.
class DocumentSignals : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // Lines [firstLine, firstLine + linesRemoved) of the document as it was are now lines
    // [firstLine, firstLine + linesAdded); every other line kept its bytes (lines behind the
    // change moved by linesAdded - linesRemoved).
    void linesChanged(int firstLine, int linesRemoved, int linesAdded);
    // The caret moved or the selection changed.
    void selectionChanged();
    // The document is read in another format (encoding or line break) now.
    void formatChanged();
};

} // namespace vextil
