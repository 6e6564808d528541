// The vehicle rows of the main settings page against the simulated device: the
// lists a firmware shows, choosing a model, typing a CAN level, the note by UI
// language and the selection that a loaded car number makes.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/config_pages_fixture.h"
#include "core/vehicles/vehicle_table.h"

namespace {

using VehicleSection = ConfigPagesTest;

// Linear search of the list's texts: the first equal one wins and -1 means absent, which the
// callers turn into a failed assertion.
int indexOf(GtkWidget* list, const std::string& text)
{
    const std::vector<std::string> texts = optionTexts(list);
    for (size_t i = 0; i < texts.size(); ++i) {
        if (texts[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

// Looks the producer up by name so the tests don't depend on the list's order; an unknown name
// fails with the name in the message.
void chooseProducer(const char* name)
{
    const int index = indexOf(vehicleSectionWidgets().producer_list, name);
    ASSERT_GE(index, 0) << name;
    choose(vehicleSectionWidgets().producer_list, index);
}

// Stores a CAN level and a car number in the device's memory before it connects.
void storeVehicle(int canLevel, int carNumber)
{
    // The device keeps the level one lower and the car number high byte first: storeVehicle(106,
    // 552) writes 105 at 513 and {0x02, 0x28} at 712.
    const uint8_t level = static_cast<uint8_t>(canLevel - 1);
    const uint8_t car[] = {static_cast<uint8_t>(carNumber >> 8), static_cast<uint8_t>(carNumber & 0xFF)};
    simWriteMemory(512 + 1, &level, 1);
    simWriteMemory(710 + 2, car, 2);
}

// Falls back to the first maker when no name matches.
const VehicleMaker& maker(const char* name)
{
    for (const VehicleMaker& m : vehicleMakers()) {
        if (std::string(m.name) == name)
            return m;
    }
    return vehicleMakers().front();
}

TEST_F(VehicleSection, FirmwareDecidesTheListedModels)
{
    simAddDevice(firmware(25));  // 4.25 = 1049
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(optionTexts(vehicles().producer_list).size(), kVehicleMakerCount);
    chooseProducer("Jaguar");
    EXPECT_EQ(optionTexts(vehicles().model_list),
              (std::vector<std::string>{"F-Pace X761 year 2016->", "XF year 2008-2011", "XJ X351 year 2009->",
                                        "XJL X351 year 2009->"}));
    // Choosing XF 2008-2011 fills its CAN level, 173, and its car number, 747, and the car type
    // row gets its label.
    choose(vehicles().model_list, 1);
    EXPECT_EQ(textOf(vehicles().can_level_entry), "173");
    EXPECT_EQ(selectedCarNumber(), 747);
    EXPECT_EQ(labelText(vehicles().car_type_label), "4. Car type selection :");
}

TEST_F(VehicleSection, OlderFirmwareListsNothing)
{
    simAddDevice(firmware(24));  // 1048
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(labelText(vehicles().car_type_label), "");
    EXPECT_EQ(textOf(vehicles().can_level_entry), "53");  // the device's level stays shown
    // Below 1049 no producer lists a model, so nothing is selected and the car number stays 0.
    for (int producer = 0; producer < static_cast<int>(kVehicleMakerCount); ++producer) {
        choose(vehicles().producer_list, producer);
        EXPECT_TRUE(optionTexts(vehicles().model_list).empty()) << producer;
    }
    EXPECT_EQ(selectedCarNumber(), 0);
    EXPECT_EQ(labelText(vehicles().car_type_label), "");
}

// A firmware and whether it lists every row (the all-vehicles mode of
// firmware 3) or only those up to its own version.
struct ListingCase {
    const char* name;
    int major, minor;
    bool everyRow;
};
const ListingCase kListings[] = {{"Firmware4_28", 4, 28, false}, {"Firmware3_01", 3, 1, true}};

void PrintTo(const ListingCase& c, std::ostream* out)
{
    *out << c.name;
}

class VehicleListing : public ConfigPagesTest, public testing::WithParamInterface<ListingCase> {};

TEST_P(VehicleListing, AllVehiclesModeListsEveryRow)
{
    const VehicleMaker& man = maker("MAN");
    // Counts the MAN rows a 1052 firmware may list; the comparison adds 1 or 0 per row.
    int listedAt1052 = 0;
    for (const VehicleModel& row : makerModels(man))
        listedAt1052 += row.minFirmware <= 1052;
    // At least one row must need a newer firmware, or both cases would list the same count and the
    // test would show nothing.
    ASSERT_LT(listedAt1052, man.count);

    const ListingCase& c = GetParam();
    simAddDevice(firmware(c.minor, 1, c.major));
    ASSERT_TRUE(connectNow());
    chooseProducer("MAN");
    EXPECT_EQ(static_cast<int>(optionTexts(vehicles().model_list).size()), c.everyRow ? man.count : listedAt1052);
}

INSTANTIATE_TEST_SUITE_P(Firmware, VehicleListing, testing::ValuesIn(kListings),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VehicleSection, TypingALevelSelectsItsFirstRowAndKeepsTheText)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    const std::pair<const char*, const char*> cases[] = {{"6", "A2 8Z year 1999-2005"}, {"110", "A1 8X year 2010->"}};
    for (const auto& [typed, model] : cases) {
        SCOPED_TRACE(typed);
        // Typing a level selects Audi and the first model with that level, and the entry keeps the
        // text as typed rather than the row's.
        setText(vehicles().can_level_entry, typed);
        EXPECT_EQ(chosenText(vehicles().producer_list), "Audi");
        EXPECT_EQ(chosenText(vehicles().model_list), model);
        EXPECT_EQ(textOf(vehicles().can_level_entry), typed);
        EXPECT_TRUE(entryMarkShown(vehicles().can_level_entry));  // the device holds 53
    }
    // Typing the device's own level hides the entry's mark again.
    setText(vehicles().can_level_entry, "53");
    EXPECT_FALSE(entryMarkShown(vehicles().can_level_entry));
}

TEST_F(VehicleSection, TheAppliedLevelAndAnEmptyEntryDoNotReselect)
{
    simAddDevice();
    ASSERT_TRUE(connectNow());
    chooseProducer("Audi");
    const int a4 = indexOf(vehicles().model_list, "A4 8E year 2004-2008");
    ASSERT_GE(a4, 0);
    choose(vehicles().model_list, a4);
    ASSERT_EQ(textOf(vehicles().can_level_entry), "6");  // A2 comes first with level 6

    // 06 is the level already applied, 6, so the A4 choice is kept instead of jumping back to A2.
    setText(vehicles().can_level_entry, "06");
    EXPECT_EQ(chosen(vehicles().model_list), a4);
    // An empty entry selects nothing new: producer, model and car number 73 all stay.
    setText(vehicles().can_level_entry, "");
    EXPECT_EQ(chosenText(vehicles().producer_list), "Audi");
    EXPECT_EQ(chosen(vehicles().model_list), a4);
    EXPECT_EQ(selectedCarNumber(), 73);
}

struct NoteCase {
    const char* language;
    const char* note;
};
// Only Polish has a text of its own; German and Russian show the English note.
const NoteCase kNotes[] = {
    {"en", "Keyless trunk unlocks all doors"},
    {"pl", "Otwarcie bagażnika z Keyless otwiera drzwi "},
    {"de", "Keyless trunk unlocks all doors"},
    {"ru", "Keyless trunk unlocks all doors"},
};

void PrintTo(const NoteCase& c, std::ostream* out)
{
    *out << c.language;
}

class VehicleNote : public ConfigPagesTest, public testing::WithParamInterface<NoteCase> {
protected:
    void TearDown() override
    {
        // Puts the language back so later tests start in English.
        useLanguage("en");
        ConfigPagesTest::TearDown();
    }
};

TEST_P(VehicleNote, ALoadedCarNumberSelectsItsRowWithTheNoteOfTheLanguage)
{
    useLanguage(GetParam().language);
    simAddDevice();
    // The stored car number, not the level, picks the row, and the note label then shows that
    // row's text in the language under test.
    storeVehicle(106, 552);
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(chosenText(vehicles().producer_list), "Audi");
    EXPECT_EQ(selectedCarNumber(), 552);  // not 544, the row before with the same name
    EXPECT_EQ(labelText(vehicles().note_label), GetParam().note);
    EXPECT_EQ(textOf(vehicles().can_level_entry), "106");
}

INSTANTIATE_TEST_SUITE_P(Language, VehicleNote, testing::ValuesIn(kNotes),
                         [](const auto& info) { return std::string(info.param.language); });

TEST_F(VehicleSection, NoMatchingRowLeavesTheListsEmptyAndWritesCarNumberZero)
{
    simAddDevice();
    // Level 250 matches no row, and car number 0 is stored with it.
    storeVehicle(250, 0);
    ASSERT_TRUE(connectNow());
    EXPECT_EQ(chosen(vehicles().producer_list), -1);
    EXPECT_TRUE(optionTexts(vehicles().model_list).empty());
    EXPECT_EQ(labelText(vehicles().note_label), "");
    EXPECT_EQ(textOf(vehicles().can_level_entry), "250");
    EXPECT_EQ(selectedCarNumber(), 0);

    // Writing back stores car number 0 and the level less one, so 250 becomes 249.
    click(connectedUi().write_button);
    EXPECT_EQ(messageText(), "Configuration written.");
    EXPECT_EQ(deviceMemory(710 + 2, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(deviceMemory(512 + 1, 1), (std::vector<uint8_t>{249}));
}

}  // namespace
