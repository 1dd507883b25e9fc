#pragma once
// The audiobook mini bar's flow, as the book flow and the open-book containers reach it. In the runtime
// the protocol is "FLMinifiedPresenting"; presenters are objects adopting "FLMinifiedAssetPresenting".

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>
#include <string>
#include <string_view>

class UXViewController;

inline constexpr std::string_view FLMinifiedPresentingProtocolName = "FLMinifiedPresenting";

class FLMinifiedPresenting {
public:
    virtual ~FLMinifiedPresenting() = default;
    // The presenter of the book in the mini bar, made when the book has a mini player; none otherwise.
    virtual void minifiedPresenterAssetPresenterForAssetID_options_completion(const std::string& assetID, const OBDictionary& options,
                                                                              std::function<void(Ref<OBObject>)> completion) = 0;
    virtual Ref<OBObject> minifiedPresenterAssetCurrentPresenterForAssetID(const std::string& assetID) = 0;
    virtual void minifiedPresenterPrepareToOpen_animated_completion(OBObject* presenter, bool animated, std::function<void()> completion) = 0;
    virtual void minifiedPresenterOpen(OBObject* presenter) = 0;
    virtual void minifiedPresenterClose(OBObject* presenter) = 0;
    virtual void minifiedPresenterDidOpenAssetID(const std::string& assetID) = 0;
    virtual void minifiedPresenterDidCloseAssetID(const std::string& assetID) = 0;
    virtual bool minifiedPresenterCanOpenPresenter_overCurrentPresenter(OBObject* presenter, UXViewController* current) = 0;
    virtual Ref<OBObject> minifiedPresenterBarButtonItem() = 0;

    static FLMinifiedPresenting* of(OBObject* object) { return dynamic_cast<FLMinifiedPresenting*>(object); }
};
