/*
 * Installs the object in a real web view and checks it from both sides: through page script for
 * what a book sees, and through the native calls for the main-frame flag, a window without a
 * navigator, and the release of the class.
 */
#include "app/reader/webutil/EpubReadingSystemJS.h"

#include "app/reader/webutil/FoliansScriptUtilities.h"
#include "app/reader/webutil/WebUtilTestSupport.h"
#include "platform/web/script/Script.h"

TEST(EpubReadingSystemJS, BookScriptsAskTheReadingSystem) {
    Ref<UXWebView> view = webViewShowing(xhtmlChapter("<p>x</p>"));
    ScriptContextRef ctx = view->browserView()->mainFrame()->globalContext();
    ScriptObjectRef window = ScriptContextGetGlobalObject(ctx);
    EpubReadingSystemJS::installIntoContext(ctx, window, true);
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(
                  "var r = navigator.epubReadingSystem; r.name + ' ' + r.hasFeature('dom-manipulation') + ' ' + "
                  "r.hasFeature('spine-scripting') + ' ' + r.hasFeature() + ' ' + (typeof r.version)"),
              "Folians true false false string");
    // Outside strict mode neither the assignment nor the delete throws, so the script reaches
    // typeof, which shows that both were without effect.
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString(
                  "navigator.epubReadingSystem = 1; delete navigator.epubReadingSystem; typeof navigator.epubReadingSystem"),
              "object");
    ScriptObjectRef navigator = ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, window, "navigator", nullptr);
    EXPECT_TRUE(EpubReadingSystemIsMainFrame(ScriptObjectGetPropertyWithUTF8CStringAsObject(ctx, navigator, "epubReadingSystem", nullptr)));
    // A window without a navigator gets nothing.
    ScriptObjectRef bare = ScriptObjectMake(ctx, nullptr, nullptr);
    EpubReadingSystemJS::installIntoContext(ctx, bare, false);
    EXPECT_EQ(ScriptObjectCopyPropertyNames(ctx, bare).size(), 0u);
    EpubReadingSystemJS::FoliansIsQuittingJS();
    // With create false the cache must not build a new class, so null proves the release. The
    // second quit then runs with no class held.
    EXPECT_EQ(EpubReadingSystemJS::classDefinition(false), nullptr);
    EpubReadingSystemJS::FoliansIsQuittingJS();
}
