/*
 * Builds small zip files in a temporary folder and checks what the archive reader opens, lists,
 * reads, unpacks and refuses. Most archives come from the output stream; libzip then changes an
 * entry's attributes where a link or pipe is needed, and a byte-level writer makes the ones with
 * repeated names. The unpacking tests look at the folder tree as well as the error code, so a
 * refusal that left files behind would fail too.
 */
#include "platform/frameworks/rvutility/zip/SFUZipArchive.h"
#include "platform/frameworks/rvutility/zip/SFUZipEntry.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include "platform/core/OBError.h"
#include "platform/core/OBFileManager.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/stat.h>

#include <cstdio>

namespace {

// One entry to write. A name ending in "/" with no bytes makes a folder entry. rawZip ignores the
// compressed flag and stores everything.
struct Entry {
    std::string name;
    std::string bytes;
    bool compressed = true;
};

// Returns the path it was given, so a test can write an archive and keep its path in one
// statement.
std::string writeZip(const std::string& path, const std::vector<Entry>& entries) {
    auto out = SFUZipOutputStream::makeWithPath(path);
    for (const auto& e : entries) {
        out->beginEntryWithName_isCompressed_uncompressedSize(e.name, e.compressed, e.bytes.size());
        out->writeBuffer_size(e.bytes.data(), e.bytes.size());
    }
    EXPECT_TRUE(out->close());
    return path;
}

// Marks one entry with a Unix file type, as an archiver does for a link.
void setUnixType(const std::string& path, const std::string& name, mode_t type) {
    zip_t* z = zip_open(path.c_str(), 0, nullptr);
    // A failed ASSERT returns from this helper only, not from the calling test, and needs the void
    // return type.
    ASSERT_NE(z, nullptr);
    zip_int64_t index = zip_name_locate(z, name.c_str(), 0);
    ASSERT_GE(index, 0);
    // The Unix mode goes in the upper 16 bits of the attributes: S_IFLNK with 0777 is 0xA1FF,
    // stored as 0xA1FF0000.
    zip_file_set_external_attributes(z, zip_uint64_t(index), 0, ZIP_OPSYS_UNIX, zip_uint32_t(type | 0777) << 16);
    // libzip writes the change to the file only on zip_close.
    ASSERT_EQ(zip_close(z), 0);
}

// A zip of stored entries written byte by byte, as no zip writer here writes two entries of one name.
std::string rawZip(const std::string& path, const std::vector<Entry>& entries) {
    // The CRC-32 that zip records carry, worked out bit by bit so that no table is needed.
    const auto crc32 = [](const std::string& bytes) {
        uint32_t crc = 0xFFFFFFFFu;
        for (unsigned char b : bytes) {
            crc ^= b;
            // 0 - (crc & 1) is all ones for a set low bit and 0 otherwise, so the polynomial is
            // mixed in only when a 1 is shifted out.
            for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        return ~crc;
    };
    std::string out, central;
    // Appends a number low byte first, as zip fields are laid out: put(out, 20, 2) adds 0x14 and
    // then 0x00.
    const auto put = [](std::string& to, uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) to.push_back(char((value >> (8 * i)) & 0xFF));
    };
    for (const Entry& e : entries) {
        // The offset is taken before the local header is appended, because the central record must
        // point at that header's start. With "OPS/a.xhtml" holding "first", the next entry starts
        // at 30 + 11 + 5 = 46.
        const uint32_t offset = uint32_t(out.size()), crc = crc32(e.bytes), size = uint32_t(e.bytes.size());
        // The local header has 30 fixed bytes before the name. Method 0 means stored, so the
        // compressed and uncompressed sizes are the same number.
        put(out, 0x04034b50, 4), put(out, 20, 2), put(out, 0, 2), put(out, 0, 2), put(out, 0, 4);
        put(out, crc, 4), put(out, size, 4), put(out, size, 4), put(out, e.name.size(), 2), put(out, 0, 2);
        out += e.name + e.bytes;
        // Central records are gathered separately, since they must follow all the local entries.
        // Each has 46 fixed bytes and repeats the checksum, sizes and name of its local header.
        put(central, 0x02014b50, 4), put(central, 20, 2), put(central, 20, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 4), put(central, crc, 4), put(central, size, 4), put(central, size, 4);
        put(central, e.name.size(), 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2), put(central, 0, 2);
        put(central, 0, 4), put(central, offset, 4);
        central += e.name;
    }
    // Where the central directory begins, noted before it is appended because the end record needs
    // it.
    const uint32_t centralAt = uint32_t(out.size());
    out += central;
    // The end record closes the file: one disk, so the entry count appears twice with the same
    // value, then the directory's size and start and an empty comment.
    put(out, 0x06054b50, 4), put(out, 0, 2), put(out, 0, 2), put(out, entries.size(), 2), put(out, entries.size(), 2);
    put(out, central.size(), 4), put(out, centralAt, 4), put(out, 0, 2);
    FILE* f = std::fopen(path.c_str(), "wb");
    EXPECT_TRUE(f);
    if (f) std::fwrite(out.data(), 1, out.size(), f), std::fclose(f);
    return path;
}

// Paths are relative to the folder. Tests compare the whole list, so the order of enumeration
// counts as well.
std::vector<std::string> treeOf(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : OBFileManager::defaultManager()->enumerateDirectoryAtPath(folder))
        names.push_back(e.relativePath);
    return names;
}

}  // namespace

TEST(SFUZipArchive, ReadsEntriesByNameAndCollapsesOneCommonRoot) {
    OBTemporaryDeviceRoot root;
    std::string path = writeZip(root.path() + "/a.zip", {{"book/", ""},
                                                         {"book/mimetype", "application/epub+zip", false},
                                                         {"book/OEBPS/ch1.xhtml", std::string(5000, 'x')}});
    EXPECT_TRUE(SFUZipArchive::isZipArchiveAtPath(path));

    auto plain = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->allEntryNames(), (std::vector<std::string>{"book/", "book/mimetype", "book/OEBPS/ch1.xhtml"}));

    auto collapsed = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, true);
    ASSERT_TRUE(collapsed);
    // The folder entry "book/" disappears here, because nothing is left of its name once the root
    // is removed.
    EXPECT_EQ(collapsed->allEntryNames(), (std::vector<std::string>{"mimetype", "OEBPS/ch1.xhtml"}));
    auto entry = collapsed->entryWithName("/OEBPS/ch1.xhtml");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->data()->toString(), std::string(5000, 'x'));
    EXPECT_EQ(collapsed->entryWithName("mimetype")->data()->toString(), "application/epub+zip");
    EXPECT_FALSE(collapsed->entryWithName("OEBPS/missing.xhtml"));
}

TEST(SFUZipArchive, OnlyReadableZipFilesOpen) {
    OBTemporaryDeviceRoot root;
    OBData::fromString("not a zip").writeToFile_atomically(root.path() + "/text.zip", true);
    // A pipe is refused at once rather than waited on.
    ASSERT_EQ(::mkfifo((root.path() + "/pipe.zip").c_str(), 0600), 0);
    // The third path is the temporary folder itself, so a directory is covered along with a text
    // file, an absent file and a pipe.
    for (const std::string& path :
         {root.path() + "/text.zip", root.path() + "/missing.zip", root.path(), root.path() + "/pipe.zip"}) {
        EXPECT_FALSE(SFUZipArchive::isZipArchiveAtPath(path)) << path;
        Ref<OBError> error;
        EXPECT_FALSE(SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false, &error)) << path;
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), SFUZipArchiveErrorCannotOpen);
    }
}

TEST(SFUZipArchive, ExtractsFilesAndFoldersIntoANewFolder) {
    OBTemporaryDeviceRoot root;
    std::string path = writeZip(root.path() + "/a.zip", {{"mimetype", "application/epub+zip", false},
                                                         {"META-INF/", ""},
                                                         {"META-INF/container.xml", "<container/>"},
                                                         {"./OEBPS/text/ch1.xhtml", "<html/>"}});
    auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false);
    Ref<OBError> error;
    // Neither "out" nor "out/book" exists yet, so unpacking has to make the parent folder too.
    ASSERT_TRUE(archive->extractToPath_error(root.path() + "/out/book", &error)) << error->description();
    // "OEBPS" and "OEBPS/text" have no entries of their own and must be made from the file's name;
    // its leading "./" leaves no trace in the tree.
    EXPECT_EQ(treeOf(root.path() + "/out/book"),
              (std::vector<std::string>{"META-INF", "META-INF/container.xml", "OEBPS", "OEBPS/text",
                                        "OEBPS/text/ch1.xhtml", "mimetype"}));
    EXPECT_EQ(OBData::dataWithContentsOfFile(root.path() + "/out/book/OEBPS/text/ch1.xhtml")->toString(), "<html/>");

    // A destination that holds something is refused and left alone.
    EXPECT_FALSE(archive->extractToPath_error(root.path() + "/out/book", &error));
    EXPECT_EQ(error->code(), SFUZipArchiveErrorDestination);
    EXPECT_EQ(treeOf(root.path() + "/out/book").size(), 6u);
}

// Two entries of one name (also once a common root is collapsed) open for no reader, so none reads its own pick.
TEST(SFUZipArchive, TwoEntriesOfOneNameAreRefused) {
    OBTemporaryDeviceRoot root;
    // In the second row, stripping "book/" leaves a, b, a, so the third name is already in the
    // index. The last two rows show that distinct names open with and without collapsing.
    const struct {
        std::vector<Entry> entries;
        bool collapse;
        bool opens;
    } cases[] = {
        {{{"OPS/a.xhtml", "first"}, {"OPS/a.xhtml", "second"}}, false, false},
        {{{"book/a", "x"}, {"book/b", "y"}, {"book/a", "z"}}, true, false},
        {{{"book/a", "x"}, {"book/b", "y"}}, true, true},
        {{{"a", "x"}, {"b", "y"}}, false, true},
    };
    for (const auto& c : cases) {
        // Each round overwrites the same file; the archive of the round before has been released
        // by then.
        const std::string path = rawZip(root.path() + "/two.zip", c.entries);
        Ref<OBError> error;
        Ref<SFUZipArchive> archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, c.collapse, &error);
        EXPECT_EQ(bool(archive), c.opens) << c.entries.front().name;
        if (!c.opens) {
            ASSERT_TRUE(error);
            EXPECT_EQ(error->code(), SFUZipArchiveErrorCorrupt);
            EXPECT_NE(error->localizedDescription().find("two entries named"), std::string::npos);
        }
    }
}

TEST(SFUZipArchive, HostileArchivesAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        const char* label;
        std::vector<Entry> entries;
        mode_t specialType;  // given to the last entry when not 0
        int64_t code;
        // Defaults to the usual limit, so only the row that tests the total has to give one.
        uint64_t maxTotalSize = SFUZipLimits().maxTotalSize;
    };
    // 8,388,608 equal bytes, which deflate shrinks about a thousandfold, so the ratio gives this
    // entry away although its size is modest.
    const std::string zeros(8 << 20, '\0');
    // Several rows put a harmless entry first, so that writing entries while still checking would
    // leave a file to be found. In the last row three entries of 1024 bytes make 3072, over the
    // limit of 2048.
    const std::vector<Case> cases = {
        {"parent", {{"ok.txt", "fine"}, {"../escaped.txt", "x"}}, 0, SFUZipArchiveErrorUnsafeEntryName},
        {"nested parent", {{"a/b/../../../escaped.txt", "x"}}, 0, SFUZipArchiveErrorUnsafeEntryName},
        {"backslash parent", {{"a\\..\\..\\escaped.txt", "x"}}, 0, SFUZipArchiveErrorUnsafeEntryName},
        {"absolute", {{"/tmp/escaped.txt", "x"}}, 0, SFUZipArchiveErrorUnsafeEntryName},
        {"drive", {{"C:/escaped.txt", "x"}}, 0, SFUZipArchiveErrorUnsafeEntryName},
        {"symlink", {{"ok.txt", "fine"}, {"link", "/etc/passwd"}}, S_IFLNK, SFUZipArchiveErrorSpecialEntry},
        {"fifo", {{"pipe", ""}}, S_IFIFO, SFUZipArchiveErrorSpecialEntry},
        {"bomb", {{"ok.txt", "fine"}, {"zeros.bin", zeros}}, 0, SFUZipArchiveErrorTooLarge},
        {"total", {{"a", std::string(1024, 'a')}, {"b", std::string(1024, 'b')}, {"c", std::string(1024, 'c')}}, 0,
         SFUZipArchiveErrorTooLarge, 2048},
    };
    for (const auto& c : cases) {
        // A fresh folder for each case, so the tree checks below see only what this case left.
        OBTemporaryDeviceRoot root;
        std::string path = writeZip(root.path() + "/hostile.zip", c.entries);
        // The archive is unpacked into "work/out", so a name that climbs one level, such as
        // "../escaped.txt", would land in "work", where the last check looks.
        OBFileManager::defaultManager()->createDirectoryAtPath(root.path() + "/work", true);
        // Has to come before the archive is opened, since it rewrites the zip file.
        if (c.specialType) setUnixType(path, c.entries.back().name, c.specialType);
        auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false);
        // Opening accepts these archives; the refusal comes only when they are unpacked.
        ASSERT_TRUE(archive) << c.label;
        SFUZipLimits limits;
        limits.maxTotalSize = c.maxTotalSize;
        archive->setLimits(limits);
        Ref<OBError> error;
        EXPECT_FALSE(archive->extractToPath_error(root.path() + "/work/out", &error)) << c.label;
        ASSERT_TRUE(error) << c.label;
        EXPECT_EQ(error->domain(), SFUZipArchiveErrorDomain) << c.label;
        EXPECT_EQ(error->code(), c.code) << c.label << ": " << error->localizedDescription();
        EXPECT_FALSE(error->localizedDescription().empty());
        // Nothing beside the archive: not the destination, not an escaped file.
        EXPECT_EQ(treeOf(root.path()), (std::vector<std::string>{"hostile.zip", "work"})) << c.label;
        EXPECT_TRUE(treeOf(root.path() + "/work").empty()) << c.label;
    }
}

TEST(SFUZipArchive, EntryDataKeepsToTheLimitsAndTheDeclaredSize) {
    OBTemporaryDeviceRoot root;
    const std::string zeros(8 << 20, '\0');
    std::string path = writeZip(root.path() + "/a.zip", {{"zeros.bin", zeros}, {"stored.txt", std::string(100, 'a'), false}});
    auto archive = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(path, false);
    Ref<OBError> error;
    // The default limits apply here, and the entry is refused for its compression ratio.
    EXPECT_FALSE(archive->entryWithName("zeros.bin")->data(&error));
    EXPECT_EQ(error->code(), SFUZipArchiveErrorTooLarge);

    SFUZipLimits lenient;
    // 1,048,576 to 1, far above what deflate can reach, so the ratio no longer stops the zeros.
    lenient.maxCompressionRatio = 1 << 20;
    archive->setLimits(lenient);
    EXPECT_EQ(archive->entryWithName("zeros.bin")->data()->length(), zeros.size());

    // An archive whose directory understates a stored entry's size: the read
    // stops at the declared size and fails instead of taking more.
    OBData bytes = *OBData::dataWithContentsOfFile(path);
    std::string_view view = bytes.view();
    // The central directory entry of "stored.txt": sizes at offsets 20 and 24.
    size_t central = view.rfind(std::string_view("PK\x01\x02", 4));
    ASSERT_NE(central, std::string_view::npos);
    uint8_t* p = bytes.mutableBytes() + central;
    // The bytes 10, 0, 0, 0 read low byte first as 10. The compressed size at offset 20 stays 100,
    // so there is more data than the entry declares.
    p[24] = 10, p[25] = p[26] = p[27] = 0;  // uncompressed size 10
    bytes.writeToFile_atomically(root.path() + "/lying.zip", true);
    auto lying = SFUZipArchive::makeWithPath_collapseCommonRootDirectory(root.path() + "/lying.zip", false);
    // Opening reads only the directory, so the wrong size does not show until the entry is read.
    ASSERT_TRUE(lying);
    EXPECT_FALSE(lying->entryWithName("stored.txt")->data(&error));
    EXPECT_EQ(error->code(), SFUZipArchiveErrorCorrupt);
    // Unpacking fails on it after the first entry was written, and takes that back.
    lying->setLimits(lenient);
    // The lenient limits matter: under the defaults "zeros.bin" would be refused before anything
    // was written, with the too-large code, and the removal would go untested.
    EXPECT_FALSE(lying->extractToPath_error(root.path() + "/out", &error));
    EXPECT_EQ(error->code(), SFUZipArchiveErrorCorrupt);
    EXPECT_FALSE(OBFileManager::defaultManager()->fileExistsAtPath(root.path() + "/out"));
}
