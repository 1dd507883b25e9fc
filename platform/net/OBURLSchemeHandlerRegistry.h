#pragma once
// Loaders for URL schemes other than http and https: handlers that the
// program registers for its own schemes ("folians", "foliansimg",
// "x-folians-th"), and built-in ones for "data" and "file". A handler answers
// synchronously, on the loading thread (one serial queue), with the bytes, a
// MIME type, a text encoding or an error. Sessions load these schemes through
// the registry, and so may anything that needs an answer at once.

#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

class OBDispatchQueue;
class OBError;
class OBRegistry;
class OBURL;
class OBURLRequest;
class OBURLResponse;

struct OBURLSchemeAnswer {
    OBData data;
    std::optional<std::string> MIMEType;
    std::optional<std::string> textEncodingName;
    Ref<OBError> error;  // set: the load fails with it and the rest is ignored
};

class OBURLSchemeHandlerRegistry : public OBObject {
public:
    using Handler = std::function<OBURLSchemeAnswer(OBURLRequest* request)>;
    using Completion = std::function<void(Ref<OBURLResponse> response, const OBData& data, Ref<OBError> error)>;

    static OBURLSchemeHandlerRegistry* sharedRegistry();

    // Schemes compare without regard to case. A new handler replaces the
    // scheme's earlier one. "http", "https", "data" and "file" are not taken
    // (reported, answers false).
    bool registerHandler_forScheme(Handler handler, std::string_view scheme);
    void unregisterHandlerForScheme(std::string_view scheme);
    bool hasHandlerForScheme(std::string_view scheme) const;
    // A registered or built-in scheme.
    bool canLoadURL(const OBURL* url) const;

    // Answers on the loading thread.
    void loadRequest_completionHandler(const Ref<OBURLRequest>& request, Completion completion);
    // Waits for the answer (on the loading thread itself, runs at once). An answer longer than
    // maximumLength fails with -1103; a file is not read past it.
    OBData sendSynchronousRequest_returningResponse_error(const Ref<OBURLRequest>& request,
                                                         Ref<OBURLResponse>* outResponse, Ref<OBError>* outError,
                                                         size_t maximumLength = SIZE_MAX);

    static OBDispatchQueue* loadingQueue();

    // The media type files of that extension are served with (any case), or none.
    static std::optional<std::string> MIMETypeForExtension(std::string_view extension);

    static void obRegister(OBRegistry&);

private:
    OBURLSchemeHandlerRegistry() = default;
    // On the loading thread.
    OBURLSchemeAnswer answer(OBURLRequest* request, size_t maximumLength) const;
    void respond(OBURLRequest* request, const Completion& completion, size_t maximumLength = SIZE_MAX) const;

    mutable std::mutex _lock;
    std::map<std::string, Handler> _handlers;  // by lower-case scheme
};
