#pragma once

namespace vextil::app {

class AppContext;

// Fills the settings record from the file and applies it: the editor's background colour, the
// viewer's Grid box (creating the viewer hidden) and the editor's Top Most box. On any failure
// the defaults are written instead and the windows are left as they are.
void LoadSettings(AppContext& ctx);
// Writes the record, with the editor's current background colour, to the file.
void StoreSettings(AppContext& ctx);

} // namespace vextil::app
