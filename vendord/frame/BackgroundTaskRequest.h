#pragma once
// A job for the platform's background-task agent, under the identifier the
// daemon schedules it by (the job's name): the job dictionary, its entries by
// the agent's keys, the identifier, and three ready-made requests (a network,
// external power, Wi-Fi). A request without an identifier is not registered.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>

class OBRegistry;

inline constexpr std::string_view BackgroundTaskRequestNetworkAvailableIdentifier =
    "com.orivane.vendord.BackgroundTaskRequest.networkAvailableRequest";
inline constexpr std::string_view BackgroundTaskRequestPluggedInIdentifier = "com.orivane.vendord.BackgroundTaskRequest.pluggedInRequest";
inline constexpr std::string_view BackgroundTaskRequestWiFiAvailableIdentifier =
    "com.orivane.vendord.BackgroundTaskRequest.wifiAvailableRequest";

class BackgroundTaskRequest : public OBObject {
public:
    // An empty job and no identifier.
    static Ref<BackgroundTaskRequest> init();
    // Keeps a copy of the job.
    static Ref<BackgroundTaskRequest> initWithBackgroundTaskAgentJob(OBDictionary job);
    Ref<BackgroundTaskRequest> copy() const;

    // A copy: changing it changes nothing here.
    OBValue copyBackgroundTaskAgentJob() const { return OBValue(_job); }
    // A null value removes the entry.
    void setValue_forBackgroundTaskAgentKey(const OBValue& value, std::string_view key);
    OBValue valueForBackgroundTaskAgentKey(std::string_view key) const;
    const std::string& requestIdentifier() const noexcept { return _requestIdentifier; }
    void setRequestIdentifier(std::string identifier) { _requestIdentifier = std::move(identifier); }

    // Each window closes 35 days after it is made (on the dispatch clock).
    static Ref<BackgroundTaskRequest> networkAvailableRequest();
    static Ref<BackgroundTaskRequest> pluggedInRequest();
    static Ref<BackgroundTaskRequest> wifiAvailableRequest();

    static void obRegister(OBRegistry&);

private:
    BackgroundTaskRequest() = default;
    static Ref<BackgroundTaskRequest> readyMade(std::string_view identifier, OBDictionary entries);
    OBDictionary _job;
    std::string _requestIdentifier;
};
