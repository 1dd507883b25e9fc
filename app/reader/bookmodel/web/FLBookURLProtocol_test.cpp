/*
 * Tests the book protocol with small books written to disk, with fixtures and with installed
 * books. The first tests build a ServedBook, which points the shared protocol cache at its own
 * database, and ask for answers directly. Later ones register the schemes, load pages in a web
 * view with a recorder as delegate, and turn text positions into CFIs and back. The cache and the
 * scheme registry are shared by the whole process, so a test that sets them up also resets them at
 * its end.
 */
#include "app/reader/bookmodel/web/FLBookURLProtocol.h"

#include "app/reader/bookmodel/FLBookDatabaseTesting.h"
#include "app/reader/bookmodel/FLBookProtocolCache.h"
#include "app/reader/bookmodel/FLDocument.h"
#include "app/reader/bookmodel/web/OBURLRequestHACK.h"
#include "app/reader/bookmodel/FLEpubCFILocation.h"
#include "app/reader/bookmodel/FLEpubLocation.h"
#include "app/reader/webutil/EpubReadingSystemJS.h"
#include "app/reader/webutil/FLDOMRangeable.h"
#include "app/reader/webutil/FLEpubCFILocation+FLDOMRangeable.h"
#include "app/reader/webutil/FoliansScriptUtilities.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/web/bindings/WebViewScriptObject.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMElement.h"
#include "platform/web/dom/DOMNodeList.h"
#include "platform/web/dom/DOMRange.h"
#include "platform/web/script/Script.h"
#include "platform/web/view/WebDataSource.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebView.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSchemeHandlerRegistry.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace bookdbtest;

namespace {

// Builds a string from byte values. Zero bytes are kept, which a plain string literal would not
// manage, since it ends at the first one.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(char(v));
    return out;
}

// Odd-sized images, as an encoder writes them.
std::string encoded(size_t width, size_t height, bool jpeg) {
    std::vector<uint8_t> pixels(width * height * 4, 0x80);
    Ref<GFImage> image = GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, pixels.data(), width * 4);
    if (!image) return std::string();
    OBData data = jpeg ? image->jpegData(0.8) : image->pngData();
    return std::string(reinterpret_cast<const char*>(data.bytes()), data.length());
}
std::string pngOf(size_t width, size_t height) { return encoded(width, height, false); }
std::string jpegOf(size_t width, size_t height) { return encoded(width, height, true); }
// A GIF's logical screen and an empty image stream.
std::string gifOf(int width, int height) {
    // Each side is written low byte first: 301 is 0x012D and becomes 2D 01, and 40000 is 0x9C40
    // and becomes 40 9C. Sides up to 65535 fit.
    return "GIF89a" + bytes({width & 255, width >> 8, height & 255, height >> 8, 0, 0, 0}) + bytes({0x3b});
}

// Served chapters are compared with this text byte for byte, so the protocol must not rewrite
// markup.
const char* kChapter =
    "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c1</title>"
    "<link rel=\"stylesheet\" href=\"style.css\"/></head><body><p>One.</p><img src=\"images/a.png\"/></body></html>\n";

// The clip and plain.png are left out of the manifest on purpose, so their types must come from
// their extensions. The file notes.data is the opposite case: its type is one that only the
// manifest gives.
std::map<std::string, std::string> bookFiles() {
    return {
        {"OEBPS/content.opf",
         packageDocument("<dc:identifier id=\"uid\">protocol-book</dc:identifier><dc:title>P</dc:title>",
                         "<item id=\"c1\" href=\"c1.xhtml\" media-type=\"application/xhtml+xml\"/>"
                         "<item id=\"css\" href=\"style.css\" media-type=\"text/css\"/>"
                         "<item id=\"a\" href=\"images/a.png\" media-type=\"image/png\"/>"
                         "<item id=\"b\" href=\"images/b.jpg\" media-type=\"image/jpeg\"/>"
                         "<item id=\"c\" href=\"images/c.gif\" media-type=\"image/gif\"/>"
                         "<item id=\"huge\" href=\"images/huge.gif\" media-type=\"image/gif\"/>"
                         "<item id=\"odd\" href=\"notes.data\" media-type=\"application/x-notes\"/>")},
        {"OEBPS/c1.xhtml", kChapter},
        {"OEBPS/style.css", "p { color: red }"},
        {"OEBPS/images/a.png", pngOf(37, 13)},
        {"OEBPS/images/b.jpg", jpegOf(123, 77)},
        {"OEBPS/images/c.gif", gifOf(5, 301)},
        {"OEBPS/images/huge.gif", gifOf(40000, 7)},
        {"OEBPS/notes.data", "notes"},
        {"OEBPS/media/clip.mp3", "ID3"},
        {"OEBPS/plain.png", pngOf(9, 11)},
    };
}

// A book on disk, opened in its own database and reachable through the shared cache. The cache has
// one info source, so the ServedBook built last is the one whose database is asked, and destroying
// any of them clears the source.
struct ServedBook {
    BookDatabase db;
    std::string path;
    std::string key;
    ServedBook(std::map<std::string, std::string> files = bookFiles(), const std::string& name = "book") {
        // The cache finds a book's folder through this source, so it has to be set before the
        // first request.
        FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
        path = writeBook(db.root.path() + "/books/" + name, files);
        Ref<OBError> error;
        Ref<DXBookInfo> book = db.open(path, &error);
        EXPECT_TRUE(book) << (error ? error->description() : "");
        // A fatal assertion cannot be used in a constructor, so a book that fails to open leaves
        // an empty key and the test goes on.
        key = book ? book->databaseKey() : "";
    }
    // The shared cache outlives this struct. The body of a destructor runs before the members go,
    // so the cache lets go of the source while the database still exists.
    ~ServedBook() { FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr); }

    static OBURLSchemeAnswer get(const std::string& url) {
        // The request and URL are temporaries that live to the end of this statement, long enough
        // for the raw pointer passed on. Calling the protocol directly needs no registration.
        return FLBookURLProtocol::answerForRequest(OBURLRequest::requestWithURL(OBURL::URLWithString(url)).get());
    }
    OBURLSchemeAnswer at(const std::string& path, const std::string& scheme = "folians") const {
        return get(scheme + "://" + key + "/" + path);
    }
};

// Copies by length, so binary data with zero bytes compares in full.
std::string text(const OBData& data) { return std::string(reinterpret_cast<const char*>(data.bytes()), data.length()); }

}  // namespace

// Walks through the good cases: types from the manifest, keys and schemes in any case,
// placeholders against real image bytes, and media files handed out as paths on disk.
TEST(FLBookURLProtocol, ServesFilesWithTheManifestTypeAndImagesAsSizedPlaceholders) {
    ServedBook book;
    // Without a key the requests below would fail for a reason that has nothing to do with the
    // protocol.
    ASSERT_FALSE(book.key.empty());
    OBURLSchemeAnswer chapter = book.at("OEBPS/c1.xhtml");
    ASSERT_FALSE(chapter.error);
    EXPECT_EQ(text(chapter.data), kChapter);
    EXPECT_EQ(chapter.MIMEType.value_or(""), "application/xhtml+xml");
    EXPECT_EQ(book.at("OEBPS/style.css").MIMEType.value_or(""), "text/css");
    EXPECT_EQ(book.at("OEBPS/notes.data").MIMEType.value_or(""), "application/x-notes");

    // Hosts arrive in lower case from URL layers; the key still resolves.
    std::string upper = book.key;
    // The cast matters: toupper is undefined for a negative char.
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(text(ServedBook::get("folians://" + upper + "/OEBPS/c1.xhtml").data), kChapter);
    // Covers two rules at once: the scheme is matched in any case, and a "." part is folded away.
    EXPECT_EQ(text(ServedBook::get("FOLIANS://" + book.key + "/OEBPS/./c1.xhtml").data), kChapter);

    const struct {
        const char* path;
        const char* svg;
    } images[] = {
        {"OEBPS/images/a.png", "width=\"37\" height=\"13\""},
        {"OEBPS/images/b.jpg", "width=\"123\" height=\"77\""},
        {"OEBPS/images/c.gif", "width=\"5\" height=\"301\""},
        {"OEBPS/images/huge.gif", "width=\"32768\" height=\"7\""},  // sides held as layout holds them
        {"OEBPS/plain.png", "width=\"9\" height=\"11\""},          // not in the manifest: by its extension
    };
    // Each image is asked for twice, once under each scheme, and only the scheme may change what
    // comes back.
    for (const auto& image : images) {
        OBURLSchemeAnswer placeholder = book.at(image.path);
        ASSERT_FALSE(placeholder.error) << image.path;
        EXPECT_EQ(placeholder.MIMEType.value_or(""), "image/svg+xml") << image.path;
        // Looks for the two size attributes only, so the rest of the SVG may change without
        // breaking this.
        EXPECT_NE(text(placeholder.data).find(image.svg), std::string::npos) << text(placeholder.data);
        OBURLSchemeAnswer real = book.at(image.path, "foliansimg");
        ASSERT_FALSE(real.error) << image.path;
        // Calling bookFiles again encodes the images afresh, so this comparison relies on the
        // encoders giving the same bytes for the same pixels.
        EXPECT_EQ(text(real.data), bookFiles()[image.path]) << image.path;
        EXPECT_NE(real.MIMEType.value_or(""), "image/svg+xml");
    }
    auto data = FLBookURLProtocol::imageDataForFoliansURL(OBURL::URLWithString("folians://" + book.key + "/OEBPS/images/b.jpg").get());
    ASSERT_TRUE(data);
    // The plain scheme would give a placeholder in a normal answer; this call gives the JPEG
    // itself.
    EXPECT_EQ(text(*data), bookFiles()["OEBPS/images/b.jpg"]);
    EXPECT_FALSE(FLBookURLProtocol::imageDataForFoliansURL(OBURL::URLWithString("folians://" + book.key + "/OEBPS/none.png").get()));
    // The key and path are good here, so only the scheme can be the reason for the refusal.
    EXPECT_FALSE(FLBookURLProtocol::imageDataForFoliansURL(OBURL::URLWithString("https://" + book.key + "/OEBPS/images/b.jpg").get()));

    // Media go to the player as the book's own files.
    auto media = [&](const std::string& path) {
        Ref<OBURL> url = FLBookURLProtocol::fileURLForMediaURL(OBURL::URLWithString("folians://" + book.key + "/" + path).get());
        return url ? url->filePath().value_or("") : std::string("none");
    };
    EXPECT_EQ(media("OEBPS/media/clip.mp3"), book.path + "/OEBPS/media/clip.mp3");
    EXPECT_EQ(media("OEBPS/media/none.mp3"), "none");
    // Two folders are pushed and three ".." follow, so the third finds nothing to drop and the
    // path is refused.
    EXPECT_EQ(media("OEBPS/media/../../../secret.mp3"), "none");
    // The chapter exists and can be read, but its extension is not one the player takes.
    EXPECT_EQ(media("OEBPS/c1.xhtml"), "none");
    EXPECT_EQ(book.at("OEBPS/media/clip.mp3").MIMEType.value_or(""), "audio/mpeg");
}

// Goes through the ways a request can be refused and checks the error code of each, so that a bad
// path, a missing file and a file that is too large stay distinguishable.
TEST(FLBookURLProtocol, PathsOutsideTheBookLinksUnknownBooksAndOtherSchemesAreNotServed) {
    ServedBook book;
    // The file really exists beside the book's folder, so a path that got out would return its
    // contents rather than fail as missing.
    OBData::fromString("secret").writeToFile_atomically(book.db.root.path() + "/books/secret.txt", false);
    // The link points to a chapter of the same book. Its refusal therefore shows that links are
    // refused as such, not merely those that lead outside.
    ASSERT_EQ(::symlink("c1.xhtml", (book.path + "/OEBPS/link.xhtml").c_str()), 0);
    // Opening a pipe that has no writer normally blocks, so serving this one would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((book.path + "/OEBPS/pipe.css").c_str(), 0600), 0);
    // One byte past 64 MiB, 67108865 bytes, which has to be over the limit for a resource. The
    // book is already written, so this stretches its existing file.
    ASSERT_EQ(::truncate((book.path + "/OEBPS/notes.data").c_str(), off_t(64) * 1024 * 1024 + 1), 0);  // sparse: no disk
    const std::string base = "folians://" + book.key;
    // In these rows -1102 means the URL or its path was refused before any file was looked for,
    // -1100 that the book or a servable file was not found, and -1103 that the file is too large.
    const struct {
        std::string url;
        int64_t code;
    } refused[] = {
        {base + "/../secret.txt", -1102},
        {base + "/OEBPS/../../secret.txt", -1102},
        {base + "/%2e%2e/secret.txt", -1102},
        {base + "/OEBPS/%2E%2E%2F%2E%2E%2Fsecret.txt", -1102},
        {base + "//etc/passwd", -1102},
        {base + "/%2Fetc%2Fpasswd", -1102},
        {base + "/", -1102},
        {base + "/OEBPS/link.xhtml", -1100},
        {base + "/OEBPS/pipe.css", -1100},
        {base + "/OEBPS/images", -1100},
        {base + "/OEBPS/missing.xhtml", -1100},
        {base + "/OEBPS/c1.xhtml%00.png", -1102},
        {base + "/OEBPS/notes.data", -1103},
        {"folians://no-such-book/OEBPS/c1.xhtml", -1100},
        {"folians://bad%20key/OEBPS/c1.xhtml", -1100},
        {"folians:///OEBPS/c1.xhtml", -1100},
        {"http://" + book.key + "/OEBPS/c1.xhtml", -1102},
        {"file://" + book.path + "/OEBPS/c1.xhtml", -1102},
    };
    // An error alone is not enough: a refused answer must carry no data either.
    for (const auto& c : refused) {
        OBURLSchemeAnswer answer = ServedBook::get(c.url);
        ASSERT_TRUE(answer.error) << c.url;
        EXPECT_EQ(answer.error->code(), c.code) << c.url;
        EXPECT_TRUE(answer.data.empty()) << c.url;
    }
    EXPECT_FALSE(FLBookURLProtocol::answerForRequest(nullptr).data.length());
}

// Serves a font that the book's encryption.xml lists and one that it does not, and checks that
// only the first is changed on the way out.
TEST(FLBookURLProtocol, ObfuscatedFontsComeOutAsTheOriginal) {
    const std::string f6 = fixture("F6-encryption");
    auto font = OBData::dataWithContentsOfFile(f6 + "/OEBPS/fonts/serif.otf");
    ASSERT_TRUE(font);
    auto files = bookFiles();
    // The key for the font depends on the package's identifier, so this one has to yield the key
    // the fixture's font was made with.
    files["OEBPS/content.opf"] = packageDocument(
        "<dc:identifier id=\"uid\">urn:uuid:2c1f 9a40-7e3b-4c7a-b1d2-9e8f7a6b5c4d</dc:identifier><dc:title>F</dc:title>",
        "<item id=\"font\" href=\"fonts/serif.otf\" media-type=\"font/otf\"/>"
        "<item id=\"plain\" href=\"fonts/plain.otf\" media-type=\"font/otf\"/>");
    files["OEBPS/fonts/serif.otf"] = text(*font);
    files["OEBPS/fonts/plain.otf"] = "short";
    // Lists serif.otf alone; plain.otf has the same media type, which shows that the list decides
    // and not the type.
    files["META-INF/encryption.xml"] =
        "<?xml version=\"1.0\"?><encryption xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\" "
        "xmlns:enc=\"http://www.w3.org/2001/04/xmlenc#\"><enc:EncryptedData><enc:EncryptionMethod "
        "Algorithm=\"http://www.idpf.org/2008/embedding\"/><enc:CipherData><enc:CipherReference "
        "URI=\"OEBPS/fonts/serif.otf\"/></enc:CipherData></enc:EncryptedData></encryption>";
    ServedBook book(files, "fonts");
    OBURLSchemeAnswer served = book.at("OEBPS/fonts/serif.otf");
    ASSERT_FALSE(served.error);
    EXPECT_EQ(served.MIMEType.value_or(""), "font/otf");
    // Checked first, because the loop below runs over the served length and a short answer would
    // pass it.
    ASSERT_EQ(served.data.length(), font->length());
    size_t wrong = 0;
    // The font's clear bytes follow a formula: byte 0 is 3, byte 1 is 10, and byte 36 is 255 % 251
    // = 4. Mismatches are counted, so a wrong key gives one failure rather than thousands.
    for (size_t i = 0; i < served.data.length(); ++i) wrong += served.data.bytes()[i] != uint8_t((i * 7 + 3) % 251);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(text(book.at("OEBPS/fonts/plain.otf").data), "short");  // only the listed font is touched
}

// Counts the cache's lookups to tell an answer from the cache from a fresh one, through a move,
// several clearings and the loss of the book's record.
TEST(FLBookURLProtocol, TheCacheLooksUpAfreshWhenItsBookMovesOrIsCleared) {
    ServedBook book;
    FLBookProtocolCache* cache = FLBookProtocolCache::sharedInstance();
    // The counter belongs to the shared cache and earlier tests add to it, so only differences
    // from here mean anything.
    const uint64_t before = cache->lookupCount();
    EXPECT_EQ(text(book.at("OEBPS/style.css").data), "p { color: red }");
    EXPECT_EQ(text(book.at("OEBPS/style.css").data), "p { color: red }");
    // Two requests, one lookup: the second was answered from the entry the first one made.
    EXPECT_EQ(cache->lookupCount(), before + 1);

    const std::string moved = book.db.root.path() + "/books/moved";
    ASSERT_TRUE(OBFileManager::defaultManager()->moveItemAtPath(book.path, moved));
    // The sheet in the new place gets another colour, so the answer itself tells which folder was
    // read.
    OBData::fromString("p { color: blue }").writeToFile_atomically(moved + "/OEBPS/style.css", false);
    // Telling the source about the move is what makes the next request look the book up again; the
    // count rises to two.
    book.db.source->updateCachedURLFrom_to(OBURL::fileURLWithPath(book.path).get(), OBURL::fileURLWithPath(moved).get());
    EXPECT_EQ(text(book.at("OEBPS/style.css").data), "p { color: blue }");
    EXPECT_EQ(cache->lookupCount(), before + 2);

    // Neither an empty key nor another book's key may drop this entry, so the count stays at two
    // after the next request.
    cache->clearCacheForDatabaseKey("");
    cache->clearCacheForDatabaseKey("some-other-book");
    book.at("OEBPS/style.css");
    EXPECT_EQ(cache->lookupCount(), before + 2);
    std::string upper = book.key;
    for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
    // Clearing takes the key in any case, as requests do; the entry goes and the count rises to
    // three.
    cache->clearCacheForDatabaseKey(upper);
    book.at("OEBPS/style.css");
    EXPECT_EQ(cache->lookupCount(), before + 3);

    book.db.source->resetBookForURL(OBURL::fileURLWithPath(moved).get());
    EXPECT_EQ(book.at("OEBPS/style.css").error->code(), -1100);  // the record is gone: nothing served

    // Readers and clearers at once: every answer is whole.
    ServedBook again(bookFiles(), "again");
    // From here the cache asks the database of the book built last, so the first book can no
    // longer be looked up.
    std::vector<std::thread> threads;
    // Three threads may raise this at once, hence the atomic.
    std::atomic<int> bad{0};
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            // Thread 0 clears the entry 50 times while the other three make 150 requests between
            // them. A request caught by a clearing must still return the whole sheet, whether from
            // the old entry or a new one.
            for (int i = 0; i < 50; ++i) {
                if (t == 0) cache->clearCacheForDatabaseKey(again.key);
                else if (text(again.at("OEBPS/style.css").data) != "p { color: red }") ++bad;
            }
        });
    // The threads use locals of this test by reference, so they have to end before the result is
    // read and those locals go.
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(bad.load(), 0);
}

// Reports an open book to the cache, first in its old folder and then in a copy, and checks that
// the second report redirects requests without a new lookup.
TEST(FLBookURLProtocol, AnOpenedBookInAnotherFolderReplacesTheCachedOne) {
    ServedBook book;
    EXPECT_EQ(text(book.at("OEBPS/style.css").data), "p { color: red }");
    const std::string copy = book.db.root.path() + "/books/copy";
    ASSERT_TRUE(OBFileManager::defaultManager()->copyItemAtPath(book.path, copy));
    // Only the copy is green, so the colour shows which of the two folders answered.
    OBData::fromString("p { color: green }").writeToFile_atomically(copy + "/OEBPS/style.css", false);

    Ref<DXBookInfo> opened = book.db.open(book.path);
    ASSERT_TRUE(opened);
    FLBookProtocolCache* cache = FLBookProtocolCache::sharedInstance();
    // Taken after the first request has filled the cache, so any lookup caused by the steps below
    // would show.
    const uint64_t before = cache->lookupCount();
    cache->noteOpenBook(opened.get());  // same folder: the entry stays
    EXPECT_EQ(text(book.at("OEBPS/style.css").data), "p { color: red }");
    // The same open book now names the copy as its folder; the cache learns of it only through the
    // call that follows.
    opened->setBookBundlePath(copy);
    cache->noteOpenBook(opened.get());
    EXPECT_EQ(text(book.at("OEBPS/style.css").data), "p { color: green }");
    EXPECT_EQ(cache->lookupCount(), before);  // both answered from the cache
}

// Covers registration as a cycle, including what each call returns, and sends one request through
// the registry to show that the handler is connected.
TEST(FLBookURLProtocol, RegistersOnceAndServesThroughTheLoadingSystem) {
    ServedBook book;
    // Starts from a known state in case the schemes are registered already; when they are not, the
    // call does nothing.
    FLBookURLProtocol::unregisterProtocol();
    OBURLSchemeHandlerRegistry* registry = OBURLSchemeHandlerRegistry::sharedRegistry();
    EXPECT_FALSE(registry->hasHandlerForScheme("folians"));
    EXPECT_TRUE(FLBookURLProtocol::registerProtocol());
    // The second call reports false and leaves the first registration in place.
    EXPECT_FALSE(FLBookURLProtocol::registerProtocol());
    EXPECT_TRUE(registry->hasHandlerForScheme("FOLIANS"));
    EXPECT_TRUE(registry->hasHandlerForScheme("foliansimg"));
    Ref<OBURLResponse> response;
    Ref<OBError> error;
    // Unlike the tests above, this one goes through the registered handler, so the media type must
    // also reach the response object.
    OBData data = registry->sendSynchronousRequest_returningResponse_error(
        OBURLRequest::requestWithURL(OBURL::URLWithString("folians://" + book.key + "/OEBPS/c1.xhtml")), &response, &error);
    EXPECT_FALSE(error);
    EXPECT_EQ(text(data), kChapter);
    ASSERT_TRUE(response);
    EXPECT_EQ(response->MIMEType().value_or(""), "application/xhtml+xml");
    FLBookURLProtocol::unregisterProtocol();
    EXPECT_FALSE(registry->hasHandlerForScheme("folians"));
    EXPECT_FALSE(FLBookURLProtocol::isRegistered());
    // Registering works again after removal, which shows that the flag was reset together with the
    // handlers. The call after it leaves the registry empty for later tests.
    EXPECT_TRUE(FLBookURLProtocol::registerProtocol());
    FLBookURLProtocol::unregisterProtocol();
}

// Checks the URL helpers, which need no open book, and how the request class copies itself.
TEST(FLBookURLProtocol, URLHelpersAndTheAppsRequestClass) {
    auto img = [](const char* url) {
        Ref<OBURL> mapped = FLBookURLProtocol::FoliansImgUrlFromFoliansURL(OBURL::URLWithString(url).get());
        return mapped ? mapped->absoluteString() : std::string("none");
    };
    EXPECT_EQ(img("folians://k/OEBPS/a.png"), "foliansimg://k/OEBPS/a.png");
    // The escape and the fragment must come through untouched, and the upper-case scheme must
    // still be recognised.
    EXPECT_EQ(img("FOLIANS://k/a%20b.png#x"), "foliansimg://k/a%20b.png#x");
    // A URL already under the image scheme is not mapped again.
    EXPECT_EQ(img("foliansimg://k/a.png"), "none");
    EXPECT_EQ(img("https://k/a.png"), "none");
    EXPECT_EQ(FLBookURLProtocol::FoliansImgUrlFromFoliansURL(nullptr), nullptr);

    auto full = [](const char* href, const char* document) {
        Ref<OBURL> url = FLBookURLProtocol::fullURLForRelativeHref_documentURLStr(href, document);
        return url ? url->absoluteString() : std::string("none");
    };
    EXPECT_EQ(full("images/a.png", "folians://k/OEBPS/text/c1.xhtml"), "folians://k/OEBPS/text/images/a.png");
    EXPECT_EQ(full("../images/a.png", "folians://k/OEBPS/text/c1.xhtml"), "folians://k/OEBPS/images/a.png");
    EXPECT_EQ(full("./a.png", "folians://k/OEBPS/c1.xhtml"), "folians://k/OEBPS/a.png");

    EXPECT_NE(FLBookURLProtocol::placeholderSVG(3, 2).find("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3\" height=\"2\""),
              std::string::npos);

    Ref<OBURLRequestHACK> request = OBURLRequestHACK::initWithURL(OBURL::URLWithString("folians://k/OEBPS/c1.xhtml"));
    // A plain copy is the same object, whereas a mutable copy has to be a new one.
    EXPECT_EQ(request->copy().get(), request.get());
    Ref<OBMutableURLRequest> other = request->mutableCopy();
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), request.get());
    // The new object keeps the special request class and does not fall back to the base class.
    EXPECT_TRUE(obCast<OBURLRequestHACK>(other));
    EXPECT_EQ(other->URL()->absoluteString(), "folians://k/OEBPS/c1.xhtml");
}

namespace {

// A book page's delegate: installs the reading-system object as a book web view
// does, and writes down each resource and how it ended.
class BookPageRecorder : public OBObject, public WebFrameLoadDelegate, public WebResourceLoadDelegate {
public:
    std::vector<std::string> resources;
    std::vector<std::string> failures;
    // Set when the main frame ends either way; the tests pump until it is true.
    bool finished = false;
    void webView_didClearWindowObject_forFrame(WebView*, WebViewScriptObject*, WebFrame* frame) override {
        // Runs for whichever frame the call names, so an inner frame gets its own object as well.
        EpubReadingSystemJS::installIntoFrame(frame);
    }
    void webView_didFinishLoadForFrame(WebView*, WebFrame* frame) override {
        // Inner frames report here too; only the frame without a parent stands for the whole page.
        if (!frame->parentFrame()) finished = true;
    }
    void webView_didFailProvisionalLoadWithError_forFrame(WebView*, OBError* error, WebFrame* frame) override {
        // A page that cannot load is written down and still ends the wait, so the test fails with
        // an error code instead of pumping on.
        failures.push_back("page " + std::to_string(error->code()));
        if (!frame->parentFrame()) finished = true;
    }
    OBValue webView_identifierForInitialRequest_fromDataSource(WebView*, OBURLRequest* request, WebDataSource*) override {
        // The value returned here comes back as the id in the later callbacks, so using the path
        // makes both lists readable. Repeated loads of one file share an id.
        return OBValue(request->URL()->path());
    }
    void webView_resource_didFinishLoadingFromDataSource(WebView*, const OBValue& id, WebDataSource*) override {
        resources.push_back(id.stringValue());
    }
    void webView_resource_didFailLoadingWithError_fromDataSource(WebView*, const OBValue& id, OBError* e, WebDataSource*) override {
        failures.push_back(id.stringValue() + " " + std::to_string(e->code()));
    }
    static Ref<BookPageRecorder> make() {
        // A static local is initialised once, however many recorders are made, so the class is
        // registered a single time.
        static const bool once = [] {
            OBRegistry::shared()
                .def<BookPageRecorder, OBObject>("BookPageRecorder")
                .exposed("webView:didClearWindowObject:forFrame:", &BookPageRecorder::webView_didClearWindowObject_forFrame)
                .exposed("webView:didFinishLoadForFrame:", &BookPageRecorder::webView_didFinishLoadForFrame)
                .exposed("webView:didFailProvisionalLoadWithError:forFrame:",
                         &BookPageRecorder::webView_didFailProvisionalLoadWithError_forFrame)
                .exposed("webView:identifierForInitialRequest:fromDataSource:",
                         &BookPageRecorder::webView_identifierForInitialRequest_fromDataSource)
                .exposed("webView:resource:didFinishLoadingFromDataSource:",
                         &BookPageRecorder::webView_resource_didFinishLoadingFromDataSource)
                .exposed("webView:resource:didFailLoadingWithError:fromDataSource:",
                         &BookPageRecorder::webView_resource_didFailLoadingWithError_fromDataSource);
            return true;
        }();
        (void)once;
        return adopt(new BookPageRecorder);
    }
};

}  // namespace

// Loads a whole page with a style sheet, two images, an inner frame and a font, and checks both
// what was fetched and what the scripts in each frame saw.
TEST(FLBookURLProtocol, ABookPageGetsItsSheetImagesAndFontThroughTheProtocol) {
    const std::string f6 = fixture("F6-encryption");
    auto font = OBData::dataWithContentsOfFile(f6 + "/OEBPS/fonts/serif.otf");
    ASSERT_TRUE(font);
    auto files = bookFiles();
    // The script tries to overwrite and then delete the reading system object, then notes on the
    // body whether it is still the same one. The attribute carries the result out to the test.
    files["OEBPS/c1.xhtml"] =
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>c1</title>"
        "<link rel=\"stylesheet\" href=\"style.css\"/></head><body><p id=\"p\">One.</p><img src=\"images/a.png\"/>"
        "<img src=\"images/c.gif\"/><iframe name=\"inner\" src=\"inner.xhtml\"></iframe>"
        "<script>var rs = navigator.epubReadingSystem; navigator.epubReadingSystem = 1; delete navigator.epubReadingSystem;"
        "document.body.setAttribute('data-rs', rs.name + ' ' + (navigator.epubReadingSystem === rs) + ' ' + "
        "rs.hasFeature('dom-manipulation'));</script></body></html>\n";
    // The inner page records only whether its own navigator has the object.
    files["OEBPS/inner.xhtml"] =
        "<?xml version=\"1.0\"?>\n<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>i</title></head><body>"
        "<script>document.body.setAttribute('data-rs', typeof navigator.epubReadingSystem);</script></body></html>\n";
    // The paragraph has to use the font family, because the font is fetched only when text needs
    // it.
    files["OEBPS/style.css"] = "@font-face { font-family: Book; src: url(fonts/serif.otf) } p { font-family: Book }";
    // This book has no encryption.xml, so the font goes out as stored; the test checks that it is
    // delivered, not how it looks.
    files["OEBPS/fonts/serif.otf"] = text(*font);
    ServedBook book(files, "page");
    // The web view finds the book only through the loading system, so the schemes must be
    // registered before the page is loaded.
    FLBookURLProtocol::registerProtocol();

    Ref<WebView> view = WebView::make();
    view->setUsesTestMetrics(false);
    Ref<BookPageRecorder> recorder = BookPageRecorder::make();
    view->setFrameLoadDelegate(recorder.get());
    view->setResourceLoadDelegate(recorder.get());
    view->mainFrame()->loadRequest(OBURLRequest::requestWithURL(OBURL::URLWithString("folians://" + book.key + "/OEBPS/c1.xhtml")));
    ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->finished; }));
    view->stringByEvaluatingJavaScriptFromString("document.getElementById('p').offsetHeight");  // lays out: the font loads

    EXPECT_EQ(recorder->failures, std::vector<std::string>{});
    // In the page's order; layout asks for images and frames again, and gets them again.
    std::vector<std::string> firstLoads;
    // Keeps the first load of each path in order, so a, b, a becomes a, b.
    for (const std::string& r : recorder->resources)
        if (std::find(firstLoads.begin(), firstLoads.end(), r) == firstLoads.end()) firstLoads.push_back(r);
    // The font comes last because it is asked for by the layout forced above, after the page
    // itself has finished.
    EXPECT_EQ(firstLoads, (std::vector<std::string>{"/OEBPS/c1.xhtml", "/OEBPS/style.css", "/OEBPS/images/a.png",
                                                             "/OEBPS/images/c.gif", "/OEBPS/inner.xhtml",
                                                             "/OEBPS/fonts/serif.otf"}));
    WebFrame* main = view->mainFrame();
    // Three results in one text: the object's name, that it survived the overwriting and deletion,
    // and its answer about the feature.
    EXPECT_EQ(main->DOMDocument()->body()->getAttribute("data-rs"), "Folians true true");
    ASSERT_EQ(main->childFrames().size(), 1u);
    WebFrame* inner = main->childFrames()[0].get();
    EXPECT_EQ(inner->DOMDocument()->body()->getAttribute("data-rs"), "object");
    // Walks from the frame's global object to its navigator and on to the reading system object,
    // then asks the native side whether that object belongs to a main frame.
    auto flagOf = [](WebFrame* frame) {
        ScriptContextRef ctx = frame->globalContext();
        ScriptObjectRef navigator =
            ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, ScriptContextGetGlobalObject(ctx), "navigator", nullptr);
        return EpubReadingSystemIsMainFrame(ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, navigator, "epubReadingSystem", nullptr));
    };
    EXPECT_TRUE(flagOf(main));
    // Both frames have the object, but the flag has to differ between them.
    EXPECT_FALSE(flagOf(inner));
    FLBookURLProtocol::unregisterProtocol();
}

namespace {

// A CFI of each text node of the page leads back to the node's text.
void textNodesRoundTrip(DOMDocument* page, FLDocument* chapter) {
    // Counted so that a page without text fails below instead of passing with nothing checked.
    size_t texts = 0;
    // Visits the body's descendants in document order; passing the body as the limit keeps the
    // walk inside it.
    for (DOMNode* n = page->body()->firstChild(); n; n = n->traverseNext(page->body())) {
        if (n->nodeType() != DOM_TEXT_NODE) continue;
        Ref<DOMRange> range = page->createRange();
        range->selectNodeContents(n);
        Ref<FLEpubCFILocation> cfi = locationForDOMRange_inChapter(range.get(), chapter);
        // A fatal assertion in a helper leaves only the helper, so the calling test carries on
        // with its next page.
        ASSERT_TRUE(cfi) << chapter->href();
        Ref<DOMRange> back = DOMRangeInDocument(cfi.get(), page);
        ASSERT_TRUE(back) << cfi->cfi();
        // Compares text rather than nodes, since the range that comes back may place its ends
        // differently and still cover the same words.
        EXPECT_EQ(back->text(), range->text()) << cfi->cfi();
        ++texts;
    }
    EXPECT_GT(texts, 0u) << chapter->href();
}

}  // namespace

// Opens the reading documents of larger installed books one by one and expects no failed resource
// in any of them.
TEST(FLBookURLProtocol, EverySpineDocumentOfTheRealBooksLoadsWithNoFailedResource) {
    // These paths belong to system packages. A book that is not installed is skipped with a
    // printed note, so the test can pass without having loaded anything.
    const std::vector<std::string> books = {"/usr/share/doc/live-manual/epub/live-manual.en.epub",
                                            "/usr/share/doc/live-manual/epub/live-manual.ja.epub",
                                            "/usr/share/doc/ubuntu-packaging-guide-epub/ubuntu-packaging-guide.epub"};
    BookDatabase db;
    FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
    FLBookURLProtocol::registerProtocol();
    for (const std::string& path : books) {
        if (!OBFileManager::defaultManager()->fileExistsAtPath(path)) {
            std::printf("skipped: %s is not installed\n", path.c_str());
            continue;
        }
        Ref<OBError> error;
        Ref<DXBookInfo> book = db.open(path, &error);
        ASSERT_TRUE(book) << path << ": " << (error ? error->description() : "");
        size_t pages = 0, resources = 0;
        for (const Ref<FLDocument>& document : book->readingDocuments()) {
            Ref<OBURL> url = book->urlForDocument(document.get());
            ASSERT_TRUE(url) << document->href();
            // A new view and recorder for each document keep one page's resources and failures out
            // of the next page's lists.
            Ref<WebView> view = WebView::make();
            Ref<BookPageRecorder> recorder = BookPageRecorder::make();
            view->setFrameLoadDelegate(recorder.get());
            view->setResourceLoadDelegate(recorder.get());
            view->mainFrame()->loadRequest(OBURLRequest::requestWithURL(url->absoluteURL()));
            ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->finished; })) << url->absoluteString();
            EXPECT_EQ(recorder->failures, std::vector<std::string>{}) << url->absoluteString();
            DOMDocument* page = view->mainFrame()->DOMDocument();
            ASSERT_TRUE(page && page->body()) << url->absoluteString();
            resources += recorder->resources.size();
            // Counts each page, but makes the CFI round trip only on the book's first one, where
            // the old count is still 0.
            if (pages++ == 0) textNodesRoundTrip(page, document.get());
        }
        // A book without reading documents would otherwise pass, since the loop would have nothing
        // to check.
        EXPECT_GT(pages, 0u) << path;
        std::printf("%s: %zu pages, %zu resources\n", path.c_str(), pages, resources);
    }
    FLBookURLProtocol::unregisterProtocol();
    // The database is a local of this test, so the shared cache has to let go of its source before
    // the test returns.
    FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
}

// Takes the paragraphs of a fixture's chapters and checks two ways of writing down a place, a CFI
// and a node path, by going there and back.
TEST(FLBookURLProtocol, CFIsAndNodePathsOfF1PagesLoadedFromTheBookLeadBack) {
    BookDatabase db;
    FLBookProtocolCache::sharedInstance()->setInfoSource(db.source);
    FLBookURLProtocol::registerProtocol();
    Ref<DXBookInfo> book = db.openFixture("F1-reflowable");
    ASSERT_TRUE(book);
    // Runs across the chapters, so the final check is on the whole book.
    size_t paragraphs = 0;
    for (const Ref<FLDocument>& chapter : book->readingDocuments()) {
        Ref<WebView> view = WebView::make();
        Ref<BookPageRecorder> recorder = BookPageRecorder::make();
        view->setFrameLoadDelegate(recorder.get());
        view->mainFrame()->loadRequest(OBURLRequest::requestWithURL(book->urlForDocument(chapter.get())->absoluteURL()));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return recorder->finished; }));
        DOMDocument* document = view->mainFrame()->DOMDocument();
        ASSERT_TRUE(document && document->body()) << chapter->href();
        Ref<DOMNodeList> list = document->getElementsByTagName("p");
        for (uint64_t i = 0; i < list->length(); ++i, ++paragraphs) {
            DOMNode* p = list->item(i);
            Ref<DOMRange> whole = document->createRange();
            whole->selectNodeContents(p);  // across the paragraph's inline elements
            Ref<DOMRange> collapsed = document->createRange();
            // Setting the start and collapsing to it gives an empty range, a caret in front of the
            // paragraph's first child.
            collapsed->setStart_offset(p, 0);
            collapsed->collapse(true);
            // Both shapes pass through the same checks: a range with two ends and a single point.
            for (const Ref<DOMRange>& range : {whole, collapsed}) {
                Ref<FLEpubCFILocation> cfi = locationForDOMRange_inChapter(range.get(), chapter.get());
                ASSERT_TRUE(cfi) << chapter->href();
                EXPECT_EQ(cfi->ordinal(), chapter->documentOrdinal());
                // The CFI has to name the chapter by its manifest id just before stepping into the
                // document: for the id "c1" the text "[c1]!" must occur.
                EXPECT_NE(cfi->cfi().find("[" + chapter->manifestId() + "]!"), std::string::npos) << cfi->cfi();
                Ref<DOMRange> back = DOMRangeInDocument(cfi.get(), document);
                ASSERT_TRUE(back) << cfi->cfi();
                EXPECT_EQ(back->text(), range->text()) << cfi->cfi();
                // For the caret both texts are empty and would match anywhere in the page, so this
                // check makes sure that a point comes back as a point.
                EXPECT_EQ(back->collapsed(), range->collapsed()) << cfi->cfi();
                // Making a CFI from the range that came back must give the same text again, so
                // repeated saving and loading does not let a place drift.
                EXPECT_EQ(locationForDOMRange_inChapter(back.get(), chapter.get())->cfi(), cfi->cfi());
            }
            Ref<FLEpubLocation> location = locationForNode_inOrdinal(p, chapter->documentOrdinal());
            ASSERT_TRUE(location);
            // Compares the node itself, which is stricter than comparing text: two paragraphs with
            // equal words would not pass for each other.
            EXPECT_EQ(nodeForPathInDocument(document, location->startPath()), p) << chapter->href();
        }
    }
    // At least six paragraphs must have been visited, or the checks inside the loops would prove
    // little.
    EXPECT_GT(paragraphs, 5u);
    FLBookURLProtocol::unregisterProtocol();
    FLBookProtocolCache::sharedInstance()->setInfoSource(nullptr);
}
