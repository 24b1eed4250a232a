/*
 * Gives Form1 eight members with empty bodies, so calling them does nothing.
 */
#include "app/form1.h"

namespace vextil {

void Form1::buildColourBoxes() {}
void Form1::Tn_Click(int) {}
void Form1::Bn_Click(int) {}
void Form1::B_Click() {}
void Form1::U_Click() {}
void Form1::S_Click() {}
void Form1::P_Click() {}
void Form1::Command2_Click() {}

} // namespace vextil
