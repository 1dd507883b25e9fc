#pragma once
// What the library services ask of the app around them (the app delegate and
// the shell): whether the purchase history may update, the polite sign-in and
// the presentation of app-wide alerts. The shell adopts it and makes itself the
// shared host at launch; tools and tests stand in for it. Without a host the
// purchase history may update, a sign-in is declined and an alert is dropped.

#include <atomic>
#include <functional>

class UXAlertController;

class FLLibraryServicesHost {
public:
    virtual ~FLLibraryServicesHost() = default;

    // "canUpdateTolano": asked before every purchase-history update.
    virtual bool canUpdateTolano() { return true; }
    // "presentAlertController:animated:": shown once the app has launched.
    virtual void presentAlertController_animated(UXAlertController* alert, bool animated) = 0;
    // The sign-in requester's "requestAuthenticationPolitely:completion:"; the completion may run
    // on any thread.
    virtual void requestAuthenticationPolitely_completion(bool politely, std::function<void(bool)> completion) = 0;

    // The host, or null before one is set. Held, never owned.
    static FLLibraryServicesHost* sharedHost() { return shared().load(std::memory_order_acquire); }
    static void setSharedHost(FLLibraryServicesHost* host) { shared().store(host, std::memory_order_release); }

private:
    static std::atomic<FLLibraryServicesHost*>& shared() {
        static std::atomic<FLLibraryServicesHost*> host{nullptr};
        return host;
    }
};
