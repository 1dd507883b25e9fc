#pragma once
// Registers the user's automatic-download kinds with the store, narrowed to
// the kinds the bag allows, and keeps the local set's "dirty" flag in step: a
// successful post clears it; a failure that is not the network's rolls the
// local set back to the previous one, when there is one.

#include "platform/core/OBValue.h"
#include "platform/frameworks/storefw/VIOperation.h"

#include <mutex>
#include <optional>
#include <set>
#include <string>

class OBRegistry;
class VSAuthenticationContext;

// The store-services defaults that keep the kinds and the flag.
inline constexpr std::string_view StoreAutomaticDownloadKindsKey = "AutomaticDownloadKinds";
inline constexpr std::string_view StoreDirtyAutoDownloadKindsKey = "DirtyAutoDownloadKinds";

class SetAutomaticDownloadKindsOperation : public VIOperation {
public:
    // None: no kinds (the post then names none).
    static Ref<SetAutomaticDownloadKindsOperation> initWithDownloadKinds(std::optional<std::set<std::string>> kinds);
    // Runs one here and now with the kinds (an array) and context (its encoding, or none); its success.
    static bool runWithDownloadKinds_authenticationContext(const OBValue& kinds, const OBValue& context);

    const std::optional<std::set<std::string>>& downloadKinds() const noexcept { return _downloadKinds; }
    std::optional<std::set<std::string>> previousDownloadKinds() const;
    void setPreviousDownloadKinds(std::optional<std::set<std::string>> kinds);
    Ref<VSAuthenticationContext> authenticationContext() const;
    void setAuthenticationContext(const VSAuthenticationContext* context);
    std::string clientIdentifierHeader() const;
    void setClientIdentifierHeader(std::string header);
    bool runsOnlyIfKindsAreDirty() const;
    void setRunsOnlyIfKindsAreDirty(bool runs);
    bool shouldSuppressServerDialogs() const;
    void setShouldSuppressServerDialogs(bool suppress);
    static std::string uniqueKey() { return "SetAutomaticDownloadKindsOperation"; }
    // Fatal: anything but a network failure.
    static bool shouldFailAfterUniquePredecessorError(const OBError* error);

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    SetAutomaticDownloadKindsOperation() = default;
    bool _postKinds(const std::optional<std::set<std::string>>& kinds, Ref<OBError>* outError);

    std::optional<std::set<std::string>> _downloadKinds;
    mutable std::mutex _lock;
    std::optional<std::set<std::string>> _previousDownloadKinds;
    Ref<VSAuthenticationContext> _authenticationContext;
    std::string _clientIdentifierHeader;
    bool _runsOnlyIfKindsAreDirty = false;
    bool _shouldSuppressServerDialogs = false;
};
