#pragma once
// What a web view asks before it navigates: the action information (type
// 0–5, the element, the original URL), the request, the frame; the delegate
// answers through the listener, now or later. Without an answer to ask, the
// navigation goes ahead.
#include "platform/core/OBValue.h"
#include <string>

class OBURLRequest;
class WebFrame;
class WebPolicyDecisionListener;
class WebView;

enum WebNavigationType : int32_t {
    WebNavigationTypeLinkClicked = 0,
    WebNavigationTypeFormSubmitted = 1,
    WebNavigationTypeBackForward = 2,
    WebNavigationTypeReload = 3,
    WebNavigationTypeFormResubmitted = 4,
    WebNavigationTypeOther = 5,
};

inline constexpr std::string_view WebActionNavigationTypeKey = "WebActionNavigationTypeKey";
inline constexpr std::string_view WebActionElementKey = "WebActionElementKey";
inline constexpr std::string_view WebActionButtonKey = "WebActionButtonKey";
inline constexpr std::string_view WebActionModifierFlagsKey = "WebActionModifierFlagsKey";
inline constexpr std::string_view WebActionOriginalURLKey = "WebActionOriginalURLKey";

class WebPolicyDelegate {
public:
    virtual ~WebPolicyDelegate() = default;
    virtual void webView_decidePolicyForNavigationAction_request_frame_decisionListener(WebView*, const OBDictionary&,
                                                                                        OBURLRequest*, WebFrame*,
                                                                                        WebPolicyDecisionListener*) {}
    virtual void webView_decidePolicyForNewWindowAction_request_newFrameName_decisionListener(WebView*, const OBDictionary&,
                                                                                              OBURLRequest*, const std::string&,
                                                                                              WebPolicyDecisionListener*) {}
};
