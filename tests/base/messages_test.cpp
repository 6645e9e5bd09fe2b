/*
 * Checks how the message language is chosen and that the message table is complete in both
 * languages. The choice is tested first as a pure function of four settings, then through the real
 * environment with the shared message functions. The last test walks the message ids and compares
 * the two formats of each, since a translation that takes different values would break formatting
 * in one language only.
 */
#include "base/messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/test_support.h"

namespace zelm {
namespace {

// One row of settings in order of precedence, matching the parameters of languageFromSettings. A
// null pointer stands for a variable that is not set, which is distinct from an empty one.
struct LanguageCase {
    const char* zelmLang;
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
};

TEST(Language, TheOverrideThenTheFirstLocaleVariableThatIsSetChooses) {
    // The first locale variable with a value decides alone, even if a later one disagrees: LC_ALL
    // "en_GB.UTF-8" gives English although LC_MESSAGES and LANG both say Japanese. Languages other
    // than Japanese give English.
    const LanguageCase cases[] = {
        {nullptr, nullptr, nullptr, nullptr, Language::English},
        {nullptr, nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, nullptr, nullptr, "C.UTF-8", Language::English},
        {nullptr, nullptr, "ja_JP.eucJP", "en_US.UTF-8", Language::Japanese},
        {nullptr, "en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {nullptr, "ja", nullptr, "en_US.UTF-8", Language::Japanese},
        {nullptr, "", "", "ja_JP.SJIS", Language::Japanese},  // empty values count as unset
        {nullptr, nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {"en", "ja_JP.UTF-8", nullptr, nullptr, Language::English},
        {"ja", nullptr, nullptr, "C", Language::Japanese},
        {"fr", nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},  // not a choice: the locale decides
        {"", "en_US", nullptr, nullptr, Language::English},
    };
    for (const LanguageCase& c : cases) {
        EXPECT_EQ(languageFromSettings(c.zelmLang, c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.zelmLang ? c.zelmLang : "-") << " " << (c.lcAll ? c.lcAll : "-") << " "
            << (c.lcMessages ? c.lcMessages : "-") << " " << (c.lang ? c.lang : "-");
    }
}

// Windows takes the user's UI language in place of the locale variables
// (tests/win32 checks that there).
#ifndef _WIN32
TEST(Language, TheEnvironmentChoosesTheTextsOfTheSharedMessages) {
    // These three outrank LANG, so they are cleared first; otherwise the settings of the machine
    // running the test could decide the result.
    const test::ScopedEnvironment noOverride("ZELM_LANG", nullptr);
    const test::ScopedEnvironment noAll("LC_ALL", nullptr);
    const test::ScopedEnvironment noMessages("LC_MESSAGES", nullptr);
    {
        const test::ScopedEnvironment lang("LANG", "ja_JP.UTF-8");
        EXPECT_EQ(test::rendered(cannotReadMessage("a.txt")), "a.txtが読み込めません");
        EXPECT_EQ(test::rendered(cannotWriteMessage("b.txt")), "b.txtに書き込めませんでした");
        EXPECT_EQ(test::rendered(notEnoughRoomMessage()), "容量が足りません");
    }
    {
        const test::ScopedEnvironment lang("LANG", "en_US.UTF-8");
        EXPECT_EQ(test::rendered(cannotReadMessage("a.txt")), "cannot read a.txt");
        EXPECT_EQ(test::rendered(cannotWriteMessage("b.txt")), "cannot write b.txt");
        EXPECT_EQ(test::rendered(notEnoughRoomMessage()), "not enough room");
        // LANG still says English here, so the Japanese text below shows both that the override
        // wins and that the language is not fixed at first use.
        const test::ScopedEnvironment override("ZELM_LANG", "ja");
        EXPECT_EQ(test::rendered(notEnoughRoomMessage()), "容量が足りません");
    }
}
#endif

TEST(Language, EveryTextHasBothFormsWithTheSameValues) {
    // The loop relies on the ids running from 0 without gaps up to Count_.
    for (int i = 0; i < static_cast<int>(MessageId::Count_); ++i) {
        const auto id = static_cast<MessageId>(i);
        const std::string japanese = messageFormat(id, Language::Japanese);
        const std::string english = messageFormat(id, Language::English);
        EXPECT_FALSE(japanese.empty()) << i;
        EXPECT_FALSE(english.empty()) << i;
        // English is plain ASCII; both forms take the same conversions.
        std::multiset<char> japaneseConversions, englishConversions;
        // Collects the conversion letters of a format. A multiset compares how often each occurs
        // but not their order, since a translation may place its values differently.
        auto conversions = [](const std::string& format, std::multiset<char>& out) {
            for (std::size_t at = 0; at < format.size(); ++at) {
                if (format[at] != '%') continue;
                std::size_t end = at + 1;
                // Skips position, width and length, so "%1$s" counts as "s" and "%lu" as "u". For
                // "%%" the second sign itself is recorded, and the scan resumes after it, so it
                // does not start another conversion.
                while (end < format.size() && std::string_view("0123456789$l").find(format[end]) != std::string::npos) {
                    ++end;
                }
                if (end < format.size()) out.insert(format[end]);
                at = end;
            }
        };
        conversions(japanese, japaneseConversions);
        conversions(english, englishConversions);
        EXPECT_EQ(japaneseConversions, englishConversions) << i << ": " << english;
        // Where plain char is signed, bytes from 0x80 up are negative and would pass the
        // comparison without the cast.
        for (char c : english) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << i;
    }
}

}  // namespace
}  // namespace zelm
