#pragma once
// One curl of a picture-book spread: the two pages being left, the back of
// the turning leaf and what the container shows underneath, all built from
// the navigation delegate's page images (or the live page views, when they
// are given). For a finger curl it remembers where the finger started and
// decides at the end whether the curl completes.
//
// Forward turns the right page over to the left, backward the left page over
// to the right: visual directions, whatever the book's reading direction.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/draw/GFGeometry.h"

#include <vector>

class FLPageCurl;
class FLPictureBookCurlContainerView;
class FLPictureBookCurlPageView;
class FLPictureBookNavigationDelegate;
class UXImage;
class UXView;

class FLPictureBookCurlState : public OBObject {
public:
    FLPictureBookCurlState();
    ~FLPictureBookCurlState() override;
    static Ref<FLPictureBookCurlState> make() { return ::make<FLPictureBookCurlState>(); }

    // Whether a finger that went from startX to x has travelled more than the share of the width.
    static bool travelCompletesCurl(GFFloat startX, GFFloat x, double threshold, GFFloat width);

    // Builds the pages of the curl from the old spread (L, R) to the new one (L', R'); NO, building
    // nothing, without a container or a delegate. NotFound numbers reach the delegate as they are.
    bool generateWithOldLeftPageNumber_oldRightPageNumber_newLeftPageNumber_newRightPageNumber(int64_t oldLeft,
                                                                                               int64_t oldRight,
                                                                                               int64_t newLeft,
                                                                                               int64_t newRight);
    void startManualCurlAtPostion(GFPoint point);
    void updateManualCurlToPosition(GFPoint point);
    // Whether the curl completes: the finger travelled past the threshold share of the container.
    bool finishManualCurlAtPostion(GFPoint point);
    void cancelManualCurl();
    // The pages the curl starts from, left then right (the live views laid on them for an auto curl).
    std::vector<Ref<UXView>> pageArray();
    OBArray pageArrayValue();
    // The page that turns, made ready to shade as it curls.
    FLPictureBookCurlPageView* curlPage();

    FLPictureBookCurlPageView* leftPage() const noexcept { return _leftPage.get(); }
    FLPictureBookCurlPageView* rightPage() const noexcept { return _rightPage.get(); }
    FLPictureBookCurlPageView* backPage() const noexcept { return _backPage.get(); }
    bool applyMaskAndGutter() const noexcept { return _applyMaskAndGutter; }
    void setApplyMaskAndGutter(bool on) { _applyMaskAndGutter = on; }
    // Retained; it must adopt FLPictureBookNavigationDelegate.
    OBObject* navDelegate() const noexcept { return _navDelegate.get(); }
    void setNavDelegate(OBObject* delegate);
    FLPictureBookCurlContainerView* curlContainer() const;
    void setCurlContainer(FLPictureBookCurlContainerView* container);
    double scale() const noexcept { return _scale; }
    void setScale(double scale) { _scale = scale; }
    bool isForwardCurl() const noexcept { return _forwardCurl; }
    void setForwardCurl(bool forward) { _forwardCurl = forward; }
    FLPageCurl* pageCurl() const noexcept { return _pageCurl.get(); }
    void setPageCurl(FLPageCurl* curl);
    GFPoint manualCurlStartPosition() const noexcept { return _manualCurlStartPosition; }
    double curlThreshold() const noexcept { return _curlThreshold; }
    void setCurlThreshold(double threshold) { _curlThreshold = threshold; }
    UXView* leftSourceView() const noexcept { return _leftSourceView.get(); }
    void setLeftSourceView(UXView* view);
    UXView* rightSourceView() const noexcept { return _rightSourceView.get(); }
    void setRightSourceView(UXView* view);
    bool isAutoCurl() const noexcept { return _autoCurl; }
    void setAutoCurl(bool on) { _autoCurl = on; }

    static void obRegister(OBRegistry&);

private:
    Ref<UXImage> snapshot(int64_t pageNumber, GFSize size, bool right) const;

    Ref<FLPictureBookCurlPageView> _backPage, _leftPage, _rightPage;
    bool _applyMaskAndGutter = false;
    Ref<OBObject> _navDelegate;
    FLPictureBookNavigationDelegate* _navDelegateProtocol = nullptr;  // the same object, as its protocol
    Weak<FLPictureBookCurlContainerView> _curlContainer;
    double _scale = 1;
    bool _forwardCurl = false;
    Ref<FLPageCurl> _pageCurl;
    GFPoint _manualCurlStartPosition{0, 0};
    double _curlThreshold = 0;
    Ref<UXView> _leftSourceView, _rightSourceView;
    bool _autoCurl = false;
};
