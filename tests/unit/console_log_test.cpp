// The log text: timestamps, line ends, 7 bits, the drop of the oldest part,
// and the process-wide log with its file and its listener.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/console/log.h"
#include "core/console/log_text.h"
#include "support/case_names.h"
#include "support/fresh_log.h"
#include "support/scratch_folder.h"

namespace {

// A fixed wall time is passed to every append, so the expected stamps below can be written out as
// literal strings.
constexpr WallTime kNow{2017, 3, 14, 9, 5, 11};
// The two stamps differ only in their direction mark: '<' for sent entries and '>' for received
// ones.
const std::string kSentStamp = "[2017.03.14 09:05:11]< ";
const std::string kReceivedStamp = "[2017.03.14 09:05:11]> ";

// Lets tests pass a std::string. The direction defaults to Received, and the time is always kNow.
LogText::Appended append(LogText& log, const std::string& bytes, LogDirection direction = LogDirection::Received)
{
    return log.append(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), direction, kNow);
}

// Fills the log with one open received line until exactly `freeBytes` are left.
void fillUntilFree(LogText& log, size_t freeBytes)
{
    // Each pass appends at most 1000 'x' bytes and never more than the room above the target, so
    // the loop lands exactly on freeBytes instead of overshooting. Since no line feed is ever
    // sent, only the first append into an empty log pays for a timestamp.
    while (log.freeBytes() > freeBytes) {
        // The first character of the log brings its timestamp along.
        const size_t stamp = log.text().empty() ? kLogTimestampLength : 0;
        const size_t room = log.freeBytes() - freeBytes - stamp;
        // A zero-length append would leave the free room unchanged and the loop would never end.
        // The assertion leaves the helper instead.
        ASSERT_GT(room, 0u);
        append(log, std::string(std::min<size_t>(room, 1000), 'x'));
    }
    // Confirms that plain letters cost exactly their own length, plus the one timestamp.
    ASSERT_EQ(log.freeBytes(), freeBytes);
}

// A named run of entries, appended in order, and the whole log text they must produce.
struct FormatCase {
    const char* name;
    std::vector<std::pair<std::string, LogDirection>> entries;
    std::string expected;
};

// gtest calls this to print a failing parameter by its case name rather than as a dump of its
// fields.
void PrintTo(const FormatCase& c, std::ostream* out)
{
    *out << c.name;
}

class LogFormat : public testing::TestWithParam<FormatCase> {};

TEST_P(LogFormat, EntriesBecomeTimestampedLines)
{
    LogText log;
    for (const auto& [bytes, direction] : GetParam().entries)
        append(log, bytes, direction);
    EXPECT_EQ(std::string(log.text()), GetParam().expected);
}

// Short aliases keep the case tables below readable.
const auto R = LogDirection::Received;
const auto S = LogDirection::Sent;

// The expected texts show two different line ends. A line feed inside an entry becomes CR LF. A
// sent entry is preceded by a bare "\n", both in an empty log and when it closes an open received
// line such as "GSM". The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogFormat,
    testing::Values(
        // Device text arrives in pieces: the open line goes on without a new timestamp.
        FormatCase{"TextInThreeFrames", {{"AB", R}, {"X\n", R}, {"Y", R}},
                   kReceivedStamp + "ABX\r\n" + kReceivedStamp + "Y"},
        FormatCase{"CarriageReturnsDroppedLineFeedsBecomeCrLf", {{"a\r\nb\rc\n", R}},
                   kReceivedStamp + "a\r\n" + kReceivedStamp + "bc\r\n"},
        FormatCase{"TopBitCleared", {{"\xC1\xB0", R}}, kReceivedStamp + "A0"},
        FormatCase{"ZeroEndsTheEntry", {{std::string("ab\0cd", 5), R}}, kReceivedStamp + "ab"},
        // Bytes with the top bit set act as the control character they hold in their low seven bits.
        FormatCase{"Byte80EndsTheEntryLikeAZero", {{"ab\x80" "cd", R}}, kReceivedStamp + "ab"},
        FormatCase{"Byte8ABreaksTheLineLikeALineFeed", {{"a\x8A" "b", R}},
                   kReceivedStamp + "a\r\n" + kReceivedStamp + "b"},
        FormatCase{"Byte8DIsDroppedLikeACarriageReturn", {{"a\x8D" "b\n", R}}, kReceivedStamp + "ab\r\n"},
        // A request stands on a line of its own after a blank line; its reply follows.
        FormatCase{"RequestAndReply", {{"\\x10 abc\n", S}, {"01 - 10 - \"?\"\n", R}},
                   "\n" + kSentStamp + "\\x10 abc\r\n" + kReceivedStamp + "01 - 10 - \"?\"\r\n"},
        FormatCase{"RequestCutsAnOpenDeviceLine", {{"GSM", R}, {"\\x01 \n", S}, {"ok\n", R}},
                   kReceivedStamp + "GSM\n" + kSentStamp + "\\x01 \r\n" + kReceivedStamp + "ok\r\n"}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });

TEST(LogTimestamp, AlwaysTheSameLength)
{
    // The buffer holds the stamp plus one byte, because the result is read back as a
    // NUL-terminated C string.
    char stamp[kLogTimestampLength + 1];
    formatLogTimestamp(kNow, '<', stamp);
    EXPECT_EQ(std::string(stamp), kSentStamp);
    // A clock gone wrong must not make the stamp longer than the scratch text allows for.
    formatLogTimestamp(WallTime{123456, -3, 400, 25, 61, 99}, '>', stamp);
    EXPECT_EQ(std::string(stamp), "[9999.00.99 25:61:99]> ");
}

TEST(LogRoom, DropsTheOldest50000BytesOnlyWhen2047OrFewerAreFree)
{
    // Tests both sides of the boundary: exactly kLogLowWater free must drop, and one byte more
    // must not.
    for (const size_t freeBefore : {kLogLowWater, kLogLowWater + 1}) {
        SCOPED_TRACE(freeBefore);
        LogText log;
        fillUntilFree(log, freeBefore);
        const std::string before(log.text());
        // "y" carries no stamp of its own, because the filler left a received line open.
        const LogText::Appended appended = append(log, "y");
        const bool drops = freeBefore <= kLogLowWater;
        EXPECT_EQ(appended.dropped, drops);
        // When a drop happens, the oldest kLogDropBytes go before the new entry is added, so the
        // expected text is the tail of the old text followed by "y".
        const std::string kept = drops ? before.substr(kLogDropBytes) : before;
        EXPECT_EQ(std::string(log.text()), kept + "y");
    }
}

// The same rule with its figures written out, so that a changed constant shows.
struct DropCase {
    // The case name is turned into a test name by caseName.
    const char* name;
    size_t freeBefore;
    // The number of leading bytes expected to vanish. 0 means no drop.
    size_t dropped;
};

class LogDropRule : public testing::TestWithParam<DropCase> {};

// The capacity is checked first, so a changed capacity fails here rather than muddling the drop
// figures.
TEST_P(LogDropRule, TheOldest50000BytesOf200000GiveWayWhen2047OrFewerAreFree)
{
    LogText log;
    EXPECT_EQ(log.freeBytes(), 200000u);
    fillUntilFree(log, GetParam().freeBefore);
    const std::string before(log.text());
    // The free room is the capacity minus the text length. For example, 2047 free means 197953
    // bytes of text.
    EXPECT_EQ(before.size() + GetParam().freeBefore, 200000u);
    const LogText::Appended appended = append(log, "y");
    EXPECT_EQ(appended.dropped, GetParam().dropped != 0);
    EXPECT_EQ(std::string(log.text()), before.substr(GetParam().dropped) + "y");
}

// The three cases sit on both sides of the threshold: 2048 free keeps everything, while 2047 and
// 2046 both lose 50000 bytes.
INSTANTIATE_TEST_SUITE_P(Figures, LogDropRule,
                         testing::Values(DropCase{"2048 bytes free: nothing dropped", 2048, 0},
                                         DropCase{"2047 bytes free: 50000 dropped", 2047, 50000},
                                         DropCase{"2046 bytes free: 50000 dropped", 2046, 50000}),
                         [](const testing::TestParamInfo<DropCase>& info) { return caseName(info.param.name); });

TEST(LogRoom, AnEntryLargerThanTheFreeRoomNeverRunsPastTheEnd)
{
    // Line feeds only: every one gains a CR and starts a line with its timestamp.
    LogText log;
    // With one byte above the low-water mark, the room rule alone would not drop anything. The
    // entry's own size must cause the drop that is expected below.
    fillUntilFree(log, kLogLowWater + 1);
    // Every line feed expands to CR LF plus a timestamp, so the formatted entry is far larger than
    // the raw bytes.
    const LogText::Appended appended = append(log, std::string(kLargestReceivedData, '\n'));
    EXPECT_TRUE(appended.dropped);
    EXPECT_GE(log.freeBytes(), 1u);
    const std::string text(log.text());
    // Even after an oversized entry, the text length and the free room still add up to the
    // capacity.
    EXPECT_EQ(text.size(), kLogCapacity - log.freeBytes());
    // appended.text is the formatted form of this entry, and it must be exactly the tail of the
    // log.
    EXPECT_EQ(text.substr(text.size() - appended.text.size()), std::string(appended.text));
}

TEST(LogRoom, TheLongestEntryIsTakenWholeAndNoMore)
{
    LogText log;
    const std::string longest(kLogLongestEntry, 'z');
    // The bytes after kLogLongestEntry are discarded. Without a line feed, no CR is added, so the
    // log holds one stamp and the 'z's.
    append(log, longest + "overflow");
    EXPECT_EQ(std::string(log.text()), kReceivedStamp + longest);
}

// Clearing empties the text only: where the line stood is kept.
struct ClearCase {
    const char* name;
    // Entries appended before clear().
    std::vector<std::pair<std::string, LogDirection>> before;
    // Entries appended after clear(). Their text must equal expected.
    std::vector<std::pair<std::string, LogDirection>> after;
    std::string expected;
};

class LogClear : public testing::TestWithParam<ClearCase> {};

TEST_P(LogClear, EmptiesTheTextAndKeepsWhereTheLineStood)
{
    LogText log;
    for (const auto& [bytes, direction] : GetParam().before)
        append(log, bytes, direction);
    log.clear();
    EXPECT_TRUE(log.text().empty());
    // Clearing returns the whole capacity to the free room.
    EXPECT_EQ(log.freeBytes(), kLogCapacity);
    for (const auto& [bytes, direction] : GetParam().after)
        append(log, bytes, direction);
    EXPECT_EQ(std::string(log.text()), GetParam().expected);
}

// Comparing the first two cases shows that the line state survives the clear. An open "AB" lets
// "X" continue without a stamp, while a finished "AB\n" makes "X" start with one.
INSTANTIATE_TEST_SUITE_P(
    Cases, LogClear,
    testing::Values(ClearCase{"an open device line goes on without a timestamp", {{"AB", R}}, {{"X\n", R}, {"Y", R}},
                              "X\r\n" + kReceivedStamp + "Y"},
                    ClearCase{"after a whole line the next one has its timestamp", {{"AB\n", R}}, {{"X", R}},
                              kReceivedStamp + "X"},
                    ClearCase{"a request still starts a line of its own", {{"AB", R}}, {{"\\x01 \n", S}},
                              "\n" + kSentStamp + "\\x01 \r\n"},
                    ClearCase{"a fresh log starts with a timestamp", {}, {{"X", R}}, kReceivedStamp + "X"}),
    [](const testing::TestParamInfo<ClearCase>& info) { return caseName(info.param.name); });

// The process-wide log: its clock, file and listener.
class ProgramLog : public testing::Test {
protected:
    // The log is process-wide and outlives each test, so every piece of shared state is reset
    // here: a fixed clock so stamps match, no file left open, a fresh log, and no listener.
    void SetUp() override
    {
        setLogClock([] { return kNow; });
        stopLogFile();
        startFreshLog();
        setLogListener(nullptr);
        updates.clear();
    }
    // Undoes SetUp so that later tests start clean. The clock hook is cleared last.
    void TearDown() override
    {
        setLogListener(nullptr);
        stopLogFile();
        clearLog();
        setLogClock(nullptr);
    }

    // appendLogEntry takes no time argument. Its stamp comes from the clock set in SetUp.
    static void add(const std::string& text, LogDirection direction = LogDirection::Received)
    {
        appendLogEntry(reinterpret_cast<const uint8_t*>(text.data()), text.size(), direction);
    }

    // Static, so that the capture-less listener lambda can reach it. SetUp clears this vector, but
    // not appendedTexts.
    static inline std::vector<LogViewUpdate> updates;
    // Copies of each update's appended text, taken inside the callback.
    static inline std::vector<std::string> appendedTexts;
    // A separate scratch folder for each test's log files.
    ScratchFolder folder;
};

TEST_F(ProgramLog, LoggingToAFileStartsWithEverythingLoggedSoFar)
{
    add("before\n");
    // Starting the file writes the log text that is already present, so "before" reaches the file
    // as well.
    ASSERT_TRUE(startLogFile(folder.file("kv.log")));
    add("after\n");
    const std::string expected = kReceivedStamp + "before\r\n" + kReceivedStamp + "after\r\n";
    EXPECT_EQ(folder.read("kv.log"), expected);

    // Clearing the log leaves the file alone; after stopping nothing more goes to it.
    clearLog();
    // After clearLog, new entries still go to the open file, which keeps the text written before
    // the clear.
    add("cleared\n");
    stopLogFile();
    add("stopped\n");
    EXPECT_EQ(folder.read("kv.log"), expected + kReceivedStamp + "cleared\r\n");
    // stopLogFile closes the file, and "stopped" never reaches it.
    EXPECT_FALSE(logFileOpen());
}

TEST_F(ProgramLog, ClearingInTheMiddleOfADeviceLineKeepsTheFileLineWhole)
{
    ASSERT_TRUE(startLogFile(folder.file("kv.log")));
    // "AB" is left as an open device line when the log is cleared.
    add("AB");
    clearLog();
    add("X\n");
    add("Y");
    EXPECT_EQ(std::string(logText()), "X\r\n" + kReceivedStamp + "Y");
    // The in-memory text loses "AB", but the file already holds it. Because the line was never
    // broken, "X\n" completes the file's line as "ABX".
    EXPECT_EQ(folder.read("kv.log"), kReceivedStamp + "ABX\r\n" + kReceivedStamp + "Y");
}

TEST_F(ProgramLog, AnExistingFileIsReplacedAndAnImpossibleOneRefused)
{
    // The old content is longer than the new text, so any part of it left behind would show after
    // the new text.
    folder.write("kv.log", "old content that is longer");
    add("new\n");
    ASSERT_TRUE(startLogFile(folder.file("kv.log")));
    EXPECT_EQ(folder.read("kv.log"), kReceivedStamp + "new\r\n");

    // A path in a missing folder is refused and leaves no file open.
    EXPECT_FALSE(startLogFile(folder.file("no-such-folder/kv.log")));
    EXPECT_FALSE(logFileOpen());
}

TEST_F(ProgramLog, TheListenerSeesAppendsAndIsToldToReloadAfterADropOrAClear)
{
    setLogListener([](const LogViewUpdate& update) {
        updates.push_back(update);
        appendedTexts.emplace_back(update.appended);
    });
    // Cleared here because SetUp does not clear it.
    appendedTexts.clear();
    add("one\n");
    ASSERT_EQ(updates.size(), 1u);
    // An ordinary append reports just the formatted entry, without asking for a reload.
    EXPECT_FALSE(updates[0].reload);
    EXPECT_EQ(appendedTexts[0], kReceivedStamp + "one\r\n");

    // Fills until no more than kLogLowWater bytes remain free, measured from the text length.
    while (kLogCapacity - logText().size() > kLogLowWater)
        add(std::string(1000, 'x'));
    updates.clear();
    // This append drops the oldest part, so the listener receives one update asking for a reload.
    add("z");
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_TRUE(updates[0].reload);

    // clearLog also sends a reload update, which is the second update since the count was reset.
    clearLog();
    ASSERT_EQ(updates.size(), 2u);
    EXPECT_TRUE(updates[1].reload);
    EXPECT_TRUE(logText().empty());
}

}  // namespace
