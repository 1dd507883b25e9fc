/*
 * Checks which item dictionaries receive a thumbnail URL, then calls the route's answer function
 * directly, with no server running.
 */
#include "tools/store-fixture/SFXApplicationThumbnail.h"

#include "platform/frameworks/tradewell/VSDownloadMetadata.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <gtest/gtest.h>

TEST(SFXApplicationThumbnailTest, ApplicationItemsNameTheirIconWhichTheRouteServes) {
    OBDictionary app{{std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindSoftwareApplication)}};
    SFXApplicationThumbnail::addToItemDictionary(app, "http://127.0.0.1:9", 42);
    EXPECT_EQ(app[VSDownloadMetadataKeyThumbnailImageURL].string(), "http://127.0.0.1:9/thumbnails/42.png");

    // An application item that names its own picture must keep it.
    OBDictionary named{{std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindSoftwareApplication)},
                       {std::string(VSDownloadMetadataKeyThumbnailImageURL), "http://example.com/own.png"}};
    SFXApplicationThumbnail::addToItemDictionary(named, "http://127.0.0.1:9", 42);
    EXPECT_EQ(named[VSDownloadMetadataKeyThumbnailImageURL].string(), "http://example.com/own.png");
    // A book gets no thumbnail key at all, not merely an empty one.
    OBDictionary book{{std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)}};
    SFXApplicationThumbnail::addToItemDictionary(book, "http://127.0.0.1:9", 42);
    EXPECT_FALSE(book.contains(VSDownloadMetadataKeyThumbnailImageURL));

    OBTestHTTPRequest get;
    get.method = "GET";
    get.path = "/thumbnails/42.png";
    OBTestHTTPResponse served = SFXApplicationThumbnail::answer(get);
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.contentType, "image/png");
    // Skips the first byte of the PNG signature, which is not a letter, and compares the three
    // letters after it.
    EXPECT_EQ(served.body.substr(1, 3), "PNG");
    // The same request is reused with only its method changed, so the 405 can come from nothing
    // but the method.
    get.method = "POST";
    EXPECT_EQ(SFXApplicationThumbnail::answer(get).status, 405);
}
