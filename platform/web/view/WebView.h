#pragma once
// The headless web view: a main frame and its iframes, preferences, the
// frame-load, resource-load and policy delegates (held weakly), and
// evaluation of script in the main frame. Engines 2 and 3 attach their
// geometry here, for every document the view shows.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/web/view/WebFrameLoadDelegate.h"
#include "platform/web/view/WebPolicyDelegate.h"
#include "platform/web/view/WebResourceLoadDelegate.h"
#include <optional>
#include <string>

class OBRegistry;
class OBURL;
class OBURLRequest;
class WebFrame;
class WebPreferences;

class WebView : public OBObject {
public:
    static constexpr size_t kMaximumFrames = 64;

    static Ref<WebView> make();
    ~WebView() override;

    WebFrame* mainFrame() const noexcept { return _mainFrame.get(); }
    WebPreferences* preferences() const noexcept { return _preferences.get(); }
    void setPreferences(Ref<WebPreferences> preferences);

    Ref<OBObject> frameLoadDelegate() const { return _frameLoadDelegate.object(); }
    void setFrameLoadDelegate(OBObject* delegate) { _frameLoadDelegate.set(delegate); }
    Ref<OBObject> resourceLoadDelegate() const { return _resourceLoadDelegate.object(); }
    void setResourceLoadDelegate(OBObject* delegate) { _resourceLoadDelegate.set(delegate); }
    Ref<OBObject> policyDelegate() const { return _policyDelegate.object(); }
    void setPolicyDelegate(OBObject* delegate) { _policyDelegate.set(delegate); }
    const OBWeakDelegate<WebFrameLoadDelegate>& frameLoad() const noexcept { return _frameLoadDelegate; }
    const OBWeakDelegate<WebResourceLoadDelegate>& resourceLoad() const noexcept { return _resourceLoadDelegate; }
    const OBWeakDelegate<WebPolicyDelegate>& policy() const noexcept { return _policyDelegate; }

    // The main frame's document URL, or none.
    std::string mainFrameURL() const;
    bool isLoading() const;
    void stopLoading();
    void reload();
    // The string form of the result, empty when the script threw or answered nothing.
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);

    // Engine 2's geometry for the documents of this view (none: every answer is none).
    OBObject* geometry() const noexcept { return _geometry.get(); }
    void setGeometry(Ref<OBObject> geometry) { _geometry = std::move(geometry); }
    double textSizeMultiplier() const noexcept { return _textSizeMultiplier; }
    void setTextSizeMultiplier(double multiplier);

    // Frames made so far for this view (iframes count), bounded by kMaximumFrames.
    bool mayMakeFrame() const noexcept { return _framesMade < kMaximumFrames; }
    void noteFrameMade() { ++_framesMade; }
    // A fresh resource identifier, for a delegate that answers none of its own.
    OBValue nextResourceIdentifier() { return OBValue(int64_t(++_resourceCount)); }

    static void obRegister(OBRegistry&);

private:
    WebView();
    Ref<WebFrame> _mainFrame;
    Ref<WebPreferences> _preferences;
    OBWeakDelegate<WebFrameLoadDelegate> _frameLoadDelegate;
    OBWeakDelegate<WebResourceLoadDelegate> _resourceLoadDelegate;
    OBWeakDelegate<WebPolicyDelegate> _policyDelegate;
    Ref<OBObject> _geometry;
    double _textSizeMultiplier = 1;
    size_t _framesMade = 0;
    uint64_t _resourceCount = 0;
};
