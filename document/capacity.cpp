#include "document/capacity.h"

namespace vextil::capacity {

bool admitsEdit(std::int64_t before, std::int64_t after) {
    return after <= kDocumentBytes || after <= before;
}

bool admitsFileSize(std::int64_t size, bool endsInCrLf) {
    return size - (endsInCrLf && size >= 2 ? 2 : 0) <= kDocumentBytes;
}

bool admitsFile(std::string_view bytes) {
    return admitsFileSize(static_cast<std::int64_t>(bytes.size()), bytes.ends_with("\r\n"));
}

bool admitsSave(std::int64_t documentBytes) {
    return documentBytes <= kDocumentBytes;
}

} // namespace vextil::capacity
