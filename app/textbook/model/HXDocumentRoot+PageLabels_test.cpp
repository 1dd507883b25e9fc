#include "HXDocumentRoot+PageLabels.h"

#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXModelContentNode.h"
#include "app/textbook/model/HXModelStorageAnchor.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// The book's description as the document object gives it, answered by name.
class TIdentity : public OBObject {
public:
    std::string isbn_, uniquifier_, version_, stamp_, folder_;
    std::string isbn() { return isbn_; }
    std::string uniquifier() { return uniquifier_; }
    std::string authoredVersion() { return version_; }
    std::string timestamp() { return stamp_; }
    Ref<OBURL> bookBundleUrl() { return folder_.empty() ? nullptr : OBURL::fileURLWithPath(folder_); }
};

// The background pagination's results for a node, by name.
class TResults : public OBObject {
public:
    uint64_t first = 0, relative = 0;
    uint64_t firstPageIndex() { return first; }
    uint64_t relativePageIndexForStorageAnchor(OBObject*) { return relative; }
};
class TPagination : public OBObject {
public:
    Ref<TResults> results;
    Ref<OBObject> paginationResultForContentNode(OBObject*) { return results; }
};

void registerDoubles() {
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        r.def<TIdentity, OBObject>("TPageLabelsIdentity")
            .exposed("isbn", &TIdentity::isbn)
            .exposed("uniquifier", &TIdentity::uniquifier)
            .exposed("authoredVersion", &TIdentity::authoredVersion)
            .exposed("timestamp", &TIdentity::timestamp)
            .exposed("bookBundleUrl", &TIdentity::bookBundleUrl);
        r.def<TResults, OBObject>("TPageLabelsResults")
            .exposed("firstPageIndex", &TResults::firstPageIndex)
            .exposed("relativePageIndexForStorageAnchor:", &TResults::relativePageIndexForStorageAnchor);
        r.def<TPagination, OBObject>("TPageLabelsPagination")
            .exposed("paginationResultForContentNode:", &TPagination::paginationResultForContentNode);
        return true;
    }();
    (void)once;
}

struct IdentifiedBook {
    Ref<RVUTemporaryDirectory> folder = RVUTemporaryDirectory::make();
    Ref<RVPObjectContext> context = RVPObjectContext::make();
    Ref<HXDocumentRoot> root = HXDocumentRoot::makeWithContext(context.get());
    Ref<TIdentity> identity = adopt(new TIdentity());

    IdentifiedBook() {
        registerDoubles();
        identity->folder_ = folder->path();
        root->setBookDescription(identity);
    }
    void writeMetadata(const OBDictionary& values) {
        std::optional<OBData> bytes = OBPropertyListSerialization::dataWithPropertyList_format_options_error(
            OBValue(values), OBPropertyListXMLFormat_v1_0, 0, nullptr);
        ASSERT_TRUE(bytes);
        OBFileManager::defaultManager()->createFileAtPath(folder->path() + "/MelodexMetadata.plist", *bytes);
    }
};

}  // namespace

TEST(HXDocumentRootPageLabels, VersionsAndModelURLs) {
    const struct {
        const char *version, *stamp, *expected;
        bool reported;
    } cases[] = {{"1.2", "t", "1.2@t", false}, {"1.2", "", "1.2", true}, {"", "t", "@t", true}, {"", "", "0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        IdentifiedBook book;
        book.identity->version_ = c.version;
        book.identity->stamp_ = c.stamp;
        OBAssertionCapture capture;
        EXPECT_EQ(docVersion(book.root.get()), c.expected);
        EXPECT_EQ(capture.contains("befor initializing all of"), c.reported);
    }
    IdentifiedBook book;
    book.identity->isbn_ = "978";
    book.identity->uniquifier_ = "u1";
    book.identity->version_ = "1.2";
    book.identity->stamp_ = "t";
    EXPECT_EQ(modelURL(book.root.get()), "opub:///978/u1/1.2@t");
    EXPECT_EQ(obSend<std::string>(book.root.get(), obSel("modelURL")), "opub:///978/u1/1.2@t");
    book.identity->isbn_.clear();
    OBAssertionCapture capture;
    EXPECT_EQ(modelURL(book.root.get()), "opub:///0/u1/1.2@t");
    EXPECT_TRUE(capture.contains("Building a model URL before initializing all of"));
}

TEST(HXDocumentRootPageLabels, StoreMetadataComesOnlyFromTheBooksOwnSmallFile) {
    IdentifiedBook book;
    EXPECT_FALSE(bookMetadata(book.root.get()));
    EXPECT_FALSE(isStoreBook(book.root.get()));
    book.writeMetadata({{"itemId", OBValue(int64_t(4711))}, {"releaseDate", OBValue("2013-05-01")}});
    EXPECT_EQ(storeItemID(book.root.get()), "4711");
    EXPECT_EQ(yearFromReleaseDate(book.root.get()), "2013");
    book.writeMetadata({{"itemId", OBValue("other")}, {"releaseDate", OBValue("13")}});
    EXPECT_EQ(storeItemID(book.root.get()), "4711") << "kept once found";
    EXPECT_FALSE(yearFromReleaseDate(book.root.get())) << "a two-character date";
    book.writeMetadata({{"releaseDate", OBValue(OBDate::withTimeIntervalSince1970(1368000000))}});  // May 2013
    EXPECT_EQ(yearFromReleaseDate(book.root.get()), "2013");

    // A link to a file elsewhere, and a file past 1 MiB, are not read.
    IdentifiedBook linked;
    ASSERT_EQ(::symlink((book.folder->path() + "/MelodexMetadata.plist").c_str(),
                        (linked.folder->path() + "/MelodexMetadata.plist").c_str()), 0);
    EXPECT_FALSE(bookMetadata(linked.root.get()));
    IdentifiedBook huge;
    std::string big = "<?xml version=\"1.0\"?><plist><dict><key>itemId</key><string>";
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
    book.root->setReflowablePaginationController(pagination.get());
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), OBNotFound) << "no results yet";
    pagination->results = adopt(new TResults());
    pagination->results->first = 40;
    pagination->results->relative = 3;
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), 43u);
    pagination->results->relative = OBNotFound;
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), 40u) << "the node's first page";
    pagination->results->first = OBNotFound;
    EXPECT_EQ(absolutePageIndexForStorageAnchor(book.root.get(), anchor.get()), OBNotFound);

    OBAssertionCapture capture;
    EXPECT_FALSE(thumbnailImageForAbsolutePageIndex(book.root.get(), OBNotFound));
    EXPECT_TRUE(capture.contains("Invalid index."));
    EXPECT_FALSE(thumbnailImageForAbsolutePageIndex(book.root.get(), 3)) << "no tiles: no image";
}

