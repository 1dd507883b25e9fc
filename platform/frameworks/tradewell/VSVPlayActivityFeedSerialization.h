#pragma once
// The play-activity feed's form of events: one property-list dictionary per
// event the store sells (an event without a store item gives none), with the
// store front the events were played in.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSVPlayActivityEvent.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view VSVPlayActivityFeedSerializationPlayEventsDictionaryKeyEvents = "events";
inline constexpr std::string_view VSVPlayActivityFeedSerializationPlayEventsDictionaryKeyOverrideHeaders = "override-headers";

class VSVPlayActivityFeedSerialization : public OBObject {
public:
    static Ref<VSVPlayActivityFeedSerialization> make();
    // The request's header fields the feed server reads from the body in their place.
    static const std::vector<std::string>& defaultOverrideHTTPHeaderFields();

    void setCurrentStoreFrontID(std::optional<std::string> storeFront) { _storeFront = std::move(storeFront); }
    const std::optional<std::string>& currentStoreFrontID() const noexcept { return _storeFront; }
    // Null for an event the feed has no entry for.
    OBValue propertyListObjectWithPlayActivityEvent(const VSVPlayActivityEvent* event) const;

    static void obRegister(OBRegistry&);

private:
    VSVPlayActivityFeedSerialization() = default;
    std::optional<std::string> _storeFront;
};
