/*
 * Gives Form1 two members with empty bodies; calling them does nothing.
 */
#include "app/form1.h"

namespace vextil {

void Form1::buildInsertMenus() {}
void Form1::menuItem_Click(const MenuItem&) {}

} // namespace vextil
