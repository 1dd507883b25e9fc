/*
 * Checks the joined index run against three small fake providers whose page counts and hits are
 * known. SetUp builds the same aggregate for each test. One test walks the search in both
 * directions and tries single starts, and the other checks which part a given index reaches and
 * how far the counts go.
 */
#include "RVKAggregateSearchTargetProvider.h"

#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint64_t NF = kRVKSearchTargetNotFound;

// A part of a book: pages, some of which hold the word searched for.
class TPart : public OBObject, public RVKSearchTargetProvider {
public:
    TPart(std::string name, uint64_t pages, std::set<uint64_t> hits) : name(std::move(name)), pages(pages), hits(std::move(hits)) {}
    uint64_t rootSearchTargetCountThroughIndex(uint64_t index) override {
        laidOutThrough = std::max(laidOutThrough, std::min(index, pages ? pages - 1 : 0));
        // Answers the full page count whatever index is asked, so the aggregate's offsets are
        // exact from the first call.
        return pages;
    }
    void withRootSearchTargetAtIndex_executeBlock(uint64_t index, const std::function<void(OBObject*)>& block) override {
        // Noted before the range check, so a visit with an index past the part's end would show up
        // in the list too.
        visited.push_back(index);
        if (index < pages) block(this);
    }
    uint64_t nextRootSearchTargetIndexFromIndex_forString_options_inDirection(uint64_t start, const std::string& s, uint64_t,
                                                                              int64_t direction) override {
        if (s != "star") return NF;
        if (direction == 0) {
            // The set runs in ascending order, so the first match is the nearest one. The start
            // itself does not count as a hit.
            for (uint64_t p : hits)
                if (start == NF || p > start) return p;
        } else {
            for (auto it = hits.rbegin(); it != hits.rend(); ++it)
                if (start == NF || *it < start) return *it;
        }
        return NF;
    }
    std::string name;
    uint64_t pages;
    std::set<uint64_t> hits;
    uint64_t laidOutThrough = 0;
    std::vector<uint64_t> visited;
};

class RVKAggregateSearchTargetProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // SetUp runs before each test, but the static's initializer runs once, so the class is
        // registered a single time. The comma expression only supplies the true.
        static bool once = (OBRegistry::shared().def<TPart, OBObject>("TSearchPart").factory({}), true);
        (void)once;
        // Three parts of 3, 4 and 2 pages; the word on pages 0 and 2, none, and 1.
        a = adopt(new TPart("a", 3, {0, 2}));
        b = adopt(new TPart("b", 4, {}));
        c = adopt(new TPart("c", 2, {1}));
        // The plain object between the first two parts must not shift the numbering: a starts at
        // 0, b at 3 and c at 7.
        aggregate = RVKAggregateSearchTargetProvider::makeWithSearchTargetProviders({a, Ref<OBObject>(adopt(new OBObject())), b, c});
    }
    Ref<TPart> a, b, c;
    Ref<RVKAggregateSearchTargetProvider> aggregate;
};

TEST_F(RVKAggregateSearchTargetProviderTest, HitsComeInDocumentOrderForwardsAndBackwards) {
    EXPECT_EQ(aggregate->searchTargetProviders().size(), 3u);  // the object that is no provider is left out
    std::vector<uint64_t> forward, backward;
    // Each hit is the next start, and NF both begins and ends the loop. A search that returned its
    // own start would never finish.
    for (uint64_t at = NF; (at = aggregate->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(at, "star", 0, 0)) != NF;)
        forward.push_back(at);
    for (uint64_t at = NF; (at = aggregate->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(at, "star", 0, 1)) != NF;)
        backward.push_back(at);
    // The 8 is page 1 of the third part, after 3 + 4 pages.
    EXPECT_EQ(forward, (std::vector<uint64_t>{0, 2, 8}));
    EXPECT_EQ(backward, (std::vector<uint64_t>{8, 2, 0}));

    struct Row {
        uint64_t start;
        int64_t direction;
        uint64_t found;
    };
    // Start 3 is in the part without hits, so the search goes on to 8. Start 7 is the third part's
    // first page and goes back across the second part to 2. Start 100 is past the end: backwards
    // it begins at the last target, forwards it finds nothing. Direction 2 is refused.
    for (Row row : {Row{3, 0, 8}, Row{7, 1, 2}, Row{8, 0, NF}, Row{100, 1, 8}, Row{100, 0, NF}, Row{0, 2, NF}})
        EXPECT_EQ(aggregate->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(row.start, "star", 0, row.direction),
                  row.found)
            << row.start << " " << row.direction;
    EXPECT_EQ(aggregate->nextRootSearchTargetIndexFromIndex_forString_options_inDirection(NF, "moon", 0, 0), NF);
}

TEST_F(RVKAggregateSearchTargetProviderTest, TargetsAndCountsMapOntoTheirParts) {
    std::vector<std::string> seen;
    for (uint64_t i : {0u, 2u, 3u, 6u, 7u, 8u, 9u})
        aggregate->withRootSearchTargetAtIndex_executeBlock(i, [&](OBObject* part) { seen.push_back(static_cast<TPart*>(part)->name); });
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a", "b", "b", "c", "c"}));  // 9 is past the end
    // Indexes 3 and 6 become 0 and 3 once the first part's 3 pages are taken off.
    EXPECT_EQ(b->visited, (std::vector<uint64_t>{0, 3}));
    // Index 9 leaves no trace here, because it is turned away before any part is visited.
    EXPECT_EQ(c->visited, (std::vector<uint64_t>{0, 1}));

    EXPECT_EQ(aggregate->rootSearchTargetCountThroughIndex(1), 3u);  // through the first part only
    // Index 4 lies in the second part, so the count takes in both parts, 3 + 4. Index 50 lies in
    // none and gives the total.
    EXPECT_EQ(aggregate->rootSearchTargetCountThroughIndex(4), 7u);
    EXPECT_EQ(aggregate->rootSearchTargetCountThroughIndex(50), 9u);
    EXPECT_EQ(RVKAggregateSearchTargetProvider::makeWithSearchTargetProviders({})->rootSearchTargetCountThroughIndex(0), 0u);
}

}  // namespace
