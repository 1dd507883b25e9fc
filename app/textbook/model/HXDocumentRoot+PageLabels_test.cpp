#include "HXDocumentRoot+PageLabels.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXDocumentNavigationModel.h"
#include "app/textbook/model/HXModelContainerNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "app/textbook/model/HXPageLocation.h"
#include "app/textbook/model/HXTOCModel.h"
#include "app/textbook/model/HXTOCTileModel.h"
#include "app/textbook/model/HXTOCTileModelEntry.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/testing/OBTestPNG.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The book's description as the document object gives it, answered by name.
class TIdentity : public OBObject {
public:
    // Public so that a test can change them between calls; the functions under test ask for them
    // anew each time, so a change takes effect at once.
    std::string isbn_, uniquifier_, version_, stamp_, folder_;
    bool epub_ = false;
    bool isEpub() { return epub_; }
    std::string isbn() { return isbn_; }
    std::string uniquifier() { return uniquifier_; }
    std::string authoredVersion() { return version_; }
    std::string timestamp() { return stamp_; }
    // An empty folder gives a null URL, which the code under test treats as a book without a
    // folder.
    Ref<OBURL> bookBundleUrl() { return folder_.empty() ? nullptr : OBURL::fileURLWithPath(folder_); }
};

// The background pagination's results for a node, by name.
class TResults : public OBObject {
public:
    // Fixed answers that ignore the anchor, so a test decides both parts of the sum itself.
    uint64_t first = 0, relative = 0;
    uint64_t firstPageIndex() { return first; }
    uint64_t relativePageIndexForStorageAnchor(OBObject*) { return relative; }
};
class TPagination : public OBObject {
public:
    // Null until a test sets it, which stands for a node that has not been paginated yet.
    Ref<TResults> results;
    Ref<OBObject> paginationResultForContentNode(OBObject*) { return results; }
};

void registerDoubles() {
    // The static's initializer runs once per process, so the classes are registered a single time
    // however many fixtures are made.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TIdentity, OBObject>("TPageLabelsIdentity")
            .exposed("isbn", &TIdentity::isbn)
            .exposed("uniquifier", &TIdentity::uniquifier)
            .exposed("authoredVersion", &TIdentity::authoredVersion)
            .exposed("timestamp", &TIdentity::timestamp)
            .exposed("bookBundleUrl", &TIdentity::bookBundleUrl)
            .exposed("isEpub", &TIdentity::isEpub);
        r.def<TResults, OBObject>("TPageLabelsResults")
            .exposed("firstPageIndex", &TResults::firstPageIndex)
            .exposed("relativePageIndexForStorageAnchor:", &TResults::relativePageIndexForStorageAnchor);
        r.def<TPagination, OBObject>("TPageLabelsPagination")
            .exposed("paginationResultForContentNode:", &TPagination::paginationResultForContentNode);
        return true;
    }();
    (void)once;
}

// Members are initialized in the order written, so the context must stay above the root that is
// made from it.
struct IdentifiedBook {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<TIdentity> identity = adopt(new TIdentity());

    IdentifiedBook() {
        // Comes before the identity is handed to the root, so its selectors are known by the time
        // they are sent.
        registerDoubles();
        identity->folder_ = folder->path();
        root->setBookDescription(identity);
    }
    void writeMetadata(const OBDictionary& values) {
        std::optional<OBData> bytes = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(values), OBPropertyListXMLFormat_v1_0, 0, nullptr);
        // A fatal failure here leaves only this helper; the calling test goes on and fails at its
        // own checks.
        ASSERT_TRUE(bytes);
        OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/MelodexMetadata.plist", *bytes);
    }
};

}  // namespace

TEST(HXDocumentRootPageLabels, VersionsAndModelURLs) {
    const struct {
        const char *version, *stamp, *expected;
        // True as soon as one of the two parts is missing, even where a usable string still comes
        // back.
        bool reported;
    } cases[] = {{"1.2", "t", "1.2@t", false}, {"1.2", "", "1.2", true}, {"", "t", "@t", true}, {"", "", "0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        IdentifiedBook book;
        book.identity->version_ = c.version;
        book.identity->stamp_ = c.stamp;
        // Made before the call, so that it is in place when the report comes.
        OBAssertionCapture capture;
        EXPECT_EQ(docVersion(book.root.get()), c.expected);
        // Compares with the expected flag, so the complete case also proves that nothing is
        // reported.
        EXPECT_EQ(capture.contains("befor initializing all of"), c.reported);
    }
    IdentifiedBook book;
    book.identity->isbn_ = "978";
    book.identity->uniquifier_ = "u1";
    book.identity->version_ = "1.2";
    book.identity->stamp_ = "t";
    EXPECT_EQ(modelURL(book.root.get()), "opub:///978/u1/1.2@t");
    // The same answer through the selector checks the registration as well as the function.
    EXPECT_EQ(obSend<std::string>(book.root.get(), obSel("modelURL")), "opub:///978/u1/1.2@t");
    book.identity->isbn_.clear();
    OBAssertionCapture capture;
    EXPECT_EQ(modelURL(book.root.get()), "opub:///0/u1/1.2@t");
    EXPECT_TRUE(capture.contains("Building a model URL before initializing all of"));
}

TEST(HXDocumentRootPageLabels, StoreMetadataComesOnlyFromTheBooksOwnSmallFile) {
    IdentifiedBook book;
    EXPECT_FALSE(bookMetadata(book.root.get()));
    // This miss must not be remembered, or the ID written next would not be found.
    EXPECT_FALSE(isStoreBook(book.root.get()));
    // An integer ID, so the check below also covers its conversion to a string.
    book.writeMetadata({{"itemId", OBValue(int64_t(4711))}, {"releaseDate", OBValue("2013-05-01")}});
    EXPECT_EQ(storeItemID(book.root.get()), "4711");
    EXPECT_EQ(yearFromReleaseDate(book.root.get()), "2013");
    // Replaces both values in one file: the old ID must survive because it is kept on the root,
    // while the date must change because it is read at each call.
    book.writeMetadata({{"itemId", OBValue("other")}, {"releaseDate", OBValue("13")}});
    EXPECT_EQ(storeItemID(book.root.get()), "4711") << "kept once found";
    EXPECT_FALSE(yearFromReleaseDate(book.root.get())) << "a two-character date";
    // A true date value this time, which takes the calendar path and not the first four
    // characters.
    book.writeMetadata({{"releaseDate", OBValue(OBDate::withTimeIntervalSince1970(1368000000))}});  // May 2013
    EXPECT_EQ(yearFromReleaseDate(book.root.get()), "2013");

    // A link to a file elsewhere, and a file past 1 MiB, are not read.
    IdentifiedBook linked;
    // The target is the valid file written just above, so the only reason to refuse it is that it
    // is a link.
    ASSERT_EQ(::symlink((book.folder->path() + "/MelodexMetadata.plist").c_str(),
                        (linked.folder->path() + "/MelodexMetadata.plist").c_str()), 0);
    EXPECT_FALSE(bookMetadata(linked.root.get()));
    IdentifiedBook huge;
    std::string big = "<?xml version=\"1.0\"?><plist><dict><key>itemId</key><string>";
    // The filler alone is as large as the limit, so the surrounding tags push the file past it.
    // The text is a well-formed property list, which leaves size as the reason for refusal.
    big.append(HXBookMetadataMaximumSize, 'x');
    big += "</string></dict></plist>";
    OBFileManager::defaultManager()->createFileAtPath(huge.folder->path() + "/MelodexMetadata.plist", OBData::fromString(big));
    EXPECT_FALSE(bookMetadata(huge.root.get()));
}

TEST(HXDocumentRootPageLabels, AnAnchorsPageComesFromItsNodesPaginationResults) {
    IdentifiedBook book;
    Ref<HXModelContentNode> node = HXModelContentNode::makeWithTitle_includeInTOC_context("n", true, book.context.get());
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(node.get(), "body", {5, 1});
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), nullptr), OBNotFound);
    Ref<TPagination> pagination = adopt(new TPagination());
    // The root refers to the controller weakly, so the local reference must live as long as the
    // checks that use it.
    book.root->setReflowablePaginationController(pagination.get());
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), OBNotFound) << "no results yet";
    pagination->results = adopt(new TResults());
    pagination->results->first = 40;
    pagination->results->relative = 3;
    // First page 40 plus page 3 within the node.
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), 43u);
    pagination->results->relative = OBNotFound;
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), 40u) << "the node's first page";
    // Without a first page there is nothing to count from, so the answer is not found and no
    // longer 40.
    pagination->results->first = OBNotFound;
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), OBNotFound);

    OBAssertionCapture capture;
    // The marker value is reported as an error, unlike the ordinary index 3 below, which only
    // finds no image.
    EXPECT_FALSE(thumbnailImageForAbsolutePageIndex(book.root.get(), OBNotFound));
    EXPECT_TRUE(capture.contains("Invalid index."));
    EXPECT_FALSE(thumbnailImageForAbsolutePageIndex(book.root.get(), 3)) << "no tiles: no image";
}


TEST(HXDocumentRootPageLabels, ALocationsLabelsComeFromItsPageOrItsPlaceInTheText) {
    // Two chapters of two 10-page lessons; the tiles number the sections "1" and "2".
    IdentifiedBook book;
    // Taken from the root's own context, as the code under test does, so page counts are stored
    // under the type it later asks for.
    Ref<HXPresentationType> paginated = HXPresentationType::paginatedPresentationTypeInContext(book.context.get());
    auto top = HXModelContainerNode::makeWithTitle_includeInTOC_context("Book", false, book.context.get());
    std::vector<Ref<HXModelContentNode>> nodes;
    std::vector<Ref<HXTOCTileModel>> tiles;
    for (int c = 0; c < 2; ++c) {
        auto chapter = HXModelContainerNode::makeWithTitle_includeInTOC_context("Chapter " + std::to_string(c + 1), true,
                                                                                book.context.get());
        for (int l = 0; l < 2; ++l) {
            const std::string entry = "c" + std::to_string(c) + "l" + std::to_string(l) + ".xhtml";
            OBFileManager::defaultManager()->createFileAtPath(book.folder->path() + "/" + entry, OBData::fromString("x"));
            auto node = HXModelContentNode::makeWithTitle_includeInTOC_context("Lesson " + entry, true, book.context.get());
            node->setOrivanePubURL(book.folder->path());
            node->setOrivanePubRelativePath(entry);
            node->setNodeGUID("guid-" + entry);
            // Ten pages for each lesson: the four cover pages 0 to 9, 10 to 19, 20 to 29 and 30 to
            // 39, so each chapter has 20.
            node->setPageCount_forPresentationType(10, paginated.get());
            chapter->addNode(node);
            nodes.push_back(node);
        }
        top->addNode(chapter);
        auto tile = HXTOCTileModel::makeWithTOCModel(book.root->tocModel().get());
        auto section = HXTOCTileModelEntry::make();
        section->setSectionIdentifier(std::to_string(c + 1));
        tile->setPortraitEntries({section});
        // One tile for each chapter, in chapter order, because a thumbnail is looked up by the
        // unit's position.
        tiles.push_back(tile);
    }
    // The first chapter's thumbnails: a small picture, then one claiming sides past the drawing limits.
    const uint8_t pixels[4 * 4 * 4] = {};
    const OBData small = GFImage::makeWithPixels(4, 4, GFBitmapFormat::RGBA, pixels, 16)->pngData();
    tiles[0]->addTinyThumb(RVPData::makeWithData_filename_context(small, "t0.png", book.context.get()));
    // Second in the list, so it belongs to page 1 of the first chapter; the second chapter's tile
    // gets no thumbnails.
    tiles[0]->addTinyThumb(
        RVPData::makeWithData_filename_context(OBTestPNG::twoHalves(40000, 2, 0, 0xFFFFFF), "t1.png", book.context.get()));
    book.root->tocModel()->setTiles(tiles);
    book.root->setRootNode(top);
    // Called after the tiles and the root node are set; the navigation model is required from the
    // next line on.
    book.root->documentDidLoad();
    ASSERT_TRUE(book.root->navigationModel());
    HXDocumentRoot* root = book.root.get();
    const HXDocumentNavigationModel& model = *root->navigationModel();

    // A fixed book: the location's own page. Its node (the third lesson) is in the second section.
    Ref<HXPageLocation> location =
        HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(25, {4, 1}, "body", nodes[2]->nodeGUID());
    EXPECT_EQ(absolutePageIndexForLocation(root, location.get()), 25u);
    // Indexes count from 0 and labels from 1, so index 25 reads "26".
    EXPECT_EQ(pageNumberStringForLocation(root, location.get()), "26");
    EXPECT_EQ(pageNumberStringForLocation(root, location.get()),
              model.pageNumberStringForAbsolutePageIndex_forPresentationType(25, paginated.get()));
    EXPECT_EQ(sectionTitleStringForLocation(root, location.get()),
              model.minorSnippetForAbsolutePageIndex_withDocumentRoot_forPresentationType(25, root, paginated.get()));
    // Guards the comparison above, which two empty strings would also pass.
    EXPECT_FALSE(sectionTitleStringForLocation(root, location.get()).empty());
    EXPECT_EQ(sectionNumberStringForLocation(root, location.get()), "2");
    EXPECT_EQ(obSendBoxed(root, obSel("pageNumberStringForLocation:"), {OBValue(Ref<OBObject>(location))}).stringValue(), "26")
        << "by name, as the page list asks";
    EXPECT_EQ(obSendBoxed(root, obSel("sectionNumberStringForLocation:"), {OBValue(Ref<OBObject>(location))}).stringValue(), "2");
    EXPECT_TRUE(obConformsToProtocol(root, obProtocolNamed("HXBookPresentationPageIndexFormatter")));
    EXPECT_TRUE(obSendBoxed(root, obSel("hasThumbnailImageForAbsolutePageIndex:"), {OBValue(uint64_t(3))}).boolValue())
        << "a fixed book";

    Ref<GFImage> thumb = thumbnailImageForAbsolutePageIndex(root, 0);
    ASSERT_TRUE(thumb) << "the first page's tiny thumbnail";
    // The width of the small picture shows that the right entry was decoded.
    EXPECT_EQ(thumb->width(), 4u);
    EXPECT_FALSE(thumbnailImageForAbsolutePageIndex(root, 1)) << "a size bomb is no image";
    // The first tile holds entries 0 and 1 only, so index 2 is the first one past its end.
    EXPECT_FALSE(thumbnailImageForAbsolutePageIndex(root, 2)) << "past the chapter's thumbnails";
    // Page 25 is page 5 of the second unit, whose tile has an empty list.
    EXPECT_FALSE(thumbnailImageForAbsolutePageIndex(root, 25)) << "a chapter without thumbnails";

    // A book from EPUB: the page its text lies on now, from the node's pagination results.
    book.identity->epub_ = true;
    Ref<TPagination> pagination = adopt(new TPagination());
    root->setReflowablePaginationController(pagination.get());
    EXPECT_EQ(absolutePageIndexForLocation(root, location.get()), OBNotFound) << "not paginated yet";
    // The navigation model's own label for a not-found index, passed through unchanged.
    EXPECT_EQ(pageNumberStringForLocation(root, location.get()), "-");
    pagination->results = adopt(new TResults());
    pagination->results->first = 20;
    pagination->results->relative = 3;
    // First page 20 plus page 3 within the node gives index 23, and so the label "24" below.
    EXPECT_EQ(absolutePageIndexForLocation(root, location.get()), 23u) << "the stored page 25 is stale";
    EXPECT_EQ(pageNumberStringForLocation(root, location.get()), "24");

    // A location whose node the book does not have: no page, no section.
    Ref<HXPageLocation> stranger =
        HXPageLocation::makeWithAbsolutePageIndex_range_storageUID_contentNodeGUID(3, {0, 1}, "body", "elsewhere");
    // The book is still in EPUB mode, so the stored page 3 does not help: without a known node
    // there is no place in the text to look up.
    EXPECT_EQ(absolutePageIndexForLocation(root, stranger.get()), OBNotFound);
    EXPECT_FALSE(sectionNumberStringForLocation(root, stranger.get()));
    EXPECT_TRUE(obSendBoxed(root, obSel("sectionNumberStringForLocation:"), {OBValue(Ref<OBObject>(stranger))}).isNull());
    // Made from a page index alone, without a node GUID, so no section can be found for it.
    EXPECT_FALSE(sectionNumberStringForLocation(root, HXPageLocation::makeWithAbsolutePageIndex(3).get()));
    EXPECT_EQ(absolutePageIndexForLocation(root, nullptr), OBNotFound);
    root->willClose();
}
