#pragma once
// A client of the preorder queue: a daemon client connection and the download
// kinds whose preorders it follows (told of changes with message 1007).

#include "vendord/frame/WyreClient.h"

#include <set>
#include <string>

class OBRegistry;

class PreorderQueueClient : public WyreClient {
public:
    static Ref<PreorderQueueClient> initWithInputConnection(VSWyreChannel* connection);

    std::set<std::string> itemKinds() const;
    void setItemKinds(std::set<std::string> kinds);
    bool supportsItemKind(const std::string& kind) const;
    // Whether it follows any of the kinds.
    bool followsAnyItemKind(const std::set<std::string>& kinds) const;

    static void obRegister(OBRegistry&);

private:
    PreorderQueueClient() = default;
    std::set<std::string> _itemKinds;  // on the client's queue
};
