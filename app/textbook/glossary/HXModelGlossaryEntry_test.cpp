/*
 * Covers an entry's search strings, equality, summary, loading and flushing. A test book supplies
 * the glossary and its entries, and a test reader stands in for the importer's read and counts how
 * often it runs, which is how the tests tell a held body from one read again. Tests without a
 * reader see the body as it is made: empty.
 */
#include "app/textbook/glossary/HXModelGlossaryEntry.h"

#include "app/textbook/glossary/HXGlossaryEntryInfo.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/dispatch/OBThread.h"
#include "platform/frameworks/rvutility/RVUFlushingManager.h"

#include <gtest/gtest.h>

TEST(HXModelGlossaryEntry, MatchesPrefixesOfWholeWordsOnly) {
    HXGlossaryTestBook book;
    // Outer blanks go and the tab becomes one space, so the tails begin at 0 and 5.
    Ref<HXModelGlossaryEntry> entry = book.add("/g.xhtml", "  Cell\tWall ");
    EXPECT_EQ(entry->normalizedTerm(), "cell wall");
    EXPECT_EQ(entry->normalizedPrefixSearchStrings(), (std::vector<std::string>{"cell wall", "wall"}));
    EXPECT_EQ(entry->term(), "  Cell\tWall ") << "the book's spelling is kept for lists and titles";
    struct Case {
        const char* prefix;
        bool contained;
    };
    // "walls" fails because it is longer than the tail "wall"; the empty prefix begins every tail.
    for (const Case& c : std::initializer_list<Case>{
             {"wa", true}, {"ell", false}, {"cell w", true}, {"cell wall", true}, {"wall", true}, {"walls", false}, {"", true}})
        EXPECT_EQ(entry->containsPrefix(c.prefix), c.contained) << c.prefix;
    // By name the call passes through the registered wrapper, which takes a std::string.
    EXPECT_TRUE(obSend<bool>(entry.get(), obSel("containsPrefix:"), std::string("wa")));
}

TEST(HXModelGlossaryEntry, ItsNormalizedStringsAreMadeOnceFromTheFirstTerm) {
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> entry = book.add("/g.xhtml", "Osmosis");
    // Adding the entry to the glossary has already normalized "Osmosis", so the new term comes too
    // late for the search strings.
    entry->setTerm("Diffusion");
    EXPECT_EQ(entry->term(), "Diffusion");
    EXPECT_EQ(entry->normalizedTerm(), "osmosis");
}

TEST(HXModelGlossaryEntry, ATermOfManyWordsKeepsItsLengthOnly) {
    HXGlossaryTestBook book;
    std::string term;
    // 20000 times "w " and then "end" make 40003 characters in 20001 words. Stored as strings, the
    // tails would come to 20001 * 20003, about 400 million characters; as starts they are 20001
    // numbers.
    for (int i = 0; i < 20000; ++i) term += "w ";
    Ref<HXModelGlossaryEntry> entry = book.add("/long.xhtml", term + "end");
    EXPECT_TRUE(entry->containsPrefix("end"));
    EXPECT_TRUE(entry->containsPrefix("w w end"));
    EXPECT_FALSE(entry->containsPrefix("x"));
    // The lookup normalizes its argument too, so "END" finds the entry spelled with "end".
    EXPECT_EQ(book.glossary()->entryForTerm(term + "END"), entry);
}

TEST(HXModelGlossaryEntry, IsEqualByPathOrElseByTerm) {
    HXGlossaryTestBook book;
    auto make = [&](const char* path, const char* term) {
        return HXModelGlossaryEntry::makeWithContext_parent_orivanePubRelativePath_andTerm(book.context.get(), book.glossary(),
                                                                                           path, term);
    };
    struct Case {
        Ref<HXModelGlossaryEntry> a, b;
        bool equal;
    };
    // The first two pairs have paths, so their terms do not matter. The last two have none and
    // compare the terms as spelled, which makes "Wall" and "wall" differ.
    const Case cases[] = {
        {make("/a.xhtml", "Wall"), make("/a.xhtml", "Cell"), true},
        {make("/a.xhtml", "Wall"), make("/b.xhtml", "Wall"), false},
        {make("", "Wall"), make("", "Wall"), true},
        {make("", "Wall"), make("", "wall"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.a->isEqual(c.b.get()), c.equal) << c.a->description() << " / " << c.b->description();
        if (c.equal) {
            // Only equal pairs are held to equal hashes; unequal ones may collide.
            EXPECT_EQ(c.a->hash(), c.b->hash());
        }
    }
    // The document root is an object of another class, so the cast in isEqual gives null.
    EXPECT_FALSE(make("/a.xhtml", "Wall")->isEqual(book.root.get()));
    EXPECT_TRUE(make("/a.xhtml", "Cell Wall")->description().ends_with(" Cell Wall"));
}

TEST(HXModelGlossaryEntry, SummarizesTheFirstParagraphOfItsDefinition) {
    HXGlossaryTestBook book;
    HXGlossaryTestReader reader({{"/wall.xhtml", {"Cell Wall", "A rigid layer.\nIt surrounds the cell.", "", ""}},
                                 {"/empty.xhtml", {"Empty", "", "", ""}}});
    // The paragraph's text range, with the break that ends it.
    EXPECT_EQ(book.add("/wall.xhtml", "Cell Wall")->summaryText(), "A rigid layer.\n");
    EXPECT_EQ(book.add("/empty.xhtml", "Empty")->summaryText(), "");
    EXPECT_EQ(book.add("/missing.xhtml", "Missing")->summaryText(), "") << "a failed read leaves the body empty";
}

TEST(HXModelGlossaryEntry, WithoutTheImportersReadTheBodyStaysEmpty) {
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> entry = book.add("/wall.xhtml", "Cell Wall");
    Ref<HXModelGlossaryEntryBody> body = entry->flushable()->body();
    // Even with nothing to read, the caller gets a body, never null.
    ASSERT_TRUE(body);
    EXPECT_FALSE(body->headerInfo() || body->bodyStorage() || body->relatedTermsInfo() || body->linksInfo());
    EXPECT_EQ(entry->flushable()->body(), body) << "an empty body is held until the next flush";
    EXPECT_EQ(entry->summaryText(), "");
}

TEST(HXModelGlossaryEntry, LoadsItsInfoOnTheLoadingQueueAndDeliversOnTheMainQueue) {
    HXGlossaryTestBook book;
    HXGlossaryTestReader reader({{"/wall.xhtml", {"Cell Wall", "A rigid layer.", "Membrane", "Page 4"}}});
    Ref<HXModelGlossaryEntry> entry = book.add("/wall.xhtml", "Cell Wall");
    struct Delivery {
        HXModelGlossaryEntry* entry = nullptr;
        // The completion gets a bare pointer, so the test keeps its own reference to look at the
        // info later.
        Ref<HXGlossaryEntryInfo> info;
        bool onMainThread = false;
    };
    auto load = [&] {
        Delivery delivery;
        bool delivered = false;
        entry->loadInfoOnComplete([&](HXModelGlossaryEntry* e, HXGlossaryEntryInfo* info) {
            delivery = {e, Ref<HXGlossaryEntryInfo>(info), OBThread::isMainThread()};
            delivered = true;
        });
        // The completion arrives through the main queue, so the test pumps until it has run; a
        // check right after the call would come too early.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return delivered; }));
        return delivery;
    };
    Delivery first = load();
    EXPECT_EQ(first.entry, entry.get());
    EXPECT_TRUE(first.onMainThread);
    ASSERT_TRUE(first.info && first.info->bodyStorage());
    EXPECT_EQ(reader.reads(), 1);
    EXPECT_TRUE(entry->flushable()->hasFlushableContent());

    // Flushed, the body is read again on the next load, and the new info is whole.
    entry->flushable()->unload();
    // A direct unload drops the body at once, without the extra period a manager's pass allows.
    EXPECT_FALSE(entry->flushable()->hasFlushableContent());
    Delivery second = load();
    EXPECT_EQ(reader.reads(), 2);
    ASSERT_TRUE(second.info);
    EXPECT_EQ(second.info->bodyStorage()->string(), "A rigid layer.");
    EXPECT_EQ(second.info->linksInfo()->string(), "Page 4");
    // All four texts of this entry are filled, and the info has four children.
    EXPECT_EQ(second.info->childInfos().size(), 4u);

    bool synchronous = false;
    // No pumping here: the flag is set before the call returns.
    entry->synchronouslyLoadInfoOnComplete([&](HXModelGlossaryEntry* e, HXGlossaryEntryInfo* info) {
        synchronous = e == entry.get() && info && info->hasTitle();
    });
    EXPECT_TRUE(synchronous);
    EXPECT_EQ(reader.reads(), 2) << "a held body is not read again";
}

TEST(HXModelGlossaryEntry, TheFlushingManagerDropsABodyNobodyReadSinceItsLastPass) {
    HXGlossaryTestBook book;
    HXGlossaryTestReader reader({{"/wall.xhtml", {"Cell Wall", "A rigid layer.", "", ""}}});
    Ref<HXModelGlossaryEntry> entry = book.add("/wall.xhtml", "Cell Wall");
    entry->flushable()->body();
    // The read above marked the body as used, so the first pass spares it. Nothing asks for the
    // body before the second pass, which drops it; asking whether there is flushable content does
    // not count as use.
    RVUFlushingManager::sharedManager()->flush();
    EXPECT_TRUE(entry->flushable()->hasFlushableContent()) << "a body just read lasts one more period";
    RVUFlushingManager::sharedManager()->flush();
    EXPECT_FALSE(entry->flushable()->hasFlushableContent());
    EXPECT_EQ(entry->summaryText(), "A rigid layer.");
    // One read for the first ask and one for the summary after the flush.
    EXPECT_EQ(reader.reads(), 2);
}

TEST(HXModelGlossaryEntry, ASearchHitInTheEntryStaysWhereItResolved) {
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> entry = book.add("/wall.xhtml", "Cell Wall");
    // A plain object will do as the anchor, since the entry hands it back without looking into it;
    // the instance number 2 and the search string change nothing.
    Ref<OBObject> anchor = adopt(new OBObject());
    const OBValue answer = obSendBoxed(entry.get(), obSel("storageAnchorAfterAnchor:forNthInstance:ofSearchString:"),
                                       {OBValue(anchor), OBValue(uint64_t(2)), OBValue("wall")});
    EXPECT_EQ(answer.object(), anchor);
}
