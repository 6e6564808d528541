// The in-memory log: console traffic and the text messages the device sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class LogDirection { Sent, Received };

// Appends one entry (the bytes of a console line or of a device text message).
void appendLogEntry(const uint8_t* bytes, size_t count, LogDirection direction);

// Everything logged so far.
const std::string& logText();
void clearLog();
