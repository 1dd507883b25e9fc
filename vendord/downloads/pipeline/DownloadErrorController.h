#pragma once
// Tells the user of failed downloads with system alerts, folded: a failure
// that belongs with a pending or shown alert joins it, and new alerts are
// gathered for two seconds before they show. The user's answer runs the
// error's action; alerts for a download are withdrawn when it goes. All state
// lives on one serial queue; callers only hand work to it.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <cstdint>
#include <functional>
#include <vector>

class DownloadError;
class OBDispatchSource;
class OBNotification;
class OBRegistry;

inline constexpr std::string_view DownloadErrorControllerKeepAliveAssertion = "com.orivane.vendord.DownloadErrorController";
inline constexpr double DownloadErrorControllerDisplayDelay = 2.0;

class DownloadErrorController : public OBObject {
public:
    static DownloadErrorController* sharedErrorController();
    ~DownloadErrorController() override;

    // Works on a copy; the caller keeps its own.
    void showDownloadError(const DownloadError* error);
    void cancelDialogsWithDownloadIdentifier(int64_t downloadID);

    void _networkTypeChangedNotification(OBNotification* notification);
    void _cancelErrorsPassingTest(const std::function<bool(const DownloadError*)>& test);
    void _displayScheduledErrors();
    void _stopDisplayTimer();
    void _scheduleErrorDisplay(DownloadError* error);

    // For tests: what is pending or shown, and what waits for the timer (waits on the queue).
    std::vector<Ref<DownloadError>> errorsForTesting();
    size_t scheduledErrorCountForTesting();
    // Every alert goes, shown or waiting for its display, with the display timer: the shared
    // controller outlives a test, and what one test's downloads left would fold into the next one's.
    void cancelAllErrorsForTesting();

    static void obRegister(OBRegistry&);

private:
    DownloadErrorController();
    void _showError(Ref<DownloadError> error);
    void _removeError(DownloadError* error);

    Ref<OBDispatchQueue> _dispatchQueue;
    std::vector<Ref<DownloadError>> _errors;
    std::vector<Ref<DownloadError>> _scheduledErrors;  // in order, each once
    Ref<OBDispatchSource> _scheduledErrorTimer;
    Ref<OBObject> _networkObserver;
};
