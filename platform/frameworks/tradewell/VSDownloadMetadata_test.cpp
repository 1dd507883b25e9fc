/*
 * Runs one metadata dictionary through newDownloadProperties and checks which properties come out,
 * in what order and with what value types. The input mixes usable entries with ones that must be
 * dropped, so a single comparison of key lists covers both order and filtering.
 */
#include "platform/frameworks/tradewell/VSDownloadMetadata.h"

#include "platform/core/OBDate.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Collects keys in iteration order without sorting them, so the comparison below also fails when
// the right properties come out in the wrong order.
std::vector<std::string> keysOf(const OBDictionary& dictionary) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : dictionary) keys.emplace_back(key);
    return keys;
}

}  // namespace

// The properties come in the table's order whatever the dictionary's, converted as their rows say; a key the
// table lacks, an identifier that names nothing and a date that is not one give no property.
TEST(VSDownloadMetadata, DownloadPropertiesFollowTheTableAndItsConversions) {
    // Compilation goes in first and kind last, the reverse of where they are expected, so input
    // order cannot pass for table order.
    Ref<VSDownloadMetadata> metadata = VSDownloadMetadata::initWithDictionary(OBDictionary{
        {std::string(VSDownloadMetadataKeyCompilation), int64_t(1)},
        {std::string(VSDownloadMetadataKeyItemIdentifier), std::string("417")},
        {"no-such-key", std::string("dropped")},
        {std::string(VSDownloadMetadataKeyPurchaseDate), OBDate::withTimeIntervalSinceReferenceDate(86400)},
        {std::string(VSDownloadMetadataKeyReleaseDate), std::string("not a date")},
        {std::string(VSDownloadMetadataKeyArtistIdentifier), int64_t(0)},
        {std::string(VSDownloadMetadataKeyTitle), std::string("A Title")},
        {std::string(VSDownloadMetadataKeyKind), std::string(VSDownloadKindEBook)}});
    OBDictionary properties = metadata->newDownloadProperties();
    // Eight entries go in and five come out: the unknown key, the bad release date and the artist
    // identifier 0 are gone.
    EXPECT_EQ(keysOf(properties), (std::vector<std::string>{std::string(VSDownloadPropertyKind), std::string(VSDownloadPropertyPurchaseDate),
                                                            std::string(VSDownloadPropertyTitle),
                                                            std::string(VSDownloadPropertyStoreItemIdentifier),
                                                            std::string(VSDownloadPropertyIsCompilation)}));
    EXPECT_EQ(properties[VSDownloadPropertyPurchaseDate].doubleValue(), 86400.0);
    // The string "417" has to become an integer; the type is checked apart from the value.
    EXPECT_TRUE(properties[VSDownloadPropertyStoreItemIdentifier].isInteger());
    EXPECT_EQ(properties[VSDownloadPropertyStoreItemIdentifier].longLongValue(), 417);
    EXPECT_TRUE(properties[VSDownloadPropertyIsCompilation].isBool());
    EXPECT_EQ(properties[VSDownloadPropertyTitle].stringValue(), "A Title");
}
