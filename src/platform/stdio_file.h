// C streams on files named by UTF-8 paths.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

struct StdioFileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using StdioFile = std::unique_ptr<std::FILE, StdioFileCloser>;

// Opens the file as std::fopen does with the same mode ("ab", "rb", ...);
// empty when it cannot be opened.
StdioFile platformOpenStdioFile(const std::string& path, const char* mode);
