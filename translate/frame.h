// The C program frame around normalised lines, written by crepl and kox0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct FrameSection {
  std::string_view name;  // the file name of its #line marker
  std::string_view text;  // normalised lines, each ending in LF
};

// The whole program: the include and macro lines, the rest of every line of
// fileScope that begins with ";//1", then vMain with each section behind its
// "\n#line 1 \"name\"\n" marker.
std::string programFrame(std::string_view fileScope, const std::vector<FrameSection>& sections);

// The include and macro lines that every framed program begins with.
std::string_view frameHead();
