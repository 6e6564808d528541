// Arbitrary bytes as the update server's first reply and as a user-dirs.dirs
// file: nothing crashes, a head read stays inside what was scanned, and a
// version is read only from the body's start.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/download_folder.h"
#include "core/update/update_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::span<const uint8_t> bytes(data, size);
    if (const auto head = readReplyHead(bytes)) {
        if (head->content_length == 0 || head->body_offset > size || head->body_offset > kHeaderScanLimit)
            __builtin_trap();
        readOfferedVersion(bytes.subspan(head->body_offset));
    }
    if (const auto version = readOfferedVersion(bytes)) {
        if (version->major < 0 || version->minor < 0 || version->patch < 0) __builtin_trap();
    }
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (const auto folder = downloadFolderFromUserDirs(text, "/home/u")) {
        if (folder->empty() || folder->front() != '/') __builtin_trap();
    }
    return 0;
}
