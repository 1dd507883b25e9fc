#pragma once
// Which application ships a given app extension, for the extension points whose
// extensions the store serves as in-app payment clients. Stateless; any thread.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class AppExtensionSupport : public OBObject {
public:
    // The extension point identifiers served, in the order they are searched.
    static OBArray supportedAppExtensionTypes();
    // The software map's record of the application containing the extension; null when none does.
    static OBValue supportedExtensionForBundleIdentifier(const std::string& bundleIdentifier);

    static void obRegister(OBRegistry&);

private:
    AppExtensionSupport() = default;
};
