/*
 * Checks the glossary model through its C++ methods and through sends by selector name.
 * HXGlossaryTestBook supplies a context, a document root and the glossary, and its add puts an
 * entry in under a path and a term. The lookup tests then ask for entries by path, by term and by
 * index, and the link test keeps paths for each content node. The last two tests cover the loading
 * queue: what becomes of waiting loads when the glossary is freed, and that the queue runs one
 * operation at a time.
 */
#include "app/textbook/glossary/HXModelGlossary.h"

#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBMethod.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/dispatch/OBTestPump.h"

#include <gtest/gtest.h>

TEST(HXModelGlossary, TheDocumentRootMakesItByNameInItsContext) {
    HXGlossaryTestBook book;
    ASSERT_TRUE(book.glossary());
    EXPECT_EQ(book.glossary()->context(), book.context.get());
    EXPECT_EQ(book.glossary()->documentRoot(), book.root);
    EXPECT_EQ(book.glossary()->entryCount(), 0u);
}

// The two lookups differ in strictness: a term is normalized before it is matched, a path has to
// agree character for character, leading slash included.
TEST(HXModelGlossary, FindsEntriesByPathAndByNormalizedTerm) {
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> wall = book.add("/OPS/g/wall.xhtml", "Cell Wall");
    Ref<HXModelGlossaryEntry> cafe = book.add("/OPS/g/cafe.xhtml", "Caf\u00e9");
    ASSERT_TRUE(wall && cafe);
    EXPECT_EQ(wall->glossary().get(), book.glossary());
    struct Case {
        const char* term;
        HXModelGlossaryEntry* found;
    };
    // A term has to match as a whole once normalized. " cell\twall\n" splits into "cell" and
    // "wall", joins as "cell wall" and finds the entry, while "cell" alone finds nothing. Accents
    // count, so "cafe" misses "café".
    const Case cases[] = {{"CELL   WALL", wall.get()}, {" cell\twall\n", wall.get()}, {"cell", nullptr},
                          {"caf\u00e9", cafe.get()},    {"cafe", nullptr},          {"", nullptr}};
    for (const Case& c : cases) EXPECT_EQ(book.glossary()->entryForTerm(c.term).get(), c.found) << c.term;
    EXPECT_EQ(book.glossary()->entryForPath("/OPS/g/wall.xhtml"), wall);
    EXPECT_FALSE(book.glossary()->entryForPath("OPS/g/wall.xhtml")) << "a path is looked up exactly";
}

// Both terms normalize to "cell wall", yet neither entry pushes the other out: the count is 2,
// each keeps its index and path, and only the lookup by term has to choose, giving the later one.
TEST(HXModelGlossary, KeepsEveryEntryInOrderAndLooksUpTheLastOfAlikeTerms) {
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> first = book.add("/a.xhtml", "Cell Wall");
    EXPECT_FALSE(book.add("/blank.xhtml", " ")) << "a term of white space only is not an entry";
    EXPECT_FALSE(book.add("/blank.xhtml", "\t\n"));
    Ref<HXModelGlossaryEntry> second = book.add("/b.xhtml", "cell  wall");
    HXModelGlossary* glossary = book.glossary();
    EXPECT_EQ(glossary->entryCount(), 2u);
    EXPECT_EQ(glossary->entryAtIndex(0), first);
    EXPECT_EQ(glossary->entryAtIndex(1), second);
    // With two entries the valid indexes are 0 and 1, so 2 is the first one past the end. Negative
    // indexes have to give null as well, down to the smallest 64-bit value.
    for (int64_t outside : {int64_t(-1), int64_t(2), INT64_MIN}) EXPECT_FALSE(glossary->entryAtIndex(outside)) << outside;
    EXPECT_EQ(glossary->entryForTerm("Cell Wall"), second);
    EXPECT_EQ(glossary->entryForPath("/a.xhtml"), first);
    EXPECT_FALSE(glossary->entryForPath("/blank.xhtml"));
}

TEST(HXModelGlossary, KeepsTheLinkedPathsOfEachContentNode) {
    HXGlossaryTestBook book;
    auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Cells", true, book.context.get());
    node->setNodeGUID("{node-1}");
    auto other = HXModelContentNode::makeWithTitle_includeInTOC_context("Genes", true, book.context.get());
    other->setNodeGUID("{node-2}");
    HXModelGlossary* glossary = book.glossary();
    // The number among the strings must not upset the call. The next call for the same node
    // replaces the whole list, so "/g/a.xhtml" is absent from the two paths expected below.
    glossary->setGlossaryTermPaths_forContentNode(OBValue(OBArray{OBValue("/g/a.xhtml"), OBValue(int64_t(3))}), node.get());
    glossary->setGlossaryTermPaths_forContentNode(OBValue(OBArray{OBValue("/g/b.xhtml"), OBValue("/g/c.xhtml")}), node.get());
    ASSERT_TRUE(glossary->pathsForEntriesInContentNode(node.get()));
    EXPECT_EQ(*glossary->pathsForEntriesInContentNode(node.get()), (std::vector<std::string>{"/g/b.xhtml", "/g/c.xhtml"}));
    EXPECT_FALSE(glossary->pathsForEntriesInContentNode(other.get()));
    EXPECT_FALSE(glossary->pathsForEntriesInContentNode(nullptr));
    // By name, as the study cards ask: nil for a node without links.
    const OBSel paths = obSel("pathsForEntriesInContentNode:");
    EXPECT_EQ(obSendBoxed(glossary, paths, {OBValue(Ref<OBObject>(node))}).array().size(), 2u);
    EXPECT_TRUE(obSendBoxed(glossary, paths, {OBValue(Ref<OBObject>(other))}).isNull());
}

// Callers by name depend on the selector spelling and on the boxed types, neither of which the
// compiler checks against the registration, so a renamed method or a changed return type shows up
// here.
TEST(HXModelGlossary, AnswersItsCallersByNameInTheirShapes) {
    HXGlossaryTestBook book;
    HXModelGlossary* glossary = book.glossary();
    // The importer's sends.
    obSendBoxed(glossary, obSel("setOrivanePubURL:"), {OBValue("/books/biology.folians")});
    EXPECT_EQ(glossary->orivanePubURL(), "/books/biology.folians");
    Ref<OBObject> entry =
        obSendBoxed(glossary, obSel("addEntryForPath:andTerm:"), {OBValue("/OPS/g/wall.xhtml"), OBValue("Cell Wall")}).object();
    ASSERT_TRUE(entry);
    obSendBoxed(entry.get(), obSel("setLoadedFromOrivanePub:"), {OBValue(true)});
    EXPECT_TRUE(glossary->entryAtIndex(0)->loadedFromOrivanePub());
    EXPECT_EQ(obSendBoxed(glossary, obSel("entryForPath:"), {OBValue("/OPS/g/wall.xhtml")}).object(), entry);
    // The search controller's: typed sends, answered as objects and strings.
    EXPECT_EQ(obSend<Ref<OBObject>>(glossary, obSel("entryForTerm:"), std::string("cell wall")), entry);
    EXPECT_EQ(obSend<std::string>(entry.get(), obSel("normalizedTerm")), "cell wall");
    // Nothing has loaded the entry's info in this test, so the summary is an empty string. Read by
    // key below, it still has to be a string and not null.
    EXPECT_EQ(obSend<std::string>(entry.get(), obSel("summaryText")), "");
    // The screen reader's keys.
    EXPECT_EQ(obValueForKey(entry.get(), "term").string(), "Cell Wall");
    EXPECT_TRUE(obValueForKey(entry.get(), "summaryText").isString());
    const OBClass* cls = obClassNamed("HXModelGlossary");
    // The encoding gives the return type, then the receiver "@" and the selector ":", then the
    // arguments: "@@:q" returns an object and takes a signed 64-bit integer, and "Q@:" returns an
    // unsigned one.
    EXPECT_EQ(cls->lookupMethod(obSel("entryForTerm:"))->typeString(), "@@:@");
    EXPECT_EQ(cls->lookupMethod(obSel("entryAtIndex:"))->typeString(), "@@:q");
    EXPECT_EQ(cls->lookupMethod(obSel("entryCount"))->typeString(), "Q@:");
}

TEST(HXModelGlossary, FreedItCancelsItsLoadsAndNoCompletionRunsAfter) {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXModelGlossary> glossary = HXModelGlossary::makeWithContext_documentRoot(context.get(), nullptr);
    HXGlossaryTestReader reader({{"/wall.xhtml", {"Cell Wall", "A rigid layer.", "", ""}}});
    int delivered = 0;
    {
        // The entry reference ends with this block, so the test itself keeps no entry alive when
        // it lets the glossary go.
        Ref<HXModelGlossaryEntry> entry = glossary->addEntryForPath_andTerm("/wall.xhtml", "Cell Wall");
        for (int i = 0; i < 20; ++i) entry->loadInfoOnComplete([&](HXModelGlossaryEntry*, HXGlossaryEntryInfo*) { ++delivered; });
    }
    glossary = nullptr;  // waits for the load that runs; the rest never start
    EXPECT_LE(reader.reads(), 1);
    // Completions that were already queued for the main thread would run in this drain, so the
    // count is checked only after it.
    OBTestPump::drain();
    EXPECT_EQ(delivered, 0) << "a load made before the glossary went finds its entry gone";
}

TEST(HXModelGlossary, ItsLoadingQueueIsMadeOnceAndRunsOneOperationAtATime) {
    HXGlossaryTestBook book;
    OBOperationQueue* queue = book.glossary()->loadingQueue();
    ASSERT_TRUE(queue);
    EXPECT_EQ(book.glossary()->loadingQueue(), queue);
    EXPECT_EQ(queue->maxConcurrentOperationCount(), 1);
}
