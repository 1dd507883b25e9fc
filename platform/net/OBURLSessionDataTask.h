#pragma once
// A task whose body comes back in memory: to the delegate piece by piece as it
// arrives, or whole to a completion handler, which then stands in for the
// delegate's response, data and completion messages.

#include "platform/net/OBURLSessionTask.h"

class OBURLSessionDataTask : public OBURLSessionTask {
public:
    // The body (empty on failure), the response (when one came) and the error.
    using CompletionHandler = std::function<void(const OBData& data, OBURLResponse* response, OBError* error)>;

    static void obRegister(OBRegistry&);

protected:
    friend class OBURLSession;
    OBURLSessionDataTask(OBURLSession* session, uint64_t identifier, const Ref<OBURLRequest>& request,
                         CompletionHandler completion)
        : OBURLSessionTask(session, identifier, request), _completion(std::move(completion)) {}

    bool responseArrived(const Ref<OBURLResponse>& response, Ref<OBError>* failure) override;
    Ref<OBError> bodyArrived(const uint8_t* bytes, size_t length) override;
    bool wantsBody() override;
    void loadEnded(const Ref<OBError>& error) override;
    void deliverPendingData();

private:
    CompletionHandler _completion;
    OBData _collected;        // for the completion handler
    OBData _pending;          // for the delegate, not yet handed on
    bool _pendingQueued = false;
    size_t _undelivered = 0;  // bytes queued for the delegate and not yet heard
    bool _heldForDelegate = false;
};
