#pragma once
// The generic helper of one book: forwards every helper call to its plug-in
// (a DXInstanceDelegate), adding itself and the book's URL.

#include "DXHelper.h"

#include "platform/core/OBURL.h"

class DXInstanceDelegate;

class DXPluginDelegateInstance : public OBObject, public DXHelper {
public:
    // "initWithDelegate:forURL:": both are required (reported and null otherwise).
    static Ref<DXPluginDelegateInstance> makeWithDelegate_forURL(Ref<OBObject> delegate, Ref<OBURL> url);

    Ref<OBURL> url() const { return _url; }

    Ref<OBObject> helperCoverImage() override;
    void helperViewControllerWithOptions_completion(const OBDictionary& options,
                                                    DXViewControllerCompletion completion) override;
    OBValue helperMetadataForKey(const std::string& key) override;
    void helperDeletePersistentCache() override;
    void helperUpdateCachedURLTo(OBURL* url) override;
    void setMetadata_forKey(const OBValue& value, const std::string& key) override;
    Ref<OBObject> annotationProvider() override;

    static void obRegister(OBRegistry&);

private:
    DXPluginDelegateInstance(Ref<OBObject> delegate, Ref<OBURL> url)
        : _delegateObject(std::move(delegate)), _url(std::move(url)) {}
    DXInstanceDelegate& delegate() const;

    const Ref<OBObject> _delegateObject;
    const Ref<OBURL> _url;
};
