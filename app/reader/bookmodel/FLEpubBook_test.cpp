#include "app/reader/bookmodel/FLEpubBook.h"
#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLEpubBookFolder.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubContentDocument.h"
#include "app/reader/bookmodel/FLEpubXMLDocument.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

std::string fixture(const std::string& name) { return std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/" + name; }

FLEpubBook readBook(const std::string& name) {
    Ref<OBError> error;
    int64_t result = 1;
    auto book = FLEpubBook::read(fixture(name), &error, &result);
    EXPECT_TRUE(book) << name << ": " << (error ? error->localizedDescription() : "");
    EXPECT_EQ(result, FLEpubBook::kResultOK);
    return book ? std::move(*book) : FLEpubBook();
}

struct TocRow {
    std::string title, href;
    int64_t level;
};

std::vector<TocRow> tocOf(const FLEpubBook& book) {
    std::vector<TocRow> rows;
    for (const auto& e : book.navigation.toc) rows.push_back({e.title, e.href, e.level});
    return rows;
}

bool operator==(const TocRow& a, const TocRow& b) { return a.title == b.title && a.href == b.href && a.level == b.level; }
void PrintTo(const TocRow& r, std::ostream* os) { *os << "{" << r.title << ", " << r.href << ", " << r.level << "}"; }

}  // namespace

TEST(FLEpubBook, ReadsAReflowableEpub3WithItsNavigationDocument) {
    FLEpubBook book = readBook("F1-reflowable");
    const auto& p = book.package;
    EXPECT_EQ(p.title, "The Lantern Keeper");  // the "main" title, not the first
    EXPECT_EQ(p.sortTitle, "Lantern Keeper, The");
    EXPECT_EQ(p.authors(), (std::vector<std::string>{"Mira Solano", "Teo Varga"}));  // the illustrator is no author
    EXPECT_EQ(p.creators[0].fileAs, "Solano, Mira");
    EXPECT_EQ(p.uniqueIdentifier, "urn:uuid:1b6f2e6a-5c1e-4a55-9d1f-0f4f7e8c2a10");
    EXPECT_EQ(p.language, "en");
    EXPECT_EQ(p.publisher, "Harbour Light Press");
    EXPECT_EQ(p.contributors, std::vector<std::string>{"Pell Editions"});
    EXPECT_EQ(p.subjects.front(), "Fiction");
    EXPECT_EQ(p.coverHref, "OEBPS/images/cover.png");
    EXPECT_EQ(p.spineStep, 6);
    EXPECT_EQ(book.navigationPath, "OEBPS/nav.xhtml");

    // Every manifest item, in manifest order; spine positions as ordinals.
    struct Doc {
        std::string href;
        int64_t ordinal;
        bool nonlinear;
    };
    const std::vector<Doc> expected = {
        {"OEBPS/nav.xhtml", -1, false},          {"OEBPS/styles/book.css", -1, false},
        {"OEBPS/images/cover.png", -1, false},   {"OEBPS/text/cover.xhtml", 0, false},
        {"OEBPS/text/toc.xhtml", 1, false},      {"OEBPS/text/ch1.xhtml", 2, false},
        {"OEBPS/text/ch 2.xhtml", 3, false},     {"OEBPS/text/notes.xhtml", 4, true},
        {"OEBPS/text/ch3.xhtml", 5, false},      {"OEBPS/text/extra.xhtml", -1, false},
    };
    ASSERT_EQ(book.documents.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(book.documents[i].href, expected[i].href);
        EXPECT_EQ(book.documents[i].ordinal, expected[i].ordinal) << expected[i].href;
        EXPECT_EQ(book.documents[i].nonlinear, expected[i].nonlinear) << expected[i].href;
    }
    EXPECT_EQ(book.documents[2].mime, "image/png");
    EXPECT_EQ(book.documents[2].fileSize, OBFileManager::defaultManager()
                                              ->attributesOfItemAtPath(fixture("F1-reflowable/OEBPS/images/cover.png"))[OBFileSize]
                                              .unsignedLongLongValue());
    EXPECT_EQ(book.documents[8].properties, "scripted");

    EXPECT_EQ(tocOf(book), (std::vector<TocRow>{{"Chapter One", "OEBPS/text/ch1.xhtml", 0},
                                                {"The Light", "OEBPS/text/ch1.xhtml#s1", 1},
                                                {"The Storm", "OEBPS/text/ch1.xhtml#s2", 1},
                                                {"Chapter Two", "OEBPS/text/ch 2.xhtml", 0},
                                                {"Part Two", "", 0},
                                                {"Chapter Three", "OEBPS/text/ch3.xhtml", 1}}));
    EXPECT_EQ(book.navigation.toc[3].htmlTitle, "Chapter <em>Two</em>");
    ASSERT_EQ(book.navigation.landmarks.size(), 3u);
    EXPECT_EQ(book.tocPageHref, "OEBPS/text/toc.xhtml");
    EXPECT_EQ(book.readingStartHref, "OEBPS/text/ch1.xhtml#start");
    ASSERT_EQ(book.navigation.pageList.size(), 5u);
    EXPECT_EQ(book.navigation.pageList[1].name, "2");
    EXPECT_EQ(book.navigation.pageList[1].href, "OEBPS/text/ch1.xhtml#p2");

    const FLEpubDocumentEntry* ch1 = book.documentWithHref("OEBPS/text/ch1.xhtml#anything");
    ASSERT_TRUE(ch1);
    EXPECT_TRUE(ch1->hasTocElements && ch1->hasLandmarkElements && ch1->hasPhysicalElements);
    const FLEpubDocumentEntry* notes = book.documentWithHref("OEBPS/text/notes.xhtml");
    EXPECT_FALSE(notes->hasTocElements || notes->hasLandmarkElements || notes->hasPhysicalElements);
}

TEST(FLEpubBook, MapsTheLinkingElementsOfTheTocPageToCFIsThatResolveToItsOrdinal) {
    FLEpubBook book = readBook("F1-reflowable");
    using Pair = std::pair<std::string, std::string>;
    EXPECT_EQ(book.tocCfiIdMap, (std::vector<Pair>{{"epubcfi(/6/4[toc-page]!/4/2[toc-list])", "toc-list"},
                                                   {"epubcfi(/6/4[toc-page]!/4/2[toc-list]/4[e1])", "e1"},
                                                   {"epubcfi(/6/4[toc-page]!/4/2[toc-list]/6[e2])", "e2"},
                                                   {"epubcfi(/6/4[toc-page]!/4/2[toc-list]/10/2[e3])", "e3"}}));
    for (const auto& [cfi, id] : book.tocCfiIdMap) {
        auto location = FLEpubCFILocation::locationForCFI_error(cfi, nullptr);
        ASSERT_TRUE(location) << cfi;
        EXPECT_EQ(location->ordinal(), 1);
    }
}

TEST(FLEpubBook, ReadsAnEpub2WithItsNCXAndGuide) {
    FLEpubBook book = readBook("F2-epub2-ncx");
    EXPECT_EQ(book.package.authors(), std::vector<std::string>{"June Okafor"});
    EXPECT_EQ(book.package.creators[0].fileAs, "Okafor, June");
    EXPECT_EQ(book.package.sortTitle, "Tidewater Almanac");
    EXPECT_EQ(book.package.uniqueIdentifier, "9780000000002");
    EXPECT_EQ(book.package.coverHref, "cover.jpg");
    EXPECT_EQ(book.navigationPath, "toc.ncx");
    EXPECT_EQ(tocOf(book), (std::vector<TocRow>{{"Contents", "contents.html", 0},
                                                {"Winter & Ice", "months/january.html", 0},
                                                {"January", "months/january.html#top", 1},
                                                {"February", "months/february.html", 1}}));
    EXPECT_EQ(book.navigation.toc[1].htmlTitle, "Winter &amp; Ice");
    ASSERT_EQ(book.navigation.landmarks.size(), 3u);
    EXPECT_EQ(book.navigation.landmarks[2].type, "bodymatter");
    EXPECT_EQ(book.tocPageHref, "contents.html");
    EXPECT_EQ(book.readingStartHref, "months/january.html#top");
    ASSERT_EQ(book.navigation.pageList.size(), 2u);
    EXPECT_EQ(book.navigation.pageList[1].href, "months/february.html#pg2");
}

TEST(FLEpubBook, TheNamedIdentifierCountsElseAUUIDURNElseTheFirst) {
    EXPECT_EQ(readBook("F2-epub2-ncx").package.uniqueIdentifier, "9780000000002");
    EXPECT_EQ(readBook("F9-uuid-identifier").package.uniqueIdentifier, "urn:uuid:0f9e8d7c-6b5a-4938-a7b6-c5d4e3f2a1b0");
    EXPECT_EQ(readBook("F8-unsafe-identifier").package.uniqueIdentifier,
              "bibliothèque.example.org/manuel/épub:2/lanternes.fr.epub");
}

TEST(FLEpubBook, ReadsFixedLayoutMetadataDisplayOptionsAndViewports) {
    FLEpubBook book = readBook("F3-fixed-layout");
    EXPECT_EQ(book.package.renditionLayout, "pre-paginated");
    EXPECT_EQ(book.package.renditionSpread, "landscape");
    // "*" and "slabet" platforms count, any other is skipped.
    EXPECT_EQ(book.displayOptions.mask, uint32_t(FLEpubDisplayOptionFixedLayout | FLEpubDisplayOptionOpenToSpreadGiven |
                                                 FLEpubDisplayOptionOpenToSpread | FLEpubDisplayOptionHidesSpine));
    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(fixture("F3-fixed-layout"), nullptr);
    EXPECT_FALSE(FLEpubContentDocument::viewportSize(*folder->readXMLDocument("OEBPS/page1.xhtml", nullptr)));
    auto size = FLEpubContentDocument::viewportSize(*folder->readXMLDocument("OEBPS/page2.xhtml", nullptr));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 600);
    EXPECT_EQ(size->height, 800);
}

TEST(FLEpubBook, ReadsMediaOverlayClipsPerDocument) {
    FLEpubBook book = readBook("F4-media-overlays");
    EXPECT_EQ(book.package.mediaActiveClass, "-epub-media-overlay-active");
    const auto& ch1 = book.documentWithHref("OEBPS/ch1.xhtml")->mediaOverlay;
    ASSERT_EQ(ch1.size(), 3u);
    const double bounds[][2] = {{0, 2.5}, {2.5, 5}, {5, 7.5}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ch1[i].elementId, "w" + std::to_string(i + 1));
        EXPECT_EQ(ch1[i].audioHref, "OEBPS/audio/ch1.mp3");
        EXPECT_DOUBLE_EQ(ch1[i].clipBegin, bounds[i][0]);
        EXPECT_DOUBLE_EQ(ch1[i].clipEnd, bounds[i][1]);
    }
    const auto& ch2 = book.documentWithHref("OEBPS/ch2.xhtml")->mediaOverlay;
    ASSERT_EQ(ch2.size(), 2u);
    EXPECT_EQ(ch2[1].clipEnd, 0);  // runs to the audio's end
    EXPECT_TRUE(book.documentWithHref("OEBPS/ch3.xhtml")->mediaOverlay.empty());
}

TEST(FLEpubBook, ReadsAJapaneseRightToLeftBook) {
    FLEpubBook book = readBook("F5-japanese-rtl");
    EXPECT_EQ(book.package.pageProgressionDirection, "rtl");
    EXPECT_EQ(book.package.language, "ja");
    EXPECT_EQ(book.package.title, "港の灯り");
    EXPECT_EQ(book.package.sortTitle, "ミナトノアカリ");
    EXPECT_EQ(book.documents[1].href, "item/xhtml/p-001.xhtml");
}

TEST(FLEpubBook, ObfuscatedFontsAreRecordedAndOtherEncryptionIsProtectedContent) {
    Ref<OBError> error;
    int64_t result = 0;
    EXPECT_FALSE(FLEpubBook::read(fixture("F6-encryption"), &error, &result));
    EXPECT_EQ(result, FLEpubBook::kResultProtectedContent);
    EXPECT_EQ(error->code(), FLEpubBookParserErrorProtectedContent);

    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(fixture("F6-encryption"), nullptr);
    auto encryption = FLEpubEncryption::parse(*folder, nullptr);
    ASSERT_TRUE(encryption);
    EXPECT_EQ(encryption->obfuscatedFonts, std::vector<std::string>{"OEBPS/fonts/serif.otf"});
    EXPECT_EQ(encryption->protectedResources, std::vector<std::string>{"OEBPS/images/secret.jpg"});
    // The key ignores the identifier's blanks; the font comes back as it was made.
    OBData font = *folder->readFile("OEBPS/fonts/serif.otf", nullptr);
    FLEpubEncryption::applyObfuscation(font,
                                       FLEpubEncryption::obfuscationKey("urn:uuid:2c1f 9a40-7e3b-4c7a-b1d2-9e8f7a6b5c4d"));
    ASSERT_EQ(font.length(), 2000u);
    for (size_t i = 0; i < font.length(); ++i) ASSERT_EQ(font.bytes()[i], (i * 7 + 3) % 251) << i;
}

TEST(FLEpubBook, BrokenAndHostileBooksFailWithTheirResultAndAClearError) {
    OBTemporaryDeviceRoot root;
    // A copy of a good book with a link inside it.
    std::string linked = root.path() + "/linked";
    auto* fm = OBFileManager::defaultManager();
    ASSERT_TRUE(fm->copyItemAtPath(fixture("F1-reflowable"), linked));
    ASSERT_TRUE(fm->createSymbolicLinkAtPath(linked + "/OEBPS/images/leak.png", "/etc/hostname"));
    // Copies holding a pipe (where the package should be, so a read would wait
    // on it) and a socket.
    std::string piped = root.path() + "/piped", socketed = root.path() + "/socketed";
    ASSERT_TRUE(fm->copyItemAtPath(fixture("F1-reflowable"), piped));
    ASSERT_TRUE(fm->removeItemAtPath(piped + "/OEBPS/content.opf"));
    ASSERT_EQ(::mkfifo((piped + "/OEBPS/content.opf").c_str(), 0600), 0);
    ASSERT_TRUE(fm->copyItemAtPath(fixture("F1-reflowable"), socketed));
    int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::string socketPath = socketed + "/OEBPS/s";
    ASSERT_LT(socketPath.size(), sizeof(address.sun_path));
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(listener);
    // A book whose only spine document is not there.
    std::string hollow = bookdbtest::writeBook(
        root.path() + "/hollow",
        {{"OEBPS/content.opf", bookdbtest::packageDocument("<dc:identifier id=\"uid\">hollow</dc:identifier>")}});
    ASSERT_TRUE(fm->removeItemAtPath(hollow + "/OEBPS/ch1.xhtml"));

    struct Case {
        std::string path;
        int64_t result;
        int64_t code;
        std::string mentions;
    };
    const std::vector<Case> cases = {
        {fixture("F7-no-container"), FLEpubBook::kResultNoPackage, FLEpubBookParserErrorMissingFile, "container.xml"},
        {fixture("F7-bad-package"), FLEpubBook::kResultNoPackage, FLEpubBookParserErrorMalformedXML, "content.opf"},
        {fixture("F7-no-spine"), FLEpubBook::kResultFailed, FLEpubBookParserErrorInvalidPackage, "spine"},
        {fixture("hostile-external-entity"), FLEpubBook::kResultFailed, FLEpubBookParserErrorForbiddenEntity, "leak"},
        {fixture("hostile-nested-entity"), FLEpubBook::kResultFailed, FLEpubBookParserErrorForbiddenEntity, "l1"},
        {fixture("hostile-escaping-href"), FLEpubBook::kResultFailed, FLEpubBookParserErrorUnsafePath,
         "../../outside.xhtml"},
        {linked, FLEpubBook::kResultFailed, FLEpubBookParserErrorSymbolicLink, "OEBPS/images/leak.png"},
        {piped, FLEpubBook::kResultFailed, FLEpubBookParserErrorSpecialFile, "OEBPS/content.opf"},
        {socketed, FLEpubBook::kResultFailed, FLEpubBookParserErrorSpecialFile, "OEBPS/s"},
        {hollow, FLEpubBook::kResultFailed, FLEpubBookParserErrorMissingFile, "\"OEBPS/ch1.xhtml\" is not in the book"},
        {root.path() + "/missing", FLEpubBook::kResultNoPackage, FLEpubBookParserErrorMissingFile, "missing"},
    };
    for (const auto& c : cases) {
        Ref<OBError> error;
        int64_t result = 0;
        EXPECT_FALSE(FLEpubBook::read(c.path, &error, &result)) << c.path;
        EXPECT_EQ(result, c.result) << c.path;
        ASSERT_TRUE(error) << c.path;
        EXPECT_EQ(error->domain(), FLEpubBookParserErrorDomain);
        EXPECT_EQ(error->code(), c.code) << c.path << ": " << error->localizedDescription();
        EXPECT_NE(error->localizedDescription().find(c.mentions), std::string::npos) << error->localizedDescription();
    }
    // Read directly, past the folder's check, a pipe is no file and is never waited on.
    Ref<FLEpubBookFolder> folder = FLEpubBookFolder::makeWithPath(piped, nullptr);
    Ref<OBError> error;
    EXPECT_FALSE(folder->readFile("OEBPS/content.opf", &error));
    EXPECT_EQ(error->code(), FLEpubBookParserErrorMissingFile);
    EXPECT_FALSE(folder->fileExists("OEBPS/content.opf"));
    EXPECT_FALSE(folder->fileSize("OEBPS/content.opf"));
}

namespace {

// `document` with an internal subset declaring the entity "big" of `size`
// letters and "name", after its XML declaration.
std::string withEntities(const std::string& document, size_t size) {
    size_t line = document.find('\n') + 1;
    return document.substr(0, line) + "<!DOCTYPE x [<!ENTITY big \"" + std::string(size, 'x') +
           "\"><!ENTITY name \"Lantern\">]>\n" + document.substr(line);
}

std::string repeated(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

const char* kNavManifest = "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>";
const char* kNcxManifest = "<item id=\"ncx\" href=\"toc.ncx\" media-type=\"application/x-dtbncx+xml\"/>";

std::string navDocument(const std::string& label) {
    return "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" "
           "xmlns:epub=\"http://www.idpf.org/2007/ops\"><head><title>Contents</title></head><body>"
           "<nav epub:type=\"toc\"><ol><li><a href=\"ch1.xhtml\">" +
           label + "</a></li></ol></nav></body></html>\n";
}

std::string ncxDocument(const std::string& label) {
    return "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>"
           "<navPoint id=\"p1\"><navLabel><text>" +
           label + "</text></navLabel><content src=\"ch1.xhtml\"/></navPoint></navMap></ncx>\n";
}

}  // namespace

TEST(FLEpubBook, EntitiesExpandOnlyWithinTheirBounds) {
    OBTemporaryDeviceRoot root;
    using bookdbtest::packageDocument;
    const std::string identifier = "<dc:identifier id=\"uid\">bounded</dc:identifier>";
    // 32 KiB referenced 40 times passes what one text may be; 30 times, 100 times over, what a document may.
    const size_t big = 32 << 10;
    const std::string tooLong = repeated("&big;", 40), long30 = repeated("&big;", 30);
    struct Case {
        std::string what;
        std::map<std::string, std::string> files;
    };
    const std::vector<Case> cases = {
        {"title", {{"OEBPS/content.opf",
                    withEntities(packageDocument(identifier + "<dc:title>" + tooLong + "</dc:title>"), big)}}},
        {"subject", {{"OEBPS/content.opf",
                      withEntities(packageDocument(identifier + "<dc:title>T</dc:title><dc:subject>" + tooLong +
                                                   "</dc:subject>"),
                                   big)}}},
        {"attribute", {{"OEBPS/content.opf",
                        withEntities(packageDocument(identifier + "<dc:title>T</dc:title><dc:creator opf:file-as=\"" +
                                                     tooLong + "\">C</dc:creator>"),
                                     big)}}},
        {"document", {{"OEBPS/content.opf",
                       withEntities(packageDocument(identifier + "<dc:title>T</dc:title>" +
                                                    repeated("<dc:subject>" + long30 + "</dc:subject>", 100)),
                                    big)}}},
        {"navigation label", {{"OEBPS/content.opf", packageDocument(identifier + "<dc:title>T</dc:title>", kNavManifest)},
                              {"OEBPS/nav.xhtml", withEntities(navDocument(tooLong), big)}}},
        {"NCX label", {{"OEBPS/content.opf", packageDocument(identifier + "<dc:title>T</dc:title>", kNcxManifest)},
                       {"OEBPS/toc.ncx", withEntities(ncxDocument(tooLong), big)}}},
    };
    for (const auto& c : cases) {
        const std::string path = bookdbtest::writeBook(root.path() + "/" + c.what, c.files);
        Ref<OBError> error;
        int64_t result = 0;
        EXPECT_FALSE(FLEpubBook::read(path, &error, &result)) << c.what;
        EXPECT_EQ(result, FLEpubBook::kResultFailed) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->code(), FLEpubBookParserErrorTooLarge) << c.what << ": " << error->localizedDescription();
    }

    // Entities within their bounds read as their text, in the package and in the navigation.
    const std::string path = bookdbtest::writeBook(
        root.path() + "/fine",
        {{"OEBPS/content.opf",
          withEntities(packageDocument(identifier + "<dc:title>&name; Keeper</dc:title><dc:subject>" + long30 +
                                           "</dc:subject>",
                                       kNavManifest),
                       big)},
         {"OEBPS/nav.xhtml", withEntities(navDocument("The &name;"), big)}});
    Ref<OBError> error;
    auto book = FLEpubBook::read(path, &error, nullptr);
    ASSERT_TRUE(book) << error->localizedDescription();
    EXPECT_EQ(book->package.title, "Lantern Keeper");
    EXPECT_EQ(book->package.subjects.front().size(), 30 * big);
    ASSERT_EQ(book->navigation.toc.size(), 1u);
    EXPECT_EQ(book->navigation.toc[0].title, "The Lantern");
}

// One contents entry leading out of the book is dropped; the book and its other entries open.
TEST(FLEpubBook, AContentsEntryLeavingTheBookIsDroppedAndTheBookOpens) {
    OBTemporaryDeviceRoot root;
    const std::string escape = "../../../../etc/passwd";
    const std::string nav =
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">"
        "<head><title>Contents</title></head><body><nav epub:type=\"toc\"><ol>"
        "<li><a href=\"" + escape + "\">Out</a><ol><li><a href=\"ch1.xhtml#in\">Under it</a></li></ol></li>"
        "<li><a href=\"ch1.xhtml\">One</a></li></ol></nav>"
        "<nav epub:type=\"landmarks\"><ol><li><a epub:type=\"bodymatter\" href=\"" + escape + "\">Out</a></li></ol></nav>"
        "<nav epub:type=\"page-list\"><ol><li><a href=\"" + escape + "\">1</a></li><li><a href=\"ch1.xhtml#p2\">2</a></li>"
        "</ol></nav></body></html>\n";
    const std::string ncx =
        "<?xml version=\"1.0\"?>\n<ncx xmlns=\"http://www.daisy.org/z3986/2005/ncx/\" version=\"2005-1\"><navMap>"
        "<navPoint id=\"p0\"><navLabel><text>Out</text></navLabel><content src=\"" + escape + "\"/></navPoint>"
        "<navPoint id=\"p1\"><navLabel><text>One</text></navLabel><content src=\"ch1.xhtml\"/></navPoint></navMap>"
        "<pageList><pageTarget id=\"t1\" value=\"1\"><navLabel><text>1</text></navLabel><content src=\"" + escape + "\"/>"
        "</pageTarget></pageList></ncx>\n";
    using bookdbtest::packageDocument;
    const std::string identifier = "<dc:identifier id=\"uid\">escaping-contents</dc:identifier>";
    Ref<OBError> error;
    auto navBook = FLEpubBook::read(
        bookdbtest::writeBook(root.path() + "/nav", {{"OEBPS/content.opf", packageDocument(identifier, kNavManifest)},
                                                     {"OEBPS/nav.xhtml", nav}}),
        &error, nullptr);
    ASSERT_TRUE(navBook) << error->localizedDescription();
    EXPECT_EQ(tocOf(*navBook), (std::vector<TocRow>{{"Under it", "OEBPS/ch1.xhtml#in", 1}, {"One", "OEBPS/ch1.xhtml", 0}}));
    EXPECT_TRUE(navBook->navigation.landmarks.empty());
    ASSERT_EQ(navBook->navigation.pageList.size(), 1u);
    EXPECT_EQ(navBook->navigation.pageList[0].href, "OEBPS/ch1.xhtml#p2");
    auto ncxBook = FLEpubBook::read(
        bookdbtest::writeBook(root.path() + "/ncx", {{"OEBPS/content.opf", packageDocument(identifier, kNcxManifest)},
                                                     {"OEBPS/toc.ncx", ncx}}),
        &error, nullptr);
    ASSERT_TRUE(ncxBook) << error->localizedDescription();
    EXPECT_EQ(tocOf(*ncxBook), (std::vector<TocRow>{{"One", "OEBPS/ch1.xhtml", 0}}));
    EXPECT_TRUE(ncxBook->navigation.pageList.empty());
}

TEST(FLEpubBook, ItemsNamingOneFileAreOneDocumentWithOnePlaceInTheSpine) {
    // One manifest item per fragment of a file, each in the spine, as some makers write them.
    OBTemporaryDeviceRoot root;
    const std::string path = bookdbtest::writeBook(
        root.path() + "/fragments",
        {{"OEBPS/content.opf",
          "<?xml version=\"1.0\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" version=\"2.0\" "
          "unique-identifier=\"uid\"><metadata xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:identifier "
          "id=\"uid\">fragments</dc:identifier></metadata><manifest>"
          "<item id=\"ch1\" href=\"ch1.xhtml\" media-type=\"application/xhtml+xml\"/>"
          "<item id=\"ch1.xhtml#a\" href=\"ch1.xhtml#a\" media-type=\"application/xhtml+xml\"/>"
          "<item id=\"ch1.xhtml#b\" href=\"ch1.xhtml#b\" media-type=\"application/xhtml+xml\"/>"
          "<item id=\"ch2\" href=\"ch2.xhtml\" media-type=\"application/xhtml+xml\"/></manifest><spine>"
          "<itemref idref=\"ch1\"/><itemref idref=\"ch1.xhtml#a\"/><itemref idref=\"ch1.xhtml#b\"/>"
          "<itemref idref=\"ch2\"/></spine></package>\n"},
         {"OEBPS/ch2.xhtml", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>"}});
    Ref<OBError> error;
    auto book = FLEpubBook::read(path, &error, nullptr);
    ASSERT_TRUE(book) << error->localizedDescription();
    ASSERT_EQ(book->documents.size(), 2u);
    EXPECT_EQ(book->documents[0].href, "OEBPS/ch1.xhtml");
    EXPECT_EQ(book->documents[0].ordinal, 0);
    EXPECT_EQ(book->documents[1].href, "OEBPS/ch2.xhtml");
    EXPECT_EQ(book->documents[1].ordinal, 1);
    EXPECT_EQ(book->package.itemWithId("ch1.xhtml#b")->href, "OEBPS/ch1.xhtml");
}

TEST(FLEpubBookFolder, ResolvesHrefsToPathsFromTheRootAndRefusesEscapes) {
    struct Case {
        const char* href;
        const char* document;
        const char* path;  // null: refused
        const char* fragment;
        bool remote;
    };
    const Case cases[] = {
        {"ch1.xhtml", "OEBPS/content.opf", "OEBPS/ch1.xhtml", "", false},
        {"../images/a%20b.png", "OEBPS/text/ch1.xhtml", "OEBPS/images/a b.png", "", false},
        {"./text/./ch1.xhtml#s%C3%A9c", "OEBPS/nav.xhtml", "OEBPS/text/ch1.xhtml", "séc", false},
        {"#note", "OEBPS/text/ch1.xhtml", "OEBPS/text/ch1.xhtml", "note", false},
        {"ch1.xhtml?x=1#y", "OEBPS/content.opf", "OEBPS/ch1.xhtml", "y", false},
        {"OEBPS/content.opf", "", "OEBPS/content.opf", "", false},
        {"https://example.org/a.mp3", "OEBPS/content.opf", "https://example.org/a.mp3", "", true},
        {"../../outside.xhtml", "OEBPS/content.opf", nullptr, "", false},
        {"%2e%2e/%2e%2e/outside.xhtml", "OEBPS/content.opf", nullptr, "", false},
        {"a/../../../outside", "OEBPS/content.opf", nullptr, "", false},
        {"/etc/hostname", "OEBPS/content.opf", nullptr, "", false},
        {"..", "", nullptr, "", false},
        {"a%00b", "OEBPS/content.opf", nullptr, "", false},
    };
    for (const auto& c : cases) {
        Ref<OBError> error;
        auto href = FLEpubBookFolder::resolveHref(c.href, c.document, &error);
        if (!c.path) {
            EXPECT_FALSE(href) << c.href;
            ASSERT_TRUE(error) << c.href;
            EXPECT_EQ(error->code(), FLEpubBookParserErrorUnsafePath);
            continue;
        }
        ASSERT_TRUE(href) << c.href;
        EXPECT_EQ(href->path, c.path) << c.href;
        EXPECT_EQ(href->fragment, c.fragment) << c.href;
        EXPECT_EQ(href->remote, c.remote) << c.href;
    }
}

TEST(FLEpubMediaOverlay, ReadsSMILClockValues) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"0:00:02.500", 2.5}, {"1:02:03", 3723}, {"02:03.5", 123.5}, {"12", 12}, {"1.5s", 1.5}, {"250ms", 0.25},
        {"2min", 120},        {"1h", 3600},      {" 3s ", 3},        {"", std::nullopt}, {"1:60", std::nullopt},
        {"1:2:3:4", std::nullopt}, {"-1s", std::nullopt}, {"abc", std::nullopt}, {"1.5:00", std::nullopt},
    };
    for (const auto& [text, value] : cases) EXPECT_EQ(FLEpubMediaOverlay::clockValue(text), value) << text;
}
