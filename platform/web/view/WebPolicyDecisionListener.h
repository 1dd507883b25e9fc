#pragma once
// The answer to one policy question: use, ignore or download, once.
#include "platform/core/OBObject.h"
#include <functional>

class OBRegistry;

enum WebPolicyAction : int32_t { WebPolicyIgnore = 0, WebPolicyUse = 1, WebPolicyDownload = 2 };

class WebPolicyDecisionListener : public OBObject {
public:
    static Ref<WebPolicyDecisionListener> make(std::function<void(WebPolicyAction)> decided);
    void use() { decide(WebPolicyUse); }
    void ignore() { decide(WebPolicyIgnore); }
    // Nothing here downloads: taken as ignore.
    void download() { decide(WebPolicyDownload); }
    bool isDecided() const noexcept { return !_decided; }
    static void obRegister(OBRegistry&);

private:
    explicit WebPolicyDecisionListener(std::function<void(WebPolicyAction)> decided) : _decided(std::move(decided)) {}
    void decide(WebPolicyAction action);
    std::function<void(WebPolicyAction)> _decided;
};
