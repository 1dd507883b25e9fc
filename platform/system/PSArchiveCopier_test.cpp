#include "platform/system/PSArchiveCopier.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace fs = std::filesystem;

namespace {

struct Item {
    std::string name;
    std::string bytes;
    unsigned mode = AE_IFREG | 0644;
    std::string link = "";  // a symbolic link's target
};

// Writes a real archive of the format with libarchive's writer.
void writeArchive(const fs::path& path, bool zip, const std::vector<Item>& items) {
    struct archive* a = archive_write_new();
    zip ? archive_write_set_format_zip(a) : archive_write_set_format_cpio_newc(a);
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const auto& item : items) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, item.name.c_str());
        archive_entry_set_mode(e, item.mode);
        archive_entry_set_size(e, int64_t(item.bytes.size()));
        if (!item.link.empty()) archive_entry_set_symlink(e, item.link.c_str());
        archive_write_header(a, e);
        if (!item.bytes.empty()) archive_write_data(a, item.bytes.data(), item.bytes.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

OBDictionary optionsFor(bool zip) {
    OBDictionary options;
    options.set(std::string(zip ? PSArchiveCopierExtractPKZip : PSArchiveCopierExtractCPIO), true);
    return options;
}

class PSArchiveCopierTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/psarchivecopier.XXXXXX";
        _dir = ::mkdtemp(pattern);
    }
    void TearDown() override { fs::remove_all(_dir); }

    static std::string contents(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    fs::path _dir;
};

TEST_F(PSArchiveCopierTest, UnpacksZipAndCpioWithProgressUpToTheCount) {
    const std::vector<Item> items = {{"OEBPS/", "", AE_IFDIR | 0755},
                                     {"OEBPS/a.txt", std::string(200000, 'a')},
                                     {"OEBPS/deep/b.txt", "bee"},
                                     {"mimetype", "application/epub+zip"}};
    for (bool zip : {true, false}) {
        SCOPED_TRACE(zip ? "zip" : "cpio");
        fs::path archive = _dir / (zip ? "book.zip" : "book.cpio"), out = _dir / (zip ? "zip-out" : "cpio-out");
        writeArchive(archive, zip, items);
        int64_t count = 0;
        ASSERT_TRUE(PSArchiveCopier::countArchiveAtPath_options_total(archive, optionsFor(zip), &count));
        EXPECT_EQ(count, 200000 + 3 + 20);

        int64_t progress = 0, lastOfFile = 0;
        std::string active;
        auto copier = PSArchiveCopier::make();
        PSArchiveCopier::Callbacks callbacks;
        callbacks.fileStarted = [&](const char* path, int64_t) { active = path, lastOfFile = 0; };
        callbacks.fileUpdated = [&](const char* path, int64_t soFar) {
            EXPECT_EQ(active, path);
            progress += soFar - lastOfFile;
            lastOfFile = soFar;
            EXPECT_LE(progress, count);
        };
        callbacks.fileFinished = [&](const char*, int64_t, int status) { EXPECT_EQ(status, 0); };
        copier->setCallbacks(callbacks);
        EXPECT_EQ(copier->copyFromPath_toPath_options(archive, out, optionsFor(zip)), 0);
        EXPECT_EQ(progress, count);
        EXPECT_EQ(contents(out / "OEBPS/a.txt"), std::string(200000, 'a'));
        EXPECT_EQ(contents(out / "OEBPS/deep/b.txt"), "bee");
        EXPECT_EQ(contents(out / "mimetype"), "application/epub+zip");
    }
}

TEST_F(PSArchiveCopierTest, AConflictAnsweredZeroReplacesTheItem) {
    struct Case { int answer; const char* kept; };
    for (Case c : {Case{PSArchiveCopierReplaceItem, "new"}, Case{PSArchiveCopierKeepItem, "old"}}) {
        SCOPED_TRACE(c.answer);
        fs::path archive = _dir / "book.zip", out = _dir / "out";
        fs::remove_all(out);
        writeArchive(archive, true, {{"a.txt", "new"}});
        fs::create_directories(out);
        std::ofstream(out / "a.txt") << "old";
        int conflicts = 0;
        PSArchiveCopier::Callbacks callbacks;
        callbacks.fileConflictError = [&](const char*) { return ++conflicts, c.answer; };
        auto copier = PSArchiveCopier::make();
        copier->setCallbacks(callbacks);
        EXPECT_EQ(copier->copyFromPath_toPath_options(archive, out, optionsFor(true)), 0);
        EXPECT_EQ(conflicts, 1);
        EXPECT_EQ(contents(out / "a.txt"), c.kept);
    }
}

TEST_F(PSArchiveCopierTest, AFileErrorAnsweredTwoFailsTheCopy) {
    fs::path archive = _dir / "book.zip", out = _dir / "out";
    writeArchive(archive, true, {{"a.txt", "x"}, {"a.txt/inside", "y"}});  // a file where a folder must be
    int fileErrors = 0;
    PSArchiveCopier::Callbacks callbacks;
    callbacks.fileError = [&](const char*, int) { return ++fileErrors, 2; };
    auto copier = PSArchiveCopier::make();
    copier->setCallbacks(callbacks);
    EXPECT_NE(copier->copyFromPath_toPath_options(archive, out, optionsFor(true)), 0);
    EXPECT_EQ(fileErrors, 1);
}

TEST_F(PSArchiveCopierTest, HostileArchivesAreRefused) {
    struct Case {
        const char* what;
        bool zip;
        Item item;
    };
    const Case cases[] = {
        {"climbs out", true, {"../evil.txt", "x"}},
        {"climbs out inside", false, {"a/../../evil.txt", "x"}},
        {"absolute", false, {"/evil.txt", "x"}},
        {"symbolic link", true, {"link", "", AE_IFLNK | 0777, "/etc/passwd"}},
        {"pipe", false, {"fifo", "", AE_IFIFO | 0644}},
        {"setuid", true, {"run", "#!/bin/sh\n", AE_IFREG | 04755}},
        {"bomb", true, {"zeros", std::string(8 << 20, '\0')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path archive = _dir / "hostile", out = _dir / "out" / "book";
        fs::remove_all(_dir / "out");
        writeArchive(archive, c.zip, {{"ok.txt", "fine"}, c.item});
        int fatal = 0;
        PSArchiveCopier::Callbacks callbacks;
        callbacks.fatalFileError = [&](const char*, int) { ++fatal; };
        auto copier = PSArchiveCopier::make();
        copier->setCallbacks(callbacks);
        EXPECT_NE(copier->copyFromPath_toPath_options(archive, out, optionsFor(c.zip)), 0);
        EXPECT_EQ(fatal, 1);
        EXPECT_FALSE(fs::exists(_dir / "out" / "evil.txt"));
        EXPECT_FALSE(fs::exists(out / "link"));
        EXPECT_FALSE(fs::exists(out / "fifo"));
        EXPECT_FALSE(fs::exists(out / "run"));
    }
}

// An entry cut short or stopped by a limit fails the copy and leaves nothing of itself, under any name.
TEST_F(PSArchiveCopierTest, AFailedEntryLeavesNoPartialFile) {
    struct Case {
        const char* what;
        bool zip;
        Item item;
        size_t cutBy;  // bytes taken off the archive's end
    };
    const Case cases[] = {
        {"header claims more than the archive holds", false, {"big.bin", std::string(10000, 'b')}, 6000},
        {"past the expansion limit", true, {"big.bin", std::string(8 << 20, '\0')}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::path archive = _dir / "cut", out = _dir / "out";
        fs::remove_all(out);
        writeArchive(archive, c.zip, {{"ok.txt", "fine"}, c.item});
        fs::resize_file(archive, fs::file_size(archive) - c.cutBy);
        auto copier = PSArchiveCopier::make();
        EXPECT_NE(copier->copyFromPath_toPath_options(archive, out, optionsFor(c.zip)), 0);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(out)) left.push_back(e.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"ok.txt"});
    }
}

TEST_F(PSArchiveCopierTest, ALinkInTheDestinationIsNotFollowed) {
    fs::path archive = _dir / "book.cpio", out = _dir / "out";
    writeArchive(archive, false, {{"a/inside.txt", "x"}});
    fs::create_directories(out);
    fs::create_directories(_dir / "elsewhere");
    fs::create_directory_symlink(_dir / "elsewhere", out / "a");
    auto copier = PSArchiveCopier::make();
    EXPECT_NE(copier->copyFromPath_toPath_options(archive, out, optionsFor(false)), 0);
    EXPECT_TRUE(fs::is_empty(_dir / "elsewhere"));
}

TEST_F(PSArchiveCopierTest, APlainCopyTakesTheFileItself) {
    std::ofstream(_dir / "item.bin") << "plain";
    int64_t count = 0;
    ASSERT_TRUE(PSArchiveCopier::countArchiveAtPath_options_total(_dir / "item.bin", {}, &count));
    EXPECT_EQ(count, 5);
    EXPECT_EQ(PSArchiveCopier::make()->copyFromPath_toPath_options(_dir / "item.bin", _dir / "out", {}), 0);
    EXPECT_EQ(contents(_dir / "out/item.bin"), "plain");
}

}  // namespace
