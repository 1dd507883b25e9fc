/*
 * Checks which source URLs a scene info keeps and what it holds when nothing is set. The fixture
 * lays out a book folder and a sibling folder outside it, then opens the book on a context that
 * the infos share. The first test runs a table of URLs through the factory and compares the kept
 * URL with the reported assertion; the second reads the defaults and the registered layout and rep
 * classes.
 */
#include "app/textbook/widgets/scene/HXWSceneInfo.h"

#include "app/textbook/widgets/scene/HXWSceneLayout.h"
#include "app/textbook/widgets/scene/HXWSceneTesting.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"
#include "platform/ui/UXTesting.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace hxwscenetest;

namespace {

class HXWSceneInfoTest : public UXToolkitTest {
protected:
    void SetUp() override {
        folder = root.path() + "/book";
        outside = root.path() + "/elsewhere";
        // create_directories also makes the parents, so the book folder itself exists before
        // makeBook is given its path.
        std::filesystem::create_directories(folder + "/scenes");
        std::filesystem::create_directories(outside);
        context = RVPObjectContext::make();
        book = makeBook(context.get(), folder);
    }
    Ref<HXWSceneInfo> infoFor(OBURL* url) {
        return HXWSceneInfo::makeWithContext_geometry_sourceURL_stageColor(context.get(), RVDInfoGeometry::make(), url, nullptr);
    }
    std::string folder, outside;
    Ref<RVPObjectContext> context;
    Ref<HXDocumentRoot> book;
};

}  // namespace

// Scene files are book data: only a regular file inside the open book's package is kept.
TEST_F(HXWSceneInfoTest, OnlyARegularFileOfTheBooksPackageIsKept) {
    // Both files really exist, so a rejected one fails for where it lies and not for being absent.
    const std::string inside = writeBoxWithCamera(folder + "/scenes", "box");
    const std::string away = writeBoxWithCamera(outside, "away");
    // The link's own path lies inside the package while its target does not, so a check on the
    // path text alone would wrongly keep it.
    std::filesystem::create_symlink(away, folder + "/scenes/link.gltf");
    struct Case {
        std::string name;
        Ref<OBURL> url;
        bool kept;
    } cases[] = {
        {"inside", OBURL::fileURLWithPath(inside), true},
        {"dot-dot back in", OBURL::fileURLWithPath(folder + "/scenes/../scenes/box.gltf"), true},
        {"outside", OBURL::fileURLWithPath(away), false},
        {"dot-dot out", OBURL::fileURLWithPath(folder + "/../elsewhere/away.gltf"), false},
        {"a link out", OBURL::fileURLWithPath(folder + "/scenes/link.gltf"), false},
        {"a folder", OBURL::fileURLWithPath_isDirectory(folder + "/scenes", true), false},
        {"missing", OBURL::fileURLWithPath(folder + "/scenes/none.gltf"), false},
        {"remote", OBURL::URLWithString("https://example.invalid/box.gltf"), false},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps a report from an earlier URL from satisfying this
        // one.
        OBAssertionCapture capture;
        Ref<HXWSceneInfo> info = infoFor(c.url.get());
        EXPECT_EQ(info->sourceURL() != nullptr, c.kept) << c.name;
        EXPECT_EQ(capture.contains("Invalid sourceURL for widget"), !c.kept) << c.name;
    }
}

TEST_F(HXWSceneInfoTest, DefaultsAndClasses) {
    Ref<HXWSceneInfo> info = HXWSceneInfo::makeWithContext_geometry(context.get(), RVDInfoGeometry::make());
    EXPECT_FALSE(info->sourceURL());
    ASSERT_TRUE(info->stageColor());
    EXPECT_EQ(info->stageColor()->alphaComponent(), 0);  // clear
    EXPECT_EQ(info->idleAnimationBehavior(), 0);
    EXPECT_EQ(info->rotationConstraints(), 0);
    ASSERT_TRUE(info->layoutClass());
    EXPECT_EQ(info->layoutClass()->name(), "HXWSceneLayout");
    ASSERT_TRUE(info->repClass());
    EXPECT_EQ(info->repClass()->name(), "HXWSceneRep");
}
