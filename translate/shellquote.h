// Words put into commands for the shell.
#pragma once

#include <string>
#include <string_view>

// One word for the shell, whatever the text holds: '...' with every ' as
// '\''. No text can add a command or another word.
std::string shellQuote(std::string_view text);
