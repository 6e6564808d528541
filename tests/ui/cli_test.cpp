// kvprog-cli's read and the window's "Write configuration to file" give the
// same bytes, on the simulated device.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "gui/config/cfg_pages.h"
#include "support/cli_run.h"
#include "support/config_pages_fixture.h"
#include "support/scratch_folder.h"

namespace {

class Cli : public ConfigPagesTest {
protected:
    static CliRun cli(std::vector<std::string> args) { return runCliHere(std::move(args)); }

    ScratchFolder folder;
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride state{"XDG_STATE_HOME", folder.file("state")};
};

// The window's "Write configuration to file" and the command's read, for
// models, firmware ranges and phone counts that change what a file holds.
struct SavedFileCase {
    const char* name;
    SimIdentity identity;
    // Bytes put into the parameter memory before connecting.
    std::vector<std::pair<int, std::vector<uint8_t>>> memory = {};
};
void PrintTo(const SavedFileCase& row, std::ostream* out)
{
    *out << row.name;
}

class CliReadAgreesWithTheWindow : public Cli, public testing::WithParamInterface<SavedFileCase> {};

TEST_P(CliReadAgreesWithTheWindow, ByteForByte)
{
    simAddDevice(GetParam().identity);
    for (const auto& [address, bytes] : GetParam().memory)
        simWriteMemory(address, bytes.data(), bytes.size());
    ASSERT_TRUE(connectNow());
    dismissMessage();
    saveConfigurationAs(folder.file("window.cfg"));
    dismissMessage();

    const CliRun read = cli({"read", folder.file("cli.cfg")});
    ASSERT_EQ(read.status, 0) << read.err;
    const std::string window = folder.read("window.cfg");
    ASSERT_FALSE(window.empty());
    EXPECT_EQ(folder.read("cli.cfg"), window);
}

SimIdentity identityOf(int model, int major, int minor, int variant)
{
    SimIdentity identity;
    identity.model = model;
    identity.firmwareMajor = major;
    identity.firmwareMinor = minor;
    identity.variant = variant;
    return identity;
}

INSTANTIATE_TEST_SUITE_P(Devices, CliReadAgreesWithTheWindow,
                         testing::Values(SavedFileCase{"Kv512ShortNumbers", identityOf(512, 4, 28, 1)},
                                         SavedFileCase{"Kv512LongNumbers", identityOf(512, 4, 29, 1)},
                                         SavedFileCase{"Kv511", identityOf(512, 4, 28, 2)},
                                         SavedFileCase{"AllVehiclesFirmware", identityOf(512, 3, 10, 1)},
                                         // Values outside the lists, no threshold chosen, no vehicle,
                                         // a KVPIN with a leading zero, a number beyond the count.
                                         SavedFileCase{"OddValues",
                                                       identityOf(512, 4, 28, 1),
                                                       {{516, {9}},
                                                        {536, {1}},
                                                        {548, {'0', '1', '2', '3', '4'}},
                                                        {710, {0xFF, 9, 0xFF, 0xFF, 7}}}}),
                         [](const testing::TestParamInfo<SavedFileCase>& info) { return info.param.name; });

}  // namespace
