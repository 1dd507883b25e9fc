#pragma once
// One open XHTML element: the stack entry of the reading framework with the
// element's raw `class` and `style` attributes, its style selector and link
// target, and its state for the layout being read (derived entries hold one
// per layout).

#include "app/import/reader/PFXHtmlEntryMediaState.h"
#include "app/import/reader/PFXXmlStackEntry.h"
#include "platform/core/OBURL.h"

class OBRegistry;
class PFXHtmlReaderState;

class PFXHtmlStackEntry : public PFXXmlStackEntry {
public:
    // "style" and "class" are kept apart, as written; the rest go to the attribute map.
    void addAttributeName_withValue(const xmlChar* name, Ref<PFXString> value) override;
    void setStyleSelector(Ref<OBObject> selector) { _selector = std::move(selector); }
    const Ref<OBObject>& styleSelector() const noexcept { return _selector; }
    // The element's CSS in every layout, loaded the first time a reader asks, by the element style
    // loader ("PFXHtmlStyle", found by name: the CSS readers sit above this framework).
    void loadPropertiesIfNecessary() const;
    bool propertiesLoaded() const noexcept { return _propertiesLoaded; }

    PFXHtmlStackEntry* parentHtmlStackEntry() const { return dynamic_cast<PFXHtmlStackEntry*>(parentEntry()); }
    PFXHtmlReaderState* htmlReaderState() const;
    // The parent's layout state keeps this entry's attributes for the result, past this entry's end.
    void addChildAttributesToParentForResult(const Ref<OBObject>& result) const;
    std::optional<std::string> titleAttributeValue() const { return valueForAttribute("title"); }

    virtual PFXHtmlEntryMediaState* currentEntryMediaState() const { return _currentEntryMediaState.get(); }
    PFXString* classAttribute() const noexcept { return _classAttribute.get(); }
    PFXString* styleAttribute() const noexcept { return _styleAttribute.get(); }
    const Ref<OBURL>& href() const noexcept { return _href; }
    void setHref(Ref<OBURL> url) { _href = std::move(url); }

    static void obRegister(OBRegistry&);

protected:
    PFXHtmlStackEntry() = default;
    void setCurrentEntryMediaState(Ref<PFXHtmlEntryMediaState> state) { _currentEntryMediaState = std::move(state); }

private:
    Ref<PFXHtmlEntryMediaState> _currentEntryMediaState;
    Ref<PFXString> _classAttribute;
    Ref<PFXString> _styleAttribute;
    Ref<OBObject> _selector;
    Ref<OBURL> _href;
    mutable bool _propertiesLoaded = false;  // loading fills the media states once
};
