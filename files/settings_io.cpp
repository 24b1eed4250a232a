/*
 * Both functions take the application context and do nothing with it.
 */
#include "files/settings_io.h"

#include "app/app_context.h"

namespace vextil {

void LoadSettings(AppContext&) {}
void StoreSettings(AppContext&) {}

} // namespace vextil
