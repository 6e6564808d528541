/*
 * Checks the static vehicle catalogue, reached through vehicleTable, vehicleMakers and
 * makerModels, against facts written out here. It covers maker order, row counts and model order,
 * the exact fields of sample rows, number ranges and uniqueness, the minimum firmware of each row,
 * notes in both languages with their frequency order, and the first rows a selection finds.
 * allRows flattens the catalogue into maker-and-row pairs so that a test can scan every row.
 * describe labels each row in a trace, so a failing row can be identified. makerNamed turns a
 * maker name into its table entry for tests that look at one maker.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/vehicles/vehicle_selection.h"
#include "core/vehicles/vehicle_table.h"

namespace {

// Expected facts for one maker. rows can exceed the number of models because one model may span
// several rows: an entry with 28 rows lists 13 models.
struct MakerFacts {
    const char* name;
    int rows;
    std::vector<std::string> models;  // each name once, in table order
};

// Built once on first call and returned by reference. The first test compares entries index by
// index with vehicleMakers(), so the order must match the table and the size must equal
// kVehicleMakerCount. Blanks inside or at the end of a model name are part of the expected text.
const std::vector<MakerFacts>& expectedMakers()
{
    static const std::vector<MakerFacts> makers = {
        {"Acura", 1, {"TSX"}},
        {"Alfa Romeo", 6, {"159", "Brera", "Giulia", "Giulietta", "MiTo", "Stelvio"}},
        {"Audi", 28, {"A1", "A2", "A3", "A4", "A5", "A6", "A7", "A8", "Q3", "Q5", "Q7", "R8", "TT"}},
        {"Bentley", 1, {"Bentayga"}},
        {"BMW", 56, {"1", "2", "3", "3 GT", "4", "5", "5 GT", "6", "7", "i3", "i8", "X1", "X2", "X3", "X4", "X5",
                     "X6", "Z4"}},
        {"Chevrolet", 8, {"Aveo", "Captiva", "Cruze", "Trax"}},
        {"Chrysler", 5, {"300C", "Grand Voyager", "PTCruiser", "Town&Country", "Voyager"}},
        {"Citroen", 31, {"Berlingo II", "C2", "C3", "C3 Aircross", "C3 Picasso", "C4", "C4 Cactus", "C4 Picasso",
                         "C4 Grand Picasso", "C5", "C-Crosser", "C-Elysee", "DS3", "DS4", "DS5", "Jumper", "Jumpy",
                         "Nemo", "Spacetourer"}},
        {"Dacia", 4, {"Duster", "Dokker", "Lodgy", "Sandero"}},
        {"DAF", 2, {"LF Euro6", "XF Euro6"}},
        {"Dodge", 9, {"Avenger", "Durango", "Grand Caravan", "Journey", "Neon", "Nitro", "Ram"}},
        {"DS Automobiles", 4, {"DS3", "DS4", "DS5"}},
        {"Fiat", 32, {"500", "500 L", "500 X", "Aegea", "Bravo", "Croma", "Doblo", "Ducato III", "Ducato IIIFL",
                      "Fiorino", "Freemont", "Grande Punto", "Idea", "Linea", "Panda", "Punto Evo", "Qubo", "Sedici",
                      "Scudo II", "Stilo", "Talento", "Tipo"}},
        {"Ford", 46, {"B-Max", "C-Max", "C-Max II", "C-Max Grand", "Edge", "Fiesta", "Focus II", "Focus III", "Fusion",
                      "Galaxy II", "Galaxy III", "Kuga", "Mondeo MK4", "Mondeo MK5", "Mustang", "Ranger", "S-Max",
                      "Tourneo Connect", "Tourneo Courier", "Tourneo Custom", "Transit", "Transit Connect",
                      "Transit Courier", "Transit Custom"}},
        {"Honda", 16, {"Accord", "Civic", "City", "CR-V", "CR-Z", "Fit (JAPAN)", "HR-V", "Insight", "Jazz",
                       "Odyssey"}},
        {"Hyundai", 16, {"i10", "i20", "i30", "i40", "ix20", "ix35", "ix55", "Elantra", "Genesis Coupe", "Grandeur",
                         "H350", "Santa Fe", "Tucson", "Veracruz"}},
        {"Infiniti", 3, {"FX35", "G37", "Q50"}},
        {"Iveco", 4, {"Daily IV", "Daily V", "Daily VI", "Stralis"}},
        {"Jaguar", 5, {"F-Pace", "XF", "XJ", "XJL"}},
        {"Jeep", 9, {"Cherokee", "Compass", "Grand Cherokee", "Renegade", "Wrangler"}},
        {"Kia", 15, {"Carens", "Carnival", "Cee'd", "Niro", "Opirus", "Optima", "Rio", "Sorento", "Soul", "Sportage",
                     "Stinger"}},
        {"Lada", 3, {"Kalina 2", "Granta", "Priora"}},
        {"Lamborghini", 1, {"Urus"}},
        {"Land Rover", 6, {"Discovery 3", "Discovery 4", "Range Rover Evoque", "Range Rover Sport"}},
        {"Lexus", 7, {"GS", "HS", "IS", "NX", "RC", "RX"}},
        {"MAN", 9, {"TGA", "TGE", "TGL", "TGM", "TGX"}},
        {"Maserati", 1, {"Ghibli"}},
        {"Mazda", 15, {"2", "3", "5", "6", "CX-3", "CX-5", "CX-7", "CX-9", "MX-5"}},
        {"Mercedes", 51, {"A", "Actros (New)", "Antos", "Arocs", "Atego (Euro6)", "B", "C", "Citan", "CL", "CLA",
                          "CLK", "CLS", "E", "G", "GL", "GLS", "GLA", "GLC", "GLE Coupe", "GLE Wagon", "ML", "R", "S",
                          "SL", "SLK", "SLS", "Sprinter II", "Travego III O580 ", "Viano", "Vito"}},
        {"Mini", 10, {"Cabrio", "Cooper", "Countryman", "Coupe", "Clubman", "Hardtop", "Hatch", "Paceman",
                      "Roadster"}},
        {"Mitsubishi", 13, {"ASX", "L200", "Lancer", "Outlander", "Space Star", "Triton"}},
        {"Nissan", 41, {"370Z", "Altima", "Cube", "Juke", "Leaf", "Micra", "Murano", "Navara", "NV200", "Note",
                        "Note II", "Pathfinder", "Pixo", "Presage", "Pulsar", "Qashqai", "Qashqai +2", "Serena",
                        "Tiida", "Wingroad", "X-trail"}},
        {"Opel", 43, {"Adam", "Antara", "Agila", "Astra", "Cascada", "Combo", "Corsa", "Crossland X", "Grandland X",
                      "Insignia", "Karl", "Meriva", "Mokka", "Movano B", "Signum", "Vectra", "Vivaro", "Zafira",
                      "Zafira Tourer"}},
        {"Peugeot", 25, {"207", "208", "2008", "301", "307", "308", "3008", "407", "4007", "4008", "508", "5008",
                         "Bipper", "Boxer", "Expert", "Expert II", "Partner II", "Traveller"}},
        {"Porsche", 11, {"911", "Cayenne", "Cayman", "Macan", "Panamera"}},
        {"Renault", 31, {"Captur", "Clio III GrandTour", "Clio III", "Clio IV", "Espace IV", "Espace V", "Fluence",
                         "Grand Modus", "Grand Scenic II", "Kadjar", "Kangoo II", "Koleos II", "Laguna II Facelift",
                         "Laguna III", "Latitude", "Master III", "Master III FL", "Megane II", "Megane III",
                         "Megane IV", "Megane Generation", "Megane GrandTour", "Modus", "Scenic II", "Scenic III",
                         "Scenic IV", "T", "Talisman", "Traffic III", "Twingo III"}},
        {"Saab", 2, {"9-3 Face lift", "9-5"}},
        {"Scania", 1, {"S"}},
        {"Seat", 23, {"Alhambra", "Altea", "Altea Freetrack", "Altea XL", "Ateca", "Cordoba", "Exeo", "Ibiza III",
                      "Ibiza IV", "Ibiza IV FL", "Leon I", "Leon II", "Leon III", "Mii", "Toledo II", "Toledo III",
                      "Toledo IV"}},
        {"Skoda", 21, {"Citigo", "Fabia I", "Fabia II", "Fabia III", "Karoq", "Kodiaq", "Octavia I", "Octavia II",
                       "Octavia III", "Rapid", "Roomster", "Superb I", "Superb II", "Superb III", "Yeti"}},
        {"Smart", 1, {"ForTwo"}},
        {"Subaru", 20, {"BRZ", "Forester", "Impreza", "Legacy", "Outback", "XV"}},
        {"Suzuki", 12, {"Alto", "Baleno", "Celerio", "Grand Vitara III", "Ignis", "Splash", "Swift", "SX4"}},
        {"Toyota", 53, {"GT86", "Alphard", "Aurion", "Auris", "Avensis", "Aygo", "Blade", "C-HR", "Camry", "Corolla",
                        "Corolla Axio", "Corolla Fielder", "Corolla Rumion", "Crown", "Crown Hybrid",
                        "Crown Majesta", "Estima", "Estima Hybrid", "HiLux", "Ist", "iQ", "Land Cruiser",
                        "Land Cruiser Prado", "Mark X", "Mark X Zio", "Noah", "Premio", "Prius", "ProAce", "RAV4",
                        "Sai", "Urban Cruiser", "Vanguard", "Vellfire", "Verso", "Vitz", "Voxy", "Wish", "Yaris"}},
        {"Volkswagen", 67, {"Amarok", "Arteon", "Bora", "Caddy", "Caravelle", "CC", "Crafter", "Eos", "Golf IV",
                            "Golf V", "Golf VI", "Golf VII", "Golf Plus", "Jetta V", "Jetta VI", "Multivan",
                            "New Beetle", "Passat B5", "Passat B5GP", "Passat B6", "Passat B7", "Passat B8",
                            "Passat CC", "Polo", "Scirocco", "Sharan", "Phaeton", "Touareg", "Tiguan",
                            "Tiguan Allspace", "Touran", "Touran (GP)", "Touran (GP2)", "Transporter", "Up", "Vento"}},
        {"Volvo", 43, {"C30", "FL Euro6", "FM Euro6", "FH Euro6", "FH13 Euro6", "S40", "S60", "S80", "S80 Facelift",
                       "V40", "V50", "V60", "V70", "XC60", "XC70", "XC90"}},
    };
    return makers;
}

// The notes in the order of their frequency, most frequent first, with the
// Polish text where the catalogue's own wording is fixed (null: ours).
struct NoteFacts {
    // English note exactly as stored, trailing blanks included, because notes are matched with ==.
    const char* en;
    // Expected second-language wording. nullptr means the text itself is not checked, only that it
    // stays the same on every row with this English note.
    const char* pl;
};

// The order is checked. Each entry must occur at least once, and no more often than the entry
// before it (ties allowed).
const std::vector<NoteFacts>& expectedNotes()
{
    static const std::vector<NoteFacts> notes = {
        {"If does not work use other Volvo levels", "Jeśli nie działa sprawdź inne poziomy Volvo"},
        {"check installation diagram for proper level ", "sprawdź schemat: możliwe różne poziomy"},
        {"Version with Keyless Entry.", "Wersja z keyless."},
        {"Version without Keyless Entry.", "Wersja bez keyless."},
        {"Enable OEM alarm function in BSI", "Włączyć funkcję alarmu fabrycznego w BSI"},
        {"After facelift. (FL)", "Wersja po liftingu."},
        {"Keyless trunk DO NOT unlock all doors", "Otwarcie bagażnika z Keyless NIE otwiera drzwi "},
        {"Keyless trunk unlocks all doors", "Otwarcie bagażnika z Keyless otwiera drzwi "},
        {"Depending on the ECU - level 8 or 36.", nullptr},
        {"Depending on the ECU - level 33 or 68.", nullptr},
        {"With OEM alarm.", "Z alarmem fabrycznym."},
        {"W/keyless,enable OEM alarm function in BSI", nullptr},
        {"Estate", nullptr},
        {"Sedan", nullptr},
        {"Door lock control w/o dead lock", nullptr},
        {"Version with keyless entry OEM alarm", nullptr},
        {"With keyless, no BSI programming", nullptr},
        {"Instrument cluster CAN, no FMS gate required", nullptr},
        {"RF transmitter.", nullptr},
        {"Version with Keyless Entry. FL", nullptr},
        {"If the doors are not detected set parameter 77", nullptr},
        {"Hatchback (2-button OEM remote)", nullptr},
        {"Sedan (3-button OEM remote)", nullptr},
        {"IR transmitter.", nullptr},
        {"Cabrio with Keyless", nullptr},
        {"3 door", nullptr},
        {"5 door", nullptr},
        {"Version with Keyless", nullptr},
        {"CAN-bus OBD connection is not allowed", nullptr},
        {"With deadlock", nullptr},
    };
    return notes;
}

// Pairs a row with the name of the maker it is listed under, for traces and for rules that depend
// on the maker.
struct Located {
    std::string maker;
    // Points at the row element reached through makerModels, not at a copy.
    const VehicleModel* row;
};

// Makers in table order, then each maker's rows in order, so find_if over the result returns the
// first matching row in catalogue order. The selection test relies on that.
std::vector<Located> allRows()
{
    std::vector<Located> rows;
    for (const VehicleMaker& maker : vehicleMakers()) {
        for (const VehicleModel& row : makerModels(maker)) {
            rows.push_back({maker.name, &row});
        }
    }
    return rows;
}

// Format "maker model|variant|years". An empty variant leaves two bars side by side.
std::string describe(const Located& at)
{
    return at.maker + " " + at.row->model + "|" + at.row->variant + "|" + at.row->years;
}

// Linear search by exact name. ADD_FAILURE is non-fatal, so a reference must still be returned on
// a miss; the terminating entry after the last maker serves, and its models pointer is null.
const VehicleMaker& makerNamed(const std::string& name)
{
    for (const VehicleMaker& maker : vehicleMakers()) {
        // Compares a std::string with a const char*, so the match is on content, not on the
        // pointer.
        if (name == maker.name) {
            return maker;
        }
    }
    ADD_FAILURE() << "no maker " << name;
    return vehicleTable()[kVehicleMakerCount];
}

}  // namespace

TEST(VehicleTable, MakersModelsAndRowCountsInCatalogueOrder)
{
    const auto& expected = expectedMakers();
    // ASSERT rather than EXPECT: the loop below indexes both sequences with the same index.
    ASSERT_EQ(expected.size(), kVehicleMakerCount);
    ASSERT_EQ(vehicleMakers().size(), kVehicleMakerCount);
    // vehicleMakers() is a view whose data starts at the raw table, so both ways of reaching
    // makers see the same entries.
    EXPECT_EQ(vehicleMakers().data(), vehicleTable());
    // The entry at kVehicleMakerCount terminates the table; makerNamed also falls back to it.
    EXPECT_EQ(vehicleTable()[kVehicleMakerCount].models, nullptr) << "the table ends with a row without models";

    size_t total = 0;
    for (size_t m = 0; m < expected.size(); ++m) {
        const VehicleMaker& maker = vehicleMakers()[m];
        SCOPED_TRACE(expected[m].name);
        EXPECT_STREQ(maker.name, expected[m].name);
        EXPECT_EQ(maker.count, expected[m].rows);
        // Stops this maker's checks before its rows are iterated through a null models pointer.
        ASSERT_NE(maker.models, nullptr);
        // Rows of one model are consecutive, so the runs of names are the model list.
        std::vector<std::string> runs;
        // Collapses consecutive equal names into one run. If a model's rows were split apart, its
        // name would appear twice in runs and the comparison with the expected list would fail.
        for (const VehicleModel& row : makerModels(maker)) {
            if (runs.empty() || runs.back() != row.model) {
                runs.push_back(row.model);
            }
        }
        EXPECT_EQ(runs, expected[m].models);
        // Sums the sizes seen through makerModels, not the count fields checked above.
        total += makerModels(maker).size();
    }
    // Total rows in the catalogue. The firmware test's per-firmware counts (800 + 1 + 10) add up
    // to the same 811.
    EXPECT_EQ(total, 811u);
}

TEST(VehicleTable, TellingRowsExactly)
{
    struct Row {
        const char* maker;
        VehicleModel expected;
    };
    // Braces follow VehicleModel's members as compared below: model, variant, years, level,
    // alternative level, car number, second-language note, English note, minimum firmware. For
    // example, car 73 has level 6 with alternative 110.
    const Row rows[] = {
        {"Acura", {"TSX", "", "2004-2008", 29, 0, 190, "", "", 1049}},
        {"Audi", {"A4", "8E", "2004-2008", 6, 110, 73, "Wersja po liftingu.", "After facelift. (FL)", 1049}},
        {"Audi", {"A6", "4G", "2011->", 104, 0, 544, "Otwarcie bagażnika z Keyless NIE otwiera drzwi ",
                  "Keyless trunk DO NOT unlock all doors", 1049}},
        {"Audi", {"A6", "4G", "2011->", 106, 0, 552, "Otwarcie bagażnika z Keyless otwiera drzwi ",
                  "Keyless trunk unlocks all doors", 1049}},
        {"BMW", {"X6", "E71", "2008-2014", 13, 0, 135, "Z alarmem fabrycznym.", "With OEM alarm.", 1049}},
        {"Citroen", {"C4", "L", "2004-2010", 10, 112, 92, "Włączyć funkcję alarmu fabrycznego w BSI",
                     "Enable OEM alarm function in BSI", 1049}},
        {"Jaguar", {"F-Pace", "X761", "2017->", 231, 0, 1198, "", "", 1052}},
        {"Jaguar", {"XF", "", "2008-2011", 173, 0, 747, "", "", 1049}},
        {"MAN", {"TGA", "", "2012->", 171, 0, 1217, "", "", 1055}},
        {"MAN", {"TGA", "", "2012->", 234, 0, 1218, "", "", 1055}},
    };
    for (const Row& want : rows) {
        SCOPED_TRACE(std::string(want.maker) + " " + std::to_string(want.expected.carNumber));
        const VehicleModel* found = nullptr;
        // Car numbers are unique (checked in the ranges test), so at most one row matches. Without
        // that, the last match would win.
        for (const VehicleModel& row : makerModels(makerNamed(want.maker))) {
            if (row.carNumber == want.expected.carNumber) {
                found = &row;
            }
        }
        // Fatal, because the field checks dereference found.
        ASSERT_NE(found, nullptr);
        EXPECT_STREQ(found->model, want.expected.model);
        EXPECT_STREQ(found->variant, want.expected.variant);
        EXPECT_STREQ(found->years, want.expected.years);
        EXPECT_EQ(found->canLevel, want.expected.canLevel);
        EXPECT_EQ(found->altCanLevel, want.expected.altCanLevel);
        EXPECT_STREQ(found->notePl, want.expected.notePl);
        EXPECT_STREQ(found->noteEn, want.expected.noteEn);
        EXPECT_EQ(found->minFirmware, want.expected.minFirmware);
    }

    // The two A6 4G 2011-> rows differ only in level and note; 544 comes first.
    const auto audi = makerModels(makerNamed("Audi"));
    // Cars 544 and 552 must be adjacent, in that order, so code that takes the first of the two
    // rows gets 544.
    const auto first = std::find_if(audi.begin(), audi.end(), [](const VehicleModel& r) { return r.carNumber == 544; });
    ASSERT_NE(first, audi.end());
    // Checked before first + 1 is dereferenced.
    ASSERT_NE(first + 1, audi.end());
    EXPECT_EQ((first + 1)->carNumber, 552);

    // The Mercedes coach keeps its one trailing blank.
    int travego = 0;
    for (const VehicleModel& row : makerModels(makerNamed("Mercedes"))) {
        // Matching on the seven-letter prefix catches the name even if its trailing blank were
        // lost or doubled; the exact comparison then fails.
        if (std::strncmp(row.model, "Travego", 7) == 0) {
            EXPECT_STREQ(row.model, "Travego III O580 ");
            ++travego;
        }
    }
    // The loop alone would pass if no row matched, so at least one match is required.
    EXPECT_GE(travego, 1);
}

TEST(VehicleTable, NumbersStayInTheirRanges)
{
    // insert reports a repeated car number through its second member.
    std::set<uint16_t> carNumbers;
    // Start values lie outside every allowed range, so the first row sets all four extremes.
    int minLevel = 1000, maxLevel = 0, minCar = 100000, maxCar = 0;
    for (const Located& at : allRows()) {
        const VehicleModel& row = *at.row;
        SCOPED_TRACE(describe(at));
        // Absent variants and notes are stored as empty strings, never null, so the later tests
        // may build std::string from them.
        ASSERT_NE(row.model, nullptr);
        ASSERT_NE(row.variant, nullptr);
        ASSERT_NE(row.years, nullptr);
        ASSERT_NE(row.notePl, nullptr);
        ASSERT_NE(row.noteEn, nullptr);
        EXPECT_NE(row.model[0], '\0');
        EXPECT_GE(row.canLevel, 1);
        EXPECT_LE(row.canLevel, 236);
        // Level 110 may appear only in the alternative column: car 73 has level 6 with alternative
        // 110.
        EXPECT_NE(row.canLevel, 110) << "110 occurs only as an alternative level";
        // 0 is the value on rows without an alternative level, as in the sample rows of the
        // previous test.
        const std::set<uint16_t> altLevels = {0, 110, 112, 113, 117};
        EXPECT_TRUE(altLevels.count(row.altCanLevel)) << row.altCanLevel;
        EXPECT_GE(row.carNumber, 1);
        EXPECT_LE(row.carNumber, 1226);
        EXPECT_TRUE(carNumbers.insert(row.carNumber).second) << "car number " << row.carNumber << " twice";
        // min<int> and max<int> fix the template type, because the fields and the accumulators
        // have different integer types.
        minLevel = std::min<int>(minLevel, row.canLevel);
        maxLevel = std::max<int>(maxLevel, row.canLevel);
        minCar = std::min<int>(minCar, row.carNumber);
        maxCar = std::max<int>(maxCar, row.carNumber);
    }
    // The bounds must be reached, not only respected, so a narrowing of the table also fails.
    EXPECT_EQ(minLevel, 1);
    EXPECT_EQ(maxLevel, 236);
    EXPECT_EQ(minCar, 1);
    EXPECT_EQ(maxCar, 1226);
}

TEST(VehicleTable, MinimumFirmwareOfEveryRow)
{
    std::map<uint32_t, int> byFirmware;
    for (const Located& at : allRows()) {
        const VehicleModel& row = *at.row;
        SCOPED_TRACE(describe(at));
        ++byFirmware[row.minFirmware];
        // Copied to std::string so that == compares text with the literals below rather than
        // pointers.
        const std::string model = row.model;
        // The rows needing firmware 1055 are picked by maker and model name. The model name
        // includes its trailing blank.
        const bool newest = (at.maker == "MAN" && model != "TGE") || model == "Travego III O580 " ||
                            (at.maker == "Scania" && model == "S");
        // Only the row with years "2017->" needs 1052. The other row of the same model, "2016->",
        // stays at 1049.
        const bool fPace2017 = at.maker == "Jaguar" && model == "F-Pace" && std::string(row.years) == "2017->";
        // The nested conditional reads newest first, then fPace2017, then the default 1049.
        EXPECT_EQ(row.minFirmware, newest ? 1055u : fPace2017 ? 1052u : 1049u);
    }
    // The per-firmware counts pin down how many rows each rule selects. They sum to the catalogue
    // total of 811.
    EXPECT_EQ(byFirmware, (std::map<uint32_t, int>{{1049, 800}, {1052, 1}, {1055, 10}}));
}

TEST(VehicleTable, NotesComeFromTheCatalogueInBothLanguages)
{
    const auto& notes = expectedNotes();
    // Occurrences per English note, used for the frequency-order check after the loop.
    std::map<std::string, int> count;
    // The first second-language text seen for each English note.
    std::map<std::string, std::string> polishOf;
    int withNote = 0;
    for (const Located& at : allRows()) {
        const VehicleModel& row = *at.row;
        SCOPED_TRACE(describe(at));
        const std::string en = row.noteEn;
        const std::string pl = row.notePl;
        // Both notes empty or both present. Rows without a note are skipped after this check.
        EXPECT_EQ(en.empty(), pl.empty()) << "a note is shown in every language or in none";
        if (en.empty()) {
            continue;
        }
        ++withNote;
        // Exact match, trailing blanks included.
        const auto known = std::find_if(notes.begin(), notes.end(), [&](const NoteFacts& n) { return en == n.en; });
        ASSERT_NE(known, notes.end()) << "unknown note \"" << en << "\"";
        // A null expected wording means the text is not checked here, only its consistency across
        // rows below.
        if (known->pl != nullptr) {
            EXPECT_EQ(pl, known->pl);
        }
        // One English note, one Polish wording, wherever it occurs.
        const auto [it, fresh] = polishOf.emplace(en, pl);
        // emplace keeps an existing entry, so it->second is the wording from the first row with
        // this note. Any row with a different wording fails.
        EXPECT_EQ(it->second, pl);
        ++count[en];
        // A note that names two levels sits on a row with one of them.
        if (en == "Depending on the ECU - level 8 or 36.") {
            EXPECT_TRUE(row.canLevel == 8 || row.canLevel == 36) << row.canLevel;
        }
        if (en == "Depending on the ECU - level 33 or 68.") {
            EXPECT_TRUE(row.canLevel == 33 || row.canLevel == 68) << row.canLevel;
        }
    }
    // Number of rows that carry a note in both languages.
    EXPECT_EQ(withNote, 237);
    for (size_t i = 0; i < notes.size(); ++i) {
        SCOPED_TRACE(notes[i].en);
        // operator[] inserts 0 for a listed note that never occurred, which fails this check.
        EXPECT_GE(count[notes[i].en], 1) << "every listed note occurs";
        if (i > 0) {
            // Non-increasing counts, so ties between neighbours are allowed.
            EXPECT_LE(count[notes[i].en], count[notes[i - 1].en]) << "most frequent first";
        }
    }
}

TEST(VehicleTable, RowsTheSelectionDependsOn)
{
    const auto rows = allRows();

    // Earliest row in catalogue order whose main level is 6.
    const auto firstLevel6 = std::find_if(rows.begin(), rows.end(), [](const Located& at) { return at.row->canLevel == 6; });
    ASSERT_NE(firstLevel6, rows.end());
    EXPECT_EQ(describe(*firstLevel6), "Audi A2|8Z|1999-2005");

    // Earliest row whose alternative level is 110. allRows order makes this the first in the
    // catalogue.
    const auto firstAlt110 =
        std::find_if(rows.begin(), rows.end(), [](const Located& at) { return at.row->altCanLevel == 110; });
    ASSERT_NE(firstAlt110, rows.end());
    EXPECT_EQ(describe(*firstAlt110), "Audi A1|8X|2010->");

    // Jaguar in table order: the newer F-Pace row sits between the older one and XF.
    std::vector<std::string> jaguar;
    // One maker's rows in table order, as "model|variant|years". The expected list fixes the
    // position of the "2017->" row.
    for (const VehicleModel& row : makerModels(makerNamed("Jaguar"))) {
        jaguar.push_back(std::string(row.model) + "|" + row.variant + "|" + row.years);
    }
    EXPECT_EQ(jaguar, (std::vector<std::string>{"F-Pace|X761|2016->", "F-Pace|X761|2017->", "XF||2008-2011",
                                                "XJ|X351|2009->", "XJL|X351|2009->"}));
}
