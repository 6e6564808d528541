// The firmware update as the user sees it: the file chooser, the checks'
// messages, the progress window over the flashing procedure and its result.
#pragma once

#include <optional>
#include <string>

enum class FlashMode {
    BootloaderPresent,  // discovery found the bootloader; the user chooses the file
    Menu,               // "Firmware update" on a running application
    Automatic,          // automatic flashing hands the file over; file problems are silent
};

// The file-open chooser for firmware images with the pattern, in the
// remembered firmware folder (the folder is remembered on accept). The chosen
// UTF-8 path, or none.
std::optional<std::string> chooseFirmwareFile(const char* pattern);

// Runs the whole firmware update. Returns 0 only in automatic mode when the
// image file cannot be used (unreadable, too short, wrong tag or CRC), 1
// otherwise (a failed flash too). With no device open: nothing, 1.
int flashFirmware(FlashMode mode, const std::string& automaticPath = {});

// The "Firmware update" menu item.
void onFirmwareUpdate();
