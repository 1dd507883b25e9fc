/*
 * Checks storyboards from registration to controller, with small scenes whose builders make a view
 * and a titled controller. SetUp registers the scenes once, and the tests then tell controllers
 * apart by title and count how often each was awoken.
 */
#include "platform/ui/UXStoryboard.h"

#include "platform/core/OBException.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXViewController.h"

namespace {

// A scene's controller: it learns it was awoken from its storyboard.
class TSceneController : public UXViewController {
public:
    TSceneController() = default;
    int awoken = 0;
    void awakeFromNib() { ++awoken; }
};

// The title is captured by value because the builder outlives this call. The plain view stands
// before the controller on purpose: instantiateScene has to skip it to find the controller.
UXNib::Builder scene(std::string title) {
    return [title](OBObject*, const OBDictionary&) {
        Ref<TSceneController> vc = UXViewController::makeController<TSceneController>();
        vc->setTitle(title);
        return UXNibContents{{Ref<OBObject>(UXView::make()), vc}, {}};
    };
}

class UXStoryboardTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // SetUp runs before each test but the registries last as long as the process, so the
        // static initialiser registers once. "Sheets" gets no initial scene, which the null case
        // below relies on.
        static bool once = [] {
            OBRegistry::shared()
                .def<TSceneController, UXViewController>("TSceneController")
                .exposed("awakeFromNib", &TSceneController::awakeFromNib);
            UXStoryboard::registerScene("Audiobook", "nowPlaying", scene("Now Playing"), true);
            UXStoryboard::registerScene("Audiobook", "tocVC", scene("Chapters"));
            UXStoryboard::registerScene("Audiobook", "sleepVC", scene("Sleep"));
            UXStoryboard::registerScene("LaunchScreen", "launch", scene("Launch"), true);
            UXStoryboard::registerScene("Sheets", "only", scene("Only"));
            return true;
        }();
        (void)once;
    }
};

}  // namespace

TEST_F(UXStoryboardTest, TheInitialControllerAndControllersByIdentifier) {
    Ref<UXStoryboard> audiobook = UXStoryboard::storyboardWithName_bundle("Audiobook", nullptr);
    ASSERT_TRUE(audiobook);
    Ref<UXViewController> initial = audiobook->instantiateInitialViewController();
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->title(), "Now Playing");
    EXPECT_EQ(initial->storyboard(), audiobook.get());
    // Exactly one awakening: the nib reaches awakeFromNib through the selector exposed in SetUp,
    // and instantiateScene must not send it again.
    EXPECT_EQ(obCast<TSceneController>(initial)->awoken, 1);
    Ref<UXViewController> toc = audiobook->instantiateViewControllerWithIdentifier("tocVC");
    EXPECT_EQ(toc->title(), "Chapters");
    EXPECT_NE(audiobook->instantiateViewControllerWithIdentifier("tocVC"), toc);  // a new one each time

    Ref<UXStoryboard> launch = UXStoryboard::storyboardWithName_bundle("LaunchScreen", nullptr);
    ASSERT_TRUE(launch);
    EXPECT_EQ(launch->instantiateInitialViewController()->title(), "Launch");
    // "Sheets" is found since it has a scene, yet none is marked initial, so the result is null
    // and nothing is raised.
    EXPECT_FALSE(UXStoryboard::storyboardWithName_bundle("Sheets", nullptr)->instantiateInitialViewController());
}

TEST_F(UXStoryboardTest, UnknownNamesAndIdentifiers) {
    EXPECT_FALSE(UXStoryboard::storyboardWithName_bundle("Missing", nullptr));
    Ref<UXStoryboard> audiobook = UXStoryboard::storyboardWithName_bundle("Audiobook", nullptr);
    try {
        audiobook->instantiateViewControllerWithIdentifier("playbackRateVC");
        // Reached only when the call above returns; the handler then checks that the reason names
        // the identifier asked for.
        ADD_FAILURE() << "no exception";
    } catch (const OBException& e) {
        EXPECT_EQ(e.name(), "OBInvalidArgumentException");
        EXPECT_NE(e.reason().find("playbackRateVC"), std::string::npos);
    }
}
