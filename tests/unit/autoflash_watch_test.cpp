// What automatic flashing decides on each pass: baseline, the three-second
// rule, retries and "once per newer image".
#include <gtest/gtest.h>

#include <vector>

#include "core/firmware/autoflash_watch.h"

namespace {

// Listing times and `now` share one unit, ten million of which make kSecond; every gap in these
// tests is a multiple of it.
constexpr uint64_t kSecond = 10000000;
constexpr uint64_t kT = 133000000000000000ULL;  // some time in 2022

using Listing = std::vector<TimedFolderEntry>;

// Each test gets a fresh AutoflashWatch, so its first pass is the baseline that records what is
// already in the folder.
class Watch : public testing::Test {
protected:
    // One scan pass; it returns the full path to flash, or nothing. The folder defaults to "/img",
    // so expected paths are "/img/" plus the entry's name.
    std::optional<std::string> pass(const Listing& listing, uint64_t now, const std::string& folder = "/img")
    {
        return watch.scan(folder, listing, now);
    }
    AutoflashWatch watch;
};

TEST_F(Watch, BaselineFlashesNothingThatIsAlreadyThere)
{
    const Listing listing = {{"a.bin", kT}, {"b.bin", kT + kSecond}};
    EXPECT_FALSE(pass(listing, kT + 100 * kSecond));
    // The baseline flashes nothing but still records the newest entry by time, b.bin at kT plus
    // one second.
    EXPECT_EQ(watch.newestPath(), "/img/b.bin");
    EXPECT_FALSE(pass(listing, kT + 200 * kSecond));
}

TEST_F(Watch, NewerImageWaitsMoreThanThreeSecondsThenIsFlashedOnce)
{
    EXPECT_FALSE(pass({{"a.bin", kT}}, kT + 100 * kSecond));
    const Listing listing = {{"a.bin", kT}, {"new.bin", kT + 200 * kSecond}};
    EXPECT_FALSE(pass(listing, kT + 200 * kSecond));                  // just written
    EXPECT_FALSE(pass(listing, kT + 200 * kSecond + 3 * kSecond - 1));  // 2.9999999 s
    // new.bin is stamped 200 s after kT, so at 203 s its age is exactly three seconds and it is
    // returned, while one unit earlier it is held back.
    EXPECT_EQ(pass(listing, kT + 203 * kSecond), "/img/new.bin");     // 3 s
    // A successful finish makes the same listing yield nothing afterwards, so each newer image is
    // flashed once.
    watch.finished(true);
    EXPECT_FALSE(pass(listing, kT + 300 * kSecond));
}

TEST_F(Watch, FileTimeInTheFutureCountsAsOldEnough)
{
    EXPECT_FALSE(pass({}, kT));
    // The entry is stamped an hour after `now`; its negative age does not hold it back.
    EXPECT_EQ(pass({{"future.bin", kT + 3600 * kSecond}}, kT), "/img/future.bin");
}

TEST_F(Watch, SameTimeFirstListedWins)
{
    EXPECT_FALSE(pass({}, kT));
    const Listing listing = {{"first.bin", kT}, {"second.bin", kT}};
    EXPECT_EQ(pass(listing, kT + 10 * kSecond), "/img/first.bin");
    watch.finished(true);
    EXPECT_FALSE(pass(listing, kT + 20 * kSecond));
}

TEST_F(Watch, OlderReplacementFlashesNothing)
{
    EXPECT_FALSE(pass({{"a.bin", kT}}, kT + 10 * kSecond));
    // The same name with an older time is not newer than the baseline's newest entry, so nothing
    // is returned.
    EXPECT_FALSE(pass({{"a.bin", kT - 50 * kSecond}}, kT + 20 * kSecond));
}

TEST_F(Watch, UnusableImageIsTriedAgainUntilReplacedByANewerOne)
{
    EXPECT_FALSE(pass({}, kT));
    const Listing bad = {{"bad.bin", kT}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pass(bad, kT + (10 + i) * kSecond), "/img/bad.bin");
        // A failed finish leaves the image pending, so the next pass returns the same path again.
        watch.finished(false);
    }
    const Listing fixed = {{"bad.bin", kT}, {"good.bin", kT + 20 * kSecond}};
    EXPECT_EQ(pass(fixed, kT + 30 * kSecond), "/img/good.bin");
    watch.finished(true);
    EXPECT_FALSE(pass(fixed, kT + 40 * kSecond));
}

TEST_F(Watch, EmptyFolderThenFirstImageIsFlashed)
{
    EXPECT_FALSE(pass({}, kT));
    EXPECT_FALSE(pass({}, kT + kSecond));
    EXPECT_EQ(pass({{"first.bin", kT + 2 * kSecond}}, kT + 10 * kSecond), "/img/first.bin");
}

TEST_F(Watch, SecondFolderKeepsTheNewestTimeOfTheFirst)
{
    EXPECT_FALSE(pass({{"a.bin", kT}}, kT + 10 * kSecond, "/one"));
    const Listing second = {{"old.bin", kT - kSecond}, {"newer.bin", kT + kSecond}};
    // The newest time seen in "/one" still applies: old.bin is older than it and newer.bin is
    // newer. The trailing slash in "/two/" still yields a single slash in the path.
    EXPECT_EQ(pass(second, kT + 20 * kSecond, "/two/"), "/two/newer.bin");
}

TEST_F(Watch, OnlyBinFilesCountInAnyLetterCase)
{
    EXPECT_FALSE(pass({}, kT));
    const Listing listing = {{"notes.txt", kT + 9 * kSecond}, {"bin", kT + 8 * kSecond}, {"x.BIN", kT + kSecond},
                             {"y.bin.part", kT + 7 * kSecond}};
    // Every other entry is newer but is skipped: ".txt", a bare "bin" and ".bin.part" do not end
    // in ".bin", while ".BIN" does when case is ignored.
    EXPECT_EQ(pass(listing, kT + 20 * kSecond), "/img/x.BIN");
}

TEST_F(Watch, OverlongPathIsPassedOver)
{
    EXPECT_FALSE(pass({}, kT));
    // The name alone is kAutoflashPathLimit characters long, so with the folder it passes the
    // limit. That newer entry is skipped and ok.bin, 20 s old, is returned.
    const Listing listing = {{std::string(kAutoflashPathLimit, 'n') + ".bin", kT + 5 * kSecond}, {"ok.bin", kT}};
    EXPECT_EQ(pass(listing, kT + 20 * kSecond), "/img/ok.bin");
}

}  // namespace
