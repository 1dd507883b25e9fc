#pragma once
// A metrics event the store's programs make themselves: a topic, the fields of
// its body and the application it is about. The metrics controller turns it
// into the event store's summary.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <mutex>
#include <string>
#include <string_view>

class OBRegistry;

// The body field that names the application.
inline constexpr std::string_view VSMetricsBodyKeyApplicationIdentifier = "app";

class VSMetricsBaseEvent : public OBObject {
public:
    static Ref<VSMetricsBaseEvent> make() { return adopt(new VSMetricsBaseEvent()); }

    std::string topic() const;
    void setTopic(std::string topic);
    // A null value removes the field.
    void setProperty_forBodyKey(OBValue value, const std::string& key);
    OBValue propertyForBodyKey(std::string_view key) const;
    std::string applicationIdentifier() const;
    void setApplicationIdentifier(std::string identifier);
    // The body fields, the application under "app" when there is one.
    OBDictionary body() const;

    static void obRegister(OBRegistry&);

protected:
    VSMetricsBaseEvent() = default;

private:
    mutable std::mutex _lock;
    std::string _topic;
    OBDictionary _body;
    std::string _applicationIdentifier;
};
