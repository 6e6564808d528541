/*
 * Decides, for each pass over a folder listing, whether a new ".bin" image is ready to flash. scan
 * keeps the newest qualifying write time and path, and finished rolls that time back when the
 * flash could not use the file. The first pass only sets a baseline. A newer image is returned
 * once it is older than the settle time. A returned path expects finished() before the next scan,
 * because previous_time_ holds the time to fall back to.
 */
#include "core/firmware/autoflash_watch.h"

#include <cctype>

namespace {

constexpr char kImageSuffix[] = ".bin";
constexpr size_t kImageSuffixLength = sizeof(kImageSuffix) - 1;
// Stands for "seen, nothing there" after a first pass over an empty folder.
constexpr uint64_t kBaselinePlaceholder = 1;

std::string joinPath(const std::string& folder, const std::string& name)
{
    // An empty folder gives "/name"; a folder already ending in '/' gets no second one.
    if (!folder.empty() && folder.back() == '/')
        return folder + name;
    return folder + "/" + name;
}

}  // namespace

bool isImageFileName(const std::string& name)
{
    if (name.size() < kImageSuffixLength)
        return false;
    const size_t at = name.size() - kImageSuffixLength;
    for (size_t i = 0; i < kImageSuffixLength; ++i) {
        // The name ".bin" alone passes, since only the last four characters are compared.
        if (std::tolower(static_cast<unsigned char>(name[at + i])) != kImageSuffix[i])
            return false;
    }
    return true;
}

std::optional<std::string> AutoflashWatch::scan(const std::string& folder, std::span<const TimedFolderEntry> entries,
                                                uint64_t now)
{
    // Saved before the loop moves newest_time_, so finished(false) can restore the time from
    // before this pass.
    previous_time_ = newest_time_;
    const uint64_t previous = newest_time_;
    for (const TimedFolderEntry& entry : entries) {
        // Strictly newer than the running best, so on equal times the entry listed first wins.
        if (!isImageFileName(entry.name) || entry.last_write <= newest_time_)
            continue;
        std::string path = joinPath(folder, entry.name);
        if (path.size() > kAutoflashPathLimit)
            continue;
        newest_time_ = entry.last_write;
        newest_path_ = std::move(path);
    }
    // With no image even on the first pass, the placeholder 1 ends the first-pass state, so the
    // next image to appear counts as new.
    if (newest_time_ == 0) {
        newest_time_ = kBaselinePlaceholder;
        previous_time_ = kBaselinePlaceholder;
        return std::nullopt;
    }
    // previous == 0 is the first pass with images present: they become the baseline and are not
    // flashed.
    if (newest_time_ == previous || previous == 0)
        return std::nullopt;
    // A time in the future wraps to a huge age: old enough.
    if (now - newest_time_ < kAutoflashSettleTime) {
        // Example: now 40,000,000 and write time 20,000,000 gives an age of 20,000,000, under
        // 30,000,000. The time goes back so the same file is picked up again next pass;
        // newest_path_ keeps the waiting file meanwhile.
        newest_time_ = previous;
        return std::nullopt;
    }
    return newest_path_;
}

void AutoflashWatch::finished(bool usable)
{
    // Example: previous 100 and an image at 200 is returned. finished(false) sets the time back to
    // 100, so a later pass finds the image at 200 again.
    if (!usable)
        newest_time_ = previous_time_;
}
