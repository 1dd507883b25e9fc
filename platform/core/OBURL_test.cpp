/*
 * Checks parsing, relative resolution and path changes of OBURL, mostly through tables of input
 * and expected text. Parsing either accepts a string and gives it back unchanged, or refuses it;
 * nothing is escaped on the caller's behalf. The later tests cover file paths, which are escaped
 * when turned into URLs, lookup of parts by name, and two quick checks on strings that must agree
 * with the full parse.
 */
#include "platform/core/OBURL.h"

#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {
// Gives an absent part a text of its own, so that the tables can tell it from one that is present
// but empty.
std::string opt(const std::optional<std::string>& s) { return s ? *s : "<none>"; }
}  // namespace

TEST(OBURL, ParsingTable) {
    struct Case {
        const char* string;
        const char* scheme;
        const char* host;
        const char* path;
        const char* query;
        const char* fragment;
        const char* last;
    };
    // The path and last component are expected decoded, while the query stays as written:
    // "/a/b%20c.html" is read as "/a/b c.html", but "y=%26" keeps its escape. A decoded & there
    // could no longer be told from a separator.
    const Case cases[] = {
        {"http://user:pw@example.com:8080/a/b%20c.html?x=1&y=%26#frag", "http", "example.com", "/a/b c.html", "x=1&y=%26", "frag", "b c.html"},
        {"folians://storeid/123/OPS/chapter1.xhtml#intro", "folians", "storeid", "/123/OPS/chapter1.xhtml", "<none>", "intro", "chapter1.xhtml"},
        {"folians://bookid/abc%2Fdef/OPS/x.xhtml#epubcfi(/6/4[chap01]!/4/2/1:0)", "folians", "bookid", "/abc/def/OPS/x.xhtml", "<none>",
         "epubcfi(/6/4[chap01]!/4/2/1:0)", "x.xhtml"},
        {"folians://bookid/ID?reason=purchase-approved", "folians", "bookid", "/ID", "reason=purchase-approved", "<none>", "ID"},
        {"folians://#annotationID(E621E1F8-C36C-495A-93FC-0C247A3E6E5F)", "folians", "<none>", "", "<none>",
         "annotationID(E621E1F8-C36C-495A-93FC-0C247A3E6E5F)", ""},
        {"foliansimg://book/images/cover.png", "foliansimg", "book", "/images/cover.png", "<none>", "<none>", "cover.png"},
        {"mdxs-books://store.example.com/book?id=123&action=buy", "mdxs-books", "store.example.com", "/book", "id=123&action=buy", "<none>", "book"},
        {"MDXS-BOOKSS://store.example.com/", "MDXS-BOOKSS", "store.example.com", "/", "<none>", "<none>", "/"},
        {"urn:isbn:9780316066525", "urn", "<none>", "isbn:9780316066525", "<none>", "<none>", "isbn:9780316066525"},
        {"audiobook://medialibrary?albumTitle=Tom%20%26%20Jerry", "audiobook", "medialibrary", "", "albumTitle=Tom%20%26%20Jerry", "<none>", ""},
        {"file:///tmp/My%20Book.epub", "file", "<none>", "/tmp/My Book.epub", "<none>", "<none>", "My Book.epub"},
        {"http://[::1]:80/x/", "http", "::1", "/x", "<none>", "<none>", "x"},
        {"opub:///0/0/0/OPS/ch.xhtml", "opub", "<none>", "/0/0/0/OPS/ch.xhtml", "<none>", "<none>", "ch.xhtml"},
        {"relative/path?q#f", "<none>", "<none>", "relative/path", "q", "f", "path"},
    };
    for (const auto& c : cases) {
        Ref<OBURL> url = OBURL::URLWithString(c.string);
        // Stops the test here on failure, because the lines below use the pointer.
        ASSERT_TRUE(url) << c.string;
        EXPECT_EQ(opt(url->scheme()), c.scheme) << c.string;
        EXPECT_EQ(opt(url->host()), c.host) << c.string;
        EXPECT_EQ(url->path(), c.path) << c.string;
        EXPECT_EQ(opt(url->query()), c.query) << c.string;
        EXPECT_EQ(opt(url->fragment()), c.fragment) << c.string;
        EXPECT_EQ(url->lastPathComponent(), c.last) << c.string;
        // The text comes back exactly as given, down to the capitals of "MDXS-BOOKSS".
        EXPECT_EQ(url->absoluteString(), c.string);
    }
    // Refused are empty text, raw spaces, a percent sign without two hex digits after it, raw
    // bytes outside ASCII, and brackets in a path. The table above shows that brackets are
    // accepted in a fragment and around an IPv6 host.
    for (const char* bad : {"", "http://exa mple.com/", "http://a/b c", "ht tp://x", "%zz", "http://a/%", "http://a/\xC3\xA9", "http://a/[x]"})
        EXPECT_FALSE(OBURL::URLWithString(bad)) << bad;

    Ref<OBURL> full = OBURL::URLWithString("http://user:pw@example.com:8080/a/b%20c.html?x=1&y=%26&flag&a+b=c%2Bd#frag");
    EXPECT_EQ(full->port(), 8080);
    EXPECT_EQ(opt(full->user()), "user");
    EXPECT_EQ(opt(full->password()), "pw");
    EXPECT_EQ(full->pathExtension(), "html");
    EXPECT_EQ(full->percentEncodedPath(), "/a/b%20c.html");
    // A plus sign is not read as a space: the name "a+b" stays as it is, and "c%2Bd" decodes to
    // "c+d". A name without an equals sign has no value, which differs from an empty one.
    EXPECT_EQ(full->queryItems(), (std::vector<OBURLQueryItem>{{"x", "1"}, {"y", "&"}, {"flag", std::nullopt}, {"a+b", "c+d"}}));
    Ref<OBURL> book = OBURL::URLWithString("folians://bookid/abc%2Fdef/OPS/x.xhtml");
    // The path is split before it is decoded, so the escaped slash stays inside one component,
    // "abc/def". Splitting the decoded path would give two. The leading slash counts as a
    // component of its own.
    EXPECT_EQ(book->pathComponents(), (std::vector<std::string>{"/", "abc/def", "OPS", "x.xhtml"}));
    EXPECT_EQ(OBURL::URLWithString("urn:isbn:9780316066525")->resourceSpecifier(), "isbn:9780316066525");
    // No default port is filled in from the scheme.
    EXPECT_FALSE(OBURL::URLWithString("http://a")->port());
}

TEST(OBURL, RelativeResolutionTable) {
    // The normal and abnormal examples of RFC 3986, section 5.4.
    Ref<OBURL> base = OBURL::URLWithString("http://a/b/c/d;p?q");
    // A relative path replaces what follows the base's last slash: "../g" starts from /b/c/, goes
    // up to /b/ and gives /b/g. Going up further than the root stops there, as with "../../../g".
    // Dots within a query or fragment are plain text, so "g#s/../x" keeps them.
    const std::pair<const char*, const char*> rfc[] = {
        {"g:h", "g:h"},          {"g", "http://a/b/c/g"},          {"./g", "http://a/b/c/g"},   {"g/", "http://a/b/c/g/"},
        {"/g", "http://a/g"},    {"//g", "http://g"},              {"?y", "http://a/b/c/d;p?y"}, {"g?y", "http://a/b/c/g?y"},
        {"#s", "http://a/b/c/d;p?q#s"}, {"g#s", "http://a/b/c/g#s"}, {"g?y#s", "http://a/b/c/g?y#s"}, {";x", "http://a/b/c/;x"},
        {"g;x", "http://a/b/c/g;x"}, {"", "http://a/b/c/d;p?q"},    {".", "http://a/b/c/"},      {"./", "http://a/b/c/"},
        {"..", "http://a/b/"},   {"../g", "http://a/b/g"},         {"../..", "http://a/"},       {"../../g", "http://a/g"},
        {"../../../g", "http://a/g"}, {"/./g", "http://a/g"},       {"/../g", "http://a/g"},     {"g.", "http://a/b/c/g."},
        {"..g", "http://a/b/c/..g"}, {"./../g", "http://a/b/g"},   {"g/./h", "http://a/b/c/g/h"}, {"g;x=1/../y", "http://a/b/c/y"},
        {"g#s/../x", "http://a/b/c/g#s/../x"},
    };
    for (const auto& [reference, expected] : rfc) {
        Ref<OBURL> url = OBURL::URLWithString_relativeToURL(reference, base);
        ASSERT_TRUE(url) << reference;
        EXPECT_EQ(url->absoluteString(), expected) << reference;
    }

    // Book pages: links between documents, with escapes and a location in the fragment.
    Ref<OBURL> chapter = OBURL::URLWithString("folians://bookid/123/OPS/text/ch1.xhtml");
    // The last entry climbs five levels from /123/OPS/text/, which has three; the extra ones are
    // dropped and the host remains "bookid".
    const std::pair<const char*, const char*> book[] = {
        {"ch2.xhtml#epubcfi(/6/4[c2]!/2)", "folians://bookid/123/OPS/text/ch2.xhtml#epubcfi(/6/4[c2]!/2)"},
        {"../images/a%20b.png", "folians://bookid/123/OPS/images/a%20b.png"},
        {"#note[3]", "folians://bookid/123/OPS/text/ch1.xhtml#note[3]"},
        {"foliansimg://book/cover.png", "foliansimg://book/cover.png"},
        {"../../../../../etc/passwd", "folians://bookid/etc/passwd"},
    };
    for (const auto& [reference, expected] : book)
        EXPECT_EQ(OBURL::URLWithString_relativeToURL(reference, chapter)->absoluteString(), expected) << reference;

    // A URL made from a reference keeps both the reference and its base. Parts are read from the
    // resolved place, while relativeString() and description() still show what was written.
    Ref<OBURL> image = OBURL::URLWithString_relativeToURL("../images/a%20b.png", chapter);
    EXPECT_EQ(image->relativeString(), "../images/a%20b.png");
    EXPECT_EQ(image->baseURL(), chapter);
    EXPECT_EQ(image->lastPathComponent(), "a b.png");
    EXPECT_EQ(image->description(), "../images/a%20b.png -- folians://bookid/123/OPS/text/ch1.xhtml");
    EXPECT_TRUE(image->absoluteURL()->isEqual(OBURL::URLWithString("folians://bookid/123/OPS/images/a%20b.png").get()));
    EXPECT_FALSE(image->isEqual(image->absoluteURL().get()));  // the same place, but another relative string
    // A reference must already be escaped, just like a whole URL.
    EXPECT_FALSE(OBURL::URLWithString_relativeToURL("a b", chapter));

    // A folder of the package, as its links are built: the base followed by "/../", standardised.
    Ref<OBURL> folder = OBURL::URLWithString("opub:///0/0/0/OPS/chapter.xhtml/../")->standardizedURL();
    // The ".." removes chapter.xhtml, and the closing slash is kept. Without that slash a later
    // relative link would replace "OPS" instead of being found inside it.
    EXPECT_EQ(folder->absoluteString(), "opub:///0/0/0/OPS/");
    EXPECT_EQ(OBURL::URLWithString("http://a/b/../c/./d?x#y")->standardizedURL()->absoluteString(), "http://a/c/d?x#y");
}

TEST(OBURL, FileURLsAndPathChanges) {
    // A path is plain text, so #, ? and % are all escaped. Here % becomes %25, which lets
    // filePath() return the very same path.
    Ref<OBURL> odd = OBURL::fileURLWithPath("/tmp/a b#c?%.txt");
    EXPECT_EQ(odd->absoluteString(), "file:///tmp/a%20b%23c%3F%25.txt");
    EXPECT_EQ(odd->filePath(), "/tmp/a b#c?%.txt");
    EXPECT_TRUE(odd->isFileURL());
    EXPECT_EQ(OBURL::fileURLWithPath_isDirectory("/tmp/x", true)->absoluteString(), "file:///tmp/x/");
    // Text outside ASCII is escaped byte by byte: the two UTF-8 bytes of this letter become
    // %C3%A9.
    EXPECT_EQ(OBURL::fileURLWithPath("/tmp/\xC3\xA9")->absoluteString(), "file:///tmp/%C3%A9");
    EXPECT_FALSE(OBURL::URLWithString("http://a/b")->filePath());

    // The process id in the name keeps test runs going on at the same time out of each other's
    // folder.
    std::string dir = std::filesystem::temp_directory_path() / ("oburl-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(OBURL::fileURLWithPath(dir)->hasDirectoryPath());  // found to be a folder on disk
    std::string cwd = std::filesystem::current_path();
    // A relative path is completed from the working directory, so the test moves into a folder
    // whose name it knows.
    std::filesystem::current_path(dir);
    EXPECT_EQ(OBURL::fileURLWithPath("book.epub")->filePath(), dir + "/book.epub");
    // The working directory belongs to the whole process; it is put back for later tests, and
    // before the folder is deleted.
    std::filesystem::current_path(cwd);
    std::filesystem::remove_all(dir);

    Ref<OBURL> page = OBURL::URLWithString("http://a/b?q#f");
    // The new component goes at the end of the path, ahead of the query and fragment, and is
    // escaped on the way.
    EXPECT_EQ(page->URLByAppendingPathComponent("c d")->absoluteString(), "http://a/b/c%20d?q#f");
    EXPECT_EQ(page->URLByAppendingPathComponent_isDirectory("c", true)->absoluteString(), "http://a/b/c/?q#f");
    Ref<OBURL> file = OBURL::URLWithString("file:///a/b.tar.gz");
    // One extension is taken off at a time: "b.tar.gz" becomes "b.tar", not "b".
    EXPECT_EQ(file->URLByDeletingPathExtension()->absoluteString(), "file:///a/b.tar");
    EXPECT_EQ(file->URLByAppendingPathExtension("bak")->absoluteString(), "file:///a/b.tar.gz.bak");
    EXPECT_EQ(file->URLByDeletingLastPathComponent()->absoluteString(), "file:///a/");
    // A closing slash does not count as an empty last component, so "b/" goes as a whole.
    EXPECT_EQ(OBURL::URLWithString("file:///a/b/")->URLByDeletingLastPathComponent()->absoluteString(), "file:///a/");
}

// Reads the parts through the runtime by their names, so a getter that is not registered would
// show up here.
TEST(OBURL, PartsAreFoundByName) {
    Ref<OBURL> url = OBURL::URLWithString("folians://storeid/123#intro");
    EXPECT_EQ(obValueForKey(url.get(), "host").string(), "storeid");
    EXPECT_EQ(obValueForKey(url.get(), "fragment").string(), "intro");
    // A missing part comes back as a null value, not as an empty string.
    EXPECT_TRUE(obValueForKey(url.get(), "query").isNull());
    EXPECT_EQ(obValueForKey(url.get(), "absoluteString").string(), "folians://storeid/123#intro");
}

TEST(OBURL, PlainFilePathAndURLStringAnswerAsTheParse) {
    // Mixes plain file URLs with near misses: escapes, queries, dot segments, a doubled slash, a
    // host, an upper-case scheme, and strings that do not parse at all.
    const std::vector<std::string> strings = {
        "file:///var/Books/1.epub", "file:///var/Books/Folder.epub/", "file:///", "file:////twice", "file:///a/./b/../c",
        "file:///a%20b", "file:///a b", "file:///a?q=1", "file:///a#f", "file://localhost/a", "FILE:///Upper",
        "file:/one/slash", "http://example.com/a", "relative/path", "", "%zz", "file:///caf\xC3\xA9"};
    for (const std::string& s : strings) {
        SCOPED_TRACE(s);
        Ref<OBURL> parsed = OBURL::URLWithString(s);
        // isURLString() must give the parser's verdict for every string here, refusals included.
        EXPECT_EQ(OBURL::isURLString(s), bool(parsed));
        // plainFilePath() may decline a string, and that is no failure in this loop. When it does
        // answer, the text must be a file URL and the path must equal the parsed one.
        if (std::optional<std::string_view> plain = OBURL::plainFilePath(s)) {
            ASSERT_TRUE(parsed && parsed->isFileURL());
            EXPECT_EQ(std::string(*plain), parsed->filePath().value_or("(none)"));
        }
    }
    // A function that declined everything would pass the loop above, so one plain path has to be
    // answered. The escaped path has to be declined, since its decoded form is not a piece of the
    // input that a view could point at.
    EXPECT_TRUE(OBURL::plainFilePath("file:///var/Books/1.epub"));
    EXPECT_FALSE(OBURL::plainFilePath("file:///a%20b"));
}
