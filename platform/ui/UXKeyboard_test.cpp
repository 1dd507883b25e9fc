#include "platform/ui/UXKeyboard.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"

#include <string>
#include <vector>

namespace {

class UXKeyboardTest : public UXToolkitTest {
protected:
    struct Heard {
        std::string name;
        GFRect begin, end;
    };
    void SetUp() override {
        UXKeyboard::sharedKeyboard();  // observing the screen before it turns
        for (auto name : {UXKeyboardWillShowNotification, UXKeyboardDidShowNotification, UXKeyboardWillHideNotification,
                          UXKeyboardDidHideNotification, UXKeyboardWillChangeFrameNotification, UXKeyboardDidChangeFrameNotification})
            tokens.push_back(OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
                name, nullptr, nullptr, [this](OBNotification* n) {
                    heard.push_back({n->name(), n->userInfo()[std::string(UXKeyboardFrameBeginUserInfoKey)].template structAs<GFRect>(),
                                     n->userInfo()[std::string(UXKeyboardFrameEndUserInfoKey)].template structAs<GFRect>()});
                }));
    }
    void TearDown() override {
        for (auto& t : tokens) OBNotificationCenter::defaultCenter()->removeObserver(t.get());
        UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
        UXToolkitTest::TearDown();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) out.push_back(h.name);
        return out;
    }
    std::vector<Ref<OBObject>> tokens;
    std::vector<Heard> heard;
};

using Strings = std::vector<std::string>;

}  // namespace

// Showing, turning with the screen while up, and hiding each move the frame: the change-frame notices wrap the
// show and hide ones and carry where the keyboard starts and ends.
TEST_F(UXKeyboardTest, EveryMoveOfTheFrameIsPostedWithWhereItStartsAndEnds) {
    Ref<UXWindow> window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
    Ref<UXTextField> field = UXTextField::make({{10, 10}, {200, 30}});
    window->addSubview(field.get());
    UXKeyboard* keyboard = UXKeyboard::sharedKeyboard();

    ASSERT_TRUE(field->becomeFirstResponder());
    OBTestPump::runFor(0.3);
    const GFRect portrait = keyboard->frame();
    EXPECT_EQ(names(), (Strings{"UXKeyboardWillChangeFrameNotification", "UXKeyboardWillShowNotification", "UXKeyboardDidShowNotification",
                                "UXKeyboardDidChangeFrameNotification"}));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].end, portrait);
    EXPECT_GE(heard[0].begin.origin.y, UXScreen::mainScreen()->bounds().size.height) << "from below the screen";

    heard.clear();
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeLeft);
    OBTestPump::runFor(0.3);
    const GFRect landscape = keyboard->frame();
    ASSERT_NE(landscape, portrait);
    EXPECT_EQ(names(), (Strings{"UXKeyboardWillChangeFrameNotification", "UXKeyboardDidChangeFrameNotification"}));
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].begin, portrait);
    EXPECT_EQ(heard[0].end, landscape);
    EXPECT_EQ(heard[0].end.origin.y + heard[0].end.size.height, UXScreen::mainScreen()->bounds().size.height) << "on the new bottom edge";
    ASSERT_TRUE(keyboard->hostView());
    EXPECT_EQ(keyboard->hostView()->frame(), landscape) << "the keys stand where the keyboard is";
    // A turn that keeps the size (landscape to landscape) moves nothing.
    heard.clear();
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationLandscapeRight);
    OBTestPump::runFor(0.3);
    EXPECT_TRUE(heard.empty());

    field->resignFirstResponder();
    OBTestPump::runFor(0.3);
    EXPECT_EQ(names(), (Strings{"UXKeyboardWillChangeFrameNotification", "UXKeyboardWillHideNotification", "UXKeyboardDidHideNotification",
                                "UXKeyboardDidChangeFrameNotification"}));
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard[0].begin, landscape);
    EXPECT_GE(heard[0].end.origin.y, UXScreen::mainScreen()->bounds().size.height);
    // Hidden, a turn posts nothing.
    heard.clear();
    UXScreen::mainScreen()->setInterfaceOrientation(UXInterfaceOrientationPortrait);
    EXPECT_TRUE(heard.empty());
}
