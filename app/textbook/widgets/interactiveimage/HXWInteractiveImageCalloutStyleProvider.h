#pragma once
// The text styles of a title-only placard's title: the title's own, its font
// size times the placard's font scale and, while the placard is selected or
// touched, white on the dark placard.

#include "platform/core/OBObject.h"
#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

class OBRegistry;
class RVWPStorage;

class HXWInteractiveImageCalloutStyleProvider : public OBObject, public RVWPStyleProvider {
public:
    static constexpr int32_t kFontSizeProperty = 17;
    static constexpr int32_t kFontColorProperty = 18;

    static Ref<HXWInteractiveImageCalloutStyleProvider> makeWithStorage(RVWPStorage* storage);  // "initWithStorage:"
    ~HXWInteractiveImageCalloutStyleProvider() override;

    RVWPStorage* storage() const noexcept { return _storage.get(); }
    double fontScale() const noexcept { return _fontScale; }
    void setFontScale(double scale);
    bool selected() const noexcept { return _selected; }
    void setSelected(bool selected) { _selected = selected; }

    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) override;
    Ref<RVSStyle> modifiedCharacterStyle_atCharIndex(RVSStyle* style, uint64_t index) override;

    static void obRegister(OBRegistry&);

private:
    HXWInteractiveImageCalloutStyleProvider() = default;
    Ref<RVSStyle> varied(RVSStyle* style) const;

    bool _selected = false;
    Ref<RVWPStorage> _storage;
    double _fontScale = 1;
};
