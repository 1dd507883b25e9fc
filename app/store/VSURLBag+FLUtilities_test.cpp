// The store front over the loopback store's own bag, as the store daemon hands
// it over: the welcome page, the tabs and the store link patterns it names.
#include "VSURLBag+FLUtilities.h"

#include "FLStoreFixtureProcess.h"
#include "FLStoreFlowController.h"
#include "FLVKTabBarQuery.h"

#include "platform/core/OBRuntime.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storefw/VILoadURLBagOperation.h"
#include "platform/frameworks/storefw/VIOperationQueue.h"
#include "platform/frameworks/storefw/VIURLBag.h"
#include "platform/frameworks/storefw/VIURLBagCache.h"
#include "platform/frameworks/storeui/scriptkit/VKUIApplicationController.h"
#include "platform/frameworks/storeui/scriptkit/VKUIClientContext.h"
#include "platform/frameworks/tradewell/VSDevice.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSURLBagContext.h"
#include "platform/frameworks/tradewell/testing/VSScriptedDaemon.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

// Follows one bag through the whole chain: the fixture process serves it, the store framework
// loads it into its cache, the scripted daemon hands the cached dictionary to the client bag, and
// the welcome page, tab query and flow controller read from that. Each stage needs the one before
// it to have finished.
TEST(FLStoreFrontBag, TheLoopbackStoresWelcomePageTabsAndPatterns) {
    OBTemporaryDeviceRoot root;
    fltest::StoreFixtureProcess store;
    ASSERT_TRUE(store.isRunning());
    // The store's bag as the store framework loads it, handed to clients by the daemon.
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
    // The load takes the bag's address from this preference, so it is set before the operation is
    // queued.
    OBUserDefaults::makeWithSuiteName(std::string(VSStorePreferenceDomain))->setObject(OBValue(store.URLString("/bag")), "URLBagURL");
    Ref<VIOperationQueue> queue = VIOperationQueue::make("bags");
    auto load = VILoadURLBagOperation::initWithBagContext(VSURLBagContext::contextWithBagType(0).get());
    queue->addOperation(load.get());
    ASSERT_TRUE(OBTestPump::runUntil([&] { return load->isFinished(); }));
    Ref<VIURLBag> loaded = VIURLBagCache::sharedCache()->URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    ASSERT_TRUE(loaded);
    Ref<VSScriptedDaemon> daemon = VSScriptedDaemon::makeServingMessages({25, 49});
    ASSERT_TRUE(daemon);
    // The answer is the dictionary just loaded, so the client bag sees what the framework cached
    // and not a hand-written copy.
    daemon->answer(25, {{"0", OBValue(loaded->URLBagDictionary())}});
    Ref<VSURLBag> bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    // Drops anything the client bag holds already, so the values below come from the daemon's
    // answer.
    bag->invalidate();

    // The completion may run on another thread. It writes welcome before it sets this atomic flag,
    // so welcome can be read once the flag is seen as true.
    std::atomic<bool> answered{false};
    Ref<OBURL> welcome;
    fl_welcomeURLWithCompletion(bag.get(), [&](Ref<OBURL> url) {
        welcome = url;
        answered = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return answered.load(); }));
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->absoluteString(), store.URLString("/app/page/featured"));
    // The immediate read works here because the load above has already brought the value in.
    EXPECT_EQ(fl_welcomeURL(bag.get())->absoluteString(), welcome->absoluteString());

    auto query = FLVKTabBarQuery::initWithBag(bag.get());
    bool fetched = false;
    std::vector<std::string> ids;
    query->fetchTabBarItems([&](const FLVKTabBarInfos* infos, OBError*) {
        // A failed fetch may give null infos; ids then stays empty and the comparison below fails
        // without a crash.
        for (const auto& info : infos ? *infos : FLVKTabBarInfos{}) ids.push_back(info->identifier());
        fetched = true;
    });
    ASSERT_TRUE(OBTestPump::runUntil([&] { return fetched; }));
    // Vectors compare in order, so this checks the sequence of the tabs as well as their names.
    EXPECT_EQ(ids, (std::vector<std::string>{"library", "featured", "topcharts", "purchased", "search"}));

    Ref<VKUIApplicationController> app = VKUIApplicationController::initWithClientContextClass(obClassOf<VKUIClientContext>());
    auto flow = FLStoreFlowController::initWithApplicationController_tabBarQuery(app.get(), query.get());
    // The patterns arrive some time after the flow controller is made, and the link checks below
    // need both of them.
    ASSERT_TRUE(OBTestPump::runUntil([&] { return flow->hostPatterns() && flow->hostPatterns()->size() == 2; }));
    // This link and the next share the fixture's host, so the path decides between them.
    EXPECT_TRUE(flow->_isBookStoreURL(OBURL::URLWithString(store.URLString("/store/product-page?id=1001")).get()));
    EXPECT_FALSE(flow->_isBookStoreURL(OBURL::URLWithString(store.URLString("/files/book.epub")).get()));
    // The flow controller goes by the bag's patterns, so a host that isStoreURL accepts is still
    // refused here.
    EXPECT_FALSE(flow->_isBookStoreURL(OBURL::URLWithString("https://bazaro.orivane.com/us/book/x").get()));
    daemon->stop();
    // The cache is shared by the whole process; emptying it keeps this bag from reaching later
    // tests.
    VIURLBagCache::sharedCache()->invalidateAllURLBags();
}

}  // namespace
