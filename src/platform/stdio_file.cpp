/*
 * Passes the path to std::fopen unchanged; a null result gives an empty StdioFile.
 */
#include "platform/stdio_file.h"

StdioFile platformOpenStdioFile(const std::string& path, const char* mode)
{
    return StdioFile(std::fopen(path.c_str(), mode));
}
