// The simulated BLE module's device list: paired phones, jokers, remotes and
// loudspeakers, registration of a new device, button activity with battery
// and signal, the per-row status bits and the module's Bluetooth name. It
// answers the module commands of the device list through the BLE module's
// command table; written apart from the program's radio code.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

class SimBleModule;

struct SimBleDevice {
    int variant = 0;
    int type = 0;
    std::string name;
};

struct SimBleActivity {
    int pressed = 0;
    int alternate = 0;
    int index = 0;
    int battery = 0;
    int signal = 0;
};

struct SimBleDevices {
    std::vector<SimBleDevice> paired;
    int capacity = 10;
    int nameLimit = 20;
    std::string name = "KV512 BLE";
    std::string defaultName = "KV512-5E3C91";
    std::string mac = "C47F510B5E3C";
    std::string moduleId = "0B5E3C91";
    unsigned statusRows = 0;        // bit r lights row r (rows 0..7)
    bool registering = false;
    int registrationPolls = 3;      // summary polls until a registration ends; 0 = never
    int pollsLeft = 0;
    SimBleDevice nextRegistered{0, 3, "Remote"};
    std::deque<SimBleActivity> activity;
    std::map<int, int> failing;     // module command -> replies still answered with status "6"

    SimBleDevices();
    // Adds the device list's commands to the module's table.
    void install(SimBleModule& module);
    // kvprog-sim: a button pressed on one of the devices now and then.
    void liveTick(int polls);
};

// Control, device numbers as in sim_control.h.
void simBleSetDevices(const std::vector<SimBleDevice>& devices, int device = 0);
std::vector<SimBleDevice> simBleDevices(int device = 0);
void simBleSetCapacity(int capacity, int device = 0);
void simBleSetNameLimit(int limit, int device = 0);
void simBleSetModuleName(const std::string& name, int device = 0);
std::string simBleModuleName(int device = 0);
// The name SetName "00" gives the module.
void simBleSetDefaultName(const std::string& name, int device = 0);
// The texts GetMac and GetId answer with, sent as they are.
void simBleSetMacAndId(const std::string& mac, const std::string& moduleId, int device = 0);
// Summary polls during a registration before it ends and pairs the next device; 0 = never.
void simBleSetRegistrationPolls(int polls, int device = 0);
void simBleSetNextRegistered(const SimBleDevice& paired, int device = 0);
bool simBleRegistering(int device = 0);
// The reply to the next GetActivity (then nothing pressed again).
void simBleQueueActivity(const SimBleActivity& activity, int device = 0);
void simBleSetStatusRows(unsigned bits, int device = 0);
// The next `count` requests of `command` are answered with status "6".
void simBleFailCommand(int command, int count, int device = 0);
