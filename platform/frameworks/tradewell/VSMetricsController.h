#pragma once
// The store framework's metrics controller: turns metrics events into the
// event store's summaries, for the reporting URL of its configuration, and
// hands them to the store daemon (message 114); a flush asks the daemon to
// report (118). In the daemon's own process both go to the handler the
// daemon installs, not over a connection to itself. Inserts and flushes run
// in order, one at a time, and each completion runs once.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSMetricsConfiguration.h"

#include <functional>
#include <mutex>

class OBRegistry;

inline constexpr int64_t VSMetricsInsertEventsMessage = 114;
inline constexpr int64_t VSMetricsReportEventsMessage = 118;

class VSMetricsController : public OBObject {
public:
    using Completion = std::function<void(const Ref<OBError>& error)>;
    // Answers a message (114 with its summaries, 118) as the daemon would: {"0": code, "1": error?}.
    using InProcessHandler = std::function<OBDictionary(int64_t number, const OBArray& summaries)>;
    // The daemon's own: set once it can take the messages; none sends them to the daemon.
    static void setInProcessHandler(InProcessHandler handler);

    static Ref<VSMetricsController> make();

    Ref<VSMetricsConfiguration> globalConfiguration() const;
    void setGlobalConfiguration(VSMetricsConfiguration* configuration);
    // The events that are metrics events go; the others are skipped.
    void insertEvents_withCompletionHandler(const OBArray& events, Completion completion);
    void flushUnreportedEventsWithCompletionHandler(Completion completion);
    // The summaries the events become under the configuration.
    OBArray summariesForEvents(const OBArray& events) const;

    static void obRegister(OBRegistry&);

private:
    VSMetricsController();
    void sendMessage(int64_t number, OBArray summaries, Completion completion);

    mutable std::mutex _lock;
    Ref<VSMetricsConfiguration> _configuration;
    Ref<OBDispatchQueue> _queue;
};
