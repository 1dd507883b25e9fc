#include "platform/frameworks/tradewell/VSMetricsController.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSError.h"
#include "platform/frameworks/tradewell/VSMetricsBaseEvent.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"
#include "platform/frameworks/tradewell/VSWyreMessage.h"

OB_REGISTERS(VSMetricsController);

namespace {
std::mutex gHandlerLock;
VSMetricsController::InProcessHandler gHandler;

VSMetricsController::InProcessHandler inProcessHandler() {
    std::lock_guard guard(gHandlerLock);
    return gHandler;
}

// {"0": 0} is success; any other code fails with the error under "1" or one of that code.
Ref<OBError> errorOfReply(const OBValue& code, const OBValue& error) {
    if (code.isInteger() && code.longLongValue() == 0) return nullptr;
    if (Ref<OBError> given = error.objectAs<OBError>()) return given;
    return VSError(code.isInteger() ? code.longLongValue() : VSErrorUnknown);
}
}  // namespace

void VSMetricsController::setInProcessHandler(InProcessHandler handler) {
    std::lock_guard guard(gHandlerLock);
    gHandler = std::move(handler);
}

VSMetricsController::VSMetricsController() : _queue(obDispatchQueueCreate("com.orivane.tradewell.VSMetricsController")) {}

Ref<VSMetricsController> VSMetricsController::make() { return adopt(new VSMetricsController()); }

Ref<VSMetricsConfiguration> VSMetricsController::globalConfiguration() const {
    std::lock_guard guard(_lock);
    return _configuration;
}

void VSMetricsController::setGlobalConfiguration(VSMetricsConfiguration* configuration) {
    std::lock_guard guard(_lock);
    _configuration = Ref<VSMetricsConfiguration>(configuration);
}

OBArray VSMetricsController::summariesForEvents(const OBArray& events) const {
    Ref<VSMetricsConfiguration> configuration = globalConfiguration();
    std::string url = configuration ? configuration->reportingURL() : std::string();
    OBArray summaries;
    for (const auto& value : events) {
        Ref<VSMetricsBaseEvent> event = value.objectAs<VSMetricsBaseEvent>();
        if (!event) continue;
        OBDictionary summary{{"reportingURL", url}, {"body", event->body()}};
        if (!event->topic().empty()) summary.set("topic", event->topic());
        summaries.push_back(OBValue(std::move(summary)));
    }
    return summaries;
}

void VSMetricsController::insertEvents_withCompletionHandler(const OBArray& events, Completion completion) {
    Ref<VSMetricsConfiguration> configuration = globalConfiguration();
    Ref<OBError> refused;
    if (configuration && configuration->isDisabled())
        refused = VSError(VSErrorInvalidArgument, "metrics recording is disabled");
    else if (!configuration || configuration->reportingURL().empty())
        refused = VSError(VSErrorInvalidArgument, "the metrics configuration names no reporting URL");
    if (refused) {
        obDispatchAsync(_queue.get(), [refused, completion] {
            if (completion) completion(refused);
        });
        return;
    }
    sendMessage(VSMetricsInsertEventsMessage, summariesForEvents(events), std::move(completion));
}

void VSMetricsController::flushUnreportedEventsWithCompletionHandler(Completion completion) {
    sendMessage(VSMetricsReportEventsMessage, {}, std::move(completion));
}

void VSMetricsController::sendMessage(int64_t number, OBArray summaries, Completion completion) {
    Ref<VSMetricsController> self(this);
    obDispatchAsync(_queue.get(), [self, number, summaries = std::move(summaries), completion = std::move(completion)] {
        if (InProcessHandler handler = inProcessHandler()) {
            OBDictionary reply = handler(number, summaries);
            if (completion) completion(errorOfReply(reply["0"], reply["1"]));
            return;
        }
        auto request = VSWyreMessage::make(VSWyreCreateMessageDictionary(number));
        if (number == VSMetricsInsertEventsMessage) VSWyreDictionarySetObject(request.get(), "1", OBValue(summaries));
        VSStoreDaemonConnection::sharedConnection()->sendMessage_timeout_queue_replyBlock(
            request.get(), VSStoreDaemonDefaultTimeout, self->_queue.get(), [completion](const Ref<VSWyreMessage>& reply, const Ref<OBError>& error) {
                Ref<OBError> failure = error;
                if (!failure && reply)
                    failure = errorOfReply(VSWyreDictionaryCopyObjectWithClass(reply.get(), "0", "OBNumber"),
                                           VSWyreDictionaryCopyObjectWithClass(reply.get(), "1", "OBError"));
                if (completion) completion(failure);
            });
    });
}

void VSMetricsController::obRegister(OBRegistry& r) {
    r.def<VSMetricsController, OBObject>("VSMetricsController");
}
