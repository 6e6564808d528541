// kvprog-cli's pure parts: its command line, the texts it prints and logs,
// and the .cfg texts it builds from values without pages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_arguments.h"
#include "cli/cli_report.h"
#include "core/config/cfg_values.h"
#include "core/link/crc32.h"
#include "core/link/unit_lock_name.h"

namespace {

// Builds argv as main receives it, with the program name first, so each test lists only the words
// after it. args is taken by value, so the insert changes only this copy, and its data() pointers
// stay valid for the whole call.
CliParse parse(std::vector<const char*> args)
{
    args.insert(args.begin(), "kvprog-cli");
    return parseCliArguments(static_cast<int>(args.size()), args.data());
}

TEST(CliArguments, CommandsOptionsAndTheirErrors)
{
    struct Row {
        std::vector<const char*> args;
        bool ok;
    };
    // Timeouts from 0 to 86400 pass and 86401 fails. Serial numbers run from 0 to 2147483647.
    // --version must stand alone, while --help succeeds anywhere, even next to an unknown option.
    const std::vector<Row> rows = {
        {{"identify"}, true},
        {{"--json", "identify", "--lang", "pl"}, true},
        {{"read", "a.cfg"}, true},
        {{"--timeout", "30", "wait"}, true},
        {{"--timeout", "86400", "wait"}, true},
        {{}, false},
        {{"identify", "extra"}, false},
        {{"read"}, false},
        {{"write", "a.cfg", "b.cfg"}, false},
        {{"erase"}, false},
        {{"--frobnicate", "identify"}, false},
        {{"identify", "--lang"}, false},
        {{"--lang", "", "identify"}, false},
        {{"--timeout", "-1", "wait"}, false},
        {{"--timeout", "5s", "wait"}, false},
        {{"--timeout", "86401", "wait"}, false},
        {{"--timeout", "99999999999999999999", "wait"}, false},
        {{"--version"}, true},
        {{"--version", "identify"}, false},
        {{"identify", "--version"}, false},
        {{"list"}, true},
        {{"--json", "list"}, true},
        {{"list", "extra"}, false},
        {{"--device", "/dev/hidraw3", "identify"}, true},
        {{"--device", "serial:1234", "flash", "fw.bin"}, true},
        {{"--device", "serial:0", "identify"}, true},
        {{"--device", "serial:2147483647", "identify"}, true},
        {{"--device", "serial:2147483648", "identify"}, false},
        {{"--device", "serial:-1", "identify"}, false},
        {{"--device", "serial:", "identify"}, false},
        {{"--device", "serial:12x", "identify"}, false},
        {{"--device", "", "identify"}, false},
        {{"identify", "--device"}, false},
        {{"--help"}, true},
        {{"identify", "--help"}, true},
        {{"--help", "--frobnicate"}, true},
    };
    // Each row's words are joined into the trace, so a failure names the command line that caused
    // it.
    for (const Row& row : rows) {
        std::string trace;
        for (const char* arg : row.args)
            trace += std::string(arg) + " ";
        SCOPED_TRACE(trace);
        const CliParse parsed = parse(row.args);
        // A row passes only when options and error agree: options are present exactly when the
        // error text is empty.
        EXPECT_EQ(parsed.options.has_value(), row.ok) << parsed.error;
        EXPECT_EQ(parsed.error.empty(), row.ok);
    }
}

TEST(CliArguments, ValuesAreTakenWhereverTheOptionsStand)
{
    // Options come before, between and after the command's words, yet each value still lands in
    // its own field, and a timeout of 0 is accepted.
    const CliParse parsed = parse({"flash", "--no-backup", "fw.bin", "--station-log", "line.csv", "--timeout", "0"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_EQ(parsed.options->command, CliCommand::Flash);
    EXPECT_EQ(parsed.options->argument, "fw.bin");
    EXPECT_TRUE(parsed.options->noBackup);
    EXPECT_EQ(parsed.options->stationLog, "line.csv");
    EXPECT_EQ(parsed.options->timeoutSeconds, 0);

    // A positional argument one byte over kCliMaxArgumentBytes makes the whole parse fail.
    const std::string tooLong(kCliMaxArgumentBytes + 1, 'a');
    EXPECT_FALSE(parse({"read", tooLong.c_str()}).options);
}

TEST(CliArguments, DeviceIsAPathOrASerialNumber)
{
    const CliParse path = parse({"--device", "/dev/hidraw3", "identify"});
    ASSERT_TRUE(path.options) << path.error;
    // A plain path is kept as a CliDevicePath, and the serial: prefix gives a CliDeviceSerial
    // holding the number after it, even when --device follows the command.
    EXPECT_EQ(path.options->device, CliDeviceChoice(CliDevicePath{"/dev/hidraw3"}));
    const CliParse serial = parse({"read", "a.cfg", "--device", "serial:1234"});
    ASSERT_TRUE(serial.options) << serial.error;
    EXPECT_EQ(serial.options->device, CliDeviceChoice(CliDeviceSerial{1234}));
    // Without --device the choice is a default-constructed CliDeviceChoice.
    EXPECT_EQ(parse({"identify"}).options->device, CliDeviceChoice());
    EXPECT_TRUE(parse({"--help"}).options->help);
}

// Lock names: one per path, never a path separator, bounded for any path.
TEST(CliReport, UnitLockNamesTellPathsApart)
{
    // A path of kCliMaxArgumentBytes slashes is the longest accepted, and every byte of it is a
    // separator.
    const std::string longPath(kCliMaxArgumentBytes, '/');
    for (const std::string& path : {std::string("/dev/hidraw3"), std::string("sim:1"), longPath}) {
        const std::string name = unitLockName(path);
        // No '/', '\\' or ':' survives into the name, which stays at most 100 bytes, and the same
        // path always gives the same name.
        EXPECT_EQ(name.find_first_of("/\\:"), std::string::npos) << name;
        EXPECT_LE(name.size(), 100u) << name;
        EXPECT_EQ(name, unitLockName(path));
    }
    // Replacing separators with underscores alone would make these two names equal, so they must
    // differ.
    EXPECT_NE(unitLockName("/dev/hidraw1"), unitLockName("_dev_hidraw1"));
    EXPECT_NE(unitLockName("sim:1"), unitLockName("sim:2"));
}

TEST(CliArguments, VersionAloneRunsNoCommand)
{
    const CliParse parsed = parse({"--version"});
    ASSERT_TRUE(parsed.options) << parsed.error;
    EXPECT_TRUE(parsed.options->version);
    EXPECT_FALSE(parse({"identify"}).options->version);
}

TEST(CliReport, IdentityJsonWithAndWithoutSerial)
{
    // Model 512 with firmware numbers 4 and 8 gives firmware "4.08" and identifier "KV512-0408",
    // so the second number is padded to two digits. The quotes in the variant name come out
    // escaped.
    IdentitySummary id{512, 4, 8, 6, 1, "VORAN \"GPS\"", 1234};
    EXPECT_EQ(identityJson(id), "{\"model\": 512, \"firmware\": \"4.08\", \"identifier\": \"KV512-0408\", "
                                "\"family\": 6, \"variant\": 1, \"variant_name\": \"VORAN \\\"GPS\\\"\", "
                                "\"serial\": 1234}");
    id.serial.reset();
    // Without a serial the field is written as JSON null and still comes last.
    EXPECT_NE(identityJson(id).find("\"serial\": null}"), std::string::npos);
    EXPECT_EQ(jsonString(std::string("a\\b\n\x01", 5)), "\"a\\\\b\\u000a\\u0001\"");
}

TEST(CliReport, Crc32CheckValue)
{
    const std::string text = "123456789";
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // 0xCBF43926 is the well-known CRC-32 check value for the ASCII digits 1 to 9, and feeding the
    // bytes in two parts must give the same value.
    EXPECT_EQ(crc32Of(bytes), 0xCBF43926u);
    // In pieces, as the blocks are taken one by one.
    EXPECT_EQ(crc32Update(crc32Of(bytes.first(4)), bytes.subspan(4)), 0xCBF43926u);
}

TEST(CliReport, StationLogLinesQuoteWhatWouldBreakTheColumns)
{
    StationRecord record;
    // Each time part is zero-padded to two digits (four for the year) and joined as
    // year-month-day, then T, then hour:minute:second.
    record.time = WallTime{2026, 3, 7, 9, 5, 2};
    record.serial = 1234;
    record.operation = "write";
    record.firmwareBefore = "KV512-0428";
    record.firmwareAfter = "KV512-0428";
    // The CRC column is eight upper-case hex digits, so 0xABCD prints as 0000ABCD.
    record.crc = 0x0000ABCDu;
    // This result has a comma, quotes and a newline. The whole field is wrapped in quotes, each
    // inner quote is doubled, the newline stays inside the quotes, and the line ends with CRLF.
    record.result = "Wrong telephone 2 number, \"+48\"\nagain";
    EXPECT_EQ(stationLogLine(record), "2026-03-07T09:05:02,1234,write,KV512-0428,KV512-0428,0000ABCD,"
                                      "\"Wrong telephone 2 number, \"\"+48\"\"\nagain\"\r\n");
    // A missing serial or CRC leaves its column empty, and a plain result such as ok is not
    // quoted.
    record.serial.reset();
    record.crc.reset();
    record.result = "ok";
    EXPECT_EQ(stationLogLine(record), "2026-03-07T09:05:02,,write,KV512-0428,KV512-0428,,ok\r\n");
}

// Values without pages: a file's lines over them and the texts they save.
TEST(CfgValues, LinesAppliedOverValuesComeBackAsTheirTexts)
{
    // Model 512 on firmware 0x041C, which is 1052, the value the block tests put on the short
    // layout.
    const DeviceVariant kv512{512, 0x041C};
    ConfigurationValues values;
    // The KVPIN is held both as text and as an integer. The text keeps leading zeros that the
    // integer loses.
    values.kvpinText = "48213";
    values[FieldId::Kvpin] = 48213;
    values[FieldId::CanLevel] = 53;
    ConfigurationEdit edit = configurationEditOf(values);
    // The file uses CRLF line ends. canlevel=x7 is not a number, siren=7 names no option and
    // unknown is no key, yet every line is applied in turn.
    for (const CfgLine& line : parseCfgText(std::string_view("kvpin=01234\r\ncanlevel=x7\r\nphone2sms=1\r\n"
                                                             "phone2number=+49 1\r\nbatteryvoltdropthreshold=2;11.5\r\n"
                                                             "siren=7\r\nunknown=1\r\n")))
        applyCfgLine(edit, line, kv512);

    // The write checks see each entry as the file spelled it: "01234" keeps its zero and "x7"
    // stays as typed.
    const WriteCheckInput input = writeCheckInputOf(edit, kv512, SimPinBlock::Leave);
    EXPECT_EQ(input.kvpinText, "01234");
    EXPECT_EQ(input.canLevelText, "x7");
    // Index 1 is phone 2.
    EXPECT_EQ(input.numberTexts[1], "+49 1");

    // The saved texts are built from the values, not from the typed texts.
    const CfgValues texts = cfgValuesOf(edit.values, kv512);
    EXPECT_EQ(texts[cfgKeyIndex(CfgKey::Kvpin)], "1234");  // saved as its value, as the pages do
    EXPECT_EQ(texts[cfgKeyIndex(CfgKey::Phone2Sms)], "1");
    // The threshold key holds the option and the voltage joined by a semicolon, as the file gave
    // them.
    EXPECT_EQ(texts[cfgKeyIndex(CfgKey::Threshold)], "2;11.5");
    EXPECT_EQ(texts[cfgKeyIndex(CfgKey::Siren)], "-1");  // no option 7: nothing chosen
}

TEST(CfgValues, Kv512OnlyKeysAreZeroAndSkippedOnOtherModels)
{
    const DeviceVariant kv511{511, 0x041C};
    ConfigurationValues values;
    values[FieldId::PowerWindows] = 1;
    ConfigurationEdit edit = configurationEditOf(values);
    // On a KV511 the KV512-only rearming key leaves its value at 0.
    applyCfgLine(edit, CfgLine{"rearming", "1"}, kv511);
    EXPECT_EQ(edit.values[FieldId::Rearming], 0);
    // PowerWindows was 1 in the values, yet the KV511 text for it is 0.
    EXPECT_EQ(cfgValuesOf(edit.values, kv511)[cfgKeyIndex(CfgKey::PowerWindows)], "0");
}

}  // namespace
