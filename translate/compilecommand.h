// The gcc command line that crepl and korun run on a framed program.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The gcc command that builds a framed program in "tmp.c" into output (a
// word for the shell) at the given optimisation ("-O0" for crepl, "-Os"
// for korun). The vesk1.c.gch that the build makes (vesk1/CMakeLists.txt)
// is valid for these options with -O0.
std::string compileCommand(std::string_view optimisation, std::string_view output);

// The options of that command that compile a program, without the linker's,
// the include folder, the output, the input and the libraries: what the
// single file's check and its precompiled header take (build/tools/
// compileoptions prints them for tools/make_vesk1.py).
std::vector<std::string> compileOptions(std::string_view optimisation);
