// A small JSON reader for checking what the command line prints: the tests
// compare parsed values, not whole documents, where the order of members is
// free. Strict enough to refuse what a JSON tool would refuse (trailing commas,
// bare words, unescaped control characters); numbers are kept as doubles.
#pragma once

#include <cctype>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A parsed value held as a tagged record: kind tells which field holds it, and the others keep
// their defaults. Nested values are held by value, so copying one copies the whole tree.
struct JsonValue {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string text;
    std::vector<JsonValue> items;
    std::map<std::string, JsonValue> members;

    // False for anything but an object, because only objects fill members.
    bool has(const std::string& key) const { return members.count(key) != 0; }
    // at() throws std::out_of_range for a missing key or index.
    const JsonValue& operator[](const std::string& key) const { return members.at(key); }
    const JsonValue& operator[](size_t index) const { return items.at(index); }
};

// Recursive-descent parser. A reader exists only inside parse(), and each one starts at position
// zero.
class JsonReader {
public:
    // The one value the text holds, with only white space around it.
    static std::optional<JsonValue> parse(std::string_view text)
    {
        JsonReader reader(text);
        JsonValue value;
        if (!reader.value(value, 0))
            return std::nullopt;
        reader.space();
        if (reader.at_ != text.size())
            return std::nullopt;
        return value;
    }

    // One value per non-empty line, as a stream of JSON lines.
    static std::optional<std::vector<JsonValue>> parseLines(std::string_view text)
    {
        std::vector<JsonValue> values;
        size_t start = 0;
        // For "{}\n\n[1]\n" the blank middle line is skipped and two values result; one bad line
        // makes the whole result nothing.
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos)
                end = text.size();
            const std::string_view line = text.substr(start, end - start);
            if (line.find_first_not_of(" \t\r") != std::string_view::npos) {
                auto value = parse(line);
                if (!value)
                    return std::nullopt;
                values.push_back(*value);
            }
            start = end + 1;
        }
        return values;
    }

private:
    // Values nested deeper than this are refused, which bounds the recursion of value().
    static constexpr int kMaxDepth = 64;
    explicit JsonReader(std::string_view text) : text_(text) {}

    void space()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                      text_[at_] == '\r'))
            ++at_;
    }
    // Skips blanks before matching, unlike word(), which matches at the current position.
    bool take(char c)
    {
        space();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    bool word(std::string_view w)
    {
        if (text_.substr(at_, w.size()) != w)
            return false;
        at_ += w.size();
        return true;
    }
    // Appends the decoded text to out, which the caller passes empty. It starts by taking the
    // opening quote, so blanks before the quote are allowed.
    bool string(std::string& out)
    {
        if (!take('"'))
            return false;
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return true;
            if (static_cast<unsigned char>(c) < 0x20)
                return false;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return false;
            const char e = text_[at_++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (at_ + 4 > text_.size())
                    return false;
                const std::string hex(text_.substr(at_, 4));
                char* end = nullptr;
                const long code = std::strtol(hex.c_str(), &end, 16);
                // strtol must have used all four characters, so "12G4" stops at G and is refused.
                if (end != hex.c_str() + 4)
                    return false;
                at_ += 4;
                if (code < 0x80) {
                    out += static_cast<char>(code);
                } else if (code < 0x800) {
                    out += static_cast<char>(0xC0 | (code >> 6));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    out += static_cast<char>(0xE0 | (code >> 12));
                    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    out += static_cast<char>(0x80 | (code & 0x3F));
                }
                break;
            }
            default: return false;
            }
        }
        return false;
    }
    bool value(JsonValue& out, int depth)
    {
        // The top value has depth 0, and each array or object adds one.
        if (depth > kMaxDepth)
            return false;
        space();
        if (at_ >= text_.size())
            return false;
        const char c = text_[at_];
        if (c == '"') {
            out.kind = JsonValue::Kind::String;
            return string(out.text);
        }
        if (c == '{') {
            ++at_;
            out.kind = JsonValue::Kind::Object;
            if (take('}'))
                return true;
            // Members are read while a comma follows. In {"a":1,} the comma leads string() to meet
            // "}" and fail, so trailing commas are refused.
            do {
                std::string key;
                JsonValue member;
                if (!string(key) || !take(':') || !value(member, depth + 1))
                    return false;
                // A repeated key replaces the earlier value.
                out.members[key] = member;
            } while (take(','));
            return take('}');
        }
        if (c == '[') {
            ++at_;
            out.kind = JsonValue::Kind::Array;
            if (take(']'))
                return true;
            do {
                JsonValue item;
                if (!value(item, depth + 1))
                    return false;
                out.items.push_back(item);
            } while (take(','));
            return take(']');
        }
        if (word("true") || word("false")) {
            out.kind = JsonValue::Kind::Bool;
            // Only "true" ends in "ue"; "false" ends in "se".
            out.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return true;
        }
        if (word("null")) {
            out.kind = JsonValue::Kind::Null;
            return true;
        }
        const size_t start = at_;
        if (at_ < text_.size() && text_[at_] == '-')
            ++at_;
        // A digit must come first, after an optional minus, so ".5" and "+1" are refused.
        if (at_ >= text_.size() || !std::isdigit(static_cast<unsigned char>(text_[at_])))
            return false;
        while (at_ < text_.size() && (std::isdigit(static_cast<unsigned char>(text_[at_])) || text_[at_] == '.' ||
                                      text_[at_] == 'e' || text_[at_] == 'E' || text_[at_] == '+' ||
                                      text_[at_] == '-'))
            ++at_;
        const std::string number(text_.substr(start, at_ - start));
        char* end = nullptr;
        out.kind = JsonValue::Kind::Number;
        out.number = std::strtod(number.c_str(), &end);
        // strtod must consume the whole run: "1-2" stops at the minus and fails, while "1e5" reads
        // as 100000.
        return end == number.c_str() + number.size();
    }

    std::string_view text_;
    size_t at_ = 0;
};
