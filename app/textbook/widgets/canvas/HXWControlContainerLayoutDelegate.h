#pragma once
// What a control container's layout asks its info's delegate (all optional,
// sent by name): one mixed list of child infos and control layouts, or the two
// lists apart, and the text-layout parent of a text child.

inline constexpr const char* HXWControlContainerLayoutDelegateProtocol = "HXWControlContainerLayoutDelegate";
inline constexpr const char* HXWControlContainerChildrenForLayout = "controlContainerChildrenForLayout:";
inline constexpr const char* HXWControlContainerChildInfosForLayout = "controlContainerChildInfosForLayout:";
inline constexpr const char* HXWControlContainerAdditionalChildLayouts = "controlContainerAdditionalChildLayouts:";
inline constexpr const char* HXWControlContainerWPLayoutParentForLayout = "controlContainer:wpLayoutParentForLayout:";
