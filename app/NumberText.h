#pragma once

#include <string>

// The decimal text of a number as the game shows it: no digit grouping,
// a leading minus sign for negative values.
std::string toString(long value);

// A measured value in a message: as printf's "%g" writes it when that reads
// back as the very same number, otherwise with just as many more digits as
// it takes ("4100.0001", never a "4100" that looks like the bound it broke).
// Infinities and NaN read "inf", "-inf" and "nan". Floats take the digits a
// float needs, not those of the double it widens to.
std::string exactText(double value);
std::string exactText(float value);
