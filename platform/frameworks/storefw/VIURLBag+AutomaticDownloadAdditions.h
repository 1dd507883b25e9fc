#pragma once
// The media kinds a store's bag allows for automatic downloads: the union of
// the "media-types" of every entry of "configurations" in its
// "automatic-downloads2" (else "automatic-downloads"); none when it says nothing.

#include <set>
#include <string>

class VIURLBag;

std::set<std::string> VIURLBagCopyAllowedAutomaticDownloadKinds(const VIURLBag* bag);
