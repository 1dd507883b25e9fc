#pragma once
// One unpersonalized lookup of the store platform: a GET of the context's
// unpersonalized lookup URL with the item identifiers (joined with ","), the
// caller, the key profile and any other parameters as its query, the
// storefront (with its suffix) under VSHTTPHeaderStoreFront and the user
// agent. The JSON dictionary it answers becomes a lookup response, handed to
// the response block once, with the error of a request that failed.

#include "platform/core/OBError.h"
#include "platform/core/OBValue.h"
#include "platform/dispatch/OBOperation.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class OBRegistry;
#include "platform/frameworks/tradewell/VSLookupResponse.h"
#include "platform/frameworks/tradewell/VSVPlatformContext.h"

// Answers larger than this are not read: a lookup is a page of metadata.
inline constexpr size_t VSVPlatformMaximumResponseBytes = size_t(8) << 20;

class VSVPlatformRequestOperation : public OBOperation {
public:
    using ResponseBlock = std::function<void(const Ref<VSLookupResponse>& response, const Ref<OBError>& error)>;

    static Ref<VSVPlatformRequestOperation> initWithPlatformContext(VSVPlatformContext* context);

    void setKeyProfile(std::string profile);
    void setStoreFrontSuffix(std::string suffix);
    void setUserAgent(std::string agent);
    void setItemIdentifiers(std::vector<std::string> identifiers);
    void setCaller(std::string caller);
    void setValue_forRequestParameter(OBValue value, const std::string& name);
    void setResponseBlock(ResponseBlock block);
    // The query it sends, in name order (for its description and its subclasses).
    OBDictionary requestParameters() const;

    static void obRegister(OBRegistry&);

protected:
    explicit VSVPlatformRequestOperation(Ref<VSVPlatformContext> context) : _context(std::move(context)) {}
    // The address asked, without the query; none when there is none to ask.
    virtual std::optional<std::string> baseURLString() const;
    virtual OBDictionary headerFields() const;
    void impl_main();

private:
    // GET of the URL; the decoded dictionary, or none with the error.
    static OBValue loadJSON(const std::string& url, const OBDictionary& headers, Ref<OBError>* outError);
    void respond(const Ref<VSLookupResponse>& response, const Ref<OBError>& error);

    Ref<VSVPlatformContext> _context;
    mutable std::mutex _lock;
    std::string _keyProfile, _storeFrontSuffix, _userAgent, _caller;
    std::vector<std::string> _itemIdentifiers;
    OBDictionary _parameters;
    ResponseBlock _responseBlock;
};
