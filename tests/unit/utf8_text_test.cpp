#include <gtest/gtest.h>

#include <string>

#include "core/i18n/utf8_text.h"
#include "support/case_names.h"

namespace {

// Text from outside shown by the toolkit: valid UTF-8 passes untouched, every
// byte that is not part of a valid character becomes U+FFFD ("\xEF\xBF\xBD").
// The .cfg reader's byte limit is tested with the file.
struct TextCase {
    const char* what;
    std::string received;
    std::string shown;
};

class Utf8Text : public testing::TestWithParam<TextCase> {};

TEST_P(Utf8Text, ShownAsValidUtf8)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(validUtf8(c.received), c.shown);
}

const std::string kBad = "\xEF\xBF\xBD";

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Text,
    testing::Values(
        TextCase{"empty", "", ""},
        TextCase{"plain ASCII", "C47F510B5E3C", "C47F510B5E3C"},
        TextCase{"two, three and four byte characters", "\xC5\xBC\xE2\x82\xAC\xF0\x9F\x9A\x97",
                 "\xC5\xBC\xE2\x82\xAC\xF0\x9F\x9A\x97"},
        TextCase{"highest code point", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        TextCase{"Latin-1 byte", "Caf\xE9", "Caf" + kBad},
        TextCase{"lone continuation byte", "a\x80z", "a" + kBad + "z"},
        TextCase{"byte FF", "\xFF", kBad},
        TextCase{"character cut at the end", "ok\xE2\x82", "ok" + kBad + kBad},
        TextCase{"lead byte before ASCII", "\xC5x", kBad + "x"},
        TextCase{"overlong slash", "\xC0\xAF", kBad + kBad},
        TextCase{"overlong three bytes", "\xE0\x80\xAF", kBad + kBad + kBad},
        TextCase{"surrogate", "\xED\xA0\x80", kBad + kBad + kBad},
        TextCase{"above the last code point", "\xF4\x90\x80\x80", kBad + kBad + kBad + kBad},
        TextCase{"lead byte F5", "\xF5\x80\x80\x80", kBad + kBad + kBad + kBad},
        TextCase{"replacement character itself", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<TextCase>& info) { return caseName(info.param.what); });

}  // namespace
