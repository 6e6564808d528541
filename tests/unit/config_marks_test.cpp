#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/config/marks.h"

TEST(ConfigMarks, IntegerValueOfText)
{
    struct Case {
        std::string text;
        int32_t value;
    };
    const Case cases[] = {
        {"007", 7},
        {"  -12x", -12},
        {"", 0},
        {"abc", 0},
        {"+5", 5},
        {"\t\n 42", 42},
        {"-", 0},
        {"- 5", 0},
        {"12 34", 12},
        {"73916", 73916},
        {"2147483647", INT32_MAX},
        {"-2147483648", INT32_MIN},
        {"2147483648", INT32_MAX},
        {"4294967302", INT32_MAX},  // would wrap to 6 in 32 bits
        {std::string(40, '9'), INT32_MAX},
        {"-" + std::string(40, '9'), INT32_MIN},
        {std::string(40, '0') + "12", 12},  // leading zeros do not count towards the limit
    };
    for (const Case& c : cases)
        EXPECT_EQ(integerValueOfText(c.text), c.value) << '"' << c.text << '"';
}

TEST(ConfigMarks, FieldDecisions)
{
    // Lists: nothing chosen matches -1, or the 0xFF it is stored as.
    EXPECT_FALSE(listMarked(2, 2));
    EXPECT_TRUE(listMarked(0, 2));
    EXPECT_TRUE(listMarked(kNothingChosen, 0));
    EXPECT_FALSE(listMarked(kNothingChosen, -1));
    EXPECT_FALSE(listMarked(kNothingChosen, 0xFF));
    EXPECT_TRUE(listMarked(kNothingChosen, 4));  // an option the list lacks would be written as 0xFF
    EXPECT_TRUE(listMarked(2, 0xFF));

    EXPECT_FALSE(numericEntryMarked("007", 7));
    EXPECT_FALSE(numericEntryMarked("", 0));
    EXPECT_TRUE(numericEntryMarked("73917", 73916));

    EXPECT_FALSE(textEntryMarked("12.5", "12.5"));
    EXPECT_TRUE(textEntryMarked("12.50", "12.5"));
    EXPECT_TRUE(textEntryMarked("+48 1", "+481"));

    EXPECT_FALSE(flagMarked(true, 1));
    EXPECT_FALSE(flagMarked(false, 0));
    EXPECT_TRUE(flagMarked(true, 0));
    EXPECT_TRUE(flagMarked(false, 1));
}

TEST(ConfigMarks, GroupValues)
{
    const bool countTwo[] = {false, false, true, false};
    const bool none[] = {false, false, false};
    const bool yes[] = {false, true};
    EXPECT_EQ(groupValue(countTwo), 2);
    EXPECT_EQ(groupValue(none), 0);
    EXPECT_EQ(groupValue(yes), 1);
    EXPECT_TRUE(groupMarked(groupValue(countTwo), 3));
    EXPECT_FALSE(groupMarked(groupValue(yes), 1));
}

TEST(ConfigMarks, PhoneEntryApForcesSms)
{
    // AP on: SMS is on and greyed, compared as on.
    PhoneEntryMarks marks = phoneEntryMarks({false, false, true, "+48"}, 0, 1, 1, "+48");
    EXPECT_TRUE(marks.smsForcedOn);
    EXPECT_FALSE(marks.smsSensitive);
    EXPECT_FALSE(marks.any());

    // AP off again: SMS is free and keeps its own state.
    marks = phoneEntryMarks({false, true, false, "+48"}, 0, 1, 1, "+48");
    EXPECT_FALSE(marks.smsForcedOn);
    EXPECT_TRUE(marks.smsSensitive);
    EXPECT_TRUE(marks.ap);
    EXPECT_FALSE(marks.sms);

    marks = phoneEntryMarks({true, false, false, "+481"}, 0, 0, 0, "+48");
    EXPECT_TRUE(marks.tel);
    EXPECT_TRUE(marks.number);
    EXPECT_FALSE(marks.sms);
    EXPECT_FALSE(marks.ap);
}

TEST(ConfigMarks, UndoneEditLeavesWriteMarked)
{
    clearWriteButtonMark();
    EXPECT_FALSE(noteMark(numericEntryMarked("7", 7)));
    EXPECT_FALSE(writeButtonMarked());

    // Typing a new value marks the field and "Write" ...
    EXPECT_TRUE(noteMark(numericEntryMarked("8", 7)));
    EXPECT_TRUE(writeButtonMarked());
    // ... typing the old value back unmarks the field but not "Write".
    EXPECT_FALSE(noteMark(numericEntryMarked("7", 7)));
    EXPECT_TRUE(writeButtonMarked());

    // Only the complete refresh clears it.
    clearWriteButtonMark();
    EXPECT_FALSE(writeButtonMarked());
}
