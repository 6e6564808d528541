// Whole files: read with a byte limit, write through a temporary file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Reads at most max_bytes from the start of the file. None when the file
// cannot be opened or read; a longer file is read only up to the limit.
std::optional<std::vector<uint8_t>> platformReadFile(const std::string& path, size_t max_bytes);

// Replaces the file with the given bytes: they go to a temporary file in the
// same folder, which is flushed to disk and renamed over the target, so the
// target holds either the old or the new content, never a part. The target
// keeps its permissions; a new file gets the usual ones (0666 less umask).
// False when anything fails; the temporary file is removed then.
bool platformWriteFile(const std::string& path, std::span<const uint8_t> bytes);
bool platformWriteFile(const std::string& path, std::string_view bytes);

// Writes every byte to an open descriptor, going on after interruptions. False on an error.
bool platformWriteAll(int fd, const uint8_t* data, size_t size);

// An existing folder (following links); false for "" and anything else.
bool platformIsFolder(const std::string& path);

// Whether a character separates folders in a path: '/' here; on Windows '\'
// as well, the separator the system's own paths use.
bool platformIsPathSeparator(char c);
