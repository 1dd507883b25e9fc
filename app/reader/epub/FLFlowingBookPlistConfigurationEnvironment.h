#pragma once
// What the reader's layout configuration chooses against: the common
// environment (size, orientation, size classes) plus whether the layout
// scrolls ("scroll") and the class of the font size ("fontsize": "small",
// "medium" or "large").

#include "FLFlowingBookFontSizePlistConfiguration.h"

#include "platform/frameworks/vxcommoncore/VXPlistConfigurationEnvironment.h"

class FLFlowingBookPlistConfigurationEnvironment : public VXPlistConfigurationEnvironment {
public:
    static Ref<FLFlowingBookPlistConfigurationEnvironment> make();

    bool scroll() const noexcept { return _scroll; }
    void setScroll(bool scroll) { _scroll = scroll; }
    double fontSize() const noexcept { return _fontSize; }
    void setFontSize(double size) { _fontSize = size; }
    FLFlowingBookFontSizePlistConfiguration* fontSizeConfiguration() const noexcept { return _fontSizeConfiguration.get(); }
    void setFontSizeConfiguration(FLFlowingBookFontSizePlistConfiguration* configuration) {
        _fontSizeConfiguration = Ref(configuration);
    }
    // "small" for 0 or below the small size, "medium" below the medium size, else "large".
    std::string fontSizeClass() const;

    static void obRegister(OBRegistry&);

private:
    FLFlowingBookPlistConfigurationEnvironment() = default;
    OBValue impl_valueForKey(const std::string& key);
    void impl_freeze(VXPlistConfigurationEnvironment* other);

    bool _scroll = false;
    double _fontSize = 0;
    Ref<FLFlowingBookFontSizePlistConfiguration> _fontSizeConfiguration;
};
