/*
 * Checks the textbook model categories by asking the same questions twice, once by selector
 * through the category and once directly on the model, and comparing the answers. One fixture
 * loads the categories and builds a book; its aliases give the document root, contents and link
 * tests their own suite names over that same setup. Other tests feed in values of the wrong kind
 * and count the reports, or build contents tiles and a hyperlink field by hand where exact text
 * matters.
 */
#include "app/accessibility/textbook/HXAccessibilitySafeCalls.h"
#include "app/accessibility/textbook/HXAccessibilityTesting.h"

#include "app/textbook/documentview/HXDocumentViewTestBook.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelLink.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvreading/storage/RVWPHyperlinkField.h"

#include <gtest/gtest.h>

using namespace hxdocumentviewtest;

namespace {

// The categories over the model of a book made in code (three chapters of one, two and two lessons).
class HXModelNodeAccessibility : public testing::Test {
protected:
    // The categories are loaded first, so their selectors are there before a test asks anything of
    // the book.
    void SetUp() override {
        hxaxLoadTextbookSupportForTesting();
        // In the nested list each inner list is a chapter and each number a lesson's page count.
        // The second chapter, {2, 2}, is the one the page index test relies on.
        book = std::make_unique<Book>(BookSpec{false, true, true, {{3}, {2, 2}, {1}}, {}});
    }
    // The caller picks the result and argument types, and no declaration checks them against the
    // registered method. That is why the tests write uint64_t(2) and cast node pointers to
    // OBObject*.
    template <class R, class... A>
    R ask(OBObject* target, std::string_view selector, A&&... args) {
        return obSend<R>(target, obSel(selector), std::forward<A>(args)...);
    }
    OBObject* type() const { return book->paginated.get(); }
    std::unique_ptr<Book> book;
};

using HXDocumentRootAccessibility = HXModelNodeAccessibility;
using HXTOCModelAccessibility = HXModelNodeAccessibility;
using HXModelLinkAccessibility = HXModelNodeAccessibility;

}  // namespace

TEST_F(HXModelNodeAccessibility, NodesAnswerParentsPagesAndIndexes) {
    HXModelContentNode* second = book->chapters[1][1].get();
    Ref<OBObject> chapter = ask<Ref<OBObject>>(second, "hxaxParent");
    ASSERT_TRUE(chapter);
    // The second lesson has index 1. The first would be a weaker choice, because its 0 is also
    // what the category gives when the call fails.
    EXPECT_EQ(ask<uint64_t>(chapter.get(), "hxaxIndexOfNode:", static_cast<OBObject*>(second)), 1u);
    EXPECT_EQ(ask<OBRange>(second, "hxaxAbsolutePageRangeForPresentationType:", type()),
              second->absolutePageRangeForPresentationType(book->paginated.get()));
    // Each lesson of this chapter has two pages, so relative pages 0 and 1 belong to the first and
    // page 2 is the first page of the second.
    EXPECT_EQ(ask<Ref<OBObject>>(chapter.get(), "hxaxContentNodeForRelativePageIndex:forPresentationType:", uint64_t(2), type()).get(),
              static_cast<OBObject*>(second));
    // The flow body is the one whose storage has a unique ID in these books.
    OBObject* flow = book->flow.get();
    Ref<HXWPStorage> body = second->bodyStorageForPresentationType(book->flow.get());
    ASSERT_TRUE(body);
    EXPECT_EQ(ask<Ref<OBObject>>(second, "hxaxBodyStorageForPresentationType:", flow).get(), body.get());
    // The ID found here is used again below to look the storage up, so the two directions are
    // checked against each other.
    const std::string uid = ask<std::string>(second, "hxaxNodeUniqueIDForInfo:", static_cast<OBObject*>(body.get()));
    EXPECT_FALSE(uid.empty());
    EXPECT_EQ(uid, second->nodeUniqueIDForInfo(body.get()));
    EXPECT_EQ(ask<Ref<OBObject>>(second, "hxaxInfoForNodeUniqueID:forPresentationType:", uid, flow).get(), body.get());
}

// A value of the wrong kind, a call that raises: a report while checking, none, and the next read goes on.
TEST_F(HXModelNodeAccessibility, MismatchesAndRaisingCallsAreReportedAndGiveNothing) {
    HXModelContentNode* node = book->all[0].get();
    RVAccessibilityValidationCapture capture;
    // The title is a string, so asking for it as a container node must give none and leave a
    // report.
    EXPECT_FALSE(hxaxCategoryForKey(node, "title", "HXModelContainerNodeAccessibility", "HXModelContainerNode"));
    EXPECT_TRUE(capture.logged("Failed to cast object <OBString: 0x0> as class HXModelContainerNodeAccessibility"));
    // Here the value is a real model node, only of the wrong class, and it goes to the cast
    // directly instead of being read by key.
    EXPECT_FALSE(hxaxCastAsCategory("HXModelContainerNodeAccessibility", "HXModelContainerNode", OBValue(Ref<OBObject>(node))));
    EXPECT_TRUE(capture.logged("as safe category HXModelContainerNodeAccessibility"));
    // Emptied so that the count below covers the next call alone.
    capture.lines.clear();
    // The failed send comes back as a null value; this is what indexOfNode in the container
    // category turns into 0.
    EXPECT_TRUE(hxaxSafeSend(node, "indexOfNode:", {OBValue(Ref<OBObject>(node))}).isNull()) << "a content node is no container";
    EXPECT_EQ(capture.lines.size(), 1u);
    Ref<OBObject> root = ask<Ref<OBObject>>(book->root.get(), "hxaxRootNode");
    ASSERT_TRUE(root);
    // Emptied after the root node is fetched, so that only the parent read can add a line.
    capture.lines.clear();
    // A missing value and a value of the wrong kind both give none, but only the second is
    // reported.
    EXPECT_FALSE(ask<Ref<OBObject>>(root.get(), "hxaxParent"));
    EXPECT_TRUE(capture.lines.empty()) << "the root has none, and that is no error";
}

TEST_F(HXDocumentRootAccessibility, RootAnswersItsModelsAndKind) {
    HXDocumentRoot* root = book->root.get();
    // Compares pointers: the category must hand out the model's own object, not an equal one.
    EXPECT_EQ(ask<Ref<OBObject>>(root, "hxaxNavigationModel").get(), static_cast<OBObject*>(root->navigationModel().get()));
    EXPECT_EQ(ask<Ref<OBObject>>(root, "hxaxContext").get(), static_cast<OBObject*>(root->context()));
    EXPECT_FALSE(ask<bool>(root, "hxaxIsEPUB"));
    EXPECT_TRUE(ask<Ref<OBObject>>(root, "hxaxTOCModel"));
    // Sent to the class, found by name, because this is a class method that takes the context as
    // its argument.
    Ref<OBObject> paginated = ask<Ref<OBObject>>(obClassNamed("HXPresentationType"), "hxaxPaginatedPresentationTypeInContext:",
                                                 static_cast<OBObject*>(root->context()));
    ASSERT_TRUE(paginated);
    EXPECT_TRUE(obSend<bool>(paginated.get(), obSel("isPaginated")));
}

TEST_F(HXTOCModelAccessibility, TilesAndEntriesAreReadAsTheirKinds) {
    Ref<OBObject> toc = ask<Ref<OBObject>>(book->root.get(), "hxaxTOCModel");
    auto* model = dynamic_cast<HXTOCModel*>(toc.get());
    ASSERT_TRUE(model);
    // The tile and its entry are made by hand and set on the model, so the expected strings do not
    // depend on what the book generates.
    Ref<HXTOCTileModel> tile = HXTOCTileModel::makeWithTOCModel(model);
    Ref<HXTOCTileModelEntry> entry = HXTOCTileModelEntry::make();
    entry->setSectionIdentifier("2.1");
    entry->setTitle("Forces");
    entry->setPageIndex(11);
    tile->setLandscapeEntries({entry});
    model->setTiles({tile});
    const OBValue tiles = ask<OBValue>(model, "hxaxTiles");
    ASSERT_TRUE(tiles.isArray());
    // These size checks are ASSERTs because the lines after them index element 0, which must
    // exist.
    ASSERT_EQ(tiles.array().size(), 1u) << "one tile per chapter";
    const OBValue entries = ask<OBValue>(tiles.array()[0].object().get(), "hxaxLandscapeEntries");
    ASSERT_TRUE(entries.isArray());
    ASSERT_EQ(entries.array().size(), 1u);
    OBObject* read = entries.array()[0].object().get();
    EXPECT_EQ(ask<std::string>(read, "hxaxSectionIdentifier"), "2.1");
    EXPECT_EQ(ask<std::string>(read, "hxaxTitle"), "Forces");
    // The entry's own page number is optional; when it has none, the category is expected to
    // answer an empty string.
    EXPECT_EQ(ask<std::string>(read, "hxaxDisplayPageNumber"), entry->displayPageNumber().value_or(""));

    // Book text is spoken as it is, never as a format, and at most 1,024 UTF-16 code units, cut at a whole character.
    struct Case {
        std::string title, spoken;
    };
    // The last two cases sit on either side of the limit. 1,023 letters and a two-unit character
    // make 1,025 units, so the whole character goes and 1,023 remain; 1,022 letters and the same
    // character make exactly 1,024 and stay. That character takes four bytes in UTF-8, so a limit
    // counted in bytes would fail the last case.
    const Case cases[] = {
        {"%@ and %d", "%@ and %d"},
        {std::string(1024, 'a'), std::string(1024, 'a')},
        {std::string(1030, 'a'), std::string(1024, 'a')},
        {std::string(1023, 'a') + "\xF0\x9F\x93\x96", std::string(1023, 'a')},  // a character of two code units
        {std::string(1022, 'a') + "\xF0\x9F\x93\x96", std::string(1022, 'a') + "\xF0\x9F\x93\x96"},
    };
    for (const Case& c : cases) {
        // The same entry is changed each time and read through the object fetched earlier, so the
        // category must read the title afresh on every call.
        entry->setTitle(c.title);
        // On failure the title's length in bytes is printed, which says more than a thousand
        // repeated letters.
        EXPECT_EQ(ask<std::string>(read, "hxaxTitle"), c.spoken) << c.title.size();
    }
}

TEST_F(HXModelLinkAccessibility, ALinkIsMadeFromTheFieldsURL) {
    // The hyperlink field's URL, read through the engine's category.
    Ref<RVWPHyperlinkField> field = RVWPHyperlinkField::makeWithContext_url(book->root->context(), OBURL::URLWithString("opub:/chapter/2"));
    // The selector goes to HXModelLink itself, as there is no link yet to ask.
    Ref<OBObject> link = ask<Ref<OBObject>>(obClassNamed("HXModelLink"), "hxaxModelLinkForHyperlinkField:", static_cast<OBObject*>(field.get()));
    auto* model = dynamic_cast<HXModelLink*>(link.get());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->target(), "opub:/chapter/2");
    EXPECT_TRUE(model->url());
    // With no field there is no URL, so no link is made.
    EXPECT_FALSE(ask<Ref<OBObject>>(obClassNamed("HXModelLink"), "hxaxModelLinkForHyperlinkField:", static_cast<OBObject*>(nullptr)));
}
