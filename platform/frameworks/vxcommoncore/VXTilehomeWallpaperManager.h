#pragma once
// Keeps the home-screen wallpaper animation paused while anyone asks: each
// pauseAnimation gives a token, and the animation is paused while a token lives
// and has not been invalidated. No wallpaper is drawn here; the manager keeps the
// count, answers whether the animation is paused and posts each change.

#include "platform/core/OBObject.h"
#include "platform/frameworks/vxcommoncore/VXAssertion.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string_view>

class OBRegistry;

// Posted (object: the manager) when the animation becomes paused or runs again;
// observers ask isAnimationPaused for the state, as posts from two threads may cross.
inline constexpr std::string_view VXTilehomeWallpaperAnimationPausedDidChangeNotification =
    "VXTilehomeWallpaperAnimationPausedDidChangeNotification";

class VXTilehomeWallpaperManager;

// One pause: invalidating it, or its end, lets go of the pause exactly once.
class VXTilehomeWallpaperPause : public OBObject, public VXAssertion {
public:
    ~VXTilehomeWallpaperPause() override;
    // "invalidate"
    void invalidate() override;

    static void obRegister(OBRegistry&);

private:
    friend class VXTilehomeWallpaperManager;
    explicit VXTilehomeWallpaperPause(VXTilehomeWallpaperManager* manager) : _manager(manager) {}
    VXTilehomeWallpaperManager* _manager;  // shared, lives for the process
    std::atomic<bool> _valid{true};
};

class VXTilehomeWallpaperManager : public OBObject {
public:
    static VXTilehomeWallpaperManager* sharedManager();

    // "pauseAnimation"
    Ref<VXTilehomeWallpaperPause> pauseAnimation();
    bool isAnimationPaused() const;

    static void obRegister(OBRegistry&);

private:
    friend class VXTilehomeWallpaperPause;
    VXTilehomeWallpaperManager() = default;
    void changePauseCount(int delta);

    mutable std::mutex _lock;
    int64_t _pauseCount = 0;
};
