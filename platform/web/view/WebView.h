#pragma once
// The headless web view: a main frame and its iframes, preferences, the
// frame-load, resource-load and policy delegates (held weakly), and
// evaluation of script in the main frame. Engines 2 and 3 attach their
// geometry here, for every document the view shows.
#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFColor.h"
#include "platform/draw/GFGeometry.h"
#include "platform/web/dom/DOMGeometry.h"
#include "platform/web/view/WebFrameLoadDelegate.h"
#include "platform/web/view/WebPolicyDelegate.h"
#include "platform/web/view/WebResourceLoadDelegate.h"
#include "platform/web/view/WebTextInputDelegate.h"
#include "platform/web/view/WebUIDelegate.h"
#include <optional>
#include <string>
#include <vector>

class DOMHTMLMediaElement;
class DOMRange;
class GFColor;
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

    // A geometry every document of this view answers through (a test's double); without
    // one each document gets its own layout.
    OBObject* geometry() const noexcept { return _geometry.get(); }
    void setGeometry(Ref<OBObject> geometry) { _geometry = std::move(geometry); }
    // The extent documents are laid out in, and paginated across.
    GFSize viewSize() const noexcept { return _viewSize; }
    void setViewSize(GFSize size);
    // Pagination of the main frame's document: mode 0 unpaginated, 1 left to right,
    // 2 top to bottom, 3 bottom to top, 4 right to left.
    const DOMPaginationSettings& pagination() const noexcept { return _pagination; }
    void setPagination(const DOMPaginationSettings& settings);
    int32_t paginationMode() const noexcept { return _pagination.mode; }
    void setPaginationMode(int32_t mode);
    double pageLength() const noexcept { return _pagination.pageLength; }
    void setPageLength(double length);
    double gapBetweenPages() const noexcept { return _pagination.gapBetweenPages; }
    void setGapBetweenPages(double gap);
    uint64_t pageCount() const;
    // The main frame's document's scroll size (its root's), the view's size without one.
    GFSize scrollSize() const;
    // Where that size starts: before the origin when pages run backwards.
    GFPoint scrollOrigin() const;
    // The user style sheet of the preferences, applied to the shown document at once.
    void setUserStyleSheet(std::string css);
    // Line tops snap to multiples of the root's line height.
    bool usesLineGrid() const noexcept { return _usesLineGrid; }
    void setUsesLineGrid(bool on);
    // Layout metrics: the test font (exact numbers) or real fonts.
    bool usesTestMetrics() const noexcept { return _usesTestMetrics; }
    void setUsesTestMetrics(bool on) { _usesTestMetrics = on; }
    double textSizeMultiplier() const noexcept { return _textSizeMultiplier; }
    void setTextSizeMultiplier(double multiplier);

    // The colour drawn under the document (the page colour of a theme), white by default;
    // nothing is drawn under it when the view does not draw its background.
    const Ref<GFColor>& backgroundColor() const noexcept { return _backgroundColor; }
    void setBackgroundColor(Ref<GFColor> color);
    bool drawsBackground() const noexcept { return _drawsBackground; }
    void setDrawsBackground(bool on);
    // The main frame's views take the document's new size and draw again.
    void documentDidChange();

    // The main frame's selection: a copy of its range (none without one), its affinity (0
    // upstream, 1 downstream); setting none clears it. closeTyping is accepted and changes nothing:
    // the view has no typing to close.
    Ref<DOMRange> selectedDOMRange() const;
    int32_t selectionAffinity() const;
    void setSelectedDOMRange_affinity(DOMRange* range, int32_t affinity);
    void setSelectedDOMRange_affinity_closeTyping(DOMRange* range, int32_t affinity, bool closeTyping);
    void clearSelection() { setSelectedDOMRange_affinity(nullptr, 1); }
    // At a caret, the word around it becomes the selection.
    void select(OBObject* sender);
    // Find in the main frame (options as WebFindOptions): the next match after `from` (before it,
    // backwards; from the document's edge without one) becomes the selection.
    bool findString_fromSelection_options(const std::string& text, DOMRange* from, uint32_t options);
    // The same from the current selection.
    bool searchFor_direction_caseSensitive_wrap(const std::string& text, bool forward, bool caseSensitive, bool wrap);
    // How many case-insensitive matches the main frame's text holds.
    uint64_t markAllMatchesForText(const std::string& text);
    // Hears a page's video entering and leaving full screen.
    Ref<OBObject> UIDelegate() const { return _UIDelegate.object(); }
    void setUIDelegate(OBObject* delegate) { _UIDelegate.set(delegate); }
    // Whether the owner lets a double tap act on the page ("doubleTapEnabled"), on by default.
    // Kept for the owner to read back: this view takes no taps of its own.
    bool doubleTapEnabled() const noexcept { return _doubleTapEnabled; }
    void setDoubleTapEnabled(bool on) noexcept { _doubleTapEnabled = on; }
    Ref<OBObject> textInputDelegate() const { return _textInputDelegate.object(); }
    void setTextInputDelegate(OBObject* delegate) { _textInputDelegate.set(delegate); }
    // The main frame's selection changed: the text-input delegate hears of it.
    void selectionDidChange();

    // Paused, the documents' timers and animation frames wait (each for what it had left at the pause,
    // counted from the resume), their playing media stop where they are and media loaded meanwhile does not
    // start by itself: all go on at the resume. With events, input is not delivered while paused: the
    // frames' views take no touches and links give no previews. It is dropped, not held: input meant for a
    // page that does not show would act later on a page the user no longer looks at.
    void setPaused_withEvents(bool paused, bool events);
    bool isPaused() const noexcept { return _paused; }
    bool isPausingEvents() const noexcept { return _pausingEvents; }
    // A frame's new script world and its loaded media join the pause.
    void frameDidMakeScriptWorld(WebFrame* frame);
    bool shouldAutoplayMedia(DOMHTMLMediaElement* media);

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
    OBWeakDelegate<WebTextInputDelegate> _textInputDelegate;
    OBWeakDelegate<WebUIDelegate> _UIDelegate;
    Ref<OBObject> _fullscreenObservers[2];  // entering, leaving
    void mediaFullscreenChanged(OBObject* element, bool entered);
    Ref<OBObject> _geometry;
    GFSize _viewSize{768, 1024};
    DOMPaginationSettings _pagination;
    bool _usesTestMetrics = true, _usesLineGrid = false;
    double _textSizeMultiplier = 1;
    size_t _framesMade = 0;
    Ref<GFColor> _backgroundColor;
    bool _drawsBackground = true;
    bool _doubleTapEnabled = true;
    uint64_t _resourceCount = 0;
    bool _paused = false, _pausingEvents = false;
    // Media the pause stopped, and media that would have started by itself meanwhile.
    std::vector<Weak<DOMHTMLMediaElement>> _stoppedMedia, _deferredAutoplay;
    void pauseFrame(WebFrame* frame, bool stopMedia);
};
