/*
 * Keeps a web view's settings as plain values. The setters store what they are given without
 * checking it or telling anyone, so a change counts only when other code next reads it.
 */
#pragma once
// A web view's settings, as its owner sets them before loading.
#include "platform/core/OBObject.h"
#include <string>

class OBRegistry;

class WebPreferences : public OBObject {
public:
    // The constructor is private, so outside code gets its instances here, as counted references.
    static Ref<WebPreferences> make();

    bool loadsImagesAutomatically() const noexcept { return _loadsImagesAutomatically; }
    void setLoadsImagesAutomatically(bool on) { _loadsImagesAutomatically = on; }
    bool isJavaScriptEnabled() const noexcept { return _javaScriptEnabled; }
    void setJavaScriptEnabled(bool on) { _javaScriptEnabled = on; }
    int32_t cacheModel() const noexcept { return _cacheModel; }
    // Any integer is kept as it is; no range is enforced.
    void setCacheModel(int32_t model) { _cacheModel = model; }
    bool arePlugInsEnabled() const noexcept { return _plugInsEnabled; }
    void setPlugInsEnabled(bool on) { _plugInsEnabled = on; }
    bool usesPageCache() const noexcept { return _usesPageCache; }
    void setUsesPageCache(bool on) { _usesPageCache = on; }
    bool offlineWebApplicationCacheEnabled() const noexcept { return _offlineCache; }
    void setOfflineWebApplicationCacheEnabled(bool on) { _offlineCache = on; }
    bool mediaPlaybackRequiresUserGesture() const noexcept { return _mediaNeedsGesture; }
    void setMediaPlaybackRequiresUserGesture(bool on) { _mediaNeedsGesture = on; }
    double minimumZoomFontSize() const noexcept { return _minimumZoomFontSize; }
    void setMinimumZoomFontSize(double size) { _minimumZoomFontSize = size; }
    // Seconds an evaluation or call of page script may run before it is stopped.
    double scriptTimeLimit() const noexcept { return _scriptTimeLimit; }
    // Zero and negative values are stored too, so a reader of the limit has to expect them.
    void setScriptTimeLimit(double seconds) { _scriptTimeLimit = seconds; }
    // A style sheet at user origin (read by the cascade of engine 2).
    const std::string& userStyleSheet() const noexcept { return _userStyleSheet; }
    // Only stores the text. WebView::setUserStyleSheet also hands it to the layout of the document
    // being shown.
    void setUserStyleSheet(std::string css) { _userStyleSheet = std::move(css); }

    static void obRegister(OBRegistry&);

private:
    WebPreferences() = default;
    // The values before any setter is called: images and script on, plug-ins and both caches off,
    // and media waiting for a user gesture.
    bool _loadsImagesAutomatically = true;
    bool _javaScriptEnabled = true;
    int32_t _cacheModel = 0;
    bool _plugInsEnabled = false;
    bool _usesPageCache = false;
    bool _offlineCache = false;
    bool _mediaNeedsGesture = true;
    double _minimumZoomFontSize = 0;
    double _scriptTimeLimit = 5.0;
    std::string _userStyleSheet;
};
