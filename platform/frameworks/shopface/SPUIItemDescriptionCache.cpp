/*
 * Answers a list of store identifiers with item descriptions, from memory where it can and
 * otherwise through batched store lookups. An ask separates kept identifiers from missing ones,
 * queues one request per batch and shares one Gathering among them. Each response fills both the
 * cache and the Gathering, and whichever part finishes last sends the answer to the main queue.
 * Where both locks are held, the cache's is taken before the Gathering's.
 */
#include "platform/frameworks/shopface/SPUIItemDescriptionCache.h"

#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/tradewell/VSVPlatformRequestOperation.h"

#include <algorithm>

OB_REGISTERS(SPUIItemDescriptionCache);

// One ask: the answer so far and the lookups still out.
struct SPUIItemDescriptionCache::Gathering {
    std::mutex lock;
    Descriptions found;
    // Batches still out, plus one for the asking call itself; the part that brings it to zero
    // delivers the answer.
    size_t pending = 0;
    Completion completion;
    void finishOne() {
        Completion done;
        Descriptions answer;
        {
            std::lock_guard guard(lock);
            if (--pending > 0) return;
            // Completion and answer are taken out under the lock, and the caller's code runs later
            // with no lock held.
            done = std::move(completion);
            answer = found;
        }
        obDispatchAsync(obDispatchGetMainQueue(), [done = std::move(done), answer = std::move(answer)] { done(answer); });
    }
};

Ref<SPUIItemDescriptionCache> SPUIItemDescriptionCache::initWithPlatformContext(VSVPlatformContext* context) {
    if (!context) return nullptr;
    return adopt(new SPUIItemDescriptionCache(Ref<VSVPlatformContext>(context)));
}

Ref<SPUIItemDescription> SPUIItemDescriptionCache::cachedItemDescriptionForIdentifier(const std::string& identifier) const {
    std::lock_guard guard(_lock);
    auto found = _cache.find(identifier);
    return found == _cache.end() ? nullptr : found->second;
}

void SPUIItemDescriptionCache::itemDescriptionsFromIdentifiers_completion(const std::vector<std::string>& identifiers, Completion completion) {
    auto gathering = std::make_shared<Gathering>();
    gathering->completion = std::move(completion);
    std::vector<std::string> missing;
    {
        std::lock_guard guard(_lock);
        for (const auto& id : identifiers) {
            if (!SPUIIsStoreIdentifier(id)) continue;
            auto found = _cache.find(id);
            if (found != _cache.end())
                gathering->found[id] = found->second;
            else if (std::find(missing.begin(), missing.end(), id) == missing.end())
                missing.push_back(id);
        }
    }
    // Rounds up, plus one held by this call so that an early response cannot finish the ask while
    // batches are still being queued. 250 missing give 1 + 349 / 100 = 4; none missing gives 1,
    // and the finishOne below answers alone.
    gathering->pending = 1 + (missing.size() + kMaximumIdentifiersPerLookup - 1) / kMaximumIdentifiersPerLookup;
    for (size_t start = 0; start < missing.size(); start += kMaximumIdentifiersPerLookup) {
        size_t end = std::min(missing.size(), start + kMaximumIdentifiersPerLookup);
        lookUp({missing.begin() + ptrdiff_t(start), missing.begin() + ptrdiff_t(end)}, gathering);
    }
    gathering->finishOne();
}

void SPUIItemDescriptionCache::lookUp(const std::vector<std::string>& identifiers, const std::shared_ptr<Gathering>& gathering) {
    Ref<VSVPlatformRequestOperation> request = VSVPlatformRequestOperation::initWithPlatformContext(_context.get());
    request->setItemIdentifiers(identifiers);
    // The block keeps the cache alive until the response is in, even if the caller lets go of it.
    Ref<SPUIItemDescriptionCache> self(this);
    request->setResponseBlock([self, identifiers, gathering](const Ref<VSLookupResponse>& response, const Ref<OBError>&) {
        if (response) {
            const OBValue& results = response->valueForProperty("results");
            std::lock_guard guard(self->_lock);
            std::lock_guard held(gathering->lock);
            for (const auto& id : identifiers) {
                Ref<SPUIItemDescription> d = SPUIItemDescription::initWithLookupDictionary(results[id]);
                if (!d || d->identifier() != id) continue;  // the store knows it not, or answered another
                self->_cache[id] = d;
                gathering->found[id] = d;
            }
        }
        // Counted on failure too, or the ask would never complete. The locks are released by now,
        // which matters because finishOne takes the gathering's lock again and a std::mutex is not
        // recursive.
        gathering->finishOne();
    });
    _queue->addOperation(request.get());
}

void SPUIItemDescriptionCache::obRegister(OBRegistry& r) {
    r.def<SPUIItemDescriptionCache, OBObject>("SPUIItemDescriptionCache");
}
