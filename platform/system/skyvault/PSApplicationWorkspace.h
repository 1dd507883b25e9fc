#pragma once
// Opens the system's own pages (the storage settings) for an app. There are no settings
// screens here: each address opened is logged and appended to
// "/var/mobile/Library/Logs/OpenedURLs.log" (time, address), where tests and people read it.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"
#include "platform/core/OBURL.h"
#include "platform/core/OBValue.h"

#include <string>
#include <vector>

class OBRegistry;

class PSApplicationWorkspace : public OBObject {
public:
    static PSApplicationWorkspace* defaultWorkspace();
    // "openSensitiveURL:withOptions:error:"
    bool openSensitiveURL_withOptions_error(const OBURL* url, const OBDictionary& options, Ref<OBError>* error);
    // The addresses opened on this device, oldest first.
    static std::vector<std::string> openedURLs();
    static void obRegister(OBRegistry&);

private:
    PSApplicationWorkspace() = default;
};
