#pragma once
// The text style of the expanded view's panels: each paragraph of the text
// keeps its own style but takes the panel's font size (and font, when one is
// named), the text colour of the panel's tone, its alignment (unless it keeps
// its own), the indent and a line spacing of 1.1; every character style takes
// the colour, size and font too.

#include "platform/frameworks/rvreading/textlayout/RVWPStyleProvider.h"

#include <cstdint>
#include <string>

class OBRegistry;
class RVSStyle;
class RVUColor;
class RVWPStorage;

class HXWAdornmentWPStyleProvider : public OBObject, public RVWPStyleProvider {
public:
    // The engine's paragraph alignments as the panels use them; 4 keeps the text's own.
    enum Alignment : uint32_t { HXWAlignLeft = 0, HXWAlignCenter = 2, HXWAlignNatural = 4 };
    static constexpr double kLineSpacing = 1.1;

    static Ref<HXWAdornmentWPStyleProvider> makeWithStorage(RVWPStorage* storage);  // "initWithStorage:"
    ~HXWAdornmentWPStyleProvider() override;

    Ref<RVSStyle> paragraphStyleAtParIndex_effectiveRange(uint64_t paragraph, OBRange* effectiveRange) override;
    // "modifiedCharacterStyle:atCharIndex:"
    Ref<RVSStyle> modifiedCharacterStyle_atCharIndex(RVSStyle* style, uint64_t charIndex) override;
    OBObject* glyphlinePropertiesFilterDelegateAtParIndex(uint64_t) { return this; }  // "glyphlinePropertiesFilterDelegateAtParIndex:"
    OBObject* filterDelegate() override { return this; }
    bool shouldFilterTextSource(OBObject*) const { return false; }  // "shouldFilterTextSource:"
    Ref<RVUColor> p_textColor() const;  // white on a dark panel, grey 52/255 on a light one

    bool useDarkAppearance() const noexcept { return _useDarkAppearance; }
    void setUseDarkAppearance(bool dark) { _useDarkAppearance = dark; }
    uint32_t textAlignment() const noexcept { return _textAlignment; }
    void setTextAlignment(uint32_t alignment) { _textAlignment = alignment; }
    RVWPStorage* storage() const noexcept { return _storage.get(); }
    double fontSize() const noexcept { return _fontSize; }
    void setFontSize(double size) { _fontSize = size; }
    const std::string& fontName() const noexcept { return _fontName; }  // empty: the text's own font
    void setFontName(std::string name) { _fontName = std::move(name); }
    double leftIndent() const noexcept { return _leftIndent; }
    void setLeftIndent(double indent) { _leftIndent = indent; }

    static void obRegister(OBRegistry&);

private:
    explicit HXWAdornmentWPStyleProvider(RVWPStorage* storage);

    bool _useDarkAppearance = false;
    uint32_t _textAlignment = HXWAlignLeft;
    Ref<RVWPStorage> _storage;
    double _fontSize = 10.0;
    std::string _fontName;
    double _leftIndent = 0;
};
