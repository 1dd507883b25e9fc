// CFI answers of a root read from a real package written in the test, resolved by the importer's reader.
#include "HXDocumentRoot+CFI.h"

#include "app/import/textbook/PFQWContentTesting.h"
#include "app/import/textbook/PFQWTesting.h"
#include "app/textbook/model/HXBookDescription.h"
#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXOrivanePubController.h"
#include "app/textbook/model/HXWPStorage.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

void obRegisterLibrary_app_import_textbook(OBRegistry&);
void obRegisterLibrary_app_import_css(OBRegistry&);

namespace {

// The importer's folders are added after the textbook's, so this program's registration leaves them out:
// the book's reading and its CFI resolution are installed here, once.
void registerImporter() {
    static bool once = [] {
        obRegisterLibrary_app_import_textbook(OBRegistry::shared());
        obRegisterLibrary_app_import_css(OBRegistry::shared());
        return true;
    }();
    (void)once;
}

struct Book {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());

    Book() {
        registerImporter();
        const std::string folder = textbookfixture::write(textbookfixture::contentPackage(), temp->path() + "/book.folians");
        Ref<OBError> error;
        EXPECT_TRUE(HXOrivanePubController::readAppPubFileToDocumentRoot_url_error(root.get(), folder, &error))
            << (error ? error->localizedDescription() : "");
    }
    ~Book() { root->contentLoadOperationQueue()->waitUntilAllOperationsAreFinished(); }
    std::string textAt(const HXModelStorageAnchor* anchor, uint64_t length = 5) {
        Ref<HXWPStorage> storage = anchor ? anchor->storage() : nullptr;
        return storage ? storage->substringWithRange({anchor->range().location, length}) : std::string("(none)");
    }
    std::string nodeOf(const HXModelStorageAnchor* anchor) {
        return anchor && anchor->contentNode() ? anchor->contentNode()->orivanePubRelativePath() : std::string("(none)");
    }
};

// The description the opener hands the root: only whether the book is an EPUB.
class TEpub : public OBObject {
public:
    bool isEpub() const { return true; }
};

}  // namespace

TEST(HXDocumentRootCFI, ResolvesCFIsAndFallsBackToTheNearestShorterOne) {
    Book book;
    const std::string first = "book#epubcfi(/6/2!/4/4/1:2)";
    Ref<OBError> error;
    Ref<HXModelStorageAnchor> anchor = modelStorageAnchorForCfi_error(book.root.get(), first, &error);
    ASSERT_TRUE(anchor) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(book.textAt(anchor.get()), "cell ");
    EXPECT_EQ(contentNodeForCfi_error(book.root.get(), first, &error), anchor->contentNode());
    EXPECT_EQ(storageForCFI(book.root.get(), first), anchor->storage());
    // By name, as the book view opens a CFI.
    Ref<OBError> ignored;
    EXPECT_EQ(obSend<Ref<HXModelStorageAnchor>>(book.root.get(), obSel("modelStorageAnchorForCfi:error:"), first, &ignored)->range(),
              anchor->range());

    const struct {
        std::string cfi;
        bool coarsen;
        std::string node;  // of the anchor found, "(none)" for none
    } cases[] = {
        {first, false, "OPS/cells.xhtml"},
        {"book#epubcfi(/6/4!/4/2/1:0)", false, "OPS/genes.xhtml"},
        {"book#epubcfi(/6/2!/4/4!/2)", false, "(none)"},          // an indirection the document cannot take
        {"book#epubcfi(/6/2!/4/4!/2)", true, "OPS/cells.xhtml"},  // a shorter form resolves
        {"book#epubcfi(/4!/4/2:0)", false, "(none)"},  // a spine item that is no document
        {"book#epubcfi(/4!/4/2:0)", true, "(none)"},   // no shorter form resolves either: the tries end
        {"book#epubcfi(/99!/4)", true, "(none)"},        // past the spine's steps: nothing shorter either
        {"book#nothing", true, "(none)"},                  // no CFI at all
    };
    for (const auto& c : cases) {
        Ref<HXModelStorageAnchor> found = anchorForCFIString_coarsenIfNeeded(book.root.get(), &c.cfi, c.coarsen);
        EXPECT_EQ(book.nodeOf(found.get()), c.node) << c.cfi << (c.coarsen ? " coarsened" : "");
    }
    EXPECT_FALSE(anchorForCFIString_coarsenIfNeeded(book.root.get(), nullptr, true));

    // A CFI from a stored record over 4 KiB names nothing, coarsened or not; at the bound it still resolves.
    std::string padded = "book#epubcfi(/6/2!/4/4/1:2)";
    padded.insert(5, std::string(HXDocumentRootMaximumCFILength, 'x'));
    EXPECT_FALSE(anchorForCFIString_coarsenIfNeeded(book.root.get(), &padded, true));
    error = nullptr;
    EXPECT_FALSE(modelStorageAnchorForCfi_error(book.root.get(), padded, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), HXDocumentRootCFIErrorDomain);
}

TEST(HXDocumentRootCFI, PageIndexesAndTheNthInstanceAfterACFI) {
    Book book;
    Ref<HXModelStorageAnchor> anchor = modelStorageAnchorForCfi_error(book.root.get(), "book#epubcfi(/6/2!/4/4/1:2)", nullptr);
    EXPECT_EQ(absolutePageIndexForCFI(book.root.get(), "book#epubcfi(/6/2!/4/4/1:2)"),
              absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()));
    {
        OBAssertionCapture capture;
        EXPECT_EQ(absolutePageIndexForCFI(book.root.get(), "book#epubcfi(/4!/4/2:0)"), OBNotFound);
        EXPECT_FALSE(storageForCFI(book.root.get(), "book#epubcfi(/4!/4/2:0)"));
        EXPECT_TRUE(capture.contains("failed to lookup anchor for CFI"));
    }
    Ref<HXModelStorageAnchor> second = anchorForNthInstance_ofSearchString_afterCFIString_coarsenIfNeeded(
        book.root.get(), 1, "e", "book#epubcfi(/6/2!/4/4/1:2)", false);
    ASSERT_TRUE(second);
    EXPECT_EQ(book.textAt(second.get(), 1), "e");
    EXPECT_GT(second->range().location, modelStorageAnchorForCfi_error(book.root.get(), "book#epubcfi(/6/2!/4/4/1:2)", nullptr)->range().location);
}

TEST(HXDocumentRootCFI, AnEpubWithoutReflowablePaginationResolvesNothing) {
    Book book;
    static bool once = [] {
        OBRegistry::shared().def<TEpub, OBObject>("TCFIEpubDescription").exposed("isEpub", &TEpub::isEpub);
        return true;
    }();
    (void)once;
    book.root->setBookDescription(adopt(new TEpub()));
    const std::string cfi = "book#epubcfi(/6/2!/4/4/1:2)";
    EXPECT_FALSE(hasCFIResolution(book.root.get()));
    EXPECT_FALSE(modelStorageAnchorForCfi_error(book.root.get(), cfi, nullptr));
    EXPECT_FALSE(contentNodeForCfi_error(book.root.get(), cfi, nullptr));
    EXPECT_FALSE(anchorForCFIString_coarsenIfNeeded(book.root.get(), &cfi, true));
    EXPECT_EQ(absolutePageIndexForCFI(book.root.get(), cfi), OBNotFound);
    EXPECT_FALSE(storageForCFI(book.root.get(), cfi));
}
