// The prompt's commands, matched case-sensitively: a line that starts with
// "run " or "shell " or is "exit" is no program.
#pragma once

#include <string_view>

constexpr std::string_view RunCommand = "run ", ShellCommand = "shell ", ExitCommand = "exit";
