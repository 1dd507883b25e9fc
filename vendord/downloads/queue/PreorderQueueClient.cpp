#include "vendord/downloads/queue/PreorderQueueClient.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"

#include <algorithm>

OB_REGISTERS(PreorderQueueClient);

Ref<PreorderQueueClient> PreorderQueueClient::initWithInputConnection(VSWyreChannel* connection) {
    Ref<PreorderQueueClient> client = adopt(new PreorderQueueClient());
    client->setUpWithInputConnection(connection);
    return client;
}

std::set<std::string> PreorderQueueClient::itemKinds() const {
    std::set<std::string> kinds;
    obDispatchSync(clientQueue(), [&] { kinds = _itemKinds; });
    return kinds;
}

void PreorderQueueClient::setItemKinds(std::set<std::string> kinds) {
    obDispatchSync(clientQueue(), [&] { _itemKinds = std::move(kinds); });
}

bool PreorderQueueClient::supportsItemKind(const std::string& kind) const { return itemKinds().count(kind) != 0; }

bool PreorderQueueClient::followsAnyItemKind(const std::set<std::string>& kinds) const {
    std::set<std::string> followed = itemKinds();
    return std::any_of(kinds.begin(), kinds.end(), [&](const std::string& kind) { return followed.count(kind) != 0; });
}

void PreorderQueueClient::obRegister(OBRegistry& r) { r.def<PreorderQueueClient, WyreClient>("PreorderQueueClient"); }
