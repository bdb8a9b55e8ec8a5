// Names that are a slip away from a given one, for "did you mean" hints.
#pragma once

#include <string_view>

// Edits (a letter inserted, left out, changed, or two neighbours swapped)
// that turn a into b, letters compared without their case.
size_t nameDistance(std::string_view a, std::string_view b);

// Whether b is near enough to a to be meant by it: the same but for case,
// or one edit from a short name, two from one of six letters or more.
bool isNearName(std::string_view a, std::string_view b);
