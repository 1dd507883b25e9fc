/*
 * Runs the file manager, the mapped file and the device path mapping against a real file system.
 * Tests create an OBTemporaryDeviceRoot first and build their paths under it, mostly through
 * makeFolder. The helpers write and read go through the shared manager themselves, so a fault in
 * atomic writing or reading shows up in nearly all the file tests. Failures are checked by the
 * POSIX code beneath the error, not just by a false answer.
 */
#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBProcessInfo.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

OBFileManager* fm() { return OBFileManager::defaultManager(); }

// ASSERT_TRUE leaves only this helper, so after a failed write the calling test carries on and its
// later checks fail as well.
void write(const std::string& path, const std::string& text) {
    ASSERT_TRUE(fm()->createFileAtPath(path, OBData::fromString(text)));
}

// -1 stands for no error or no POSIX error beneath it, so comparing with a real code fails cleanly
// instead of dereferencing null.
int posixCode(const Ref<OBError>& e) { return e && e->underlyingError() ? int(e->underlyingError()->code()) : -1; }

// The marker text keeps a file that cannot be read apart from one that is empty.
std::string read(const std::string& path) {
    auto data = fm()->contentsAtPath(path);
    return data ? data->toString() : "<missing>";
}

}  // namespace

TEST(OBDeviceRoot, DevicePathsMapUnderTheRootWithoutClimbingOut) {
    OBTemporaryDeviceRoot root;
    struct Case {
        const char* device;
        std::string host;
    };
    // In the third case two ".." cancel "mobile" and "var", and the one left over is dropped at
    // the root, so the result is "/etc/passwd" below the root and not the host's own file.
    const Case cases[] = {
        {"/var/mobile/Media/Books", root.path() + "/var/mobile/Media/Books"},
        {"var/run", root.path() + "/var/run"},
        {"/var/mobile/../../../etc/passwd", root.path() + "/etc/passwd"},
        {"//var/./mobile//", root.path() + "/var/mobile"},
        {"/", root.path()},
    };
    for (const auto& c : cases) EXPECT_EQ(OBDeviceRoot::hostPath(c.device), c.host) << c.device;
    EXPECT_EQ(OBDeviceRoot::devicePath(root.path() + "/var/mobile/x"), "/var/mobile/x");
    EXPECT_EQ(OBDeviceRoot::devicePath("/elsewhere/x"), "");
    EXPECT_EQ(OBDeviceRoot::devicePath(root.path() + "x/y"), "");  // a sibling sharing the prefix
    EXPECT_LT(OBDeviceRoot::runFolder().size() + std::string("/com.orivane.vendord.sock").size(), 108u);
}

TEST(OBFileManager, ProgramFoldersLieUnderTheRoot) {
    OBTemporaryDeviceRoot root;
    OBProcessInfo* info = OBProcessInfo::processInfo();
    // The process info is shared by the whole test program, so the identity is saved here and put
    // back at the end. The checks are EXPECT, which carries on after a mismatch, so the restore is
    // still reached.
    std::string saved = info->programIdentifier();
    OBProgramKind savedKind = info->programKind();
    info->setProgram("com.orivane.folians", OBProgramKind::Application);
    std::string caches = fm()->pathForDirectory(OBCachesDirectory);
    EXPECT_EQ(caches, root.path() + "/var/mobile/Containers/Data/Application/com.orivane.folians/Library/Caches");
    bool isDirectory = false;
    // Nobody made this folder beforehand; pathForDirectory has to create it with all its parents.
    EXPECT_TRUE(fm()->fileExistsAtPath(caches, &isDirectory) && isDirectory);
    info->setProgram("vendord", OBProgramKind::Daemon);
    EXPECT_EQ(fm()->pathForDirectory(OBLibraryDirectory), root.path() + "/var/mobile/Library");
    info->setProgram(saved, savedKind);
}

TEST(OBFileManager, CreateMoveCopyLinkAndRemove) {
    OBTemporaryDeviceRoot root;
    std::string base = root.makeFolder("/work");
    Ref<OBError> error;
    EXPECT_TRUE(fm()->createDirectoryAtPath(base + "/a/b/c", true, nullptr, &error));
    // "x" does not exist and the flag is false, so mkdir itself fails with ENOENT.
    EXPECT_FALSE(fm()->createDirectoryAtPath(base + "/x/y", false, nullptr, &error));
    EXPECT_EQ(posixCode(error), ENOENT);
    write(base + "/a/b/c/file.txt", "hello");
    write(base + "/a/top.txt", "top");
    // The relative target makes the copy check below meaningful: the copied link must still say
    // "top.txt", not a path back into the source.
    ASSERT_TRUE(fm()->createSymbolicLinkAtPath(base + "/a/link", "top.txt"));

    EXPECT_TRUE(fm()->copyItemAtPath(base + "/a", base + "/copy", &error));
    EXPECT_EQ(read(base + "/copy/b/c/file.txt"), "hello");
    EXPECT_EQ(fm()->destinationOfSymbolicLinkAtPath(base + "/copy/link").value_or(""), "top.txt");
    EXPECT_FALSE(fm()->copyItemAtPath(base + "/a", base + "/copy", &error));  // the destination exists
    EXPECT_EQ(posixCode(error), EEXIST);

    // A linked tree shares storage with its source.
    EXPECT_TRUE(fm()->linkItemAtPath(base + "/a", base + "/linked", &error));
    struct stat original {}, linked {};
    ::stat((base + "/a/top.txt").c_str(), &original);
    ::stat((base + "/linked/top.txt").c_str(), &linked);
    // Equal inode numbers show that both names are one file; a copy would have its own inode.
    EXPECT_EQ(original.st_ino, linked.st_ino);

    EXPECT_TRUE(fm()->moveItemAtPath(base + "/copy", base + "/moved", &error));
    EXPECT_FALSE(fm()->fileExistsAtPath(base + "/copy"));
    EXPECT_TRUE(fm()->removeItemAtPath(base + "/moved", &error));
    // The item is already gone, so this second removal must fail. It checks the Cocoa domain and
    // file code, where the earlier checks looked at the POSIX code.
    EXPECT_FALSE(fm()->removeItemAtPath(base + "/moved", &error));
    EXPECT_EQ(error->domain(), OBCocoaErrorDomain);
    EXPECT_EQ(error->code(), OBFileNoSuchFileError);
}

TEST(OBFileManager, EnumerationKeepsNestedPathsWhileItsListGrows) {
    OBTemporaryDeviceRoot root;
    std::string base = root.makeFolder("/tree");
    // Names past the short-string size, in folders whose walk grows the list many times.
    const std::string folder = "a-folder-whose-name-is-long-enough";
    // Filled in the order the walk must give, each folder before its contents: 3 folders with 1
    // inner folder and 5 files each make 21 paths. The single-digit suffixes sort the same as text
    // and as numbers.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i) {
        std::string sub = folder + std::to_string(i);
        fm()->createDirectoryAtPath(base + "/" + sub + "/inner-folder-with-a-long-name", true);
        expected.push_back(sub);
        expected.push_back(sub + "/inner-folder-with-a-long-name");
        for (int j = 0; j < 5; ++j) {
            std::string file = sub + "/inner-folder-with-a-long-name/file-number-" + std::to_string(j);
            write(base + "/" + file, "x");
            expected.push_back(file);
        }
    }
    std::vector<std::string> paths;
    for (const auto& e : fm()->enumerateDirectoryAtPath(base)) paths.push_back(e.relativePath);
    EXPECT_EQ(paths, expected);
}

TEST(OBFileManager, EnumerationAttributesAndLongLinks) {
    OBTemporaryDeviceRoot root;
    std::string base = root.makeFolder("/tree");
    fm()->createDirectoryAtPath(base + "/sub", true);
    write(base + "/sub/inner.bin", "12345");
    write(base + "/outer.txt", "x");
    // Far longer than the 256 bytes destinationOfSymbolicLinkAtPath starts with, so its buffer has
    // to double four times. The target need not exist, since the link is only read and never
    // followed.
    std::string longTarget(3000, 'q');
    ASSERT_TRUE(fm()->createSymbolicLinkAtPath(base + "/long", longTarget));

    auto entries = fm()->enumerateDirectoryAtPath(base);
    std::vector<std::string> paths;
    for (const auto& e : entries) paths.push_back(e.relativePath + ":" + std::to_string(e.level));
    // Names are sorted within a folder, and a folder's children follow it directly one level
    // deeper.
    EXPECT_EQ(paths, (std::vector<std::string>{"long:1", "outer.txt:1", "sub:1", "sub/inner.bin:2"}));
    OBDictionary attributes = fm()->attributesOfItemAtPath(base + "/sub/inner.bin");
    EXPECT_EQ(attributes[OBFileSize].intValue(), 5);
    EXPECT_EQ(attributes[OBFileType].string(), OBFileTypeRegular);
    EXPECT_TRUE(attributes[OBFileModificationDate].isDate());
    EXPECT_EQ(fm()->attributesOfItemAtPath(base + "/long")[OBFileType].string(), OBFileTypeSymbolicLink);
    EXPECT_EQ(fm()->destinationOfSymbolicLinkAtPath(base + "/long").value_or("").size(), 3000u);

    OBDictionary changed{{std::string(OBFilePosixPermissions), OBValue(0600)},
                         {std::string(OBFileModificationDate), OBValue(OBDate::withTimeIntervalSince1970(1e9))}};
    ASSERT_TRUE(fm()->setAttributes(changed, base + "/outer.txt"));
    attributes = fm()->attributesOfItemAtPath(base + "/outer.txt");
    EXPECT_EQ(attributes[OBFilePosixPermissions].intValue(), 0600);
    // Exact comparison works because 1e9 is a whole number that a double holds exactly and that
    // leaves no nanoseconds to round.
    EXPECT_EQ(attributes[OBFileModificationDate].date().timeIntervalSince1970(), 1e9);

    Ref<OBError> error;
    // A missing folder and an empty one both give an empty list, so the error code is what is
    // really tested.
    EXPECT_TRUE(fm()->enumerateDirectoryAtPath(base + "/missing", &error).empty());
    EXPECT_EQ(posixCode(error), ENOENT);
}

TEST(OBFileManager, ExtendedAttributesInTheUserNamespace) {
    OBTemporaryDeviceRoot root;
    std::string file = root.makeFolder("/x") + "/f";
    write(file, "");
    Ref<OBError> error;
    // This first write also probes for support: ENOTSUP skips the test, while any other error
    // fails it.
    if (!fm()->setExtendedAttribute(file, "com.orivane.Test", OBData::fromString("v1"), &error)) {
        ASSERT_EQ(posixCode(error), ENOTSUP);  // a file system without them says so
        GTEST_SKIP() << "no user extended attributes on this file system";
    }
    EXPECT_EQ(fm()->extendedAttribute(file, "com.orivane.Test")->toString(), "v1");
    // The short and the prefixed name must reach the same attribute, and the listing below shows
    // the prefixed form.
    EXPECT_EQ(fm()->extendedAttribute(file, "user.com.orivane.Test")->toString(), "v1");
    auto names = fm()->extendedAttributeNames(file);
    EXPECT_NE(std::find(names.begin(), names.end(), "user.com.orivane.Test"), names.end());
    EXPECT_FALSE(fm()->isExcludedFromBackup(file));
    EXPECT_TRUE(fm()->setExcludedFromBackup(file, true));
    EXPECT_TRUE(fm()->isExcludedFromBackup(file));
    EXPECT_TRUE(fm()->setExcludedFromBackup(file, false));
    // Clearing a mark that is not there makes the removal fail with ENODATA, which
    // setExcludedFromBackup has to treat as success.
    EXPECT_TRUE(fm()->setExcludedFromBackup(file, false));  // already clear
    EXPECT_FALSE(fm()->isExcludedFromBackup(file));
    EXPECT_TRUE(fm()->removeExtendedAttribute(file, "com.orivane.Test"));
    EXPECT_FALSE(fm()->extendedAttribute(file, "com.orivane.Test", &error));
}

TEST(OBFileManager, AtomicWritesMappedReadsAndUniqueNames) {
    OBTemporaryDeviceRoot root;
    std::string folder = root.makeFolder("/w");
    write(folder + "/f", "first");
    write(folder + "/f", "second, longer");
    EXPECT_EQ(read(folder + "/f"), "second, longer");
    EXPECT_EQ(fm()->contentsOfDirectoryAtPath(folder), std::vector<std::string>{"f"});  // no temporary left
    Ref<OBMappedFile> mapped = OBMappedFile::make(folder + "/f");
    ASSERT_TRUE(mapped);
    // The view takes its length from the file's size, so no terminating zero is needed in the
    // file.
    EXPECT_EQ(mapped->view(), "second, longer");
    // Both calls use the same prefix, so only the generated part can make the names differ.
    auto a = fm()->createUniqueFile(folder, "tmp.");
    auto b = fm()->createUniqueFile(folder, "tmp.");
    ASSERT_TRUE(a && b);
    EXPECT_NE(*a, *b);
    Ref<OBError> error;
    EXPECT_FALSE(fm()->createFileAtPath(folder + "/no/such/folder/f", OBData(), nullptr, &error));
    EXPECT_EQ(posixCode(error), ENOENT);
    // Root bypasses permission bits, so the refusal can only be seen as another user. The mode is
    // put back afterwards so that the folder's contents can be deleted again.
    if (::geteuid() != 0) {
        // A read-only folder refuses the write and says so.
        ::chmod(folder.c_str(), 0555);
        EXPECT_FALSE(fm()->createFileAtPath(folder + "/g", OBData(), nullptr, &error));
        EXPECT_EQ(posixCode(error), EACCES);
        ::chmod(folder.c_str(), 0755);
    }
}
