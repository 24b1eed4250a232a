/*
 * Handlers of Form1 with empty bodies; closePrompt answers true without asking anything.
 */
#include "app/form1.h"

namespace vextil {

void Form1::Command3_Click() {}
void Form1::Cmd2_Click() {}
void Form1::Cmd3_Click() {}
void Form1::new_Click() {}
void Form1::open_Click() {}
void Form1::Save_Click() {}
bool Form1::closePrompt() { return true; }

} // namespace vextil
