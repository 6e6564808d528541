/*
 * Converts the console's typed texts into bytes and formats its log lines, with no state. Command
 * texts are read by parseHexBytes, and data texts by convertConsoleData with its escapes.
 * consoleRequestLine and consoleReplyLine build the logged request and reply.
 */
#include "core/console/console_text.h"

namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr int kNotHexHalf = 15;  // a non-hex character in an escape reads as all ones
constexpr uint8_t kSevenBits = 0x7F;
constexpr uint8_t kFirstPrintable = 32;

void appendHex(std::string& out, uint8_t byte)
{
    // Always uppercase digits.
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0x0F];
}

int escapeHalf(char c)
{
    const int value = hexDigitValue(c);
    // A bad half reads as 15: "\xG1" gives 0xF1.
    return value < 0 ? kNotHexHalf : value;
}

}  // namespace

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

int parseHexBytes(std::string_view text, int n, uint8_t* out)
{
    int complete = 0;
    for (size_t i = 0; complete < n && i < text.size(); ++i) {
        const int value = hexDigitValue(text[i]);
        if (value < 0)
            return -1;
        // Parity follows i because any non-hex character returns at once, so digits always pair
        // from the start. With "ABC" and n 2, out[1] gets 0xC0, but the result is 1.
        if (i % 2 == 0) {
            out[complete] = static_cast<uint8_t>(value << 4);
        } else {
            out[complete] = static_cast<uint8_t>(out[complete] | value);
            ++complete;
        }
    }
    return complete;
}

bool parseConsoleCommand(std::string_view commandText, uint8_t& command)
{
    // "A" completes no byte and "1G" returns -1; both mean no command.
    return parseHexBytes(commandText, 1, &command) == 1;
}

bool consoleTunnelSwitch(std::string_view commandText)
{
    return commandText.size() >= 3 && (commandText[2] == 'B' || commandText[2] == 'b');
}

int convertConsoleData(std::string_view dataText, std::span<uint8_t> out)
{
    size_t count = 0;
    const auto put = [&](uint8_t byte) {
        if (count == out.size())
            return false;
        out[count++] = byte;
        return true;
    };
    for (size_t i = 0; i < dataText.size(); ++i) {
        uint8_t byte = static_cast<uint8_t>(dataText[i]);
        if (dataText[i] == '\\') {
            // A trailing lone backslash adds nothing.
            if (i + 1 >= dataText.size())
                break;
            const char next = dataText[++i];
            if (next == 'x' || next == 'X') {
                // "\x" needs two more characters: "\x4" at the end adds nothing.
                if (i + 2 >= dataText.size())
                    break;
                byte = static_cast<uint8_t>(escapeHalf(dataText[i + 1]) * 16 + escapeHalf(dataText[i + 2]));
                i += 2;
            } else {
                byte = static_cast<uint8_t>(next);
            }
        }
        // Bytes already stored before the overflow stay in `out`.
        if (!put(byte))
            return -1;
    }
    return static_cast<int>(count);
}

std::string consoleRequestLine(std::string_view commandText, bool tunnel, std::string_view dataText)
{
    std::string line = "\\x";
    // substr copes with a text shorter than two characters.
    line += commandText.substr(0, 2);
    if (tunnel)
        line += 'B';
    line += ' ';
    line += dataText;
    line += '\n';
    return line;
}

std::string consoleReplyLine(const Response& response)
{
    const int length = response.dataLength();
    std::string line;
    // Reserves exactly the built length: 4 data bytes give 2+3+8+3+1+4+1+1 = 23.
    line.reserve(consoleReplyLineLength(static_cast<size_t>(length)));
    appendHex(line, response.code());
    line += " - ";
    for (int i = 0; i < length; ++i)
        appendHex(line, response.dataByte(i));
    line += " - \"";
    for (int i = 0; i < length; ++i) {
        // 0xC1 shows as 'A' and 0x0D as '?'.
        const auto c = static_cast<uint8_t>(response.dataByte(i) & kSevenBits);
        line += c < kFirstPrintable ? '?' : static_cast<char>(c);
    }
    line += "\"\n";
    return line;
}
