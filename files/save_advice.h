#pragma once

#include "files/careful_write.h"

#include <QString>

namespace vextil::files {

// What the user can do about a failed save beyond retrying, said after the save's own message:
// where the earlier text of a half-written file is kept, or what to free (or mend) in the state
// folder when an in-place save could not keep its copy of the earlier text there. Empty when
// there is nothing more to say.
QString saveAdvice(const WriteOutcome& outcome);

} // namespace vextil::files
