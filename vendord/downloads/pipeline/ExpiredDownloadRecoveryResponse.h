/*
 * Carries one recovery's outcome from the operation to its output block. The identifier is fixed
 * at creation, while the result and error are filled in as the recovery proceeds. There is no
 * lock, so the operation finishes writing before it hands the response on.
 */
#pragma once
// What the expired-download recovery tells the pipeline: fail the download
// with the error (0), cancel it (1), or run it again, refreshed (2).

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

class OBRegistry;

inline constexpr int64_t ExpiredDownloadRecoveryResultFail = 0;
inline constexpr int64_t ExpiredDownloadRecoveryResultCancel = 1;
inline constexpr int64_t ExpiredDownloadRecoveryResultRestart = 2;

class ExpiredDownloadRecoveryResponse : public OBObject {
public:
    static Ref<ExpiredDownloadRecoveryResponse> make(int64_t downloadIdentifier) {
        return adopt(new ExpiredDownloadRecoveryResponse(downloadIdentifier));
    }

    int64_t downloadIdentifier() const noexcept { return _downloadIdentifier; }
    int64_t result() const noexcept { return _result; }
    void setResult(int64_t result) { _result = result; }
    const Ref<OBError>& error() const noexcept { return _error; }
    void setError(Ref<OBError> error) { _error = std::move(error); }

    static void obRegister(OBRegistry&);

private:
    explicit ExpiredDownloadRecoveryResponse(int64_t downloadIdentifier) : _downloadIdentifier(downloadIdentifier) {}
    const int64_t _downloadIdentifier;
    // Starting at fail means that a path which sets nothing, such as a download past its attempt
    // limit, reports a failure with a null error.
    int64_t _result = ExpiredDownloadRecoveryResultFail;
    Ref<OBError> _error;
};
