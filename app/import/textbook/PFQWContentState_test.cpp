#include "app/import/textbook/PFQWContentState.h"

#include "app/import/textbook/HXModelContentLoadOperation+PFQWContentLoad.h"
#include "app/import/textbook/PFQWContentDocument.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXPresentationType.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

namespace {

// The storage's text with the breaks shown: "¶" paragraph, "↵" line.
std::string shown(RVWPStorage* storage) {
    std::string out;
    for (char16_t c : storage->u16SubstringWithRange(storage->range())) {
        if (c == 10) out += "¶";
        else if (c == 8232) out += "↵";
        else out += obUTF8String(std::u16string_view(&c, 1));
    }
    return out;
}

struct Book {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    std::string folder;

    explicit Book(const textbookfixture::Package& package = textbookfixture::contentPackage()) {
        folder = textbookfixture::write(package, temp->path() + "/book.folians");
        Ref<OBError> error;
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error));
    }
    ~Book() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    std::vector<Ref<HXModelContentNode>> contentNodes() const {
        std::vector<Ref<HXModelContentNode>> out;
        auto* top = dynamic_cast<HXModelContainerNode*>(root->rootNode().get());
        for (const auto& chapter : top ? top->children() : std::vector<Ref<HXModelNode>>())
            for (const auto& node : dynamic_cast<HXModelContainerNode*>(chapter.get())->children())
                if (auto* content = dynamic_cast<HXModelContentNode*>(node.get())) out.emplace_back(content);
        return out;
    }
    Ref<HXPresentationType> paginated() { return HXPresentationType::paginatedPresentationTypeInContext(context.get()); }
    Ref<HXPresentationType> flow() { return HXPresentationType::flowPresentationTypeInContext(context.get()); }
};

TEST(PFQWContentState, AChapterLoadsIntoBothBodiesWithItsAnchors) {
    Book book;
    Ref<HXModelContentNode> node = book.contentNodes().at(0);
    auto paginated = node->bodyForReadingForPresentationType(book.paginated().get());
    auto flow = node->bodyForReadingForPresentationType(book.flow().get());
    ASSERT_TRUE(paginated && flow);
    EXPECT_EQ(node->loadState(), HXContentNodeLoadStateLoaded);
    const std::string expected =
        "Cells¶A cell is the smallest unit of life.¶Membranes↵hold it together.¶Run grep  -n to see the start or "
        "genes1.¶A note.¶Membranes¶More.";
    EXPECT_EQ(shown(paginated->bodyStorage().get()), expected);
    EXPECT_EQ(shown(flow->bodyStorage().get()), expected);
    for (const char* id : {"top", "intro", "p2", "in", "p3-flow", "n1", "s1"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(node->storageAnchorForAnchorId(id));
    }
    auto intro = node->storageAnchorForAnchorId("intro");
    ASSERT_TRUE(intro);
    EXPECT_EQ(intro->range().location, 6u);
}

}  // namespace
