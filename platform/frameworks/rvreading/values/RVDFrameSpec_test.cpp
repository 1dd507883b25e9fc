/*
 * Tests frame specs against real folders in a temporary directory, and the engine's named frames
 * without any files. The bundle test puts real files just outside the bundle, so keys that reach
 * for them fail because of the path rules and not because nothing is there. A second bundle covers
 * an index of the wrong shape.
 */
#include "platform/frameworks/rvreading/values/RVDFrameSpec.h"

#include "platform/core/OBPropertyListSerialization.h"
#include "platform/frameworks/rvreading/persistence/RVPData.h"
#include "platform/frameworks/rvutility/RVUTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

TEST(RVDFrameSpec, ABundlesIndexNamesImagesOnlyInsideTheBundle) {
    Ref<RVUTemporaryDirectory> temp = RVUTemporaryDirectory::make();
    const fs::path bundle = fs::path(temp->path()) / "frames" / "Gilt";
    fs::create_directories(bundle / "art");
    // The temporary stream closes at the end of the statement, so each file is complete before the
    // spec reads it.
    auto write = [](const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; };
    write(bundle / "art" / "corner.png", "corner");
    // Target of both "climb" and "deep", which normalise to the same "../x.png".
    write(fs::path(temp->path()) / "frames" / "x.png", "outside the bundle");
    write(fs::path(temp->path()) / "secret.png", "outside");
    // The name "link.png" passes the text rules; only resolving the link shows that it leaves the
    // bundle.
    fs::create_symlink(fs::path(temp->path()) / "secret.png", bundle / "link.png");
    write(bundle / "index.plist",
          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>artWidth</key><real>14</real>"
          "<key>corner</key><string>art/corner.png</string><key>climb</key><string>../x.png</string>"
          "<key>deep</key><string>art/../../x.png</string><key>absolute</key><string>/etc/passwd</string>"
          "<key>link</key><string>link.png</string><key>missing</key><string>none.png</string>"
          "<key>number</key><integer>3</integer></dict></plist>");
    Ref<RVDFrameSpec> spec = RVDFrameSpec::makeWithBundle_isVolatile(OBBundle::bundleWithPath(bundle.string()), true);
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->frameName(), "Gilt");
    EXPECT_TRUE(spec->isVolatile());
    // Has to come before the width check: this call loads the index, and until then artWidth would
    // answer 0.
    ASSERT_TRUE(spec->p_infoDictionary());
    EXPECT_EQ(spec->artWidth(), 14);
    Ref<RVPData> corner = spec->p_imageDataForKey("corner");
    ASSERT_TRUE(corner);
    EXPECT_EQ(std::string(corner->data().bytes(), corner->data().bytes() + corner->length()), "corner");
    // Besides the names that lead outside, "missing" names no file, "number" is not a string and
    // "nobody" is not in the index.
    for (const char* key : {"climb", "deep", "absolute", "link", "missing", "number", "nobody"})
        EXPECT_FALSE(spec->p_imageDataForKey(key)) << key;

    // A bundle whose index is no dictionary has none, and tries again later.
    const fs::path plain = fs::path(temp->path()) / "Plain";
    fs::create_directories(plain);
    // A well-formed property list with an array at its root, so parsing works and only the
    // dictionary test fails.
    write(plain / "index.plist", "<?xml version=\"1.0\"?><plist version=\"1.0\"><array/></plist>");
    Ref<RVDFrameSpec> noIndex = RVDFrameSpec::makeWithBundle_isVolatile(OBBundle::bundleWithPath(plain.string()), false);
    ASSERT_TRUE(noIndex);
    EXPECT_FALSE(noIndex->p_infoDictionary());
    EXPECT_FALSE(noIndex->p_imageDataForKey("corner"));
    EXPECT_FALSE(RVDFrameSpec::makeWithBundle_isVolatile(nullptr, false));
}

TEST(RVDFrameSpec, TheEnginesOwnFramesByName) {
    ASSERT_TRUE(RVDFrameSpec::frameSpecWithName("Chrome"));
    EXPECT_GT(RVDFrameSpec::frameSpecWithName("Chrome")->artWidth(), 0);
    // Names outside the table, the empty one included, give null.
    EXPECT_FALSE(RVDFrameSpec::frameSpecWithName("Nobody's"));
    EXPECT_FALSE(RVDFrameSpec::frameSpecWithName(""));
}
