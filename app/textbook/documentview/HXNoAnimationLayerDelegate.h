#pragma once
// A layer delegate that turns every implicit animation of its layers off (the
// masks that must follow a scroll at once). One shared instance, made on first
// use and never freed; making another one is reported and gives nothing.

#include "platform/core/OBObject.h"

#include <string>

class UXLayer;

class HXNoAnimationLayerDelegate : public OBObject {
public:
    static HXNoAnimationLayerDelegate* sharedInstance();  // "sharedInstance"
    // "actionForLayer:forKey:": no action, whatever the key.
    Ref<OBObject> actionForLayer_forKey(UXLayer* layer, const std::string& key);

    static void obRegister(OBRegistry&);

private:
    HXNoAnimationLayerDelegate() = default;
};
