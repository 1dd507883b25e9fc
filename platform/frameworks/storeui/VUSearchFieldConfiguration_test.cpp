/*
 * Runs a table of dictionaries through a configuration already holding "kept", so a skipped value
 * shows as that text surviving and a loaded one as its replacement.
 */
#include "platform/frameworks/storeui/VUSearchFieldConfiguration.h"

#include <gtest/gtest.h>

TEST(VUSearchFieldConfiguration, LoadsThePlaceholderItIsGivenAndBoundsIt) {
    const std::string accented = "é";  // two bytes
    // 255 one-byte letters put the two-byte é across the 256-byte limit: index 256 is its second
    // byte, so the cut falls back to 255 and drops the whole character.
    std::string longText(VUSearchFieldConfiguration::kMaximumPlaceholderBytes - 1, 'a');
    longText += accented + "tail";
    struct Case {
        OBDictionary dictionary;
        std::string placeholder;
    };
    const Case cases[] = {
        {{{"placeholder", OBValue("Search Store")}}, "Search Store"},
        {{{"placeholder", OBValue(int64_t(7))}}, "kept"},  // the wrong kind is skipped
        {{}, "kept"},
        {{{"placeholder", OBValue(longText)}}, std::string(VUSearchFieldConfiguration::kMaximumPlaceholderBytes - 1, 'a')},
    };
    for (const Case& c : cases) {
        Ref<VUSearchFieldConfiguration> configuration = VUSearchFieldConfiguration::defaultConfigurationWithClientInterface(nullptr);
        EXPECT_EQ(configuration->placeholder(), "");
        configuration->setPlaceholder("kept");
        configuration->loadFromDictionary(c.dictionary);
        EXPECT_EQ(configuration->placeholder(), c.placeholder) << "cut before the character, never inside it";
    }
}
