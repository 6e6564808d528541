/*
 * Tests the vehicle table as filtered by firmware, and the selection steps the vehicle page runs.
 * A maker's visible list holds only the rows allowed at a version, and positions count visible
 * rows only. carNumberAt, visibleModelAt, visiblePositionOf and findVehicle must therefore agree
 * on the same positions. The fixture drives the shared selection state in the handlers' order:
 * vehicleSectionOpened, beginSelectVehicle, applyShownModel for each list change, then
 * endSelectVehicle. vehicleSectionClosed clears that state around every fixture test.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/vehicles/vehicle_selection.h"
#include "core/vehicles/vehicle_selection_state.h"
#include "core/vehicles/vehicle_table.h"

namespace {

constexpr uint32_t kFirmware1048 = 1048;
constexpr uint32_t kFirmware1049 = 1049;
constexpr uint32_t kFirmware1052 = 1052;
// 3 * 256 + 40 is 808, below 1048 when compared as a plain number.
constexpr uint32_t kMajor3Firmware = 3 * 256 + 40;
// UI language indexes in the form vehicleNote takes them.
constexpr int kEnglish = 0, kPolish = 1, kGerman = 2, kRussian = 3;

// Finds a maker's index by exact name. An unknown name records a test failure and returns -1.
int makerIndex(const std::string& name)
{
    const auto makers = vehicleMakers();
    for (size_t i = 0; i < makers.size(); ++i) {
        if (name == makers[i].name) {
            return static_cast<int>(i);
        }
    }
    ADD_FAILURE() << "no maker " << name;
    return -1;
}

const VehicleMaker& maker(const std::string& name)
{
    return vehicleMakers()[static_cast<size_t>(makerIndex(name))];
}

// Builds the texts the page's model list would show for a maker at a version, one per visible
// position. yearWord is the word put before the years.
std::vector<std::string> modelList(const std::string& name, uint32_t version, const char* yearWord = "year")
{
    std::vector<std::string> texts;
    for (int k = 0; k < visibleModelCount(maker(name), version); ++k) {
        texts.push_back(modelListText(*visibleModelAt(maker(name), version, k), yearWord));
    }
    return texts;
}

// Searches all of a maker's rows through makerModels, hidden ones included. When nothing matches
// it records a failure and returns another maker's first row, so callers still get a reference.
const VehicleModel& rowOf(const std::string& name, const char* model, const char* years)
{
    for (const VehicleModel& row : makerModels(maker(name))) {
        if (std::strcmp(row.model, model) == 0 && std::strcmp(row.years, years) == 0) {
            return row;
        }
    }
    ADD_FAILURE() << "no row " << name << " " << model << " " << years;
    return makerModels(maker("Acura"))[0];
}

// Renders a choice as maker name, "#", visible position and list text, or "nothing". A whole
// selection result then compares as one string.
std::string describe(const VehicleChoice& choice)
{
    if (!choice.found()) {
        return "nothing";
    }
    return std::string(vehicleMakers()[static_cast<size_t>(choice.maker)].name) + " #" +
           std::to_string(choice.position) + " " + modelListText(*choice.row, "year");
}

}  // namespace

TEST(VehicleLists, Firmware1049HidesTheNewerFPaceRow)
{
    EXPECT_EQ(modelList("Jaguar", kFirmware1049),
              (std::vector<std::string>{"F-Pace X761 year 2016->", "XF year 2008-2011", "XJ X351 year 2009->",
                                        "XJL X351 year 2009->"}));
    // Position 1 is XF, not the hidden row at table index 1.
    const VehicleModel* xf = visibleModelAt(maker("Jaguar"), kFirmware1049, 1);
    ASSERT_NE(xf, nullptr);
    // Position 1 here is the row after the hidden one, so its level is that row's, 173.
    EXPECT_EQ(xf->canLevel, 173);
    // carNumberAt counts the same visible positions, so position 1 gives 747, not the hidden row's
    // number.
    EXPECT_EQ(carNumberAt(vehicleMakers(), kFirmware1049, makerIndex("Jaguar"), 1), 747);
    // Four rows are visible, so position 4 is past the end.
    EXPECT_EQ(visibleModelAt(maker("Jaguar"), kFirmware1049, 4), nullptr);

    EXPECT_EQ(visibleModelCount(maker("Jaguar"), kFirmware1052), 5);
    // At 1052 the hidden row shows, five rows are visible and position 1 now gives its car number,
    // 1198.
    EXPECT_EQ(carNumberAt(vehicleMakers(), kFirmware1052, makerIndex("Jaguar"), 1), 1198);
}

TEST(VehicleLists, BelowTheOldestFirmwareEveryListIsEmpty)
{
    for (size_t m = 0; m < vehicleMakers().size(); ++m) {
        SCOPED_TRACE(vehicleMakers()[m].name);
        // At 1048 no row is visible for any maker. Counts are 0, lookups give null and car numbers
        // 0, and findVehicle finds nothing even for a matching level and number.
        EXPECT_EQ(visibleModelCount(vehicleMakers()[m], kFirmware1048), 0);
        EXPECT_EQ(visibleModelAt(vehicleMakers()[m], kFirmware1048, 0), nullptr);
        EXPECT_EQ(carNumberAt(vehicleMakers(), kFirmware1048, static_cast<int>(m), 0), 0);
    }
    EXPECT_FALSE(findVehicle(vehicleMakers(), kFirmware1048, 29, 190).found());
}

TEST(VehicleLists, AllVehiclesModeListsEveryRow)
{
    // Major 3 numbers sort below every minimum; the mode, not the number, decides.
    const uint32_t version = vehicleFilterVersion(kMajor3Firmware, true);
    // With the all-vehicles flag the filter version is kAllVehiclesVersion whatever the firmware
    // number. Without it the number passes unchanged.
    EXPECT_EQ(version, kAllVehiclesVersion);
    EXPECT_EQ(vehicleFilterVersion(kFirmware1049, false), kFirmware1049);
    for (const VehicleMaker& m : vehicleMakers()) {
        // Every row is visible, so the visible count equals the maker's count field.
        EXPECT_EQ(visibleModelCount(m, version), m.count) << m.name;
    }
    EXPECT_EQ(modelList("MAN", version).size(), 9u);
    EXPECT_EQ(modelList("Scania", version), (std::vector<std::string>{"S year 2016->"}));
    EXPECT_EQ(modelList("Mercedes", version)[44], "Travego III O580  year 2017->");
    // Only the MAN van is known to 1049-1054.
    EXPECT_EQ(modelList("MAN", kFirmware1052), (std::vector<std::string>{"TGE year 2017->"}));
    EXPECT_TRUE(modelList("Scania", kFirmware1052).empty());
}

TEST(VehicleLists, PositionsAndRowsMapBothWays)
{
    // At each of three versions, position k maps to a row and that row maps back to k. count and
    // -1 are out of range.
    for (const uint32_t version : {kFirmware1049, kFirmware1052, kAllVehiclesVersion}) {
        for (const VehicleMaker& m : vehicleMakers()) {
            SCOPED_TRACE(std::string(m.name) + " at " + std::to_string(version));
            const int count = visibleModelCount(m, version);
            for (int k = 0; k < count; ++k) {
                const VehicleModel* row = visibleModelAt(m, version, k);
                ASSERT_NE(row, nullptr);
                EXPECT_EQ(visiblePositionOf(m, version, row), k);
            }
            EXPECT_EQ(visibleModelAt(m, version, count), nullptr);
            EXPECT_EQ(visibleModelAt(m, version, -1), nullptr);
        }
    }
    const VehicleModel& hidden = rowOf("Jaguar", "F-Pace", "2017->");
    EXPECT_EQ(visiblePositionOf(maker("Jaguar"), kFirmware1049, &hidden), -1);
    // The row hidden at 1049 has no position there and gets position 1 at 1052. A row is never
    // found in another maker's list.
    EXPECT_EQ(visiblePositionOf(maker("Jaguar"), kFirmware1052, &hidden), 1);
    EXPECT_EQ(visiblePositionOf(maker("Audi"), kFirmware1052, &hidden), -1) << "another maker's row";
    // One less than its table index, because the hidden row sits before it.
    EXPECT_EQ(visiblePositionOf(maker("Jaguar"), kFirmware1049, &rowOf("Jaguar", "XJL", "2009->")), 3);

    // Maker indexes outside 0 to kVehicleMakerCount - 1 give null. carNumberAt gives 0 for them
    // and for a negative position.
    EXPECT_EQ(vehicleMakerAt(vehicleMakers(), -1), nullptr);
    EXPECT_EQ(vehicleMakerAt(vehicleMakers(), static_cast<int>(kVehicleMakerCount)), nullptr);
    EXPECT_EQ(carNumberAt(vehicleMakers(), kFirmware1049, -1, 0), 0);
    EXPECT_EQ(carNumberAt(vehicleMakers(), kFirmware1049, makerIndex("Audi"), -1), 0);
    EXPECT_EQ(carNumberAt(vehicleMakers(), kFirmware1049, static_cast<int>(kVehicleMakerCount), 0), 0);
    EXPECT_EQ(carNumberAt(vehicleMakers(), kFirmware1049, makerIndex("Acura"), 1), 0);
}

TEST(VehicleLists, EntryTextsLeaveOutEmptyParts)
{
    // Model, variant, year word and years are joined with single spaces. An empty variant is
    // dropped, and empty years drop the year word with them.
    EXPECT_EQ(modelListText(rowOf("Audi", "A4", "2004-2008"), "year"), "A4 8E year 2004-2008");
    EXPECT_EQ(modelListText(rowOf("Audi", "A4", "2004-2008"), "Jahr"), "A4 8E Jahr 2004-2008");
    EXPECT_EQ(modelListText(rowOf("Acura", "TSX", "2004-2008"), "year"), "TSX year 2004-2008");
    const VehicleModel bare{"Model", "", "", 1, 0, 1, "", "", 1049};
    EXPECT_EQ(modelListText(bare, "year"), "Model");
    const VehicleModel noYears{"Model", "AB", "", 1, 0, 1, "", "", 1049};
    EXPECT_EQ(modelListText(noYears, "year"), "Model AB");
}

TEST(VehicleLists, LevelAndCarNumberSelectARow)
{
    const VehicleModel& xj = rowOf("Jaguar", "XJ", "2009->");
    struct Case {
        const char* what;
        uint32_t version;
        int canLevel;
        int carNumber;
        const char* expected;
    };
    // findVehicle tries the car number first, then a row whose own level matches, then a row whose
    // alternative level matches. Only rows visible at the version count, and the reported position
    // is the visible one. So a hidden car number falls back to the level, and a level or number
    // beyond 16 bits or below 0 matches nothing.
    const Case cases[] = {
        {"typed level", kFirmware1049, 6, 0, "Audi #1 A2 8Z year 1999-2005"},
        {"only an alternative level", kFirmware1049, 110, 0, "Audi #0 A1 8X year 2010->"},
        {"a level beats an earlier alternative level", kFirmware1049, 112, 0, "Peugeot #3 2008 A94 year 2013-2019"},
        {"car number of the second twin", kFirmware1049, 0, 552, "Audi #14 A6 4G year 2011->"},
        {"car number beats the level", kFirmware1049, 6, 552, "Audi #14 A6 4G year 2011->"},
        {"car number, position past a hidden row", kFirmware1049, 0, xj.carNumber, "Jaguar #2 XJ X351 year 2009->"},
        {"hidden car number falls back to the level", kFirmware1049, 173, 1198, "Jaguar #1 XF year 2008-2011"},
        {"hidden car number shown on newer firmware", kFirmware1052, 173, 1198, "Jaguar #1 F-Pace X761 year 2017->"},
        {"hidden level", kFirmware1049, 231, 0, "nothing"},
        {"newest rows in all-vehicles mode", kAllVehiclesVersion, 234, 0, "MAN #1 TGA year 2012->"},
        {"no such level or car number", kFirmware1049, 250, 1300, "nothing"},
        // Most rows carry alternative level 0: 0 means "none" and picks nothing.
        {"level 0 and an unknown car number", kFirmware1049, 0, 0xFFFF, "nothing"},
        {"level 0 and car number 0", kFirmware1049, 0, 0, "nothing"},
        // Numbers beyond 16 bits are not cut down to a valid one.
        {"car number 552 + 65536", kFirmware1049, 0, 552 + 65536, "nothing"},
        {"level 6 + 65536", kFirmware1049, 6 + 65536, 0, "nothing"},
        {"negative level", kFirmware1049, -6, 0, "nothing"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // describe makes a wrong maker, position or row show in the failure text.
        EXPECT_EQ(describe(findVehicle(vehicleMakers(), c.version, c.canLevel, c.carNumber)), c.expected);
    }
}

TEST(VehicleLists, NoteFollowsTheUiLanguage)
{
    const VehicleChoice a6 = findVehicle(vehicleMakers(), kFirmware1049, 0, 552);
    ASSERT_TRUE(a6.found());
    // Only the Polish index gets its own text, and the other languages get the English note. A row
    // with no note gives an empty string.
    EXPECT_STREQ(vehicleNote(*a6.row, kEnglish), "Keyless trunk unlocks all doors");
    EXPECT_STREQ(vehicleNote(*a6.row, kGerman), "Keyless trunk unlocks all doors");
    EXPECT_STREQ(vehicleNote(*a6.row, kRussian), "Keyless trunk unlocks all doors");
    EXPECT_STREQ(vehicleNote(*a6.row, kPolish), "Otwarcie bagażnika z Keyless otwiera drzwi ");
    EXPECT_STREQ(vehicleNote(rowOf("Acura", "TSX", "2004-2008"), kPolish), "");
}

// The steps of the widget handlers, driven as the page drives them.
class VehicleSelection : public ::testing::Test {
protected:
    // The selection state outlives each test, so it is cleared before and after. No test then
    // inherits open lists or an applied level.
    void SetUp() override { vehicleSectionClosed(); }
    void TearDown() override { vehicleSectionClosed(); }

    // selectVehicle as the widget layer runs it; returns what the model list shows.
    VehicleChoice select(int canLevel, int carNumber, CanLevelEntry canLevelEntry)
    {
        // Rewrite means the entry must end up showing the level passed in, while Keep leaves typed
        // text alone.
        const bool updateEntry = canLevelEntry == CanLevelEntry::Rewrite;
        VehicleChoice shown;
        // beginSelectVehicle gives nothing while the lists do not exist, and then only the closing
        // step runs.
        if (const auto choice = beginSelectVehicle(canLevel, carNumber, canLevelEntry)) {
            // During a selection, entry updates are on only in Rewrite mode, so show() leaves
            // typed text alone in Keep mode.
            EXPECT_EQ(vehicleEntryUpdate(), updateEntry);
            if (choice->found()) {
                show(choice->maker, 0);  // the producer list's "changed" fills the model list
                // Showing the found position applies that row, and with updates on writes its
                // level to the entry.
                show(choice->maker, choice->position);
                shown = *choice;
            }
        }
        // Runs even when beginSelectVehicle gave nothing. It records canLevel as the applied level
        // and turns entry updates back on.
        endSelectVehicle(canLevel);
        // Replaces the row's level that show() wrote with the level passed in.
        if (updateEntry) {
            entry = std::to_string(canLevel);
        }
        return shown;
    }

    // showSelectedModel.
    void show(int makerIndex, int position)
    {
        // Gives null when the lists do not exist or no row is visible at that maker and position,
        // so only a real row can change the entry.
        if (const VehicleModel* row = applyShownModel(makerIndex, position)) {
            if (vehicleEntryUpdate()) {
                entry = std::to_string(row->canLevel);
            }
        }
    }

    // The level entry's text as the handlers leave it.
    std::string entry;
};

TEST_F(VehicleSelection, NothingHappensBeforeTheListsExist)
{
    EXPECT_FALSE(vehicleListsExist());
    EXPECT_EQ(vehicleSectionNumber(), 0);
    // Before the lists exist nothing is selected or re-selected, yet endSelectVehicle still
    // records the level.
    EXPECT_EQ(canLevelToReselect("6"), 0);
    EXPECT_FALSE(beginSelectVehicle(6, 552, CanLevelEntry::Keep).has_value());
    EXPECT_TRUE(vehicleEntryUpdate()) << "skipped straight to the last step";
    endSelectVehicle(6);
    EXPECT_EQ(lastAppliedCanLevel(), 6);
    EXPECT_EQ(applyShownModel(0, 0), nullptr);
    EXPECT_EQ(selectionCarNumber(0, 0), 0);

    // Section number 0 does not create the lists.
    vehicleSectionOpened(0, kFirmware1049, false);
    EXPECT_FALSE(vehicleListsExist()) << "row numbers start at 1";
}

TEST_F(VehicleSelection, LoadingSelectsTheExactRowAndKeepsTheDeviceLevel)
{
    vehicleSectionOpened(3, kFirmware1049, false);
    EXPECT_EQ(vehicleSectionNumber(), 3);
    EXPECT_EQ(vehicleListVersion(), kFirmware1049);
    show(0, 0);  // the page fills the first maker's list once
    // Outside a selection entry updates are on, so showing the first row writes its level, 29.
    EXPECT_EQ(entry, "29");

    // Loading a device passes level 104 with car number 552 in Rewrite mode, and the car number
    // picks the row.
    const VehicleChoice shown = select(104, 552, CanLevelEntry::Rewrite);
    ASSERT_TRUE(shown.found());
    EXPECT_EQ(shown.row->carNumber, 552) << "not the row before it with the same model, variant and years";
    EXPECT_EQ(selectionCarNumber(shown.maker, shown.position), 552);
    EXPECT_EQ(entry, "104") << "the entry shows the device's level, not the row's";
    EXPECT_EQ(lastAppliedCanLevel(), 104);
    EXPECT_EQ(canLevelToReselect(entry.c_str()), 0) << "writing the entry must not select again";
    EXPECT_TRUE(vehicleEntryUpdate());
}

TEST_F(VehicleSelection, TypingALevelSelectsWithoutRewritingTheEntry)
{
    vehicleSectionOpened(3, kFirmware1049, false);
    show(0, 0);

    entry = "110";
    const int level = canLevelToReselect(entry.c_str());
    ASSERT_EQ(level, 110);
    const VehicleChoice shown = select(level, 0, CanLevelEntry::Keep);
    ASSERT_TRUE(shown.found());
    EXPECT_EQ(modelListText(*shown.row, "year"), "A1 8X year 2010->");
    // 110 is only this row's alternative level, so the row's own level differs and Keep must leave
    // the typed text.
    EXPECT_NE(shown.row->canLevel, 110);
    EXPECT_EQ(entry, "110") << "what the user typed stays";
    EXPECT_EQ(lastAppliedCanLevel(), 110);
    EXPECT_TRUE(vehicleEntryUpdate()) << "back on after the selection";

    // Typing the applied level again, or clearing the entry, leaves the lists alone.
    EXPECT_EQ(canLevelToReselect("110"), 0);
    EXPECT_EQ(canLevelToReselect(""), 0);
    EXPECT_EQ(canLevelToReselect("0"), 0);
    // Empty text and "0" give 0, meaning no selection. A level other than the applied one is
    // returned for re-selection.
    EXPECT_EQ(canLevelToReselect("6"), 6);

    // Choosing a model by hand writes its level and makes it the applied one.
    show(makerIndex("Jaguar"), 1);
    EXPECT_EQ(entry, "173");
    EXPECT_EQ(selectionCarNumber(makerIndex("Jaguar"), 1), 747);
    EXPECT_EQ(canLevelToReselect("173"), 0);
}

TEST_F(VehicleSelection, AnUnknownCarNumberFromAFileLeavesNothingChosen)
{
    vehicleSectionOpened(3, kFirmware1049, false);
    show(0, 0);
    entry = "29";

    // The file reader selects by car number alone (level 0) and keeps the entry.
    EXPECT_FALSE(select(0, 1198, CanLevelEntry::Keep).found()) << "hidden on this firmware";
    EXPECT_EQ(entry, "29");
    EXPECT_EQ(selectionCarNumber(-1, -1), 0);
    EXPECT_FALSE(select(0, 0, CanLevelEntry::Keep).found()) << "a file saved with nothing chosen";
    EXPECT_FALSE(select(0, 0xFFFF, CanLevelEntry::Keep).found()) << "the default car number";
}

TEST_F(VehicleSelection, BelowTheOldestFirmwareNothingIsSelected)
{
    // At 1048 every maker's first position gives no row and car number 0.
    vehicleSectionOpened(3, kFirmware1048, false);
    for (int m = 0; m < static_cast<int>(kVehicleMakerCount); ++m) {
        EXPECT_EQ(applyShownModel(m, 0), nullptr);
        EXPECT_EQ(selectionCarNumber(m, 0), 0);
    }
    EXPECT_FALSE(select(29, 190, CanLevelEntry::Rewrite).found());
    // Rewrite still writes the given level, because select() rewrites the entry whether or not a
    // row was found.
    EXPECT_EQ(entry, "29");
}

TEST_F(VehicleSelection, AllVehiclesModeAndClosing)
{
    vehicleSectionOpened(3, kMajor3Firmware, true);
    EXPECT_EQ(vehicleListVersion(), kAllVehiclesVersion);
    // Level 236 finds a row only visible in all-vehicles mode, and its position reports that row's
    // car number.
    const VehicleChoice scania = select(236, 0, CanLevelEntry::Rewrite);
    ASSERT_TRUE(scania.found());
    EXPECT_EQ(selectionCarNumber(scania.maker, scania.position), scania.row->carNumber);

    // Closing drops the lists and the applied level, so a position that was valid now gives car
    // number 0.
    vehicleSectionClosed();
    EXPECT_FALSE(vehicleListsExist());
    EXPECT_EQ(selectionCarNumber(scania.maker, scania.position), 0);
    EXPECT_EQ(lastAppliedCanLevel(), 0);
}
