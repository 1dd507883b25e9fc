/*
 * Opens small fixture books through a fresh BookDatabase in each test and compares the resulting
 * DXBookInfo records with exact expected values. The fixtures differ in kind: reflowable, EPUB 2,
 * fixed layout, media overlays, right to left, and encrypted fonts. Where a test needs a variant,
 * it edits a copy of a fixture on disk and opens that. The key derivation is checked without a
 * book, and the password questions with a record made by hand. Size checks use ASSERT, so that the
 * indexing after them stays in range.
 */
#include "app/reader/bookmodel/DXBookInfo.h"

#include "app/reader/bookmodel/FLAnchorLocation.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/FLEpubBookParser.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLLandmarkInfo.h"
#include "app/reader/bookmodel/FLMediaOverlayElement.h"
#include "app/reader/bookmodel/FLNavigationInfo.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBKeyValueObservation.h"
#include "platform/core/OBString.h"

#include <gtest/gtest.h>

using namespace bookdbtest;

namespace {

// Keeps the order of the records, so a comparison checks the reading order as well as which
// documents are there.
std::vector<std::string> hrefs(const std::vector<Ref<FLDocument>>& documents) {
    std::vector<std::string> out;
    for (const auto& d : documents) out.push_back(d->href());
    return out;
}

// Builds one entry in the shape the physical page maps use, so whole maps can be compared as
// values.
OBValue page(const char* name, const char* href) { return OBValue::dictionary({{"name", name}, {"href", href}}); }

}  // namespace

TEST(DXBookInfo, AReflowableBookGivesExactRecords) {
    BookDatabase db;
    Ref<OBError> error;
    // The error is passed in so that a failed open reports its reason. The ASSERT below then stops
    // the test before the null book is used.
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable", &error);
    ASSERT_TRUE(book) << error->description();
    const std::string key = "1b6f2e6a-5c1e-4a55-9d1f-0f4f7e8c2a10";  // the package's "urn:uuid:" identifier
    EXPECT_EQ(book->databaseKey(), key);
    EXPECT_EQ(book->assetID(), key);
    EXPECT_EQ(book->bookTitle(), "The Lantern Keeper");
    EXPECT_EQ(book->sortTitle(), "Lantern Keeper, The");
    // The display author joins both names, while the sort author is expected to hold the first one
    // only.
    EXPECT_EQ(book->bookAuthor(), "Mira Solano, Teo Varga");
    EXPECT_EQ(book->sortAuthor(), "Solano, Mira");
    EXPECT_EQ(book->authorNames(), (std::vector<std::string>{"Mira Solano", "Teo Varga"}));
    // Read by attribute name through key-value coding, as the metadata lookup of the info source
    // does.
    EXPECT_EQ(obValueForKey(book.get(), "bookLanguage"), OBValue("en"));
    EXPECT_EQ(book->genre(), "Fiction");
    EXPECT_EQ(book->dcTermsContributor(), "Pell Editions");
    EXPECT_EQ(book->publisherName(), "Harbour Light Press");
    EXPECT_EQ(book->publisherYear(), "2019");
    // The package identifier is kept whole here, while the database key above lost its "urn:uuid:"
    // prefix.
    EXPECT_EQ(book->bookEpubId(), "urn:uuid:1b6f2e6a-5c1e-4a55-9d1f-0f4f7e8c2a10");
    EXPECT_EQ(book->parserOPFPath(), fixture("F1-reflowable") + "/OEBPS/content.opf");
    // An EPUB 3 book has its navigation document recorded under the NCX path. The EPUB 2 fixture
    // below records its toc.ncx in the same attribute.
    EXPECT_EQ(book->parserNCXPath(), fixture("F1-reflowable") + "/OEBPS/nav.xhtml");
    EXPECT_EQ(book->parserVersion(), FLEpubBookParser::kParserVersion);
    EXPECT_EQ(book->assetType(), "application/ePub");
    EXPECT_EQ(book->embeddedArtHref(), OBValue("OEBPS/images/cover.png"));
    EXPECT_EQ(book->embeddedArtURL()->filePath(), fixture("F1-reflowable") + "/OEBPS/images/cover.png");
    EXPECT_EQ(book->spineIndex(), 6);
    EXPECT_TRUE(book->obeyPageBreaks()) << "not a store book";
    // 1 for this book; the right-to-left fixture expects 0.
    EXPECT_EQ(book->scrollModeOrientation(), 1);
    EXPECT_FALSE(book->hasMediaOverlayElements());
    EXPECT_TRUE(book->wantsJumpBackHistory());

    // Ordinals, the non-linear item and the manifest item outside the spine.
    EXPECT_EQ(book->documents().size(), 10u);
    // Of the ten document records six are in the spine, with ordinals 0 to 5. The notes at ordinal
    // 4 are non-linear, which leaves five linear ones.
    EXPECT_EQ(book->readingDocumentCount(), 6);
    EXPECT_EQ(book->linearDocumentCount(), 5);
    EXPECT_EQ(hrefs(book->linearDocuments()),
              (std::vector<std::string>{"OEBPS/text/cover.xhtml", "OEBPS/text/toc.xhtml", "OEBPS/text/ch1.xhtml",
                                        "OEBPS/text/ch 2.xhtml", "OEBPS/text/ch3.xhtml"}));
    // Linear indexes skip the non-linear document: ordinal 4 has none, and ordinal 5 moves down to
    // index 4. An ordinal of -1, which documents outside the spine carry, has no index either.
    EXPECT_EQ(book->linearIndexForOrdinal(4), FLNotFound);
    EXPECT_EQ(book->linearIndexForOrdinal(5), 4);
    EXPECT_EQ(book->linearIndexForOrdinal(-1), FLNotFound);
    EXPECT_EQ(book->documentWithOrdinal(4)->href(), "OEBPS/text/notes.xhtml");
    EXPECT_TRUE(book->documentWithOrdinal(4)->nonlinearElement());
    // One past the last ordinal gives no document instead of failing.
    EXPECT_FALSE(book->documentWithOrdinal(6));
    // The path is spelled in another case than the book's own hrefs, so this lookup has to ignore
    // case.
    Ref<FLDocument> extra = book->documentAtPath("oebps/TEXT/extra.xhtml");
    ASSERT_TRUE(extra);
    EXPECT_EQ(extra->documentOrdinal(), -1);
    EXPECT_EQ(extra->mime(), "application/xhtml+xml");
    // Compared with the size on disk, so the fixture's image can change without a new number here.
    EXPECT_EQ(book->documentAtPath("OEBPS/images/cover.png")->fileSize(), int64_t(OBFileManager::defaultManager()->attributesOfItemAtPath(fixture("F1-reflowable/OEBPS/images/cover.png"))[OBFileSize].longLongValue()));
    // The database key stands as the host of the book's URLs, which is why a key must be a valid
    // host name. The blank in "ch 2.xhtml" becomes %20 in the URL but stays a blank in the href.
    EXPECT_EQ(book->urlForDocument(book->documentWithOrdinal(3).get())->absoluteString(),
              "folians://" + key + "/OEBPS/text/ch%202.xhtml");
    EXPECT_EQ(book->urlForHref(std::string("OEBPS/images/cover.png"))->absoluteString(),
              "folians://" + key + "/OEBPS/images/cover.png");
    // No href gives no URL, not the URL of the book's root.
    EXPECT_FALSE(book->urlForHref(std::nullopt));

    // The table of contents in reading order.
    struct Row {
        std::string name, href, htmlName;
        int64_t level;
    };
    // "Part Two" links nowhere, so its href is empty, yet it keeps its row and is the parent of
    // "Chapter Three" at level 1. For "Chapter Two" the plain name drops the emphasis that the
    // HTML name keeps.
    const std::vector<Row> toc = {{"Chapter One", "OEBPS/text/ch1.xhtml", "Chapter One", 0},
                                  {"The Light", "OEBPS/text/ch1.xhtml#s1", "The Light", 1},
                                  {"The Storm", "OEBPS/text/ch1.xhtml#s2", "The Storm", 1},
                                  {"Chapter Two", "OEBPS/text/ch 2.xhtml", "Chapter <em>Two</em>", 0},
                                  {"Part Two", "", "Part Two", 0},
                                  {"Chapter Three", "OEBPS/text/ch3.xhtml", "Chapter Three", 1}};
    auto entries = book->navigationInfos();
    ASSERT_EQ(entries.size(), toc.size());
    for (size_t i = 0; i < toc.size(); ++i) {
        EXPECT_EQ(entries[i]->name(), OBValue(toc[i].name));
        EXPECT_EQ(entries[i]->href(), toc[i].href);
        EXPECT_EQ(entries[i]->htmlName(), toc[i].htmlName);
        EXPECT_EQ(entries[i]->indentationLevel(), toc[i].level);
        // The order counts nested entries as well: "Part Two" is 4, although it is only the third
        // at the top level.
        EXPECT_EQ(entries[i]->absoluteOrder(), int64_t(i));
        EXPECT_EQ(entries[i]->bookInfo(), book);
    }
    // The base href is the entry's href without its fragment.
    EXPECT_EQ(entries[1]->baseHref(), "OEBPS/text/ch1.xhtml");
    // The chapter itself and its two sections, "#s1" and "#s2", lie in the same document.
    EXPECT_EQ(book->navigationInfosForDocument(book->documentWithOrdinal(2).get()).size(), 3u);
    EXPECT_TRUE(book->documentWithOrdinal(2)->hasTocElements());

    auto landmarks = book->landmarks();
    ASSERT_EQ(landmarks.size(), 3u);
    EXPECT_EQ(landmarks[1]->name(), OBValue("Table of Contents"));
    EXPECT_EQ(book->tocPageHref(), OBValue("OEBPS/text/toc.xhtml"));
    Ref<FLLocation> start = book->firstDocumentLocation();
    // The start is expected as an anchor in a document. Ordinal 2 is the first chapter, so the
    // cover and the contents page are passed over.
    auto* anchor = dynamic_cast<FLAnchorLocation*>(start.get());
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->ordinal(), 2);
    EXPECT_EQ(anchor->anchor(), "start");

    // Printed pages in the page list's order, not the documents'.
    EXPECT_TRUE(book->hasPhysicalPages());
    EXPECT_EQ(OBValue(*book->physicalPageMapForDocument(book->documentWithOrdinal(2).get())),
              OBValue(OBArray{page("2", "OEBPS/text/ch1.xhtml#p2"), page("1", "OEBPS/text/ch1.xhtml#p1")}));
    EXPECT_EQ(book->physicalPageMap()->size(), 5u);
    EXPECT_EQ(OBValue(*book->physicalPageMapForDocument(book->documentWithOrdinal(5).get())),
              OBValue(OBArray{page("4", "OEBPS/text/ch3.xhtml#p4")}));
    // No document gives no map, where a document with pages gives its own part of the whole map.
    EXPECT_FALSE(book->physicalPageMapForDocument(nullptr));

    // The TOC page's CFIs, cached beside the database by key.
    OBValue map = FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "tocCfiIdMap");
    ASSERT_TRUE(map.isDictionary());
    EXPECT_EQ(map.count(), 4u);
    // The key is a CFI and the value the id of the element it leads to. CFI steps count child
    // elements in even numbers, so the 4 after /6 is the second spine item, which is the toc.xhtml
    // at ordinal 1.
    EXPECT_EQ(map["epubcfi(/6/4[toc-page]!/4/2[toc-list]/4[e1])"], OBValue("e1"));
    // An unknown cache key and an unknown book both answer null, so a caller needs just one check
    // for nothing cached.
    EXPECT_TRUE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey(key, "nothing").isNull());
    EXPECT_TRUE(FLEpubBookParser::cachedDataForBookDatabaseKey_cacheKey("other", "tocCfiIdMap").isNull());
}

// An EPUB 2 book has to fill the same records as an EPUB 3 one: contents, landmarks, start and
// printed pages. Its documents lie at the book's root, so the expected hrefs have no folder before
// them.
TEST(DXBookInfo, AnEpub2BookTakesItsNCXAndGuide) {
    BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F2-epub2-ncx");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->databaseKey(), "9780000000002");
    EXPECT_EQ(book->bookAuthor(), "June Okafor");
    EXPECT_EQ(book->sortAuthor(), "Okafor, June");
    EXPECT_EQ(book->parserNCXPath(), fixture("F2-epub2-ncx") + "/toc.ncx");
    auto entries = book->navigationInfos();
    ASSERT_EQ(entries.size(), 4u);
    // The HTML name is markup, so the ampersand of the title stays escaped in it.
    EXPECT_EQ(entries[1]->htmlName(), "Winter &amp; Ice");
    EXPECT_EQ(entries[2]->indentationLevel(), 1);
    EXPECT_EQ(book->landmarks().size(), 3u);
    EXPECT_EQ(book->tocPageHref(), OBValue("contents.html"));
    Ref<FLLocation> start = book->firstDocumentLocation();
    auto* anchor = dynamic_cast<FLAnchorLocation*>(start.get());
    ASSERT_TRUE(anchor);
    EXPECT_EQ(anchor->ordinal(), 2);
    EXPECT_EQ(anchor->anchor(), "top");
    EXPECT_EQ(OBValue(*book->physicalPageMap()),
              OBValue(OBArray{page("1", "months/january.html#pg1"), page("2", "months/february.html#pg2")}));
    EXPECT_EQ(book->embeddedArtHref(), OBValue("cover.jpg"));
}

// Follows the fixed-layout attributes through three books in one database: the fixture, a copy
// stripped of its sizes and most options, and a reflowable book that must stay untouched.
TEST(DXBookInfo, AFixedLayoutBookTakesItsDisplayBitsAndPageSize) {
    BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F3-fixed-layout");
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->isFixedLayout());
    // Three values are told apart in this test: 1 when the option is on, 0 when it is off, and
    // FLNotFound for the reflowable book, which has no answer.
    EXPECT_EQ(book->openToSpread(), 1);
    EXPECT_TRUE(book->hidesSpine());
    EXPECT_FALSE(book->isInteractive()) << "an option of another platform";
    EXPECT_FALSE(book->showOriginalFontOption());
    EXPECT_EQ(book->fixedLayoutSpread(), "landscape");
    EXPECT_EQ(book->assetType(), "application/ePubPictureBook");
    EXPECT_FALSE(book->wantsJumpBackHistory());
    // The first page has no viewport: the second one's.
    EXPECT_EQ(book->fixedLayoutWidth(), OBValue(600));
    EXPECT_EQ(book->fixedLayoutHeight(), OBValue(800));
    EXPECT_EQ(book->fixedLayoutSize().width, 600);

    // No page says its size: the default.
    std::string copy = db.copy("F3-fixed-layout", "no-viewports");
    // Only pages 2 and 3 need the edit, as the first has no viewport to begin with. Renaming the
    // meta element leaves the page well formed but without a size.
    for (int n : {2, 3}) {
        std::string path = copy + "/OEBPS/page" + std::to_string(n) + ".xhtml";
        std::string text = OBData::dataWithContentsOfFile(path)->toString();
        OBData::fromString(obStringByReplacingOccurrencesOfString(text, "name=\"viewport\"", "name=\"author\""))
            .writeToFile_atomically(path, true);
    }
    std::string options = copy + "/META-INF/com.orivane.folians.display-options.xml";
    // The new options name only open-to-spread, so the copy's fixed layout can no longer come from
    // here, and the hidden spine is expected to fall back to false.
    OBFileManager::defaultManager()->removeItemAtPath(options);
    OBData::fromString("<display_options><platform name=\"*\"><option name=\"open-to-spread\">false</option>"
                       "</platform></display_options>")
        .writeToFile_atomically(options, true);
    // Another identity, so the copy is a book of its own.
    std::string opf = copy + "/OEBPS/content.opf";
    OBData::fromString(obStringByReplacingOccurrencesOfString(OBData::dataWithContentsOfFile(opf)->toString(),
                                                              "picture-book-0003", "picture-book-0004"))
        .writeToFile_atomically(opf, true);
    Ref<DXBookInfo> plain = db.open(copy);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->isFixedLayout()) << "from rendition:layout";
    EXPECT_EQ(plain->openToSpread(), 0);
    EXPECT_FALSE(plain->hidesSpine());
    // 1024 by 768 is the size given to a fixed-layout book when none of its pages states one.
    EXPECT_EQ(plain->fixedLayoutWidth(), OBValue(1024));
    EXPECT_EQ(plain->fixedLayoutHeight(), OBValue(768));

    // A reflowable book is left alone.
    Ref<DXBookInfo> reflowable = db.openFixture("F1-reflowable");
    EXPECT_EQ(book->openToSpread(), 1);
    // Called directly on a reflowable book, the computation must leave the width null and not
    // write the default size.
    FLEpubBookParser::recomputeFixedLayoutDimensionsForBook(reflowable.get());
    EXPECT_TRUE(reflowable->fixedLayoutWidth().isNull());
    EXPECT_EQ(reflowable->openToSpread(), FLNotFound);
}

// Checks that each overlay element is attached to the document it speaks for, in playing order,
// and can lead back to it.
TEST(DXBookInfo, MediaOverlayElementsBelongToTheirDocuments) {
    BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F4-media-overlays");
    ASSERT_TRUE(book);
    EXPECT_TRUE(book->hasMediaOverlayElements());
    EXPECT_EQ(book->mediaActiveClass(), "-epub-media-overlay-active");
    auto elements = book->documentWithOrdinal(0)->mediaOverlayElements();
    ASSERT_EQ(elements.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(elements[i]->elementId(), "w" + std::to_string(i + 1));
        EXPECT_EQ(elements[i]->audioHref(), "OEBPS/audio/ch1.mp3");
        // The clips start 2.5 seconds apart: 0, 2.5 and 5.
        EXPECT_DOUBLE_EQ(elements[i]->clipBegin(), 2.5 * double(i));
        EXPECT_EQ(elements[i]->document()->documentOrdinal(), 0);
    }
    EXPECT_EQ(book->documentWithOrdinal(1)->mediaOverlayElements().size(), 2u);
    // A document without an overlay has an empty list, even though the book as a whole has
    // overlays.
    EXPECT_TRUE(book->documentWithOrdinal(2)->mediaOverlayElements().empty());
}

TEST(DXBookInfo, AJapaneseRightToLeftBookScrollsHorizontally) {
    BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F5-japanese-rtl");
    ASSERT_TRUE(book);
    EXPECT_EQ(book->databaseKey(), "77d3b5b2-0f0e-4f79-8f63-4b8a2f3a9c55");
    EXPECT_EQ(book->pageProgressionDirection(), "rtl");
    // The direction is stored as the package's text and also offered as a number, 1 for "rtl".
    EXPECT_EQ(book->flPageProgressionDirection(), 1);
    EXPECT_EQ(book->scrollModeOrientation(), 0);
    EXPECT_EQ(book->sortTitle(), "ミナトノアカリ");
    EXPECT_EQ(book->sortAuthor(), "ヤマダ ハナコ");
}

TEST(DXBookInfo, ObfuscatedFontsAreRecordedForTheURLProtocol) {
    BookDatabase db;
    // Without the resource under another method the book opens.
    std::string copy = db.copy("F6-encryption", "fonts-only");
    std::string encryption = copy + "/META-INF/encryption.xml";
    std::string text = OBData::dataWithContentsOfFile(encryption)->toString();
    // Cuts at the start of the last encrypted entry and puts the closing root tag back, so what is
    // left is still well-formed XML.
    size_t second = text.rfind("<enc:EncryptedData>");
    text = text.substr(0, second) + "</encryption>\n";
    OBData::fromString(text).writeToFile_atomically(encryption, true);
    // Its identifier holds a blank, which no host name may: the key is derived from it.
    Ref<OBError> error;
    Ref<DXBookInfo> book = db.open(copy, &error);
    ASSERT_TRUE(book) << error->description();
    // The expected key is computed from the full identifier, prefix and blank included, and not
    // from a shortened form.
    EXPECT_EQ(book->databaseKey(), DXBookInfo::derivedDatabaseKey("urn:uuid:2c1f 9a40-7e3b-4c7a-b1d2-9e8f7a6b5c4d"));
    EXPECT_EQ(book->obfuscatedFontHrefs(), std::vector<std::string>{"OEBPS/fonts/serif.otf"});
    // The identifier is still recorded unchanged; just the key had to differ from it.
    EXPECT_EQ(book->bookEpubId(), "urn:uuid:2c1f 9a40-7e3b-4c7a-b1d2-9e8f7a6b5c4d");
}

// Each row gives a store id and a unique id, then the key expected of them and whether that key
// can serve as a host name. The first row has both ids and shows that the store id wins.
TEST(DXBookInfo, DatabaseKeysAreHostNamesAndEncodeAsFileNames) {
    // Longer than a host name may be, so it has to be replaced by a derived key instead of being
    // cut short.
    const std::string longId(300, 'a');
    const std::tuple<std::string, std::string, std::string, bool> keys[] = {
        // store id, unique id → key ("" when derived from the unique id), valid
        {"1234567890", "urn:uuid:abc", "1234567890", true},
        {"", "urn:uuid:1B6F2E6A-5C1E", "1B6F2E6A-5C1E", true},
        {"", "urn:isbn:9780000000002", "9780000000002", true},
        {"", "book.v2~draft_1", "book.v2~draft_1", true},
        {"", "", "", false},
        // Identifiers no host name could be give a key of their own.
        {"", "http://example.org/book", "", true},
        {"", "live.example.org/manual/epub/manual.en.epub", "", true},
        {"", "urn:x:café:1", "", true},
        {"", "..", "", true},
        {"", "tea%2Fcup", "", true},
        {"", longId, "", true},
        // A store id is the store's name for the book: kept, even when it cannot serve.
        {"../../etc", "", "../../etc", false},
        {"a b", "urn:uuid:abc", "a b", false},
    };
    for (const auto& [storeId, uniqueId, key, valid] : keys) {
        const std::string made = DXBookInfo::databaseKeyFromStoreId_andUniqueId(storeId, uniqueId);
        // An empty key in a row means a derived one, but only when there is a unique id to derive
        // it from. The row with neither id expects an empty key, which is then not valid.
        EXPECT_EQ(made, key.empty() && !uniqueId.empty() ? DXBookInfo::derivedDatabaseKey(uniqueId) : key) << uniqueId;
        EXPECT_EQ(DXBookInfo::isValidDatabaseKey(made), valid) << made;
    }
    // Derived keys are the same on every run and differ between identifiers.
    EXPECT_EQ(DXBookInfo::derivedDatabaseKey("urn:x:café:1"), "id-e34e75eb467e29779c34489f842a4fd2");
    // One accent is enough to make another book, so the text must not be folded before it is
    // digested.
    EXPECT_NE(DXBookInfo::derivedDatabaseKey("urn:x:café:1"), DXBookInfo::derivedDatabaseKey("urn:x:cafe:1"));
    // One character more than the 253 a DNS name may have.
    EXPECT_FALSE(DXBookInfo::isValidDatabaseKey(std::string(254, 'a')));
    // The dot becomes %2E and the tilde %7E, while the underscore stays. As a leading dot is
    // encoded too, a key cannot turn into a hidden file's name.
    EXPECT_EQ(DXBookInfo::fileNameForDatabaseKey("book.v2~draft_1"), "book%2Ev2%7Edraft_1");
    EXPECT_EQ(DXBookInfo::fileNameForDatabaseKey(".hidden"), "%2Ehidden");
}

TEST(DXBookInfo, ResetForgetsWhatWasParsedAndPaginationFlagsAreObservable) {
    BookDatabase db;
    Ref<DXBookInfo> book = db.openFixture("F3-fixed-layout");
    ASSERT_TRUE(book);
    // Declared before the observation token and so destroyed after it, because the observer's
    // block writes into it by reference.
    std::vector<OBValue> heard;
    auto token = obObserve(book.get(), "tocIsVertical", OBKeyValueObservingOptionNew,
                           [&](OBObject*, const OBDictionary& change) { heard.push_back(change[OBKeyValueChangeNewKey]); });
    // Null means not yet known, which differs from false. The reset below has to bring it back to
    // null.
    EXPECT_TRUE(book->tocIsVertical().isNull());
    book->setTocIsVertical(true);
    // Checked before the reset, which changes the same attribute again.
    EXPECT_EQ(heard, std::vector<OBValue>{OBValue(true)});

    // A real file, because the reset must delete what the path names and not just forget the path.
    std::string cache = db.root.path() + "/rendered.cache";
    OBData::fromString("pixels").writeToFile_atomically(cache, true);
    book->setPersistentCachePath(cache);
    book->setIsPreorder(true);
    book->resetAsNewlyDownloaded();
    EXPECT_FALSE(book->wasParsed());
    EXPECT_FALSE(book->isFixedLayout());
    EXPECT_TRUE(book->hidesSpine()) << "only the fixed-layout and interactive bits go";
    EXPECT_TRUE(book->documents().empty());
    EXPECT_TRUE(book->navigationInfos().empty());
    // Back to null, as in a new record, not set to false.
    EXPECT_TRUE(book->isPreorder().isNull());
    EXPECT_TRUE(book->persistentCachePath().empty());
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(cache));
    EXPECT_TRUE(book->tocIsVertical().isNull());
    // The reset is committed before the book is opened again, and the test stops here if that
    // fails.
    ASSERT_TRUE(db.context->save(nullptr));
    // The next open parses it again.
    Ref<DXBookInfo> again = db.openFixture("F3-fixed-layout");
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->isFixedLayout());
    EXPECT_EQ(again->documents().size(), 4u);
}

// Uses a blank record with a PDF content type, so no PDF is needed: the answers come from the
// hooks installed here. The same questions are asked without hooks, with them, and after the
// record has become an EPUB.
TEST(DXBookInfo, PasswordQuestionsGoToThePdfReadersHooks) {
    BookDatabase db;
    auto book = DXBookInfo::newBlankBook(db.context.get());
    book->setDatabaseKey("a-pdf");
    book->setContentType(DXBookContentTypePdf);
    EXPECT_FALSE(book->isPasswordDialogNeeded()) << "no reader to ask";
    bool locked = true;
    int retaken = 0;
    // The hooks are filled by position. The second answers from locked, the third compares the
    // password, and the fourth counts its calls, which setPassword is expected to cause once.
    DXBookInfo::setPdfHooks({[](DXBookInfo*) { return true; }, [&](DXBookInfo*) { return locked; },
                             [](DXBookInfo*, const std::string& p) { return p == "sesame"; },
                             [&](DXBookInfo*) { ++retaken; }});
    EXPECT_TRUE(book->isPasswordDialogNeeded());
    EXPECT_EQ(book->isPasswordRequired(), OBValue(true));
    EXPECT_FALSE(book->isCorrectPassword(""));
    EXPECT_FALSE(book->isCorrectPassword("open"));
    EXPECT_TRUE(book->isCorrectPassword("sesame"));
    book->setPassword("sesame");
    EXPECT_EQ(book->password(), "sesame");
    EXPECT_EQ(retaken, 1);
    locked = false;
    EXPECT_FALSE(book->isPasswordDialogNeeded());
    // With the hooks still in place and locked true again, only the content type can explain the
    // refusals that follow, even of the right password.
    book->setContentType(DXBookContentTypeEpub);
    locked = true;
    EXPECT_FALSE(book->isPasswordDialogNeeded()) << "only PDF books";
    EXPECT_FALSE(book->isCorrectPassword("sesame"));
    // The hooks belong to the class, not to this book, and two of them refer to locals of this
    // test, so they have to be cleared before it returns.
    DXBookInfo::setPdfHooks({});
}
