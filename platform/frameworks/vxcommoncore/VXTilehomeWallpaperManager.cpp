/*
 * Counts the pauses in force under a lock and posts a notification when the count leaves or
 * returns to zero. Taking a pause raises the count and hands out a token, and the token lowers it
 * again when it is invalidated or destroyed, whichever comes first.
 */
#include "platform/frameworks/vxcommoncore/VXTilehomeWallpaperManager.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(VXTilehomeWallpaperManager);
OB_REGISTERS(VXTilehomeWallpaperPause);

VXTilehomeWallpaperPause::~VXTilehomeWallpaperPause() { invalidate(); }

void VXTilehomeWallpaperPause::invalidate() {
    // The exchange lets a single caller see true, so a repeated or concurrent invalidate, or the
    // destructor after one, cannot lower the count twice.
    if (_valid.exchange(false)) _manager->changePauseCount(-1);
}

VXTilehomeWallpaperManager* VXTilehomeWallpaperManager::sharedManager() {
    // Leaked on purpose: tokens hold a plain pointer to the manager and may be destroyed late in
    // the process.
    static VXTilehomeWallpaperManager* const shared = adopt(new VXTilehomeWallpaperManager()).leak();
    return shared;
}

Ref<VXTilehomeWallpaperPause> VXTilehomeWallpaperManager::pauseAnimation() {
    changePauseCount(+1);
    return adopt(new VXTilehomeWallpaperPause(this));
}

bool VXTilehomeWallpaperManager::isAnimationPaused() const {
    std::lock_guard guard(_lock);
    return _pauseCount > 0;
}

void VXTilehomeWallpaperManager::changePauseCount(int delta) {
    bool changed;
    {
        std::lock_guard guard(_lock);
        // Only crossing zero counts as a change. Going from 0 to 1 posts and from 1 to 2 does not.
        bool wasPaused = _pauseCount > 0;
        _pauseCount += delta;
        changed = wasPaused != (_pauseCount > 0);
    }
    // Posted outside the lock, so an observer may ask or take a pause itself.
    if (changed)
        OBNotificationCenter::defaultCenter()->postNotificationName_object(
            VXTilehomeWallpaperAnimationPausedDidChangeNotification, this);
}

void VXTilehomeWallpaperManager::obRegister(OBRegistry& r) {
    r.def<VXTilehomeWallpaperManager, OBObject>("VXTilehomeWallpaperManager")
        .classMethod("sharedManager", &VXTilehomeWallpaperManager::sharedManager)
        .exposed("pauseAnimation", &VXTilehomeWallpaperManager::pauseAnimation)
        .exposed("isAnimationPaused", &VXTilehomeWallpaperManager::isAnimationPaused);
}

void VXTilehomeWallpaperPause::obRegister(OBRegistry& r) {
    r.def<VXTilehomeWallpaperPause, OBObject>("VXTilehomeWallpaperPause")
        .adopts("VXAssertion")
        .exposed("invalidate", &VXTilehomeWallpaperPause::invalidate);
}
