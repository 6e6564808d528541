// The vehicle catalogue compiled into the program: the makers in the order of
// the producer list, each with its models in the order of the model list.
// One line per model: name, body code, years, CAN level, alternative level,
// car number, installation note, and the oldest firmware that knows it.
#include "core/vehicles/vehicle_table.h"

#include <iterator>

namespace {

// The three firmware constants are the only values ever given as minFirmware. This one reaches
// almost every row through row()'s default argument rather than being written out.
constexpr uint32_t kFirmware1049 = 1049;  // every model unless its line says otherwise
// Only one row passes it: the second Jaguar F-Pace line (from 2017, level 231).
constexpr uint32_t kFirmware1052 = 1052;
// Passed by ten rows: the eight MAN TGA/TGL/TGM/TGX lines with levels 171 and 234, the Mercedes
// Travego line and the Scania S line. MAN TGE keeps the default.
constexpr uint32_t kFirmware1055 = 1055;

// An installation note in both of its languages.
struct Note {
    // Polish text. row() copies this pointer into the model unchanged, so it must point to storage
    // that outlives the table, which string literals do.
    const char* pl;
    // English text, copied as a pointer in the same way as the Polish one.
    const char* en;
};

// The default note of row(). Rows that give a minimum firmware must still pass it explicitly,
// because that parameter comes after the note.
constexpr Note kNoNote{"", ""};
// Carried by every Volvo row except the four Euro6 truck lines and XC60 246. It also appears on
// rows that list the same model and years twice with different levels, such as C30 2006-2009 with
// 61 and 62.
constexpr Note kOtherVolvoLevels{"Jeśli nie działa sprawdź inne poziomy Volvo",
                                 "If does not work use other Volvo levels"};
// Shared by many makers (Honda, Iveco Daily, Kia Opirus, Lada, Lexus HS, Nissan, Toyota). It is
// used on single rows that have no sibling row offering another level.
constexpr Note kCheckDiagram{"sprawdź schemat: możliwe różne poziomy",
                             "check installation diagram for proper level "};
// Usually paired with a kNoKeyless row of the same model, body and years that has a different
// level and car number. Hyundai Tucson and Kia Sportage QL carry it with no such partner row.
constexpr Note kKeyless{"Wersja z keyless.", "Version with Keyless Entry."};
// Each row with this note has a kKeyless row of the same model, body and years beside it.
constexpr Note kNoKeyless{"Wersja bez keyless.", "Version without Keyless Entry."};
// Used only in the Citroen and Peugeot tables. Every row that carries it has alternative level
// 112.
constexpr Note kEnableBsiAlarm{"Włączyć funkcję alarmu fabrycznego w BSI", "Enable OEM alarm function in BSI"};
// Each row with this note follows an earlier row of the same model and body that covers the
// preceding years, for example Audi A4 8E 2001-2004 and then 2004-2008.
constexpr Note kFacelift{"Wersja po liftingu.", "After facelift. (FL)"};
// Paired with kTrunkUnlocksDoors on Audi A6/A7 4G (levels 104 and 106) and on Skoda Kodiaq, Superb
// III, and VW Arteon and Passat B8 (levels 54 and 56). In each pair this note goes with the lower
// level.
constexpr Note kTrunkKeepsDoorsLocked{"Otwarcie bagażnika z Keyless NIE otwiera drzwi ",
                                      "Keyless trunk DO NOT unlock all doors"};
// The second half of each trunk pair. Its row repeats model, body and years and differs only in
// level, car number and note.
constexpr Note kTrunkUnlocksDoors{"Otwarcie bagażnika z Keyless otwiera drzwi ", "Keyless trunk unlocks all doors"};
// Carried by rows with level 8 (Citroen Jumper and Nemo, Fiat Ducato III, Fiorino and Grande
// Punto) and by Fiat Punto Evo 2009-2012 with level 36. Ducato III 2006-2014 also has a separate
// level-36 row with no note.
constexpr Note kEcuLevel8Or36{"W zależności od sterownika - poziom 8 lub 36.",
                              "Depending on the ECU - level 8 or 36."};
// Carried only by Ford rows with level 33: C-Max DM2, both Focus II lines, Galaxy II, Kuga C394
// and S-Max WA6.
constexpr Note kEcuLevel33Or68{"W zależności od sterownika - poziom 33 lub 68.",
                               "Depending on the ECU - level 33 or 68."};
// Marks BMW X5 E70 and X6 E71 (the only BMW rows with level 13), Land Rover Discovery 4 and Range
// Rover Sport L320, Mercedes ML W164, and Porsche Cayenne 92A.
constexpr Note kWithOemAlarm{"Z alarmem fabrycznym.", "With OEM alarm."};
// The keyless counterpart of kEnableBsiAlarm. Citroen C4 B7 and C5 X7, and Peugeot 207, 407 and
// 508, each repeat their years with level 37 and alternative level 0 under this note.
constexpr Note kKeylessEnableBsiAlarm{"Z keyless, włączyć funkcję alarmu fabrycznego w BSI",
                                      "W/keyless,enable OEM alarm function in BSI"};
// Used with kSedan, or with an unmarked row, to split one model by body: Chevrolet Cruze, Fiat
// Tipo, Ford Mondeo MK4, Honda Accord and Hyundai i40.
constexpr Note kEstate{"Kombi", "Estate"};
// Its Polish and English texts are the same. row() still stores the two pointers separately.
constexpr Note kSedan{"Sedan", "Sedan"};
// Every row that carries it has level 26: Ford Tourneo Custom, Transit V363, Transit Connect PJ2
// and Transit Custom.
constexpr Note kNoDeadlock{"Sterowanie zamkiem bez podwójnego ryglowania", "Door lock control w/o dead lock"};
// Used by Citroen DS5 and DS Automobiles DS5 (level 37, alternative 0) and by Renault Espace IV
// and Laguna III (levels 37 and 38, alternative 113).
constexpr Note kKeylessOemAlarm{"Wersja z keyless i alarmem fabrycznym", "Version with keyless entry OEM alarm"};
// Carried by three rows, all with level 161: Citroen C4 Picasso B78, C4 Grand Picasso B78 and
// Peugeot 3008 P84.
constexpr Note kKeylessNoBsi{"Z keyless, bez programowania BSI", "With keyless, no BSI programming"};
// Marks only truck rows: both DAF Euro6 lines and Iveco Stralis.
constexpr Note kClusterCan{"CAN zestawu wskaźników, bramka FMS niepotrzebna",
                           "Instrument cluster CAN, no FMS gate required"};
// Carried by Mercedes C W203 and E W211, each paired with a kIrRemote row of the same years, and
// by Vito W639 2003-2010.
constexpr Note kRfRemote{"Pilot radiowy RF.", "RF transmitter."};
// Used by Nissan Juke 2014 onwards and Qashqai J11 2017 onwards. Each is paired with an unmarked
// row of level 41.
constexpr Note kKeylessFacelift{"Wersja z keyless. Po liftingu.", "Version with Keyless Entry. FL"};
// Carried by Opel Combo C and Meriva A, both with level 21.
constexpr Note kDoorsParameter77{"Jeśli drzwi nie są wykrywane, ustaw parametr 77",
                                 "If the doors are not detected set parameter 77"};
// Paired with kSedan3Button on Mitsubishi Lancer CY (levels 65 and 67) and Subaru Impreza (levels
// 70 and 71), where the two rows share years.
constexpr Note kHatchback2Button{"Hatchback (fabryczny pilot 2-przyciskowy)", "Hatchback (2-button OEM remote)"};
// The second row of each hatchback/sedan remote pair, always with the higher level of the two.
constexpr Note kSedan3Button{"Sedan (fabryczny pilot 3-przyciskowy)", "Sedan (3-button OEM remote)"};
// The other half of the Mercedes C W203 and E W211 remote pairs, on the level-17 row.
constexpr Note kIrRemote{"Pilot na podczerwień IR.", "IR transmitter."};
// Used by one row, Mini Cabrio R57.
constexpr Note kCabrioKeyless{"Kabriolet z keyless", "Cabrio with Keyless"};
// Used with kFiveDoor on the two Mini Hatch rows. Both have level 98 and differ in body and car
// number.
constexpr Note kThreeDoor{"3-drzwiowy", "3 door"};
// The five-door half of the Mini Hatch pair, body F55.
constexpr Note kFiveDoor{"5-drzwiowy", "5 door"};
// Its text differs from kKeyless. Only Mini Clubman R55 carries it.
constexpr Note kWithKeyless{"Wersja z keyless", "Version with Keyless"};
// Carried by Ford Ranger PX 2011-2015 only. The later Ranger row has a different level and no
// note.
constexpr Note kNoObdCan{"Podłączenie do CAN w gnieździe OBD jest niedozwolone",
                         "CAN-bus OBD connection is not allowed"};
// Only Ford Tourneo Custom with level 27 carries it. Its level-26 sibling carries kNoDeadlock.
constexpr Note kWithDeadlock{"Z podwójnym ryglowaniem", "With deadlock"};

// Builds one model row at compile time. The defaults let most lines stop after the car number, but
// positional defaults mean a row that needs minFirmware has to spell out kNoNote first, as the
// Jaguar, MAN, Mercedes Travego and Scania lines do.
constexpr VehicleModel row(const char* model, const char* variant, const char* years, uint16_t canLevel,
                          uint16_t altCanLevel, uint16_t carNumber, Note note = kNoNote,
                          uint32_t minFirmware = kFirmware1049)
{
    // The braced list fills VehicleModel in declaration order, so this argument order must match
    // that struct. Example: the Jaguar line ("F-Pace", "X761", "2017->", 231, 0, 1198, kNoNote,
    // kFirmware1052) yields canLevel 231, alternative level 0, car number 1198, and firmware 1052.
    return {model, variant, years, canLevel, altCanLevel, carNumber, note.pl, note.en, minFirmware};
}

// A single row. maker() still takes its count, 1, from the array type.
constexpr VehicleModel kAcura[] = {
    row("TSX", "", "2004-2008", 29, 0, 190),
};

// Four rows pair their level with alternative level 117. Giulia and Stelvio have level 198 with no
// alternative.
constexpr VehicleModel kAlfaRomeo[] = {
    row("159",       "939", "2005-2011",  45, 117, 643),
    row("Brera",     "939", "2006-2010",  45, 117, 217),
    row("Giulia",    "952", "2016->",    198,   0, 784),
    row("Giulietta", "940", "2010->",     47, 117,  82),
    row("MiTo",      "955", "2008->",     47, 117, 439),
    row("Stelvio",   "949", "2017->",    198,   0, 599),
};

// A4 8E is split by years, with the later row marked kFacelift. A6 4G and A7 4G each appear twice
// with identical years, told apart by level 104 or 106, car number and the trunk note. Alternative
// level 110 appears only on the A1, A3 8P/8V, A4 8E, Q3 and TT 8J/FV rows.
constexpr VehicleModel kAudi[] = {
    row("A1", "8X", "2010->",     52, 110,  652),
    row("A2", "8Z", "1999-2005",   6,   0,  514),
    row("A3", "8L", "1996-2003",   1,   0,  515),
    row("A3", "8P", "2003-2012",   2, 110,  448),
    row("A3", "8V", "2012->",     52, 110,  568),
    row("A4", "8E", "2001-2004",   6, 110,  411),
    row("A4", "8E", "2004-2008",   6, 110,   73, kFacelift),
    row("A4", "8K", "2008-2015",  51,   0,  203),
    row("A4", "8W", "2015->",    105,   0,  750),
    row("A5", "8T", "2007-2016",  51,   0, 1153),
    row("A5", "F5", "2016->",    105,   0, 1102),
    row("A6", "4B", "1997-2004",   1,   0,  949),
    row("A6", "4F", "2004-2011",  50,   0,  892),
    row("A6", "4G", "2011->",    104,   0,  544, kTrunkKeepsDoorsLocked),
    row("A6", "4G", "2011->",    106,   0,  552, kTrunkUnlocksDoors),
    row("A7", "4G", "2010-2018", 104,   0,  586, kTrunkKeepsDoorsLocked),
    row("A7", "4G", "2010-2018", 106,   0,   38, kTrunkUnlocksDoors),
    row("A8", "4E", "2002-2010",  50,   0, 1192),
    row("A8", "4H", "2010-2017", 105,   0,  583),
    row("Q3", "8U", "2011-2018",  52, 110,  216),
    row("Q5", "8R", "2008-2016",  51,   0,  313),
    row("Q5", "FY", "2017->",    105,   0, 1121),
    row("Q7", "4L", "2006-2015",  50,   0,  418),
    row("Q7", "4M", "2015->",    105,   0,   33),
    row("R8", "42", "2007-2015",  50,   0, 1002),
    row("TT", "8N", "1998-2006",   1,   0,  396),
    row("TT", "8J", "2006-2014",   2, 110,  254),
    row("TT", "FV", "2014->",     52, 110, 1004),
};

// A single row with level 105. That level is shared with several Audi, Lamborghini, Porsche and
// Volkswagen rows.
constexpr VehicleModel kBentley[] = {
    row("Bentayga", "4V", "2016->", 105, 0, 632),
};

// Every row has alternative level 0. Model names are digit strings such as "3" that repeat across
// bodies, so the body code is what separates these rows. X6 E71 is listed twice: level 13 with the
// OEM-alarm note and level 12 without.
constexpr VehicleModel kBmw[] = {
    row("1",    "E87", "2004-2011", 12, 0, 1120),
    row("1",    "E81", "2007-2011", 12, 0,  242),
    row("1",    "E82", "2007-2013", 12, 0,  483),
    row("1",    "E88", "2008-2013", 12, 0,  781),
    row("1",    "F20", "2011-2019", 14, 0,  344),
    row("1",    "F21", "2011-2019", 14, 0,  766),
    row("2",    "F22", "2014->",    14, 0,  623),
    row("2",    "F23", "2015->",    14, 0,  500),
    row("2",    "F45", "2014->",    15, 0,  235),
    row("2",    "F46", "2015->",    15, 0, 1063),
    row("3",    "E90", "2005-2012", 12, 0, 1028),
    row("3",    "E91", "2005-2012", 12, 0, 1197),
    row("3",    "E92", "2006-2013", 12, 0, 1010),
    row("3",    "E93", "2007-2013", 12, 0,  353),
    row("3",    "F30", "2012-2019", 14, 0,  337),
    row("3",    "F31", "2012-2019", 14, 0, 1161),
    row("3",    "G20", "2019->",    16, 0,  547),
    row("3 GT", "F34", "2013->",    14, 0,  719),
    row("4",    "F32", "2013->",    14, 0,  680),
    row("4",    "F33", "2014->",    14, 0, 1184),
    row("4",    "F36", "2014->",    14, 0, 1205),
    row("5",    "E60", "2003-2010", 11, 0,  794),
    row("5",    "E61", "2004-2010", 11, 0,  852),
    row("5",    "F10", "2010-2017", 14, 0,  377),
    row("5",    "F11", "2010-2017", 14, 0,  472),
    row("5",    "G30", "2017->",    16, 0,  666),
    row("5 GT", "F07", "2009-2017", 14, 0,  962),
    row("6",    "E63", "2004-2010", 11, 0,  939),
    row("6",    "E64", "2004-2010", 11, 0,  970),
    row("6",    "F12", "2011-2018", 14, 0,  767),
    row("6",    "F13", "2011-2018", 14, 0, 1177),
    row("6",    "F06", "2012-2018", 14, 0, 1091),
    row("7",    "E65", "2001-2008", 11, 0,  567),
    row("7",    "F01", "2008-2015", 14, 0, 1191),
    row("7",    "F02", "2008-2015", 14, 0,  973),
    row("7",    "G11", "2015->",    16, 0,  807),
    row("7",    "G12", "2015->",    16, 0,  223),
    row("i3",   "I01", "2013->",    16, 0,   22),
    row("i8",   "I12", "2014->",    16, 0, 1146),
    row("X1",   "E84", "2009-2015", 12, 0,  443),
    row("X1",   "F48", "2015->",    15, 0,  156),
    row("X2",   "F39", "2018->",    15, 0,  361),
    row("X3",   "E83", "2004-2010", 11, 0,  120),
    row("X3",   "F25", "2010-2017", 14, 0,  109),
    row("X3",   "G01", "2017->",    16, 0,  461),
    row("X4",   "F26", "2014-2018", 14, 0,   54),
    row("X4",   "G02", "2018->",    16, 0, 1190),
    row("X5",   "E53", "2000-2006", 11, 0,   48),
    row("X5",   "E70", "2007-2013", 13, 0,  101, kWithOemAlarm),
    row("X5",   "F15", "2013-2018", 14, 0, 1052),
    row("X6",   "E71", "2008-2014", 13, 0,  135, kWithOemAlarm),
    row("X6",   "E71", "2008-2014", 12, 0,  162),
    row("X6",   "F16", "2014->",    14, 0,  889),
    row("Z4",   "E85", "2003-2008", 11, 0,   65),
    row("Z4",   "E89", "2009-2016", 12, 0,  394),
    row("Z4",   "G29", "2018->",    16, 0,  682),
};

// Cruze appears three times with level 22: J300 marked sedan, J305 unmarked and J308 marked
// estate.
constexpr VehicleModel kChevrolet[] = {
    row("Aveo",    "T250", "2006-2011", 21, 0,  844),
    row("Aveo",    "T300", "2011->",    22, 0,  612),
    row("Captiva", "C100", "2006-2011", 21, 0,  609),
    row("Captiva", "C140", "2011->",    22, 0,  132),
    row("Cruze",   "J300", "2009-2016", 22, 0,  953, kSedan),
    row("Cruze",   "J305", "2011-2016", 22, 0,  964),
    row("Cruze",   "J308", "2012-2016", 22, 0, 1123, kEstate),
    row("Trax",    "U200", "2013->",    22, 0,  221),
};

// Grand Voyager and Town&Country share body RT and level 77, the same as the Dodge Grand Caravan
// row.
constexpr VehicleModel kChrysler[] = {
    row("300C",          "LX", "2004-2010", 76, 0,  537),
    row("Grand Voyager", "RT", "2008-2016", 77, 0, 1117),
    row("PTCruiser",     "PT", "2000-2010", 76, 0,  776),
    row("Town&Country",  "RT", "2008-2016", 77, 0,  710),
    row("Voyager",       "RS", "2001-2007", 76, 0,  158),
};

// Most older rows pair level 9 or 10 with alternative 112. C4 B7 and C5 X7 each add a keyless row
// for the same years with level 37 and alternative 0. Jumper 250 changes from level 8 (with the
// ECU note) to 36 at 2014.
constexpr VehicleModel kCitroen[] = {
    row("Berlingo II",      "B9",  "2008-2012",  10, 112,  769, kEnableBsiAlarm),
    row("Berlingo II",      "B9",  "2012-2018",  10, 112,  602),
    row("C2",               "JM",  "2003-2009",   9, 112,  638),
    row("C3",               "FC",  "2002-2009",   9, 112, 1080),
    row("C3",               "SC",  "2009-2016",  10, 112,    3, kEnableBsiAlarm),
    row("C3",               "SX",  "2016->",    160,   0,  562),
    row("C3 Aircross",      "A88", "2017->",    160,   0,  436),
    row("C3 Picasso",       "SH",  "2009-2017",  10, 112,  279, kEnableBsiAlarm),
    row("C4",               "L",   "2004-2010",  10, 112,   92, kEnableBsiAlarm),
    row("C4",               "B7",  "2010-2018",  10, 112,  925, kEnableBsiAlarm),
    row("C4",               "B7",  "2010-2018",  37,   0,  701, kKeylessEnableBsiAlarm),
    row("C4 Cactus",        "E3",  "2014-2018", 160,   0,   26),
    row("C4 Cactus",        "E3",  "2018->",    160,   0,  761),
    row("C4 Picasso",       "UD",  "2006-2013",  10, 112,  355, kEnableBsiAlarm),
    row("C4 Picasso",       "B78", "2013->",    161,   0,  207, kKeylessNoBsi),
    row("C4 Grand Picasso", "UA",  "2006-2013",  10, 112, 1020, kEnableBsiAlarm),
    row("C4 Grand Picasso", "B78", "2013->",    161,   0,  433, kKeylessNoBsi),
    row("C5",               "RC",  "2004-2008",   9, 112,  590),
    row("C5",               "X7",  "2008-2017",  10, 112, 1076, kEnableBsiAlarm),
    row("C5",               "X7",  "2008-2017",  37,   0,  779, kKeylessEnableBsiAlarm),
    row("C-Crosser",        "VU",  "2007-2012",  65,   0,  856),
    row("C-Elysee",         "DD",  "2012->",    160,   0, 1150),
    row("DS3",              "SA",  "2010-2015",  10, 112,  665, kEnableBsiAlarm),
    row("DS4",              "NX",  "2011-2015",  10, 112,  663),
    row("DS5",              "KF",  "2011-2015",  37,   0,  812, kKeylessOemAlarm),
    row("Jumper",           "250", "2006-2014",   8,   0,  286, kEcuLevel8Or36),
    row("Jumper",           "250", "2014->",     36,   0,  293),
    row("Jumpy",            "G9",  "2007-2016",   9,   0,  651),
    row("Jumpy",            "K0",  "2016->",    161,   0,  694),
    row("Nemo",             "AA",  "2008->",      8,   0,   86, kEcuLevel8Or36),
    row("Spacetourer",      "K0",  "2016->",    161,   0, 1167),
};

// All four rows have level 38 with alternative 113, the pair also used by several Renault rows.
constexpr VehicleModel kDacia[] = {
    row("Duster",  "HS", "2010-2017", 38, 113, 1015),
    row("Dokker",  "KE", "2012->",    38, 113,  978),
    row("Lodgy",   "JS", "2012->",    38, 113,  446),
    row("Sandero", "SD", "2012->",    38, 113,  220),
};

// Both rows have no body code and carry the cluster CAN note. Their levels are 150 and 151.
constexpr VehicleModel kDaf[] = {
    row("LF Euro6", "", "2013->", 150, 0, 816, kClusterCan),
    row("XF Euro6", "", "2013->", 151, 0, 267, kClusterCan),
};

// Journey and Ram are each split by years into two levels. Neon 356 uses level 199 with
// alternative 117, like Fiat Aegea and Tipo 356.
constexpr VehicleModel kDodge[] = {
    row("Avenger",       "JS",  "2007-2014",  78,   0,  406),
    row("Durango",       "WD",  "2011->",     79,   0, 1086),
    row("Grand Caravan", "RT",  "2008-2016",  77,   0,  306),
    row("Journey",       "JC",  "2008-2011",  78,   0,  737),
    row("Journey",       "JC",  "2011->",     79,   0,  168),
    row("Neon",          "356", "2016->",    199, 117, 1208),
    row("Nitro",         "KA",  "2007-2011",  78,   0,  591),
    row("Ram",           "DS",  "2009-2018",  79,   0,  329),
    row("Ram",           "DT",  "2019->",    200,   0,  837),
};

// Every variant string is empty. DS5 is listed twice for 2015-2018: level 10 with alternative 112,
// and level 37 with alternative 0 under the keyless OEM-alarm note.
constexpr VehicleModel kDsAutomobiles[] = {
    row("DS3", "", "2015->",    160,   0,  68),
    row("DS4", "", "2015-2018", 160,   0,  96),
    row("DS5", "", "2015-2018",  10, 112, 622),
    row("DS5", "", "2015-2018",  37,   0, 637, kKeylessOemAlarm),
};

// Ducato III 2006-2014 appears twice, with level 8 under the ECU note and level 36 without. Tipo
// 356 appears three times with the same years and levels, distinguished only by note (sedan, none,
// estate) and car number.
constexpr VehicleModel kFiat[] = {
    row("500",          "312", "2007-2015",   8, 117,  739),
    row("500",          "312", "2015->",     47, 117,  451, kFacelift),
    row("500 L",        "330", "2012-2017",  47, 117,  169),
    row("500 L",        "330", "2017->",    198, 117,  503),
    row("500 X",        "334", "2014->",    198, 117,  136),
    row("Aegea",        "356", "2015->",    199, 117,  471),
    row("Bravo",        "198", "2007-2014",  45, 117,   14),
    row("Croma",        "194", "2005-2010",  45, 117,  148),
    row("Doblo",        "223", "2001-2009",   8,   0, 1132),
    row("Doblo",        "263", "2010-2015",  36, 117,   27),
    row("Doblo",        "263", "2015->",     47, 117,   97),
    row("Ducato III",   "250", "2006-2014",   8,   0,  725, kEcuLevel8Or36),
    row("Ducato III",   "250", "2006-2014",  36,   0,   52),
    row("Ducato IIIFL", "250", "2014->",     36,   0, 1044),
    row("Fiorino",      "225", "2007->",      8, 117,  937, kEcuLevel8Or36),
    row("Freemont",     "JF",  "2011-2016",  79,   0,   21),
    row("Grande Punto", "199", "2005-2009",   8, 117,  194, kEcuLevel8Or36),
    row("Idea",         "350", "2003-2012",   8,   0,  901),
    row("Linea",        "323", "2007-2015",   8, 117,  535),
    row("Panda",        "169", "2003-2012",   8,   0,  200),
    row("Panda",        "319", "2012->",     47, 117,  230),
    row("Punto Evo",    "199", "2009-2012",  36, 117,  913, kEcuLevel8Or36),
    row("Punto Evo",    "199", "2012-2018",  47, 117,   85),
    row("Qubo",         "225", "2008-2016",   8, 117,  866),
    row("Qubo",         "225", "2016->",     47, 117,  271),
    row("Sedici",       "FY",  "2006-2014",  73,   0,  559),
    row("Scudo II",     "272", "2007-2016",   9,   0,  752),
    row("Stilo",        "192", "2001-2007",   8,   0,  170),
    row("Talento",      "296", "2016->",     39, 113,   16),
    row("Tipo",         "356", "2016->",    199, 117,  281, kSedan),
    row("Tipo",         "356", "2016->",    199, 117,  114),
    row("Tipo",         "356", "2016->",    199, 117,  897, kEstate),
};

// All alternative levels are 0. Keyless variants get their own rows: Fiesta MK7 25/26, Focus III
// 26/68 and Mondeo MK5 27/28. Transit V363, Tourneo Custom and Transit Custom each pair level 26
// with the deadlock-free note against a level-27 row.
constexpr VehicleModel kFord[] = {
    row("B-Max",           "JK",    "2012->",    25, 0,  152),
    row("C-Max",           "DM2",   "2007-2010", 33, 0,  331, kEcuLevel33Or68),
    row("C-Max II",        "DXA",   "2010-2015", 26, 0,  103),
    row("C-Max II",        "DXA",   "2015->",    27, 0,  522),
    row("C-Max Grand",     "DXA",   "2010-2015", 26, 0, 1074),
    row("C-Max Grand",     "DXA",   "2015->",    27, 0, 1032),
    row("Edge",            "CD539", "2016->",    27, 0, 1151),
    row("Fiesta",          "MK6",   "2002-2008", 25, 0,  225),
    row("Fiesta",          "MK7",   "2008-2017", 25, 0,  704, kNoKeyless),
    row("Fiesta",          "MK7",   "2008-2017", 26, 0,  883, kKeyless),
    row("Fiesta",          "MK8",   "2017->",    28, 0,  880),
    row("Focus II",        "DA3",   "2004-2008", 33, 0,  849, kEcuLevel33Or68),
    row("Focus II",        "DA3",   "2008-2011", 33, 0,  990, kEcuLevel33Or68),
    row("Focus III",       "DYB",   "2011-2014", 26, 0,  211, kNoKeyless),
    row("Focus III",       "DYB",   "2011-2014", 68, 0,  690, kKeyless),
    row("Focus III",       "DYB",   "2014-2018", 27, 0,  841, kFacelift),
    row("Fusion",          "JU",    "2002-2012", 25, 0,  409),
    row("Galaxy II",       "WA6",   "2006-2015", 33, 0,  368, kEcuLevel33Or68),
    row("Galaxy III",      "CD390", "2015->",    27, 0,  791),
    row("Kuga",            "C394",  "2008-2012", 33, 0, 1126, kEcuLevel33Or68),
    row("Kuga",            "DM2",   "2013-2016", 26, 0,  540),
    row("Kuga",            "DM2",   "2016->",    27, 0, 1174, kFacelift),
    row("Mondeo MK4",      "BA7",   "2007-2014", 68, 0, 1017, kSedan),
    row("Mondeo MK4",      "BA7",   "2007-2014", 68, 0,  186, kEstate),
    row("Mondeo MK5",      "CD391", "2014->",    27, 0,   29, kNoKeyless),
    row("Mondeo MK5",      "CD391", "2014->",    28, 0,  424, kKeyless),
    row("Mustang",         "S197",  "2010-2014", 80, 0, 1160),
    row("Mustang",         "S550",  "2015->",    28, 0,  861),
    row("Ranger",          "PX",    "2011-2015", 26, 0,  898, kNoObdCan),
    row("Ranger",          "PX",    "2015->",    27, 0,  249),
    row("S-Max",           "WA6",   "2006-2015", 33, 0,  577, kEcuLevel33Or68),
    row("S-Max",           "CD539", "2015->",    27, 0,  988),
    row("Tourneo Connect", "P65",   "2002-2013", 25, 0,  740),
    row("Tourneo Connect", "PJ2",   "2013->",    26, 0,  112),
    row("Tourneo Courier", "JU2",   "2014->",    26, 0,  404),
    row("Tourneo Custom",  "TTG",   "2012->",    26, 0,  381, kNoDeadlock),
    row("Tourneo Custom",  "TTG",   "2012->",    27, 0,  993, kWithDeadlock),
    row("Transit",         "V184",  "2000-2006", 24, 0,  492),
    row("Transit",         "V347",  "2006-2013", 25, 0,  654),
    row("Transit",         "V363",  "2014->",    26, 0,  131, kNoDeadlock),
    row("Transit",         "V363",  "2014->",    27, 0,  713),
    row("Transit Connect", "P65",   "2002-2013", 25, 0,  210),
    row("Transit Connect", "PJ2",   "2013->",    26, 0, 1000, kNoDeadlock),
    row("Transit Courier", "JU2",   "2014->",    26, 0,   62),
    row("Transit Custom",  "TTF",   "2012->",    26, 0,  899, kNoDeadlock),
    row("Transit Custom",  "TTF",   "2012->",    27, 0,  677),
};

// Levels run from 29 to 31 with no alternative level. Accord CU and CW, and Civic FN and FD, share
// years and levels and differ by body code.
constexpr VehicleModel kHonda[] = {
    row("Accord",      "CL",  "2003-2008", 29, 0, 1097),
    row("Accord",      "CU",  "2008-2015", 30, 0,  629, kSedan),
    row("Accord",      "CW",  "2008-2015", 30, 0, 1115, kEstate),
    row("Civic",       "FN",  "2006-2011", 30, 0,  810),
    row("Civic",       "FD",  "2006-2011", 30, 0,  604),
    row("Civic",       "FK",  "2012-2017", 31, 0,  261),
    row("Civic",       "FK",  "2017->",    31, 0, 1016),
    row("City",        "GM",  "2008-2014", 30, 0, 1113),
    row("CR-V",        "RE",  "2007-2012", 30, 0, 1096),
    row("CR-V",        "RM",  "2012-2018", 31, 0,  345),
    row("CR-Z",        "ZF1", "2010-2016", 31, 0, 1109),
    row("Fit (JAPAN)", "GE",  "2007-2013", 31, 0,  321, kCheckDiagram),
    row("HR-V",        "RU",  "2015->",    31, 0,  301),
    row("Insight",     "ZE2", "2009-2014", 31, 0,  202),
    row("Jazz",        "GE",  "2008-2015", 30, 0,  533),
    row("Odyssey",     "RB",  "2003-2013", 29, 0,    5, kCheckDiagram),
};

// Tucson TL carries kKeyless without a no-keyless partner row. H350 has no body code.
constexpr VehicleModel kHyundai[] = {
    row("i10",           "PA", "2008-2013", 57, 0,  251),
    row("i10",           "IA", "2013->",    58, 0,  288),
    row("i20",           "PB", "2008-2014", 57, 0,   36),
    row("i30",           "GD", "2012-2017", 58, 0, 1152),
    row("i40",           "VF", "2011->",    58, 0,   24, kSedan),
    row("i40",           "VF", "2011->",    58, 0,  614, kEstate),
    row("ix20",          "JC", "2010->",    57, 0,  657),
    row("ix35",          "LM", "2010-2015", 57, 0,  700),
    row("ix55",          "EN", "2007-2012", 57, 0,  379),
    row("Elantra",       "MD", "2011-2015", 58, 0,  818),
    row("Genesis Coupe", "BK", "2008-2016", 59, 0, 1129),
    row("Grandeur",      "TG", "2005-2011", 59, 0, 1073),
    row("H350",          "",   "2015->",    60, 0, 1168),
    row("Santa Fe",      "DM", "2012-2018", 58, 0,  688),
    row("Tucson",        "TL", "2015->",    60, 0,  910, kKeyless),
    row("Veracruz",      "EN", "2007-2012", 57, 0, 1082),
};

// Three rows using levels 41, 42 and 43, which also appear throughout the Nissan table.
constexpr VehicleModel kInfiniti[] = {
    row("FX35", "S50", "2003-2008", 41, 0, 800),
    row("G37",  "V36", "2008-2013", 42, 0, 134),
    row("Q50",  "V37", "2013->",    43, 0, 178),
};

// Daily IV and V share level 162, and Daily VI has 163. All three carry the diagram note. Stralis
// uses 164 with the cluster CAN note.
constexpr VehicleModel kIveco[] = {
    row("Daily IV", "",   "2006-2011", 162, 0, 506, kCheckDiagram),
    row("Daily V",  "",   "2011-2014", 162, 0, 626, kCheckDiagram),
    row("Daily VI", "",   "2014->",    163, 0, 159, kCheckDiagram),
    row("Stralis",  "AS", "2013->",    164, 0, 524, kClusterCan),
};

// The second F-Pace row starts in 2017 with level 231 and needs firmware 1052, so it passes
// kNoNote just to reach that parameter.
constexpr VehicleModel kJaguar[] = {
    row("F-Pace", "X761", "2016->",    230, 0,  292),
    row("F-Pace", "X761", "2017->",    231, 0, 1198, kNoNote, kFirmware1052),
    row("XF",     "",     "2008-2011", 173, 0,  747),
    row("XJ",     "X351", "2009->",    174, 0,  934),
    row("XJL",    "X351", "2009->",    174, 0,  333),
};

// Levels 78, 79 and 200 match Dodge rows. 198 and 199 with alternative 117 match Fiat rows.
constexpr VehicleModel kJeep[] = {
    row("Cherokee",       "KK",  "2008-2013",  78,   0,  387),
    row("Cherokee",       "KL",  "2014->",    198, 117,   94),
    row("Compass",        "MK",  "2007-2016",  78,   0,  183),
    row("Compass",        "MP",  "2017->",    199, 117, 1187),
    row("Grand Cherokee", "WK",  "2005-2010",  76,   0,  578),
    row("Grand Cherokee", "WK2", "2011->",     79,   0, 1189),
    row("Renegade",       "BU",  "2014->",    199, 117,  414),
    row("Wrangler",       "JK",  "2007-2018",  78,   0, 1045),
    row("Wrangler",       "JL",  "2018->",    200,   0, 1078),
};

// Sportage QL is the only row with a note besides Opirus. Levels step from 57 to 58 to 60 across
// model generations.
constexpr VehicleModel kKia[] = {
    row("Carens",   "UN", "2006-2013", 57, 0,  659),
    row("Carnival", "VQ", "2006-2014", 57, 0,  888),
    row("Cee'd",    "ED", "2006-2012", 57, 0,  454),
    row("Cee'd",    "JD", "2012-2018", 58, 0,  498),
    row("Niro",     "DE", "2016->",    60, 0,  730),
    row("Opirus",   "GH", "2003-2011", 59, 0,  478, kCheckDiagram),
    row("Optima",   "TF", "2010-2015", 58, 0, 1018),
    row("Optima",   "JF", "2015->",    60, 0,  367),
    row("Rio",      "UB", "2011-2017", 58, 0,  237),
    row("Sorento",  "XM", "2009-2014", 57, 0,  270),
    row("Sorento",  "UM", "2015->",    60, 0,  799),
    row("Soul",     "AM", "2008-2013", 57, 0,   83),
    row("Sportage", "SL", "2010-2015", 58, 0,  421),
    row("Sportage", "QL", "2016->",    60, 0,  234, kKeyless),
    row("Stinger",  "CK", "2017->",    60, 0,  860),
};

// All three rows lack a body code and carry the diagram note. Kalina 2 and Granta share level 201.
constexpr VehicleModel kLada[] = {
    row("Kalina 2", "", "2013->", 201, 0,  603, kCheckDiagram),
    row("Granta",   "", "2011->", 201, 0,  455, kCheckDiagram),
    row("Priora",   "", "2007->", 202, 0, 1084, kCheckDiagram),
};

// A single row with level 105, shared with Bentley, Audi, Porsche and Volkswagen rows.
constexpr VehicleModel kLamborghini[] = {
    row("Urus", "", "2018->", 105, 0, 528),
};

// Range Rover Evoque moves from level 83 to 84 at the facelift. Discovery 4 and Range Rover Sport
// L320 carry the OEM-alarm note.
constexpr VehicleModel kLandRover[] = {
    row("Discovery 3",        "L319", "2004-2009", 81, 0,   84),
    row("Discovery 4",        "L319", "2009-2016", 82, 0,  734, kWithOemAlarm),
    row("Range Rover Evoque", "L538", "2011-2015", 83, 0, 1213),
    row("Range Rover Evoque", "L538", "2016->",    84, 0,  933, kFacelift),
    row("Range Rover Sport",  "L320", "2005-2013", 81, 0, 1001, kWithOemAlarm),
    row("Range Rover Sport",  "L494", "2013->",    84, 0,   23),
};

// Levels 85 to 87 are also used in the Toyota table. HS F10 is the only row with a note.
constexpr VehicleModel kLexus[] = {
    row("GS", "L10",  "2012->",    86, 0, 413),
    row("HS", "F10",  "2009-2014", 85, 0,  95, kCheckDiagram),
    row("IS", "XE20", "2005-2013", 85, 0,  59),
    row("IS", "XE30", "2013->",    86, 0, 854),
    row("NX", "Z10",  "2014->",    87, 0, 452),
    row("RC", "C10",  "2014->",    86, 0, 511),
    row("RX", "AL10", "2009-2015", 85, 0,  56),
};

// TGA, TGL, TGM and TGX each appear twice, once with level 171 and once with 234. All eight need
// firmware 1055, while TGE keeps the default firmware.
constexpr VehicleModel kMan[] = {
    row("TGA", "", "2012->", 171, 0, 1217, kNoNote, kFirmware1055),
    row("TGA", "", "2012->", 234, 0, 1218, kNoNote, kFirmware1055),
    row("TGE", "", "2017->",  56, 0,  532),
    row("TGL", "", "2012->", 171, 0, 1219, kNoNote, kFirmware1055),
    row("TGL", "", "2012->", 234, 0, 1220, kNoNote, kFirmware1055),
    row("TGM", "", "2012->", 171, 0, 1221, kNoNote, kFirmware1055),
    row("TGM", "", "2012->", 234, 0, 1222, kNoNote, kFirmware1055),
    row("TGX", "", "2012->", 171, 0, 1223, kNoNote, kFirmware1055),
    row("TGX", "", "2012->", 234, 0, 1224, kNoNote, kFirmware1055),
};

// A single row with level 198 and alternative 0, matching the Alfa Romeo Giulia and Stelvio rows.
constexpr VehicleModel kMaserati[] = {
    row("Ghibli", "M157", "2013->", 198, 0, 691),
};

// Only levels 32 and 34 occur. Mazda 6 GJ is split at 2015 with the same level 34 in both rows.
constexpr VehicleModel kMazda[] = {
    row("2",    "DE", "2007-2014", 32, 0,  430),
    row("2",    "DJ", "2014->",    34, 0,  930),
    row("3",    "BK", "2003-2009", 32, 0,  275),
    row("3",    "BL", "2009-2013", 32, 0,  733),
    row("3",    "BM", "2013->",    34, 0,  417),
    row("5",    "CR", "2005-2010", 32, 0,  912),
    row("5",    "CW", "2010-2015", 32, 0, 1149),
    row("6",    "GH", "2008-2012", 32, 0,  491),
    row("6",    "GJ", "2012-2015", 34, 0,   71),
    row("6",    "GJ", "2015->",    34, 0,  720),
    row("CX-3", "DK", "2015->",    34, 0,   67),
    row("CX-5", "KE", "2012-2017", 34, 0,  862),
    row("CX-7", "ER", "2006-2012", 32, 0, 1034),
    row("CX-9", "TB", "2007-2015", 32, 0,  554),
    row("MX-5", "NC", "2005-2015", 32, 0, 1179),
};

// Actros, Antos and Arocs share truck level 165. Citan is the only row with a nonzero alternative
// level (113). Vito W447 splits into a level-20 no-keyless row and a level-203 keyless row, and
// the Travego row needs firmware 1055.
constexpr VehicleModel kMercedes[] = {
    row("A",                 "W169", "2004-2012",  17,   0, 1178),
    row("A",                 "W176", "2012-2015",  19,   0,  618),
    row("A",                 "W176", "2015-2018",  19,   0,  349, kFacelift),
    row("A",                 "W177", "2018->",     20,   0,  595),
    row("Actros (New)",      "MP4",  "2011->",    165,   0,  956),
    row("Antos",             "",     "2012->",    165,   0, 1040),
    row("Arocs",             "",     "2013->",    165,   0,  312),
    row("Atego (Euro6)",     "",     "2013->",    166,   0,  481),
    row("B",                 "W245", "2005-2011",  17,   0,  482),
    row("B",                 "W246", "2011-2018",  19,   0,    9),
    row("C",                 "W203", "2000-2007",  17,   0,   25, kIrRemote),
    row("C",                 "W203", "2000-2007",  18,   0,  519, kRfRemote),
    row("C",                 "W204", "2007-2014",  19,   0,  972),
    row("C",                 "W205", "2014->",     20,   0,  334),
    row("Citan",             "W415", "2012->",     39, 113,  174),
    row("CL",                "C216", "2006-2014",  18,   0,   18),
    row("CLA",               "C117", "2013->",     19,   0, 1145),
    row("CLK",               "C209", "2002-2009",  17,   0, 1021),
    row("CLS",               "C219", "2004-2010",  18,   0, 1195),
    row("CLS",               "C218", "2011->",     19,   0,  731),
    row("E",                 "W211", "2002-2009",  17,   0,  636, kIrRemote),
    row("E",                 "W211", "2002-2009",  18,   0,  946, kRfRemote),
    row("E",                 "W212", "2009-2016",  19,   0,  662),
    row("E",                 "W213", "2016->",     20,   0, 1180),
    row("G",                 "W463", "2012->",     19,   0, 1173),
    row("GL",                "X164", "2006-2012",  18,   0,  419),
    row("GL",                "X166", "2012-2015",  19,   0,  968),
    row("GLS",               "X166", "2015->",     19,   0, 1069),
    row("GLA",               "X156", "2014->",     19,   0, 1019),
    row("GLC",               "X253", "2015->",     20,   0, 1083),
    row("GLE Coupe",         "C292", "2015->",     20,   0,  195),
    row("GLE Wagon",         "W166", "2015->",     20,   0,  111),
    row("ML",                "W164", "2005-2011",  18,   0,  453, kWithOemAlarm),
    row("ML",                "W166", "2011-2015",  19,   0,  277),
    row("R",                 "W251", "2006-2013",  18,   0,  128),
    row("S",                 "W221", "2005-2013",  18,   0, 1090),
    row("S",                 "W222", "2013->",     20,   0,  468),
    row("SL",                "R230", "2001-2011",  17,   0,  410),
    row("SL",                "R231", "2012->",     19,   0,   19),
    row("SLK",               "R171", "2004-2011",  17,   0,  864),
    row("SLK",               "R172", "2011->",     19,   0,  796),
    row("SLS",               "C197", "2010-2014",  19,   0,  486),
    row("Sprinter II",       "906",  "2006-2013",  17,   0,  164),
    row("Sprinter II",       "906",  "2013-2018",  19,   0,  520, kFacelift),
    row("Travego III O580 ", "",     "2017->",    235,   0, 1225, kNoNote, kFirmware1055),
    row("Viano",             "W639", "2003-2010",  17,   0, 1067),
    row("Viano",             "W639", "2010-2014",  19,   0,  775),
    row("Vito",              "W639", "2003-2010",  17,   0,  545, kRfRemote),
    row("Vito",              "W639", "2010-2014",  19,   0,  561),
    row("Vito",              "W447", "2014->",     20,   0, 1176, kNoKeyless),
    row("Vito",              "W447", "2014->",    203,   0,  199, kKeyless),
};

// Levels 96 to 98 only. Hatch F56 and F55 share level 98 and are separated by the door-count
// notes.
constexpr VehicleModel kMini[] = {
    row("Cabrio",     "R57", "2009-2015", 96, 0,  798, kCabrioKeyless),
    row("Cooper",     "R56", "2006-2013", 96, 0,  504),
    row("Countryman", "R60", "2010-2016", 97, 0,   43),
    row("Coupe",      "R58", "2011-2015", 96, 0, 1114),
    row("Clubman",    "R55", "2007-2014", 96, 0, 1128, kWithKeyless),
    row("Hardtop",    "R56", "2006-2013", 96, 0, 1064),
    row("Hatch",      "F56", "2014->",    98, 0,  924, kThreeDoor),
    row("Hatch",      "F55", "2014->",    98, 0,  123, kFiveDoor),
    row("Paceman",    "R61", "2012-2016", 97, 0, 1147),
    row("Roadster",   "R59", "2012-2015", 96, 0,  674),
};

// Lancer CY is split into two rows by body and remote, with levels 65 and 67. Outlander GF 2015
// onwards and GG share level 67.
constexpr VehicleModel kMitsubishi[] = {
    row("ASX",        "GA", "2010-2016", 65, 0,  763),
    row("ASX",        "GA", "2016->",    66, 0, 1136, kFacelift),
    row("L200",       "KB", "2006-2015", 65, 0,  834),
    row("L200",       "KL", "2015->",    66, 0,  764),
    row("Lancer",     "CY", "2007-2017", 65, 0,  817, kHatchback2Button),
    row("Lancer",     "CY", "2007-2017", 67, 0,   40, kSedan3Button),
    row("Outlander",  "CW", "2006-2012", 65, 0,   66),
    row("Outlander",  "GF", "2012-2015", 66, 0, 1211),
    row("Outlander",  "GF", "2015->",    67, 0,  702),
    row("Outlander",  "GG", "2013->",    67, 0,  819),
    row("Space Star", "A0", "2013->",    66, 0,  319),
    row("Triton",     "KB", "2006-2015", 65, 0,  154),
    row("Triton",     "KL", "2015->",    66, 0,  707),
};

// Keyless pairs dominate. In every pair the keyless row has level 42, 43 or 44, and its partner
// (marked no-keyless or unmarked) has level 41. Micra K14 is the only row with an alternative
// level (113).
constexpr VehicleModel kNissan[] = {
    row("370Z",       "Z34",  "2009->",    42,   0,  314),
    row("Altima",     "L32",  "2007-2012", 41,   0,  890, kCheckDiagram),
    row("Cube",       "Z12",  "2008->",    41,   0,  130, kCheckDiagram),
    row("Juke",       "F15",  "2010-2014", 42,   0, 1185, kKeyless),
    row("Juke",       "F15",  "2010-2014", 41,   0,  774, kNoKeyless),
    row("Juke",       "F15",  "2014->",    43,   0,  929, kKeylessFacelift),
    row("Juke",       "F15",  "2014->",    41,   0,  879),
    row("Leaf",       "ZE0",  "2010-2017", 42,   0,  608),
    row("Leaf",       "ZE1",  "2017->",    44,   0, 1216),
    row("Micra",      "K12",  "2003-2010", 41,   0, 1056),
    row("Micra",      "K13",  "2010-2016", 42,   0, 1108, kKeyless),
    row("Micra",      "K13",  "2010-2016", 41,   0,  742, kNoKeyless),
    row("Micra",      "K14",  "2017->",    39, 113,  822),
    row("Murano",     "Z51",  "2008-2014", 42,   0,  788),
    row("Navara",     "D40",  "2005-2015", 41,   0, 1125),
    row("Navara",     "D23",  "2015->",    43,   0, 1124),
    row("NV200",      "M20",  "2009->",    41,   0,  218),
    row("Note",       "E11",  "2006-2013", 42,   0,  233, kKeyless),
    row("Note",       "E11",  "2006-2013", 41,   0,  530, kNoKeyless),
    row("Note II",    "E12",  "2013->",    43,   0, 1035, kKeyless),
    row("Note II",    "E12",  "2013->",    41,   0,  732, kNoKeyless),
    row("Pathfinder", "R51",  "2005-2014", 41,   0,  104),
    row("Pixo",       "UA0",  "2009-2013", 73,   0,  689),
    row("Presage",    "U31",  "2003-2009", 41,   0,  627, kCheckDiagram),
    row("Pulsar",     "C13",  "2014->",    43,   0,  229, kKeyless),
    row("Pulsar",     "C13",  "2014->",    41,   0,  557, kNoKeyless),
    row("Qashqai",    "J10",  "2007-2013", 42,   0,   51, kKeyless),
    row("Qashqai",    "J10",  "2007-2013", 41,   0, 1164, kNoKeyless),
    row("Qashqai",    "J11",  "2014-2017", 43,   0,  139, kKeyless),
    row("Qashqai",    "J11",  "2014-2017", 41,   0,  621, kNoKeyless),
    row("Qashqai",    "J11",  "2017->",    44,   0,  986, kKeylessFacelift),
    row("Qashqai",    "J11",  "2017->",    41,   0,    6),
    row("Qashqai +2", "JJ10", "2008-2013", 42,   0,  915, kKeyless),
    row("Qashqai +2", "JJ10", "2008-2013", 41,   0,  620, kNoKeyless),
    row("Serena",     "C25",  "2005-2010", 41,   0,  395, kCheckDiagram),
    row("Tiida",      "C11",  "2004-2012", 41,   0,  658),
    row("Wingroad",   "Y12",  "2005-2018", 41,   0,  828, kCheckDiagram),
    row("X-trail",    "T31",  "2007-2014", 42,   0,  149, kKeyless),
    row("X-trail",    "T31",  "2007-2014", 41,   0,  825, kNoKeyless),
    row("X-trail",    "T32",  "2014->",    43,   0,  214, kKeyless),
    row("X-trail",    "T32",  "2014->",    41,   0,  919, kNoKeyless),
};

// Astra P10 and Insignia G09 pair level 22 (no keyless) with 23 (keyless). Astra B16 and Insignia
// Z18 pair 24 with 204. Combo D, Movano B and Vivaro are the only rows with a nonzero alternative
// level.
constexpr VehicleModel kOpel[] = {
    row("Adam",          "M13", "2013->",     23,   0,  240),
    row("Antara",        "L07", "2006-2010",  21,   0,  371),
    row("Antara",        "L07", "2010-2015",  22,   0,  991),
    row("Agila",         "B",   "2008-2014",  73,   0,  527),
    row("Astra",         "A04", "2004-2007",  21,   0,  348),
    row("Astra",         "A04", "2007-2010",  21,   0,  176),
    row("Astra",         "P10", "2009-2015",  22,   0, 1158, kNoKeyless),
    row("Astra",         "P10", "2009-2015",  23,   0,  215, kKeyless),
    row("Astra",         "GTC", "2011-2015",  22,   0,  440),
    row("Astra",         "B16", "2015->",     24,   0,  469, kNoKeyless),
    row("Astra",         "B16", "2015->",    204,   0,  631, kKeyless),
    row("Cascada",       "W13", "2013->",     23,   0, 1047),
    row("Combo",         "C",   "2001-2011",  21,   0,  664, kDoorsParameter77),
    row("Combo",         "D",   "2011-2018",  36, 117,  957),
    row("Combo",         "E",   "2018->",    161,   0,  457),
    row("Corsa",         "D",   "2006-2010",  21,   0,  566),
    row("Corsa",         "D",   "2010-2014",  22,   0,  231, kFacelift),
    row("Corsa",         "E",   "2014-2019",  23,   0,  356),
    row("Corsa",         "F",   "2019->",    161,   0,  259),
    row("Crossland X",   "P17", "2017->",    161,   0, 1209),
    row("Grandland X",   "A18", "2017->",    161,   0, 1159),
    row("Insignia",      "G09", "2008-2013",  22,   0,  508, kNoKeyless),
    row("Insignia",      "G09", "2008-2013",  23,   0, 1172, kKeyless),
    row("Insignia",      "G09", "2013-2017",  22,   0, 1095, kNoKeyless),
    row("Insignia",      "G09", "2013-2017",  23,   0,  998, kKeyless),
    row("Insignia",      "Z18", "2017->",     24,   0,  918, kNoKeyless),
    row("Insignia",      "Z18", "2017->",    204,   0,  129, kKeyless),
    row("Karl",          "C16", "2015->",     23,   0,  686),
    row("Meriva",        "A",   "2003-2010",  21,   0,  979, kDoorsParameter77),
    row("Meriva",        "B",   "2010-2017",  22,   0, 1199),
    row("Mokka",         "J13", "2012-2016",  22,   0,  969),
    row("Mokka",         "J13", "2016->",     23,   0, 1011),
    row("Movano B",      "X62", "2010-2019",  39, 113, 1022),
    row("Movano B",      "X62", "2019->",     40, 113,   42),
    row("Signum",        "C",   "2003-2008",  21,   0,  108),
    row("Vectra",        "C",   "2002-2005",  21,   0,  505),
    row("Vectra",        "C",   "2005-2008",  21,   0,  273),
    row("Vivaro",        "A",   "2001-2014",  39, 113,  836),
    row("Vivaro",        "B",   "2014-2019",  40, 113,  265),
    row("Zafira",        "A",   "1999-2005",  21,   0,  546),
    row("Zafira",        "B",   "2005-2014",  21,   0,  464),
    row("Zafira Tourer", "C",   "2011-2016",  22,   0,  354),
    row("Zafira Tourer", "C",   "2016->",     23,   0,  399),
};

// Keyless siblings of 207, 407 and 508 use level 37 with alternative 0, next to the level 9 or 10
// rows that carry the BSI alarm note and alternative 112.
constexpr VehicleModel kPeugeot[] = {
    row("207",        "WA",  "2006-2012",   9, 112, 1157, kEnableBsiAlarm),
    row("207",        "WA",  "2006-2012",  37,   0,  182, kKeylessEnableBsiAlarm),
    row("208",        "A9",  "2012-2019", 160,   0,  589),
    row("2008",       "A94", "2013-2019", 112,   0,  412),
    row("301",        "",    "2012->",    160,   0,  640),
    row("307",        "3A",  "2001-2008",   9, 112,  833),
    row("308",        "T7",  "2007-2013",  10, 112,   99, kEnableBsiAlarm),
    row("308",        "T9",  "2013->",    161,   0,  711),
    row("3008",       "T84", "2009-2016",  10, 112,  736, kEnableBsiAlarm),
    row("3008",       "P84", "2016->",    161,   0,  884, kKeylessNoBsi),
    row("407",        "6D",  "2004-2011",  10, 112,   11, kEnableBsiAlarm),
    row("407",        "6D",  "2004-2011",  37,   0,  811, kKeylessEnableBsiAlarm),
    row("4007",       "GP",  "2007-2012",  65,   0,  380),
    row("4008",       "GF",  "2012-2017",  66,   0,  188),
    row("508",        "8D",  "2010-2018",  10, 112,  755, kEnableBsiAlarm),
    row("508",        "8D",  "2010-2018",  37,   0, 1170, kKeylessEnableBsiAlarm),
    row("5008",       "T87", "2009-2017",  10, 112,  840),
    row("5008",       "P87", "2017->",    161,   0, 1005),
    row("Bipper",     "AA",  "2008->",      8,   0,  921),
    row("Boxer",      "250", "2006-2014",   8,   0, 1070),
    row("Boxer",      "250", "2014->",     36,   0,  715),
    row("Expert",     "K0",  "2016->",    161,   0, 1062),
    row("Expert II",  "G9",  "2007-2016",   9,   0, 1042),
    row("Partner II", "B9",  "2008-2018",  10, 112,  874),
    row("Traveller",  "K0",  "2016->",    161,   0,  639),
};

// 911, Cayenne and Cayman step through levels 89, 90 and 91. Cayenne 9Y0 and Panamera 971 move to
// level 105.
constexpr VehicleModel kPorsche[] = {
    row("911",      "997", "2004-2012",  89, 0,  555),
    row("911",      "991", "2012-2019",  90, 0,  961),
    row("Cayenne",  "9PA", "2002-2010",  89, 0, 1104),
    row("Cayenne",  "92A", "2010-2017",  90, 0,  754, kWithOemAlarm),
    row("Cayenne",  "9Y0", "2017->",    105, 0, 1165),
    row("Cayman",   "987", "2005-2012",  89, 0,  613),
    row("Cayman",   "981", "2012-2016",  90, 0,  282),
    row("Cayman",   "982", "2016->",     91, 0, 1203),
    row("Macan",    "95B", "2014->",     91, 0,  494),
    row("Panamera", "970", "2009-2016",  90, 0,  976),
    row("Panamera", "971", "2016->",    105, 0,  587),
};

// Every row except T (level 167) has alternative level 113. Megane III is split into a keyless row
// with level 38 and a no-keyless row with 39.
constexpr VehicleModel kRenault[] = {
    row("Captur",             "J87", "2013->",     39, 113, 1014),
    row("Clio III GrandTour", "KR",  "2008-2012",  37, 113,  450),
    row("Clio III",           "BR",  "2005-2012",  37, 113, 1071),
    row("Clio IV",            "BH",  "2012->",     39, 113,  296),
    row("Espace IV",          "JK",  "2002-2014",  37, 113, 1143, kKeylessOemAlarm),
    row("Espace V",           "JR",  "2015->",     40, 113,  245),
    row("Fluence",            "L38", "2010->",     38, 113,  458),
    row("Grand Modus",        "JP",  "2008-2012",  37, 113,  495),
    row("Grand Scenic II",    "JM",  "2004-2009",  37, 113,  966),
    row("Kadjar",             "HA",  "2015->",     40, 113,  489),
    row("Kangoo II",          "KW",  "2008->",     38, 113, 1130),
    row("Koleos II",          "HC",  "2017->",     40, 113,  985),
    row("Laguna II Facelift", "BG",  "2005-2007",  37, 113,  777),
    row("Laguna III",         "BT",  "2007-2015",  38, 113,   28, kKeylessOemAlarm),
    row("Latitude",           "L70", "2010-2015",  38, 113,  445),
    row("Master III",         "FV",  "2010-2014",  39, 113,  248),
    row("Master III FL",      "FV",  "2014->",     40, 113,  318),
    row("Megane II",          "BM",  "2002-2008",  37, 113,  678),
    row("Megane III",         "BZ",  "2008-2016",  38, 113,  389, kKeyless),
    row("Megane III",         "BZ",  "2008-2016",  39, 113,   70, kNoKeyless),
    row("Megane IV",          "BF",  "2016->",     40, 113,    1),
    row("Megane Generation",  "LM",  "2008-2009",  37, 113,   46),
    row("Megane GrandTour",   "KZ",  "2009-2016",  38, 113,  625),
    row("Modus",              "JP",  "2004-2012",  37, 113,  994),
    row("Scenic II",          "JM",  "2003-2009",  37, 113,  142),
    row("Scenic III",         "JZ",  "2009-2016",  38, 113, 1041),
    row("Scenic IV",          "RFA", "2016->",     40, 113,  848),
    row("T",                  "",    "2013->",    167,   0, 1012),
    row("Talisman",           "LP",  "2015->",     40, 113, 1148),
    row("Traffic III",        "FG",  "2014->",     39, 113,  989),
    row("Twingo III",         "AH",  "2014->",     39, 113,  943),
};

// Two rows whose levels, 21 and 22, are also used by Opel rows.
constexpr VehicleModel kSaab[] = {
    row("9-3 Face lift", "YS3F", "2007-2012", 21, 0, 917),
    row("9-5",           "YS3G", "2010-2012", 22, 0, 570),
};

// A single truck row with level 236 that needs firmware 1055, so it too passes kNoNote explicitly.
constexpr VehicleModel kScania[] = {
    row("S", "", "2016->", 236, 0, 1226, kNoNote, kFirmware1055),
};

// Ateca KH is listed twice for 2016 onwards: level 53 with alternative 110 for no keyless, and 54
// with alternative 0 for keyless.
constexpr VehicleModel kSeat[] = {
    row("Alhambra",        "7M", "2000-2010",  1,   0,  928),
    row("Alhambra",        "7N", "2010-2015",  3,   0,  193),
    row("Alhambra",        "7N", "2015->",    53,   0,  815),
    row("Altea",           "5P", "2004-2015",  2, 110,  407),
    row("Altea Freetrack", "5P", "2007-2015",  2, 110,  529),
    row("Altea XL",        "5P", "2006-2015",  2, 110, 1055),
    row("Ateca",           "KH", "2016->",    53, 110,  102, kNoKeyless),
    row("Ateca",           "KH", "2016->",    54,   0,  390, kKeyless),
    row("Cordoba",         "6L", "2002-2009",  4,   0,  768),
    row("Exeo",            "3R", "2008-2010",  6, 110,  878),
    row("Exeo",            "3R", "2010-2013",  6, 110,  534),
    row("Ibiza III",       "6L", "2002-2008",  4,   0,   91),
    row("Ibiza IV",        "6J", "2008-2012",  4,   0,  772),
    row("Ibiza IV FL",     "6J", "2012-2017",  4,   0,  222),
    row("Leon I",          "1M", "1999-2005",  1,   0,   44),
    row("Leon II",         "1P", "2005-2009",  2, 110,  497),
    row("Leon II",         "1P", "2009-2012",  2, 110,  359),
    row("Leon III",        "5F", "2012-2016", 53, 110,  955),
    row("Leon III",        "5F", "2017->",    53, 110,   90, kFacelift),
    row("Mii",             "KF", "2011->",     7,   0, 1214),
    row("Toledo II",       "1M", "1999-2004",  1,   0,  189),
    row("Toledo III",      "5P", "2004-2009",  2, 110, 1133),
    row("Toledo IV",       "KG", "2012->",     4,   0,  641),
};

// Kodiaq NS and Superb III 3V each repeat their years with levels 54 and 56 under the two trunk
// notes. Citigo shares level 7 with Seat Mii and Volkswagen Up.
constexpr VehicleModel kSkoda[] = {
    row("Citigo",      "NF", "2011->",     7,   0,  827),
    row("Fabia I",     "6Y", "1999-2007",  4,   0,  438),
    row("Fabia II",    "5J", "2007-2010",  4,   0,  749),
    row("Fabia II",    "5J", "2010-2014",  4,   0,  692),
    row("Fabia III",   "NJ", "2014->",    55,   0,  309),
    row("Karoq",       "NU", "2017->",    54,   0,  144),
    row("Kodiaq",      "NS", "2016->",    54,   0,  797, kTrunkKeepsDoorsLocked),
    row("Kodiaq",      "NS", "2016->",    56,   0,  560, kTrunkUnlocksDoors),
    row("Octavia I",   "1U", "1996-2010",  1,   0,  357),
    row("Octavia II",  "1Z", "2004-2008",  2, 110,  923),
    row("Octavia II",  "1Z", "2008-2013",  2, 110,  958),
    row("Octavia III", "5E", "2013-2017", 53, 110, 1057),
    row("Octavia III", "5E", "2017->",    53, 110,  584, kFacelift),
    row("Rapid",       "NH", "2012->",     4,   0,  320),
    row("Roomster",    "5J", "2006-2015",  4,   0,  735),
    row("Superb I",    "3U", "2001-2008",  3,   0,  272),
    row("Superb II",   "3T", "2008-2013",  3,   0,  669),
    row("Superb II",   "3T", "2013-2015",  3,   0,  432),
    row("Superb III",  "3V", "2015->",    54,   0,  342, kTrunkKeepsDoorsLocked),
    row("Superb III",  "3V", "2015->",    56,   0,  180, kTrunkUnlocksDoors),
    row("Yeti",        "5L", "2009-2017",  2, 110,  141),
};

// A single row with level 49, a value no other maker uses.
constexpr VehicleModel kSmart[] = {
    row("ForTwo", "451", "2007-2014", 49, 0, 140),
};

// Where a model has keyless and no-keyless rows, the keyless one has the higher level: Forester SH
// 70/69, Forester SJ 71/70 and Outback BR 70/69. Impreza GH/GE are split by remote type.
constexpr VehicleModel kSubaru[] = {
    row("BRZ",      "ZC6", "2012->",    69, 0,  247),
    row("Forester", "SG",  "2002-2008", 69, 0,  228),
    row("Forester", "SH",  "2008-2013", 70, 0,  427, kKeyless),
    row("Forester", "SH",  "2008-2013", 69, 0,   47, kNoKeyless),
    row("Forester", "SJ",  "2013-2018", 71, 0, 1068, kKeyless),
    row("Forester", "SJ",  "2013-2018", 70, 0,  121, kNoKeyless),
    row("Forester", "SK",  "2018->",    72, 0, 1009),
    row("Impreza",  "GH",  "2007-2011", 70, 0,  100, kHatchback2Button),
    row("Impreza",  "GE",  "2007-2011", 71, 0,  741, kSedan3Button),
    row("Impreza",  "GJ",  "2012-2016", 71, 0, 1101),
    row("Impreza",  "GT",  "2016->",    72, 0,   15),
    row("Legacy",   "BL",  "2003-2009", 69, 0,   53),
    row("Legacy",   "BM",  "2009-2014", 70, 0,  280),
    row("Legacy",   "BN",  "2014->",    71, 0, 1155),
    row("Outback",  "BP",  "2003-2009", 69, 0,  256),
    row("Outback",  "BR",  "2009-2014", 70, 0,  981, kKeyless),
    row("Outback",  "BR",  "2009-2014", 69, 0,  538, kNoKeyless),
    row("Outback",  "BS",  "2014->",    71, 0,  442),
    row("XV",       "GP",  "2012-2017", 71, 0,  808),
    row("XV",       "GT",  "2017->",    72, 0,   31),
};

// Levels 73 to 75 only. Grand Vitara III changes from 73 to 74 at 2008, and Swift steps through
// all three values across its bodies.
constexpr VehicleModel kSuzuki[] = {
    row("Alto",             "GF", "2009-2014", 73, 0,  198),
    row("Baleno",           "EW", "2016->",    75, 0,  146),
    row("Celerio",          "LF", "2014->",    74, 0,  726),
    row("Grand Vitara III", "JT", "2005-2008", 73, 0,  460),
    row("Grand Vitara III", "JT", "2008-2015", 74, 0,  374),
    row("Ignis",            "MF", "2016->",    75, 0, 1008),
    row("Splash",           "EX", "2008-2015", 73, 0,  339),
    row("Swift",            "MZ", "2005-2010", 73, 0,  543),
    row("Swift",            "FZ", "2010-2017", 74, 0,   88),
    row("Swift",            "AZ", "2017->",    75, 0, 1075),
    row("SX4",              "EY", "2006-2014", 73, 0,  283),
    row("SX4",              "JY", "2013->",    74, 0,   80),
};

// GT86 comes first and shares level 69 with the Subaru rows. C-HR and Land Cruiser Prado each
// split into keyless rows (88 and 86) and no-keyless rows (35). Aygo AB10 is the only row with an
// alternative level (112).
constexpr VehicleModel kToyota[] = {
    row("GT86",               "ZN6",   "2012->",     69,   0, 1202),
    row("Alphard",            "H20",   "2008-2015",  34,   0,  684, kCheckDiagram),
    row("Aurion",             "XV40",  "2006-2012",  34,   0,  647),
    row("Auris",              "E150",  "2006-2012",  34,   0,  617),
    row("Auris",              "E180",  "2012-2018",  35,   0,    4),
    row("Avensis",            "T25",   "2003-2009",  34,   0,  276),
    row("Avensis",            "T27",   "2009-2018",  35,   0, 1127),
    row("Aygo",               "AB10",  "2005-2014",   9, 112,   45),
    row("Aygo",               "AB40",  "2014->",    161,   0,  241),
    row("Blade",              "E150",  "2006-2012",  34,   0,  903, kCheckDiagram),
    row("C-HR",               "X10",   "2016->",     88,   0,  350, kKeyless),
    row("C-HR",               "X10",   "2016->",     35,   0, 1013, kNoKeyless),
    row("Camry",              "XV40",  "2006-2011",  34,   0,  857),
    row("Camry",              "XV50",  "2011-2017",  35,   0,  581),
    row("Corolla",            "E150",  "2006-2013",  34,   0, 1131),
    row("Corolla",            "E160",  "2013-2018",  35,   0,  936),
    row("Corolla Axio",       "E140",  "2006-2012",  34,   0, 1207, kCheckDiagram),
    row("Corolla Fielder",    "E140",  "2006-2012",  34,   0,  238, kCheckDiagram),
    row("Corolla Rumion",     "E150",  "2007-2015",  34,   0,   64, kCheckDiagram),
    row("Crown",              "S200",  "2008-2012",  85,   0,  931, kCheckDiagram),
    row("Crown Hybrid",       "S200",  "2008-2012",  85,   0,  542, kCheckDiagram),
    row("Crown Majesta",      "S200",  "2009-2013",  85,   0,  499, kCheckDiagram),
    row("Estima",             "XR50",  "2006-2019",  34,   0,  551, kCheckDiagram),
    row("Estima Hybrid",      "XR50",  "2006-2019",  34,   0,  311, kCheckDiagram),
    row("HiLux",              "AN10",  "2005-2015",  34,   0,  166),
    row("HiLux",              "AN120", "2015->",     88,   0,  177),
    row("Ist",                "XP110", "2007-2016",  34,   0,  290, kCheckDiagram),
    row("iQ",                 "AJ10",  "2008-2015",  34,   0,  253),
    row("Land Cruiser",       "J200",  "2008->",     86,   0, 1092),
    row("Land Cruiser Prado", "J150",  "2009->",     86,   0,  106, kKeyless),
    row("Land Cruiser Prado", "J150",  "2009->",     35,   0,  366, kNoKeyless),
    row("Mark X",             "X120",  "2004-2009",  85,   0,   63, kCheckDiagram),
    row("Mark X",             "X130",  "2009-2019",  85,   0, 1162, kCheckDiagram),
    row("Mark X Zio",         "A10",   "2007-2013",  34,   0, 1039, kCheckDiagram),
    row("Noah",               "R70",   "2007-2014",  34,   0,  728, kCheckDiagram),
    row("Premio",             "T260",  "2007-2016",  34,   0, 1025, kCheckDiagram),
    row("Prius",              "XW20",  "2003-2009",  34,   0,   93),
    row("Prius",              "XW30",  "2009-2015",  35,   0, 1169),
    row("Prius",              "XW50",  "2015->",     88,   0,  375),
    row("ProAce",             "MDZ",   "2013-2016",   9,   0,  116),
    row("ProAce",             "K0",    "2016->",    161,   0,  745),
    row("RAV4",               "XA30",  "2006-2012",  34,   0,  959),
    row("RAV4",               "XA40",  "2013-2018",  35,   0,  676),
    row("Sai",                "AZK10", "2009-2017",  85,   0,  456, kCheckDiagram),
    row("Urban Cruiser",      "XP110", "2009-2014",  34,   0,  805),
    row("Vanguard",           "XA30",  "2007-2013",  34,   0,  824, kCheckDiagram),
    row("Vellfire",           "H20",   "2008-2015",  34,   0,  802, kCheckDiagram),
    row("Verso",              "R20",   "2009-2018",  35,   0,  793),
    row("Vitz",               "XP130", "2010-2019",  35,   0, 1201, kCheckDiagram),
    row("Voxy",               "R70",   "2007-2014",  34,   0,  383, kCheckDiagram),
    row("Wish",               "E20",   "2009-2017",  34,   0,  721, kCheckDiagram),
    row("Yaris",              "XP90",  "2005-2011",  34,   0,   61),
    row("Yaris",              "XP130", "2011-2019",  35,   0,  143),
};

// Passat B6 and B7 each pair level 3 (no keyless) with 7 (keyless). Arteon and Passat B8 pair 54
// and 56 under the trunk notes. Rows with alternative 110 are limited to the Caddy, Eos, Golf,
// Jetta V, Scirocco, Tiguan 5N and Touran families.
constexpr VehicleModel kVolkswagen[] = {
    row("Amarok",          "2H",  "2010-2016",   3,   0,  751),
    row("Amarok",          "2H",  "2016->",      5,   0,  947),
    row("Arteon",          "3H",  "2017->",     54,   0,  971, kTrunkKeepsDoorsLocked),
    row("Arteon",          "3H",  "2017->",     56,   0, 1093, kTrunkUnlocksDoors),
    row("Bora",            "1J",  "1998-2005",   1,   0,  633),
    row("Caddy",           "2K",  "2004-2010",   2, 110,  829),
    row("Caddy",           "2K",  "2010-2015",   2, 110, 1059),
    row("Caddy",           "2K",  "2015->",     53, 110, 1215),
    row("Caravelle",       "7H",  "2003-2009",   5,   0, 1085),
    row("Caravelle",       "7E",  "2009-2015",   5,   0,  935),
    row("Caravelle",       "SG",  "2015->",     55,   0,  197),
    row("CC",              "35",  "2012-2017",   3,   0,  346),
    row("Crafter",         "2E",  "2006-2016",   5,   0,  302),
    row("Crafter",         "SY",  "2017->",     56,   0,  493),
    row("Eos",             "1F",  "2006-2015",   2, 110,  244),
    row("Golf IV",         "1J",  "1997-2003",   1,   0,  369),
    row("Golf V",          "1K",  "2003-2008",   2, 110,  950),
    row("Golf V",          "1KM", "2007-2009",   2, 110,  709),
    row("Golf VI",         "5K",  "2008-2012",   2, 110, 1204),
    row("Golf VI",         "AJ5", "2009-2013",   2, 110, 1140),
    row("Golf VII",        "5G",  "2012-2017",  53, 110,  133),
    row("Golf VII",        "5G",  "2017->",     53, 110,  670, kFacelift),
    row("Golf Plus",       "5M",  "2005-2014",   2, 110, 1094),
    row("Jetta V",         "1K",  "2005-2010",   2, 110,  598),
    row("Jetta VI",        "16",  "2010-2014",   3,   0, 1043),
    row("Jetta VI",        "16",  "2014-2018",   3,   0,  539),
    row("Multivan",        "7H",  "2003-2009",   5,   0,  859),
    row("Multivan",        "7E",  "2009-2015",   5,   0,  191),
    row("Multivan",        "SG",  "2015->",     55,   0,  941),
    row("New Beetle",      "9C",  "1998-2010",   1,   0, 1116),
    row("Passat B5",       "3B",  "1996-2000",   1,   0,   41),
    row("Passat B5GP",     "3BG", "2000-2005",   1,   0,   35),
    row("Passat B6",       "3C",  "2005-2010",   3,   0,  382, kNoKeyless),
    row("Passat B6",       "3C",  "2005-2010",   7,   0,  820, kKeyless),
    row("Passat B7",       "36",  "2010-2014",   3,   0,  485, kNoKeyless),
    row("Passat B7",       "36",  "2010-2014",   7,   0,  209, kKeyless),
    row("Passat B8",       "3G",  "2014->",     54,   0,  920, kTrunkKeepsDoorsLocked),
    row("Passat B8",       "3G",  "2014->",     56,   0,  605, kTrunkUnlocksDoors),
    row("Passat CC",       "35",  "2008-2012",   3,   0,  553),
    row("Polo",            "9N",  "2001-2005",   4,   0,  422),
    row("Polo",            "9N3", "2005-2009",   4,   0,  563),
    row("Polo",            "6R",  "2009-2014",   4,   0,  823),
    row("Polo",            "6C",  "2014-2017",   4,   0,  127),
    row("Polo",            "AW",  "2017->",     55,   0,  428),
    row("Scirocco",        "13",  "2008-2014",   2, 110, 1118),
    row("Scirocco",        "13",  "2014-2017",  53,   0,  655),
    row("Sharan",          "7M",  "2000-2010",   1,   0,  360),
    row("Sharan",          "7N",  "2010-2015",   3,   0,  475),
    row("Sharan",          "7N",  "2015->",     53,   0,  226),
    row("Phaeton",         "3D",  "2002-2016",  50,   0,  579),
    row("Touareg",         "7L",  "2002-2010",  50,   0,  870),
    row("Touareg",         "7P",  "2010-2018", 105,   0, 1006),
    row("Touareg",         "CR",  "2018->",    214,   0, 1210),
    row("Tiguan",          "5N",  "2007-2011",   2, 110,   32),
    row("Tiguan",          "5N",  "2011-2016",   2, 110,   74),
    row("Tiguan",          "AD1", "2016->",     54,   0,  839),
    row("Tiguan Allspace", "BW2", "2017->",     54,   0,  760),
    row("Touran",          "1T",  "2003-2006",   2, 110,  960),
    row("Touran",          "5T",  "2015->",     53, 110,  208),
    row("Touran (GP)",     "1T",  "2006-2010",   2, 110,  954),
    row("Touran (GP2)",    "1T",  "2010-2015",   2, 110,  909),
    row("Transporter",     "7H",  "2003-2009",   5,   0,  648),
    row("Transporter",     "7E",  "2009-2015",   5,   0,  904),
    row("Transporter",     "SG",  "2015->",     55,   0,  908),
    row("Up",              "121", "2011-2016",   7,   0,  667),
    row("Up",              "121", "2016->",      7,   0, 1037),
    row("Vento",           "6R",  "2010->",      4,   0,    7),
};

// C30, S40, S60, S80, V50, V70, XC60, XC70 and XC90 often list the same years twice with
// neighbouring levels. The four Euro6 truck rows share levels 168 and 169 and carry no note.
constexpr VehicleModel kVolvo[] = {
    row("C30",          "533", "2006-2009",  61, 0,  161, kOtherVolvoLevels),
    row("C30",          "533", "2006-2009",  62, 0,  525, kOtherVolvoLevels),
    row("C30",          "533", "2010-2013",  62, 0,   98, kOtherVolvoLevels),
    row("FL Euro6",     "",    "2013->",    168, 0,  117),
    row("FM Euro6",     "",    "2013->",    168, 0,  858),
    row("FH Euro6",     "",    "2013->",    169, 0,  926),
    row("FH13 Euro6",   "",    "2013->",    169, 0,  980),
    row("S40",          "544", "2004-2007",  61, 0,  420, kOtherVolvoLevels),
    row("S40",          "544", "2007-2012",  61, 0,  882, kOtherVolvoLevels),
    row("S40",          "544", "2007-2012",  62, 0,  592, kOtherVolvoLevels),
    row("S60",          "384", "2000-2009",  63, 0,  370, kOtherVolvoLevels),
    row("S60",          "134", "2010-2013",  64, 0,  835, kOtherVolvoLevels),
    row("S60",          "134", "2010-2013", 130, 0,  284, kOtherVolvoLevels),
    row("S60",          "134", "2014-2018", 131, 0,  416, kOtherVolvoLevels),
    row("S80",          "TS",  "1998-2006",  63, 0, 1183, kOtherVolvoLevels),
    row("S80",          "AS",  "2006-2009",  63, 0,   49, kOtherVolvoLevels),
    row("S80",          "AS",  "2006-2009",  64, 0,  722, kOtherVolvoLevels),
    row("S80 Facelift", "AS",  "2009-2013", 130, 0,  683, kOtherVolvoLevels),
    row("S80 Facelift", "AS",  "2013-2016", 131, 0,   78, kOtherVolvoLevels),
    row("V40",          "525", "2012-2016", 131, 0,  308, kOtherVolvoLevels),
    row("V40",          "525", "2012-2016", 132, 0,  423, kOtherVolvoLevels),
    row("V40",          "525", "2016->",    132, 0, 1031, kOtherVolvoLevels),
    row("V50",          "545", "2004-2007",  61, 0,  698, kOtherVolvoLevels),
    row("V50",          "545", "2007-2012",  61, 0,  564, kOtherVolvoLevels),
    row("V50",          "545", "2007-2012",  62, 0,  886, kOtherVolvoLevels),
    row("V60",          "155", "2010-2013",  64, 0,  441, kOtherVolvoLevels),
    row("V60",          "155", "2010-2013", 130, 0, 1081, kOtherVolvoLevels),
    row("V60",          "155", "2014-2018", 131, 0, 1144, kOtherVolvoLevels),
    row("V70",          "SW",  "2000-2007",  63, 0,  634, kOtherVolvoLevels),
    row("V70",          "BW",  "2007-2010",  63, 0,   81, kOtherVolvoLevels),
    row("V70",          "BW",  "2007-2010",  64, 0,  487, kOtherVolvoLevels),
    row("V70",          "BW",  "2011-2016", 130, 0,  940, kOtherVolvoLevels),
    row("XC60",         "156", "2008-2013",  64, 0,  571, kOtherVolvoLevels),
    row("XC60",         "156", "2008-2013", 130, 0,  974, kOtherVolvoLevels),
    row("XC60",         "156", "2014-2017", 131, 0,  615, kOtherVolvoLevels),
    row("XC60",         "246", "2017->",    133, 0,  789),
    row("XC70",         "SZ",  "2000-2007",  63, 0,  477, kOtherVolvoLevels),
    row("XC70",         "BZ",  "2007-2010",  64, 0, 1186, kOtherVolvoLevels),
    row("XC70",         "BZ",  "2011-2016", 130, 0,  269, kOtherVolvoLevels),
    row("XC90",         "275", "2002-2006",  63, 0,  326, kOtherVolvoLevels),
    row("XC90",         "275", "2006-2014",  63, 0,  809, kOtherVolvoLevels),
    row("XC90",         "275", "2006-2014",  64, 0,  258, kOtherVolvoLevels),
    row("XC90",         "256", "2015->",    133, 0,  317, kOtherVolvoLevels),
};

// N is deduced from the array reference, so the count always matches the rows written above.
// Adding or removing a row needs no other edit here.
template <size_t N>
constexpr VehicleMaker maker(const char* name, const VehicleModel (&models)[N])
{
    // Fills VehicleMaker in the order models, name, count. Example: maker("Acura", kAcura) gives
    // {kAcura, "Acura", 1}. The cast narrows the deduced size to int32_t, which holds these array
    // sizes.
    return {models, name, static_cast<int32_t>(N)};
}

// Terminated by a maker without models.
constexpr VehicleMaker kVehicleTable[] = {
    maker("Acura", kAcura),
    maker("Alfa Romeo", kAlfaRomeo),
    maker("Audi", kAudi),
    maker("Bentley", kBentley),
    maker("BMW", kBmw),
    maker("Chevrolet", kChevrolet),
    maker("Chrysler", kChrysler),
    maker("Citroen", kCitroen),
    maker("Dacia", kDacia),
    maker("DAF", kDaf),
    maker("Dodge", kDodge),
    maker("DS Automobiles", kDsAutomobiles),
    maker("Fiat", kFiat),
    maker("Ford", kFord),
    maker("Honda", kHonda),
    maker("Hyundai", kHyundai),
    maker("Infiniti", kInfiniti),
    maker("Iveco", kIveco),
    maker("Jaguar", kJaguar),
    maker("Jeep", kJeep),
    maker("Kia", kKia),
    maker("Lada", kLada),
    maker("Lamborghini", kLamborghini),
    maker("Land Rover", kLandRover),
    maker("Lexus", kLexus),
    maker("MAN", kMan),
    maker("Maserati", kMaserati),
    maker("Mazda", kMazda),
    maker("Mercedes", kMercedes),
    maker("Mini", kMini),
    maker("Mitsubishi", kMitsubishi),
    maker("Nissan", kNissan),
    maker("Opel", kOpel),
    maker("Peugeot", kPeugeot),
    maker("Porsche", kPorsche),
    maker("Renault", kRenault),
    maker("Saab", kSaab),
    maker("Scania", kScania),
    maker("Seat", kSeat),
    maker("Skoda", kSkoda),
    maker("Smart", kSmart),
    maker("Subaru", kSubaru),
    maker("Suzuki", kSuzuki),
    maker("Toyota", kToyota),
    maker("Volkswagen", kVolkswagen),
    maker("Volvo", kVolvo),
    {nullptr, "", 0},
};

// Compiles only when kVehicleMakerCount equals the 46 makers listed plus nothing else, since the
// extra one is the terminator. A maker added to the array must be matched by raising that
// constant, or the build stops here.
static_assert(std::size(kVehicleTable) == kVehicleMakerCount + 1);

}  // namespace

// Gives callers the whole array including the terminating maker, for code that walks until it
// finds a maker without models.
const VehicleMaker* vehicleTable()
{
    // The array is constexpr with static storage, so the returned pointer is never null and stays
    // valid for the whole program.
    return kVehicleTable;
}

// Gives the makers without the terminator. The span length is kVehicleMakerCount, which the
// static_assert ties to the array size.
std::span<const VehicleMaker> vehicleMakers()
{
    // Because of that assert, the span covers every real maker and stops exactly before the
    // {nullptr, "", 0} entry.
    return {kVehicleTable, kVehicleMakerCount};
}
