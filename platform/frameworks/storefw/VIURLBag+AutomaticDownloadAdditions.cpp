/*
 * Reads the allowed kinds out of a bag as a set; a null bag or a list of the wrong type adds
 * nothing to it.
 */
#include "platform/frameworks/storefw/VIURLBag+AutomaticDownloadAdditions.h"

#include "platform/frameworks/storefw/VIURLBag.h"

std::set<std::string> VIURLBagCopyAllowedAutomaticDownloadKinds(const VIURLBag* bag) {
    std::set<std::string> kinds;
    if (!bag) return kinds;
    OBValue automatic = bag->valueForKey("automatic-downloads2");
    // The second key is consulted only when the first holds no dictionary, so the two are never
    // merged.
    if (!automatic.isDictionary()) automatic = bag->valueForKey("automatic-downloads");
    const OBValue& configurations = automatic["configurations"];
    for (const OBValue& configuration : configurations.isArray() ? configurations.array() : OBArray{})
        for (const OBValue& kind : configuration["media-types"].isArray() ? configuration["media-types"].array() : OBArray{})
            if (kind.isString()) kinds.insert(kind.string());
    return kinds;
}
