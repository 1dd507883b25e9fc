#pragma once
// The metrics event of one loaded page: its address, when its request
// started, when its response started and ended (seconds since 1970), and what
// the server said of itself (application instance and timing headers).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

inline constexpr std::string_view VSMetricsServerApplicationInstanceHeader = "X-Orivane-Application-Instance";
inline constexpr std::string_view VSMetricsServerTimingHeader = "Orivane-Timing-App";

class VSMetricsPageEvent : public OBObject {
public:
    struct Fields {
        std::string pageURL;
        double requestStartTime = 0;
        double responseStartTime = 0;
        double responseEndTime = 0;
        std::string serverApplicationInstance;
        std::string serverTiming;
    };
    static Ref<VSMetricsPageEvent> make(Fields fields);
    // Null for an encoding that is not a dictionary.
    static Ref<VSMetricsPageEvent> initWithWyreEncoding(const OBValue& encoding);

    const Fields& fields() const noexcept { return _fields; }
    // {"pageUrl", "requestStartTime", "responseStartTime", "responseEndTime", "xpAppInstance"?, "serverTiming"?}.
    OBValue copyWyreEncoding() const;

    static void obRegister(OBRegistry&);

private:
    VSMetricsPageEvent() = default;
    Fields _fields;
};
