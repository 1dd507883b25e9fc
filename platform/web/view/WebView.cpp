#include "platform/web/view/WebView.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/web/dom/DOMDocument.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/view/WebFrame.h"
#include "platform/web/view/WebPreferences.h"

OB_REGISTERS(WebView);

WebView::WebView() : _preferences(WebPreferences::make()) {}

WebView::~WebView() {
    if (_mainFrame) _mainFrame->stopLoading();
}

Ref<WebView> WebView::make() {
    Ref<WebView> view = adopt(new WebView);
    view->_mainFrame = WebFrame::make(view.get(), "", nullptr);
    return view;
}

void WebView::setPreferences(Ref<WebPreferences> preferences) {
    if (preferences) _preferences = std::move(preferences);
}

std::string WebView::mainFrameURL() const {
    ::DOMDocument* doc = _mainFrame->DOMDocument();
    return doc && doc->URL() ? doc->URL()->absoluteString() : std::string();
}

bool WebView::isLoading() const { return _mainFrame->isLoading(); }

void WebView::stopLoading() { _mainFrame->stopLoading(); }

void WebView::reload() { _mainFrame->reload(); }

std::string WebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    return _mainFrame->evaluate(script, nullptr).value_or("");
}

void WebView::setTextSizeMultiplier(double multiplier) {
    _textSizeMultiplier = multiplier;
    if (::DOMDocument* doc = _mainFrame->DOMDocument()) doc->geometry()->setTextZoom(multiplier);
}

void WebView::obRegister(OBRegistry& r) {
    r.def<WebView, OBObject>("WebView")
        .exposed("mainFrame", &WebView::mainFrame)
        .exposed("preferences", &WebView::preferences)
        .exposed("stringByEvaluatingJavaScriptFromString:", &WebView::stringByEvaluatingJavaScriptFromString)
        .exposed("stopLoading", &WebView::stopLoading)
        .exposed("reload", &WebView::reload);
}
