#pragma once
// An operation that measures its own run with a stopwatch and, when asked to,
// reports the time when it finishes.

#include "app/mediacore/base/VXOperation.h"

#include <string>

#include "platform/frameworks/vxcommoncore/VXStopWatch.h"

class VXTimedOperation : public VXOperation {
public:
    static Ref<VXTimedOperation> make() { return adopt(new VXTimedOperation()); }
    ~VXTimedOperation() override;

    bool shouldReportDuration() const noexcept { return _shouldReportDuration; }
    void setShouldReportDuration(bool report) noexcept { _shouldReportDuration = report; }
    VXStopWatch* stopwatch() const noexcept { return _stopwatch.get(); }

    // Starts a new stopwatch with this description (when reporting), then the started message.
    void sendStartedMessageWithTimerDescription(const std::string& description);

    static void obRegister(OBRegistry&);

protected:
    VXTimedOperation() = default;
    void impl_sendStartedMessage();
    void impl_sendFinishedMessage();

private:
    void startStopwatch(const std::string& description);

    Ref<VXStopWatch> _stopwatch;
    bool _shouldReportDuration = false;
};
