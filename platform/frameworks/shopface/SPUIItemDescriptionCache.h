#pragma once
// Item descriptions by store identifier, looked up once through the store
// platform's unpersonalized lookup and kept in memory. Identifiers that are no
// store identifier, or that the store does not know, are absent from the answer.

#include "platform/core/OBObject.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/shopface/SPUIItemDescription.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class OBRegistry;

class SPUIItemDescriptionCache : public OBObject {
public:
    using Descriptions = std::map<std::string, Ref<SPUIItemDescription>>;
    using Completion = std::function<void(const Descriptions&)>;
    static Ref<SPUIItemDescriptionCache> initWithPlatformContext(VSVPlatformContext* context);

    // At most this many identifiers go in one lookup; more are asked in several.
    static constexpr size_t kMaximumIdentifiersPerLookup = 100;
    // "itemDescriptionsFromIdentifiers:": the completion runs once, on the main queue.
    void itemDescriptionsFromIdentifiers_completion(const std::vector<std::string>& identifiers, Completion completion);
    // What is kept now (no lookup).
    Ref<SPUIItemDescription> cachedItemDescriptionForIdentifier(const std::string& identifier) const;

    static void obRegister(OBRegistry&);

private:
    explicit SPUIItemDescriptionCache(Ref<VSVPlatformContext> context) : _context(std::move(context)) {}
    struct Gathering;
    void lookUp(const std::vector<std::string>& identifiers, const std::shared_ptr<Gathering>& gathering);
    Ref<VSVPlatformContext> _context;
    Ref<OBOperationQueue> _queue = OBOperationQueue::make();
    mutable std::mutex _lock;
    Descriptions _cache;
};
