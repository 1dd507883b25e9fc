#pragma once
// What the shell looks up by the class name "HXOrivanePubAssetPluginProvider" at
// launch: its one class operation hands out the textbook plug-in.

#include "platform/core/OBObject.h"

class OBRegistry;

class HXOrivanePubAssetPluginProvider : public OBObject {
public:
    // "sharedPlugin"
    static Ref<OBObject> sharedPlugin();

    static void obRegister(OBRegistry&);

private:
    HXOrivanePubAssetPluginProvider() = default;
};
