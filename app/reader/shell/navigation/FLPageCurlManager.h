#pragma once
// The queue of page curls. Automatic curls run one at a time from the head of
// the queue; a finger curl runs as soon as it begins. A turn asked against
// the direction of the last curl queued the other way kills that curl instead
// of starting one (unless the delegate forbids it), so turns never pile up.
// When a curl ends the manager posts "kDXTestDriverCurlAnimationEnd" for a
// curl that posted the start, takes it off the queue, tells the delegate,
// removes its views and starts what is still queued.

#include "app/reader/shell/navigation/FLPageCurl.h"
#include "app/reader/shell/navigation/FLPageCurlManagerDelegate.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"

#include <deque>
#include <string_view>
#include <vector>

inline constexpr std::string_view kDXTestDriverCurlAnimationStart = "kDXTestDriverCurlAnimationStart";
inline constexpr std::string_view kDXTestDriverCurlAnimationEnd = "kDXTestDriverCurlAnimationEnd";

class FLPageCurlManager : public OBObject {
public:
    // Room for ten curls from the start, as the reader expects; the queue grows past it.
    static constexpr size_t initialQueueCapacity = 10;
    // Ours where the delegate does not say: a whole turn, and no delay.
    static constexpr double defaultDuration = 0.4;

    FLPageCurlManager() = default;
    // The context is the owner, kept weakly for configuration look-ups.
    static Ref<FLPageCurlManager> makeWithContext(OBObject* context);
    void initWithContext(OBObject* context);
    OBObject* context() const { return _context.lock().get(); }

    // Held weakly; which optional messages it answers is noted now.
    OBObject* delegate() const { return _delegate.object().get(); }
    void setDelegate(OBObject* delegate);
    UXColor* pageColor() const noexcept { return _pageColor.get(); }
    void setPageColor(UXColor* color);
    UXColor* backColor() const noexcept { return _backColor.get(); }
    void setBackColor(UXColor* color);
    // 1 (left), 2 (between two pages) or 3 (right).
    int64_t spineLocation() const noexcept { return _spineLocation; }
    void setSpineLocation(int64_t spine) { _spineLocation = spine; }

    // An automatic curl of the pages in the container; nothing for no pages or no container.
    void curlPages_backPage_inContainer_curlPage(const std::vector<Ref<UXView>>& pages, UXView* backPage, UXView* container,
                                                 bool forward);
    void curlPages_backPage_inContainer(const std::vector<Ref<UXView>>& pages, UXView* backPage, UXView* container) {
        curlPages_backPage_inContainer_curlPage(pages, backPage, container, true);
    }
    void uncurlPages_backPage_inContainer(const std::vector<Ref<UXView>>& pages, UXView* backPage, UXView* container) {
        curlPages_backPage_inContainer_curlPage(pages, backPage, container, false);
    }
    // Kills the last curl of the type (0 or 1); NO when there is none or the delegate forbids it.
    bool killACurl(int32_t type);
    // A finger curl; none without the page, the container or the pages.
    Ref<FLPageCurl> beginManualCurl_atLocation_inPage_fromPages_backPage_inContainer(bool forward, GFPoint location,
                                                                                    UXView* page,
                                                                                    const std::vector<Ref<UXView>>& pages,
                                                                                    UXView* backPage, UXView* container);
    void updateManualCurl_toLocation(FLPageCurl* curl, GFPoint location);
    void finishManualCurl(FLPageCurl* curl);
    void cancelManualCurl(FLPageCurl* curl);
    // Kills every curl (each reported completed) and empties the queue.
    void killAllCurls();
    // Curls not ended yet, running ones included.
    int64_t numberOfQueuedCurls() const noexcept { return int64_t(_queue.size()); }
    const std::deque<Ref<FLPageCurl>>& pageCurls() const noexcept { return _queue; }
    OBArray pageCurlsArray() const;

    // From a curl, once it ended.
    void pageCurl_finished(FLPageCurl* curl, bool finished);

    static void obRegister(OBRegistry&);

private:
    bool contains(const FLPageCurl* curl) const;
    void enqueue(const Ref<FLPageCurl>& curl);
    void configure(FLPageCurl* curl, int64_t spine);
    // Starts the head of the queue when nothing runs; only curls still queued start.
    void startQueuedCurls();
    bool isRunningAutomatic() const;
    bool askBool(OBSel selector, bool fallback, bool (FLPageCurlManagerDelegate::*message)(FLPageCurlManager*));
    void tell(OBSel selector, FLPageCurl* curl, void (FLPageCurlManagerDelegate::*message)(FLPageCurlManager*, FLPageCurl*));

    enum Optional : unsigned {
        WillCancel = 1 << 0,
        DidCancel = 1 << 1,
        Delay = 1 << 2,
        Duration = 1 << 3,
        Stabilization = 1 << 4,
        DidBegin = 1 << 5,
        RemovesViews = 1 << 6,
        ShouldKill = 1 << 7,
    };
    Weak<OBObject> _context;
    OBWeakDelegate<FLPageCurlManagerDelegate> _delegate;
    unsigned _answers = 0;
    Ref<UXColor> _pageColor, _backColor;
    int64_t _spineLocation = 1;
    // A deque: curls end at the head. Its first block holds more than the ten curls a reader queues.
    std::deque<Ref<FLPageCurl>> _queue;
    Ref<FLPageCurl> _runningAutomatic;
    int64_t _queuedOfType[4] = {};  // so a turn need not look through a long queue for an opposing curl
    bool _starting = false;
};
