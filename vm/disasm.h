// A listing of the ic, one instruction a line, for tests and debugging.
#pragma once

#include <cstdint>
#include <string>

// One line per instruction of ic[0 .. words): the opcode's name, then the
// four operands, each after one blank. A token operand shows its text, or
// "-" for code 0; a jump's target (op2) and OpArrInit's block handle and
// count (op2, op3) show as decimal numbers. OpArgs lines are listed like
// any other. Example: "OpJge _l0 15 i n\n".
std::string disasm(const int32_t* ic, int32_t words);
