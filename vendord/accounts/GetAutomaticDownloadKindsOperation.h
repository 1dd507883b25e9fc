#pragma once
// Asks the store ("enabled-media-types") which media kinds the account has
// switched on for automatic downloads. The kinds exist only after a run that
// succeeded with an answer holding "enabled-media-kinds"; an answer of another
// shape leaves them as they were and still succeeds.

#include "platform/frameworks/storefw/VIOperation.h"
#include "platform/frameworks/tradewell/VSAuthenticationContext.h"

#include <mutex>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;

class GetAutomaticDownloadKindsOperation : public VIOperation {
public:
    static Ref<GetAutomaticDownloadKindsOperation> make() { return adopt(new GetAutomaticDownloadKindsOperation()); }
    Ref<VSAuthenticationContext> authenticationContext() const;
    void setAuthenticationContext(const VSAuthenticationContext* context);
    std::optional<std::vector<std::string>> enabledDownloadKinds() const;
    // The same as an array, none before a run found them.
    OBValue enabledDownloadKindsValue() const;

    static void obRegister(OBRegistry&);

protected:
    void run() override;

private:
    GetAutomaticDownloadKindsOperation() = default;

    mutable std::mutex _lock;
    Ref<VSAuthenticationContext> _authenticationContext;
    std::optional<std::vector<std::string>> _enabledDownloadKinds;
};
