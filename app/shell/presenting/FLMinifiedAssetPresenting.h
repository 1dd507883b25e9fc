#pragma once
// One book in the audiobook mini bar, as the mini bar's flow and the book flow reach it. In the runtime the
// protocol is "FLMinifiedAssetPresenting".

#include "platform/core/OBObject.h"

#include <string>

class UXViewController;

class FLMinifiedAssetPresenting {
public:
    virtual ~FLMinifiedAssetPresenting() = default;
    virtual std::string minifiedAssetPresenterAssetID() = 0;
    virtual OBObject* minifiedAssetPresenterAssetHelper() = 0;
    // The mini bar's view controller, or none.
    virtual UXViewController* minifiedAssetPresenterMinibar() = 0;
    virtual double minifiedAssetPresenterMinibarHeight() = 0;
    virtual bool minifiedAssetPresenterCanPresentAssetFromStoreTab() { return true; }
    virtual bool minifiedAssetPresenterShouldAnimateFromMinibar() = 0;
    virtual void minifiedAssetPresenterWillOpenAssetMinified() = 0;
    virtual void minifiedAssetPresenterDidCloseAssetMinified() = 0;
    virtual void minifiedAssetPresenterDidOpenAssetFully() = 0;
    virtual void minifiedAssetPresenterDidCloseAssetFully() = 0;

    static FLMinifiedAssetPresenting* of(OBObject* object) { return dynamic_cast<FLMinifiedAssetPresenting*>(object); }
};
