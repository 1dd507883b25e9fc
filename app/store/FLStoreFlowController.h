#pragma once
// The app's store presenter: whether a URL belongs to the book store, by the
// host and path patterns of the last bag ("FLStorePatternsKey" keeps them for
// the next start; the built-in ones before any bag), and the store's tabs to
// show. Patterns come from outside, so they run on a linear-time engine: one
// that does not compile is skipped and logged, and a URL over
// FLStoreMaximumPatternURLLength bytes matches nothing.

#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class FLVKTabBarQuery;
class OBDispatchQueue;
class OBRegistry;
class UXAlertController;
class VKUIApplicationController;
class VKUIURL;
class VSURLBag;

inline constexpr std::string_view FLStorePatternsKey = "FLStorePatternsKey";
// The annotation key an opening app names its referring page under.
inline constexpr std::string_view UXApplicationOpenURLOptionsReferrerURLKey = "UXApplicationOpenURLOptionsReferrerURLKey";
inline constexpr size_t FLStoreMaximumPatternURLLength = 8 * 1024;
// What a bag may hand over: more patterns, or longer ones, are not taken.
inline constexpr size_t FLStoreMaximumPatterns = 64;
inline constexpr size_t FLStoreMaximumPatternLength = 1024;

class FLStoreFlowController : public OBObject {
public:
    static Ref<FLStoreFlowController> initWithApplicationController_tabBarQuery(VKUIApplicationController* applicationController,
                                                                               FLVKTabBarQuery* tabBarQuery);
    ~FLStoreFlowController() override;

    VKUIApplicationController* applicationController() const noexcept { return _applicationController.get(); }
    FLVKTabBarQuery* tabBarQuery() const noexcept { return _tabBarQuery.get(); }
    Ref<OBObject> delegate() const { return _delegate.lock(); }
    void setDelegate(OBObject* delegate) { _delegate = Weak<OBObject>(delegate); }

    // The presenter ("FLPresenting", by name) shows the store.
    bool isShowingStore() const;
    // Store books pass true, the reader's own cloud documents false. Main thread only; elsewhere nothing shows.
    void displayInternetReachabilityErrorAlert(bool storeItem);
    void displayStoreConnectionErrorAlert(bool storeItem);
    static Ref<UXAlertController> internetReachabilityErrorAlert(bool storeItem);
    static Ref<UXAlertController> storeConnectionErrorAlert(bool storeItem);
    // Shopface's product page when the app is online, else the no-internet alert.
    void storeShowBookWithStoreID_transaction(const std::string& storeID, OBObject* transaction);
    // --- Showing the store ---------------------------------------------------------------------------
    // Main thread. Each step runs inside the caller's user transaction (a BCTransaction: "commit:",
    // "whenCancelled:"; none runs it on the main queue) and, where the app's start matters, after the app
    // delegate's launch coordinator ("appLaunchCoordinator") lets it. The presenter is asked by name.

    // The device's restrictions allow the book store.
    static bool isStoreAllowed();
    // A purchase must wait while the app shares the screen: the full-screen alert shows instead.
    bool storePresentingPreflightRequestToBuy(OBObject* request);
    bool canPresentEndOfBookStoreExperience() const;
    void showWelcomeURL_transation(OBURL* url, OBObject* transaction);
    void showStore_sourceApplication_annotation_transaction(OBURL* url, const std::string& sourceApplication,
                                                            const OBValue& annotation, OBObject* transaction);
    void showStoreWithStoreURL_transaction(VKUIURL* url, OBObject* transaction);
    void showStoreSearchWithTransaction(OBObject* transaction);
    // Whether the store takes the URL.
    bool storeHandleURL_sourceApplication_annotation_isLaunch_transaction(OBURL* url, const std::string& sourceApplication,
                                                                          const OBValue& annotation, bool isLaunch,
                                                                          OBObject* transaction);
    void _storeCheckConnectionAndShowStoreURL_transaction(VKUIURL* url, OBObject* transaction);

    // An incoming URL as the store's, with the app that sent it and its referrer.
    static Ref<VKUIURL> _storeURLWithURL_sourceApplication_annotation(OBURL* url, const std::string& sourceApplication,
                                                                    const OBValue& annotation);

    bool _isBookStoreURL(const OBURL* url) const;
    bool _isTabWithIdentifierCurrent(const std::string& identifier) const;
    // The patterns in force (none: that test lets every URL pass).
    std::optional<std::vector<std::string>> hostPatterns() const;
    std::optional<std::vector<std::string>> pathPatterns() const;
    // The built-in patterns, in force before any bag has named its own.
    static const std::vector<std::string>& defaultHostPatterns();
    static const std::vector<std::string>& defaultPathPatterns();

    static void obRegister(OBRegistry&);

private:
    class Patterns;
    FLStoreFlowController(VKUIApplicationController* applicationController, FLVKTabBarQuery* tabBarQuery);
    void _loadPatterns(VSURLBag* bag);
    void replacePatterns(std::optional<std::vector<std::string>> hosts, std::optional<std::vector<std::string>> paths, bool store);
    std::shared_ptr<const Patterns> currentPatterns() const;
    void showAlert(const std::function<Ref<UXAlertController>()>& make) const;
    bool presenterIsUsingPartialScreen() const;
    // The presenter's operation with a completion; the completion runs at once when it has none.
    void presenterThen(const char* selector, std::optional<bool> animated, std::function<void()> then) const;
    void showDefaultTabOrURL(VKUIURL* url);
    // Held until the script store has loaded or the transaction is cancelled.
    void holdLaunchingUntilLoaded(OBObject* transaction);

    Weak<OBObject> _delegate;
    Ref<VKUIApplicationController> _applicationController;
    Ref<FLVKTabBarQuery> _tabBarQuery;
    Ref<OBDispatchQueue> _patternsSync;
    std::shared_ptr<const Patterns> _patterns;
};
