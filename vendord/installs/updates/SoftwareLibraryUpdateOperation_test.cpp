#include "vendord/installs/updates/SoftwareLibraryUpdateOperation.h"

#include "platform/core/OBData.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "vendord/installs/updates/SoftwareLibraryTestApps.h"

#include <gtest/gtest.h>

namespace {
class SoftwareLibraryUpdateOperationTest : public ::testing::Test {
protected:
    static OBDictionary metadata(const std::string& bundleID) {
        return OBPropertyListSerialization::propertyListWithContentsOfFile(SoftwareLibraryTestMetadataPath(bundleID), 0, nullptr, nullptr).dictionary();
    }
    static std::string bytes(const std::string& bundleID) {
        auto data = OBData::dataWithContentsOfFile(SoftwareLibraryTestMetadataPath(bundleID));
        return data ? std::string(reinterpret_cast<const char*>(data->bytes()), data->length()) : std::string();
    }
    static Ref<SoftwareLibraryUpdateOperation> update(const std::string& bundleID, OBDictionary changes) {
        auto operation = SoftwareLibraryUpdateOperation::initWithBundleIdentifier_changeset(bundleID, changes);
        operation->start();
        return operation;
    }
    OBTemporaryDeviceRoot root;
};
}  // namespace

TEST_F(SoftwareLibraryUpdateOperationTest, KeyPathsSetNestedKeysAndNullRemoves) {
    ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.app", OBDictionary{{"keep", "me"}, {"x", OBDictionary{{"y", int64_t(1)}}}}));
    auto set = update("org.example.app", {{"a$$b$$c", "value"}, {"x$$z", true}});
    EXPECT_TRUE(set->success());
    OBDictionary after = metadata("org.example.app");
    EXPECT_EQ(after["a"]["b"]["c"].string(), "value");
    EXPECT_EQ(after["x"]["y"].longLongValue(), 1);
    EXPECT_TRUE(after["x"]["z"].boolValue());
    EXPECT_EQ(after["keep"].string(), "me");
    EXPECT_EQ(bytes("org.example.app").rfind("bplist00", 0), 0u) << "written as a binary property list";

    EXPECT_TRUE(update("org.example.app", {{"a$$b$$c", OBValue()}, {"missing", OBValue()}})->success());
    EXPECT_FALSE(metadata("org.example.app")["a"]["b"].dictionary().contains("c"));
    EXPECT_TRUE(update("org.example.app", {})->success()) << "no change still rewrites the file";
}

TEST_F(SoftwareLibraryUpdateOperationTest, RefusedChangesAndMissingAppsLeaveTheFileAsItWas) {
    ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.app", OBDictionary{{"leaf", "text"}}));
    std::string before = bytes("org.example.app");
    std::string deep;
    for (size_t i = 0; i <= SoftwareLibraryUpdateOperation::maximumKeyPathComponents; ++i) deep += (i ? "$$k" : "k");
    struct Case {
        const char* name;
        OBDictionary changes;
    } cases[] = {
        {"through a value that is no dictionary", {{"leaf$$inner", "x"}}},
        {"too many components", {{deep, "x"}}},
        {"an empty component", {{"a$$$$b", "x"}}},
        {"a control character", {{"a\nb", "x"}}},
        {"one good change with one bad", {{"good", "x"}, {"leaf$$bad", "y"}}},
        {"past the file's bound", {{"big", OBValue(OBData(std::string(SoftwareLibraryUpdateOperation::maximumFileBytes, 'x').data(),
                                                       SoftwareLibraryUpdateOperation::maximumFileBytes))}}},
    };
    for (const auto& c : cases) {
        auto operation = update("org.example.app", c.changes);
        EXPECT_FALSE(operation->success()) << c.name;
        EXPECT_TRUE(operation->error()) << c.name;
        EXPECT_EQ(bytes("org.example.app"), before) << c.name;
    }
    // No app, no bundle identifier, no metadata: failure without an error.
    ASSERT_TRUE(SoftwareLibraryTestAddApp("org.example.nometadata", std::nullopt));
    for (const char* bundle : {"org.example.none", "", "org.example.nometadata"}) {
        auto operation = update(bundle, {{"a", "b"}});
        EXPECT_FALSE(operation->success()) << bundle;
        EXPECT_FALSE(operation->error()) << bundle;
    }
    EXPECT_FALSE(std::filesystem::exists(SoftwareLibraryTestMetadataPath("org.example.nometadata")));
}
