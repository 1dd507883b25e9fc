/*
 * Follows the keyboard through showing, a turn of the screen, and hiding, and checks the order and
 * frames of what it posts. The fixture listens to all six keyboard notifications and stores each
 * as a Post. The test clears that list between steps and runs the loop for one animation duration,
 * so that each did notification has arrived before the names are compared.
 */
#include "platform/ui/UXKeyboard.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"

namespace {

// A notification cut down to its name and two frames, copied out so that it can be compared after
// the notification itself is gone.
struct Post {
    std::string name;
    GFRect begin, end;
};

class UXKeyboardTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // The screen is shared between tests, so its orientation is set before the window is made
        // and put back in TearDown.
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        window = makeVisibleWindow({320, 480});
        field = UXTextField::make({{10, 10}, {300, 31}});
        window->addSubview(field.get());
        for (auto name : {UXKeyboardWillShowNotification, UXKeyboardDidShowNotification, UXKeyboardWillHideNotification,
                          UXKeyboardDidHideNotification, UXKeyboardWillChangeFrameNotification,
                          UXKeyboardDidChangeFrameNotification})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this](OBNotification* n) {
                    auto frame = [&](std::string_view key) { return n->userInfo()[std::string(key)].template structAs<GFRect>(); };
                    posts.push_back({n->name(), frame(UXKeyboardFrameBeginUserInfoKey), frame(UXKeyboardFrameEndUserInfoKey)});
                }));
    }
    void TearDown() override {
        // The shared keyboard outlives the test, so it has to be put down here. Resigning only
        // queues the hide, and running the loop lets it and its timer finish while the field and
        // observers still exist.
        field->resignFirstResponder();
        OBTestPump::runFor(UXKeyboard::animationDuration);
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
        UXToolkitTest::TearDown();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Post& p : posts) out.push_back(p.name);
        return out;
    }
    Ref<UXWindow> window;
    Ref<UXTextField> field;
    std::vector<Ref<OBObject>> tokens;
    std::vector<Post> posts;
};

using Strings = std::vector<std::string>;

}  // namespace

// Showing and hiding each come with a frame change around them; a turn of the screen while the keyboard is up
// moves it to the new bottom edge and announces only the frame change.
TEST_F(UXKeyboardTest, EveryMoveOfTheKeyboardAnnouncesItsFrameChange) {
    field->becomeFirstResponder();
    OBTestPump::runFor(UXKeyboard::animationDuration);
    // The change-frame pair encloses the show pair: its will comes first and its did last, both
    // did ones from the same timer.
    EXPECT_EQ(names(), (Strings{"UXKeyboardWillChangeFrameNotification", "UXKeyboardWillShowNotification",
                                "UXKeyboardDidShowNotification", "UXKeyboardDidChangeFrameNotification"}));
    const GFRect portrait = UXKeyboard::sharedKeyboard()->frame();
    // The first post already carries the final frame, before any time has passed.
    EXPECT_TRUE(GFRectEqualToRect(posts.front().end, portrait));

    posts.clear();
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    OBTestPump::runFor(UXKeyboard::animationDuration);
    EXPECT_EQ(names(), (Strings{"UXKeyboardWillChangeFrameNotification", "UXKeyboardDidChangeFrameNotification"}));
    const GFRect landscape = UXKeyboard::sharedKeyboard()->frame();
    const GFSize screen = UXScreen::mainScreen()->bounds().size;
    EXPECT_TRUE(GFRectEqualToRect(landscape, GFRectMake(0, screen.height - UXKeyboard::height(), screen.width, UXKeyboard::height())));
    // Without this, a keyboard that had not moved could still satisfy the checks on its begin and
    // end frames.
    EXPECT_FALSE(GFRectEqualToRect(landscape, portrait));
    ASSERT_FALSE(posts.empty());
    EXPECT_TRUE(GFRectEqualToRect(posts.front().begin, portrait));
    EXPECT_TRUE(GFRectEqualToRect(posts.front().end, landscape));
    EXPECT_TRUE(GFRectEqualToRect(UXKeyboard::sharedKeyboard()->hostView()->frame(), landscape)) << "its keys go with it";

    posts.clear();
    // No other text input takes over, so the hide queued for the next turn goes through.
    field->resignFirstResponder();
    OBTestPump::runFor(UXKeyboard::animationDuration);
    EXPECT_EQ(names(), (Strings{"UXKeyboardWillChangeFrameNotification", "UXKeyboardWillHideNotification",
                                "UXKeyboardDidHideNotification", "UXKeyboardDidChangeFrameNotification"}));
    posts.clear();
    // Turning back with the keyboard down must post nothing, as screenDidChangeMode() returns at
    // once when it is not visible.
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    OBTestPump::runFor(UXKeyboard::animationDuration);
    EXPECT_TRUE(posts.empty()) << "a hidden keyboard does not move";
}
