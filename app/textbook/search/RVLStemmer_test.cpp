/*
 * Runs a table of words through one real stemmer, covering plain forms, an accented word and the
 * inputs that give an empty stem.
 */
#include "app/textbook/search/RVLStemmer.h"

#include <gtest/gtest.h>

TEST(RVLStemmer, StemsEnglishWordsAndGivesNoneForWhatItCannotStem) {
    Ref<RVLStemmer> stemmer = RVLStemmer::makeWithLocale("fr_FR");  // the locale is not read
    // Asserted rather than expected, because the lines below dereference the stemmer.
    ASSERT_TRUE(stemmer);
    struct Case {
        const char* word;
        const char* stem;
    } cases[] = {
        {"running", "run"},     {"searches", "search"}, {"photons", "photon"}, {"photon", "photon"},
        {"reaction", "reaction"}, {"xyzzyphoton", "xyzzyphoton"}, {"caf\xC3\xA9s", "caf\xC3\xA9"},
        {"", ""},                 // an empty word has no stem
        {"\xFF\xFEwords", ""},    // not UTF-8
    };
    for (const Case& c : cases) EXPECT_EQ(stemmer->stemWord(c.word), c.stem) << c.word;
    // The second name has to give the same stems.
    EXPECT_EQ(stemmer->newStemmedWord("lights"), "light");
}
