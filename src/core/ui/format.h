// printf-style formatting of catalogue texts into a std::string.
#pragma once

#include <string>

std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
