#include "app/textbook/search/HXSearchIndex.h"

#include "app/textbook/search/HXModelSearchIndex.h"
#include "app/textbook/search/HXModelSearchResult.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

namespace {

struct Place {
    const char* reference;
    uint16_t rank;
    uint16_t instance;
    uint32_t page;
};

class HXSearchIndexTest : public testing::Test {
protected:
    // A word form of a stem and its places, as the load operation adds them.
    void add(const char* stem, const char* form, std::initializer_list<Place> places) {
        HXModelSearchIndexTerm* term = nullptr;
        index->terms().enumerateWordsForPrefix(stem, [&](const std::unique_ptr<HXModelSearchIndexTerm>& t) {
            if (t->stem() == stem) term = t.get();
        });
        if (!term) term = &index->addTermWithStem(stem);
        HXModelSearchIndexInflection& inflection = term->addInflection(form);
        for (const Place& p : places) {
            const uint32_t reference = index->sharedString(p.reference);
            index->addReference_cfi(p.reference, std::string("/6/") + p.reference);
            inflection.addOccurrence(reference, p.rank, p.instance, p.page, index->sharedString(std::to_string(p.page + 1)));
        }
    }
    // (term, cfi, instance) of each result, sorted.
    std::set<std::tuple<std::string, std::string, uint64_t>> results(const char* query, const HXSearchContextMap& contexts) {
        std::set<std::tuple<std::string, std::string, uint64_t>> out;
        for (const auto& r : index->resultsForQuery(query, index->occurrenceMapForQuery(query), contexts, false))
            out.insert({r->term(), r->cfi(), r->occurrenceIndex()});
        return out;
    }
    std::map<std::string, uint64_t> suggestions(const char* query, const HXSearchContextMap& contexts) {
        std::map<std::string, uint64_t> out;
        for (const auto& r : index->resultsForQuery(query, index->occurrenceMapForQuery(query), contexts, true))
            out[r->term()] = r->occurenceCount();
        return out;
    }

    Ref<HXModelSearchIndex> index = HXModelSearchIndex::makeWithContext(nullptr);
};

}  // namespace

TEST_F(HXSearchIndexTest, AQueryReachesEveryFormOfTheStemsItBegins) {
    add("photon", "photon", {{"p1", 10, 1, 0}});
    add("photon", "photons", {{"p2", 10, 1, 3}});
    add("photosynthesi", "photosynthesis", {{"p3", 10, 1, 4}});
    const HXSearchContextMap contexts{{"p3", "Photosynthesis makes sugar."}};
    struct Case {
        const char* query;
        std::set<std::tuple<std::string, std::string, uint64_t>> expected;
    } cases[] = {
        // A prefix of longer words: each form comes back with its own text, no text read.
        {"photo", {{"photon", "/6/p1", 1}, {"photons", "/6/p2", 1}, {"photosynthesis", "/6/p3", 1}}},
        // The form itself: an exact match checked against its paragraph.
        {"Photosynthesis", {{"photosynthesis", "/6/p3", 1}}},
        // No word is indexed; the word is shortened to three letters and still reaches nothing.
        {"xyzzyphoton", {}},
        {"", {}},
        {" , ", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(results(c.query, contexts), c.expected) << c.query;
    EXPECT_TRUE(index->occurrenceMapForQuery("xyzzyphoton").empty());
    // A word past every stem is shortened until it reaches one.
    EXPECT_EQ(index->occurrenceMapForQuery("photonsxy").count(), 2u);
    // An exact match needs its paragraph's text.
    EXPECT_TRUE(results("photosynthesis", {}).empty());
}

TEST_F(HXSearchIndexTest, PhrasesMatchWhereTheWholeQueryStandsAtTheWordsPlace) {
    add("light", "light reaction", {{"g1", 1, 1, 7}});
    add("light", "light", {{"p1", 10, 1, 1}, {"p1", 10, 2, 1}, {"p2", 10, 1, 2}, {"p3", 10, 2, 5}, {"p4", 10, 1, 6}});
    const HXSearchContextMap contexts{{"p1", "The light reaction needs light"},
                                      {"p2", "light bends"},
                                      {"p3", "Light of the light"},
                                      {"p4", "light"}};
    // The glossary term matches by its text alone; a text place only where the phrase stands.
    EXPECT_EQ(results("light reaction", contexts),
              (std::set<std::tuple<std::string, std::string, uint64_t>>{{"light reaction", "/6/g1", 1},
                                                                        {"light reaction", "/6/p1", 1}}));
    // "the" is not indexed: the chosen word is light at 4. The first light of p3 stands too early to match; the
    // second does, and is the first that matched. p4 is too short to hold the query.
    EXPECT_EQ(results("the light", contexts), (std::set<std::tuple<std::string, std::string, uint64_t>>{
                                                  {"the light", "/6/p3", 1}, {"the light", "/6/p1", 1}}));
    // Only the references without a glossary term are fetched.
    std::vector<std::string> fetched = index->filterOutGlossaryKeysFromOccurrenceMap(index->occurrenceMapForQuery("light"));
    std::sort(fetched.begin(), fetched.end());
    EXPECT_EQ(fetched, (std::vector<std::string>{"p1", "p2", "p3", "p4"}));
}

TEST_F(HXSearchIndexTest, SuggestionsCountTheirOccurrencesAndCompleteThePhrase) {
    add("light", "light", {{"p1", 10, 1, 1}, {"p1", 10, 2, 1}, {"p2", 12, 1, 2}});
    add("light", "light reaction", {{"g1", 1, 1, 7}});
    const HXSearchContextMap contexts{{"p1", "Light reactions need light."}, {"p2", "Lightly done"}};
    const std::map<std::string, uint64_t> got = suggestions("light", contexts);
    // Two places of p1 and one of p2 for "light", the glossary term once, and the completions of each match.
    EXPECT_EQ(got.at("light"), 3u);
    EXPECT_EQ(got.at("light reaction"), 1u);
    EXPECT_EQ(got.count("light reactions"), 0u) << "a one-word query completes to its own word";
    const std::map<std::string, uint64_t> phrase = suggestions("light rea", {{"p1", "Light reactions need light."}});
    EXPECT_EQ(phrase.count("light reactions"), 1u);
    // The best occurrence of a text is its lowest rank: the glossary term's page.
    for (const auto& r : index->resultsForQuery("light", index->occurrenceMapForQuery("light"), contexts, true))
        if (r->term() == "light reaction") {
            EXPECT_EQ(r->rank(), 1);
        }
}

TEST_F(HXSearchIndexTest, TheUnambiguousCFIIsTheOneParagraphEveryWordSharesAndAnUnloadEmptiesTheIndex) {
    add("cell", "cell", {{"p1", 10, 1, 0}, {"p2", 10, 1, 0}});
    add("wall", "wall", {{"p2", 10, 1, 0}, {"p3", 10, 1, 0}});
    add("membran", "membrane", {{"p1", 10, 1, 0}});
    struct Case {
        const char* text;
        const char* cfi;
    } cases[] = {
        {"Cell wall", "/6/p2"},
        {"cell", ""},                         // two paragraphs hold it
        {"cell\twall", "/6/p2"},              // a tab is a word break
        {"cell\nwall", ""},                   // two paragraphs, neither decisive
        {"unknown\nmembrane cell", "/6/p1"},  // the first decisive paragraph
        {"cell wall membrane", ""},           // no paragraph holds all three
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(index->unambiguousCFIForString(c.text), c.cfi) << c.text;
    index->finishLoading();
    EXPECT_TRUE(index->loaded());
    index->unload();
    EXPECT_FALSE(index->loaded());
    EXPECT_TRUE(index->terms().empty());
    EXPECT_EQ(index->unambiguousCFIForString("cell wall"), "");
}

TEST_F(HXSearchIndexTest, RecordsAreSmallAndShareTheirStrings) {
    add("cell", "cells", {{"p1", 10, 1, 0}, {"p1", 10, 2, 0}});
    const uint32_t first = index->sharedString("p1");
    EXPECT_EQ(index->sharedString("p1"), first);
    EXPECT_EQ(index->stringNamed(HXSearchNoString), "");
    std::string described;
    index->terms().enumerateWordsForPrefix("cell", [&](const std::unique_ptr<HXModelSearchIndexTerm>& t) {
        described = t->inflections().front()->description(*index);
    });
    EXPECT_EQ(described, "cells[2]{rid=p1,rk=10,idx=1,pgi=0,dp=1},{rid=p1,rk=10,idx=2,pgi=0,dp=1}");
    // A reference without a CFI is reported in the paragraph walk and skipped.
    HXModelSearchIndexInflection& orphan = index->addTermWithStem("orphan").addInflection("orphan");
    orphan.addOccurrence(index->sharedString("nowhere"), 10, 1, 0, HXSearchNoString);
    OBAssertionCapture capture;
    EXPECT_EQ(index->unambiguousCFIForString("orphan"), "");
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "invalid nil value for 'cfi'");
}

TEST(HXModelSearchResult, KindsEqualityAndContextRanges) {
    Ref<HXModelSearchResult> a = HXModelSearchResult::makeWithTerm("light", 10, "/6/4", 3, "4", 2, "Light, more light.");
    Ref<HXModelSearchResult> same = HXModelSearchResult::makeWithTerm("light", 10, "/6/4", 3, "iv", 2, "other");
    Ref<HXModelSearchResult> otherPage = HXModelSearchResult::makeWithTerm("light", 10, "/6/4", 4, "4", 2, "x");
    EXPECT_TRUE(a->isEqual(same.get()));
    EXPECT_EQ(a->hash(), same->hash());
    EXPECT_FALSE(a->isEqual(otherPage.get()));
    EXPECT_EQ(a->contextRangeForResult(), (OBRange{12, 5}));
    struct Case {
        int32_t rank;
        bool text, media, notes;
    } kinds[] = {{1, true, false, false}, {6, false, true, false}, {7, false, true, false}, {100, false, false, true}, {12, true, false, false}};
    for (const Case& k : kinds) {
        Ref<HXModelSearchResult> r = HXModelSearchResult::makeWithTerm("t", k.rank, "", 0, "", 1, "");
        EXPECT_EQ(std::tuple(r->isTextResult(), r->isMediaResult(), r->isNotesResult()), std::tuple(k.text, k.media, k.notes)) << k.rank;
    }
    struct Range {
        uint64_t instance;
        const char* text;
        OBRange expected;
    } ranges[] = {{1, "LIGHT light", {0, 5}}, {2, "LIGHT light", {6, 5}}, {3, "LIGHT light", {0, 0}}, {0, "light", {0, 0}}, {1, "", {0, 0}}};
    for (const Range& c : ranges) {
        Ref<HXModelSearchResult> r = HXModelSearchResult::makeWithTerm("light", 10, "", 0, "", c.instance, "");
        EXPECT_EQ(r->contextRangeForResultWithTrimmedContext(c.text), c.expected) << c.instance << c.text;
    }
    Ref<OBObject> note = HXModelSearchResult::makeWithTerm("n", 10, "", 0, "", 1, "");
    Ref<HXModelSearchResult> n = HXModelSearchResult::makeWithTermAnnotation("light", note.get(), 0, "1", 1, "light");
    EXPECT_TRUE(n->isNotesResult());
    EXPECT_EQ(n->cfi(), "");
    EXPECT_EQ(obClassNamed("HXModelSearchResult") != nullptr, true);
}
