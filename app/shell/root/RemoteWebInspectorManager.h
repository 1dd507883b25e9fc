#pragma once
// The switch for inspecting the app's web views from another machine. Our web engine has no remote
// inspector, so turning it on or off only says so in the log.

#include "platform/core/OBObject.h"

class OBRegistry;

class RemoteWebInspectorManager : public OBObject {
public:
    // "setup": nothing calls it here.
    static void setup();
    // "shutdown": the application delegate's clean-up calls it.
    static void shutdown();

    static void obRegister(OBRegistry&);

private:
    RemoteWebInspectorManager() = default;
};
