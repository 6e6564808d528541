// kvprog-cli against the simulated device: its commands run in this process
// (runCli, as the binary's main does), and once as the kvprog-cli-sim binary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_report.h"
#include "core/config/cfg_file.h"
#include "core/i18n/messages.h"
#include "core/link/commands.h"
#include "device/link/link.h"
#include "sim/sim_bootloader.h"
#include "sim/sim_control.h"
#include "support/cli_run.h"
#include "support/firmware_images.h"
#include "support/fresh_log.h"
#include "support/scratch_folder.h"
#include "core/ui/format.h"

namespace {

class Cli : public testing::Test {
protected:
    void SetUp() override
    {
        // The link is closed before the simulation is reset, and again in TearDown, so each test
        // starts with no open connection and an empty record of simulated traffic.
        linkClose();
        simReset();
        startFreshLog();
    }
    void TearDown() override { linkClose(); }

    // Runs the command line in this process, as the binary's main does; the arguments are taken by
    // value and moved into runCliHere.
    static CliRun cli(std::vector<std::string> args) { return runCliHere(std::move(args)); }

    // Returns true as soon as any recorded command is a short or long block write or the
    // configuration write end. Tests use it to show that a command sent nothing that changes the
    // configuration.
    static bool anyConfigurationWrite()
    {
        for (const SimCommand& command : simCommands())
            if (command.code == command::WriteBlockShort || command.code == command::WriteBlockLong ||
                command.code == command::ConfigurationWriteEnd)
                return true;
        return false;
    }

    // The members are built in declaration order, and `home` and `state` call folder.path() and
    // folder.file(), so folder must stay declared first. Moving it below them would read a folder
    // that is not yet built.
    ScratchFolder folder;
    // HOME and XDG_STATE_HOME point into the scratch folder, so backups and other state are
    // written there. The flash test looks for them under state/kvprog/backups.
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride state{"XDG_STATE_HOME", folder.file("state")};
};

TEST_F(Cli, IdentifyAsTextAndJson)
{
    simAddDevice();
    const CliRun json = cli({"--json", "identify"});
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"identifier\": \"KV512-0428\""), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"serial\": 1234}"), std::string::npos) << json.out;

    // The simulated unit reports a serial of -1 here. Text output prints it as "-" and JSON output
    // prints it as null.
    simIdentity().serial = -1;
    const CliRun text = cli({"identify"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("identifier: KV512-0428"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("serial: -"), std::string::npos) << text.out;
    EXPECT_EQ(cli({"--json", "identify"}).out.find("\"serial\": null") != std::string::npos, true);
}

TEST_F(Cli, NoDeviceFailsAfterTheTimeoutAndUsageErrorsAreTwo)
{
    // Exit status 1 is a run that fails: with a timeout of 0 no device is found. Status 2 is a
    // usage error: an unknown command, or read with no file.
    const CliRun none = cli({"--timeout", "0", "identify"});
    EXPECT_EQ(none.status, 1);
    EXPECT_NE(none.err.find("no device found within 0 s"), std::string::npos) << none.err;
    EXPECT_EQ(cli({"--timeout", "0", "wait"}).status, 1);
    EXPECT_EQ(cli({"frobnicate"}).status, 2);
    EXPECT_EQ(cli({"read"}).status, 2);
}

TEST_F(Cli, UnsupportedHardwareIsRefusedWithTheWindowsMessage)
{
    SimIdentity other;
    other.family = 5;
    simAddDevice(other);
    const CliRun run = cli({"identify"});
    EXPECT_EQ(run.status, 1);
    // The whole formatted message must appear on standard error, so a change to its catalogue text
    // or to any of its arguments makes this fail.
    EXPECT_NE(run.err.find(formatText(msg(MessageId::FirmwareVersionNotSupported), 512, 4, 28, 5, 1)),
              std::string::npos)
        << run.err;
}

TEST_F(Cli, WriteAppliesTheFileOverTheDeviceAndReadsBackTheSame)
{
    simAddDevice();
    // The file sets only three keys. The read-back still holds the device's other values, such as
    // carnumber and the phone numbers, so write applies the file on top of the device's
    // configuration.
    folder.write("change.cfg", "kvpin=11111\r\nphonenumbercount=1\r\nsiren=0\r\n");
    const CliRun write = cli({"write", folder.file("change.cfg")});
    ASSERT_EQ(write.status, 0) << write.err;
    EXPECT_TRUE(anyConfigurationWrite());

    // read saves the device's configuration with CRLF line ends, which the searches below include.
    ASSERT_EQ(cli({"read", folder.file("after.cfg")}).status, 0);
    const std::string after = folder.read("after.cfg");
    for (const char* line : {"kvpin=11111\r\n", "phonenumbercount=1\r\n", "siren=0\r\n", "carnumber=1057\r\n",
                             "phone1number=+48601234567\r\n", "phone2number=\r\n"})
        EXPECT_NE(after.find(line), std::string::npos) << line;
}

// A failing check sends nothing and says which check failed.
TEST_F(Cli, FailedWriteChecksSendNothing)
{
    // Each row is a one-line file with one bad value, paired with the message its check must
    // print.
    struct Row {
        const char* file;
        std::string message;
    };
    const std::vector<Row> rows = {
        {"kvpin=12a45\r\n", msg(MessageId::KvpinFiveDigitsOnly)},
        {"canlevel=300\r\n", msg(MessageId::CarTypeSelectionRange)},
        {"canbusignorecode=x\r\n", msg(MessageId::CanSignalIgnoreCodeRange)},
        {"phone2number=0048 601\r\n", formatText(msg(MessageId::WrongTelephoneNumber), 2)},
    };
    simAddDevice();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.file);
        folder.write("bad.cfg", row.file);
        // Traffic is cleared per row, so anyConfigurationWrite judges only this row's attempt.
        simClearTraffic();
        const CliRun write = cli({"write", folder.file("bad.cfg")});
        EXPECT_EQ(write.status, 1);
        EXPECT_NE(write.err.find(row.message), std::string::npos) << write.err;
        EXPECT_FALSE(anyConfigurationWrite());
    }
    // A file that does not exist is a failed run with status 1, not a usage error.
    EXPECT_EQ(cli({"write", folder.file("missing.cfg")}).status, 1);
}

TEST_F(Cli, DiffShowsOnlyDifferingFieldsUnlessAll)
{
    simAddDevice();
    // Only siren is listed below, so the device's kvpin must already equal 48213 while its siren
    // is 1.
    folder.write("other.cfg", "siren=0\r\nkvpin=48213\r\n");
    const CliRun diff = cli({"diff", folder.file("other.cfg")});
    ASSERT_EQ(diff.status, 1) << diff.err;  // something differs, as diff(1) says it
    // The expected line holds the key, its description, the device value 1 and the file value 0.
    // The last tab-separated column is copied from the output itself, so its content is not
    // checked.
    EXPECT_EQ(diff.out, diffHeader() + "siren\t" + msg(MessageId::SirenType) + "\t1\t0\t" +
                            diff.out.substr(diff.out.rfind('\t') + 1));
    const CliRun all = cli({"--all", "diff", folder.file("other.cfg")});
    EXPECT_EQ(all.status, 1);
    // With --all, every key is printed: one header line plus one line per key gives kCfgKeyCount +
    // 1 newlines.
    EXPECT_EQ(std::count(all.out.begin(), all.out.end(), '\n'), static_cast<long>(kCfgKeyCount) + 1);
    // diff reads from the device but must send no configuration write.
    EXPECT_TRUE(simCommands().size() > 0);
    EXPECT_FALSE(anyConfigurationWrite());
}

TEST_F(Cli, StationLogHasOneHeaderAndOneLinePerOperation)
{
    simAddDevice();
    const std::string log = folder.file("station.csv");
    // All three runs append to the same log file. The read and the write use the same a.cfg, so
    // the write sends back exactly what was read.
    ASSERT_EQ(cli({"--station-log", log, "read", folder.file("a.cfg")}).status, 0);
    ASSERT_EQ(cli({"--station-log", log, "write", folder.file("a.cfg")}).status, 0);
    folder.write("bad.cfg", "kvpin=1\r\n");
    EXPECT_EQ(cli({"--station-log", log, "write", folder.file("bad.cfg")}).status, 1);

    const std::string text = folder.read("station.csv");
    std::vector<std::string> lines;
    // Splits the log on CRLF. Trailing text without a CRLF is dropped, so a last line missing its
    // line end makes the count come out short.
    for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    ASSERT_EQ(lines.size(), 4u) << text;
    EXPECT_EQ(lines[0] + "\r\n", stationLogHeader());
    // The same configuration read and written gives the same CRC.
    const auto crcOf = [](const std::string& line) {
        // The array only sets how many times the loop runs; its values are never used.
        const size_t fields[] = {0, 1, 2, 3, 4};
        size_t pos = 0;
        for (size_t i : fields) {
            (void)i;
            pos = line.find(',', pos) + 1;
        }
        return line.substr(pos, 8);
    };
    // The read line carries serial 1234, the operation, and the identifier both before and after
    // it.
    EXPECT_NE(lines[1].find(",1234,read,KV512-0428,KV512-0428,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find(",ok"), std::string::npos) << lines[2];
    EXPECT_EQ(crcOf(lines[1]), crcOf(lines[2]));
    // The failed write is logged too, with the check's message in its line.
    EXPECT_NE(lines[3].find(msg(MessageId::KvpinFiveDigitsOnly)), std::string::npos) << lines[3];
}

TEST_F(Cli, FlashBacksUpTheConfigurationThenFlashes)
{
    simAddDevice();
    // Builds an image around a 12000-byte test payload and writes it as the firmware file.
    folder.write("app.bin", asText(imageFile(testPayload(12000))));
    const CliRun flash = cli({"flash", folder.file("app.bin")});
    ASSERT_EQ(flash.status, 0) << flash.err;
    EXPECT_FALSE(simBootloaderPackets().empty());
    const std::filesystem::path backups = folder.file("state") + "/kvprog/backups";
    std::vector<std::filesystem::path> saved;
    for (const auto& entry : std::filesystem::directory_iterator(backups))
        saved.push_back(entry.path());
    ASSERT_EQ(saved.size(), 1u);
    // rfind with position 0 is a starts-with test: the backup's file name must begin with the
    // serial 1234 and a dash.
    EXPECT_EQ(saved[0].filename().string().rfind("1234-", 0), 0u);
    EXPECT_NE(flash.out.find(saved[0].string()), std::string::npos) << flash.out;
    // After a successful flash the simulated device is no longer in its bootloader.
    EXPECT_FALSE(simInBootloader());
}

TEST_F(Cli, FlashChecksTheImageFirstAndTakesADeviceInItsBootloader)
{
    simAddDevice();
    folder.write("short.bin", "KV510F3 too short");
    const CliRun refused = cli({"--no-backup", "flash", folder.file("short.bin")});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find(msg(MessageId::FileCorrupted)), std::string::npos) << refused.err;
    EXPECT_TRUE(simBootloaderPackets().empty());
    EXPECT_TRUE(simCommands().empty());  // no device is even looked at for a bad image

    // Too large for the application region: refused with the file checks.
    folder.write("large.bin", asText(imageFile(testPayload(8923 * 56 + 1))));
    const CliRun large = cli({"--no-backup", "flash", folder.file("large.bin")});
    EXPECT_EQ(large.status, 1);
    EXPECT_NE(large.err.find(msg(MessageId::FileNotCompatibleWithHardware)), std::string::npos) << large.err;
    EXPECT_TRUE(simBootloaderPackets().empty());
    EXPECT_TRUE(simCommands().empty());

    // The simulation is reset, so the device below starts in its bootloader with no earlier
    // traffic.
    simReset();
    simAddDevice();
    simStartInBootloader();
    folder.write("app.bin", asText(imageFile(testPayload(12000))));
    // With the device in its bootloader, read fails, but flash still goes through.
    EXPECT_EQ(cli({"read", folder.file("x.cfg")}).status, 1);
    const CliRun flash = cli({"flash", folder.file("app.bin")});
    ASSERT_EQ(flash.status, 0) << flash.err;
    // No backup is made here: the state folder is never even created.
    EXPECT_FALSE(std::filesystem::exists(folder.file("state")));
}

// After the restart that ends a flash, only the application coming back is a
// success: it names the firmware now on the device.
struct AfterFlashCase {
    const char* name;
    // Only the unplug case uses the count, to make the device vanish right at the restart.
    void (*arrange)(size_t bootloaderWrites);  // given the writes the whole flash takes
    bool backAsApplication;
    const char* reason = "";  // on standard error when it is not
    MessageId reasonMessage = MessageId::ConfigurationReadError;  // ...or this, when `reason` is empty
};
// Makes gtest print a case by its name instead of its raw bytes.
void PrintTo(const AfterFlashCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliAfterFlash : public Cli, public testing::WithParamInterface<AfterFlashCase> {};

TEST_P(CliAfterFlash, OnlyTheRestartedApplicationIsASuccess)
{
    const AfterFlashCase& row = GetParam();
    simAddDevice();
    simStartInBootloader();
    const std::vector<uint8_t> payload = testPayload(12000);
    folder.write("app.bin", asText(imageFile(payload)));
    // Query, commit, two unlocks, erase, query; a write and a read-back per
    // block; commit, query, marker, commit, its read-back, query, restart.
    const size_t blocks = (payload.size() + 55) / 56;
    row.arrange(6 + 2 * blocks + 7);
    const std::string log = folder.file("station.csv");

    // --no-backup skips the configuration read, so the write count above matches the flash traffic
    // alone.
    const CliRun flash = cli({"--no-backup", "--station-log", log, "flash", folder.file("app.bin")});
    EXPECT_TRUE(simApplicationValid());  // the flash itself went through every time
    const std::string text = folder.read("station.csv");
    // Drops the header, leaving the one line this flash appended.
    const std::string line = text.substr(stationLogHeader().size());
    if (row.backAsApplication) {
        EXPECT_EQ(flash.status, 0) << flash.err;
        EXPECT_NE(flash.out.find(msg(MessageId::SuccessfullyProgrammedDevice)), std::string::npos) << flash.out;
        // On success, the log line's firmware-after field holds the identifier and the line ends
        // with ok.
        EXPECT_NE(line.find(",flash,,KV512-0428,,ok\r\n"), std::string::npos) << line;
    } else {
        EXPECT_EQ(flash.status, 1);
        EXPECT_EQ(flash.out.find(msg(MessageId::SuccessfullyProgrammedDevice)), std::string::npos) << flash.out;
        // An empty `reason` means the expected text is the catalogue message in reasonMessage.
        EXPECT_NE(flash.err.find(*row.reason ? row.reason : msg(row.reasonMessage)), std::string::npos) << flash.err;
        EXPECT_NE(flash.err.find("not back as a supported application within 30 s"), std::string::npos)
            << flash.err;
        EXPECT_NE(line.find(",flash,,,,"), std::string::npos) << line;  // no firmware after
        EXPECT_EQ(line.find(",ok\r\n"), std::string::npos) << line;
        EXPECT_NE(line.find("not back as a supported application"), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Restarts, CliAfterFlash,
    testing::Values(AfterFlashCase{"BackAsItsApplication", [](size_t) {}, true},
                    AfterFlashCase{"ItsBootloaderForAMomentFirst", [](size_t) { simStayInBootloaderAfterRestart(2); },
                                   true},
                    AfterFlashCase{"UnpluggedAtTheRestart",
                                   [](size_t writes) { simUnplugAfterWrites(static_cast<int>(writes)); }, false,
                                   "no device found within 30 s"},
                    AfterFlashCase{"StaysInItsBootloader", [](size_t) { simStayInBootloaderAfterRestart(-1); },
                                   false, "", MessageId::DeviceNotProgrammedProperly}),
    [](const testing::TestParamInfo<AfterFlashCase>& info) { return info.param.name; });

// The binary itself, with no display and its default simulated device.
TEST(CliProgram, IdentifiesTheSimulatedDeviceAsJson)
{
    // Runs the real binary, whose path comes from the KVPROG_CLI_SIM_PATH macro, with DISPLAY
    // removed from its environment.
    const std::string command = std::string("env -u DISPLAY \"") + KVPROG_CLI_SIM_PATH + "\" --json identify";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buffer[256];
    // Reads until fread returns 0 at the end of the output. pclose then returns the child's wait
    // status, which is 0 only on a normal exit with status 0.
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        out.append(buffer, n);
    EXPECT_EQ(::pclose(pipe), 0);
    EXPECT_NE(out.find("\"identifier\": \"KV512-0428\""), std::string::npos) << out;
}

}  // namespace
