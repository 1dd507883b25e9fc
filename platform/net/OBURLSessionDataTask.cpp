/*
 * Takes the response, body and end of a load and passes them to a completion handler or a
 * delegate, whichever the task has. The handler gets one block built from _collected in loadEnded;
 * a delegate gets batches moved out of _pending by deliverPendingData. The hooks called by the
 * base class run with _lock held, so they only store and queue, while deliverPendingData runs
 * later and takes _lock itself.
 */
#include "platform/net/OBURLSessionDataTask.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/net/OBURLRequest.h"
#include "platform/net/OBURLResponse.h"
#include "platform/net/OBURLSession.h"

#include <atomic>

OB_REGISTERS(OBURLSessionDataTask);

namespace {

// Body queued for a delegate that has not caught up holds the transfer back.
constexpr size_t kMaxUndelivered = 4 << 20;

OBSel didReceiveResponse() {
    static const OBSel sel = obSel("URLSession:dataTask:didReceiveResponse:completionHandler:");
    return sel;
}

OBSel didReceiveData() {
    static const OBSel sel = obSel("URLSession:dataTask:didReceiveData:");
    return sel;
}

}  // namespace

bool OBURLSessionDataTask::responseArrived(const Ref<OBURLResponse>& response, Ref<OBError>*) {
    Ref<OBObject> hold;
    // False tells acceptResponseLocked that nobody will answer, so the body is not held for a
    // disposition.
    if (_completion || !session()->delegateAnswering<OBURLSessionDataDelegate>(didReceiveResponse(), hold)) return false;
    Ref<OBURLSessionDataTask> self(this);
    deliver([self, response] {
        auto answered = std::make_shared<std::atomic<bool>>(false);
        auto answer = [self, answered](OBURLSessionResponseDisposition disposition) {
            // The shared flag lets the first answer through and drops later ones, even from copies
            // of the handler on two threads.
            if (!answered->exchange(true)) self->answerDisposition(disposition != OBURLSessionResponseCancel);
        };
        Ref<OBObject> hold;
        if (auto* d = self->session()->delegateAnswering<OBURLSessionDataDelegate>(didReceiveResponse(), hold))
            d->URLSession_dataTask_didReceiveResponse_completionHandler(self->session(), self.get(), response.get(), answer);
        else
            answer(OBURLSessionResponseAllow);
    });
    return true;
}

Ref<OBError> OBURLSessionDataTask::bodyArrived(const uint8_t* bytes, size_t length) {
    if (_completion) {
        _collected.append(bytes, length);
        return nullptr;
    }
    Ref<OBObject> hold;
    if (!session()->delegateAnswering<OBURLSessionDataDelegate>(didReceiveData(), hold)) return nullptr;
    _pending.append(bytes, length);
    _undelivered += length;
    if (!_pendingQueued) {
        _pendingQueued = true;
        Ref<OBURLSessionDataTask> self(this);
        deliver([self] { self->deliverPendingData(); });
    }
    return nullptr;
}

// On the delegate queue: everything that came since the last delivery, as one piece.
void OBURLSessionDataTask::deliverPendingData() {
    OBData data;
    {
        std::lock_guard g(_lock);
        // Cleared together with the move, so bytes that come while the delegate is busy queue a
        // block of their own.
        _pendingQueued = false;
        data = std::move(_pending);
        _pending = {};
    }
    Ref<OBObject> hold;
    if (auto* d = session()->delegateAnswering<OBURLSessionDataDelegate>(didReceiveData(), hold))
        d->URLSession_dataTask_didReceiveData(session(), this, data);
    bool resume;
    {
        std::lock_guard g(_lock);
        // Subtracted after the delegate returns, so the piece it is working on still counts
        // against the limit. The min keeps the unsigned count from wrapping.
        _undelivered -= std::min(_undelivered, data.length());
        resume = _heldForDelegate && _undelivered < kMaxUndelivered;
        if (resume) _heldForDelegate = false;
    }
    if (resume) resumeBody();
}

bool OBURLSessionDataTask::wantsBody() {
    // Tested before a piece comes: at 4194303 bytes the next is still taken and may pass the
    // limit.
    if (_undelivered < kMaxUndelivered) return true;
    _heldForDelegate = true;
    return false;
}

void OBURLSessionDataTask::loadEnded(const Ref<OBError>& error) {
    Ref<OBURLSessionDataTask> self(this);
    Ref<OBURLResponse> response = _response;
    if (_completion) {
        // A failure hands over empty data, even if part of the body was collected.
        OBData data = error ? OBData() : std::move(_collected);
        _collected = {};
        CompletionHandler completion = std::move(_completion);
        deliver([completion, data, response, error] { completion(data, response.get(), error.get()); });
        return;
    }
    deliver([self, error] { self->tellDelegateCompleted(error); });
}

void OBURLSessionDataTask::obRegister(OBRegistry& r) {
    r.def<OBURLSessionDataTask, OBURLSessionTask>("OBURLSessionDataTask").factory({});
}
