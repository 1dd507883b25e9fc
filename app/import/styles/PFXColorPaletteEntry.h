#pragma once
// A named colour of the palette the style values read: a lower-cased name and
// its components (0 to 1). The palette is made once for the process.

#include "platform/core/OBObject.h"

#include <string>
#include <string_view>
#include <unordered_map>

class OBRegistry;

class PFXColorPaletteEntry : public OBObject {
public:
    // "initWithColorName:red:green:blue:"
    static Ref<PFXColorPaletteEntry> makeWithColorName_red_green_blue(std::string_view name, double red, double green,
                                                                     double blue);
    const std::string& colorName() const noexcept { return mColorName; }
    double red() const noexcept { return mRed; }
    double green() const noexcept { return mGreen; }
    double blue() const noexcept { return mBlue; }

    static const std::unordered_map<std::string, Ref<PFXColorPaletteEntry>>& colorPaletteMap();
    // "entryForColor:": by the lower-cased name; null when the palette has none.
    static PFXColorPaletteEntry* entryForColor(std::string_view name);

    static void obRegister(OBRegistry&);

private:
    PFXColorPaletteEntry(std::string name, double red, double green, double blue)
        : mColorName(std::move(name)), mRed(red), mGreen(green), mBlue(blue) {}
    std::string mColorName;
    double mRed, mGreen, mBlue;
};
