#include "platform/system/PSContainerManager.h"

#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

constexpr const char* Books = "systemgroup.com.orivane.media.shared.books";

void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

}  // namespace

TEST(PSContainerManager, SystemGroupContainerByIdentifier) {
    OBTemporaryDeviceRoot root;
    uint64_t error = 9;
    std::string path = PSContainerManager::defaultManager()->systemGroupContainerPathForIdentifier(Books, &error);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(path, root.path() + "/var/containers/Shared/SystemGroup/" + Books);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_TRUE(PSContainerManager::defaultManager()->systemGroupContainerPathForIdentifier("../etc", &error).empty());
    EXPECT_EQ(error, PSContainerErrorInvalidIdentifier);
}

TEST(PSContainerManager, StagingMovesInsideTheContainer) {
    OBTemporaryDeviceRoot root;
    auto* manager = PSContainerManager::defaultManager();
    std::string container = manager->systemGroupContainerPathForIdentifier(Books, nullptr);
    write(container + "/Library/Caches/Staging/book.epub", "book");
    uint64_t error = 9;
    std::string moved = manager->stageContainerContent(Books, "Library/Caches/Staging/book.epub", "Library/book.epub", &error);
    EXPECT_EQ(error, 0u);
    EXPECT_EQ(moved, container + "/Library/book.epub");
    EXPECT_TRUE(fs::is_regular_file(moved));
    EXPECT_FALSE(fs::exists(container + "/Library/Caches/Staging/book.epub"));
}

TEST(PSContainerManager, StagingRefusesEscapesAndMovesNothing) {
    OBTemporaryDeviceRoot root;
    auto* manager = PSContainerManager::defaultManager();
    std::string container = manager->systemGroupContainerPathForIdentifier(Books, nullptr);
    write(container + "/Library/Caches/Staging/book.epub", "book");
    write(root.path() + "/outside/secret", "secret");
    fs::create_directories(container + "/Library");
    fs::create_directory_symlink(root.path() + "/outside", container + "/Library/out");
    fs::create_symlink(root.path() + "/outside/secret", container + "/Library/Caches/Staging/linked");
    struct Case {
        const char* source;
        const char* destination;
    };
    const Case cases[] = {{"Library/Caches/Staging/book.epub", "../book.epub"},
                          {"Library/Caches/Staging/book.epub", "Library/../../../book.epub"},
                          {"Library/Caches/Staging/book.epub", "/tmp/book.epub"},
                          {"Library/Caches/Staging/book.epub", "Library/out/book.epub"},
                          {"../../outside/secret", "Library/secret"},
                          {"Library/out/secret", "Library/secret"},
                          {"Library/Caches/Staging/linked", "Library/secret"},
                          {"", "Library/book.epub"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.source) + " -> " + c.destination);
        uint64_t error = 0;
        EXPECT_TRUE(manager->stageContainerContent(Books, c.source, c.destination, &error).empty());
        EXPECT_EQ(error, PSContainerErrorInvalidPath);
        EXPECT_TRUE(fs::is_regular_file(container + "/Library/Caches/Staging/book.epub"));
        EXPECT_TRUE(fs::is_regular_file(root.path() + "/outside/secret"));
        EXPECT_FALSE(fs::exists(root.path() + "/outside/book.epub"));
    }
    uint64_t error = 0;
    EXPECT_TRUE(manager->stageContainerContent(Books, "Library/missing", "Library/x", &error).empty());
    EXPECT_EQ(error, PSContainerErrorNoSuchItem);
}

TEST(PSContainerManager, ContainersOfEachClassAreMadeAndListedWithTheirPaths) {
    OBTemporaryDeviceRoot root;
    PSContainerManager* manager = PSContainerManager::defaultManager();
    uint64_t error = 9;
    struct Case {
        int64_t contentClass;
        const char* folder;
    } cases[] = {{PSContainerClassApplicationData, "/var/mobile/Containers/Data/Application"},
                 {PSContainerClassPlugInData, "/var/mobile/Containers/Data/PluginKitPlugin"},
                 {PSContainerClassApplicationGroup, "/var/mobile/Containers/Shared/AppGroup"},
                 {PSContainerClassSystem, "/var/containers/Data/System"},
                 {PSContainerClassSystemGroup, "/var/containers/Shared/SystemGroup"}};
    for (const Case& c : cases) {
        for (const char* id : {"b.second", "a.first"})
            EXPECT_EQ(manager->containerPathForIdentifier_class(id, c.contentClass, &error), std::string(c.folder) + "/" + id);
        EXPECT_EQ(error, 0u);
        // A link or an odd name in the folder is no container.
        fs::create_directory_symlink("/etc", root.path() + c.folder + "/link");
        fs::create_directory(root.path() + c.folder + "/.hidden");
        uint64_t status = 0;
        auto listed = manager->containersOfClass(c.contentClass, &status);
        EXPECT_EQ(status, PSContainerListSuccess);
        ASSERT_EQ(listed.size(), 2u) << c.folder;
        EXPECT_EQ(listed[0].identifier, "a.first");
        EXPECT_EQ(listed[0].devicePath, std::string(c.folder) + "/a.first");
    }
    EXPECT_TRUE(manager->containerPathForIdentifier_class("a/../b", PSContainerClassSystem, &error).empty());
    EXPECT_EQ(error, PSContainerErrorInvalidIdentifier);
    EXPECT_TRUE(manager->containerPathForIdentifier_class("a", 99, &error).empty());
    uint64_t status = 0;
    EXPECT_TRUE(manager->containersOfClass(99, &status).empty());
    EXPECT_EQ(status, 2u);
}
