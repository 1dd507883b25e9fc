/*
 * Checks the package frame against a small book folder opened through the archive, with one bundle
 * at "OPS/frames/Oak" and one image outside it. The cases cover lookup by key, paths that leave
 * the bundle, an index that is no dictionary, and creation through PFXGraphicStyle.
 */
#include "app/import/styles/PFXFrameSpec.h"

#include "app/import/styles/PFXGraphicStyle.h"
#include "app/import/styles/PFXStylesTesting.h"
#include "platform/core/OBBundle.h"

#include <gtest/gtest.h>

namespace {

// "up" leads to "OPS/frames/x.png", an entry that does exist in the package, so a null result
// shows the path was refused and not merely missing. "artWidth" gives the index a value that is no
// image name.
const char* kIndex = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict><key>corner</key><string>art/c.png</string><key>up</key><string>../x.png</string>
<key>root</key><string>/etc/passwd</string><key>artWidth</key><real>14</real></dict></plist>)";

// A bundle at "OPS/frames/Oak" of a package folder read through the real archive.
struct Bundle {
    pfxstyles::Package package;
    explicit Bundle(const char* index)
        : package({{"OPS/frames/Oak/index.plist", index}, {"OPS/frames/Oak/art/c.png", "PNGBYTES"},
                   {"OPS/frames/x.png", "OUTSIDE"}}) {}
    Ref<PFXFrameSpec> spec() {
        Ref<OBBundle> bundle = OBBundle::bundleWithPath(package.folder + "/OPS/frames/Oak");
        // The base path repeats the bundle's folder relative to the package, because archive
        // entries are looked up by that path.
        return PFXFrameSpec::makeWithBundle_basePath_readerState_isVolatile(bundle, "OPS/frames/Oak",
                                                                            package.state.get(), true);
    }
};

TEST(PFXFrameSpec, ImagesComeFromThePackageByKeyAndStayInTheBundle) {
    Bundle b(kIndex);
    Ref<PFXFrameSpec> spec = b.spec();
    ASSERT_TRUE(spec);
    EXPECT_EQ(spec->frameName(), "Oak");
    ASSERT_TRUE(spec->p_infoDictionary());
    // Null bytes mean that no image is expected for the key.
    struct Case { const char* key; const char* bytes; };
    const Case cases[] = {{"corner", "PNGBYTES"}, {"up", nullptr}, {"root", nullptr}, {"missing", nullptr}};
    for (const Case& c : cases) {
        Ref<RVPData> data = spec->p_imageDataForKey(c.key);
        if (!c.bytes) {
            EXPECT_FALSE(data) << c.key;
            continue;
        }
        ASSERT_TRUE(data) << c.key;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->data().bytes()), data->data().length()), c.bytes);
    }
    // The bundle's own folder prefix is taken off a resource path.
    EXPECT_EQ(spec->p_documentURIForResourcePath(b.package.folder + "/OPS/frames/Oak/art/c.png"),
              std::optional<std::string>("OPS/frames/Oak/art/c.png"));
    EXPECT_EQ(spec->p_documentURIForResourcePath("../../x"), std::nullopt);
}

// The frame itself is still made with a bad index; the failure shows only when the index or an
// image is asked for.
TEST(PFXFrameSpec, AnIndexThatIsNoDictionaryGivesNone) {
    const char* indexes[] = {"<plist version=\"1.0\"><array/></plist>", "not a list", ""};
    for (const char* index : indexes) {
        Bundle b(index);
        Ref<PFXFrameSpec> spec = b.spec();
        ASSERT_TRUE(spec) << index;
        EXPECT_FALSE(spec->p_infoDictionary()) << index;
        EXPECT_FALSE(spec->p_imageDataForKey("corner")) << index;
    }
}

TEST(PFXFrameSpec, TheGraphicStyleMakesOneForABundleOfTheBook) {
    Bundle b(kIndex);
    b.package.state->switchToOrientation(0);
    Ref<RVDFrameSpec> spec = PFXGraphicStyle::frameSpecWithUri_contentState("frames/Oak", b.package.state.get());
    // The cast tells the package reader, found by class name at run time, from the plain engine
    // frame that is the fallback.
    EXPECT_TRUE(dynamic_cast<PFXFrameSpec*>(spec.get()));
    EXPECT_FALSE(PFXGraphicStyle::frameSpecWithUri_contentState("../../etc", b.package.state.get()));
}

}  // namespace
