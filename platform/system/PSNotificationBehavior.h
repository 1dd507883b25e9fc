#pragma once
// The device's notification behaviour: which overrides are active (bit 0:
// quiet, nothing sounds). Shared by every program of the root; while some
// part of a program asks for them, a change made anywhere is posted on the
// program's default notification centre.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view PSNotificationBehaviorActiveOverrideTypesDidChangeNotification =
    "PSNotificationBehaviorActiveOverrideTypesDidChangeNotification";

enum PSNotificationBehaviorOverrideType : uint64_t {
    PSNotificationBehaviorOverrideTypeQuiet = 1,
};

class PSNotificationBehavior : public OBObject {
public:
    static PSNotificationBehavior* sharedBehavior();

    uint64_t currentlyActiveOverrideTypes() const;
    bool setActiveOverrideTypes(uint64_t types);
    bool isQuiet() const { return currentlyActiveOverrideTypes() & PSNotificationBehaviorOverrideTypeQuiet; }

    // Counted: notifications come while more begins than ends were asked.
    void beginGeneratingActiveOverrideChangeNotifications();
    void endGeneratingActiveOverrideChangeNotifications();

    static void obRegister(OBRegistry&);

private:
    PSNotificationBehavior() = default;
    std::mutex _lock;
    int _generating = 0;
    int _token = -1;
};
