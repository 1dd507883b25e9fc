/*
 * Tests the book description and the three path functions declared beside it, using small packages
 * built in temporary folders. An importer method registered at run time turns a folder's "summary"
 * file into a dictionary, so each test sets what the importer finds by writing files. Most
 * descriptions are made with a null asset and a literal summary, which keeps the engine's classes
 * out of the checks. The digest tests change one property of a package at a time and compare the
 * result with an earlier digest, so the order of their steps matters.
 */
#include "HXBookDescription.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDigest.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Sets the access and modification times in whole seconds, so a digest that depends on dates is
// compared against known values and not against the moment the test runs.
void setModified(const std::string& path, time_t seconds) {
    struct utimbuf times {seconds, seconds};
    ::utime(path.c_str(), &times);
}

// The importer's summary read (it adds the class method): the folder's "summary" file, one
// "key=value" a line; a folder without one reads nothing, with an error when "error" is there.
OBValue readProperties(OBObject*, OBSel, Ref<OBURL> url, Ref<OBError>* error) {
    // Opening the "summary" file fails when it is absent, which is the failed read. The "error"
    // file then decides whether the caller also gets an error object or just a null value.
    std::ifstream in(url->path() + "/summary");
    if (!in) {
        if (error && ::access((url->path() + "/error").c_str(), F_OK) == 0)
            *error = OBError::make("com.orivane.Deskora.Compatibility.OrivanePubImport", 3, "broken metadata");
        return {};
    }
    OBDictionary summary;
    // Each line splits at its first '=', so a value may hold further ones, and a line without any
    // is skipped. In "book-info-title=Biology" the sign is at index 15: the key is the 15
    // characters before it and the value starts at 16.
    for (std::string line; std::getline(in, line);)
        if (const size_t eq = line.find('='); eq != std::string::npos) summary.set(line.substr(0, eq), line.substr(eq + 1));
    return OBValue(summary);
}

// The static initialiser runs once per process, so any number of tests may call this and the class
// method is still added to the registry a single time.
void installImporter() {
    static bool once = [] {
        OBRegistry::shared().extend("HXBookDescription").classFunction("readBookPropertiesFromURL:error:", &readProperties);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(HXBookDescription, SummaryComesFromTheImporterAndAFailedReadIsReported) {
    installImporter();
    auto dir = RVUTemporaryDirectory::make();
    const std::string book = dir->path() + "/Bio.folians";
    ::mkdir(book.c_str(), 0700);
    // Nothing exists at this path, so there is no summary. The check stands before the capture,
    // which then holds just the two failed reads of a folder that does exist.
    EXPECT_FALSE(HXBookDescription::summaryWithURL(OBURL::fileURLWithPath(dir->path() + "/none").get()));
    {
        OBAssertionCapture capture;
        // The folder is there but has neither "summary" nor "error", so the importer returns null
        // without an error and the report ends in a full stop.
        EXPECT_FALSE(HXBookDescription::summaryWithURL(OBURL::fileURLWithPath(book).get()));
        EXPECT_TRUE(capture.contains("Error reading properties from Folian."));
        // With the "error" file in place the importer also fills in an error, and the report
        // carries its text after a colon. One capture spans both reads, so the two messages must
        // differ to be told apart.
        write(book + "/error", "");
        EXPECT_FALSE(HXBookDescription::summaryWithURL(OBURL::fileURLWithPath(book).get()));
        EXPECT_TRUE(capture.contains("Error reading properties from Folian: broken metadata"));
    }
    write(book + "/summary", "book-info-title=Biology\nbook-info-language=en\n");
    std::optional<OBDictionary> summary = HXBookDescription::summaryWithURL(OBURL::fileURLWithPath(book).get());
    ASSERT_TRUE(summary);
    EXPECT_EQ((*summary)["book-info-title"].string(), "Biology");
    // Without the engine's asset record there is no description to make.
    if (!obClassNamed("HXAsset")) {
        // The class is looked up by name at run time, so this expectation applies only in a test
        // program where the asset class is not registered.
        EXPECT_FALSE(HXBookDescription::descriptionWithURL(OBURL::fileURLWithPath(book).get()));
    }
}

TEST(HXBookDescription, SummaryKeysAndTheOrientationLock) {
    // The lock is matched by exact, case-sensitive text. "Portrait-Only" therefore gives the
    // unrestricted value, and so does the integer 1, although 1 is the number of the portrait
    // constant. A null lock stands for a summary without the key.
    struct Case {
        OBValue lock;
        HXOrientationLock expected;
    } cases[] = {{OBValue("portrait-only"), HXOrientationLockPortrait},
                 {OBValue("landscape-only"), HXOrientationLockLandscape},
                 {OBValue("Portrait-Only"), HXOrientationLockAny},
                 {OBValue(int64_t(1)), HXOrientationLockAny},
                 {OBValue(), HXOrientationLockAny}};
    for (const Case& c : cases) {
        OBDictionary summary{{"book-info-subtitle", OBValue("Cells")}, {"book-info-required-version", OBValue("2.1")},
                             {"book-info-content-versions", OBValue("yes")}, {"book-info-auto-hyphenate", OBValue(true)}};
        // The null case leaves the key out altogether, so it tests an absent entry and not one
        // that holds null.
        if (!c.lock.isNull()) summary.set("book-info-orientation-lock", c.lock);
        // A new description is made for each case because the lock is held in a field of the
        // object that starts as unread.
        Ref<HXBookDescription> description = HXBookDescription::makeWithAsset_summary(nullptr, summary);
        EXPECT_EQ(description->orientationLock(), c.expected);
        // Landscape pagination is defined as the opposite of this answer, so a book with no
        // restriction counts as paginated for landscape.
        EXPECT_EQ(description->bookIsPaginatedForPortrait(), c.expected == HXOrientationLockPortrait);
        EXPECT_EQ(description->bookSubtitle(), "Cells");
        EXPECT_EQ(description->requiredVersion(), "2.1");
        EXPECT_FALSE(description->containsUnknownContentVersions());  // a string is not a flag
        EXPECT_TRUE(description->autoHyphenate());
        EXPECT_EQ(description->isbn(), "");
        EXPECT_EQ(description->vizObjectContextPath(), "");  // no asset, no context folder
    }
    EXPECT_TRUE(HXBookDescription::makeWithAsset_summary(nullptr, {{"book-info-content-versions", OBValue(true)}})
                    ->containsUnknownContentVersions());
}

TEST(HXBookDescription, DisplayNameDropsTheExtensionColonsAndSlashes) {
    // The folder and the extension go first, leaving "Bio: Cells"; removing the colon keeps the
    // space after it, which gives "Bio Cells".
    EXPECT_EQ(HXBookDescription::displayNameFromFilePath("/books/Bio: Cells.folians"), "Bio Cells");
    EXPECT_EQ(HXBookDescription::displayNameFromFilePath("plain"), "plain");
    // A dot at the start of a name does not begin an extension, so the name comes back whole and
    // not empty.
    EXPECT_EQ(HXBookDescription::displayNameFromFilePath("/a/.hidden"), ".hidden");
    Ref<OBObject> description = HXBookDescription::makeWithAsset_summary(nullptr, {{"language", OBValue("x")}});
    // Callers reach these getters by selector name, so the test also needs the registration to
    // expose "language", not just the C++ method to exist.
    EXPECT_TRUE(obRespondsToSelector(description.get(), obSel("language")));
}

TEST(HXBookDescription, RecognisesBookFilesAndFoldersByTheirMimetype) {
    auto folder = RVUTemporaryDirectory::make();
    const std::string base = folder->path();
    // The contents of these files are no real package: a plain file is judged by its extension,
    // and "b.EPUB" shows that case does not matter.
    write(base + "/a.folians", "x");
    write(base + "/b.EPUB", "x");
    write(base + "/c.pdf", "x");
    struct Folder { const char* name; std::string mimetype; bool book; };
    // The sizes sit around the limit: 1,019 spaces plus the 4 letters of "epub" make exactly 1,023
    // bytes and pass, while 2,004 bytes fail. The UTF-16 text is a 2-byte mark and 4 characters of
    // 2 bytes, and its length of 10 is given because the zero bytes would end a C string. The
    // literal is split after FE because the 'e' would otherwise be read as another digit of the
    // hex escape.
    const Folder folders[] = {
        {"plain", "application/x-folians+zip", true},
        {"epub", "application/epub+zip\n", true},
        {"other", "application/pdf", false},
        {"big", std::string(2000, ' ') + "epub", false},  // past the 1,023 bytes a mimetype may have
        {"limit", std::string(1019, ' ') + "epub", true},
        {"utf16", std::string("\xFF\xFE" "e\0p\0u\0b\0", 10), true},
    };
    for (const auto& f : folders) {
        ::mkdir((base + "/" + f.name).c_str(), 0755);
        write(base + "/" + f.name + "/mimetype", f.mimetype);
        EXPECT_EQ(HXIsBookAtPath(base + "/" + f.name), f.book) << f.name;
    }
    // A mimetype that is a link, or a folder, names nothing.
    ::mkdir((base + "/linked").c_str(), 0755);
    // The link points at a mimetype accepted above, so the refusal can only come from its being a
    // link.
    ASSERT_EQ(::symlink((base + "/plain/mimetype").c_str(), (base + "/linked/mimetype").c_str()), 0);
    EXPECT_FALSE(HXIsBookAtPath(base + "/linked"));
    ::mkdir((base + "/dir").c_str(), 0755);
    ::mkdir((base + "/dir/mimetype").c_str(), 0755);
    EXPECT_FALSE(HXIsBookAtPath(base + "/dir"));
    EXPECT_TRUE(HXIsBookAtPath(base + "/a.folians"));
    EXPECT_TRUE(HXIsBookAtPath(base + "/b.EPUB"));
    EXPECT_FALSE(HXIsBookAtPath(base + "/c.pdf"));
    EXPECT_FALSE(HXIsBookAtPath(base + "/missing"));
}

TEST(HXBookDescription, FolderDigestFollowsTopLevelNamesSizesAndDates) {
    auto folder = RVUTemporaryDirectory::make();
    const std::string book = folder->path() + "/book";
    ::mkdir(book.c_str(), 0755);
    ::mkdir((book + "/OPS").c_str(), 0755);
    ::mkdir((book + "/OPS/images").c_str(), 0755);
    write(book + "/OPS/ch1.xhtml", "chapter one");
    // A fixed date is the starting point for the later steps, which move it by one second.
    setModified(book + "/OPS/ch1.xhtml", 1700000000);
    write(book + "/OPS/images/a.png", "image");
    const auto first = HXMD5StringForBookAtPath(book);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_EQ(first->find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(HXMD5StringForBookAtPath(book), first) << "stable";

    // Rewriting an existing file leaves the entries of "images" as they were, so the folder's own
    // size and date in OPS do not change.
    write(book + "/OPS/images/a.png", "a changed image");
    EXPECT_EQ(HXMD5StringForBookAtPath(book), first) << "only the walked folder's top level counts";
    write(book + "/outside.txt", "beside OPS");
    EXPECT_EQ(HXMD5StringForBookAtPath(book), first) << "the walk is in OPS";

    // One second is enough to change the digest while the name and the size stay the same.
    setModified(book + "/OPS/ch1.xhtml", 1700000001);
    const auto touched = HXMD5StringForBookAtPath(book);
    EXPECT_NE(touched, first) << "a new modification date";
    write(book + "/OPS/ch1.xhtml", "chapter one, longer");
    // The rewrite gave the file the current time. Setting the earlier date again leaves the size,
    // now 19 bytes in place of 11, as the one difference from the previous digest.
    setModified(book + "/OPS/ch1.xhtml", 1700000001);
    EXPECT_NE(HXMD5StringForBookAtPath(book), touched) << "a new size";

    // A link in the walked folder adds its name, never what it points at.
    ASSERT_EQ(::symlink("/etc/hostname", (book + "/OPS/link").c_str()), 0);
    const auto linked = HXMD5StringForBookAtPath(book);
    EXPECT_NE(linked, touched);

    const std::string file = folder->path() + "/book.folians";
    write(file, "zip bytes");
    // For a plain file the digest is over its bytes, so the expected value is computed from the
    // same 9 bytes and written in upper-case digits.
    const OBData expected = OBDigest::digest(OBDigest::Algorithm::MD5, "zip bytes", 9);
    std::string hex;
    for (size_t i = 0; i < expected.length(); ++i) {
        // Two digits and the terminating zero that snprintf writes.
        char two[3];
        std::snprintf(two, sizeof two, "%02X", static_cast<const uint8_t*>(expected.bytes())[i]);
        hex += two;
    }
    EXPECT_EQ(HXMD5StringForBookAtPath(file), hex);
    EXPECT_FALSE(HXMD5StringForBookAtPath(folder->path() + "/missing"));
}

// The importer names the package document from the package's root ("/OPS/content.opf"): that is the book's
// own file, so the identifier comes from its contents and survives a copy that gives the files new dates.
TEST(HXBookDescription, PackageDocumentDigestTakesTheSummarysRootedPath) {
    auto folder = RVUTemporaryDirectory::make();
    const std::string book = folder->path() + "/book";
    ::mkdir(book.c_str(), 0755);
    ::mkdir((book + "/OPS").c_str(), 0755);
    write(book + "/OPS/content.opf", "<package/>");
    // This file has the same contents as the real package document, so a path that wrongly climbed
    // out would produce the expected digest and be noticed, not fail merely because nothing was
    // there.
    write(folder->path() + "/outside.opf", "<package/>");
    const OBData expected = OBDigest::digest(OBDigest::Algorithm::MD5, "<package/>", 10);
    std::string hex;
    for (size_t i = 0; i < expected.length(); ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02x", static_cast<const uint8_t*>(expected.bytes())[i]);
        hex += two;
    }
    // Leading slashes mean the package's root and not the file system's, so one, two or none name
    // the same document.
    for (const char* named : {"/OPS/content.opf", "OPS/content.opf", "//OPS/content.opf"})
        EXPECT_EQ(HXMD5StringForPackageDocument(book, named), hex) << named;
    // Each path fails for its own reason: the first two name no file, the next two climb out of
    // the folder, "/OPS" is a folder and the last does not exist.
    for (const char* refused : {"", "/", "/../outside.opf", "../outside.opf", "/OPS", "/OPS/missing.opf"})
        EXPECT_FALSE(HXMD5StringForPackageDocument(book, refused)) << refused;

    const auto byFolder = HXMD5StringForBookAtPath(book);
    setModified(book + "/OPS/content.opf", 1700000000);
    EXPECT_NE(HXMD5StringForBookAtPath(book), byFolder) << "the folder's digest follows the dates";
    EXPECT_EQ(HXMD5StringForPackageDocument(book, "/OPS/content.opf"), hex) << "the package document's does not";
}
