#pragma once

/// Numbers read from the start of a text, whatever the locale. Null, or a text without a number, gives 0.
namespace engine::utils {

/// Leading white space, a sign and decimal digits; a number out of range gives the nearest limit.
int atoi(const char* text);

/// Reads at most seven digits after the point, which is the precision that resource files are tuned to.
double atof(const char* text);

/// Reads every digit.
double parseDouble(const char* text);

}  // namespace engine::utils
