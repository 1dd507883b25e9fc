/*
 * Builds a small package as a folder and as a zip in a temporary directory, then checks how each
 * kind opens and which names it finds. The folder also holds links and a similarly named sibling,
 * and a file lies outside it, so that both path checks are exercised.
 */
#include "app/import/textbook/PFXArchive.h"

#include "platform/core/OBAssertion.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

// Turns a missing entry and an unreadable one into different marker texts, so a failed comparison
// shows which of the two happened.
std::string read(const Ref<SFUDataRepresentation>& entry) {
    if (!entry) return "(none)";
    auto bytes = entry->bytes();
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->bytes()), bytes->length()) : "(unreadable)";
}

// The member order matters: folder and zip are built from temp, which must be initialized before
// them.
struct Packages {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    std::string folder = temp->path() + "/Book.EPUB", zip = temp->path() + "/book.zip";
    Packages() {
        write(folder + "/OPS/content.opf", "opf");
        // Shares the prefix "OPS" with the folder beside it without lying inside that folder.
        write(folder + "/OPSnotes", "notes");
        write(folder + "/OPS/a%20b.css", "escaped");
        write(temp->path() + "/other/file.xml", "outside");
        fs::create_symlink(temp->path() + "/other/file.xml", folder + "/OPS/link.xml");
        // A relative target is resolved from the link's own folder, so this leads to
        // OPS/content.opf.
        fs::create_symlink("content.opf", folder + "/OPS/inside.xml");
        auto stream = SFUZipOutputStream::makeWithPath(zip);
        stream->beginEntryWithName_isCompressed_uncompressedSize("OPS/content.opf", true, 3);
        stream->writeBuffer_size("opf", 3);
        stream->close();
    }
};

}  // namespace

TEST(PFXArchive, OpensFoldersAndZipsOnlyWhenAllowed) {
    Packages p;
    // Without allowArchive a zip is not opened, although the file exists.
    EXPECT_FALSE(PFXArchive::makeWithPath(p.zip)->isValid());
    auto zip = PFXArchive::makeWithPath(p.zip, true);
    EXPECT_TRUE(zip->isValid());
    EXPECT_FALSE(zip->isDirectory());
    EXPECT_FALSE(PFXArchive::makeWithPath(p.temp->path() + "/missing", true)->isValid());
    auto folder = PFXArchive::makeWithPath(p.folder);
    EXPECT_TRUE(folder->isDirectory());
    EXPECT_TRUE(folder->isEPUB());
    for (const char* name : {"/OPS/content.opf", "OPS/content.opf"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(read(folder->entryWithName(name)), "opf");
        EXPECT_EQ(read(zip->entryWithName(name)), "opf");
    }
    // The same entry was just read from the zip through entryWithName; this call refuses because
    // the package is not a folder.
    EXPECT_FALSE(zip->createDataWithName("OPS/content.opf"));
    EXPECT_TRUE(folder->createDataWithName("OPS/content.opf"));
    // Must be in place before rootFolder is called on the zip, so that the reported failure is
    // captured and can be checked.
    OBAssertionCapture capture;
    EXPECT_EQ(zip->rootFolder(), "");
    EXPECT_TRUE(capture.contains("only call when directory"));
    // The book library says where the user's copy of a folder lives: a book of one user's is its own.
    EXPECT_EQ(folder->perUserRootFolder(), p.folder);
    EXPECT_EQ(zip->perUserRootFolder(), "");
}

TEST(PFXArchive, FindsNothingOutsideThePackageFolder) {
    Packages p;
    auto folder = PFXArchive::makeWithPath(p.folder);
    struct Case {
        const char* name;
        const char* found;
    };
    // "OPS" and "/" exist but are folders, so they give no entry. "a%20b.css" is found under
    // exactly that spelling, which shows that names are not percent-decoded.
    const Case cases[] = {
        {"../other/file.xml", "(none)"},
        {"OPS/../../other/file.xml", "(none)"},
        {"OPS/link.xml", "(none)"},            // a link leading out of the package
        {"OPS/inside.xml", "opf"},             // a link that stays inside
        {"OPS/../OPS/content.opf", "opf"},
        {"OPS", "(none)"},
        {"OPS/a%20b.css", "escaped"},
        {"/", "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(read(folder->entryWithName(c.name)), c.found);
    }
    // Only the top level is listed: OPS and OPSnotes, not the files within OPS.
    EXPECT_EQ(folder->entries()->size(), 2u);
    EXPECT_EQ(folder->entriesWithinFolder("OPS"), (std::vector<std::string>{"OPS", "OPSnotes"}));
}
