#pragma once
// The presenter stack of the app: the main flow controller, which owns the navigation stacks of the root
// tabs and shows books over them. The book flow and the open-book containers ask it to push, pop and
// replace containers. In the runtime the protocol is "FLPresenting".

#include "platform/core/OBObject.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class UXViewController;

inline constexpr std::string_view FLPresentingProtocolName = "FLPresenting";

class FLPresenting {
public:
    using Done = std::function<void()>;
    virtual ~FLPresenting() = default;

    // The selected tab's stack's controllers adopting the protocol, bottom first.
    virtual std::vector<Ref<UXViewController>> presenterChildrenConformingToProtocol(std::string_view protocol) = 0;
    virtual Ref<UXViewController> presenterFirstVisibleChildConformingToProtocol(std::string_view protocol) = 0;
    virtual void presenterDismissModalControllerAnimated_completion(bool animated, Done completion) = 0;
    virtual void presenterDismissOverlay_completion(bool dismiss, Done completion) = 0;
    virtual void presenterEnsureLibraryTabSelected() = 0;
    virtual void presenterPopToRootAnimated_completion(bool animated, Done completion) = 0;
    virtual void presenterPushViewController_animated_completion(UXViewController* controller, bool animated, Done completion) = 0;
    // "presenterPopToViewController:animated:completiond:" (the system's spelling).
    virtual void presenterPopToViewController_animated_completiond(UXViewController* controller, bool animated, Done completion) = 0;
    virtual void presenterReplaceViewController_withViewController_animated_completion(UXViewController* old, UXViewController* replacement,
                                                                                       bool animated, Done completion) = 0;
    virtual void presenterPopViewController_animated_completion(UXViewController* controller, bool animated, Done completion) = 0;
    virtual bool presenterIsShowingLibrary() = 0;
    virtual bool presenterCanOpenBookInCurrentContext(bool overStore) = 0;
    // The large cover's push: the tabs (view controller, selected, transient, identifier), a push on a named
    // tab, the store shown, modal transitions finished.
    using TabBlock = std::function<void(UXViewController*, bool selected, bool transient, const std::string& identifier)>;
    virtual void presenterEnumerateTabs(const TabBlock& block) = 0;
    virtual void presenterPushViewController_tabIdentifier_animated_completion(UXViewController* controller, const std::string& tab,
                                                                              bool animated, Done completion) = 0;
    virtual bool presenterIsShowingStore() = 0;
    virtual void presenterFinishModalTransitionsWithCompletion(Done completion) = 0;
    virtual void presenterVisibleViewControllerWillChangeAnimated(bool) {}
    virtual void presenterVisibleViewControllerDidChangeAnimated(bool) {}

    static FLPresenting* of(OBObject* object) { return dynamic_cast<FLPresenting*>(object); }
};
