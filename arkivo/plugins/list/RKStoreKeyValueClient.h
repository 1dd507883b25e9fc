#pragma once
// The store's key-value store as the store plug-in reaches it: the four calls
// of the store-services client, each answering through a block on another
// thread. The store daemon's own service for them is not built yet, so the one
// form here (`fileClient`) works on the store's database file directly,
// through the store-services framework; the daemon's form will take its place.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>

class RKStoreKeyValueClient : public OBObject {
public:
    using Completion = std::function<void(bool success)>;

    // The device's store database ("/var/mobile/Library/com.orivane.vendord/kvs.sqlitedb"); none when
    // it cannot be opened.
    static Ref<RKStoreKeyValueClient> fileClient();

    virtual void getValueForDomain_key_usingBlock(std::string domain, std::string key,
                                                  std::function<void(const OBValue&)> block) = 0;
    virtual void setValue_forDomain_key_completionBlock(const OBValue& value, std::string domain, std::string key,
                                                        Completion completion) = 0;
    virtual void setValuesWithDictionary_forDomain_completionBlock(OBDictionary values, std::string domain,
                                                                   Completion completion) = 0;
    virtual void removeAllValuesWithCompletionBlock(Completion completion) = 0;
    // The client's class, as the log names it.
    virtual std::string clientClassName() const = 0;
};
