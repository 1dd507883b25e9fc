// folians-library import and audiobooks, run as the programs they are, over a temporary device root.
#include "tools/folians-library/FoliansLibraryTesting.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;

using folianslibrarytest::zippedBook;

// The words are taken by value, so putting the program and its root in front leaves the caller's
// list alone: {"list"} runs as the tool, --root, the root, list.
OBTestProcess::Result library(const std::string& root, std::vector<std::string> words) {
    words.insert(words.begin(), {FOLIANS_LIBRARY_TOOL, "--root", root});
    return OBTestProcess::run(words);
}

// The tool's standard error, where its refusals go, as its output.
OBTestProcess::Result libraryErrors(const std::string& root, std::vector<std::string> words) {
    // The extra "sh" fills $0, so "$@" starts at the tool and file names with spaces stay whole.
    // exec replaces the shell, which makes the status the tool's own.
    words.insert(words.begin(), {"/bin/sh", "-c", "exec \"$@\" 2>&1", "sh", FOLIANS_LIBRARY_TOOL, "--root", root});
    return OBTestProcess::run(words);
}

// The fixture's package names its book and authors; the file's name is not its title.
constexpr const char* kPackageTitleAndAuthor = "\"title\":\"The Lantern Keeper\",\"author\":\"Mira Solano, Teo Varga\"";

TEST(FoliansLibraryImport, AnEpubIsAddedAndListedWhileOtherFilesAreDeclinedWithNothingAdded) {
    OBTemporaryDeviceRoot root;
    const std::string epub = zippedBook(root.path() + "/Shared Book.epub");
    OBTestProcess::Result imported = library(root.path(), {"import", epub});
    ASSERT_EQ(imported.status, 0) << imported.output;
    EXPECT_NE(imported.output.find("\"assetID\""), std::string::npos) << imported.output;
    EXPECT_NE(imported.output.find(kPackageTitleAndAuthor), std::string::npos) << imported.output;
    // Each call is a new process, so the listing shows what the import left on disk and not what
    // it held in memory.
    OBTestProcess::Result listed = library(root.path(), {"list"});
    EXPECT_NE(listed.output.find("com.orivane.folians.plist.untethered"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find("Shared Book.epub"), std::string::npos) << listed.output;
    EXPECT_NE(listed.output.find(kPackageTitleAndAuthor), std::string::npos) << listed.output;
    EXPECT_TRUE(fs::exists(epub)) << "the library keeps a copy; the user's file stays";

    // A small PDF (without a cross-reference table: the PDF layer rebuilds it).
    std::ofstream(root.path() + "/Paper.pdf")
        << "%PDF-1.4\n1 0 obj<</Type/Catalog/Pages 2 0 R>>endobj\n2 0 obj<</Type/Pages/Kids[3 0 R]/Count 1>>endobj\n"
           "3 0 obj<</Type/Page/Parent 2 0 R/MediaBox[0 0 100 100]>>endobj\ntrailer<</Root 1 0 R>>\n%%EOF\n";
    OBTestProcess::Result pdf = library(root.path(), {"import", root.path() + "/Paper.pdf"});
    ASSERT_EQ(pdf.status, 0) << pdf.output;
    // The PDF written above has no document information, so the expected title is the file's name
    // without its extension.
    EXPECT_NE(pdf.output.find("\"title\":\"Paper\""), std::string::npos) << pdf.output;
    listed = library(root.path(), {"list"});
    EXPECT_NE(listed.output.find("Paper.pdf"), std::string::npos) << listed.output;

    std::ofstream(root.path() + "/notes.txt") << "plain text";
    // The first four bytes are those of a zip entry header, but no archive directory follows, so a
    // look at the opening bytes alone would not be enough to refuse it.
    std::ofstream(root.path() + "/damaged.epub") << "PK\x03\x04 not a whole archive";
    for (const char* name : {"/notes.txt", "/damaged.epub"}) {
        OBTestProcess::Result refused = library(root.path(), {"import", root.path() + name});
        EXPECT_EQ(refused.status, 1) << name;
    }
    // The earlier listing was taken after the PDF went in, so comparing the whole output catches
    // an added row as well as a changed one.
    EXPECT_EQ(library(root.path(), {"list"}).output, listed.output) << "nothing added";
    EXPECT_TRUE(fs::exists(root.path() + "/notes.txt")) << "a declined file stays";
}

// Returns the target path so that a call can stand directly in the table of cases.
std::string copyOfPrefix(const std::string& from, const std::string& to, size_t bytes) {
    std::ifstream in(from, std::ios::binary);
    std::string data(bytes, '\0');
    in.read(data.data(), std::streamsize(bytes));
    // A source shorter than the prefix asked for yields fewer bytes: 300 bytes read of 1000 leave
    // 300, without a tail of zeros.
    data.resize(size_t(in.gcount()));
    std::ofstream(to, std::ios::binary) << data;
    return to;
}

// Real books cut short, files that only take a book's name, and a missing file: each is refused with one
// sentence naming it, and the user's file and the library stay as they were.
TEST(FoliansLibraryImport, FilesThatAreNotTheBooksTheyClaimAreRefusedAndLeftAsTheyWere) {
    const std::string manual = "/usr/share/doc/live-manual/epub/live-manual.en.epub";
    const std::string paper = "/usr/share/doc/libtasn1-doc/libtasn1.pdf";
    ASSERT_TRUE(fs::exists(manual) && fs::exists(paper)) << "scripts/setup installs the documentation packages";
    OBTemporaryDeviceRoot root;
    // Taken before any file is tried, as the state the library must still have after all the
    // refusals.
    const std::string before = library(root.path(), {"list"}).output;
    std::ofstream(root.path() + "/fake.pdf") << "x\n";
    std::ofstream(root.path() + "/fake.epub") << "x\n";
    struct Case {
        std::string file;
        std::string why;
    } cases[] = {
        {copyOfPrefix(manual, root.path() + "/cut.epub", 60000), "it is not a zip archive that reads"},
        {copyOfPrefix(paper, root.path() + "/cut.pdf", 20000), ""},
        {root.path() + "/fake.pdf", "it is not a PDF file that opens"},
        {root.path() + "/fake.epub", "it is not a zip archive that reads"},
        {root.path() + "/missing.epub", "there is no such file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Recorded before the run because one case names a file that does not exist; a refusal
        // must neither remove a file nor create one.
        const bool existed = fs::exists(c.file);
        // Passing --move makes the check stricter: a file that is refused has to stay even when
        // the user asked for it to be taken.
        OBTestProcess::Result refused = libraryErrors(root.path(), {"import", c.file, "--move"});
        EXPECT_EQ(refused.status, 1) << refused.output;
        // rfind with position 0 can match only at the very start, so this asks whether the output
        // begins with the sentence for this file.
        EXPECT_EQ(refused.output.rfind("folians-library: " + c.file + " cannot be imported: ", 0), 0u) << refused.output;
        EXPECT_NE(refused.output.find(c.why), std::string::npos) << refused.output;
        // Standard output is merged in, so one newline means the refusal is the only line printed
        // on either stream.
        EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
        EXPECT_EQ(fs::exists(c.file), existed);
    }
    EXPECT_EQ(library(root.path(), {"list"}).output, before) << "nothing added";
    const std::string staging = root.path() + "/var/mobile/tmp";
    // A file refused for its kind is turned down before staging, so the folder may never have been
    // made. If it exists, each StagedCopy must have removed its own folder from it.
    EXPECT_TRUE(!fs::exists(staging) || fs::is_empty(staging)) << "no staged copy is left behind";

    // A whole real book is copied in; only --move takes the user's file away, once it is imported.
    const std::string whole = root.path() + "/live-manual.epub";
    // The import works on a copy under the temporary root, and so does the move below, so the
    // installed documentation is never the file at risk.
    fs::copy_file(manual, whole);
    OBTestProcess::Result copied = library(root.path(), {"import", whole});
    ASSERT_EQ(copied.status, 0) << copied.output;
    EXPECT_TRUE(fs::exists(whole));
    const std::string pdf = root.path() + "/libtasn1.pdf";
    fs::copy_file(paper, pdf);
    OBTestProcess::Result moved = library(root.path(), {"import", pdf, "--move"});
    ASSERT_EQ(moved.status, 0) << moved.output;
    // The same kind of import without --move left its file in place above, so the flag alone
    // accounts for the file being gone.
    EXPECT_FALSE(fs::exists(pdf));
    const std::string listed = library(root.path(), {"list"}).output;
    EXPECT_NE(listed.find("live-manual.epub"), std::string::npos) << listed;
    EXPECT_NE(listed.find("libtasn1.pdf"), std::string::npos) << listed;
}

TEST(FoliansLibraryImport, ARootGivenFromTheWorkingFolderListsWhatWasImportedIntoIt) {
    OBTemporaryDeviceRoot root;
    zippedBook(root.path() + "/Bar Import Book.epub");
    const std::string tool = FOLIANS_LIBRARY_TOOL;
    // In the script $1 is the root and $2 the tool. The cd comes first so that "." means the
    // device root, and && carries a failed import through to the status.
    OBTestProcess::Result imported = OBTestProcess::run(
        {"/bin/sh", "-c", "cd \"$1\" && \"$2\" --root . import 'Bar Import Book.epub' && \"$2\" --root . list", "sh",
         root.path(), tool});
    ASSERT_EQ(imported.status, 0) << imported.output;
    // The first line is the import's own JSON, which also holds the title and author. Dropping it
    // makes sure that the matches below come from the listing.
    const std::string listed = imported.output.substr(imported.output.find('\n') + 1);
    EXPECT_NE(listed.find(kPackageTitleAndAuthor), std::string::npos) << imported.output;
    // The JSON writer escapes a slash, so an absolute path starts as "path":"\/ in the output.
    EXPECT_NE(listed.find("\"path\":\"\\/"), std::string::npos) << "the book's path is absolute: " << listed;
}

TEST(FoliansLibraryImport, AnAudiobookAddedToTheMediaLibraryIsListed) {
    OBTemporaryDeviceRoot root;
    OBTestProcess::Result added = OBTestProcess::run(
        {VYN_MEDIA_TOOL, "library", "add", "--album", "The Long Book",
         std::string(VYN_SOURCE_DIR) + "/tests/fixtures/epub/F4-media-overlays/OEBPS/audio/ch1.mp3"});
    ASSERT_EQ(added.status, 0) << added.output;
    OBTestProcess::Result listed = library(root.path(), {"audiobooks"});
    ASSERT_EQ(listed.status, 0);
    // The title expected is the album name given to the add command, not the name of the track
    // file, ch1.mp3.
    EXPECT_NE(listed.output.find("\"title\":\"The Long Book\""), std::string::npos) << listed.output;
    // Only the prefix of the identifier is compared, so the test does not depend on the digits
    // after it.
    EXPECT_NE(listed.output.find("\"assetID\":\"sha1-"), std::string::npos) << listed.output;
}

}  // namespace
