#pragma once
// A client's request to send an ask-to-buy action URL for approval. Travels
// as {"URL"}; only http and https URLs are taken.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <string>

class OBRegistry;

class VSAskPermissionActionRequest : public OBObject {
public:
    // Null for a URL that is not http or https.
    static Ref<VSAskPermissionActionRequest> initWithURL(std::string url);
    static Ref<VSAskPermissionActionRequest> initWithWyreEncoding(const OBValue& encoding);
    OBValue copyWyreEncoding() const { return OBValue(OBDictionary{{"URL", _url}}); }

    const std::string& URL() const noexcept { return _url; }

    static void obRegister(OBRegistry&);

private:
    VSAskPermissionActionRequest() = default;
    std::string _url;
};
