// Moving the configuration between the device and the settings pages: "Read",
// "Default settings", the load after connecting, and "Write".
#pragma once

enum class LoadMode {
    Read,          // "Read": every block from the device; says so when done
    Defaults,      // "Default settings": the default images, nothing sent
    AfterConnect,  // once by the connect sequence: like Read, silent on success
};

// Every block in order into the widgets and the reference values, the vehicle
// selection after GSM 2, then the complete mark refresh. A failed read shows
// "Configuration read error." and stops there: what was loaded stays, the marks
// are not refreshed.
void loadConfiguration(LoadMode mode);

// The checks, then every block built from the widgets and written in order (the
// SIM PIN only while its row is revealed), the mark refresh and the end of the
// write. A failed check or block write shows its message and stops.
void writeConfiguration();
