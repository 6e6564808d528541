// The HID link to the device: the one open handle, the frame sender, the poll,
// the receiver and the shared response buffer every part of the program reads.
//
// Reports: 9 bytes go out per write (report number 0, piece header, 7
// characters); 8 bytes come in per read (piece header, 7 characters).
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/link/frame.h"

constexpr int kReadTimeoutMs = 25;  // one input report
constexpr unsigned kPollSettleMs = 10;  // the device needs this after a poll before it answers
// A device that keeps sending reports without ever finishing a frame, or that
// sends text messages without end, must not keep one receive going forever.
constexpr int kMaxReportsPerReceive = 1024;

bool linkIsOpen();
// hid_close on the handle, and the link is empty.
void linkClose();

// Encodes and sends one frame. False when no device is open, when the data does
// not fit a frame (more than kMaxFrameData bytes; nothing is sent), or when a
// write failed (the link is then closed).
bool linkSend(uint8_t code, const uint8_t* data, size_t length);
// Sends the poll report and waits 10 ms. 0 = sent (or no device), -1 = the write
// failed and the link was closed.
int linkPoll();
// Collects and decodes one frame into the response buffer. 1 = a frame, 0 = none.
int linkReceive();
// Poll then receive, or receive at once when a further frame is buffered.
int linkExchange();

// The last frame decoded.
const Response& linkResponse();
// Makes the response code read 0, so a pass without a frame does not see an old one.
void linkForgetResponseCode();
// Text of a further frame is buffered (the next exchange needs no poll).
bool linkRxPending();

// A stop asked for from outside the procedure under way (the command line's
// second Ctrl+C). While `check` returns true, linkSend and linkExchange leave
// the device alone and fail (false, 0) as if it did not answer, so that every
// wait ends at once and the procedure returns through its own failure path;
// a frame already going out is finished first. The link stays open: once the
// check is lifted (nullptr: never stopped), the caller hands the device back.
// Where the text messages the device sends (response code 255) go: by
// default into the program's log, which the console shows. A unit of a
// station, on a thread of its own, gives them somewhere else.
using DeviceTextSink = void (*)(const uint8_t* bytes, size_t count);
void linkSetDeviceTextSink(DeviceTextSink sink);

using LinkStopCheck = bool (*)();
void linkSetStopCheck(LinkStopCheck check);
