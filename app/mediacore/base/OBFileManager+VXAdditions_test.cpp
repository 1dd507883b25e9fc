/*
 * Runs the file additions on real files, with a temporary root for each test. Links are placed
 * both inside a linked tree and at a path being tested, because the two cases treat them
 * differently: the tree copy leaves them out, while the folder test follows them.
 */
#include "OBFileManager+VXAdditions.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBURL.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

// The taken names are folders although they look like files: any entry blocks a name. With
// "Book.epub" and "Book 1.epub" there, counting goes on to 2.
TEST(OBFileManagerVXAdditions, NonCollidingNamesCountFromOneAndRefuseNonNames) {
    OBTemporaryDeviceRoot root;
    auto* fm = OBFileManager::defaultManager();
    EXPECT_EQ(nonCollidingNameForFileName_inDestPath(fm, "Book.epub", root.path()), "Book.epub");
    fs::create_directories(fs::path(root.path()) / "Book.epub");
    fs::create_directories(fs::path(root.path()) / "Book 1.epub");
    EXPECT_EQ(nonCollidingNameForFileName_inDestPath(fm, "Book.epub", root.path()), "Book 2.epub");
    for (const char* bad : {"", ".", "..", "a/b", "../x"})
        EXPECT_EQ(nonCollidingNameForFileName_inDestPath(fm, bad, root.path()), "") << bad;
}

TEST(OBFileManagerVXAdditions, SafeLinkMakesTheTreeOfHardLinksAndLeavesLinksOut) {
    OBTemporaryDeviceRoot root;
    // "stash" does not exist yet, so the call has to make the parent folders of the destination
    // too.
    const fs::path from = fs::path(root.path()) / "from", to = fs::path(root.path()) / "stash" / "to";
    fs::create_directories(from / "OEBPS" / "empty");
    std::ofstream(from / "OEBPS" / "a.html") << "a";
    std::ofstream(fs::path(root.path()) / "secret") << "s";
    // The target is a regular file outside the tree; following the link would wrongly bring it
    // into the copy.
    fs::create_symlink(fs::path(root.path()) / "secret", from / "link");
    Ref<OBError> error;
    ASSERT_TRUE(vx_safeLinkItemAtURL_toURL_error(OBFileManager::defaultManager(), OBURL::fileURLWithPath(from.string()).get(),
                                                 OBURL::fileURLWithPath(to.string()).get(), &error));
    struct stat a {}, b {};
    ASSERT_EQ(stat((from / "OEBPS" / "a.html").c_str(), &a), 0);
    ASSERT_EQ(stat((to / "OEBPS" / "a.html").c_str(), &b), 0);
    // Equal inode numbers show that both names lead to one file rather than to a copy with the
    // same contents.
    EXPECT_EQ(a.st_ino, b.st_ino);
    EXPECT_TRUE(fs::is_directory(to / "OEBPS" / "empty"));
    // Looks at the entry itself, so even a link with a missing target would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(to / "link")));

    // A second link onto the same place fails at the first file.
    EXPECT_FALSE(vx_safeLinkItemAtURL_toURL_error(OBFileManager::defaultManager(), OBURL::fileURLWithPath(from.string()).get(),
                                                  OBURL::fileURLWithPath(to.string()).get(), &error));
    // Folders that already exist are accepted, so it is the link for a.html that fails, as its
    // name is taken.
    EXPECT_TRUE(error);
}

TEST(OBFileManagerVXAdditions, DirectoryPathsAreFoldersThatExist) {
    OBTemporaryDeviceRoot root;
    const std::string folder = root.makeFolder("/var/mobile/Books");
    std::ofstream(folder + "/a.epub") << "x";
    std::filesystem::create_directory_symlink(folder, root.path() + "/link");
    struct Case { std::string path; bool folder; };
    const Case cases[] = {{folder, true}, {folder + "/a.epub", false}, {folder + "/missing", false}, {"", false},
                          {root.path() + "/link", true}};
    // The null manager is fine because the function makes its own. The link to a folder counts as
    // a folder.
    for (const Case& c : cases) EXPECT_EQ(isDirectoryPath(nullptr, c.path), c.folder) << c.path;
}
