// A small JSON reader for the tests: the command line's JSON output is checked
// by its parsed values, not by its text, where the order of members is free.
// A document that is not valid JSON (or has anything after its value) reads
// as nothing.
#pragma once

#include <charconv>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A parsed value. The shared pointers make a Json cheap to copy, and copies of an array or object
// share one container. The accessors throw std::bad_variant_access when the value holds another
// kind.
struct Json {
    using Array = std::vector<Json>;
    using Object = std::map<std::string, Json>;
    std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<Array>, std::shared_ptr<Object>> value;

    bool isNull() const { return std::holds_alternative<std::nullptr_t>(value); }
    bool isObject() const { return std::holds_alternative<std::shared_ptr<Object>>(value); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(value); }
    bool boolean() const { return std::get<bool>(value); }
    double number() const { return std::get<double>(value); }
    const std::string& text() const { return std::get<std::string>(value); }
    const Array& array() const { return *std::get<std::shared_ptr<Array>>(value); }
    const Object& object() const { return *std::get<std::shared_ptr<Object>>(value); }
    // False for any non-object, instead of throwing.
    bool has(const std::string& key) const { return isObject() && object().count(key) > 0; }
    // The member `key` of an object (a test that asks for a missing one fails on the exception).
    const Json& operator[](const std::string& key) const { return object().at(key); }
    // at() throws std::out_of_range for an index past the end.
    const Json& operator[](size_t index) const { return array().at(index); }
};

namespace json_detail {

// Recursive-descent parser over a view of the text. at_ is the read position, and each read method
// advances it past what it took. The text must outlive the Reader.
class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {}

    std::optional<Json> document()
    {
        std::optional<Json> value = read();
        skipBlanks();
        // A value followed by anything but blanks is refused, so "1 2" reads as nothing.
        if (!value || at_ != text_.size())
            return std::nullopt;
        return value;
    }

private:
    void skipBlanks()
    {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' ||
                                      text_[at_] == '\r'))
            ++at_;
    }
    // Matches the word exactly at the current position, without skipping blanks, and consumes it
    // only on a match.
    bool take(std::string_view word)
    {
        if (text_.substr(at_, word.size()) != word)
            return false;
        at_ += word.size();
        return true;
    }
    std::optional<Json> read()
    {
        skipBlanks();
        if (at_ >= text_.size())
            return std::nullopt;
        const char c = text_[at_];
        if (c == '{')
            return object();
        if (c == '[')
            return array();
        if (c == '"') {
            std::optional<std::string> s = string();
            if (!s)
                return std::nullopt;
            return Json{*s};
        }
        if (take("true"))
            return Json{true};
        if (take("false"))
            return Json{false};
        if (take("null"))
            return Json{nullptr};
        // Anything that does not start an object, array, string or keyword is tried as a number; a
        // character outside the number set gives nothing.
        return number();
    }
    std::optional<Json> number()
    {
        const size_t start = at_;
        // Takes the longest run of sign, digit, point and exponent characters, and from_chars must
        // then use all of it. "1-2" stops at the minus and is refused, and "+1" is refused because
        // from_chars takes no leading plus.
        while (at_ < text_.size() && std::string_view("+-0123456789.eE").find(text_[at_]) != std::string_view::npos)
            ++at_;
        if (at_ == start)
            return std::nullopt;
        // from_chars reads a point whatever the locale a test has set.
        double value = 0;
        const char* first = text_.data() + start;
        const char* last = text_.data() + at_;
        const auto [end, error] = std::from_chars(first, last, value);
        if (error != std::errc() || end != last)
            return std::nullopt;
        return Json{value};
    }
    std::optional<std::string> string()
    {
        std::string out;
        ++at_;  // the opening quote
        while (at_ < text_.size()) {
            const char c = text_[at_++];
            if (c == '"')
                return out;
            // Raw control characters must be escaped.
            if (static_cast<unsigned char>(c) < 0x20)
                return std::nullopt;
            if (c != '\\') {
                out += c;
                continue;
            }
            if (at_ >= text_.size())
                return std::nullopt;
            const char e = text_[at_++];
            switch (e) {
            case '"': case '\\': case '/': out += e; break;
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'u': {
                // Exactly four hex digits must follow; they are checked before stoul so that it
                // cannot throw.
                if (at_ + 4 > text_.size() ||
                    text_.substr(at_, 4).find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos)
                    return std::nullopt;
                const unsigned code = static_cast<unsigned>(std::stoul(std::string(text_.substr(at_, 4)), nullptr, 16));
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
            default: return std::nullopt;
            }
        }
        // Text that ends before the closing quote reads as nothing.
        return std::nullopt;
    }
    std::optional<Json> array()
    {
        auto items = std::make_shared<Json::Array>();
        ++at_;
        skipBlanks();
        // An empty array. A "]" right after a comma is instead read as a value and refused, so
        // trailing commas fail.
        if (take("]"))
            return Json{items};
        for (;;) {
            std::optional<Json> item = read();
            if (!item)
                return std::nullopt;
            items->push_back(*item);
            skipBlanks();
            if (take("]"))
                return Json{items};
            if (!take(","))
                return std::nullopt;
        }
    }
    std::optional<Json> object()
    {
        auto members = std::make_shared<Json::Object>();
        ++at_;
        skipBlanks();
        if (take("}"))
            return Json{members};
        for (;;) {
            skipBlanks();
            // Keys must be strings; a bare word, or a trailing comma before "}", fails here.
            if (at_ >= text_.size() || text_[at_] != '"')
                return std::nullopt;
            std::optional<std::string> key = string();
            skipBlanks();
            if (!key || !take(":"))
                return std::nullopt;
            std::optional<Json> member = read();
            if (!member || members->count(*key))  // a repeated key is a fault of the writer
                return std::nullopt;
            (*members)[*key] = *member;
            skipBlanks();
            if (take("}"))
                return Json{members};
            if (!take(","))
                return std::nullopt;
        }
    }

    // A view only: strings are copied into the result, so parsed values outlive the text.
    std::string_view text_;
    size_t at_ = 0;
};

}  // namespace json_detail

// Parses the whole text; gives nothing unless it is exactly one JSON value with optional blanks
// around it.
inline std::optional<Json> parseJson(std::string_view text)
{
    return json_detail::Reader(text).document();
}
