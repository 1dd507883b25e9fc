/*
 * Checks the glossary index from outside: how terms fall into sections, how rows and whole-list
 * positions agree, where index letters lead, which terms a prefix keeps, and what bad look-ups
 * answer. Most tests add terms to the fixture's book, build an index from its glossary and compare
 * the terms and titles read back. One test drives a section directly, to show when it sorts.
 */
#include "app/textbook/glossary/HXGlossaryIndex.h"

#include "app/textbook/glossary/HXGlossaryIndexSection.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBIndexPath.h"
#include "platform/core/OBLocale.h"
#include "platform/core/OBRange.h"

#include <gtest/gtest.h>

namespace {

using Terms = std::vector<std::string>;

// A fresh fixture, and so a fresh book, is made for each test, so terms do not carry over between
// tests.
class HXGlossaryIndexTest : public ::testing::Test {
protected:
    // Sort order and index letters depend on the language, so it is fixed before any index is
    // built.
    void SetUp() override { OBLocale::setCurrentLocaleIdentifier("en_US"); }

    // Gives each term a path of its own. The terms stay in the book, so a second call in the same
    // test would index the earlier ones too.
    Ref<HXGlossaryIndex> indexOf(const Terms& terms, const std::string* prefix = nullptr) {
        for (const std::string& term : terms) book.add("/OPS/glossary/" + term + ".xhtml", term);
        return HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), prefix);
    }
    // Reads by position in the whole list, so the result also shows the order of the sections.
    static Terms termsOf(const HXGlossaryIndex& index) {
        Terms out;
        for (uint64_t i = 0; i < index.numberOfEntries(); ++i) out.push_back(index.entryAtIndex(int64_t(i))->term());
        return out;
    }
    static Terms titlesOf(const HXGlossaryIndex& index) {
        Terms out;
        for (uint64_t s = 0; s < index.numberOfSections(); ++s) out.push_back(index.titleForHeaderInSection(int64_t(s)));
        return out;
    }
    // Row first, then section: the reverse of the Row table in the first test.
    static Ref<OBIndexPath> ip(int64_t row, int64_t section) { return OBIndexPath::indexPathForRow_inSection(row, section); }

    HXGlossaryTestBook book;
};

}  // namespace

TEST_F(HXGlossaryIndexTest, SectionsByFirstLetterWithHashFirstAndPositionsRunningThroughThem) {
    Ref<HXGlossaryIndex> index = indexOf({"almond", "Banana", "3D model", "(aside)", "\u00e9lan", "Egg", "\u03b1lpha", "apple"});
    EXPECT_EQ(titlesOf(*index), (Terms{"#", "A", "B", "E", "\u00c9", "\u0391"})) << "a diacritic or another script: a section of its own";
    EXPECT_EQ(termsOf(*index), (Terms{"(aside)", "3D model", "almond", "apple", "Banana", "Egg", "\u00e9lan", "\u03b1lpha"}));
    struct Row {
        int64_t section, row;
        const char* term;
        bool last;
    } rows[] = {{0, 0, "(aside)", false}, {0, 1, "3D model", true}, {1, 0, "almond", false}, {1, 1, "apple", true}, {2, 0, "Banana", true}};
    // Counts on across sections without starting again: the two "#" rows are 0 and 1, so "almond"
    // is 2 and "Banana" is 4.
    uint64_t position = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(r.term);
        HXModelGlossaryEntry* entry = index->entryForRowAtIndexPath(ip(r.row, r.section).get());
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->term(), r.term);
        EXPECT_EQ(index->indexForEntry(entry), position++);
        EXPECT_TRUE(index->indexPathForEntry(entry)->isEqual(ip(r.row, r.section).get()));
        EXPECT_EQ(index->isLastInSection(ip(r.row, r.section).get()), r.last);
    }
    EXPECT_EQ(index->numberOfRowsInSection(0), 2);
    EXPECT_EQ(index->p_sectionAtIndex(3)->sectionIndex(), 3);
    EXPECT_EQ(index->p_sectionForSectionTitle("b"), index->p_sectionAtIndex(2)) << "titles compare without case";
}

TEST_F(HXGlossaryIndexTest, AddedOutOfOrderASectionSortsByTerm) {
    // The first term given belongs to the second section, and "apricot" comes before "Apple", so
    // both sections and rows have to be reordered.
    Ref<HXGlossaryIndex> index = indexOf({"Banana", "apricot", "Apple", "blue"});
    EXPECT_EQ(termsOf(*index), (Terms{"Apple", "apricot", "Banana", "blue"}));
    Ref<HXModelGlossaryEntry> a = book.add("/z.xhtml", "zebra"), b = book.add("/y.xhtml", "Zed");
    // The section starts with "Zed" and "zebra" is appended, so "zebra" sits at 1. Reading
    // entryAtIndex(0) sorts, and as case is ignored and "b" precedes "d", "zebra" moves to 0.
    Ref<HXGlossaryIndexSection> section = HXGlossaryIndexSection::makeWithSectionTitle_andEntry("Z", b.get());
    section->addEntry(a.get());
    EXPECT_EQ(section->indexForEntry(a.get()), 1u) << "no sort before a position is asked";
    EXPECT_EQ(section->entryAtIndex(0), a.get());
    EXPECT_EQ(section->indexForEntry(a.get()), 0u);
    EXPECT_EQ(section->indexForEntry(nullptr), OBNotFound);
}

TEST_F(HXGlossaryIndexTest, EveryIndexLetterLeadsToItsSectionOrTheOneBefore) {
    Ref<HXGlossaryIndex> index = indexOf({"Bee", "Dune"});
    // The 26 letters of English, then "#" at the end, although a "#" section itself would come
    // first.
    ASSERT_EQ(index->sectionIndexTitles().size(), 27u);
    EXPECT_EQ(index->sectionIndexTitles().back(), "#");
    // Only "B" (section 0) and "D" (section 1) exist. "C" falls back to 0, and "E" to "Z" fall
    // back to 1. "A" has nothing before it and takes 0. "#" is the last title and there is no such
    // section, so it takes 1. "?" is not an index title and answers 0.
    struct Case {
        const char* title;
        int64_t section;
    } cases[] = {{"A", 0}, {"B", 0}, {"C", 0}, {"D", 1}, {"E", 1}, {"Q", 1}, {"Z", 1}, {"#", 1}, {"?", 0}};
    for (const Case& c : cases) EXPECT_EQ(index->sectionForSectionIndexTitle_atIndex(c.title, 0), c.section) << c.title;
}

TEST_F(HXGlossaryIndexTest, APrefixKeepsTermsWithAWordBeginningWithIt) {
    // "Crawl" contains "wa" inside a word only, so "wa" must leave it out, while "Cell wall" is
    // kept for its second word. "cell w" runs across two words. Spaces after "cell" do not stop
    // "Cellulose" from matching, but a prefix of nothing but spaces matches no term, unlike the
    // empty prefix, which keeps them all.
    const Terms glossary{"Water", "Cell wall", "Crawl", "Cellulose"};
    struct Case {
        const char* prefix;
        Terms kept;
    } cases[] = {
        {"wa", {"Cell wall", "Water"}},
        {"WA", {"Cell wall", "Water"}},
        {"cell w", {"Cell wall"}},
        {"cell   ", {"Cell wall", "Cellulose"}},
        {"   ", {}},
        {"x", {}},
        {"", {"Cell wall", "Cellulose", "Crawl", "Water"}},
    };
    for (const std::string& term : glossary) book.add("/OPS/" + term, term);
    for (const Case& c : cases) {
        const std::string prefix = c.prefix;
        Ref<HXGlossaryIndex> index = HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), &prefix);
        EXPECT_EQ(termsOf(*index), c.kept) << "'" << c.prefix << "'";
    }
    // Both prefixes keep the same two entries, so the indexes are separate objects that are equal
    // and must hash alike. Without a prefix all four entries are kept, which makes the last index
    // unequal.
    const std::string lower = "wa", upper = "Wa";
    Ref<HXGlossaryIndex> a = HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), &lower);
    Ref<HXGlossaryIndex> b = HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), &upper);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->isEqual(b.get()));
    EXPECT_EQ(a->hash(), b->hash());
    EXPECT_FALSE(a->isEqual(HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), nullptr).get()));
}

TEST_F(HXGlossaryIndexTest, LookUpsOutOfRangeAnswerNothing) {
    Ref<HXGlossaryIndex> index = indexOf({"Apple", "Avocado", "Bean"});
    // Section 0 has rows 0 and 1, and section 1 has row 0. The paths are, in turn, a row past the
    // end, a negative row, a section past the end, a negative section, and a path with a single
    // index, which names no row.
    for (const Ref<OBIndexPath>& path : {ip(2, 0), ip(-1, 0), ip(0, 2), ip(0, -1), OBIndexPath::indexPathWithIndex(0)})
        EXPECT_FALSE(index->entryForRowAtIndexPath(path.get())) << path->description();
    EXPECT_FALSE(index->entryForRowAtIndexPath(nullptr));
    EXPECT_TRUE(index->entryForRowAtIndexPath(ip(1, 0).get()));
    EXPECT_EQ(index->numberOfRowsInSection(2), 0);
    EXPECT_EQ(index->numberOfRowsInSection(-1), 0);
    EXPECT_EQ(index->titleForHeaderInSection(2), "");
    EXPECT_FALSE(index->entryAtIndex(3));
    EXPECT_FALSE(index->entryAtIndex(-1));
    EXPECT_FALSE(index->p_sectionAtIndex(2));
    EXPECT_EQ(index->indexForEntry(nullptr), OBNotFound);
    EXPECT_FALSE(index->isLastInSection(nullptr));
}

TEST_F(HXGlossaryIndexTest, AnEntryNotInTheIndexIsReportedAtTheFirstRow) {
    Ref<HXGlossaryIndex> index = indexOf({"Apple"});
    // Added after the index was built, so the glossary has the entry but the snapshot does not.
    Ref<HXModelGlossaryEntry> stranger = book.add("/OPS/other.xhtml", "Apricot");
    OBAssertionCapture capture;
    EXPECT_EQ(index->indexForEntry(stranger.get()), OBNotFound);
    EXPECT_TRUE(index->indexPathForEntry(stranger.get())->isEqual(ip(0, 0).get()));
    // Both look-ups ran under the capture, so a single report shows that indexForEntry stays
    // silent and only indexPathForEntry reports.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("Entry Apricot out of bounds."), std::string::npos);
}

TEST_F(HXGlossaryIndexTest, NoEntriesNoSectionsButTheLetters) {
    Ref<HXGlossaryIndex> index = HXGlossaryIndex::alphabeticalIndexForEntries({});
    EXPECT_EQ(index->numberOfSections(), 0u);
    EXPECT_EQ(index->numberOfEntries(), 0u);
    EXPECT_EQ(index->sectionIndexTitles().size(), 27u);
    // Even with no sections a letter answers 0, so callers must not take that as proof that
    // section 0 exists.
    EXPECT_EQ(index->sectionForSectionIndexTitle_atIndex("A", 0), 0);
    EXPECT_FALSE(index->entryForRowAtIndexPath(ip(0, 0).get()));
}

TEST_F(HXGlossaryIndexTest, ATermEmptiedAfterItWasAddedIsReportedAndLeftOut) {
    Ref<HXModelGlossaryEntry> apple = book.add("/a.xhtml", "Apple");
    // The term has to be emptied afterwards: addEntryForPath_andTerm refuses a term that
    // normalizes to nothing and would return no entry to call.
    book.add("/b.xhtml", "Bean")->setTerm("");
    OBAssertionCapture capture;
    Ref<HXGlossaryIndex> index = HXGlossaryIndex::alphabeticalIndexForGlossary_withPrefix(book.glossary(), nullptr);
    EXPECT_EQ(termsOf(*index), (Terms{"Apple"}));
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("Zero length glossary term"), std::string::npos);
    // Picked by hand, the entries are taken as they are.
    EXPECT_EQ(HXGlossaryIndex::alphabeticalIndexForEntries({apple})->numberOfEntries(), 1u);
}
