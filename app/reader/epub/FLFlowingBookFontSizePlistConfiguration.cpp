/*
 * Reads two size thresholds from the bundled epubFontSize list and scales them, at each query, by
 * a factor taken from the main screen.
 */
#include "FLFlowingBookFontSizePlistConfiguration.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXScreen.h"

OB_REGISTERS(FLFlowingBookFontSizePlistConfiguration);

Ref<FLFlowingBookFontSizePlistConfiguration> FLFlowingBookFontSizePlistConfiguration::make() {
    Ref<FLFlowingBookFontSizePlistConfiguration> configuration = adopt(new FLFlowingBookFontSizePlistConfiguration());
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<FLFlowingBookFontSizePlistConfiguration>());
    const std::string path = bundle->pathForResource("epubFontSize", "plist");
    OBValue list = path.empty() ? OBValue()
                                : OBPropertyListSerialization::propertyListWithContentsOfFile(path, 0, nullptr, nullptr);
    // Stored unscaled: the getters multiply by fontSizeFactor() at each call, so they follow a
    // change of orientation, and scaling here would apply the factor twice.
    configuration->_smallSize = list["smallSize"].doubleValue();
    configuration->_mediumSize = list["mediumSize"].doubleValue();
    return configuration;
}

double FLFlowingBookFontSizePlistConfiguration::fontSizeFactor() {
    UXScreen* screen = UXScreen::mainScreen();
    if (!screen) return 1;
    const GFSize size = screen->bounds().size;
    // In landscape, a screen with bounds of 1366 by 1024 has the length 1366 and gets 1.13, so a
    // stored 20 is read as 22.6; a length of exactly 1024 stays at 1.
    const double length = UXInterfaceOrientationIsLandscape(screen->interfaceOrientation()) ? size.width : size.height;
    return length > 1024 ? 1.13 : 1;
}

void FLFlowingBookFontSizePlistConfiguration::obRegister(OBRegistry& r) {
    using C = FLFlowingBookFontSizePlistConfiguration;
    r.def<C, OBObject>("FLFlowingBookFontSizePlistConfiguration")
        .factory([] { return Ref<OBObject>(FLFlowingBookFontSizePlistConfiguration::make()); })
        .exposed("smallSize", &C::smallSize)
        .exposed("mediumSize", &C::mediumSize)
        .classMethod("fontSizeFactor", &C::fontSizeFactor);
}
