#include "vendord/downloads/pipeline/FlowpackDownloadDataConsumer.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/flowpack/FPExtractor.h"

#include <condition_variable>
#include <memory>

OB_REGISTERS(FlowpackDownloadDataConsumer);

Ref<FlowpackDownloadDataConsumer> FlowpackDownloadDataConsumer::initWithPath_options(std::string path, OBDictionary options) {
    return adopt(new FlowpackDownloadDataConsumer(std::move(path), std::move(options)));
}

FlowpackDownloadDataConsumer::FlowpackDownloadDataConsumer(std::string path, OBDictionary options)
    : _path(std::move(path)), _options(std::move(options)) {}
FlowpackDownloadDataConsumer::~FlowpackDownloadDataConsumer() = default;

Ref<OBError> FlowpackDownloadDataConsumer::wait(const std::function<void(std::function<void(Ref<OBError>)>)>& step) {
    struct Answer {
        std::mutex lock;
        std::condition_variable done;
        bool answered = false;
        Ref<OBError> error;
    };
    auto answer = std::make_shared<Answer>();
    step([answer](Ref<OBError> error) {
        std::lock_guard guard(answer->lock);
        answer->error = std::move(error);
        answer->answered = true;
        answer->done.notify_all();
    });
    std::unique_lock guard(answer->lock);
    answer->done.wait(guard, [&] { return answer->answered; });
    return answer->error;
}

bool FlowpackDownloadDataConsumer::startLocked(Ref<OBError>* error) {
    if (_extractor) return true;
    _extractor = FPExtractor::makeWithPath_options_resumptionOffset(_path, _options, &_resumptionOffset);
    if (!_extractor && error)
        *error = OBError::make(std::string(FPExtractorErrorDomain), FPExtractorErrorDestination, "The folder cannot take the archive.");
    return bool(_extractor);
}

uint64_t FlowpackDownloadDataConsumer::diskUsage() {
    std::lock_guard guard(_lock);
    return startLocked(nullptr) ? _resumptionOffset : 0;
}

bool FlowpackDownloadDataConsumer::consumeData(const OBData& data, Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    if (!startLocked(error)) return false;
    Ref<OBError> failed = wait([&](auto done) { _extractor->supplyBytes_withCompletionBlock(data, std::move(done)); });
    if (failed && error) *error = failed;
    return !failed;
}

bool FlowpackDownloadDataConsumer::finish(Ref<OBError>* error) {
    std::lock_guard guard(_lock);
    if (!startLocked(error)) return false;
    Ref<OBError> failed = wait([&](auto done) { _extractor->finishStreamWithCompletionBlock(std::move(done)); });
    _extractor = nullptr;
    if (failed && error) *error = failed;
    return !failed;
}

void FlowpackDownloadDataConsumer::suspend() {
    std::lock_guard guard(_lock);
    if (!_extractor) return;
    wait([&](auto done) { _extractor->suspendStreamWithCompletionBlock(std::move(done)); });
    _extractor = nullptr;
}

void FlowpackDownloadDataConsumer::obRegister(OBRegistry& r) {
    r.def<FlowpackDownloadDataConsumer, DownloadDataConsumer>("FlowpackDownloadDataConsumer");
}
