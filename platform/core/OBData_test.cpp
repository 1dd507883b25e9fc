#include "platform/core/OBData.h"
#include "platform/core/OBError.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class OBDataFiles : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "obdata-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir);
    }
    std::string path(const char* name) const { return (dir / name).string(); }

    fs::path dir;
};

TEST_F(OBDataFiles, WritesAndReadsBackEveryWay) {
    OBData bytes(std::vector<uint8_t>{0, 1, 2, 0xFF, '\n', 0});
    const struct {
        uint64_t options;
    } cases[] = {{0}, {OBDataWritingAtomic}, {OBDataWritingWithoutOverwriting},
                 {OBDataWritingAtomic | OBDataWritingWithoutOverwriting}};
    int n = 0;
    for (const auto& c : cases) {
        std::string p = path(("file" + std::to_string(n++)).c_str());
        Ref<OBError> error;
        ASSERT_TRUE(bytes.writeToFile_options_error(p, c.options, &error)) << c.options;
        EXPECT_FALSE(error);
        std::optional<OBData> back = OBData::dataWithContentsOfFile_options_error(p, OBDataReadingMappedIfSafe, &error);
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(*back, bytes);
    }
    // An empty file reads as empty data, not as a failure.
    ASSERT_TRUE(OBData().writeToFile_atomically(path("empty"), true));
    std::optional<OBData> empty = OBData::dataWithContentsOfFile(path("empty"));
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}

TEST_F(OBDataFiles, AtomicWriteReplacesTheWholeFileKeepsItsModeAndLeavesNoTemporary) {
    std::string p = path("settings.plist");
    ASSERT_TRUE(OBData::fromString("an older and much longer text").writeToFile_atomically(p, false));
    ASSERT_EQ(chmod(p.c_str(), 0640), 0);
    ASSERT_TRUE(OBData::fromString("new").writeToFile_atomically(p, true));
    EXPECT_EQ(OBData::dataWithContentsOfFile(p)->toString(), "new");
    struct stat st {};
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++entries;
    EXPECT_EQ(entries, 1u);
}

TEST_F(OBDataFiles, FailuresAnswerFileErrorsWithThePath) {
    fs::create_directory(dir / "locked");
    fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    ASSERT_TRUE(OBData::fromString("x").writeToFile_atomically(path("existing"), false));
    bool root = geteuid() == 0;  // permissions do not stop root

    struct Case {
        const char* what;
        bool write;
        uint64_t options;
        std::string path;
        int64_t code;
    };
    const Case cases[] = {
        {"missing file", false, 0, path("missing"), OBFileReadNoSuchFileError},
        {"folder", false, 0, dir.string(), OBFileReadUnknownError},
        {"missing folder", true, 0, path("nowhere/file"), OBFileNoSuchFileError},
        {"missing folder, atomic", true, OBDataWritingAtomic, path("nowhere/file"), OBFileNoSuchFileError},
        {"existing, no overwrite", true, OBDataWritingWithoutOverwriting, path("existing"), OBFileWriteFileExistsError},
        {"existing, atomic, no overwrite", true, OBDataWritingAtomic | OBDataWritingWithoutOverwriting,
         path("existing"), OBFileWriteFileExistsError},
        {"read-only folder", true, OBDataWritingAtomic, path("locked/file"), OBFileWriteNoPermissionError},
    };
    for (const Case& c : cases) {
        if (root && c.code == OBFileWriteNoPermissionError) continue;
        Ref<OBError> error;
        bool ok = c.write ? OBData::fromString("y").writeToFile_options_error(c.path, c.options, &error)
                          : OBData::dataWithContentsOfFile_options_error(c.path, 0, &error).has_value();
        EXPECT_FALSE(ok) << c.what;
        ASSERT_TRUE(error) << c.what;
        EXPECT_EQ(error->domain(), OBCocoaErrorDomain) << c.what;
        EXPECT_EQ(error->code(), c.code) << c.what;
        EXPECT_EQ(error->userInfo()[OBFilePathErrorKey].string(), c.path) << c.what;
        ASSERT_TRUE(error->underlyingError()) << c.what;
        EXPECT_EQ(error->underlyingError()->domain(), OBPOSIXErrorDomain) << c.what;
    }
    EXPECT_EQ(OBData::dataWithContentsOfFile(path("existing"))->toString(), "x");
}

}  // namespace
