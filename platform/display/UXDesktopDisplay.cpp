/*
 * Shows the composed screen in an SDL window and passes SDL events to the input object or to quit.
 * A layer commit asks for a frame through the main queue; drawFrame composes the screen, copies it
 * to the window surface and, while animations run, sets a timer for the next frame. Events are
 * noticed through the connection's descriptor, postEvent or a check at the end of a frame, and all
 * of these lead to handleEvents. Queued blocks, sources and timers hold the display weakly, so
 * they do nothing once it is gone. The drawing state has no lock and belongs to the main thread.
 */
#include "platform/display/UXDesktopDisplay.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBDispatchSource.h"
#include "platform/dispatch/OBRunLoop.h"
#include "platform/dispatch/OBTimer.h"
#include "platform/display/UXDesktopInput.h"
#include "platform/ui/UXApplication.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXScreen.h"
#include "platform/ui/UXTransaction+Observing.h"
#include "platform/ui/UXTransaction.h"
#include "platform/ui/UXView.h"
#include "platform/ui/UXWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <csignal>
#include <cstdlib>
#include <wayland-client.h>

OB_REGISTERS(UXDesktopDisplay);

namespace {

Ref<OBLog> displayLog() { return OBLog::logWithSubsystem_category("com.orivane.toolkit", "display"); }

// The one display of the process, for events posted from other threads (main thread only).
Weak<UXDesktopDisplay>& current() {
    static Weak<UXDesktopDisplay> display;
    return display;
}

// Atomic because postEvent may set it from any thread while the main queue clears it.
std::atomic<bool>& handlingScheduled() {
    static std::atomic<bool> scheduled{false};
    return scheduled;
}

// The main queue handles what is queued on its next turn (once however many ask meanwhile).
void scheduleEventHandling() {
    if (handlingScheduled().exchange(true)) return;
    obDispatchAsync(obDispatchGetMainQueue(), [] {
        // Cleared before the events are handled: an event pushed during handling then schedules
        // another turn. Cleared afterwards, one that arrived just after the last poll could be
        // left waiting.
        handlingScheduled() = false;
        if (Ref<UXDesktopDisplay> display = current().lock()) display->handleEvents();
    });
}

bool hasEnvironment(const char* name) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as missing.
    return value && *value;
}

bool layerAnimates(UXLayer* layer) {
    // A hidden layer rules out its whole subtree, so animations below it do not keep frames
    // coming.
    if (!layer || layer->isHidden()) return false;
    if (!layer->animationKeys().empty()) return true;
    for (const auto& sublayer : layer->sublayers())
        if (layerAnimates(sublayer.get())) return true;
    return false;
}


// The descriptor the display connection's events arrive on; -1 when the driver has none.
int connectionDescriptor(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL checks this version before it fills in the structure, so it has to be set first.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info)) return -1;
    switch (info.subsystem) {
#if defined(SDL_VIDEO_DRIVER_X11)
    case SDL_SYSWM_X11: return ConnectionNumber(info.info.x11.display);
#endif
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
    case SDL_SYSWM_WAYLAND: return wl_display_get_fd(info.info.wl.display);
#endif
    default: return -1;
    }
}

}  // namespace

bool UXDesktopDisplay::screenAnimates() {
    for (const auto& window : UXWindow::windows())
        if (!window->isHidden() && layerAnimates(window->layer())) return true;
    UXApplication* app = UXApplication::sharedApplication();
    return app && layerAnimates(app->statusBar() ? app->statusBar()->layer() : nullptr);
}

std::optional<UXDesktopDisplayOptions> UXDesktopDisplay::optionsFromArguments(const std::vector<std::string>& arguments,
                                                                             std::string* error) {
    UXDesktopDisplayOptions options;
    // Starts at 1 because the first argument is the program's name.
    for (size_t i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--headless") {
            options.headless = true;
        } else if (arguments[i] == "--window-scale") {
            // Takes the next argument as the value and steps over it. A missing value becomes an
            // empty string and is refused below.
            const std::string value = i + 1 < arguments.size() ? arguments[++i] : std::string();
            char* end = nullptr;
            long scale = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
            // The whole string has to be a number: "3" passes, while "3x" leaves end at the x and
            // is refused. The message below spells out the limit, so it must change together with
            // maximumWindowScale.
            if (value.empty() || *end || scale < 1 || scale > maximumWindowScale) {
                if (error) *error = "--window-scale takes a whole number from 1 to 4, not \"" + value + "\"";
                return std::nullopt;
            }
            options.windowScale = int(scale);
        }
    }
    return options;
}

bool UXDesktopDisplay::wantsWindow(const UXDesktopDisplayOptions& options) {
    if (options.headless) return false;
    // A named driver is enough without a desktop session, which is how the offscreen driver gets
    // its window.
    return !options.videoDriver.empty() || hasEnvironment("DISPLAY") || hasEnvironment("WAYLAND_DISPLAY");
}

Ref<UXDesktopDisplay> UXDesktopDisplay::make(const UXDesktopDisplayOptions& options, std::string* error) {
    // The reference is weak, so a new display can be made once the previous one has been
    // destroyed.
    if (current().lock()) {
        if (error) *error = "a display is open already";
        return nullptr;
    }
    // Checked here too, since options can be filled in without going through optionsFromArguments.
    if (options.windowScale < 1 || options.windowScale > maximumWindowScale) {
        if (error) *error = "the window scale must be from 1 to 4";
        return nullptr;
    }
    Ref<UXDesktopDisplay> display = adopt(new UXDesktopDisplay());
    display->_options = options;
    // On failure openWindow has already undone its own SDL setup and left _window null, so the
    // destructor skips the SDL teardown.
    if (wantsWindow(options) && !display->openWindow(error)) return nullptr;
    current() = Weak<UXDesktopDisplay>(display.get());
    if (options.handlesTermination) display->watchTermination();
    return display;
}

// The sources of callbacks are stopped first, then the input object goes, and SDL is shut down
// last. A headless display has no window and leaves SDL alone.
UXDesktopDisplay::~UXDesktopDisplay() {
    if (_commitObserver) UXTransactionRemoveCommitObserver(_commitObserver);
    if (_frameTimer) _frameTimer->invalidate();
    if (_connectionSource) _connectionSource->cancel();
    if (_terminationSource) _terminationSource->cancel();
    _input.reset();
    if (_window) {
        SDL_DestroyWindow(_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }
}

bool UXDesktopDisplay::openWindow(std::string* error) {
    // The run loop hears SIGTERM itself; a click that focuses the window is a touch too.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The screen is composed on the CPU: the window's own framebuffer shows it, without loading a GL
    // stack (and its drivers) only to copy the image into a texture.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // The driver is chosen during initialization, so this hint must be set before
    // SDL_InitSubSystem.
    if (!_options.videoDriver.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, _options.videoDriver.c_str());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("the display cannot be opened: ") + SDL_GetError();
        return false;
    }
    GFSize points = UXScreen::mainScreen()->bounds().size;
    // Adding 0.5 rounds to the nearest pixel: 320 points at scale 2 give 640.5, cut to 640.
    _width = size_t(points.width * _options.windowScale + 0.5);
    _height = size_t(points.height * _options.windowScale + 0.5);
    _window = SDL_CreateWindow(windowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, int(_width), int(_height),
                               SDL_WINDOW_SHOWN);
    if (!_window) {
        if (error) *error = std::string("the window cannot be made: ") + SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    SDL_StartTextInput();
    _input = std::make_unique<UXDesktopInput>(_options.windowScale);
    Weak<UXDesktopDisplay> weak(this);
    // A strong reference here would keep the display alive for as long as the observer is
    // registered, and the observer is removed by the display's destructor.
    _commitObserver = UXTransactionAddCommitObserver([weak] {
        Ref<UXDesktopDisplay> self = weak.lock();
        if (self && !self->_drawing) self->scheduleFrame();
    });
    watchDisplayConnection();
    // The first frame does not wait for a commit.
    scheduleFrame();
    return true;
}

void UXDesktopDisplay::watchDisplayConnection() {
    int fd = connectionDescriptor(_window);
    if (fd < 0) return;  // offscreen: only posted events come, and they wake the loop themselves
    _connectionSource = OBDispatchSource::make(OBDispatchSourceType::Read, uintptr_t(fd), 0, obDispatchGetMainQueue());
    if (!_connectionSource) return;
    Weak<UXDesktopDisplay> weak(this);
    _connectionSource->setEventHandler([weak] {
        if (Ref<UXDesktopDisplay> self = weak.lock()) self->handleEvents();
    });
    _connectionSource->resume();
}

void UXDesktopDisplay::watchTermination() {
    // Through a dispatch source the ending runs as ordinary code on the main queue, not inside a
    // signal handler, where little may be called.
    _terminationSource = OBDispatchSource::make(OBDispatchSourceType::Signal, SIGTERM, 0, obDispatchGetMainQueue());
    if (!_terminationSource) return;
    Weak<UXDesktopDisplay> weak(this);
    _terminationSource->setEventHandler([weak] {
        displayLog()->info("SIGTERM: ending");
        if (Ref<UXDesktopDisplay> self = weak.lock()) self->quit();
    });
    _terminationSource->resume();
}

bool UXDesktopDisplay::postEvent(const SDL_Event& event) {
    // SDL_PushEvent wants a pointer it may write through, hence the copy. Just a negative result
    // is a failure; an event dropped by a filter still returns true here.
    SDL_Event copy = event;
    if (SDL_PushEvent(&copy) < 0) return false;
    scheduleEventHandling();
    return true;
}

void UXDesktopDisplay::handleEvents() {
    if (!_window) return;
    // An event may end in the quit handler, which could release the last outside reference while
    // the loop is still running.
    Ref<UXDesktopDisplay> keep(this);
    SDL_Event event;
    while (_window && SDL_PollEvent(&event)) handle(event);
}

void UXDesktopDisplay::handle(const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        quit();
        return;
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE: quit(); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
        // The button release may never reach a window that lost focus or was hidden, so the touch
        // is ended now.
        case SDL_WINDOWEVENT_MINIMIZED: _input->cancelTouch(); break;
        // The surface still holds the last frame, so it is shown again without composing.
        case SDL_WINDOWEVENT_EXPOSED: SDL_UpdateWindowSurface(_window); break;
        default: break;
        }
        return;
    default:
        _input->handle(event);
    }
}

void UXDesktopDisplay::quit() {
    // The window's close and the quit that follows it are one ending.
    if (std::exchange(_quitting, true)) return;
    if (_input) _input->cancelTouch();
    if (_quitHandler) {
        _quitHandler();
        return;
    }
    // Without an application object there is nothing to terminate, so stopping the main run loop
    // ends the program's wait.
    if (UXApplication* app = UXApplication::sharedApplication()) app->terminateWithStatus(0);
    else OBRunLoop::mainRunLoop()->stop();
}

void UXDesktopDisplay::scheduleFrame() {
    // Several commits in one turn of the main queue share a single frame.
    if (_frameScheduled || !_window) return;
    _frameScheduled = true;
    Weak<UXDesktopDisplay> weak(this);
    obDispatchAsync(obDispatchGetMainQueue(), [weak] {
        // The flag is tested again because a direct drawFrame in the meantime has already done the
        // work and cleared it.
        if (Ref<UXDesktopDisplay> self = weak.lock(); self && self->_frameScheduled) self->drawFrame();
    });
}

void UXDesktopDisplay::scheduleAnimationFrame() {
    if (_frameTimer) return;
    Weak<UXDesktopDisplay> weak(this);
    // A one-shot timer of 1/60 second, about 16.7 ms. Each frame sets the next one if something
    // still animates, so the timer stops by itself when the animations do.
    _frameTimer = OBTimer::timerWithTimeInterval_repeats_block(1 / framesPerSecond, false, [weak](OBTimer*) {
        if (Ref<UXDesktopDisplay> self = weak.lock()) self->drawFrame();
    });
    // The common modes keep animations moving while the loop runs in another mode of that set, not
    // just the default one.
    OBRunLoop::mainRunLoop()->addTimer_forMode(_frameTimer.get(), OBRunLoopCommonModes);
}

void UXDesktopDisplay::drawFrame() {
    _frameScheduled = false;
    // A frame drawn early replaces the one the timer was waiting for. When the timer itself is the
    // caller this invalidates it in mid-firing, which OBTimer::invoke allows for by holding a
    // reference.
    if (_frameTimer) std::exchange(_frameTimer, nullptr)->invalidate();
    if (!_window) return;
    // What drawing itself changes (layout, presentation copies) commits here, unheard, so
    // a frame never asks for the next one.
    _drawing = true;
    // The first flush brings pending changes into the image; the second commits what composing
    // changed while _drawing still silences the commit observer.
    UXTransaction::flush();
    Ref<UXImage> image = UXWindow::screenImage(_options.windowScale);
    UXTransaction::flush();
    _drawing = false;
    const GFImage* pixels = image ? image->gfImage().get() : nullptr;
    if (!pixels) return;
    if (pixels->width() != _width || pixels->height() != _height) {
        // The screen changed (a turn, another device): the window follows.
        _width = pixels->width();
        _height = pixels->height();
        SDL_SetWindowSize(_window, int(_width), int(_height));
    }
    // Fetched anew for each frame and after any resize, because SDL discards the old surface when
    // the window's size changes.
    SDL_Surface* surface = SDL_GetWindowSurface(_window);
    if (!surface) {
        displayLog()->error("no window surface: %s", std::string(SDL_GetError()));
        return;
    }
    // SDL's RGB888 takes four bytes a pixel with one unused, so both formats have the same pixel
    // size.
    const Uint32 format = pixels->format() == GFBitmapFormat::RGB ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888;
    // The window may not have the size asked for, so the copy is limited to what both hold: a 960
    // pixel wide image on a 640 pixel wide surface copies 640.
    const int w = int(std::min<size_t>(_width, size_t(surface->w))), h = int(std::min<size_t>(_height, size_t(surface->h)));
    if (SDL_LockSurface(surface) == 0) {
        SDL_ConvertPixels(w, h, format, pixels->bytes(), int(pixels->bytesPerRow()), surface->format->format,
                          surface->pixels, surface->pitch);
        SDL_UnlockSurface(surface);
    }
    SDL_UpdateWindowSurface(_window);
    ++_frames;
    if (screenAnimates()) scheduleAnimationFrame();
    // Presenting may have read events off the connection into the client's queue, where the
    // descriptor no longer shows them.
    SDL_PumpEvents();
    // With a null buffer the call counts the queued events without removing them. They are handled
    // on a later turn of the main queue, not from inside the drawing.
    if (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) scheduleEventHandling();
}

// Reads back the window surface, not the composed image, so the result includes the conversion and
// any clipping done by drawFrame.
Ref<GFImage> UXDesktopDisplay::shownImage() const {
    if (!_window) return nullptr;
    SDL_Surface* surface = SDL_GetWindowSurface(_window);
    if (!surface) return nullptr;
    // Four bytes for each pixel, matching the row length of w * 4 passed below.
    std::vector<uint8_t> bytes(size_t(surface->w) * surface->h * 4);
    if (SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_RGB888, bytes.data(), surface->w * 4) != 0)
        return nullptr;
    return GFImage::makeWithPixels(size_t(surface->w), size_t(surface->h), GFBitmapFormat::RGB, bytes.data(),
                                   size_t(surface->w) * 4, _options.windowScale);
}

void UXDesktopDisplay::obRegister(OBRegistry& r) { r.def<UXDesktopDisplay, OBObject>("UXDesktopDisplay").factory({}); }
