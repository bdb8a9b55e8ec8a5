// A listing of the ic, one instruction a line, for tests and debugging.
#pragma once

#include <cstdint>
#include <string>

// "OpName op1 op2 op3 op4\n" for every instruction of ic[0 .. words), each
// operand shown as its token's text; jump targets, and the block handle
// and count of OpArrInit, are shown as numbers. A call's OpArgs are listed
// as instructions of their own.
std::string disasm(const int32_t* ic, int32_t words);
