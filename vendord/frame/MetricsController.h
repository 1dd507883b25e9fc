#pragma once
// The daemon's metrics: clients hand over event summaries (114), ask for a
// report (118) and read or write the reporting frequency (131, 132). Reports
// run one at a time on a keep-alive queue; a server error makes it retry after
// 2, 4, 8 and 16 minutes, and meanwhile 118 is answered but starts nothing.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/tradewell/VSMetricsEventController.h"

#include <optional>
#include <string>
#include <string_view>

class OBDispatchQueue;
class OBRegistry;
class VIOperationQueue;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view VSVMetricsInternalSettingReportingFrequency = "MetricsReportingFrequency";
inline constexpr size_t MetricsMaximumEventsPerMessage = 1000;
inline constexpr int64_t MetricsMaximumBackoffRetries = 4;

class MetricsController : public OBObject {
public:
    static MetricsController* sharedInstance();
    // A controller of its own (tests, the benchmark).
    static Ref<MetricsController> initWithEventController(VSMetricsEventController* controller);

    void observeWyreServer(VSWyreServer* server);
    void getInternalSettingsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 131
    void insertEventWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);         // 114
    void reportEventsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);        // 118
    void setInternalSettingsWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 132

    // The replies' work, after the client's rights were checked.
    OBDictionary _insertEvents_clientIdentifier(const OBValue& summaries, const std::string& client);
    OBDictionary _reportEventsForClient(const std::string& client);
    static OBDictionary _internalSettings();
    static void _setInternalSettings(const OBValue& settings);

    // The store framework's metrics controllers of this process hand their messages to this one.
    void takeInProcessMessages();

    void _reportEvents();
    void _scheduleBackoffRetry();
    void _cancelBackoffRetry();

    VSMetricsEventController* eventController() const noexcept { return _eventController.get(); }
    VIOperationQueue* operationQueue();
    int64_t backoffRetryCountForTesting();
    bool isBackingOffForTesting();

    static void obRegister(OBRegistry&);

private:
    explicit MetricsController(Ref<VSMetricsEventController> controller);
    bool reply(VSWyreMessage* message, VSWyreChannel* connection, const OBDictionary& values) const;
    bool refuseUnentitled(VSWyreMessage* message, VSWyreChannel* connection) const;

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VSMetricsEventController> _eventController;
    std::optional<uint64_t> _backoffRetryTimer;  // the armed timer's generation
    uint64_t _timerGeneration = 0;
    Ref<VIOperationQueue> _operationQueue;
    int64_t _backoffRetryCount = 0;
};
