// Control of the simulated device's 1-Wire bus and radio module, for the tests
// and for kvprog-sim. Device numbers as in sim_control.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

enum class SimModuleKind { None, Rf, Ble };
using SimRomId = std::array<uint8_t, 8>;

// A ROM ID with the 1-Wire CRC in its last byte: family code, then 6 serial bytes.
SimRomId simRomId(uint8_t family, uint64_t serial);

// Fits a module (or none) with this ROM ID; other 1-Wire devices on the bus are kept.
void simFitModule(SimModuleKind kind, const SimRomId& id, int device = 0);
// 1-Wire devices listed before the module in a bus scan (a temperature sensor, ...).
void simSetOtherBusDevices(const std::vector<SimRomId>& ids, int device = 0);
// The next bus scans answer with no record at all (the bus still being searched).
void simEmptyBusScans(int count, int device = 0);
// Bus scan replies lose this many bytes at their end (a record cut short).
void simTruncateBusScans(int bytes, int device = 0);
// Whether the device answers the radio service mode request.
void simAnswerServiceMode(bool on, int device = 0);
// The answer to the next service mode request comes at this poll after it
// (1: the first poll, as usual).
void simServiceModeAnswerAtPoll(int poll, int device = 0);
// True while the radio's normal work is suspended (service mode 0x00, until
// 0x01 or the RF monitor's closing radio link command).
bool simRadioSuspended(int device = 0);

// RF module. Each radio link command is answered by one radio report (code 1,
// 4 data bytes: d, kind, detail, 0); nothing heard is all zeros.
// A raw report for the next radio link command.
void simRadioHear(uint8_t d, uint8_t kind, uint8_t detail, int device = 0);
// The lock and unlock buttons of a remote pressed together: in monitoring the
// radio reports the remote (a taught one; a joker when `joker`), while saving it
// accepts the next transmitter.
void simRadioPressRemote(int remote, bool joker = false, int device = 0);
// Radio link commands in erasing mode until the radio reports the erase done;
// 0 = never.
void simRadioEraseAfter(int commands, int device = 0);
int simRadioTaughtCount(int device = 0);
// Raw reports (simRadioHear) not yet sent in answer to a radio link command.
int simRadioPendingReports(int device = 0);

// BLE module application: the tunnel's text lines.
// Lines the module received (with their CRC and line feed).
const std::vector<std::string>& simModuleLines(int device = 0);
void simSetModuleVersion(const std::string& version, int device = 0);
// Faults, each for the next replies or writes.
void simModuleRepeatStatus(int count, int device = 0);  // reply status "6"
void simModuleBadCrc(int count, int device = 0);        // a wrong CRC digit in the reply
// The two faults above start at the line of this index in simModuleLines (0: at once).
void simModuleFaultsFromLine(size_t line, int device = 0);
void simModuleNoAck(int count, int device = 0);         // the module write is not acknowledged
// The acknowledgement of the next acknowledged module write comes at this poll
// after the write (1: the first poll, as usual).
void simModuleAckAtPoll(int poll, int device = 0);
void simModuleEmptyReads(int count, int device = 0);    // a module read returns no byte
// Raw bytes for the next module read, after any reply waiting (up to 32 per read).
void simModuleQueueReadBytes(const std::string& bytes, int device = 0);
// The next module read claims this many bytes while its frame carries fewer.
void simModuleOverstatedReads(int count, int device = 0);
