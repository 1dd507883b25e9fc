#pragma once
// Turns a store address into the document that shows it, a turn of the main
// queue later (the script application may answer the document), and tells its
// delegate (held weakly) "URLResolver:didFinishWithResult:" once, with the
// result {"url": the web form, "document": the document}; a cancelled
// resolver tells nobody. Main thread only.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <functional>

class OBRegistry;
class VKUIURL;

class VKUIURLResolver : public OBObject {
public:
    // The document for the address's web form; an empty answer shows that web form as a page.
    using Resolve = std::function<OBDictionary(VKUIURL* url)>;

    static Ref<VKUIURLResolver> initWithURL_delegate(VKUIURL* url, OBObject* delegate);

    VKUIURL* URL() const noexcept { return _url.get(); }
    // Once; later calls change nothing. False for an address that has no web form.
    bool resolveWith(Resolve resolve);
    void cancel() { _cancelled = true; }
    bool isFinished() const noexcept { return _finished; }

    static void obRegister(OBRegistry&);

private:
    VKUIURLResolver() = default;
    void finish(const Resolve& resolve);

    Ref<VKUIURL> _url;
    Weak<OBObject> _delegate;
    bool _started = false, _finished = false, _cancelled = false;
};
