#pragma once
// Records metrics events the daemon makes itself: each is stamped with its
// topic (an override, else "xp_its_main"), the store's client identifier (the
// "xp_ci" cookie of the active account, else of the device) and the
// application it is about, and handed to the store framework's metrics
// controller configured from the URL bag's metrics dictionary. Without a bag
// or a metrics dictionary the operation fails; inserting and flushing finish
// on their own, their failures only logged.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSMetricsController.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view AnalyticsRecordingDefaultTopic = "xp_its_main";
inline constexpr std::string_view AnalyticsRecordingClientIdentifierCookie = "xp_ci";

class AnalyticsRecordingOperation : public VIOperation {
public:
    static Ref<AnalyticsRecordingOperation> initWithMetricsEvents(OBArray events);

    void setEventTopicOverride(std::string topic) { _eventTopicOverride = std::move(topic); }
    void setAppBundleId(std::string identifier) { _appBundleId = std::move(identifier); }
    const OBArray& events() const noexcept { return _events; }
    VSMetricsController* metricsController() const noexcept { return _metricsController.get(); }

    // The "xp_ci" cookie of the active store account, else of the device (user -1); "" without one.
    static std::string clientIdentifier();

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    AnalyticsRecordingOperation() = default;
    // The bag's metrics dictionary; none (logged) when the bag or the dictionary is missing.
    std::optional<OBDictionary> loadMetricsDictionary();
    void stampEvents(const std::string& topic, const std::string& clientId) const;

    OBArray _events;
    std::string _eventTopicOverride;
    std::string _appBundleId;
    Ref<VSMetricsController> _metricsController;
};
