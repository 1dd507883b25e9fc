// A store page's video is the store's video preview: its start is announced; its audio is not.
#include "platform/frameworks/storeui/VUWebViewController.h"

#include "platform/core/OBNotification.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/storeui/VUNotifications.h"
#include "platform/media/OBPlaybackEngine.h"
#include "platform/web/view/UXWebView.h"

#include <gtest/gtest.h>

// Two pages with the same markup are loaded, so the test also shows that a video playing in one
// page is not announced for the other.
TEST(VUWebViewController, APagesVideoStartingPostsTheVideoPreviewNotice) {
    // The switch is static and so outlives the test; it is set before a page can load media and
    // put back at the end.
    OBPlaybackEngine::setUsesFakeEngine(true);
    Ref<VUWebViewController> page = VUWebViewController::make(), other = VUWebViewController::make();
    std::vector<OBObject*> posted;
    // The null object leaves the sender open, so a notice from the wrong page would be recorded
    // too.
    Ref<OBObject> token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VUVideoPreviewDidStartNotification, nullptr, nullptr, [&](OBNotification* n) { posted.push_back(n->object()); });
    for (VUWebViewController* web : {page.get(), other.get()}) {
        bool done = false;
        // The flag lives for one turn of the loop, so the load is waited for within that turn. The
        // controller drops the completion once it has called it.
        web->setLoadCompletion([&](bool) { done = true; });
        web->loadPageData_MIMEType_baseURL(
            OBData::fromString("<html><body><video id='v' src='https://store.example/preview.mp4'></video>"
                               "<audio id='a' src='https://store.example/preview.m4a'></audio></body></html>"),
            "text/html", OBURL::URLWithString("https://store.example/page"));
        ASSERT_TRUE(OBTestPump::runUntil([&] { return done; }));
    }
    // Audio goes first, while the list is still empty, so a notice it caused could not be mistaken
    // for the video's.
    page->webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('a').play()");
    EXPECT_TRUE(posted.empty()) << "an audio preview has sessions of its own";
    page->webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('v').play()");
    // Comparing the whole list checks the count and the sender together: a second notice or
    // another view would fail.
    EXPECT_EQ(posted, std::vector<OBObject*>{page->webView()}) << "once, from the page's own view";
    for (VUWebViewController* web : {page.get(), other.get()})
        web->webView()->stringByEvaluatingJavaScriptFromString("document.getElementById('v').pause(); document.getElementById('a').pause()");
    // The block writes to the local list by reference, so it is removed before that list goes
    // away.
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    page = other = nullptr;
    // Work queued by the pages' going is run before the engine setting changes back.
    OBTestPump::drain();
    OBPlaybackEngine::setUsesFakeEngine(false);
}

TEST(VUWebViewController, ThePagesWebViewIsAStorePageByItsClassName) {
    Ref<VUWebViewController> page = VUWebViewController::make();
    page->loadPageData_MIMEType_baseURL(OBData::fromString("<html><body>Store</body></html>"), "text/html",
                                        OBURL::URLWithString("https://store.example/page"));
    // The view is made within the load call itself, so there is no need to wait for the page to
    // finish.
    ASSERT_NE(page->webView(), nullptr);
    // Looked up by its text name, the way code that searches for store pages would do it.
    const OBClass* store = OBRegistry::shared().classNamed("VUWebView");
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(obIsKindOfClass(page->webView(), store));
    EXPECT_TRUE(obIsKindOfClass(page->webView(), obClassOf<UXWebView>())) << "still the toolkit's web view";
    page = nullptr;
    OBTestPump::drain();
}
