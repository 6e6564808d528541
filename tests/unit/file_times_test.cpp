// Folder listing with last-write times in 100-ns units since 1601.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/file_times.h"
#include "support/scratch_folder.h"

namespace {

// Sets both the access and modification times. AT_FDCWD resolves a relative path against the
// working directory, and flag 0 follows symlinks.
void setModified(const std::string& path, time_t seconds, long nanoseconds)
{
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileTimes, RegularFilesWithTheirModificationTimeSince1601)
{
    ScratchFolder folder;
    folder.write("a.bin", "x");
    folder.write("b.bin", "y");
    // A directory named like a file must be left out of the listing.
    std::filesystem::create_directory(folder.file("dir.bin"));
    setModified(folder.file("a.bin"), 1, 500);                 // 1970-01-01 00:00:01.0000005
    setModified(folder.file("b.bin"), 1700000000, 123456789);  // 2023-11-14

    auto entries = platformListFilesWithTimes(folder.path());
    ASSERT_TRUE(entries);
    // The test sorts the entries itself, so it does not depend on the listing order.
    std::sort(entries->begin(), entries->end(), [](const auto& x, const auto& y) { return x.name < y.name; });
    ASSERT_EQ(entries->size(), 2u) << "the folder is not listed";
    EXPECT_EQ((*entries)[0].name, "a.bin");
    // One second is 10,000,000 units, and 500 ns is 5 units.
    EXPECT_EQ((*entries)[0].last_write, kFileTimeUnixEpoch + 10000000 + 5);
    // 1,700,000,000 s is 1.7e16 units. 123,456,789 ns divides by 100 to 1,234,567, and the last 89
    // ns are truncated.
    EXPECT_EQ((*entries)[1].last_write, kFileTimeUnixEpoch + 17000000000000000ULL + 1234567);
}

TEST(FileTimes, MissingFolderIsNoListingAndNowIsAfter2020)
{
    // A missing folder yields an empty result rather than an empty list.
    EXPECT_FALSE(platformListFilesWithTimes("/nonexistent/kv-folder"));
    // Multiplying by 10,000,000 turns the seconds into 100-ns units.
    const uint64_t year2020 = kFileTimeUnixEpoch + 1577836800ULL * 10000000;
    EXPECT_GT(platformFileTimeNow(), year2020);
}

}  // namespace
