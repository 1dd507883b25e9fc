/*
 * Answers the layout list's questions about the reader: whether the layout scrolls and which class
 * the font size falls in, with other keys left to the base class. The class is worked out from the
 * font size at each lookup, so a new size shows in the next answer. Freezing copies another
 * environment's state into this one.
 */
#include "FLFlowingBookPlistConfigurationEnvironment.h"

#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLFlowingBookPlistConfigurationEnvironment);

Ref<FLFlowingBookPlistConfigurationEnvironment> FLFlowingBookPlistConfigurationEnvironment::make() {
    Ref<FLFlowingBookPlistConfigurationEnvironment> environment = adopt(new FLFlowingBookPlistConfigurationEnvironment());
    environment->_fontSizeConfiguration = FLFlowingBookFontSizePlistConfiguration::make();
    return environment;
}

std::string FLFlowingBookPlistConfigurationEnvironment::fontSizeClass() const {
    const double small = _fontSizeConfiguration ? _fontSizeConfiguration->smallSize() : 0;
    const double medium = _fontSizeConfiguration ? _fontSizeConfiguration->mediumSize() : 0;
    // Both bounds belong to the class above: with sizes 16 and 26, 15.9 is small, 16 is medium and
    // 26 is large. Without a size configuration both bounds are 0, so a positive size is large.
    if (_fontSize == 0 || _fontSize < small) return "small";
    return _fontSize < medium ? "medium" : "large";
}

OBValue FLFlowingBookPlistConfigurationEnvironment::impl_valueForKey(const std::string& key) {
    if (key == "scroll") return OBValue(_scroll);
    if (key == "fontsize") return OBValue(fontSizeClass());
    return VXPlistConfigurationEnvironment::impl_valueForKey(key);
}

void FLFlowingBookPlistConfigurationEnvironment::impl_freeze(VXPlistConfigurationEnvironment* other) {
    VXPlistConfigurationEnvironment::impl_freeze(other);
    // An environment of another class gives just its common values. The size configuration is not
    // copied, so this one keeps its own bounds.
    if (auto* book = dynamic_cast<FLFlowingBookPlistConfigurationEnvironment*>(other)) {
        _scroll = book->_scroll;
        _fontSize = book->_fontSize;
    }
}

void FLFlowingBookPlistConfigurationEnvironment::obRegister(OBRegistry& r) {
    using C = FLFlowingBookPlistConfigurationEnvironment;
    r.def<C, VXPlistConfigurationEnvironment>("FLFlowingBookPlistConfigurationEnvironment")
        .factory([] { return Ref<OBObject>(FLFlowingBookPlistConfigurationEnvironment::make()); })
        .dispatched("valueForKey:", &C::impl_valueForKey)
        .dispatched("freeze:", &C::impl_freeze)
        .property("scroll", &C::scroll, &C::setScroll)
        .property("fontSize", &C::fontSize, &C::setFontSize)
        .property("fontSizeConfiguration", &C::fontSizeConfiguration, &C::setFontSizeConfiguration);
}
