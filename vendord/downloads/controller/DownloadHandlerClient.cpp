/*
 * Holds one handler process's settings and declined sessions, with each accessor hopping
 * synchronously onto the client's queue. Reads go through _onQueue and return copies, so callers
 * can use the result on their own thread. The declined list is an optional: it has no value until
 * the first entry arrives, and after a reset it is present but empty.
 */
#include "vendord/downloads/controller/DownloadHandlerClient.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "vendord/downloads/controller/DownloadSessionProperties.h"

#include <algorithm>

OB_REGISTERS(DownloadHandlerClient);

Ref<DownloadHandlerClient> DownloadHandlerClient::initWithInputConnection(VSWyreChannel* connection) {
    Ref<DownloadHandlerClient> client = adopt(new DownloadHandlerClient());
    client->setUpWithInputConnection(connection);
    return client;
}

template <class T>
T DownloadHandlerClient::_onQueue(const std::function<T()>& block) const {
    // The result is built on the queue and handed back after the synchronous call ends, so
    // capturing the local by reference is sound. T must be default constructible.
    T value{};
    obDispatchSync(clientQueue(), [&] { value = block(); });
    return value;
}

int64_t DownloadHandlerClient::handlerIdentifier() { return _onQueue<int64_t>([this] { return _handlerIdentifier; }); }

void DownloadHandlerClient::setHandlerIdentifier(int64_t identifier) {
    obDispatchSync(clientQueue(), [&] { _handlerIdentifier = identifier; });
}

std::optional<DownloadHandlerClient::PhaseSet> DownloadHandlerClient::downloadPhasesToIgnore() {
    return _onQueue<std::optional<PhaseSet>>([this] { return _downloadPhasesToIgnore; });
}

void DownloadHandlerClient::setDownloadPhasesToIgnore(std::optional<PhaseSet> phases) {
    obDispatchSync(clientQueue(), [&] { _downloadPhasesToIgnore = std::move(phases); });
}

bool DownloadHandlerClient::sessionsNeedPowerAssertion() { return _onQueue<bool>([this] { return _sessionsNeedPowerAssertion; }); }

void DownloadHandlerClient::setSessionsNeedPowerAssertion(bool need) {
    obDispatchSync(clientQueue(), [&] { _sessionsNeedPowerAssertion = need; });
}

bool DownloadHandlerClient::sessionsShouldBlockOtherDownloads() {
    return _onQueue<bool>([this] { return _sessionsShouldBlockOtherDownloads; });
}

void DownloadHandlerClient::setSessionsShouldBlockOtherDownloads(bool block) {
    obDispatchSync(clientQueue(), [&] { _sessionsShouldBlockOtherDownloads = block; });
}

void DownloadHandlerClient::addDisavowedSessionProperties(const DownloadSessionProperties* properties) {
    if (!properties) return;
    // The copy is taken before the hop to the queue, so the stored entry is independent of the
    // caller's object. Null is ignored.
    Ref<DownloadSessionProperties> copy = properties->copy();
    obDispatchSync(clientQueue(), [&] {
        if (!_disavowedSessionProperties) _disavowedSessionProperties.emplace();
        auto& set = *_disavowedSessionProperties;
        // Duplicates are found by isEqual, not by pointer: adding an object and then an equal copy
        // leaves one entry. The scan is linear, and the manager caps the list's size before it
        // adds.
        if (std::none_of(set.begin(), set.end(), [&](const auto& kept) { return kept->isEqual(copy.get()); })) set.push_back(copy);
    });
}

std::optional<std::vector<Ref<DownloadSessionProperties>>> DownloadHandlerClient::disavowedSessionProperties() {
    return _onQueue<std::optional<std::vector<Ref<DownloadSessionProperties>>>>([this] { return _disavowedSessionProperties; });
}

std::optional<std::vector<Ref<DownloadSessionProperties>>> DownloadHandlerClient::resetDisavowedSessionProperties() {
    return _onQueue<std::optional<std::vector<Ref<DownloadSessionProperties>>>>([this] {
        // Copying and clearing in one block means an entry added at the same time lands either in
        // the returned list or in the emptied one, and isn't lost. With one entry held, the caller
        // gets that entry and the next read gives an empty list.
        auto was = _disavowedSessionProperties;
        if (_disavowedSessionProperties) _disavowedSessionProperties->clear();
        return was;
    });
}

std::string DownloadHandlerClient::description() const {
    std::string phases;
    bool block = true;
    // Both values are read in one block so they belong to the same moment. Phases "a" and "b" come
    // out as "a, b".
    obDispatchSync(clientQueue(), [&] {
        block = _sessionsShouldBlockOtherDownloads;
        if (_downloadPhasesToIgnore)
            for (const auto& phase : *_downloadPhasesToIgnore) phases += (phases.empty() ? "" : ", ") + phase;
    });
    return obStringWithFormat("%@: Blocks: %d, Ignores: (%@)", WyreClient::description(), int(block), phases);
}

void DownloadHandlerClient::obRegister(OBRegistry& r) {
    r.def<DownloadHandlerClient, WyreClient>("DownloadHandlerClient")
        .exposed("handlerIdentifier", &DownloadHandlerClient::handlerIdentifier)
        .exposed("setHandlerIdentifier:", &DownloadHandlerClient::setHandlerIdentifier)
        .exposed("sessionsNeedPowerAssertion", &DownloadHandlerClient::sessionsNeedPowerAssertion)
        .exposed("setSessionsNeedPowerAssertion:", &DownloadHandlerClient::setSessionsNeedPowerAssertion)
        .exposed("sessionsShouldBlockOtherDownloads", &DownloadHandlerClient::sessionsShouldBlockOtherDownloads)
        .exposed("setSessionsShouldBlockOtherDownloads:", &DownloadHandlerClient::setSessionsShouldBlockOtherDownloads);
}
