#pragma once
// The script store's tab bar controller; the application controller makes it
// from the class its subclass names, so the app's root controller can be one.
// The bar shows and hides on request (transition 0: at once).

#include "platform/ui/UXTabBarController.h"

class OBRegistry;

class VKUITabBarController : public UXTabBarController {
public:
    static Ref<VKUITabBarController> make() { return makeController<VKUITabBarController>(); }

    void showBarWithTransition(int64_t transition);
    void hideBarWithTransition(int64_t transition);
    bool isBarHidden();

    static void obRegister(OBRegistry&);

protected:
    VKUITabBarController() = default;
    friend class UXViewController;
};
