#pragma once
// What a store page asks of the screen that shows it: the orientations it
// allows, as the page's "protocol" names them ("allowed-orientations", the
// orientation words below). A page that names none leaves the orientations to
// its controller's defaults.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

inline constexpr std::string_view kVUOrientationStringPortrait = "portrait";
inline constexpr std::string_view kVUOrientationStringPortraitUpsideDown = "portrait-upside-down";
inline constexpr std::string_view kVUOrientationStringLandscapeLeft = "landscape-left";
inline constexpr std::string_view kVUOrientationStringLandscapeRight = "landscape-right";

class VUStorePageProtocol : public OBObject {
public:
    static Ref<VUStorePageProtocol> make() { return adopt(new VUStorePageProtocol()); }
    // From a page's "protocol" dictionary; words it does not know are left out. Anything else is an empty protocol.
    static Ref<VUStorePageProtocol> initWithDictionary(const OBValue& dictionary);

    const std::vector<std::string>& allowedOrientations() const noexcept { return _allowedOrientations; }
    // Known words only, each once.
    void setAllowedOrientations(const std::vector<std::string>& orientations);
    // The interface orientation mask of the allowed orientations; 0 when it names none.
    uint64_t interfaceOrientationMask() const;

    static void obRegister(OBRegistry&);

private:
    VUStorePageProtocol() = default;
    std::vector<std::string> _allowedOrientations;
};
