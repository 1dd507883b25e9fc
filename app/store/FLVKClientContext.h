#pragma once
// The script-driven store's client configuration for the book app: client and
// metrics identifier "dEdora", and its own store tab query over the context's
// bag, refreshed from the bag at set-up (the query keeps its cache file itself);
// its metrics name the app ("com.orivane.Folians"). The search page and its
// hints are the bag's "p2-book-search" and "p2-book-searchHints"; a preview is
// the framework's page inside Shopface's preview controller.

#include "FLVKTabBarQuery.h"

#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/storeui/scriptkit/VKUIMetricsController.h"

class FLUpdatesStorePageViewController;
class OBBundle;
class OBRegistry;
class OBURLResponse;
class UXViewController;

class FLVKClientContext : public VKUIClientContext {
public:
    FLVKTabBarQuery* tabBarQuery() const noexcept { return _tabBarQuery.get(); }
    void setTabBarQuery(FLVKTabBarQuery* query) { _tabBarQuery = query; }
    OBBundle* bundle() const noexcept { return _bundle; }
    void setBundle(OBBundle* bundle) { _bundle = bundle; }
    // The purchases tab's page is the store's legacy updates page (over the shared store controller's
    // library); any other page is the script store's own (none here).
    Ref<FLUpdatesStorePageViewController> newLegacyStorePageViewControllerForURLResponse(OBURLResponse* response);
    static constexpr std::string_view kMetricsApplicationIdentifier = "com.orivane.Folians";

    static void obRegister(OBRegistry&);

protected:
    FLVKClientContext() = default;

private:
    bool impl_configure(const OBDictionary& configuration);
    Ref<UXViewController> impl_previewViewControllerForViewElement(const OBDictionary& element);
    void impl_getDefaultMetricsController(std::function<void(VKUIMetricsController*)> completion);

    Ref<FLVKTabBarQuery> _tabBarQuery;
    OBBundle* _bundle = nullptr;  // the main bundle lives for the process
};
