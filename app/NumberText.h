#pragma once

#include <string>

// The decimal text of a number as the game shows it: no digit grouping,
// a leading minus sign for negative values.
std::string toString(long value);
