/*
 * Posts SDL events to an offscreen display at scale 2 and checks what reaches a view and a text
 * field. The view writes touches and key commands into a log of strings, and each test compares
 * that log after draining the main queue. Mouse places are given in window pixels, while the log
 * holds points inside the view. Text events are posted by the tests themselves, since a made-up
 * key press brings none along.
 */
#include "platform/display/UXDesktopInput.h"

#include "platform/core/OBRuntime.h"
#include "platform/display/UXDesktopDisplay.h"
#include "platform/ui/UXKeyCommand.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/UXTesting.h"
#include "platform/ui/UXTextField.h"
#include "platform/ui/UXTouch.h"

#include <SDL.h>

namespace {

// A view that writes down its raw touches with their places, and answers key commands.
class TDesktopView : public UXView {
public:
    TDesktopView() = default;
    std::vector<std::string> log;
    std::vector<Ref<UXKeyCommand>> commands;
    void note(const char* what, const UXTouchSet& t) {
        // Takes the first touch of the set and cuts its place down to whole points for the log.
        GFPoint p = t[0]->locationInView(this);
        log.push_back(std::string(what) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
    void impl_began(const UXTouchSet& t, UXEvent*) { note("began", t); }
    void impl_moved(const UXTouchSet& t, UXEvent*) { note("moved", t); }
    void impl_ended(const UXTouchSet& t, UXEvent*) { note("ended", t); }
    void impl_cancelled(const UXTouchSet& t, UXEvent*) { note("cancelled", t); }
    std::vector<Ref<UXKeyCommand>> impl_keyCommands() { return commands; }
    // The action of the commands a test installs; it logs which input and modifiers the command
    // was made with, so a wrong match shows up in the log.
    void command(UXKeyCommand* c) {
        log.push_back("key " + c->input() + " " + std::to_string(c->modifierFlags()));
    }
};

class UXDesktopInputTest : public UXToolkitTest {
protected:
    void SetUp() override {
        // Registration is done once per process although SetUp runs for every test. It binds the
        // touch methods and keyCommands by name, so the toolkit's calls reach the view's versions.
        static bool once = [] {
            OBRegistry::shared()
                .def<TDesktopView, UXView>("TDesktopView")
                .dispatched("touchesBegan:withEvent:", &TDesktopView::impl_began)
                .dispatched("touchesMoved:withEvent:", &TDesktopView::impl_moved)
                .dispatched("touchesEnded:withEvent:", &TDesktopView::impl_ended)
                .dispatched("touchesCancelled:withEvent:", &TDesktopView::impl_cancelled)
                .dispatched("keyCommands", &TDesktopView::impl_keyCommands)
                .exposed("command:", &TDesktopView::command);
            return true;
        }();
        (void)once;
        window = makeVisibleWindow({320, 480});
        // The offset of 10,20 makes the view's points differ from the window's, so a missing
        // conversion would be noticed.
        view = UXView::makeWithFrame<TDesktopView>({{10, 20}, {200, 200}});
        window->addSubview(view.get());
        UXDesktopDisplayOptions options;
        options.videoDriver = "offscreen";
        options.windowScale = 2;
        options.handlesTermination = false;
        std::string error;
        display = UXDesktopDisplay::make(options, &error);
        ASSERT_TRUE(display) << error;
        display->setQuitHandler([] {});
        OBTestPump::drain();
    }
    void TearDown() override {
        // Closing the display cancels a touch that is still down, so it goes while the window and
        // the view still exist.
        display = nullptr;
        UXToolkitTest::TearDown();
    }
    static void mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        // Motion and button events keep their coordinates in different members of the SDL_Event
        // union, so the type decides which are filled. The zeroed device number marks an ordinary
        // mouse, not a touch screen.
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.button = button;
            e.button.x = x;
            e.button.y = y;
        }
        UXDesktopDisplay::postEvent(e);
    }
    static void windowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        UXDesktopDisplay::postEvent(e);
    }
    // Posts a key down without a key up, which the input ignores anyway.
    static void key(SDL_Keycode code, Uint16 mod = 0) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.keysym.mod = mod;
        UXDesktopDisplay::postEvent(e);
    }
    static void text(const char* t) {
        SDL_Event e{};
        e.type = SDL_TEXTINPUT;
        // SDL's event holds text in a fixed array; snprintf cuts a longer string to fit and always
        // ends it with a zero.
        std::snprintf(e.text.text, sizeof e.text.text, "%s", t);
        UXDesktopDisplay::postEvent(e);
    }
    Ref<UXWindow> window;
    Ref<TDesktopView> view;
    Ref<UXDesktopDisplay> display;
};

using Strings = std::vector<std::string>;

}  // namespace

TEST_F(UXDesktopInputTest, TheMouseIsOneTouchInPoints) {
    struct Case {
        const char* name;
        std::function<void()> events;
        Strings log;
    } cases[] = {
        {"a click",
         [] {
             // Pixel 60,80 over the scale of 2 is point 30,40 of the window; less the view's
             // origin 10,20 it is 20,20 in the log.
             mouse(SDL_MOUSEBUTTONDOWN, 60, 80);
             mouse(SDL_MOUSEBUTTONUP, 60, 80);
         },
         {"began 20,20", "ended 20,20"}},
        {"a drag; motion without a button is nothing",
         [] {
             // No button is down yet, so this motion leaves no entry.
             mouse(SDL_MOUSEMOTION, 30, 50);
             mouse(SDL_MOUSEBUTTONDOWN, 60, 80);
             mouse(SDL_MOUSEMOTION, 60, 80);  // where it came down: no move
             mouse(SDL_MOUSEMOTION, 100, 120);
             // The release is away from the last motion, so it logs a move and then the end, both
             // at 140,160 / 2 - 10,20 = 60,60.
             mouse(SDL_MOUSEBUTTONUP, 140, 160);
             mouse(SDL_MOUSEMOTION, 200, 200);
         },
         {"began 20,20", "moved 40,40", "moved 60,60", "ended 60,60"}},
        {"a release outside the window ends the touch there",
         [] {
             mouse(SDL_MOUSEBUTTONDOWN, 60, 80);
             // Neither the window's nor the view's edges clip the point: -40,2000 becomes -20,1000
             // in the window and -30,980 in the view.
             mouse(SDL_MOUSEBUTTONUP, -40, 2000);
         },
         {"began 20,20", "moved -30,980", "ended -30,980"}},
        {"losing focus cancels; the release after it is nothing",
         [] {
             mouse(SDL_MOUSEBUTTONDOWN, 60, 80);
             windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
             // The cancel has already emptied the finger, so this release finds no touch to end.
             mouse(SDL_MOUSEBUTTONUP, 60, 80);
         },
         {"began 20,20", "cancelled 20,20"}},
        {"other buttons touch nothing",
         [] {
             mouse(SDL_MOUSEBUTTONDOWN, 60, 80, SDL_BUTTON_RIGHT);
             mouse(SDL_MOUSEBUTTONUP, 60, 80, SDL_BUTTON_RIGHT);
         },
         {}},
    };
    for (Case& c : cases) {
        // The cases share one view and one display, so the log is emptied here, and the check at
        // the end of the loop makes sure no touch leaks into the next case.
        view->log.clear();
        c.events();
        OBTestPump::drain();
        EXPECT_EQ(view->log, c.log) << c.name;
        EXPECT_FALSE(display->input()->isTouchDown()) << c.name;
    }
}

TEST_F(UXDesktopInputTest, ClosingWhileDownCancelsTheTouch) {
    mouse(SDL_MOUSEBUTTONDOWN, 60, 80);
    // The press has to be delivered before the display closes, or there would be no touch to
    // cancel.
    OBTestPump::drain();
    ASSERT_TRUE(display->input()->isTouchDown());
    // Dropping the display takes its input along, whose destructor cancels the touch. The fixture
    // still holds the view, so the log can be read afterwards.
    display = nullptr;
    EXPECT_EQ(view->log, (Strings{"began 20,20", "cancelled 20,20"}));
}

TEST_F(UXDesktopInputTest, KeysAreAHardwareKeyboard) {
    EXPECT_TRUE(UXKeyboard::sharedKeyboard()->isHardwareKeyboardAttached());
    // The field inside the view: the view's key commands are found from the field up.
    Ref<UXTextField> field = UXTextField::make({{0, 150}, {200, 31}});
    view->addSubview(field.get());
    ASSERT_TRUE(field->becomeFirstResponder());
    // Three kinds of command: a named key alone, a named key with Shift, and a letter with
    // Control.
    view->commands = {
        UXKeyCommand::keyCommandWithInput_modifierFlags_action(std::string(UXKeyInputEscape), 0, obSel("command:")),
        UXKeyCommand::keyCommandWithInput_modifierFlags_action(std::string(UXKeyInputUpArrow), UXKeyModifierShift,
                                                               obSel("command:")),
        UXKeyCommand::keyCommandWithInput_modifierFlags_action("f", UXKeyModifierControl, obSel("command:")),
    };

    // The é is two bytes in UTF-8, so this also checks that text is not taken byte by byte.
    text("hé");
    text("llo");
    key(SDLK_BACKSPACE);
    OBTestPump::drain();
    // The two texts join to "héllo", and Backspace takes off the last letter.
    EXPECT_EQ(field->text(), "héll");

    key(SDLK_ESCAPE);
    // SDL reports the left Shift key, while the command asks for Shift from either side; the
    // modifier conversion makes them match.
    key(SDLK_UP, KMOD_LSHIFT);
    // Sent on as the lower-case "f" with Control, and it arms the input to drop the text event
    // that follows.
    key(SDLK_f, KMOD_LCTRL);
    text("f");  // what the key would type after a command is not typed
    // No command is installed for the down arrow, so it must add nothing to the log and leave the
    // text as it was.
    key(SDLK_DOWN);
    OBTestPump::drain();
    EXPECT_EQ(field->text(), "héll");
    EXPECT_EQ(view->log, (Strings{"key UXKeyInputEscape 0", "key UXKeyInputUpArrow " + std::to_string(UXKeyModifierShift),
                                  "key f " + std::to_string(UXKeyModifierControl)}));
}

TEST(UXDesktopInput, ModifierFlags) {
    EXPECT_EQ(UXDesktopInput::modifierFlags(KMOD_NONE), 0u);
    // Caps Lock is reported by this function; it is the key handling that takes it out before
    // matching commands.
    EXPECT_EQ(UXDesktopInput::modifierFlags(KMOD_RSHIFT | KMOD_CAPS), uint64_t(UXKeyModifierShift | UXKeyModifierAlphaShift));
    // Left and right keys are mixed on purpose of coverage: each side alone is enough to set its
    // flag.
    EXPECT_EQ(UXDesktopInput::modifierFlags(KMOD_LCTRL | KMOD_RALT | KMOD_LGUI),
              uint64_t(UXKeyModifierControl | UXKeyModifierAlternate | UXKeyModifierCommand));
}
