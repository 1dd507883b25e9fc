/*
 * Checks the web view's media settings in two steps: the defaults of a fresh view, then changes
 * made by key and read back through C++ accessors, the engine's preferences and key lookup.
 */
#include "platform/web/view/UXWebView.h"

#include "platform/core/OBKeyValueCoding.h"
#include "platform/ui/UXTesting.h"
#include "platform/web/view/WebPreferences.h"
#include "platform/web/view/WebView.h"

class UXWebViewTest : public UXToolkitTest {};

TEST_F(UXWebViewTest, MediaSettingsStartAsTheEngineHasThemAndAreFoundByName) {
    Ref<UXWebView> view = UXWebView::makeWithFrame(GFRectMake(0, 0, 320, 480));
    EXPECT_FALSE(view->allowsInlineMediaPlayback());
    EXPECT_TRUE(view->mediaPlaybackRequiresUserAction());
    EXPECT_TRUE(view->allowsPictureInPictureMediaPlayback());

    obSetValueForKey(view.get(), OBValue(true), "allowsInlineMediaPlayback");
    obSetValueForKey(view.get(), OBValue(false), "mediaPlaybackRequiresUserAction");
    obSetValueForKey(view.get(), OBValue(false), "allowsPictureInPictureMediaPlayback");
    EXPECT_TRUE(view->allowsInlineMediaPlayback());
    // This setting has no field in the view, so the write by key must arrive in the engine view's
    // preferences.
    EXPECT_FALSE(view->browserView()->preferences()->mediaPlaybackRequiresUserGesture()) << "the engine's own setting";
    EXPECT_FALSE(obValueForKey(view.get(), "mediaPlaybackRequiresUserAction").boolValue());
    EXPECT_FALSE(view->allowsPictureInPictureMediaPlayback());
}
