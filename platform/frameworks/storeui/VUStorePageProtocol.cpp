/*
 * Turns a page's orientation words into an interface orientation mask. Words are filtered on the
 * way in by setAllowedOrientations, and the mask is worked out from the kept words at each call.
 * One table serves both steps, so a word is kept only if it has a mask.
 */
#include "platform/frameworks/storeui/VUStorePageProtocol.h"

#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>
#include <array>
#include <utility>

OB_REGISTERS(VUStorePageProtocol);

namespace {
// A word added here needs a nonzero mask, since maskOf answers 0 for an unknown word and the
// setter drops it.
constexpr std::array<std::pair<std::string_view, uint64_t>, 4> kOrientations{{
    {kVUOrientationStringPortrait, UXInterfaceOrientationMaskPortrait},
    {kVUOrientationStringPortraitUpsideDown, UXInterfaceOrientationMaskPortraitUpsideDown},
    {kVUOrientationStringLandscapeLeft, UXInterfaceOrientationMaskLandscapeLeft},
    {kVUOrientationStringLandscapeRight, UXInterfaceOrientationMaskLandscapeRight},
}};

uint64_t maskOf(std::string_view word) {
    for (const auto& [known, mask] : kOrientations)
        if (known == word) return mask;
    return 0;
}
}  // namespace

Ref<VUStorePageProtocol> VUStorePageProtocol::initWithDictionary(const OBValue& dictionary) {
    Ref<VUStorePageProtocol> protocol = make();
    // Anything but a dictionary becomes an empty value, which then fails the array check just as a
    // mistyped list does.
    const OBValue& words = dictionary.isDictionary() ? dictionary["allowed-orientations"] : OBValue();
    if (!words.isArray()) return protocol;
    std::vector<std::string> orientations;
    // A page's list is looked at only so far: there are four words to name.
    constexpr size_t kMaximumWords = 16;
    // The bound counts entries, not known words: a known word after sixteen others is not seen.
    for (size_t i = 0; i < words.array().size() && i < kMaximumWords; ++i)
        if (words.array()[i].isString()) orientations.push_back(words.array()[i].string());
    protocol->setAllowedOrientations(orientations);
    return protocol;
}

void VUStorePageProtocol::setAllowedOrientations(const std::vector<std::string>& orientations) {
    // The new list replaces the old one. The linear search for repeats stays short, because at
    // most the four known words are ever kept.
    _allowedOrientations.clear();
    for (const std::string& word : orientations)
        if (maskOf(word) && std::find(_allowedOrientations.begin(), _allowedOrientations.end(), word) == _allowedOrientations.end())
            _allowedOrientations.push_back(word);
}

uint64_t VUStorePageProtocol::interfaceOrientationMask() const {
    uint64_t mask = 0;
    for (const std::string& word : _allowedOrientations) mask |= maskOf(word);
    return mask;
}

void VUStorePageProtocol::obRegister(OBRegistry& r) {
    r.def<VUStorePageProtocol, OBObject>("VUStorePageProtocol")
        .exposed("allowedOrientations", &VUStorePageProtocol::allowedOrientations)
        .exposed("setAllowedOrientations:", &VUStorePageProtocol::setAllowedOrientations);
}
