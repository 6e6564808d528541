/*
 * Builds the module write that carries a tunnel request line, checks the device frames that answer
 * module writes and reads, and judges the reply line a read brings back. Both directions end their
 * line in the same CRC-8, written as two upper-case hex digits. buildTunnelWrite hex-encodes the
 * command, copies the payload and appends the CRC of those bytes and a line feed. parseTunnelReply
 * recomputes the CRC over the reply and compares it as text. A read reply's first four data bytes
 * have the write acknowledgement's layout, followed by a count and the bytes.
 */
#include "core/radio/tunnel_line.h"

#include <cstring>

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr uint8_t kCrcPolynomial = 0x8C;  // x^8 + x^5 + x^4 + 1, reflected
constexpr size_t kCrcDigits = 2;

// Writes two ASCII hex digits, high nibble first: 0x5A gives '5' then 'A'.
void putHex(uint8_t value, uint8_t* out)
{
    out[0] = static_cast<uint8_t>(kHexDigits[value >> 4]);
    out[1] = static_cast<uint8_t>(kHexDigits[value & 0x0F]);
}

}  // namespace

// Processes each byte least significant bit first. For each bit, the low bit of crc XOR byte
// decides whether the polynomial is XORed in after the shift right.
uint8_t moduleCrc8(const uint8_t* bytes, size_t length)
{
    uint8_t crc = 0;
    const size_t counted = length % 256;
    for (size_t i = 0; i < counted; ++i) {
        uint8_t byte = bytes[i];
        for (int bit = 0; bit < 8; ++bit) {
            const bool low = ((crc ^ byte) & 0x01) != 0;
            crc = static_cast<uint8_t>(crc >> 1);
            if (low)
                crc ^= kCrcPolynomial;
            byte = static_cast<uint8_t>(byte >> 1);
        }
    }
    return crc;
}

size_t buildTunnelWrite(uint8_t command, const char* payload, size_t payloadLength, ModuleWriteBytes& out)
{
    // Checked before anything is written, so a refused call leaves `out` untouched.
    if (payloadLength > kMaxTunnelPayload || (payloadLength > 0 && payload == nullptr))
        return 0;
    const size_t lineLength = payloadLength + kLineOverhead;
    out[0] = kModuleAppAddress;
    out[1] = module_op::WriteData;
    // For command 0x05 and payload "AB" (n = 2): lineLength 7, and the frame data is 0x30 0xBB 7
    // 0xFF '0' '5' 'A' 'B' K K '\n', 11 bytes.
    out[2] = static_cast<uint8_t>(lineLength);
    out[3] = kModuleWriteFiller;
    uint8_t* line = out.data() + kModuleWriteHeader;
    // The line starts at data index 4, right after the four header bytes.
    putHex(command, line);
    if (payloadLength > 0)
        std::memcpy(line + 2, payload, payloadLength);
    // The CRC covers the two command digits and the payload (n + 2 bytes), not the line feed.
    putHex(moduleCrc8(line, payloadLength + 2), line + 2 + payloadLength);
    line[lineLength - 1] = '\n';
    return kModuleWriteHeader + lineLength;
}

bool isModuleWriteAck(const Response& frame, uint8_t address, uint8_t operation, uint8_t count)
{
    // Only the first four data bytes are compared; anything after them is not looked at here.
    return frame.code() == 1 && frame.dataLength() >= 4 && frame.dataByte(0) == address &&
           frame.dataByte(1) == operation && frame.dataByte(2) == count && frame.dataByte(3) == kModuleAckOk;
}

bool isModuleReadReply(const Response& frame, uint8_t address, uint8_t operation, uint8_t maxCount)
{
    // A read reply's first four data bytes follow the acknowledgement's layout, with the requested
    // maximum in the count's place.
    return isModuleWriteAck(frame, address, operation, maxCount);
}

// Does not check the first four data bytes itself; it only reads the count at index 4 and the
// bytes that follow it.
int takeModuleReadBytes(const Response& frame, uint8_t maxCount, uint8_t* out)
{
    constexpr int kCountAt = 4;  // data index of the actual count
    if (frame.dataLength() <= kCountAt)
        return -1;
    const int count = frame.dataByte(kCountAt);
    // With 8 data bytes and count 3, 4 + 1 + 3 = 8 fits; count 4 would need 9 and is refused.
    if (count > maxCount || kCountAt + 1 + count > frame.dataLength())
        return -1;
    std::memcpy(out, frame.data() + kCountAt + 1, static_cast<size_t>(count));
    return count;
}

bool parseTunnelReply(uint8_t command, const uint8_t* bytes, size_t count, char (&reply)[kTunnelReplyCapacity])
{
    // Cleared first, so every refusal leaves an empty string.
    reply[0] = '\0';
    if (count > kModuleReadMax)
        return false;
    size_t end = count;  // index of the last line feed
    // After this loop, `end` is one past the last line feed, or 0 when there is none.
    while (end > 0 && bytes[end - 1] != '\n')
        --end;
    if (end == 0)
        return false;
    const size_t lineEnd = end - 1;
    size_t lineStart = lineEnd;
    // Steps back to just after the previous line feed, or to index 0. For 10 bytes ending
    // "05e0KK\n" with an earlier LF at index 2, lineEnd is 9, lineStart 3 and length 6.
    while (lineStart > 0 && bytes[lineStart - 1] != '\n')
        --lineStart;
    const uint8_t* line = bytes + lineStart;
    const size_t length = lineEnd - lineStart;
    if (length < kReplyHeadChars + kCrcDigits)
        return false;

    // This is the echo, 'e', status and payload, without the CRC digits. Because count is at most
    // kModuleReadMax and the line feed is excluded, checked is at most 31, which leaves room for
    // the NUL in `reply`.
    const size_t checked = length - kCrcDigits;
    uint8_t crcDigits[kCrcDigits];
    putHex(moduleCrc8(line, checked), crcDigits);
    uint8_t echo[2];
    putHex(command, echo);
    // The CRC is compared as hex text, so lower-case digits in the reply are refused.
    if (std::memcmp(crcDigits, line + checked, kCrcDigits) != 0 || std::memcmp(echo, line, 2) != 0 ||
        line[2] != 'e' || line[3] == kRepeatStatus)
        return false;

    std::memcpy(reply, line, checked);
    reply[checked] = '\0';
    return true;
}
