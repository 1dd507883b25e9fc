#pragma once
// The direction conversion of older documents that the Iris and Wipe families share: only from or to a classic
// document of a version up to 99999999999, the dictionary replaced by a changed copy.

#include "app/textbook/slideshows/animations/SWAnimationDirection.h"
#include "platform/core/OBValue.h"

#include <cstdint>
#include <functional>

class SWClassicAttributes {
public:
    static constexpr uint64_t lastClassicVersion = 99999999999;

    // The direction under the transition key (type 3) or the build key, mapped; nothing when neither key is there.
    static void upgrade(OBValue* attributes, int32_t type, bool isFromClassic, uint64_t version,
                        const std::function<uint64_t(uint64_t)>& map);
    // "direction", a build out's first turned round, mapped; nothing without it.
    static void downgrade(OBValue* attributes, int32_t type, bool isToClassic, uint64_t version,
                          const std::function<uint64_t(uint64_t)>& map);
};
