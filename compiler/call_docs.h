// The built-in calls as people read them: names, argument names and a line
// of description from the call table, for hints, help and completion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// Every call's name once, in the table's order.
std::vector<std::string> callNames();

// The lowest and highest argument count of the call (printf's two rows
// span both); false when no call has the name.
bool callArgCounts(std::string_view name, int& lo, int& hi);

// "vRnd(n)", "vPrintTime()": the call with the names of its arguments, the
// widest row where there are two. Empty for no call.
std::string callSignature(std::string_view name);

// One line for each of the call's rows: its signature, two blanks, what it
// does. Empty for no call.
std::string callHelp(std::string_view name);

// The call whose name is the given one in other case or with a letter or
// two mistyped (a letter too many, too few, swapped or wrong), the nearest
// first; empty when none is that near.
std::string nearestCall(std::string_view name);
