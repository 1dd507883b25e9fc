/*
 * Builds the textbook layout configuration on top of the flowing-book one and registers its values
 * under their selector names, so that they can be looked up at run time.
 */
#include "HXDocumentReflowablePlistConfiguration.h"

#include "platform/core/OBRegistry.h"
#include "platform/frameworks/vxcommoncore/VXPlistConfigurationEnvironment.h"

#include <cmath>

OB_REGISTERS(HXDocumentReflowablePlistConfiguration);

Ref<HXDocumentReflowablePlistConfiguration> HXDocumentReflowablePlistConfiguration::make() {
    Ref<HXDocumentReflowablePlistConfiguration> configuration = adopt(new HXDocumentReflowablePlistConfiguration());
    // The layout list is loaded before anyone sees the object; the registered factory goes through
    // make() for the same reason.
    configuration->setUpFromLayoutList();
    return configuration;
}

GFPoint HXDocumentReflowablePlistConfiguration::pageNumberPosition() {
    // Without an environment the size is zero, so x is 0. On a 768 by 1024 page with a 40-point
    // footer the result is (384, 1004).
    const GFSize size = enviroment() ? enviroment()->size() : GFSize{};
    return {std::round(size.width / 2), std::round(size.height - footerFrame().size.height / 2)};
}

void HXDocumentReflowablePlistConfiguration::obRegister(OBRegistry& r) {
    using C = HXDocumentReflowablePlistConfiguration;
    r.def<C, FLFlowingBookPlistConfiguration>("HXDocumentReflowablePlistConfiguration")
        .factory([] { return Ref<OBObject>(C::make()); })
        .exposed("chromeAnimationInterval", &C::chromeAnimationInterval)
        .exposed("columnCount", &C::columnCount)
        .exposed("pageNumberPosition", &C::pageNumberPosition)
        .exposed("topToolbarFrame", &C::topToolbarFrame)
        .exposed("toolbarSeparatorsVisible", &C::toolbarSeparatorsVisible)
        .exposed("pageJumpMargin", &C::pageJumpMargin);
}
