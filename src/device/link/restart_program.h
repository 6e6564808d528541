// Restarting the program, for a language or theme change.
#pragma once

#include <optional>
#include <string_view>

// Starts a new instance (with "--lang CODE" when a code is given, and no other
// argument of this run) and ends this one with exit status 0, whatever happens.
[[noreturn]] void restartProgram(std::optional<std::string_view> code);
