#pragma once
// One page curl: the curling page turns about its pivot edge in perspective
// (the spine side for a turn toward the spine), its single-sided front giving
// way past the half-turn to the back page (or a plain back of the back colour)
// mirrored on the other side. Automatic curls run on the dispatch clock from
// 0 to the whole turn; finger curls follow the finger's travel over the page's
// width, then finish to the whole turn or fall back to none. The curl tells
// its driver once when it ends, however it ends.
//
// The percent is the share of the half-turn (0 flat, 1 turned over); it is
// always within 0…1.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"
#include "platform/ui/UXTransform3D.h"

#include <vector>

class FLPageCurlManager;
class OBTimer;
class UXColor;
class UXView;

enum FLPageCurlType : int32_t {
    FLPageCurlTypeAutomaticForward = 0,
    FLPageCurlTypeAutomaticBackward = 1,
    FLPageCurlTypeManualForward = 2,
    FLPageCurlTypeManualBackward = 3,
};

enum FLPageCurlState : int32_t {
    FLPageCurlStateQueued = 0,
    FLPageCurlStateRunning = 1,
    FLPageCurlStateFinished = 2,
    FLPageCurlStateCancelled = 3,
    FLPageCurlStateKilled = 4,
};

class FLPageCurl : public OBObject {
public:
    static constexpr double frameInterval = 1.0 / 60;

    FLPageCurl() = default;
    ~FLPageCurl() override;
    // Automatic curls turn the last page given (forward) or the first; finger curls the page named.
    static Ref<FLPageCurl> makeAutomatic(bool forward, std::vector<Ref<UXView>> pages, UXView* backPage, UXView* container);
    static Ref<FLPageCurl> makeManual(bool forward, UXView* page, std::vector<Ref<UXView>> pages, UXView* backPage,
                                      UXView* container);

    int32_t type() const noexcept { return _type; }
    int32_t state() const noexcept { return _state; }
    bool forwardCurl() const noexcept { return _type == FLPageCurlTypeAutomaticForward || _type == FLPageCurlTypeManualForward; }
    bool isManual() const noexcept { return _type >= FLPageCurlTypeManualForward; }
    bool isEnded() const noexcept { return _state >= FLPageCurlStateFinished; }
    // The last animation ran to its end.
    bool finished() const noexcept { return _finished; }
    const std::vector<Ref<UXView>>& curlPages() const noexcept { return _curlPages; }
    const std::vector<Ref<UXView>>& existingPages() const noexcept { return _existingPages; }
    UXView* backPage() const noexcept { return _backPage.get(); }
    // The lists as the runtime's arrays, for callers by name.
    OBArray curlPagesArray() const;
    OBArray existingPagesArray() const;
    UXView* container() const;
    double percent() const noexcept { return _percent; }

    // Set by the driver before the curl starts.
    int64_t spineLocation() const noexcept { return _spineLocation; }
    void setSpineLocation(int64_t spine) { _spineLocation = spine; }
    void setPageColor(UXColor* color);
    void setBackColor(UXColor* color);
    void setDuration(double seconds) { _duration = seconds; }
    double duration() const noexcept { return _duration; }
    void setDelay(double seconds) { _delay = seconds; }
    // How far each finger move goes toward where the finger is: 1 all the way.
    void setStabilizationFactor(double factor);
    void setDriver(FLPageCurlManager* driver);
    bool postedStart() const noexcept { return _postedStart; }
    void setPostedStart(bool on) { _postedStart = on; }

    // Puts the pages in the container and runs (an automatic curl after its delay).
    void start(GFPoint location = {});
    // The percent a finger at the point gives: its travel from the start along the turn over the
    // page's width, within 0…1; 0 for a page of no width.
    double percentForLocation(GFPoint location) const;
    void updateManualCurlToLocation(GFPoint location);
    void finishManualCurl();
    void cancelManualCurl();
    // Ends it at once (state 4) and tells the driver.
    void killCurl();
    // Puts the pages' layers back as they were before the curl; the driver calls it at the end.
    void restorePages();
    // Draws the curl at the percent (within 0…1).
    void setPercent(double percent);

    static void obRegister(OBRegistry&);

private:
    struct Saved {
        Ref<UXView> view;
        GFRect frame;
        GFPoint anchor, position;
        UXTransform3D transform;
        bool doubleSided = true;
    };

    void placeViews();
    void save(UXView* view);
    bool turnsLeftward() const;
    // Runs the percent to the target over the duration, then ends in the state.
    void animateTo(double target, double duration, double delay, int32_t endState);
    void step();
    void end(int32_t state, bool finished);

    int32_t _type = FLPageCurlTypeAutomaticForward;
    int32_t _state = FLPageCurlStateQueued;
    bool _finished = false;
    bool _postedStart = false;
    std::vector<Ref<UXView>> _curlPages, _existingPages;
    Ref<UXView> _backPage;
    Ref<UXView> _backFace;  // our plain back when none was given
    Weak<UXView> _container;
    Weak<FLPageCurlManager> _driver;
    Ref<UXColor> _pageColor, _backColor;
    int64_t _spineLocation = 1;
    double _duration = 0.4, _delay = 0, _stabilization = 1;
    double _percent = 0;
    GFPoint _start{};
    GFRect _pageFrame{};
    std::vector<Saved> _saved;
    // The running animation.
    Ref<OBTimer> _timer;
    double _from = 0, _to = 0, _animationStart = 0, _animationDuration = 0;
    int32_t _endState = FLPageCurlStateFinished;
};
