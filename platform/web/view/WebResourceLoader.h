#pragma once
// Loads one request at once, on the calling thread: the program's own schemes
// and "data"/"file" through the scheme-handler registry, http and https
// through the shared URL session (waiting for its answer). Bodies past
// kMaximumResourceSize fail, so a page cannot make the engine hold more.
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"

class OBError;
class OBURLRequest;
class OBURLResponse;

class WebResourceLoader {
public:
    static constexpr size_t kMaximumResourceSize = size_t(64) * 1024 * 1024;
    static OBData load(const Ref<OBURLRequest>& request, Ref<OBURLResponse>* response, Ref<OBError>* error);

private:
    WebResourceLoader() = delete;
};
