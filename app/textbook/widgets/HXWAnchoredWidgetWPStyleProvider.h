#pragma once
// The text style provider of the title and caption stacked with an inline
// widget: the storage's own paragraph styles, and for every paragraph the
// glyph-line filter delegate of the text the widget stands in.

#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

class OBRegistry;
class RVWPStorage;

class HXWAnchoredWidgetWPStyleProvider : public OBObject, public RVWPStyleProvider {
public:
    static Ref<HXWAnchoredWidgetWPStyleProvider> makeWithStorage(RVWPStorage* storage);  // "initWithStorage:"
    ~HXWAnchoredWidgetWPStyleProvider() override;

    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) override;
    // "glyphlinePropertiesFilterDelegateAtParIndex:": the same delegate for every paragraph.
    OBObject* glyphlinePropertiesFilterDelegateAtParIndex(uint64_t) { return filterDelegate(); }
    OBObject* filterDelegate() override { return _filterDelegate.lock().get(); }  // "filterDelegate"
    void setFilterDelegate(OBObject* delegate) { _filterDelegate = Weak<OBObject>(delegate); }
    RVWPStorage* storage() const noexcept { return _storage.get(); }
    static void obRegister(OBRegistry&);

private:
    explicit HXWAnchoredWidgetWPStyleProvider(RVWPStorage* storage);
    Ref<RVWPStorage> _storage;
    Weak<OBObject> _filterDelegate;
};
