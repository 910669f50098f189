// Upper-casing by the user's locale, alike on every OS for the letters that matter.
#include "platform/Locale.h"

#include <gtest/gtest.h>

namespace k207::platform {
namespace {

TEST(Locale, UpperCasesLatinLettersAlike) {
    struct Case {
        Text text;
        Text upper;
    };
    const Case cases[] = {
        {u"", u""},
        {u"true On t", u"TRUE ON T"},
        {u"az@[`{", u"AZ@[`{"},             // the neighbours of a-z stay
        {u"àéîõøþ", u"ÀÉÎÕØÞ"},             // Latin-1
        {u"÷ßÿµª", u"÷ßŸµª"},               // no single upper-case letter for ß; µ and ª stay
        {u"ａｚｔｒｕｅ", u"ＡＺＴＲＵＥ"}, // full-width
        {u"１○真正あｱ", u"１○真正あｱ"},     // no case
        {u"\U0001F600", u"\U0001F600"},     // surrogates stay
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.upper.size()));
        EXPECT_EQ(UpperCase(c.text), c.upper);
    }
}

} // namespace
} // namespace k207::platform
