#pragma once
// A connected download-handler process: the handler id it announced, whether
// its sessions block other downloads and hold a power assertion, the phases it
// is not offered sessions for, and the sessions it declined. Every field is
// read and written on the client's queue.

#include "vendord/frame/WyreClient.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class DownloadSessionProperties;
class OBRegistry;

// The handler properties a handler process may change (message 31).
inline constexpr std::string_view VSDownloadHandlerPropertySessionsShouldBlockOtherDownloads =
    "VSDownloadHandlerPropertySessionsShouldBlockOtherDownloads";
inline constexpr std::string_view VSDownloadHandlerPropertyDownloadPhasesToIgnore = "VSDownloadHandlerPropertyDownloadPhasesToIgnore";
inline constexpr std::string_view VSDownloadHandlerPropertySessionsNeedPowerAssertion = "VSDownloadHandlerPropertySessionsNeedPowerAssertion";

class DownloadHandlerClient : public WyreClient {
public:
    using PhaseSet = std::set<std::string>;
    static Ref<DownloadHandlerClient> initWithInputConnection(VSWyreChannel* connection);

    int64_t handlerIdentifier();
    void setHandlerIdentifier(int64_t identifier);
    std::optional<PhaseSet> downloadPhasesToIgnore();
    void setDownloadPhasesToIgnore(std::optional<PhaseSet> phases);
    bool sessionsNeedPowerAssertion();
    void setSessionsNeedPowerAssertion(bool need);
    bool sessionsShouldBlockOtherDownloads();
    void setSessionsShouldBlockOtherDownloads(bool block);
    void addDisavowedSessionProperties(const DownloadSessionProperties* properties);
    std::optional<std::vector<Ref<DownloadSessionProperties>>> disavowedSessionProperties();
    // The set as it was, emptied in the same step.
    std::optional<std::vector<Ref<DownloadSessionProperties>>> resetDisavowedSessionProperties();
    std::string description() const override;

    static void obRegister(OBRegistry&);

private:
    DownloadHandlerClient() = default;
    template <class T>
    T _onQueue(const std::function<T()>& block) const;

    int64_t _handlerIdentifier = 0;
    std::optional<PhaseSet> _downloadPhasesToIgnore;
    bool _sessionsNeedPowerAssertion = true;
    bool _sessionsShouldBlockOtherDownloads = true;
    std::optional<std::vector<Ref<DownloadSessionProperties>>> _disavowedSessionProperties;
};
