#pragma once
// The script-driven store as the loopback store serves it: the script
// application ("/app/<name>.js"; "store" is the real one, the others are
// broken on purpose for clients' fault paths, "large" 5 MiB), one HTML page per page key of
// the bag ("/app/page/<name>") and the metrics address ("/app/metrics", any
// posted event answered {"status": "ok"}; the request log keeps it).

#include "platform/core/OBValue.h"
#include "platform/net/testing/OBTestHTTPResponder.h"

#include <string>

class SFXScriptApplication {
public:
    static constexpr std::string_view prefix = "/app/";
    // The answer to a path under the prefix; 404 for one it does not know.
    static OBTestHTTPResponse answer(const OBTestHTTPRequest& request);
    // The bag's keys for them: "vyn-script-application", "metrics-url" and "vyn-page-<name>" for each page.
    static void addBagValues(OBDictionary& bag, const std::string& base);
};
