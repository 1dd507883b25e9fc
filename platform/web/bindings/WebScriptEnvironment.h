#pragma once
// What the bindings of a frame ask of the frame that holds them: loading a
// resource at once (the page's own XMLHttpRequest), navigating, the user agent.
#include "platform/core/OBData.h"
#include "platform/core/OBObject.h"
#include <functional>
#include <string>

class OBError;
class OBURLRequest;
class OBURLResponse;

struct WebScriptEnvironment {
    // Loads the request and answers its bytes, response and error; the caller has checked its origin.
    std::function<OBData(const Ref<OBURLRequest>& request, Ref<OBURLResponse>* response, Ref<OBError>* error)> loadSynchronously;
    // A script changed the location (navigation type "other": 5).
    std::function<void(const std::string& url)> navigate;
    std::function<void()> reload;
    std::string userAgent = "Mozilla/5.0 (Linux) Vyn/1.0 (KHTML, like Gecko)";
};
