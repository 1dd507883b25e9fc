/*
 * Turns the per-book DXHelper calls into DXInstanceDelegate calls on a plug-in, passing itself
 * along and, where the message takes one, its URL. The factory checks both parts once and the
 * fields are const, so the forwarding methods use them without further checks. Messages optional
 * for the delegate are sent only after the runtime confirms that it answers them.
 */
#include "DXPluginDelegateInstance.h"

#include "DXInstanceDelegate.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(DXPluginDelegateInstance);

// The first check covers two cases, a null delegate and an object that does not adopt
// DXInstanceDelegate, because the cast gives null for both.
Ref<DXPluginDelegateInstance> DXPluginDelegateInstance::makeWithDelegate_forURL(Ref<OBObject> delegate,
                                                                                Ref<OBURL> url) {
    static const char* method = "-[DXPluginDelegateInstance initWithDelegate:forURL:]";
    if (!OB_CHECK(DXInstanceDelegate::of(delegate.get()), method, "Invalid parameter not satisfying: %s", "delegate"))
        return nullptr;
    if (!OB_CHECK(url, method, "Invalid parameter not satisfying: %s", "url")) return nullptr;
    return adopt(new DXPluginDelegateInstance(std::move(delegate), std::move(url)));
}

// The cast cannot give null here: the factory made the same cast before calling the private
// constructor, and the field never changes.
DXInstanceDelegate& DXPluginDelegateInstance::delegate() const { return *DXInstanceDelegate::of(_delegateObject.get()); }

Ref<OBObject> DXPluginDelegateInstance::helperCoverImage() { return delegate().helper_coverImageForURL(this, _url.get()); }

OBValue DXPluginDelegateInstance::helperMetadataForKey(const std::string& key) {
    return delegate().helper_metadataForKey_forURL(this, key, _url.get());
}

void DXPluginDelegateInstance::setMetadata_forKey(const OBValue& value, const std::string& key) {
    // The selector is resolved once, on the first call. A delegate that does not answer it makes
    // this call do nothing, and the caller is not told.
    static const OBSel sel = obSel("helper:setMetadata:forKey:forURL:");
    if (obRespondsToSelector(_delegateObject.get(), sel))
        delegate().helper_setMetadata_forKey_forURL(this, value, key, _url.get());
}

void DXPluginDelegateInstance::helperDeletePersistentCache() {
    delegate().helper_deletePersistentCacheForURL(this, _url.get());
}

void DXPluginDelegateInstance::helperUpdateCachedURLTo(OBURL* url) {
    // Sends the old URL and the new one. This helper's own URL is const, so later calls still
    // carry the one it was made with.
    delegate().helper_updateCachedURLFrom_to(this, _url.get(), url);
}

void DXPluginDelegateInstance::helperViewControllerWithOptions_completion(const OBDictionary& options,
                                                                          DXViewControllerCompletion completion) {
    // The completion is moved on to the delegate and not called here, so an answer comes only if
    // the delegate gives one.
    delegate().helper_viewControllerWithOptions_completion(this, options, std::move(completion));
}

Ref<OBObject> DXPluginDelegateInstance::annotationProvider() {
    static const OBSel sel = obSel("helper:annotationProviderForURL:");
    if (!obRespondsToSelector(_delegateObject.get(), sel)) return nullptr;
    return delegate().helper_annotationProviderForURL(this, _url.get());
}

// Of the optional DXHelper messages, the two overridden here are exposed by name. Another override
// needs its own entry, or callers that ask the runtime first will not find it.
void DXPluginDelegateInstance::obRegister(OBRegistry& r) {
    r.def<DXPluginDelegateInstance, OBObject>("DXPluginDelegateInstance")
        .factory(nullptr)
        .adopts("DXHelper")
        .exposed("url", &DXPluginDelegateInstance::url)
        .exposed("setMetadata:forKey:", &DXPluginDelegateInstance::setMetadata_forKey)
        .exposed("annotationProvider", &DXPluginDelegateInstance::annotationProvider);
}
