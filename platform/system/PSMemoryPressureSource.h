#pragma once
// Memory-pressure events: the system-wide notification
// "com.orivane.system.memorypressure" carries the level in its state (1 normal,
// 2 warning, 4 critical; vyn-launcherctl memory-pressure posts it). A source
// calls its handler, on its queue, for the levels of its mask.

#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;

inline constexpr std::string_view PSMemoryPressureNotification = "com.orivane.system.memorypressure";
inline constexpr uint64_t PSMemoryPressureNormal = 1;
inline constexpr uint64_t PSMemoryPressureWarning = 2;
inline constexpr uint64_t PSMemoryPressureCritical = 4;

class PSMemoryPressureSource : public OBObject {
public:
    static Ref<PSMemoryPressureSource> make(uint64_t levelMask, OBDispatchQueue* queue,
                                            std::function<void(uint64_t level)> handler);
    ~PSMemoryPressureSource() override;
    void cancel();
    // Posts a level system-wide (the control tool, tests).
    static bool post(uint64_t level);

    static void obRegister(OBRegistry&);

private:
    PSMemoryPressureSource() = default;
    int _token = 0;
};
