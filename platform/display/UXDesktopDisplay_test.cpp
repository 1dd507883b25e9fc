/*
 * Checks the desktop display through SDL's offscreen driver, and once against a real X server.
 * Tests build a red window, open the display over it, change something and pump the main queue,
 * then compare frame counts, pixels or the number of quits. Events are posted as SDL events and
 * take effect while the queue is pumped. A second display is refused while one is open, so a test
 * that opens another drops the first beforehand.
 */
#include "platform/display/UXDesktopDisplay.h"

#include "platform/core/OBRuntime.h"
#include "platform/testing/OBTestProcess.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTouch.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTesting.h"

#include <SDL.h>

#include <csignal>
#include <cstdlib>

namespace {

class UXDesktopDisplayTest : public UXToolkitTest {
protected:
    // The window fills the screen with opaque red, which gives every test a known pixel, 0xff0000,
    // to find in the shown image.
    void SetUp() override {
        window = makeVisibleWindow(UXScreen::mainScreen()->bounds().size);
        window->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(1, 0, 0, 1));
    }
    void TearDown() override {
        // The fixture's reference goes before the toolkit is torn down, so the display does not
        // outlive what the toolkit set up for it.
        display = nullptr;
        UXToolkitTest::TearDown();
    }
    Ref<UXDesktopDisplay> open(int scale = 1, bool handlesTermination = false, const char* driver = "offscreen") {
        UXDesktopDisplayOptions options;
        options.videoDriver = driver;
        options.windowScale = scale;
        options.handlesTermination = handlesTermination;
        std::string error;
        display = UXDesktopDisplay::make(options, &error);
        EXPECT_TRUE(display) << error;
        // The handler writes to the fixture, so the display must not call it after the fixture is
        // gone; TearDown lets the display go before that.
        if (display) display->setQuitHandler([this] { ++quits; });
        // Draining lets the first frame be drawn before the test starts counting: after open() the
        // frame count is already 1.
        OBTestPump::drain();
        return display;
    }
    static void post(Uint32 type, Uint8 windowEvent = 0) {
        // Zeroing the event leaves the fields not set here at 0. The window event byte matters
        // only when the type is SDL_WINDOWEVENT.
        SDL_Event e{};
        e.type = type;
        e.window.event = windowEvent;
        // A failed assertion here leaves this helper, not the calling test, which goes on with the
        // failure recorded.
        ASSERT_TRUE(UXDesktopDisplay::postEvent(e));
    }
    Ref<UXWindow> window;
    Ref<UXDesktopDisplay> display;
    int quits = 0;
};

// Restores an environment variable when the test ends.
class TEnvironment {
public:
    TEnvironment(const char* name, const char* value) : _name(name) {
        // The old value is copied because the pointer getenv returns may stop being valid once
        // setenv changes the variable.
        if (const char* old = std::getenv(name)) _old = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    // A variable that was unset is unset again instead of being left empty; the empty optional
    // tells the two apart.
    ~TEnvironment() { _old ? setenv(_name, _old->c_str(), 1) : unsetenv(_name); }

private:
    // Held as a bare pointer, so the name must outlive this object; the tests pass string
    // literals.
    const char* _name;
    std::optional<std::string> _old;
};

// A view that counts the touches it sees end.
class TTapView : public UXView {
public:
    TTapView() = default;
    std::vector<GFPoint> ended;
    // Takes the first touch of the set, with its place in the view's own points.
    void impl_ended(const UXTouchSet& t, UXEvent*) { ended.push_back(t[0]->locationInView(this)); }
};

}  // namespace

// Scales 1 to 4 are taken; 0, 5, -1, a number with a tail such as 2x, and a missing value are
// refused with an error that names the option. Arguments such as --root and --describe do not stop
// the parse.
TEST(UXDesktopDisplayOptions, ReadFromTheProgramsArguments) {
    struct Case {
        std::vector<std::string> arguments;
        bool valid;
        bool headless;
        int scale;
    } cases[] = {
        {{"folians"}, true, false, 1},
        {{"folians", "--headless", "--root", "/tmp/r"}, true, true, 1},
        {{"folians", "--window-scale", "3", "--describe"}, true, false, 3},
        {{"folians", "--window-scale", "4"}, true, false, 4},
        {{"folians", "--window-scale", "0"}, false, false, 0},
        {{"folians", "--window-scale", "5"}, false, false, 0},
        {{"folians", "--window-scale", "2x"}, false, false, 0},
        {{"folians", "--window-scale", "-1"}, false, false, 0},
        {{"folians", "--window-scale"}, false, false, 0},
    };
    for (const Case& c : cases) {
        std::string error;
        auto options = UXDesktopDisplay::optionsFromArguments(c.arguments, &error);
        // This must be an assertion that stops the test, since the accepted cases dereference the
        // options below.
        ASSERT_EQ(options.has_value(), c.valid) << c.arguments.back();
        // A refused case has no options to look at, so its headless and scale columns are never
        // read.
        if (!c.valid) {
            EXPECT_NE(error.find("--window-scale"), std::string::npos);
            continue;
        }
        EXPECT_EQ(options->headless, c.headless);
        EXPECT_EQ(options->windowScale, c.scale);
    }
}

// Either variable is enough to ask for a window, an empty one counts as unset, and the headless
// option wins even when both name a desktop.
TEST(UXDesktopDisplayOptions, HeadlessWithoutADesktopOrWhenAsked) {
    struct Case {
        const char* display;
        const char* wayland;
        bool headless;
        bool wantsWindow;
    } cases[] = {
        {nullptr, nullptr, false, false}, {"", "", false, false},       {":99", nullptr, false, true},
        {nullptr, "wayland-0", false, true}, {":99", "wayland-0", true, false},
    };
    for (const Case& c : cases) {
        // Both objects live for one turn of the loop, so each case starts from the process's own
        // environment.
        TEnvironment x("DISPLAY", c.display), w("WAYLAND_DISPLAY", c.wayland);
        UXDesktopDisplayOptions options;
        options.headless = c.headless;
        EXPECT_EQ(UXDesktopDisplay::wantsWindow(options), c.wantsWindow) << (c.display ? c.display : "-");
    }
    // With no desktop to be found, make still succeeds: it gives a display with no image and a
    // width of 0, not an error.
    TEnvironment x("DISPLAY", nullptr), w("WAYLAND_DISPLAY", nullptr);
    Ref<UXDesktopDisplay> headless = UXDesktopDisplay::make({});
    ASSERT_TRUE(headless);
    EXPECT_TRUE(headless->isHeadless());
    EXPECT_FALSE(headless->shownImage());
    EXPECT_EQ(headless->windowWidth(), 0u);
}

TEST_F(UXDesktopDisplayTest, TheWindowShowsTheScreenAtTheWindowScale) {
    ASSERT_TRUE(open(2));
    GFSize points = UXScreen::mainScreen()->bounds().size;
    EXPECT_EQ(display->windowWidth(), size_t(points.width * 2));
    EXPECT_EQ(display->windowHeight(), size_t(points.height * 2));
    // Opening costs exactly one frame, the one drawn while open() drained.
    EXPECT_EQ(display->frameCount(), 1u);
    Ref<GFImage> shown = display->shownImage();
    ASSERT_TRUE(shown);
    // The expected picture is rendered apart from the display, at the same scale of 2, so the
    // pixel grids line up one to one.
    Ref<GFImage> screen = UXWindow::screenImage(2)->gfImage();
    ASSERT_EQ(shown->width(), screen->width());
    ASSERT_EQ(shown->height(), screen->height());
    // Samples every 37th row and 23rd column. Alpha is forced to opaque on both sides, so a
    // difference in the alpha byte alone does not fail the test.
    for (size_t y = 0; y < shown->height(); y += 37)
        for (size_t x = 0; x < shown->width(); x += 23)
            ASSERT_EQ(shown->argbAt(x, y) | 0xff000000, screen->argbAt(x, y) | 0xff000000) << x << "," << y;
    // The comparison above would also pass if both images were blank; this pins the actual colour,
    // red.
    EXPECT_EQ(shown->argbAt(10, 10) & 0xffffff, 0xff0000u);
    // A second display while one is open is refused.
    UXDesktopDisplayOptions options;
    options.videoDriver = "offscreen";
    std::string error;
    EXPECT_FALSE(UXDesktopDisplay::make(options, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(UXDesktopDisplayTest, DrawsAfterCommitsAndIsIdleOtherwise) {
    ASSERT_TRUE(open());
    uint64_t frames = display->frameCount();
    // Two seconds without a change must add no frame: drawing follows commits, not a clock that
    // always runs.
    OBTestPump::runFor(2);
    EXPECT_EQ(display->frameCount(), frames);
    EXPECT_FALSE(display->isFramePending());

    window->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(0, 0, 1, 1));
    OBTestPump::drain();
    // One change gives one frame, and after it nothing is pending.
    EXPECT_EQ(display->frameCount(), frames + 1);
    EXPECT_EQ(display->shownImage()->argbAt(5, 5) & 0xffffff, 0x0000ffu);
    EXPECT_FALSE(display->isFramePending());
}

TEST_F(UXDesktopDisplayTest, AnimationsDrawEveryFrameUntilTheyEnd) {
    ASSERT_TRUE(open());
    Ref<UXView> view = UXView::make({{0, 0}, {50, 50}});
    view->setBackgroundColor(UXColor::colorWithRed_green_blue_alpha(0, 1, 0, 1));
    window->addSubview(view.get());
    // Drawing the new view is flushed before the count is taken, so the frames counted below
    // belong to the animation.
    OBTestPump::drain();
    uint64_t before = display->frameCount();
    UXView::animateWithDuration_animations(0.5, [&] { view->setAlpha(0); });
    OBTestPump::runFor(0.25);
    EXPECT_GE(display->frameCount(), before + 10);
    EXPECT_TRUE(display->isFramePending());
    OBTestPump::runFor(0.5);
    uint64_t after = display->frameCount();
    // From before to here 0.75 seconds were run, so the ceiling is that time's frames plus two. At
    // 60 frames a second it would be 45 + 2 = 47.
    EXPECT_LE(after, before + 2 + uint64_t(0.75 * UXDesktopDisplay::framesPerSecond));
    OBTestPump::runFor(1);
    EXPECT_EQ(display->frameCount(), after);
    EXPECT_FALSE(display->isFramePending());
    // The point 5,5 lies under the green view; with its alpha at 0 the window's red shows through.
    EXPECT_EQ(display->shownImage()->argbAt(5, 5) & 0xffffff, 0xff0000u);
}

TEST_F(UXDesktopDisplayTest, ClosingTheWindowOrSigtermQuitsOnce) {
    ASSERT_TRUE(open(1, true));
    post(SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE);
    // SDL sends a quit event of its own when the last window closes, so one close can arrive as
    // two events and must still count as one quit.
    post(SDL_QUIT);
    OBTestPump::drain();
    EXPECT_EQ(quits, 1);

    // The first display has to go before the second opens, as two cannot be open at once.
    display = nullptr;
    quits = 0;
    ASSERT_TRUE(open(1, true));
    // The signal goes to the test process itself, whose default action would be to end; opening
    // with handlesTermination set is what keeps it running.
    std::raise(SIGTERM);
    EXPECT_TRUE(OBTestPump::runUntil([&] { return quits > 0; }));
    // Pumping on after the first quit gives a second, wrong one the chance to show up in the
    // count.
    OBTestPump::drain();
    EXPECT_EQ(quits, 1);
}

TEST_F(UXDesktopDisplayTest, OnAnXServerItsEventsReachTheMainQueue) {
    // The static's initialiser runs once per process, so repeating the test does not register the
    // class again.
    static bool once = [] {
        OBRegistry::shared().def<TTapView, UXView>("TTapView").dispatched("touchesEnded:withEvent:", &TTapView::impl_ended);
        return true;
    }();
    (void)once;
    // With -displayfd 1 the server picks a free display number and writes it to its standard
    // output, so reading that line also waits until it is up.
    OBTestProcess xvfb({"/usr/bin/Xvfb", "-displayfd", "1", "-screen", "0", "2048x2048x24", "-nolisten", "tcp"});
    std::string number = xvfb.readLine();
    ASSERT_FALSE(number.empty());
    // DISPLAY must name the new server before open() is called, because SDL reads it when it
    // connects.
    TEnvironment display_("DISPLAY", (":" + number).c_str());
    Ref<TTapView> view = UXView::makeWithFrame<TTapView>({{0, 0}, {200, 200}});
    window->addSubview(view.get());
    Ref<UXTextField> field = UXTextField::make({{0, 300}, {200, 31}});
    window->addSubview(field.get());
    ASSERT_TRUE(field->becomeFirstResponder());
    ASSERT_TRUE(open(2, false, "x11"));
    EXPECT_FALSE(display->isHeadless());

    // Only the connection's descriptor makes the display read events: nothing here polls it.
    auto result = OBTestProcess::run({"/usr/bin/xdotool", "search", "--sync", "--name", "^Folians$", "windowfocus",
                                      "--sync", "%1", "mousemove", "--window", "%1", "60", "100", "click", "1",
                                      "type", "--window", "%1", "ok"});
    ASSERT_EQ(result.status, 0) << result.output;
    ASSERT_TRUE(OBTestPump::runUntil([&] { return !view->ended.empty() && field->text() == "ok"; }, 20))
        << view->ended.size() << " '" << field->text() << "'";
    // The click was at pixel 60,100 of the window; divided by the scale of 2 that is the point
    // 30,50, and the view sits at the origin.
    EXPECT_EQ(view->ended[0].x, 30);
    EXPECT_EQ(view->ended[0].y, 50);
    // Closed here, while the X server's object is still in scope; TearDown would run after the
    // test's locals are gone.
    display = nullptr;
}
