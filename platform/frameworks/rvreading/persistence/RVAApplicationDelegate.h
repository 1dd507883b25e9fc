#pragma once
// The engine's application delegate: which URL schemes it accepts and how a URL
// is opened. Both are dispatched, for the app's own delegate.

#include "platform/core/OBObject.h"

#include <set>
#include <string>

class OBRegistry;
class OBURL;

class RVAApplicationDelegate : public OBObject {
public:
    static Ref<RVAApplicationDelegate> make() { return adopt(new RVAApplicationDelegate()); }

    std::set<std::string> validURLSchemes();  // "validURLSchemes"; "http", "https", "mailto" here
    // "openURL:": a URL of a valid scheme goes to the platform application; false otherwise.
    bool openURL(OBURL* url);

    static void obRegister(OBRegistry&);

protected:
    RVAApplicationDelegate() = default;

private:
    std::set<std::string> impl_validURLSchemes() { return {"http", "https", "mailto"}; }
    bool impl_openURL(OBURL* url);
};
