/*
 * Chooses the engine that plays a URL: the fake one by scheme or by process switch, else whatever
 * a registered factory makes.
 */
#include "OBPlaybackEngine.h"

#include "platform/core/OBRuntime.h"
#include "platform/media/OBFakePlaybackEngine.h"
#include "platform/core/OBURL.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>

OB_REGISTERS(OBPlaybackEngine);

namespace {

struct Factories {
    std::mutex lock;
    OBPlaybackEngine::Factory real;
};

Factories& factories() {
    // Allocated once and never deleted, so the lock and the factory stay usable during static
    // destruction.
    static Factories* f = new Factories;
    return *f;
}

std::atomic<int>& fakeSwitch() {
    static std::atomic<int> on{-1};  // -1: not set, read from the environment
    return on;
}

}  // namespace

void OBPlaybackEngine::setRealEngineFactory(Factory factory) {
    std::lock_guard g(factories().lock);
    factories().real = std::move(factory);
}

void OBPlaybackEngine::setUsesFakeEngine(bool on) { fakeSwitch() = on ? 1 : 0; }

bool OBPlaybackEngine::usesFakeEngine() {
    int on = fakeSwitch();
    // An explicit setting wins over the environment. While there is none, the variable is read on
    // each call, and only the exact value "fake" turns the switch on.
    if (on < 0) {
        const char* env = std::getenv("VYN_MEDIA_ENGINE");
        on = env && std::strcmp(env, "fake") == 0 ? 1 : 0;
    }
    return on == 1;
}

bool OBPlaybackEngine::isFakeURL(const OBURL& url) { return url.scheme().value_or("") == "vyn-fake-media"; }

Ref<OBPlaybackEngine> OBPlaybackEngine::engineForURL(const OBURL& url) {
    if (isFakeURL(url) || usesFakeEngine()) return OBFakePlaybackEngine::makeForURL(url);
    Factory real;
    {
        // The factory is copied under the lock and called outside it, so it may take its time or
        // register another one.
        std::lock_guard g(factories().lock);
        real = factories().real;
    }
    return real ? real(url) : nullptr;
}

void OBPlaybackEngine::obRegister(OBRegistry& r) { r.def<OBPlaybackEngine, OBObject>("OBPlaybackEngine").factory(nullptr); }
