#pragma once
// What the main flow controller asks of the root tab controller: the tabs, the overlay over them, the store
// and the library. The flow passes itself first; the root tab controller answers for the one flow it runs.
// In the runtime the protocol is "FLMainFlowControllerDelegate".

#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <string_view>

class FLMainFlowController;
class UXNavigationController;
class UXViewController;

inline constexpr std::string_view FLMainFlowControllerDelegateProtocolName = "FLMainFlowControllerDelegate";

class FLMainFlowControllerDelegate {
public:
    using Done = std::function<void()>;
    // A tab's controller, whether it is selected, whether it is the transient one, its identifier.
    using TabBlock = std::function<void(UXViewController*, bool selected, bool transient, const std::string& identifier)>;
    virtual ~FLMainFlowControllerDelegate() = default;

    virtual void adjustStoreAndTabBarVisibility(bool animated) = 0;
    virtual UXViewController* mainViewController() = 0;
    virtual void mainFlowController_setLightLevelObservingEnabled_animated(FLMainFlowController*, bool enabled, bool animated) = 0;
    virtual void mainFlowController_visibleViewControllerWillChangeAnimated(FLMainFlowController*, bool animated) = 0;
    virtual void mainFlowController_visibleViewControllerDidChangeAnimated(FLMainFlowController*, bool animated) = 0;
    virtual bool mainFlowController_shouldAnimateAssetWithAssetIDFromMinibar(FLMainFlowController*, const std::string& assetID) = 0;
    virtual void mainFlowController_selectTabWithIdentifier(FLMainFlowController*, const std::string& identifier) = 0;
    virtual UXViewController* mainFlowController_viewControllerForTabWithIdentifier(FLMainFlowController*, const std::string& identifier) = 0;
    virtual UXNavigationController* mainFlowControllerSelectedNavigationController(FLMainFlowController*) = 0;
    virtual bool mainFlowController_canDismissModalViewController(FLMainFlowController*, UXViewController* modal) = 0;
    virtual std::string mainFlowControllerSelectedTabIdentifier(FLMainFlowController*) = 0;
    virtual bool mainFlowControllerIsShowingLibrary(FLMainFlowController*) = 0;
    virtual bool mainFlowControllerIsShowingStore(FLMainFlowController*) = 0;
    virtual void mainFlowController_enumerateTabs(FLMainFlowController*, const TabBlock& block) = 0;
    virtual UXViewController* mainFlowController_viewControllerToPopToFromViewController(FLMainFlowController*, UXViewController* from) = 0;
    virtual void mainFlowController_dismissOverlayAnimated_completion(FLMainFlowController*, bool animated, Done completion) = 0;
    virtual UXViewController* mainFlowControllerOverlayViewController(FLMainFlowController*) = 0;
    virtual std::string mainFlowController_tabIdentifierForViewController(FLMainFlowController*, UXViewController* controller) = 0;
    virtual void mainFlowControllerEnsureLibraryTabIsSelected_completion(FLMainFlowController*, Done completion) = 0;
    virtual bool mainFlowControllerCanShowStore(FLMainFlowController*) = 0;
};
