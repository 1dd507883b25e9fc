#pragma once
// How a store page's web content presents itself: whether it scrolls and the
// colour behind it. Controllers hand out copies (copyScriptProperties) and take
// changed ones back (setScriptProperties:).

#include "platform/core/OBObject.h"
#include "platform/ui/UXColor.h"

class OBRegistry;

class VUScriptProperties : public OBObject {
public:
    static Ref<VUScriptProperties> make() { return adopt(new VUScriptProperties()); }
    Ref<VUScriptProperties> copy() const;

    bool isScrollingDisabled() const noexcept { return _scrollingDisabled; }
    void setScrollingDisabled(bool disabled) { _scrollingDisabled = disabled; }
    // Null: the view's own.
    UXColor* backgroundColor() const noexcept { return _backgroundColor.get(); }
    void setBackgroundColor(UXColor* color) { _backgroundColor = Ref<UXColor>(color); }

    static void obRegister(OBRegistry&);

private:
    VUScriptProperties() = default;
    bool _scrollingDisabled = false;
    Ref<UXColor> _backgroundColor;
};
