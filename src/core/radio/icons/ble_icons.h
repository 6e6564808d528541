// The module window's 35 icons as inline GdkPixbuf data (RGBA, 8 bits per
// sample, run-length encoded), drawn by make_ble_icons.py beside this file.
// No GTK here: the window turns the data into pixbufs.
#pragma once

#include <cstddef>
#include <cstdint>

enum class BleIcon : int {
    Android, Apple, Joker, Remote, Speaker, Unknown,                       // 33 x 33
    Battery0, Battery1, Battery2, Battery3, Battery4, Battery5,            // 53 x 25
    Signal0, Signal1, Signal2, Signal3, Signal4,                           // 58 x 33
    Unlock0, Unlock1, Unlock2, Lock0, Lock1, Lock2, Bell0, Bell1, Bell2,   // buttons 33 x 33: idle,
    Boot0, Boot1, Boot2, Bars0, Bars1, Bars2,                              // pressed, pressed-alternate
    Power0, Power1, Power2,                                                // a joker's button 0
    Count,
};
constexpr int kBleIconCount = static_cast<int>(BleIcon::Count);

struct InlineIcon {
    const uint8_t* data;
    size_t size;
    int width;
    int height;
    const char* name;  // the enumerator's name, also the image widget's name
};

const InlineIcon& inlineIcon(BleIcon icon);
