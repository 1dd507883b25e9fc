#pragma once
// vyn: internal
// The chapter browser's plumbing: messages to collaborators other folders
// build (sent only when answered), the guards that keep the pager's and the
// strip's callbacks from feeding each other, and the chapter view reached by
// class name (a static picture of the tile stands in where it is absent).

#include "app/textbook/bookview/HXSendByName.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXViewController.h"

#include <cstdint>
#include <functional>

class HXChapterBrowserController;
class HXScrollView;
class HXScrollViewWithPassthrough;
class HXTOCTileModel;
class OBRegistry;
class RVWPassThroughView;
class UXGestureRecognizer;

namespace hxchapterbrowser {

// Sets a flag for a scope and puts back what it was.
class DeferFlag {
public:
    explicit DeferFlag(bool& flag) : _flag(flag), _was(flag) { flag = true; }
    ~DeferFlag() { _flag = _was; }
    DeferFlag(const DeferFlag&) = delete;
    DeferFlag& operator=(const DeferFlag&) = delete;

private:
    bool& _flag;
    bool _was;
};

// Raises a counter for a scope.
class SuspendUpdates {
public:
    explicit SuspendUpdates(uint64_t& counter) : _counter(counter) { ++counter; }
    ~SuspendUpdates() { --_counter; }
    SuspendUpdates(const SuspendUpdates&) = delete;
    SuspendUpdates& operator=(const SuspendUpdates&) = delete;

private:
    uint64_t& _counter;
};

// A chapter view: "HXChapterViewController" made by class name with its initialiser, else a plain
// controller whose view shows the tile's static picture.
Ref<UXViewController> makeChapterView(HXChapterBrowserController* browser, Ref<OBObject> presentationType);
// Gives a chapter view its tile and chapter and reloads it; answers the content node it asked to load.
Ref<OBObject> showChapter(UXViewController* chapterView, HXTOCTileModel* tile, uint64_t chapter, bool allowThumbnail);
void tearDownChapterView(UXViewController* chapterView);
// The chapter page's immediate press is recognised while the pager pans.
void letCanvasPressWorkWithPager(UXViewController* chapterView, UXGestureRecognizer* pagerPan);
// Runs the block when the size transition ends; false without a coordinator.
bool whenTransitionCompletes(OBObject* coordinator, std::function<void()> block);
void registerDelegateProtocol(OBRegistry& r);

// One of a member's overloads, by its type: the chapter views' answers come both typed and by name.
template <class Sig, class C>
constexpr Sig C::*pick(Sig C::*member) {
    return member;
}

}  // namespace hxchapterbrowser

// The interface resource's views, handed to the browser.
struct HXChapterBrowserControllerOutlets {
    static void set(HXChapterBrowserController* c, Ref<UXView> wrapper, Ref<HXScrollView> pager, Ref<UXView> backgrounds,
                    Ref<RVWPassThroughView> band, Ref<HXScrollViewWithPassthrough> strip, Ref<UXView> backdrop);
};
