#pragma once
// The package's display options ("/META-INF/com.orivane.folians.display-options.xml"): the orientation
// lock of the platforms this app reads ("*" and "slabet"), for the book summary.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

class OBRegistry;
class PFXEntryArchive;

inline constexpr std::string_view PFQWDisplayOptionsEntry = "/META-INF/com.orivane.folians.display-options.xml";

class PFQWDisplayOptions : public OBObject {
public:
    // "readWithArchive:toProperties:": false when the package has no display options.
    static bool readWithArchive_toProperties(const PFXEntryArchive* archive, OBDictionary* properties);

    static void obRegister(OBRegistry&);

private:
    PFQWDisplayOptions() = default;
};
