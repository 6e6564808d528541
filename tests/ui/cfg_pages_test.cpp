// Saving the pages to a .cfg file and loading one back, through the file dialogs.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "gui/config/cfg_pages.h"
#include "core/config/checks.h"
#include "gui/config/transfer.h"
#include "core/settings/settings.h"
#include "support/config_pages_fixture.h"
#include "support/scratch_folder.h"
#include "gui/config/vehicle_section.h"

namespace {

// Every test here starts connected to a simulated device with the connection message closed, so
// the pages hold the device's stored configuration before anything is changed.
class CfgPages : public ConfigPagesTest {
protected:
    void SetUp() override
    {
        ConfigPagesTest::SetUp();
        simAddDevice();
        ASSERT_TRUE(connectNow());
        dismissMessage();
    }

    // Answers the next file dialog: a name in the scratch folder, or cancel.
    void answerDialog(const std::string& name, bool accept = true)
    {
        // The path is copied out so the lambda can capture it by value, together with the name;
        // the lambda only runs when a chooser opens, which may be after this call returns.
        const std::string folderPath = folder.path();
        answerFileChooser(
            [folderPath, name](GtkFileChooser* chooser) {
                dialogTitle = gtk_window_get_title(GTK_WINDOW(chooser));
                // A save dialog takes the folder and the typed name separately, the way a user
                // would type it, while an open dialog needs the full path of an existing file.
                if (gtk_file_chooser_get_action(chooser) == GTK_FILE_CHOOSER_ACTION_SAVE) {
                    gtk_file_chooser_set_current_folder(chooser, folderPath.c_str());
                    gtk_file_chooser_set_current_name(chooser, name.c_str());
                } else {
                    gtk_file_chooser_set_filename(chooser, (folderPath + "/" + name).c_str());
                }
            },
            accept, folderPath + "/" + name);
    }

    void saveAs(const std::string& name)
    {
        answerDialog(name);
        // The chooser is answered before this call because the call opens the dialog itself.
        saveConfigurationToFile();
    }

    void loadFile(const std::string& name, const std::string& content)
    {
        folder.write(name, content);
        loadConfigurationFrom(folder.file(name));
    }

    ScratchFolder folder;
    // Members are initialised in declaration order, and this initialiser reads folder.path(), so
    // folder must stay declared above home. Both overrides live as long as the fixture.
    EnvironmentOverride home{"HOME", folder.path()};
    EnvironmentOverride profile{"USERPROFILE", std::nullopt};
    // Static so the chooser lambda, which captures no this pointer, can record the title; the test
    // reads it after the dialog has run.
    static inline std::string dialogTitle;
};

TEST_F(CfgPages, SaveThenLoadReproducesEveryField)
{
    // Each field below is moved away from its stored value, so that the comparison after reloading
    // proves the file carried it.
    choose(list(FieldId::OperatingMode), 3);
    choose(list(FieldId::AuxMode), 7);
    click(pair(FieldId::GpsModule).yes);
    setText(pages().kvpin_entry, "12345");
    click(pages().phone_count[3]);
    setText(pages().phones[2].entry, "+48 600 100 200");
    setOn(pages().phones[1].ap, true);
    click(pages().voice_attempts[2]);
    choose(list(FieldId::PowerSupplyStatus), 1);
    choose(list(FieldId::ThresholdOption), 2);
    setText(pages().threshold_entry, "12.5");
    setText(vehicles().can_level_entry, "6");
    const CfgValues saved = pageCfgValues();

    // Typed without an extension; the file written is "setup.cfg", as FileNamesGetTheirExtension
    // checks.
    saveAs("setup");
    EXPECT_EQ(dialogTitle, "Write to disk");
    EXPECT_EQ(messageText(), "Configuration written.");
    ASSERT_TRUE(std::filesystem::exists(folder.file("setup.cfg")));
    const std::string text = folder.read("setup.cfg");
    // rfind at position 0 is a prefix test: the file must open with the operating mode line
    // followed by the car number, with CRLF line ends.
    EXPECT_EQ(text.rfind("operatingmode=3\r\ncarnumber=", 0), 0u) << text;
    // The threshold line joins the chosen option index and the entry text with a semicolon: option
    // 2 and "12.5" give "2;12.5".
    EXPECT_NE(text.find("\r\nbatteryvoltdropthreshold=2;12.5\r\n"), std::string::npos);
    // Widget index 2 is the third phone, so its key is "phone3number"; keys count from one.
    EXPECT_NE(text.find("\r\nphone3number=+48 600 100 200\r\n"), std::string::npos);
    EXPECT_EQ(rememberedFolder(SettingsFolder::Configuration), folder.path());

    // Loading defaults moves the pages away from the saved values. The ASSERT_NE keeps the final
    // equality from passing when nothing changed.
    loadConfiguration(LoadMode::Defaults);
    dismissMessage();
    ASSERT_NE(pageCfgValues(), saved);

    answerDialog("setup.cfg");
    loadConfigurationFromFile();
    EXPECT_EQ(dialogTitle, "Read from file");
    EXPECT_EQ(messageText(), "Configuration read successfully.");
    EXPECT_EQ(pageCfgValues(), saved);
    // The third phone row is shown because the file set the phone count to three, and the
    // threshold entry because it set option 2.
    EXPECT_TRUE(isShown(pages().phones[2].row));
    EXPECT_TRUE(isShown(pages().threshold_entry));
}

TEST_F(CfgPages, KvpinWithLeadingZerosComesBackShorterAndFailsItsCheck)
{
    setText(pages().kvpin_entry, "00042");
    saveAs("pin.cfg");
    // The saved line holds the PIN as a number, so "00042" is written as "42".
    EXPECT_NE(folder.read("pin.cfg").find("\r\nkvpin=42\r\n"), std::string::npos);
    loadConfigurationFrom(folder.file("pin.cfg"));
    EXPECT_EQ(textOf(pages().kvpin_entry), "42");
    dismissMessage();
    // Traffic is cleared so that blockCommands() holds only what this Write sends, which must be
    // nothing once the check fails.
    simClearTraffic();
    writeConfiguration();
    EXPECT_EQ(messageText(), "KVPIN five digits only !");
    EXPECT_TRUE(blockCommands().empty());
}

TEST_F(CfgPages, LinesChangeOnlyWhatTheyName)
{
    const CfgValues before = pageCfgValues();
    loadFile("language.cfg", "language=3\r\n");
    CfgValues expected = before;
    // Only the language slot may differ from the values before loading.
    expected[cfgKeyIndex(CfgKey::Language)] = "3";
    EXPECT_EQ(pageCfgValues(), expected);

    // The last line has no line end and is still applied, to both the entry and the record.
    loadFile("number.cfg", "phone1number=+48 600 100 200");
    EXPECT_EQ(textOf(pages().phones[0].entry), "+48 600 100 200");
    EXPECT_EQ(currentRecord().phoneNumber(0), "+48 600 100 200");

    // A key without "=", an empty value and an empty key are all given. The empty value clears the
    // entry and leaves a reference of 0.
    loadFile("kvpin.cfg", "kvpin\r\nkvpin=\r\n=1\r\n");
    EXPECT_EQ(textOf(pages().kvpin_entry), "");
    EXPECT_EQ(currentRecord().reference(FieldId::Kvpin), 0);
}

TEST_F(CfgPages, ThresholdLine)
{
    setText(pages().threshold_entry, "13.0");
    // Lines end in LF only here. Option 2 of the threshold list is "other", which shows the entry
    // with the text after the semicolon.
    loadFile("other.cfg", "smspowersupplystatus=1\nbatteryvoltdropthreshold=2;12.5\n");
    EXPECT_EQ(chosenText(list(FieldId::ThresholdOption)), "other");
    EXPECT_EQ(textOf(pages().threshold_entry), "12.5");
    EXPECT_TRUE(isShown(pages().threshold_entry));
    EXPECT_EQ(currentRecord().thresholdText(), "12.5");

    // A bare option with no text after it keeps the entry's earlier text but hides the entry,
    // since "24V" does not use it.
    loadFile("24v.cfg", "batteryvoltdropthreshold=1\r");
    EXPECT_EQ(chosenText(list(FieldId::ThresholdOption)), "24V");
    EXPECT_EQ(textOf(pages().threshold_entry), "12.5");
    EXPECT_FALSE(isShown(pages().threshold_entry));
}

TEST_F(CfgPages, LineEndsOfEveryKind)
{
    // The same three lines are read with CR, LF and CRLF ends; the trace names the ending when an
    // expectation fails.
    for (const char* end : {"\r", "\n", "\r\n"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(end)));
        const std::string content = std::string("operatingmode=2") + end + "gpsmodule=1" + end + "phonenumbercount=2";
        loadFile("ends.cfg", content);
        EXPECT_EQ(chosen(list(FieldId::OperatingMode)), 2);
        EXPECT_TRUE(isOn(pair(FieldId::GpsModule).yes));
        EXPECT_TRUE(isOn(pages().phone_count[2]));
        // Other values are loaded back so that the next ending cannot pass on what this one left
        // behind.
        loadFile("reset.cfg", "operatingmode=0\ngpsmodule=0\nphonenumbercount=1\n");
    }
}

TEST_F(CfgPages, FileNamesGetTheirExtension)
{
    // A name keeps its extension only when it is ".cfg" or ".CFG". Mixed case is not recognised,
    // so ".cfg" is added: "mixed.Cfg" becomes "mixed.Cfg.cfg".
    const std::pair<const char*, const char*> cases[] = {
        {"plain", "plain.cfg"}, {"upper.CFG", "upper.CFG"}, {"lower.cfg", "lower.cfg"}, {"mixed.Cfg", "mixed.Cfg.cfg"}};
    for (const auto& [typed, written] : cases) {
        saveAs(typed);
        EXPECT_TRUE(std::filesystem::exists(folder.file(written))) << typed;
        // Each save opens a message box, and it is closed before the next save.
        dismissMessage();
    }
}

// The chooser hands the name over as UTF-8; on Windows the file is opened
// through the wide-character calls, so the name must come through whole.
TEST_F(CfgPages, PolishFileNameSavedAndLoadedThroughTheChooser)
{
    const std::string name = "Zażółć gęślą jaźń.cfg";
    setText(pages().kvpin_entry, "24680");
    const CfgValues saved = pageCfgValues();
    saveAs(name);
    EXPECT_EQ(messageText(), "Configuration written.");
    // The narrow path is read as UTF-8 through char8_t, so the filesystem path is built from UTF-8
    // on every platform, not from the local code page.
    const std::u8string wide(reinterpret_cast<const char8_t*>(folder.file(name).c_str()));
    ASSERT_TRUE(std::filesystem::exists(std::filesystem::path(wide)));
    dismissMessage();

    loadConfiguration(LoadMode::Defaults);
    dismissMessage();
    ASSERT_NE(pageCfgValues(), saved);
    answerDialog(name);
    loadConfigurationFromFile();
    EXPECT_EQ(messageText(), "Configuration read successfully.");
    EXPECT_EQ(pageCfgValues(), saved);
}

TEST_F(CfgPages, MarksAfterSaveAndLoad)
{
    GtkWidget* siren = list(FieldId::Siren);
    // The option other than the current one is picked, so the siren always differs from its
    // reference whatever the device stored.
    choose(siren, chosen(siren) == 0 ? 1 : 0);
    setText(pages().kvpin_entry, "11111");
    ASSERT_TRUE(listMarkShown(siren));
    ASSERT_TRUE(writeLabelRed());
    saveAs("marks.cfg");
    EXPECT_FALSE(listMarkShown(siren));
    EXPECT_FALSE(entryMarkShown(pages().kvpin_entry));
    EXPECT_TRUE(writeLabelRed());  // only a load from the device or a write clears it

    // The read from the device clears the red Write label before the file is loaded, so the last
    // expectation shows that the file load leaves it off.
    loadConfiguration(LoadMode::Read);
    dismissMessage();
    ASSERT_FALSE(writeLabelRed());
    // The siren value is again the one not currently shown, so a change is loaded. It carries no
    // mark because the loaded value becomes the reference.
    loadFile("marks2.cfg", chosen(siren) == 0 ? "siren=1\nkvpin=22222\n" : "siren=0\nkvpin=22222\n");
    EXPECT_FALSE(listMarkShown(siren));
    EXPECT_FALSE(entryMarkShown(pages().kvpin_entry));
    EXPECT_FALSE(writeLabelRed());
}

TEST_F(CfgPages, CancelAndUnwritableFiles)
{
    // A cancelled dialog writes nothing and shows no message.
    answerDialog("never.cfg", false);
    saveConfigurationToFile();
    EXPECT_FALSE(messageBoxOpen());
    EXPECT_FALSE(std::filesystem::exists(folder.file("never.cfg")));

    // Missing parent folders are not created; the save fails with the same message that a missing
    // file gives on load.
    saveConfigurationAs(folder.file("missing/folder/x.cfg"));
    EXPECT_EQ(messageText(), "Can not open file!");
    dismissMessage();
    loadConfigurationFrom(folder.file("absent.cfg"));
    EXPECT_EQ(messageText(), "Can not open file!");
}

TEST_F(CfgPages, BinaryFileChangesOnlyWhatItsLinesName)
{
    const CfgValues before = pageCfgValues();
    // The length is passed explicitly because the literal holds NUL bytes, which would otherwise
    // end the string at its first byte.
    loadFile("binary.cfg", std::string("\0\xff\xfe=\x01\n\x80siren=1\0junk\nsiren=1\0junk\n", 29));
    CfgValues expected = before;
    expected[cfgKeyIndex(CfgKey::Siren)] = "1";
    EXPECT_EQ(pageCfgValues(), expected);
}

TEST_F(CfgPages, FieldsNoLineNamesKeepTheirValueReferenceAndMark)
{
    GtkWidget* siren = list(FieldId::Siren);
    // The reference is taken before the change, so that after the load it can be compared with the
    // device's value rather than with the edited one.
    const int32_t sirenReference = currentRecord().reference(FieldId::Siren);
    choose(siren, chosen(siren) == 0 ? 1 : 0);
    const int sirenShown = chosen(siren);
    setText(pages().ignore_code_entry, "0070");
    setText(pages().sim_pin_entry, "4321");
    ASSERT_TRUE(listMarkShown(siren));

    // The "language" key drives the SMS language list. The load clears that list's mark and leaves
    // every other field, reference and mark as it was.
    loadFile("language.cfg", "language=2\r\n");
    EXPECT_EQ(chosen(siren), sirenShown);
    EXPECT_EQ(currentRecord().reference(FieldId::Siren), sirenReference);
    EXPECT_TRUE(listMarkShown(siren));
    EXPECT_EQ(textOf(pages().ignore_code_entry), "0070");
    EXPECT_EQ(textOf(pages().sim_pin_entry), "4321");
    EXPECT_EQ(chosen(list(FieldId::SmsLanguage)), 2);
    EXPECT_FALSE(listMarkShown(list(FieldId::SmsLanguage)));
}

// A numeric entry shows a line's text as it stands; its reference value is the text's value.
struct NumericLineCase {
    const char* name;
    const char* line;
    // A pointer to a member of PageWidgets, so one table can name a different entry for each case;
    // the test applies it with .*.
    GtkWidget* PageWidgets::*entry;
    FieldId field;
    const char* shown;
    int32_t reference;
};

// gtest calls this to name a failing case, printing the case's name instead of the raw bytes of
// its fields.
void PrintTo(const NumericLineCase& c, std::ostream* out)
{
    *out << c.name;
}

// "abc" has no numeric value, so its reference is 0 while the entry still shows "abc".
const NumericLineCase kNumericLines[] = {
    {"KvpinWithLeadingZeros", "kvpin=00042", &PageWidgets::kvpin_entry, FieldId::Kvpin, "00042", 42},
    {"IgnoreCodeWithLeadingZeros", "canbusignorecode=007", &PageWidgets::ignore_code_entry,
     FieldId::CanBusIgnoreCode, "007", 7},
    {"IgnoreCodeNotANumber", "canbusignorecode=abc", &PageWidgets::ignore_code_entry, FieldId::CanBusIgnoreCode,
     "abc", 0},
};

class CfgNumericLine : public CfgPages, public ::testing::WithParamInterface<NumericLineCase> {};

TEST_P(CfgNumericLine, ShowsTheTextAsRead)
{
    const NumericLineCase& c = GetParam();
    loadFile("numeric.cfg", c.line);
    GtkWidget* entry = pages().*c.entry;
    EXPECT_EQ(textOf(entry), c.shown);
    EXPECT_EQ(currentRecord().reference(c.field), c.reference);
    // No mark, because the reference comes from the same text the entry shows.
    EXPECT_FALSE(entryMarkShown(entry));
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgNumericLine, ::testing::ValuesIn(kNumericLines),
                         [](const auto& info) { return std::string(info.param.name); });

// 99 matches no option, so the list shows nothing (index -1). The reference keeps 99 and differs
// from the empty choice, so the list and Write are marked.
TEST_F(CfgPages, ListValueWithoutAnOptionShowsNothingChosenAndMarked)
{
    loadFile("siren.cfg", "siren=99\r\n");
    EXPECT_EQ(chosen(list(FieldId::Siren)), -1);
    EXPECT_EQ(currentRecord().reference(FieldId::Siren), 99);
    EXPECT_TRUE(listMarkShown(list(FieldId::Siren)));
    EXPECT_TRUE(writeLabelRed());
}

// AP forces SMS on whatever the file says for SMS. The box then differs from
// its reference and a Write would send SMS on, so it carries the mark, as
// after a read from the device with the same flags.
TEST_F(CfgPages, ApLineForcesSmsOnAndMarksIt)
{
    loadFile("ap.cfg", "phonenumbercount=1\r\nphone1tel=1\r\nphone1sms=0\r\nphone1ap=1\r\n");
    const PhoneEntryWidgets& phone = pages().phones[0];
    EXPECT_TRUE(isOn(phone.tel));
    EXPECT_TRUE(isOn(phone.ap));
    EXPECT_TRUE(isOn(phone.sms));
    // The record keeps the file's SMS value of 0 while the box is forced on, and that difference
    // is what marks the box.
    EXPECT_EQ(currentRecord().phoneFlag(0, PhoneFlag::Sms), 0);
    EXPECT_TRUE(toggleMarkShown(phone.sms));
    EXPECT_FALSE(toggleMarkShown(phone.tel));
    EXPECT_TRUE(writeLabelRed());
}

// The threshold text is the reference only while "other" uses it.
TEST_F(CfgPages, SavingKeepsTheThresholdReferenceTextWhileUnused)
{
    const std::string reference = currentRecord().thresholdText();
    choose(list(FieldId::ThresholdOption), 1);
    // A text different from the reference is picked, whatever the reference is.
    setText(pages().threshold_entry, reference == "13.0" ? "12.5" : "13.0");
    // The save runs while "24V" is chosen, so the entry text is not used and the reference text
    // stays unchanged.
    saveAs("threshold.cfg");
    EXPECT_EQ(currentRecord().thresholdText(), reference);
    choose(list(FieldId::ThresholdOption), 2);
    // Choosing "other" again compares the edited entry text with the untouched reference, so the
    // entry is marked.
    EXPECT_TRUE(entryMarkShown(pages().threshold_entry));

    dismissMessage();
    saveAs("threshold.cfg");
    // With "other" chosen, the save takes the entry text as the new reference and the mark goes.
    EXPECT_EQ(currentRecord().thresholdText(), textOf(pages().threshold_entry));
    EXPECT_FALSE(entryMarkShown(pages().threshold_entry));
}

// Many rows share their CAN level with an earlier row; a file names its
// vehicle by car number, and that row must survive the file's "canlevel" line
// and the mark refresh of the next Write.
struct FileVehicleCase {
    const char* name;
    const char* content;
    // A value of 0 means no vehicle row is selected.
    int carNumber;  // the selection after loading and in the device after Write (0: nothing chosen)
    const char* level;
};

void PrintTo(const FileVehicleCase& c, std::ostream* out)
{
    *out << c.name;
}

// CarNumberZero and LevelWithoutCarNumber end on car 514 because, with no usable car number, the
// level 6 selects the first row that has it.
const FileVehicleCase kFileVehicles[] = {
    {"FirstRowWithItsLevel", "canlevel=6\r\ncarnumber=514\r\n", 514, "6"},
    {"LaterRowSharingItsLevel", "canlevel=6\r\ncarnumber=411\r\n", 411, "6"},
    {"LevelLineAfterTheCarNumber", "carnumber=411\r\ncanlevel=6\r\n", 411, "6"},
    {"RowChosenThroughItsAlternativeLevel", "canlevel=110\r\ncarnumber=568\r\n", 568, "110"},
    // Not known before firmware 4.31: the level selects as typing it does, and no row has 171.
    {"CarNumberHiddenAtThisFirmware", "canlevel=171\r\ncarnumber=1217\r\n", 0, "171"},
    {"CarNumberZero", "canlevel=6\r\ncarnumber=0\r\n", 514, "6"},
    {"LevelWithoutCarNumber", "canlevel=6\r\n", 514, "6"},
};

class CfgFileVehicle : public CfgPages, public ::testing::WithParamInterface<FileVehicleCase> {};

TEST_P(CfgFileVehicle, SurvivesLoadingSavingAndTheNextWrite)
{
    const FileVehicleCase& c = GetParam();
    loadFile("vehicle.cfg", c.content);
    dismissMessage();
    // The reporting messages tell the three stages apart when the same number is checked again.
    EXPECT_EQ(selectedCarNumber(), c.carNumber) << "after loading";
    EXPECT_EQ(textOf(vehicles().can_level_entry), c.level);

    saveConfigurationAs(folder.file("again.cfg"));
    dismissMessage();
    EXPECT_EQ(selectedCarNumber(), c.carNumber) << "after saving";
    // The saved file names the selected car, not the level line that was read.
    EXPECT_NE(folder.read("again.cfg").find("\r\ncarnumber=" + std::to_string(c.carNumber) + "\r\n"),
              std::string::npos);

    // The Write goes to the simulated device, whose memory is checked below.
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    dismissMessage();
    EXPECT_EQ(selectedCarNumber(), c.carNumber) << "after Write";
    EXPECT_EQ(textOf(vehicles().can_level_entry), c.level);
    // The car number is stored high byte first: 514 gives {2, 2} and 411 gives {1, 155}.
    const std::vector<uint8_t> expected{static_cast<uint8_t>(c.carNumber >> 8), static_cast<uint8_t>(c.carNumber)};
    EXPECT_EQ(deviceMemory(kGsm2Address + 2, 2), expected);
    // The device keeps the level less one.
    EXPECT_EQ(deviceMemory(kMain1Address + 1, 1), std::vector<uint8_t>{static_cast<uint8_t>(std::stoi(c.level) - 1)});
}

INSTANTIATE_TEST_SUITE_P(Cases, CfgFileVehicle, ::testing::ValuesIn(kFileVehicles),
                         [](const auto& info) { return std::string(info.param.name); });

// No SetUp connection here, so the test can connect a device of its own model and firmware.
class CfgPagesKv511 : public ConfigPagesTest {};

TEST_F(CfgPagesKv511, KeysWithoutRowsAreSavedAsZeroAndSkipped)
{
    // Variant 12 is the KV511 layout, which has no rows for these four keys.
    simAddDevice(firmware(28, 12));
    ASSERT_TRUE(connectNow());
    const CfgValues values = pageCfgValues();
    for (CfgKey key : {CfgKey::AudibleConfirmation, CfgKey::PowerWindows, CfgKey::Rearming, CfgKey::DisarmingByRemotes})
        EXPECT_EQ(values[cfgKeyIndex(key)], "0");
    const CfgLine rearming{"rearming", "1"};
    // Showing a line for a key without a row is skipped, so its reference stays 0.
    showCfgLines({&rearming, 1});
    EXPECT_EQ(currentRecord().reference(FieldId::Rearming), 0);
}

}  // namespace
