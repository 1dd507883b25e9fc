#pragma once
// The engine's font: the toolkit's font under the engine's name.

#include "platform/core/OBObject.h"
#include "platform/ui/UXFont.h"

#include <string>
#include <string_view>

class OBRegistry;

class RVUFont : public OBObject {
public:
    static Ref<RVUFont> systemFontOfSize(double size);
    static Ref<RVUFont> boldSystemFontOfSize(double size);
    static Ref<RVUFont> fontWithName_size(std::string_view name, double size);  // null when no face has the name
    static Ref<RVUFont> fontWithUXFont(const Ref<UXFont>& font);                // null for null

    const std::string& fontName() const noexcept { return _font->fontName(); }
    const std::string& familyName() const noexcept { return _font->familyName(); }
    double pointSize() const noexcept { return _font->pointSize(); }
    const Ref<UXFont>& uxFont() const noexcept { return _font; }

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override { return _font->hash(); }
    static void obRegister(OBRegistry&);

private:
    explicit RVUFont(Ref<UXFont> font) : _font(std::move(font)) {}
    Ref<UXFont> _font;
};
