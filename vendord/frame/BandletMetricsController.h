#pragma once
// The paired wrist device's metrics: events that its programs hand over
// (message 115) go into the event store, with the store item identifier of the
// application they name, and a background job reports the unreported ones
// about twice a day when a network fits ("AllowAutoDownloadOnCellular" decides
// about cellular). Scheduling and the running mark live on the controller's
// serial queue; message 115 touches only the event store.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class OBDispatchQueue;
class OBRegistry;
class VSBandletMetricsEventsController;
class VSWyreChannel;
class VSWyreMessage;
class VSWyreServer;

inline constexpr std::string_view BandletMetricsPublishJobPrefix = "com.orivane.vendord.bandlet-metrics-publish";
inline constexpr std::string_view BandletMetricsLastReportTimeKey = "LastBandletMetricsTime";
inline constexpr std::string_view BandletMetricsAllowCellularKey = "AllowAutoDownloadOnCellular";

class BandletMetricsController : public OBObject {
public:
    static constexpr double reportInterval = 43200;
    static constexpr double minimumDelay = 1800;
    static constexpr double retryWindow = 10800;

    static BandletMetricsController* sharedInstance();
    // A controller over its own event store, for tests (the shared one uses the daemon's).
    static Ref<BandletMetricsController> initWithEventsController(Ref<VSBandletMetricsEventsController> events);
    ~BandletMetricsController() override;

    static std::string jobIdentifier();

    void observeWyreServer(VSWyreServer* server);
    void insertBandletEventWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);  // 115

    // Waits for the controller's queue; for tests.
    void syncForTesting(const std::function<void()>& block);
    // The job's firing as the daemon's background-task agent delivers it; for tests.
    void handleTaskEventForTesting();
    bool isReportRunningForTesting();

    static void obRegister(OBRegistry&);

private:
    BandletMetricsController() = default;
    void init(Ref<VSBandletMetricsEventsController> events);
    void _scheduleTask();
    void _cellularSettingChanged();
    void _startBackgroundTaskAtSecondsFromNow_window(double delay, double window);
    void _stopBackgroundTask();
    void _handleTaskEvent();
    void _reportEventsOnCompletion(std::function<void()> completion);
    static OBDictionary eventWithItemIdentifier(OBDictionary event);

    Ref<OBDispatchQueue> _dispatchQueue;
    Ref<VSBandletMetricsEventsController> _eventsController;
    Ref<OBObject> _taskObserver;
    int _settingsToken = -1;
    bool _reportRunning = false;
};
