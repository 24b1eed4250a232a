// The text box's document as bytes: its format, its positions in bytes, and the conversions.
#include "editor/box_text.h"
#include "editor/byte_text_edit.h"

#include <QAbstractUndoItem>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace vextil {

// The undo step's part that reads the text in the other format; the text itself is taken back
// by the document's own parts of the step.
class FormatStep : public QAbstractUndoItem {
public:
    // Both formats are kept because undo and redo apply opposite ones. The box is a plain pointer
    // that the step uses each time it runs, so the box has to outlive it.
    FormatStep(ByteTextEdit* box, DocumentFormat before, DocumentFormat after)
        : box_(box)
        , before_(before)
        , after_(after) {}
    void undo() override { box_->applyFormat(before_); }
    void redo() override { box_->applyFormat(after_); }

private:
    ByteTextEdit* box_;
    DocumentFormat before_;
    DocumentFormat after_;
};

void ByteTextEdit::applyFormat(DocumentFormat format) {
    // The cached sizes and starts are dropped before the comparison, so they go even when the
    // format stays the same; only the signal is skipped then.
    cacheValid_ = 0;
    measured_ = false;
    if (format == format_)
        return;
    format_ = format;
    emit formatChanged(format);
}

void ByteTextEdit::setDocument(std::string_view bytes, DocumentFormat format) {
    applyFormat(format);
    const std::vector<glyphs::ShownRun> runs = glyphs::shownRuns(bytes, format);
    // A single run with standsFor 0 goes in as plain text. Everything else, an empty list of runs
    // included, is inserted through a cursor into an emptied document.
    if (runs.size() == 1 && runs.front().standsFor == 0) {
        setPlainText(runs.front().text);
    } else {
        setPlainText(QString());
        QTextCursor c(document());
        glyphs::insertRuns(c, runs);
        // The cursor's insertions were recorded as undo steps; without this, Undo could take back
        // the loading itself.
        document()->clearUndoRedoStacks();
        c.setPosition(0);
        setTextCursor(c);
    }
    // The text changed after applyFormat cleared these, so whatever was measured in between is
    // dropped too.
    cacheValid_ = 0;
    measured_ = false;
}

void ByteTextEdit::reformat(std::string_view bytes, DocumentFormat format) {
    QTextCursor c(document());
    // The edit block joins removal, insertion and format step, so one Undo takes back all three.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    glyphs::insertRuns(c, glyphs::shownRuns(bytes, format));
    // This must come before applyFormat, while format_ still holds the old format.
    document()->appendUndoItem(new FormatStep(this, format_, format));
    applyFormat(format);
    c.endEditBlock();
    c.setPosition(0);
    setTextCursor(c);
}

void ByteTextEdit::measureBlocks() const {
    blockBytes_.clear();
    blockBytes_.reserve(static_cast<std::size_t>(document()->blockCount()));
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        blockBytes_.push_back(glyphs::blockBytes(b, format_));
    measured_ = true;
    // The starts are sums over the sizes just replaced, so they have to be built again.
    cacheValid_ = 0;
}

// Re-measures only the blocks an edit touched. With 5 blocks measured, an edit in block 2 that
// adds 2 blocks gives first 2, end 4 and oldEnd 4 - (7 - 5) = 2: entry 2 is erased and blocks 2 to
// 4 are inserted, which makes 7.
void ByteTextEdit::noteEdit(int pos, int added) {
    const QTextDocument* doc = document();
    const int last = doc->characterCount() - 1;
    const int first = doc->findBlock(std::clamp(pos, 0, last)).blockNumber();
    // Blocks up to the one holding the edit keep their starts.
    cacheValid_ = std::min(cacheValid_, first + 1);
    // Sizes are kept up to date only for UTF-8; otherwise the next caller that needs them measures
    // every block.
    if (!measured_ || format_.encoding != Encoding::Utf8) {
        measured_ = false;
        return;
    }
    // The blocks first..end now stand where first..end - (blocks added) stood.
    const int end = doc->findBlock(std::clamp(pos + added, 0, last)).blockNumber();
    const int oldEnd = end - (doc->blockCount() - static_cast<int>(blockBytes_.size()));
    // oldEnd may be first - 1, which erases nothing. Beyond these bounds the old entries can't be
    // matched to blocks, so all are measured again.
    if (oldEnd < first - 1 || oldEnd >= static_cast<int>(blockBytes_.size())) {
        measured_ = false;
        return;
    }
    const auto at = blockBytes_.begin() + first;
    blockBytes_.erase(at, blockBytes_.begin() + oldEnd + 1);
    std::vector<std::int64_t> fresh;
    QTextBlock b = doc->findBlockByNumber(first);
    for (int k = first; k <= end; ++k, b = b.next())
        fresh.push_back(glyphs::blockBytes(b, format_));
    blockBytes_.insert(blockBytes_.begin() + first, fresh.begin(), fresh.end());
}

// The block number must exist; it is not checked here.
std::int64_t ByteTextEdit::blockStartByte(int block) const {
    const QTextDocument* doc = document();
    const auto brk = static_cast<std::int64_t>(format_.breakBytes().size());
    // With one byte per character, a box position already counts each break as 1, so only the rest
    // of the break is added: with CR LF, block 3 at position 30 starts at byte 33.
    if (format_.encoding == Encoding::Cp1252)
        return doc->findBlockByNumber(block).position() + block * (brk - 1);
    if (!measured_)
        measureBlocks();
    if (static_cast<int>(blockStarts_.size()) < doc->blockCount())
        blockStarts_.resize(static_cast<std::size_t>(doc->blockCount()));
    if (cacheValid_ == 0) {
        blockStarts_[0] = 0;
        cacheValid_ = 1;
    }
    // Sums only as far as asked. Blocks of 5 and 3 bytes with CR LF give the starts 0, 7 and 12.
    for (int k = cacheValid_; k <= block; ++k)
        blockStarts_[static_cast<std::size_t>(k)] = blockStarts_[static_cast<std::size_t>(k - 1)] +
                                                    blockBytes_[static_cast<std::size_t>(k - 1)] +
                                                    brk;
    cacheValid_ = std::max(cacheValid_, block + 1);
    return blockStarts_[static_cast<std::size_t>(block)];
}

std::int64_t ByteTextEdit::byteSize() const {
    const QTextDocument* doc = document();
    const QTextBlock last = doc->lastBlock();
    const int n = last.blockNumber();
    const std::int64_t start = blockStartByte(n);
    // For UTF-8, blockStartByte has just made sure that the sizes are measured; for the other
    // encoding they may be stale or absent.
    if (format_.encoding == Encoding::Utf8)
        return start + blockBytes_[static_cast<std::size_t>(n)];
    return start + glyphs::blockBytes(last, format_);
}

std::int64_t ByteTextEdit::bytePosition(int pos) const {
    const QTextBlock block = document()->findBlock(pos);
    if (!block.isValid())
        return byteSize();
    return blockStartByte(block.blockNumber()) +
           glyphs::blockBytes(block, format_, pos - block.position());
}

int ByteTextEdit::boxPosition(std::int64_t byte) const {
    const QTextDocument* doc = document();
    if (byte <= 0)
        return 0;
    // The last block that starts at or before the byte.
    int lo = 0;
    int hi = doc->blockCount() - 1;
    while (lo < hi) {
        // Rounding up keeps the loop moving: with lo 3 and hi 4, rounding down would give mid 3
        // and lo = mid would repeat for ever.
        const int mid = lo + (hi - lo + 1) / 2;
        if (blockStartByte(mid) <= byte)
            lo = mid;
        else
            hi = mid - 1;
    }
    const QTextBlock block = doc->findBlockByNumber(lo);
    return block.position() + glyphs::blockOffsetOfByte(block, format_, byte - blockStartByte(lo));
}

std::string ByteTextEdit::bytesBetween(int from, int to) const {
    return glyphs::boxBytes(*document(), from, to, format_);
}

void ByteTextEdit::insertBytes(QTextCursor& cursor, std::string_view bytes) const {
    glyphs::insertRuns(cursor, glyphs::shownRuns(bytes, format_));
}

std::string ByteTextEdit::bytesFromOutside(const QString& text) const {
    // In an LF document a CR LF from outside becomes a single LF; a lone CR is left as it is.
    if (format_.lineBreak == LineBreak::Lf) {
        QString t = text;
        return vextil::bytesFromText(t.replace(QLatin1String("\r\n"), QLatin1String("\n")),
                                     format_.encoding);
    }
    return vextil::bytesFromText(text, format_.encoding);
}

} // namespace vextil
