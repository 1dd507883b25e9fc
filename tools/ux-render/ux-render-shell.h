#pragma once
// The reader shell's keys of a ux-render tree.

class OBRegistry;
class OBValue;
class UXView;

// An "FLScrubberControl": "pageNumber", "pageCount", "readingProgress", "loadingProgress" and
// "layoutDirection" ("leftToRight", "rightToLeft"); an "FLScrubberCalloutView": "title" and
// "subtitle"; a "BESearchResultLabel": "excerpt" (its text) with "boldRange" [location, length];
// an "FLToolbarButton": "title" (in the tint); a "BEHairlineDividerView": "horizontal" and
// "dividerColor"; a "UXTableView" with "searchResults": sections of a "header" and "results", each
// a "title", "excerpt", "boldRange" and "page", shown as the in-book search shows them.
// Answers whether the view took shell keys, so the toolkit's own table keys stay off it.
bool applyShellKeys(UXView* view, const OBValue& d);

void registerShellRenderClasses(OBRegistry& r);
