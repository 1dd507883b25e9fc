#include "HXBookDescription.h"

#include "platform/core/OBDigest.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

namespace {

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void setModified(const std::string& path, time_t seconds) {
    struct utimbuf times {seconds, seconds};
    ::utime(path.c_str(), &times);
}

}  // namespace

TEST(HXBookDescription, RecognisesBookFilesAndFoldersByTheirMimetype) {
    auto folder = RVUTemporaryDirectory::make();
    const std::string base = folder->path();
    write(base + "/a.folians", "x");
    write(base + "/b.EPUB", "x");
    write(base + "/c.pdf", "x");
    struct Folder { const char* name; std::string mimetype; bool book; };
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
    setModified(book + "/OPS/ch1.xhtml", 1700000000);
    write(book + "/OPS/images/a.png", "image");
    const auto first = HXMD5StringForBookAtPath(book);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->size(), 32u);
    EXPECT_EQ(first->find_first_not_of("0123456789ABCDEF"), std::string::npos);
    EXPECT_EQ(HXMD5StringForBookAtPath(book), first) << "stable";

    write(book + "/OPS/images/a.png", "a changed image");
    EXPECT_EQ(HXMD5StringForBookAtPath(book), first) << "only the walked folder's top level counts";
    write(book + "/outside.txt", "beside OPS");
    EXPECT_EQ(HXMD5StringForBookAtPath(book), first) << "the walk is in OPS";

    setModified(book + "/OPS/ch1.xhtml", 1700000001);
    const auto touched = HXMD5StringForBookAtPath(book);
    EXPECT_NE(touched, first) << "a new modification date";
    write(book + "/OPS/ch1.xhtml", "chapter one, longer");
    setModified(book + "/OPS/ch1.xhtml", 1700000001);
    EXPECT_NE(HXMD5StringForBookAtPath(book), touched) << "a new size";

    // A link in the walked folder adds its name, never what it points at.
    ASSERT_EQ(::symlink("/etc/hostname", (book + "/OPS/link").c_str()), 0);
    const auto linked = HXMD5StringForBookAtPath(book);
    EXPECT_NE(linked, touched);

    const std::string file = folder->path() + "/book.folians";
    write(file, "zip bytes");
    const OBData expected = OBDigest::digest(OBDigest::Algorithm::MD5, "zip bytes", 9);
    std::string hex;
    for (size_t i = 0; i < expected.length(); ++i) {
        char two[3];
        std::snprintf(two, sizeof two, "%02X", static_cast<const uint8_t*>(expected.bytes())[i]);
        hex += two;
    }
    EXPECT_EQ(HXMD5StringForBookAtPath(file), hex);
    EXPECT_FALSE(HXMD5StringForBookAtPath(folder->path() + "/missing"));
}
