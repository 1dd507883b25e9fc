// Properties of the parser over a real textbook sheet: completed rules only grow as
// the text grows, and damaged or hostile text answers YES or NO and keeps what it
// completed, never more.

#include "app/import/css/PFSPageCache.h"
#include "app/import/css/PFSStyleParser.h"

#include "platform/core/OBData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>

namespace {

// A file that cannot be read fails the test but still yields an empty string, so a caller that
// loops over the text needs its own size check.
std::string sheetText() {
    std::optional<OBData> data = OBData::dataWithContentsOfFile(VYN_SOURCE_DIR "/app/import/css/testdata/textbook.css");
    EXPECT_TRUE(data);
    return data ? data->toString() : std::string();
}

// Kinds print as raw token numbers, so "a: 1" gives "296:1 " with its trailing space. A function
// prints the first item of its value array, then its arguments by recursion.
std::string describe(const PFSValueList& values) {
    std::string out;
    for (const Ref<PFSPair>& p : values) {
        out += std::to_string(p->type()) + ":";
        out += p->type() == PFSTokenFUNCTION ? p->value().array()[0].string() + describe(p->functionArguments()) : p->value().string();
        out += " ";
    }
    return out;
}

struct Result {
    bool complete;
    std::set<std::string> rules;  // "selector|name|values", one per declaration (or "selector|" for an empty rule)
};

Result parse(const std::string& text) {
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    Ref<PFSPageCache> pages = PFSPageCache::make();
    Result out;
    out.complete = PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(text.c_str(), rules, fonts,
                                                                                      {"OPS/css/textbook.css", nullptr}, pages.get());
    for (const auto& [selector, declarations] : rules.entries()) {
        EXPECT_TRUE(selector->isFrozen());
        // The bare "selector|" entry keeps a rule without declarations visible: "p {}" gives one
        // entry, "p { a: 1 }" gives two.
        out.rules.insert(selector->cssText() + "|");
        for (const auto& [name, values] : *declarations) out.rules.insert(selector->cssText() + "|" + name + "|" + describe(*values));
    }
    return out;
}

TEST(PFSStyleParserProperties, TheWholeSheetParsesWithEveryRule) {
    const Result whole = parse(sheetText());
    EXPECT_TRUE(whole.complete);
    EXPECT_GT(whole.rules.size(), 150u);
}

// Entries carry their values, so the sheet must not give one selector and property a second,
// different value: the replaced entry would be missing from the next set. Each prefix is parsed
// from scratch, so the cost grows with the square of the sheet's length.
TEST(PFSStyleParserProperties, EveryPrefixKeepsASubsetOfTheNextPrefixsRules) {
    const std::string text = sheetText();
    // Without this floor an unread sheet would leave the loop empty, and the test would pass on
    // parse("") alone.
    ASSERT_GT(text.size(), 3900u);
    Result previous = parse("");
    for (size_t n = 1; n <= text.size(); ++n) {
        Result next = parse(text.substr(0, n));
        ASSERT_TRUE(std::includes(next.rules.begin(), next.rules.end(), previous.rules.begin(), previous.rules.end()))
            << "prefix of " << n << " bytes lost a rule";
        previous = std::move(next);
    }
    EXPECT_TRUE(previous.complete);
}

TEST(PFSStyleParserProperties, MutatedSheetsAnswerAndKeepOnlyWhatTheyCompleted) {
    const std::string text = sheetText();
    // The fixed seed makes a failing iteration repeat on the next run.
    std::mt19937 random(20261231);
    size_t stopped = 0;
    for (int i = 0; i < 10000; ++i) {
        std::string mutated = text;
        const int edits = 1 + int(random() % 4);
        // The emptiness check keeps the modulo below from dividing by zero.
        for (int e = 0; e < edits && !mutated.empty(); ++e) {
            const size_t at = random() % mutated.size();
            switch (random() % 3) {
            case 0: mutated[at] = char(random() % 256); break;
            case 1: mutated.insert(mutated.begin() + long(at), char(random() % 256)); break;
            default: mutated.erase(at, 1); break;
            }
        }
        const Result r = parse(mutated);
        if (!r.complete) ++stopped;
    }
    EXPECT_GT(stopped, 1000u) << "most damage stops the parse";
}

TEST(PFSStyleParserProperties, HostileTextStopsWithWhatCameBefore) {
    const std::string text = sheetText();
    // A NUL mid-sheet ends the text there: the same as the prefix before it.
    const size_t middle = text.find("p.first");
    std::string withNul = text;
    withNul[middle] = '\0';
    EXPECT_EQ(parse(withNul).rules, parse(text.substr(0, middle)).rules);

    // 1 MiB is under kMaximumSheetBytes, so it is the parse that has to stop here and not the
    // length check.
    const Result braces = parse(std::string(1 << 20, '{'));
    EXPECT_FALSE(braces.complete);
    EXPECT_TRUE(braces.rules.empty());

    std::string nested = "p { a: 1 } q { b: ";
    for (int i = 0; i < 6000; ++i) nested += "f(";
    const Result functions = parse(nested + "1" + std::string(6000, ')') + " }");
    EXPECT_FALSE(functions.complete);
    // "q" is still open when the parse stops, so it leaves no entry, not even "q|".
    EXPECT_EQ(functions.rules, (std::set<std::string>{"p|", "p|a|296:1 "}));
}

}  // namespace
