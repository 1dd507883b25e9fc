#pragma once
// A scroll view's accessibility settings, set by the layers that host it: its
// own status format, the content inset, an announcement delay, the preferred
// status direction, whether a sibling page control speaks for it, and whether
// scrolling is off for the screen reader.
#include <string>

class UXScrollView;

std::string rvaxScrollStatusFormatString(const UXScrollView* view);
void rvaxSetScrollStatusFormatString(const UXScrollView* view, const std::string& format);
bool rvaxUseContentInset(const UXScrollView* view);
void rvaxSetUseContentInset(const UXScrollView* view, bool use);
double rvaxScrollAnnouncementDelay(const UXScrollView* view);
void rvaxSetScrollAnnouncementDelay(const UXScrollView* view, double seconds);
bool rvaxScrollStatusPrefersHorizontal(const UXScrollView* view);
void rvaxSetScrollStatusPrefersHorizontal(const UXScrollView* view, bool prefers);
bool rvaxShouldIgnoreSiblingPageControl(const UXScrollView* view);
void rvaxSetShouldIgnoreSiblingPageControl(const UXScrollView* view, bool ignore);
bool rvaxIsScrollingDisabled(const UXScrollView* view);
void rvaxSetScrollingDisabled(const UXScrollView* view, bool disabled);
