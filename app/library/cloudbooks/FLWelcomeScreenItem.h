#pragma once
// An item of the launch welcome sequence: whether it must show, and its screen.
#include "platform/core/OBObject.h"

#include <functional>

class UXViewController;

class FLWelcomeScreenItem {
public:
    virtual ~FLWelcomeScreenItem() = default;
    virtual bool welcomeScreenShouldShow() = 0;
    // The completion runs once the screen is done.
    virtual Ref<UXViewController> welcomeScreenViewControllerWithCompletion(std::function<void()> completion) = 0;
};
