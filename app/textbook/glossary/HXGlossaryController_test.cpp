/*
 * Tests the glossary controller and the link resolver that works through it, both on a small test
 * book. The first test lets the document root make the controller by loading the book; the second
 * makes one directly and hands it to a resolver. Entries are added under absolute paths, and these
 * paths decide which look-ups and links succeed.
 */
#include "app/textbook/glossary/HXGlossaryController.h"

#include "app/textbook/glossary/HXGlossaryIndex.h"
#include "app/textbook/glossary/HXGlossaryLinkResolver.h"
#include "app/textbook/glossary/HXGlossaryTesting.h"
#include "app/textbook/glossary/HXModelGlossaryEntryAnchor.h"
#include "app/textbook/model/HXModelLink.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

TEST(HXGlossaryController, TheRootMakesItOnceTheBookHasLoadedAndItKeepsOneIndexOfAllTerms) {
    HXGlossaryTestBook book;
    EXPECT_FALSE(book.root->glossaryController()) << "not before the book has loaded";
    Ref<HXModelGlossaryEntry> water = book.add("/OPS/glossary/water.xhtml", "Water");
    {
        OBAssertionCapture capture;  // the rest of what loading makes does not concern the glossary
        book.root->documentDidLoad();
    }
    Ref<HXGlossaryController> controller = obCast<HXGlossaryController>(book.root->glossaryController());
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->model().get(), book.glossary());
    EXPECT_EQ(controller->documentRoot(), book.root);
    // The index is built at this call, when the book has a single term. The term added below must
    // not lead to a second index, so the pointer is compared.
    HXGlossaryIndex* index = controller->alphabeticalTermIndex();
    ASSERT_TRUE(index);
    EXPECT_EQ(index->numberOfEntries(), 1u);
    book.add("/OPS/glossary/cell.xhtml", "Cell");
    EXPECT_EQ(controller->alphabeticalTermIndex(), index) << "built once, kept";
    EXPECT_EQ(controller->entryForPath("/OPS/glossary/water.xhtml"), water);
    // The same path without its leading slash names no entry.
    EXPECT_FALSE(controller->entryForPath("OPS/glossary/water.xhtml"));
}

TEST(HXGlossaryLinkResolver, ALinkToAGlossaryDocumentGivesAnAnchorOnItsEntry) {
    HXGlossaryTestBook book;
    Ref<HXModelGlossaryEntry> water = book.add("/OPS/glossary/water.xhtml", "Water");
    Ref<HXGlossaryController> controller = HXGlossaryController::makeWithModel_documentRoot(book.glossary(), book.root.get());
    Ref<HXGlossaryLinkResolver> resolver = HXGlossaryLinkResolver::glossaryLinkResolverWithGlossaryController(controller.get());
    // The book holds only /OPS/glossary/water.xhtml. A link resolves when what follows 0/0/0 is
    // that path, with or without a fragment; another file name, a missing folder or another scheme
    // gives no anchor.
    struct Case {
        const char* target;
        bool resolves;
    } cases[] = {
        {"opub:///0/0/0/OPS/glossary/water.xhtml", true},
        {"opub:///0/0/0/OPS/glossary/water.xhtml#def", true},
        {"opub:///0/0/0/OPS/glossary/cell.xhtml", false},
        {"opub:///0/0/0/glossary/water.xhtml", false},
        {"folians:///#page(3)", false},
        {"opub:///1/2", false},  // too short to name a document
    };
    OBAssertionCapture capture;  // the short link is reported by the link itself
    for (const Case& c : cases) {
        Ref<HXModelLink> link = HXModelLink::makeWithTarget_context(c.target, book.context.get());
        Ref<OBObject> anchor = obSend<Ref<OBObject>>(resolver.get(), obSel("anchorFromAbsoluteLink:"), static_cast<OBObject*>(link.get()));
        EXPECT_EQ(bool(anchor), c.resolves) << c.target;
        // Runs only for the links that resolved, and checks that the anchor leads to the very
        // entry that was added.
        if (auto* glossaryAnchor = dynamic_cast<HXModelGlossaryEntryAnchor*>(anchor.get())) {
            EXPECT_EQ(glossaryAnchor->glossaryEntry().get(), static_cast<OBObject*>(water.get()));
        }
    }
    EXPECT_FALSE(resolver->anchorFromAbsoluteLink(nullptr));
    // Without a controller, even the first target, which resolved above, gives nothing.
    resolver->setGlossaryController(nullptr);
    EXPECT_FALSE(resolver->anchorFromAbsoluteLink(HXModelLink::makeWithTarget_context(cases[0].target, nullptr).get()));
}
