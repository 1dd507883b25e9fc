/*
 * Tests the cloud book record from making to printing. Two helpers build the metadata and a record
 * with a fixed file size, source and date, so each case varies only the ID, path and download
 * flags. The first test checks the state, type and refusals of the factory, and the second checks
 * that an archive round trip and a copy give the same fields.
 */
#include "FLUbiquityAsset.h"

#include "app/library/cloudbooks/FLUbiquityMetadataHelper.h"
#include "app/library/datasources/FLLibraryDataSourceIdentifiers.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBURL.h"

#include <gtest/gtest.h>

namespace {

const std::string kSource(kFLLibraryDataSourceUbiquityIdentifier);

OBDictionary metadata(std::string assetID) {
    return OBDictionary{{std::string(FLUbiquityExtendedAttributeNamePluginAssetId), std::move(assetID)},
                        {std::string(FLUbiquityExtendedAttributeNameTitle), "Moby-Dick"},
                        {std::string(FLUbiquityExtendedAttributeNameAuthor), "H. Melville"},
                        {std::string(FLUbiquityExtendedAttributeNameGenre), "Sea"}};
}

// The local reference keeps the URL alive while the factory runs on the raw pointer.
Ref<FLUbiquityAsset> made(const std::optional<OBDictionary>& m, const std::string& path, bool downloaded, bool downloading) {
    Ref<OBURL> url = OBURL::fileURLWithPath(path);
    return FLUbiquityAsset::newAssetFromMetadata_url_downloaded_downloading_filesize_dataSourceIdentifier_insertionDate(
        m, url.get(), downloaded, downloading, INT64_MAX, kSource, OBDate::withTimeIntervalSinceReferenceDate(1000));
}

}  // namespace

// The table takes in the case where both flags are true, which must give Downloading, and a
// placeholder path, which must be typed by the name under its suffix.
TEST(FLUbiquityAsset, StateAndContentTypeFollowTheFileAndNoIdentifierMakesNoRecord) {
    struct Case { bool downloaded, downloading; const char* path; int16_t state, contentType; bool hidden; };
    const Case cases[] = {{true, false, "/c/Documents/Moby.epub", FLAssetStateLocal, FLAssetContentTypeEPUB, true},
                          {true, true, "/c/Documents/Moby.epub", FLAssetStateDownloading, FLAssetContentTypeEPUB, false},
                          {false, false, "/c/Documents/Scan.pdf.skyvault", FLAssetStateCloud, FLAssetContentTypePDF, false},
                          {false, true, "/c/Documents/Scan.pdf", FLAssetStateDownloading, FLAssetContentTypePDF, false}};
    for (const Case& c : cases) {
        Ref<FLUbiquityAsset> a = made(metadata("B1"), c.path, c.downloaded, c.downloading);
        ASSERT_TRUE(a) << c.path;
        EXPECT_EQ(a->state(), c.state) << c.path;
        EXPECT_EQ(a->contentType(), c.contentType) << c.path;
        // The hidden column tells whether the flag is set at all, not whether the book is hidden;
        // where it is set, its value must be false.
        EXPECT_EQ(!a->assetIsHidden().isNull(), c.hidden) << c.path;
        if (c.hidden) {
            EXPECT_FALSE(a->assetIsHidden().boolValue());
        }
        EXPECT_EQ(a->title(), "Moby-Dick");
        EXPECT_EQ(a->dataSourceIdentifier(), kSource);
        EXPECT_EQ(a->generation(), INT64_MAX);
        EXPECT_EQ(a->purchaseDate(), a->dataSourceInsertionDate());
        EXPECT_FALSE(a->isEphemeral());
    }
    // An empty ID and absent metadata must each give no record. Neither is an assertion case,
    // unlike the absent key below.
    EXPECT_FALSE(made(metadata(""), "/c/Documents/A.epub", true, false));
    EXPECT_FALSE(made(std::nullopt, "/c/Documents/A.epub", true, false));

    OBAssertionCapture capture;
    OBDictionary withoutID = metadata("X");
    withoutID.erase(FLUbiquityExtendedAttributeNamePluginAssetId);
    EXPECT_FALSE(made(withoutID, "/c/Documents/A.epub", true, false));
    // The other arguments are valid, so the absent key is the one thing to report. ASSERT ends the
    // test here if the count is wrong, before the first report is read.
    ASSERT_EQ(capture.reports().size(), 1u);
    EXPECT_EQ(capture.reports()[0].message, "Invalid parameter not satisfying: assetID");
}

TEST(FLUbiquityAsset, SecureArchiveRoundTripAndCopyKeepTheArchivedFields) {
    Ref<FLUbiquityAsset> a = made(metadata("B1"), "/c/Documents/Moby.epub", true, false);
    // The true asks for secure coding, which the record class adopts.
    auto data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(a), true, nullptr);
    ASSERT_TRUE(data);
    Ref<OBError> error;
    Ref<FLUbiquityAsset> b = OBKeyedUnarchiver::unarchivedObjectOfClass_fromData_error<FLUbiquityAsset>(*data, &error);
    ASSERT_TRUE(b) << (error ? error->localizedDescription() : "");
    Ref<FLUbiquityAsset> c = a->copy();
    // The decoded record and the copy go through the same checks, so a field lost on either path
    // fails here.
    for (FLUbiquityAsset* r : {b.get(), c.get()}) {
        EXPECT_EQ(r->assetID(), "B1");
        EXPECT_EQ(r->title(), "Moby-Dick");
        EXPECT_EQ(r->author(), "H. Melville");
        EXPECT_EQ(r->genre(), "Sea");
        ASSERT_TRUE(r->url());
        EXPECT_EQ(r->url()->path(), "/c/Documents/Moby.epub");
        EXPECT_EQ(r->fileSize(), INT64_MAX);
        EXPECT_EQ(r->contentType(), FLAssetContentTypeEPUB);
        EXPECT_EQ(r->state(), FLAssetStateLocal);
        EXPECT_EQ(r->dataSourceInsertionDate(), std::optional(OBDate::withTimeIntervalSinceReferenceDate(1000)));
        // For the decoded record this date comes from the archived insertion date, while the copy
        // takes it straight from the source.
        EXPECT_EQ(r->purchaseDate(), std::optional(OBDate::withTimeIntervalSinceReferenceDate(1000)));
        EXPECT_EQ(r->dataSourceIdentifier(), kSource);
        // The source record is local and has its flag set to false, so null here shows that
        // neither path carries the flag.
        EXPECT_TRUE(r->assetIsHidden().isNull());
    }
    const std::string text = a->description();
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix.
    EXPECT_EQ(text.rfind("\nFLUbiquityAsset: <", 0), 0u);
    EXPECT_NE(text.find("\n\tassetID - B1"), std::string::npos);
    EXPECT_NE(text.find("\n\tcontentType - FLAssetContentTypeEPUB"), std::string::npos);
    EXPECT_NE(text.find("\n\tstate - FLAssetStateLocal"), std::string::npos);
    // The factory sets no storeID, and an unset field must leave no line.
    EXPECT_EQ(text.find("storeID"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}
