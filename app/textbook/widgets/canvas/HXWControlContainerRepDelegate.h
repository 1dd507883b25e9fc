#pragma once
// What a control container's rep asks the delegate its widget gave it (all
// optional, sent by name): layers and views of the widget's own to show with
// the container, the view controller of such a view, whether a rep inside may
// track touches, and whether the container clips its children.

inline constexpr const char* HXWControlContainerRepDelegateProtocol = "HXWControlContainerRepDelegate";
inline constexpr const char* HXWControlContainerAddChildLayersToArray = "controlContainer:addChildLayersToArray:";
inline constexpr const char* HXWControlContainerAddChildViewsToArray = "controlContainer:addChildViewsToArray:";
inline constexpr const char* HXWControlContainerViewControllerForView = "controlContainer:viewControllerForView:";
inline constexpr const char* HXWControlContainerAllowTrackingContainedRep = "controlContainer:allowTrackingContainedRep:";
inline constexpr const char* HXWControlContainerMasksToBounds = "controlContainerMasksToBounds:";
