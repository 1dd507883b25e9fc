/*
 * Checks how the page cache finds and replaces pages and slots, first with pages added by hand and
 * then with masters parsed from a sheet.
 */
#include "app/import/css/PFSPageCache.h"

#include "app/import/css/PFSStyleParser.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PFSPageCache, NumberedPagesAreSearchedForwardOnly) {
    Ref<PFSPageCache> cache = PFSPageCache::make();
    EXPECT_EQ(cache->latestPage(), nullptr);
    PFSPage* p0 = cache->addPage();
    p0->addSlotWithId("a");
    PFSPage* p1 = cache->addPage();
    PFSSlot* a1 = p1->addSlotWithId("a");
    PFSSlot* b1 = p1->addSlotWithId("b");
    // Two pages have the indexes 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(cache->pageWithIndex(2), nullptr);
    EXPECT_EQ(cache->latestPage(), p1);
    const struct {
        const char* id;
        uint64_t from;
        PFSSlot* slot;
        uint64_t index;
    } cases[] = {{"b", 0, b1, 1}, {"a", 1, a1, 1}, {"c", 0, nullptr, 2}, {"a", 2, nullptr, 2}, {"a", 7, nullptr, 7}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " from " + std::to_string(c.from));
        uint64_t index = c.from;
        EXPECT_EQ(cache->findSlotWithId_pageIndex(c.id, index), c.slot);
        EXPECT_EQ(index, c.index);
    }
}

TEST(PFSPageCache, LaterMastersAndSlotsReplaceEarlierOnes) {
    Ref<PFSPageCache> cache = PFSPageCache::make();
    PFSRuleDictionary rules;
    PFSFontDictionary fonts;
    ASSERT_TRUE(PFSStyleParser::parseCSSFrom_intoDict_fontDict_sourceUrl_pageCache(
        "@page m { ::slot(s) { a: 1 } ::slot(s) { b: 2 } } @page n { ::slot(t) {} } @page m { ::slot(u) {} }", rules, fonts, {},
        cache.get()));
    ASSERT_EQ(cache->masterPages().size(), 2u);
    // The second "@page m" makes a new, empty master, so the slot "s" of the first is gone, not
    // merged.
    EXPECT_FALSE(cache->masterPageWithName("m")->slotWithId("s"));
    EXPECT_TRUE(cache->findMasterSlotWithId("u"));
    EXPECT_TRUE(cache->findMasterSlotWithId("t"));
    EXPECT_FALSE(cache->findMasterSlotWithId("s"));
    PFSSlot* s = cache->masterPageWithName("n")->addSlotWithId("s");
    // An empty value list still counts as a present property.
    s->addPropertyValue_forProperty(std::make_shared<PFSValueList>(), "x");
    EXPECT_EQ(cache->findMasterSlotWithId("s"), s);
    EXPECT_TRUE(s->valueForProperty("x"));
    EXPECT_EQ(s->slotId(), "s");
}

}  // namespace
