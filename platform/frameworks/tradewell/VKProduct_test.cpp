#include "VKProduct.h"
#include "VKProductsResponse.h"

#include "platform/core/OBLocale.h"

#include <gtest/gtest.h>

TEST(VKProduct, PricesArriveAsDecimalsRoundedToCents) {
    struct Case { OBValue sent; std::optional<std::string> digits; };
    const Case cases[] = {{OBValue(0.99), "0.99"}, {OBValue(5), "5"}, {OBValue(1.005), "1.01"}, {OBValue(-2.675), "-2.68"},
                          {OBValue(9.999), "10"}, {OBValue(0.001), "0"}, {OBValue("0.99"), std::nullopt}};
    for (const auto& c : cases) {
        auto product = VKProduct::initWithWyreEncoding(OBValue(OBDictionary{{"6", c.sent}}));
        ASSERT_TRUE(product);
        ASSERT_EQ(product->price().has_value(), c.digits.has_value()) << c.sent.stringValue();
        if (c.digits) {
            EXPECT_EQ(product->price()->digits, *c.digits) << c.sent.stringValue();
        }
    }
}

TEST(VKProduct, RoundTripsItsFields) {
    auto product = VKProduct::make();
    product->_setProductIdentifier("gems");
    product->_setLocalizedTitle("Gems");
    product->_setLocalizedDescription("Shiny");
    product->_setPrice(VKDecimal::fromString("1.99"));
    product->_setLocaleIdentifier("en_GB");
    product->_setDownloadable(true);
    product->_setDownloadContentLengths(OBArray{100, 200});
    product->_setContentVersion("1.2");
    const OBValue encoding = product->copyWyreEncoding();
    EXPECT_EQ(encoding.dictionary().keys(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7"}));
    auto decoded = VKProduct::initWithWyreEncoding(encoding);
    EXPECT_EQ(decoded->productIdentifier(), "gems");
    EXPECT_EQ(decoded->localizedTitle(), "Gems");
    EXPECT_EQ(decoded->localizedDescription(), "Shiny");
    EXPECT_EQ(decoded->price()->digits, "1.99");
    EXPECT_EQ(decoded->_localeIdentifier(), "en_GB");
    EXPECT_TRUE(decoded->isDownloadable());
    EXPECT_EQ(decoded->downloadContentLengths()->size(), 2u);
    EXPECT_EQ(decoded->downloadContentVersion(), "1.2");
    EXPECT_FALSE(VKProduct::make()->copyWyreEncoding()["2"].boolValue());
    EXPECT_TRUE(VKProduct::make()->copyWyreEncoding().dictionary().contains("2"));
}

TEST(VKProductsResponse, ProductsOfOneLocaleShareItAndListsAreAlwaysThere) {
    auto first = VKProduct::make();
    first->_setLocaleIdentifier("fr_FR");
    auto second = VKProduct::make();
    second->_setLocaleIdentifier("fr_FR");
    auto response = VKProductsResponse::make();
    response->_setProducts({first, second});
    response->_setInvalidIdentifiers({"nope"});
    auto decoded = VKProductsResponse::initWithWyreEncoding(response->copyWyreEncoding());
    ASSERT_EQ(decoded->products().size(), 2u);
    EXPECT_TRUE(decoded->products()[0]->priceLocale());
    EXPECT_EQ(decoded->products()[0]->priceLocale().get(), decoded->products()[1]->priceLocale().get());
    EXPECT_FALSE(decoded->products()[0]->_localeIdentifier());
    EXPECT_EQ(decoded->invalidProductIdentifiers(), std::vector<std::string>{"nope"});

    const OBValue empty = VKProductsResponse::make()->copyWyreEncoding();
    ASSERT_TRUE(empty["1"].isArray());
    EXPECT_EQ(empty["1"].count(), 0u);
    auto withoutList = VKProductsResponse::initWithWyreEncoding(OBValue(OBDictionary{{"1", "x"}}));
    ASSERT_TRUE(withoutList);
    EXPECT_TRUE(withoutList->products().empty());
}
