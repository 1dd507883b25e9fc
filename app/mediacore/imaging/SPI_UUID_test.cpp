/*
 * Tests three small additions: the machine UUID, the group-by setter of a fetch request and the
 * writing direction of a text. They share no state, and each compares the addition with what the
 * underlying platform class reports or with a fixed table.
 */
#include "app/mediacore/imaging/SPI_UUID.h"

#include "app/mediacore/imaging/OBFetchRequest+SPI_OBFetchRequest.h"
#include "app/mediacore/imaging/OBString+Glyphline.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBUUID.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/system/PSDevice.h"

#include <gtest/gtest.h>

TEST(SPI_UUID, TheHostsUUIDInCanonicalForm) {
    std::string uuid = SPI_UUID::spi_machineUUID();
    ASSERT_TRUE(OBUUID::makeWithUUIDString(uuid));
    EXPECT_EQ(uuid, OBUUID::makeWithUUIDString(PSDevice::currentDevice()->uniqueIdentifier())->UUIDString());
    // The same method is sent by name through the runtime, which fails if the registration is
    // missing.
    EXPECT_EQ(obSendBoxed(obClassNamed("SPI_UUID"), obSel("spi_machineUUID")).string(), uuid);
}

TEST(SPI_OBFetchRequest, SetsThePropertiesToGroupBy) {
    Ref<OBFetchRequest> request = OBFetchRequest::fetchRequestWithEntityName("Bookmark");
    spi_setPropertiesToGroupBy(request.get(), {"assetID", "kind"});
    EXPECT_EQ(request->propertiesToGroupBy(), (std::vector<std::string>{"assetID", "kind"}));
}

TEST(Glyphline, WritingDirectionOfWords) {
    struct Case {
        const char* text;
        const char* direction;
    };
    // The last two rows hold the same two words in either order, so the direction has to follow
    // the start of the text, not the mere presence of Hebrew letters.
    const Case cases[] = {{"\u0643\u062A\u0627\u0628", "rtl"}, {"\u05E1\u05E4\u05E8", "rtl"}, {"book", "ltr"}, {"", "ltr"},
                          {"\u05E1\u05E4\u05E8 book", "rtl"}, {"book \u05E1\u05E4\u05E8", "ltr"}};
    for (const auto& c : cases) {
        EXPECT_EQ(CSSWritingDirection(c.text), c.direction) << c.text;
        EXPECT_EQ(writingDirectionIsRTL(c.text), std::string(c.direction) == "rtl") << c.text;
    }
}
