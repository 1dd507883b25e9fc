/*
 * Rewrites the direction in an attribute dictionary between the classic and the current numbering.
 * The caller supplies the number table as a function, while the checks on document, version and
 * key and the replacing of the dictionary are done here. When a check fails the attributes stay
 * untouched.
 */
#include "app/textbook/slideshows/animations/transitions/SWClassicAttributes.h"

#include "app/textbook/slideshows/animations/SWAnimationAttributes.h"

#include <string>

void SWClassicAttributes::upgrade(OBValue* attributes, int32_t type, bool isFromClassic, uint64_t version,
                                  const std::function<uint64_t(uint64_t)>& map) {
    if (!attributes || !attributes->isDictionary() || !isFromClassic || version > lastClassicVersion) return;
    const std::string transitionKey(SWTransitionAttributesDirection), buildKey(SWBuildAttributesDirection);
    const OBDictionary& d = attributes->dictionary();
    if (!d.contains(transitionKey) && !d.contains(buildKey)) return;
    const std::string& key = type == 3 ? transitionKey : buildKey;
    // With the iris table, for example, a transition's 172 is stored back as 41 under the same
    // key.
    const uint64_t value = map((*attributes)[key].unsignedLongLongValue());
    OBValue copy = *attributes;
    copy.mutableDictionary().set(key, OBValue(value));
    *attributes = copy;
}

void SWClassicAttributes::downgrade(OBValue* attributes, int32_t type, bool isToClassic, uint64_t version,
                                    const std::function<uint64_t(uint64_t)>& map) {
    if (!attributes || !attributes->isDictionary() || !isToClassic || version > lastClassicVersion) return;
    if (!attributes->dictionary().contains("direction")) return;
    uint64_t direction = (*attributes)["direction"].unsignedLongLongValue();
    // The turn comes before the mapping because the opposite is defined on current numbers, and
    // the map is not told the type.
    if (type == 2) direction = SWOppositeDirection(direction);
    OBValue copy = *attributes;
    copy.mutableDictionary().set("direction", OBValue(map(direction)));
    *attributes = copy;
}
