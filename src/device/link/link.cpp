/*
 * Keeps the one HID handle, the frame receiver and the last decoded response in the current
 * session's link part. linkSend encodes a frame as text and writes it in pieces. linkExchange
 * polls, then reads reports until a frame completes and decodes, skipping the poll when a further
 * frame is already buffered. Device text frames go to the sink or the log, and reading continues.
 * A failed write closes the link; a failed read does not. The stop check makes send and exchange
 * fail without touching the device.
 */
#include "device/link/link.h"

#include <utility>

#include "core/console/log.h"
#include "device/link/session_parts.h"
#include "platform/clock.h"
#include "device/link/link_handle.h"

namespace {

LinkPart& link()
{
    return currentSession().parts().link;
}

bool stopped()
{
    // With no check set, nothing is ever stopped.
    return link().stopCheck && link().stopCheck();
}

bool writeReport(const OutputReport& report, size_t needed)
{
    const int written = hid_write(link().handle.get(), report.data(), report.size());
    // Success when at least `needed` bytes were written, since the system may count the report
    // number as well.
    return written >= static_cast<int>(needed);
}

}  // namespace

void linkOpen(HidHandle device)
{
    link().handle = std::move(device);
}

HidHandle linkTakeOver()
{
    return std::move(link().handle);
}

bool linkIsOpen()
{
    return link().handle != nullptr;
}

void linkClose()
{
    link().handle.reset();
}

bool linkSend(uint8_t code, const uint8_t* data, size_t length)
{
    if (!linkIsOpen() || stopped())
        return false;
    char text[kFrameTextCapacity];
    const size_t textLength = encodeFrameText(code, data, length, text);
    // Zero means the data did not fit a frame; nothing is written.
    if (textLength == 0)
        return false;
    const size_t pieces = framePieceCount(textLength);
    for (size_t i = 0; i < pieces; ++i) {
        // A failed piece closes the link; pieces already written stay sent.
        if (!writeReport(framePieceReport(text, textLength, i), kOutputReportSize)) {
            linkClose();
            return false;
        }
    }
    return true;
}

int linkPoll()
{
    if (!linkIsOpen())
        return 0;
    // A poll is accepted with 8 bytes written; hidraw reports 9 for a full one.
    if (!writeReport(pollReport(), kInputReportSize)) {
        linkClose();
        return -1;
    }
    platformSleepMilliseconds(kPollSettleMs);
    return 0;
}

int linkReceive()
{
    LinkPart& state = link();
    // Only reads count toward the 1024 limit; frames decoded from buffered text do not.
    for (int reports = 0; reports < kMaxReportsPerReceive;) {
        if (!state.handle)
            return 0;
        // A frame already buffered from earlier reports is decoded without reading again.
        if (!state.receiver.takePending()) {
            InputReport report{};
            const int got = hid_read_timeout(state.handle.get(), report.data(), report.size(), kReadTimeoutMs);
            // Anything shorter than a full 8-byte report, including a 25 ms time-out, ends the
            // receive with no frame.
            if (got < static_cast<int>(kInputReportSize))
                return 0;  // a time-out or a failed read leaves the link open
            ++reports;
            const FrameReceiver::Feed fed = state.receiver.feedReport(report.data());
            if (fed == FrameReceiver::Feed::Overflow)
                return 0;
            if (fed != FrameReceiver::Feed::Complete)
                continue;
        }
        // A frame that does not decode is dropped, and reading goes on.
        if (!state.receiver.decode(state.response))
            continue;
        // Device text never counts as the answer: it is handed on and the loop reads the next
        // frame.
        if (state.response.code() == kTextMessageCode) {
            const auto* text = state.response.data();
            const auto length = static_cast<size_t>(state.response.dataLength());
            if (state.deviceText)
                state.deviceText(text, length);
            else
                appendLogEntry(text, length, LogDirection::Received);
            continue;
        }
        return 1;
    }
    return 0;
}

int linkExchange()
{
    if (stopped())
        return 0;
    // A buffered frame needs no poll; polling would ask for another one.
    if (link().receiver.pending())
        return linkReceive();
    if (linkPoll() != 0)
        return 0;
    return linkReceive();
}

const Response& linkResponse()
{
    return link().response;
}

void linkForgetResponseCode()
{
    // Byte 1 is where the response code is read from, so zero there makes code() read 0.
    link().response.bytes[1] = 0;
}

bool linkRxPending()
{
    return link().receiver.pending();
}

void linkSetDeviceTextSink(DeviceTextSink sink)
{
    link().deviceText = sink;
}

void linkSetStopCheck(LinkStopCheck check)
{
    link().stopCheck = check;
}
