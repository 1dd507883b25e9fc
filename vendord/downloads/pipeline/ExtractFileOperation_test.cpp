/*
 * Exercises the extraction against real archives in a temporary root. One test unpacks the same
 * items as zip and as cpio and checks progress, sizes and modes; the others call the permission
 * and copier-report methods directly, and feed in a file that is no archive. The helpers build the
 * archives and read modes back.
 */
#include "vendord/downloads/pipeline/ExtractFileOperation.h"

#include "platform/frameworks/storefw/VIError.h"
#include "platform/frameworks/tradewell/VSOperationProgress.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <archive.h>
#include <archive_entry.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

struct Item {
    std::string name;
    std::string bytes;
};

// A real archive of the format, from libarchive's writer.
void writeArchive(const fs::path& path, bool zip, const std::vector<Item>& items) {
    struct archive* a = archive_write_new();
    zip ? archive_write_set_format_zip(a) : archive_write_set_format_cpio_newc(a);
    // A failed ASSERT returns from this helper alone, which is why it has to be void; the calling
    // test goes on.
    ASSERT_EQ(archive_write_open_filename(a, path.c_str()), ARCHIVE_OK);
    for (const auto& item : items) {
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, item.name.c_str());
        // Entries carry no group permission, so the group bits the test finds later must come from
        // the operation.
        archive_entry_set_mode(e, AE_IFREG | 0600);
        archive_entry_set_size(e, int64_t(item.bytes.size()));
        archive_write_header(a, e);
        archive_write_data(a, item.bytes.data(), item.bytes.size());
        archive_entry_free(e);
    }
    archive_write_close(a);
    archive_write_free(a);
}

// Uses lstat, so a link would show its own mode. If the path is missing, the zeroed struct yields
// 0 and the mode checks fail.
mode_t modeOf(const fs::path& path) {
    struct stat st{};
    ::lstat(path.c_str(), &st);
    return st.st_mode & 07777;
}

}  // namespace

TEST(ExtractFileOperation, UnpacksZipAndCpioWithProgressUpToTheTotalAndGroupWritableModes) {
    OBTemporaryDeviceRoot root;
    // 300000 and 120000 bytes make the 420000 expected as the maximum. No directory entries are
    // written, so the folders come from the copier.
    const std::vector<Item> items{{"OEBPS/text/one.xhtml", std::string(300000, 'a')}, {"OEBPS/two.css", std::string(120000, 'b')}};
    for (bool zip : {true, false}) {
        SCOPED_TRACE(zip ? "zip" : "cpio");
        fs::path archive = root.path() + (zip ? "/book.zip" : "/book.cpio"), out = root.path() + (zip ? "/zip.ext" : "/cpio.ext");
        writeArchive(archive, zip, items);
        Ref<ExtractFileOperation> op = ExtractFileOperation::make();
        op->setSourceFilePath(archive.string());
        op->setDestinationFilePath(out.string());
        op->setSourceFileType(zip ? ExtractFileOperationSourceTypeZip : ExtractFileOperationSourceTypeCPIO);
        std::vector<int64_t> reported;
        int64_t maximum = 0;
        op->setProgressBlock([&](VSOperationProgress* p) {
            reported.push_back(p->currentValue());
            maximum = p->maxValue();
        });
        op->start();
        ASSERT_TRUE(op->success()) << (op->error() ? op->error()->description() : "");
        EXPECT_EQ(maximum, 420000) << "the counted total";
        ASSERT_FALSE(reported.empty());
        EXPECT_EQ(reported.front(), 0) << "the first update goes out at once";
        // The last reported value need not be 420000, because updates close together are held
        // back; the full total is therefore checked through progress() below.
        for (int64_t value : reported) EXPECT_LE(value, 420000);
        EXPECT_EQ(op->progress()->currentValue(), 420000);
        EXPECT_EQ(fs::file_size(out / "OEBPS/text/one.xhtml"), 300000u);
        EXPECT_EQ(modeOf(out / "OEBPS/two.css") & 0660, 0660) << "owner and group read and write";
        // The folder is checked with the execute bits too, since a directory cannot be entered
        // without them.
        EXPECT_EQ(modeOf(out / "OEBPS/text") & 0770, 0770);
    }
}

TEST(ExtractFileOperation, PermissionsAddGroupReadWriteAndProgressIgnoresOtherPaths) {
    OBTemporaryDeviceRoot root;
    fs::path folder = root.path() + "/x";
    fs::create_directories(folder / "sub");
    // OR with 0660 turns 0600 into 0660 and 0644 into 0664, so b keeps its read permission for
    // others.
    for (auto [name, mode] : {std::pair{"a", 0600}, std::pair{"b", 0644}}) {
        std::ofstream(folder / "sub" / name) << name;
        ::chmod((folder / "sub" / name).c_str(), mode_t(mode));
    }
    // The walk has to pass over this link and still return true.
    fs::create_symlink("/etc/hostname", folder / "link");
    Ref<ExtractFileOperation> op = ExtractFileOperation::make();
    Ref<OBError> error;
    ASSERT_TRUE(op->_applyFileAttributesToDirectory_error(folder.string(), &error));
    EXPECT_EQ(modeOf(folder / "sub/a"), 0660);
    EXPECT_EQ(modeOf(folder / "sub/b"), 0664);
    // A folder that does not exist makes the enumeration itself fail.
    EXPECT_FALSE(op->_applyFileAttributesToDirectory_error(root.path() + "/missing", &error));

    // A copier report for a path other than the active item moves nothing.
    op->_copierStartedFileWithPath_size("/d/one", 10);
    op->_copierUpdatedFileWithPath_size("/d/other", 10);
    EXPECT_EQ(op->progress()->currentValue(), 0);
}

TEST(ExtractFileOperation, AnArchiveThatCannotBeReadFailsWithWriteError) {
    OBTemporaryDeviceRoot root;
    std::string junk = root.path() + "/junk.zip";
    // The source type is left at its default, zip, and a run of one letter is not a zip archive.
    // The failed count does not end the run; the error expected below is the one set after the
    // copy.
    std::ofstream(junk) << std::string(5000, 'q');
    Ref<ExtractFileOperation> op = ExtractFileOperation::make();
    op->setSourceFilePath(junk);
    op->setDestinationFilePath(root.path() + "/out");
    op->start();
    EXPECT_FALSE(op->success());
    ASSERT_TRUE(op->error());
    EXPECT_EQ(op->error()->domain(), VIErrorDomain);
    EXPECT_EQ(op->error()->code(), VIErrorWriteFailed);
}
