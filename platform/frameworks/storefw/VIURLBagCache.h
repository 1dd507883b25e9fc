#pragma once
// The process's loaded URL bags, one per bag context (bag type and header
// fields), until they expire or are invalidated.

#include "platform/core/OBObject.h"

#include <map>
#include <mutex>
#include <string>

class OBRegistry;
class VIURLBag;
class VSURLBagContext;

class VIURLBagCache : public OBObject {
public:
    static VIURLBagCache* sharedCache();

    // The bag of the context when one is cached and not expired.
    Ref<VIURLBag> URLBagForContext(const VSURLBagContext* context);
    void setURLBag_forContext(VIURLBag* bag, const VSURLBagContext* context);
    void invalidateURLBagForContext(const VSURLBagContext* context);
    void invalidateAllURLBags();

    static void obRegister(OBRegistry&);

private:
    VIURLBagCache() = default;
    std::mutex _lock;
    std::map<std::string, Ref<VIURLBag>> _bags;
};
