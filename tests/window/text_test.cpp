#include "window/text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace flarecal {
namespace {

TEST(TextCharacters, Latin1TextsAndNamesBeyondIt)
{
    struct Case {
        std::string text;
        std::u32string characters;
    };
    const std::vector<Case> cases{
        {"Horn", U"Horn"},
        {"Caf\xe9 \xb5m", U"Caf\u00e9 \u00b5m"},                    // ISO 8859-1, as records keep it
        {"\xe6\xb8\xac\xe5\xae\x9a_\xe3\x83\x9b.frd", U"\u6e2c\u5b9a_\u30db.frd"},  // a UTF-8 file name
        {"\xc3\xa9t\xc3\xa9", U"\u00c3\u00a9t\u00c3\u00a9"},     // valid UTF-8, but nothing beyond Latin-1
        {"\xe6\xb8", U"\u00e6\u00b8"},                            // UTF-8 cut short is not UTF-8
    };
    for (const Case &c : cases) {
        EXPECT_EQ(TextCharacters(c.text), c.characters) << c.text;
        EXPECT_EQ(TextCharacters(TextOf(c.characters)), c.characters) << c.text;
    }
    EXPECT_EQ(TextOf(U"Caf\u00e9"), "Caf\xe9");
    EXPECT_EQ(TextAsUtf8("Caf\xe9"), "Caf\xc3\xa9");
}

}  // namespace
}  // namespace flarecal
