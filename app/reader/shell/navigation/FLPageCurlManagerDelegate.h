#pragma once
// What the curl manager asks and tells its owner. The two first are required;
// the rest are sent only when answered.

class FLPageCurl;
class FLPageCurlManager;

class FLPageCurlManagerDelegate {
public:
    virtual ~FLPageCurlManagerDelegate() = default;
    // "pageCurlManager:willBeginCurl:" before a curl starts moving
    virtual void pageCurlManager_willBeginCurl(FLPageCurlManager*, FLPageCurl*) = 0;
    // "pageCurlManager:didFinishCurl:transitionCompleted:" once it ended; completed unless a finger curl fell back
    virtual void pageCurlManager_didFinishCurl_transitionCompleted(FLPageCurlManager*, FLPageCurl*, bool) = 0;
    // "pageCurlManager:willCancelCurl:" before a finger curl falls back
    virtual void pageCurlManager_willCancelCurl(FLPageCurlManager*, FLPageCurl*) {}
    // "pageCurlManager:didCancelCurl:" once its fall back has begun
    virtual void pageCurlManager_didCancelCurl(FLPageCurlManager*, FLPageCurl*) {}
    // "pageCurlManager:delayForCurl:" → seconds before an automatic curl moves
    virtual double pageCurlManager_delayForCurl(FLPageCurlManager*, FLPageCurl*) { return 0; }
    // "pageCurlManager:durationForCurl:" → seconds of a whole turn
    virtual double pageCurlManager_durationForCurl(FLPageCurlManager*, FLPageCurl*) { return 0.4; }
    // "pageCurlManagerStabilizationFactor" → how far each finger move goes toward the finger (0…1]
    virtual double pageCurlManagerStabilizationFactor(FLPageCurlManager*) { return 1; }
    // "pageCurlManager:didBeginCurl:" once it moves
    virtual void pageCurlManager_didBeginCurl(FLPageCurlManager*, FLPageCurl*) {}
    // "pageCurlManagerRemovesViews:" → NO keeps a curl's views in place when it ends
    virtual bool pageCurlManagerRemovesViews(FLPageCurlManager*) { return true; }
    // "pageCurlManagerShouldKillLastOpposingCurl:" → NO keeps a curl going the other way
    virtual bool pageCurlManagerShouldKillLastOpposingCurl(FLPageCurlManager*) { return true; }
};
