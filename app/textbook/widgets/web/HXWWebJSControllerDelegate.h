#pragma once
// What a widget page says of its own life through the script bridge: loaded,
// ready, exited, a property changed, its navigation buttons changed. Every
// message is optional: the bridge asks the runtime before each one.

#include "platform/core/OBValue.h"

inline constexpr const char* HXWWebJSControllerDelegateProtocol = "HXWWebJSControllerDelegate";

class HXWWebJSControllerDelegate {
public:
    virtual ~HXWWebJSControllerDelegate() = default;
    virtual void contentIsReady() {}               // "contentIsReady"
    virtual void contentDidLoad() {}               // "contentDidLoad"
    virtual void contentDidExit() {}               // "contentDidExit"
    // "contentProperty:didChangeTo:": name and value, each a string or null.
    virtual void contentProperty_didChangeTo(const OBValue&, const OBValue&) {}
    virtual void navigationButtonsDidChange() {}   // "navigationButtonsDidChange"
};
