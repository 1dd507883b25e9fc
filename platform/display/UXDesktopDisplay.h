#pragma once
// The screen on a desktop: a window showing what the screen composes, sized in
// points times a whole window scale, drawn again after every layer commit and
// at 60 frames a second while animations run, idle otherwise. Its events come
// to the main run loop (the display connection's descriptor wakes it, no
// busy wait): the mouse becomes touches of the key window, the keyboard a
// hardware keyboard (UXDesktopInput). Closing the window or SIGTERM ends the
// application (its delegate hears that it terminates; status 0).
//
// Headless, with --headless or without a desktop to show on (neither DISPLAY
// nor WAYLAND_DISPLAY), there is no window: only SIGTERM is heard.

#include "platform/core/OBObject.h"
#include "platform/draw/GFImage.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class OBDispatchSource;
class OBRegistry;
class OBTimer;
class UXDesktopInput;
union SDL_Event;
struct SDL_Window;

struct UXDesktopDisplayOptions {
    bool headless = false;
    // Window pixels per point, 1 to 4.
    int windowScale = 1;
    // The video driver to use ("offscreen" in tests); empty for the desktop's.
    std::string videoDriver;
    // Whether SIGTERM ends the application (off in tests that share a process).
    bool handlesTermination = true;
};

class UXDesktopDisplay : public OBObject {
public:
    static constexpr int maximumWindowScale = 4;
    static constexpr double framesPerSecond = 60;
    static constexpr const char* windowTitle = "Folians";

    // The display options among the program's arguments ("--headless", "--window-scale N"); the
    // rest are the program's own and left alone. Null with a reason for a bad scale.
    static std::optional<UXDesktopDisplayOptions> optionsFromArguments(const std::vector<std::string>& arguments,
                                                                      std::string* error);
    // Whether a window is wanted: not headless, and a video driver given or a desktop to show on.
    static bool wantsWindow(const UXDesktopDisplayOptions& options);

    // A window when wanted, else a headless display; null with a reason when the window
    // cannot be opened. One display at a time.
    static Ref<UXDesktopDisplay> make(const UXDesktopDisplayOptions& options, std::string* error = nullptr);
    ~UXDesktopDisplay() override;

    bool isHeadless() const noexcept { return _window == nullptr; }
    int windowScale() const noexcept { return _options.windowScale; }
    // The window's size in pixels; zero when headless.
    size_t windowWidth() const noexcept { return _width; }
    size_t windowHeight() const noexcept { return _height; }

    // Runs instead of ending the application when the window closes or SIGTERM comes; by default
    // the shared application terminates with status 0.
    void setQuitHandler(std::function<void()> handler) { _quitHandler = std::move(handler); }

    // Puts an event in the display's queue from any thread; the main run loop handles it.
    static bool postEvent(const SDL_Event& event);
    // Handles what is queued now (the main run loop does this when events come).
    void handleEvents();

    // Frames drawn so far, and what the window shows now (null when headless).
    uint64_t frameCount() const noexcept { return _frames; }
    Ref<GFImage> shownImage() const;
    // Whether a frame is due (a commit came, or animations run).
    bool isFramePending() const noexcept { return _frameScheduled || _frameTimer != nullptr; }
    // Draws now, whatever is due.
    void drawFrame();
    // Whether anything on the screen (its windows, the status bar) runs an animation, so the next frame differs.
    static bool screenAnimates();

    UXDesktopInput* input() const noexcept { return _input.get(); }

    static void obRegister(OBRegistry&);

private:
    UXDesktopDisplay() = default;
    bool openWindow(std::string* error);
    void watchDisplayConnection();
    void watchTermination();
    void scheduleFrame();
    void scheduleAnimationFrame();
    void handle(const SDL_Event& event);
    void quit();

    UXDesktopDisplayOptions _options;
    SDL_Window* _window = nullptr;
    size_t _width = 0, _height = 0;
    std::unique_ptr<UXDesktopInput> _input;
    std::function<void()> _quitHandler;
    uint64_t _commitObserver = 0;
    bool _frameScheduled = false;
    Ref<OBTimer> _frameTimer;
    Ref<OBDispatchSource> _connectionSource;
    Ref<OBDispatchSource> _terminationSource;
    uint64_t _frames = 0;
    bool _quitting = false;
    bool _drawing = false;
};
