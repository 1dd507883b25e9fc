#pragma once
// The script-driven store's client configuration for the book app: client and
// metrics identifier "dEdora", and its own store tab query over the context's
// bag, refreshed from the bag at set-up (the query keeps its cache file itself).

#include "FLVKTabBarQuery.h"

#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUIMetricsController.h"

class OBRegistry;

class FLVKClientContext : public VKUIClientContext {
public:
    FLVKTabBarQuery* tabBarQuery() const noexcept { return _tabBarQuery.get(); }
    void setTabBarQuery(FLVKTabBarQuery* query) { _tabBarQuery = query; }

    static void obRegister(OBRegistry&);

protected:
    FLVKClientContext() = default;

private:
    bool impl_configure(const OBDictionary& configuration);

    Ref<FLVKTabBarQuery> _tabBarQuery;
};
