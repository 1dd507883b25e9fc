/*
 * Reads one element per case, pushes it as the current entry and checks the resulting autoplay
 * setting, including values that come close to "yes".
 */
#include "app/import/textbook/PFXAutoplayConfig.h"

#include "app/import/reader/PFXElementReaderInfo.h"
#include "app/import/reader/PFXFallthroughReader.h"
#include "app/import/reader/PFXHtmlTesting.h"
#include "app/textbook/widgets/HXWAutoplayConfig.h"

#include <gtest/gtest.h>

namespace {

TEST(PFXAutoplayConfig, OnlyYesEnablesAutoplay) {
    struct Case {
        const char* element;
        bool enabled;
    } cases[] = {
        {"<object data-autoplay=\"yes\"/>", true},
        {"<object data-autoplay=\"YES\"/>", false},
        {"<object data-autoplay=\"\"/>", false},
        {"<object/>", false},
    };
    for (const Case& c : cases) {
        pfxtest::HtmlRead read(c.element);
        // The reader must stand on the element before it is pushed, since the attribute is looked
        // up through the current entry.
        ASSERT_EQ(xmlTextReaderRead(read.state->streamAPI()), 1);
        Ref<PFXElementReaderInfo> info = PFXElementReaderInfo::makeWithElementName(BAD_CAST "object", BAD_CAST "", nullptr);
        read.state->pushReader_elementInfo_cfiPath(PFXFallthroughReader::make(), info.get(), "4/2");
        EXPECT_EQ(PFXAutoplayConfig::autoplayConfigWithState(read.state.get())->enabled(), c.enabled) << c.element;
    }
    // A null state gives a disabled setting, not a null one.
    EXPECT_FALSE(PFXAutoplayConfig::autoplayConfigWithState(nullptr)->enabled());
}

}  // namespace
