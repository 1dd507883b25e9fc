#pragma once
// folians-book drive on a textbook package: the reader registry picks the textbook plug-in, whose book view
// the presenting container opens in a window, then steps run as a user would (an opening place, the
// contents, taps, pinches, swipes, a window resize through the size transition, the close), a JSON line of
// what the book view shows after each: "front" (the pages, the contents or none), "unit", "absolutePage",
// the "vantage" changes announced during the step,
// the "toolbar" and the chapter transition a swipe past a chapter's end started ("overscroll", or none), the open
// popover ("popover") and whether the page shown is bookmarked ("bookmarked").
#include <string>
#include <vector>

// Whether the command's BOOK is a package the registry gives the textbook plug-in.
bool foliansBookNamesTextbook(const std::vector<std::string>& args);
// The identifier the tool's annotation store keeps a package's annotations under: the package's file name.
std::string foliansBookTextbookAssetID(const std::string& book);
// The words of the command line from "drive" on; answers the exit status.
int foliansBookDriveTextbook(const std::vector<std::string>& args);
