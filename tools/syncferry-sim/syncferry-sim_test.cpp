// syncferry-sim's delivery of a finished book, run as the program it is over a temporary device
// root: what it writes stays inside the root and never goes through a link.
#include "platform/core/OBData.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/testing/OBTestProcess.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>

namespace {

namespace fs = std::filesystem;

std::string readFile(const fs::path& path) {
    const std::optional<OBData> data = OBData::dataWithContentsOfFile(path.string());
    return data ? data->toString() : std::string();
}

// Delivers the desktop's book of that name as transfer T1 with no device listening; the exit status.
int deliver(const std::string& root, const std::string& name = "Book.pdf") {
    if (name == "Book.pdf") std::ofstream(root + "/desktop/Book.pdf") << "%PDF-1.4 book";
    std::ofstream(root + "/sync.txt") << "book T1 - " << root << "/desktop/" << name << "\n"
                                      << "transfer T1 Book 13 1.0 Book\nexit\n";
    return OBTestProcess::run({std::string(VYN_BINARY_DIR) + "/bin/syncferry-sim", root + "/sync.txt"}).status;
}

TEST(SyncferrySim, AFinishedBookIsWrittenInsideTheDeviceRootNeverThroughALink) {
    struct Case {
        const char* name;
        const char* link;  // below the root's books folder ("" for the folder itself), to a file or the outside folder
        bool toFolder, delivered;
    } cases[] = {
        {"plain folder", nullptr, false, true},
        {"link at the book's name", "Book.pdf", false, true},
        {"link at the plist's name", "Books.plist", false, true},
        {"link as the lock's folder", "Sync", true, false},
        {"link as the books folder", "", true, false},
    };
    for (const Case& c : cases) {
        OBTemporaryDeviceRoot root;
        const fs::path books = fs::path(root.path()) / "var/mobile/Media/Books";
        const fs::path outside = fs::path(root.path()) / "outside";
        fs::create_directories(outside);
        fs::create_directories(fs::path(root.path()) / "desktop");
        std::ofstream(outside / "kept") << "kept";
        if (c.link) {
            const fs::path at = *c.link ? books / c.link : books;
            fs::create_directories(at.parent_path());
            if (c.toFolder) fs::create_directory_symlink(outside, at);
            else fs::create_symlink(outside / "kept", at);
        }
        EXPECT_EQ(deliver(root.path()), c.delivered ? 0 : 1) << c.name;
        EXPECT_EQ(readFile(outside / "kept"), "kept") << c.name;
        EXPECT_EQ(std::distance(fs::directory_iterator(outside), fs::directory_iterator()), 1) << c.name;
        if (!c.delivered) continue;
        EXPECT_FALSE(fs::is_symlink(books / "Book.pdf")) << c.name;
        EXPECT_EQ(readFile(books / "Book.pdf"), "%PDF-1.4 book") << c.name;
        EXPECT_FALSE(fs::is_symlink(books / "Books.plist")) << c.name;
        EXPECT_NE(readFile(books / "Books.plist").find("Book.pdf"), std::string::npos) << c.name;
    }
}

TEST(SyncferrySim, AnUnpackedBookIsCopiedWholeOverTheOldCopyAndOneHoldingALinkIsRefused) {
    OBTemporaryDeviceRoot root;
    const fs::path desktop = fs::path(root.path()) / "desktop";
    const fs::path books = fs::path(root.path()) / "var/mobile/Media/Books";
    fs::create_directories(desktop / "Book.epub/META-INF");
    std::ofstream(desktop / "Book.epub/mimetype") << "application/epub+zip";
    std::ofstream(desktop / "Book.epub/META-INF/container.xml") << "<container/>";
    fs::create_directories(books / "Book.epub/Old");
    std::ofstream(books / "Book.epub/Old/stale") << "stale";
    ASSERT_EQ(deliver(root.path(), "Book.epub"), 0);
    EXPECT_EQ(readFile(books / "Book.epub/META-INF/container.xml"), "<container/>");
    EXPECT_EQ(readFile(books / "Book.epub/mimetype"), "application/epub+zip");
    EXPECT_FALSE(fs::exists(books / "Book.epub/Old"));
    EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 3) << "book, plist, lock folder";

    fs::create_symlink("/etc/passwd", desktop / "Book.epub/passwd");
    EXPECT_EQ(deliver(root.path(), "Book.epub"), 1);
    EXPECT_FALSE(fs::exists(books / "Book.epub/passwd"));
    EXPECT_EQ(readFile(books / "Book.epub/mimetype"), "application/epub+zip") << "the copy before stays";
    EXPECT_EQ(std::distance(fs::directory_iterator(books), fs::directory_iterator()), 3) << "nothing half-made left";
}

}  // namespace
