// A file that arrives in pieces (the downloaded installer): the bytes go to a
// private temporary file in the target folder, which takes the final name only
// once every byte is in. Until then the final name is not touched; a download
// that is abandoned leaves nothing behind.
#pragma once

#include <cstdint>
#include <span>
#include <string>

class DownloadFile {
public:
    DownloadFile() = default;
    // Removes the temporary file unless it was committed.
    ~DownloadFile();
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    // Creates the temporary file in `folder` with a unique name, readable and
    // writable by the owner only. False when it cannot be created.
    bool open(const std::string& folder, const std::string& name);
    bool write(std::span<const uint8_t> bytes);
    // Flushes the file to disk and renames it to folder/name, replacing an
    // older file of that name. False on failure (the temporary file is gone then).
    bool commit();
    // What the file is called once committed.
    const std::string& finalPath() const { return final_path_; }

private:
    void discard();

    int fd_ = -1;
    std::string temporary_path_;
    std::string final_path_;
};
