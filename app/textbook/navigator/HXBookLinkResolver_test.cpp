/*
 * Builds a small one-chapter book and a glossary object registered by name, then sends links
 * through HXBookLinkResolver to see who answers. The first test walks four targets in order and
 * compares both the kind of anchor and how often the glossary was asked. The second makes the
 * resolver through the runtime, as the book view does, and counts the reports left by absent
 * resolvers.
 */
#include "HXBookLinkResolver.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/additions/OBString+RVWPListNumbering.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXModelPageAnchor.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

// The glossary's resolver as the book view gives it: it knows the links into the glossary.
class TGlossaryResolver : public OBObject {
public:
    // The count goes up before the link is judged, so a question that ends without an anchor is
    // counted too.
    Ref<OBObject> anchorFromAbsoluteLink(OBObject* link) {
        auto* model = dynamic_cast<HXModelLink*>(link);
        ++asked;
        return model && model->target().find("glossary") != std::string::npos ? answer : nullptr;
    }
    // The tests recognise a glossary answer by the identity of this one object, so it must stay
    // the same throughout a test.
    Ref<OBObject> answer = adopt(new OBObject());
    int asked = 0;
};

// Members are initialised in the order they are declared and before the constructor's body runs.
// So documents, declared below the constructor, already exists when the body uses it, and root
// must stay above it.
struct Book {
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<HXModelContentNode> chapter;
    Book() {
        // The registry is shared by the whole process while each test makes its own Book; the
        // static keeps the class from being registered twice.
        static bool once = [] {
            OBRegistry::shared().def<TGlossaryResolver, OBObject>("THXBookLinkGlossaryResolver")
                .exposed("anchorFromAbsoluteLink:", &TGlossaryResolver::anchorFromAbsoluteLink);
            return true;
        }();
        (void)once;
        Ref<HXModelContainerNode> top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, context.get());
        chapter = HXModelContentNode::makeWithTitle_includeInTOC_context("c", true, context.get());
        chapter->setOrivanePubRelativePath("OPS/c1.xhtml");
        // Four pages, shown in decimal from 1, give the printed page 2 that the page links below
        // ask for.
        chapter->setPageCount_forPresentationType(4, chapter->paginatedPresentationType());
        chapter->setDisplayStartingPageNumber_presentationType(1, chapter->paginatedPresentationType());
        chapter->setDisplayStartingPageFormat_presentationType(RVWPListNumberFormatDecimal, chapter->paginatedPresentationType());
        top->addNode(chapter);
        root->setRootNode(top);
        // Refreshed last, once the chapter, its page count and its numbering hang in the tree.
        documents->updatePaginationResults();
    }
    Ref<HXDocumentLinkResolver> documents = HXDocumentLinkResolver::makeWithDocumentRoot(root.get());
    Ref<HXModelLink> link(const std::string& target) { return HXModelLink::makeWithTarget_context(target, context.get()); }
};

}  // namespace

TEST(HXBookLinkResolver, TheDocumentsAnchorsComeFirstThenTheGlossarysAndRelativeLinksStayInTheDocument) {
    Book book;
    Ref<TGlossaryResolver> glossary = adopt(new TGlossaryResolver());
    Ref<HXBookLinkResolver> resolver =
        HXBookLinkResolver::makeWithDocumentLinkResolver_glossaryLinkResolver(book.documents, glossary);
    HXPresentationType* type = book.chapter->paginatedPresentationType();
    const struct {
        const char* target;
        const char* answer;  // "page", "glossary" or "" for none
    } cases[] = {
        {"folians:///#page(2)", "page"},                  // a printed page of the book
        {"opub:///0/0/0/OPS/glossary.xhtml#cell", "glossary"},  // no such document: the glossary's
        {"opub:///0/0/0/OPS/none.xhtml", ""},
        {"c1.xhtml", ""},                                 // relative: only the document's custom links
    };
    OBAssertionCapture capture;  // the document resolver reports what it cannot find
    for (const auto& c : cases) {
        Ref<OBObject> anchor = resolver->anchorFromAbsoluteLink_presentationType(book.link(c.target).get(), type);
        const std::string kind = !anchor ? "" : anchor == glossary->answer ? "glossary" : "page";
        EXPECT_EQ(kind, c.answer) << c.target;
    }
    // Two of the four targets get this far: glossary.xhtml, which it answers, and none.xhtml,
    // which it does not. The page link is settled by the document and the relative link is not
    // passed on.
    EXPECT_EQ(glossary->asked, 2) << "the glossary is asked only of absolute links the document does not know";
}

TEST(HXBookLinkResolver, AMissingResolverIsReportedAndTheOtherStillAnswers) {
    Book book;
    Ref<HXBookLinkResolver> made = obCast<HXBookLinkResolver>(obClassNamed("HXBookLinkResolver")->makeInstance());
    ASSERT_TRUE(made);
    // As the book view makes it: by name, without a glossary.
    obSend<void>(made.get(), obSel("initWithDocumentLinkResolver:glossaryLinkResolver:"), Ref<OBObject>(book.documents),
                 Ref<OBObject>());
    OBAssertionCapture capture;
    Ref<OBObject> anchor = made->anchorFromAbsoluteLink_presentationType(book.link("folians:///#page(2)").get(),
                                                                         book.chapter->paginatedPresentationType());
    EXPECT_TRUE(anchor);
    // The absent glossary is reported even though the document had the anchor, so the check does
    // not wait for the glossary to be needed.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_NE(capture.reports()[0].message.find("lacks glossary link resolver"), std::string::npos);
    made->setDocumentLinkResolver(nullptr);
    EXPECT_FALSE(made->anchorFromAbsoluteLink_presentationType(book.link("folians:///#page(2)").get(), nullptr));
    // One report from the first call plus two from this one makes three.
    EXPECT_EQ(capture.reports().size(), 3u) << "both missing: both reported";
}
