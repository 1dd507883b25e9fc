// The metadata a cloud book file carries, over a device root's Skyvault books container and a real
// library store: what a read takes (and leaves out), what a write puts on the file, and clearing.
#include "FLUbiquityMetadataHelper.h"

#include "platform/core/OBData.h"
#include "platform/core/OBFileManager.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBClock.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/draw/GFImage.h"
#include "platform/frameworks/fllibrary/FLLibrary.h"
#include "platform/frameworks/fllibrary/FLLibraryAsset.h"
#include "platform/frameworks/fllibrary/FLLibraryTesting.h"
#include "platform/frameworks/vxcommoncore/OBURL+VXAdditions.h"
#include "platform/persist/OBFetchRequest.h"
#include "platform/persist/OBManagedObjectContext.h"
#include "platform/persist/OBPredicate.h"
#include "platform/system/skyvault/OBFileManager+PSSkyvault.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"
#include "platform/ui/UXImage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// The five names that are real extended attributes. The thumbnail key is left out because it names
// an entry in a read's answer, not something stored under that name on the file.
constexpr std::string_view kTextNames[] = {FLUbiquityExtendedAttributeNamePluginAssetId, FLUbiquityExtendedAttributeNameTitle,
                                           FLUbiquityExtendedAttributeNameGenre, FLUbiquityExtendedAttributeNameAuthor,
                                           FLUbiquityExtendedAttributeNameExplicit};

// Each byte is 0x80, so the picture is one flat colour and compresses very well. Even 1024 x 1024,
// which is 4 MiB of raw pixels, stays well under the 1 MiB data bound, so in the tests the
// dimensions alone decide whether such an image is kept.
OBData pngOfSize(size_t width, size_t height) {
    std::vector<uint8_t> pixels(width * height * 4, 0x80);
    return GFImage::makeWithPixels(width, height, GFBitmapFormat::RGBA, pixels.data(), width * 4)->pngData();
}

// Members are destroyed in reverse order, so root, declared first, goes last: the library, whose
// store lies under it, is released while the directory still exists.
class MetadataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is shared by the whole process, so this setting would outlast the test;
        // TearDown sets it back. A failed ASSERT in SetUp skips the test body, but gtest still
        // runs TearDown.
        OBClock::shared().setAdvancesWhenIdle(false);
        device = PSSkyvaultDevice::defaultDevice();
        device->setApplicationIdentifier("com.orivane.folians");
        ASSERT_TRUE(device->setAccount(std::string("reader")));
        Ref<OBURL> container = psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), "com.orivane.folians.books");
        ASSERT_TRUE(container);
        documents = container->path() + "/Documents";
    }
    void TearDown() override {
        // The default library is process-wide too. It is reset before the fixture drops its own
        // reference, so the next test starts without one.
        FLLibrary::setDefaultLibrary(nullptr);
        OBClock::shared().setAdvancesWhenIdle(true);
    }
    // A book file in the books container (a cloud item, so it keeps a thumbnail resource).
    Ref<OBURL> cloudFile(const std::string& name) {
        const std::string path = documents + "/" + name;
        // The write is in place, not atomic, so asking again for a name already used keeps the
        // attributes on that file. The rename check relies on this when it takes W0.epub a second
        // time and still expects its asset ID. EXPECT is used because ASSERT cannot appear in a
        // function that returns a value.
        EXPECT_TRUE(OBData::fromString("book").writeToFile_atomically(path, false));
        return OBURL::fileURLWithPath(path);
    }
    // One book of a real library store, with the extra fields.
    Ref<FLLibraryAsset> libraryBook(const std::string& id, const std::string& title, OBDictionary extra) {
        // The store is opened on the first call only; later calls add their book to the same
        // source and library. Tests that need no book never open one.
        if (!library) {
            library = FLLibrary::makeWithPersistentStorePath(root.path() + "/library.sqlite");
            FLLibrary::setDefaultLibrary(library.get());
            library->sortAndInitializeDataSources({Ref<OBObject>(source)});
        }
        source->add({source->record(id, title, std::move(extra))});
        bool done = false;
        library->reloadDataSource_completion(source.get(), [&] { done = true; });
        // Waits for both signs of completion: the reload's callback and the library no longer
        // processing. Fetching earlier could miss the new book.
        EXPECT_TRUE(OBTestPump::runUntil([&] { return done && !library->isProcessing(); }, 30));
        auto request = OBFetchRequest::fetchRequestWithEntityName(std::string(kFLLibraryAssetEntityName));
        request->setPredicate(OBPredicate::predicateWithFormat_argumentArray("assetID == %@", {OBValue(id)}));
        OBValue found = library->uiChildContext()->executeFetchRequest_error(request.get(), nullptr);
        // Null when the book did not arrive, so a caller should check the result before using it.
        return found.isArray() && !found.array().empty() ? found.array()[0].objectAs<FLLibraryAsset>() : nullptr;
    }
    // A missing attribute reads as "<absent>", which keeps it apart from one that is present but
    // empty. The empty genre case depends on that difference.
    static std::string attribute(const OBURL* url, std::string_view name) {
        return extendedAttributeNamed_skyvaultSyncable(url, name, true).value_or("<absent>");
    }

    OBTemporaryDeviceRoot root;
    Ref<PSSkyvaultDevice> device;
    std::string documents;
    Ref<FLLibrary> library;
    Ref<fltest::TSource> source = fltest::TSource::make("com.orivane.folians.plist.test", 250);
    FLUbiquityMetadataHelper* helper = FLUbiquityMetadataHelper::sharedInstance();
};

}  // namespace

// Each case puts attributes on a fresh file, reads with some option bits and compares the keys
// that come back. What was dropped shows only as a missing key.
TEST_F(MetadataTest, ReadTakesTheAskedValuesAndLeavesOutBadOnes) {
    struct Case {
        const char* what;
        std::vector<std::pair<std::string_view, std::string>> attributes;
        uint64_t options;
        std::vector<std::string> keys;  // what the answer holds, in order; empty: no answer at all
    };
    // One byte past the bound: 4097 bytes, the shortest text that has to be left out.
    const std::string tooLong(FLUbiquityMetadataHelper::maximumTextBytes + 1, 'a');
    const Case cases[] = {
        {"only a title, everything asked", {{FLUbiquityExtendedAttributeNameTitle, "Moby"}}, 0x3F, {"com.orivane.Folians.title"}},
        {"nothing on the file", {}, 0x3F, {}},
        {"values not asked for", {{FLUbiquityExtendedAttributeNameTitle, "Moby"}}, 0x01 | 0x04, {}},
        {"each bit its value",
         {{FLUbiquityExtendedAttributeNamePluginAssetId, "A1"}, {FLUbiquityExtendedAttributeNameAuthor, "Mel"},
          {FLUbiquityExtendedAttributeNameExplicit, "1"}},
         0x01 | 0x08 | 0x10,
         {"com.orivane.Folians.assetID", "com.orivane.Folians.author", "com.orivane.Folians.explicit"}},
        {"text over 4 KiB and text not UTF-8 are dropped, the rest stays",
         {{FLUbiquityExtendedAttributeNameTitle, tooLong}, {FLUbiquityExtendedAttributeNameAuthor, "\xff\xfe"},
          {FLUbiquityExtendedAttributeNameGenre, "Sea"}},
         0x3F,
         {"com.orivane.Folians.genre"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A new file per case, Read0.epub onwards, so no attribute of one case can show up in the
        // next.
        Ref<OBURL> url = cloudFile("Read" + std::to_string(n++) + ".epub");
        // A file system that cannot hold a value that long (ext4 keeps a file's attributes in one
        // block) refuses it outright, which leaves it out as well.
        for (const auto& [name, value] : c.attributes) {
            // Only a value of more than 1024 bytes may be refused by the file system. The 4097
            // byte title passes this check; a refused "Moby" or the two bytes that are not UTF-8
            // would fail the test, since the case would then prove nothing about the reader.
            if (!setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), name, value, true)) {
                ASSERT_GT(value.size(), size_t(1024)) << c.what;
            }
        }
        std::optional<OBDictionary> read = helper->ubiquityMetadataForURL_options(url.get(), c.options);
        // Finding nothing gives no dictionary at all, not an empty one. The third case gets here
        // although the file has a title, because 0x01 | 0x04 asks for the asset ID and the genre
        // only.
        if (c.keys.empty()) {
            EXPECT_FALSE(read) << c.what;
            continue;
        }
        ASSERT_TRUE(read) << c.what;
        // Comparing vectors checks the order of the keys as well as their presence. For 0x01 |
        // 0x08 | 0x10 that is asset ID, author, explicit: the order of the option bits.
        std::vector<std::string> keys;
        for (const auto& [k, v] : *read) keys.push_back(k);
        EXPECT_EQ(keys, c.keys) << c.what;
    }
    EXPECT_FALSE(helper->ubiquityMetadataForURL_options(nullptr, 0x3F));
}

TEST_F(MetadataTest, ThumbnailsAreReadWithinTheirBounds) {
    struct Case {
        const char* what;
        OBData data;
        bool kept;
    };
    // A valid 200 x 200 PNG followed by exactly 1 MiB of zero bytes. The total exceeds the data
    // bound by the size of the PNG, while the dimensions are well inside theirs, so only the byte
    // count can cause the refusal.
    OBData large = pngOfSize(200, 200);
    large.append(std::string(FLUbiquityMetadataHelper::maximumThumbnailBytes, '\0').data(),
                      FLUbiquityMetadataHelper::maximumThumbnailBytes);
    // The first two cases show that the pixel bound is inclusive and applies to a side, not to the
    // area: 1024 x 1024 is 1,048,576 pixels and is kept, 1025 x 10 is 10,250 pixels and is not.
    const Case cases[] = {
        {"a 1024 x 1024 image", pngOfSize(1024, 1024), true},
        {"wider than 1024 pixels", pngOfSize(1025, 10), false},
        {"more than 1 MiB of data", large, false},
        {"not an image", OBData::fromString("not a picture"), false},
    };
    int n = 0;
    for (const Case& c : cases) {
        Ref<OBURL> url = cloudFile("Thumb" + std::to_string(n++) + ".epub");
        // The title guarantees that the read has an answer, so a refused thumbnail shows as a
        // missing key beside a value that survived.
        ASSERT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), FLUbiquityExtendedAttributeNameTitle, "T", true));
        OBDictionary thumbnails;
        // The data goes in directly under the resource's key, past the helper's own writer, as a
        // file from another device might carry it.
        thumbnails.set(std::string(PSThumbnail1024x1024SizeKey), c.data);
        ASSERT_TRUE(psSetThumbnailDictionaryForURL(url.get(), thumbnails));
        std::optional<OBDictionary> read = helper->ubiquityMetadataForURL_options(url.get(), 0x3F);
        ASSERT_TRUE(read) << c.what;
        EXPECT_EQ(read->contains(FLUbiquityExtendedAttributeNameThumbnail), c.kept) << c.what;
        EXPECT_TRUE(read->contains(FLUbiquityExtendedAttributeNameTitle)) << c.what;

        for (bool coordinate : {false, true}) {
            Ref<UXImage> image;
            // A marker error: if the call wrote to the out parameter, the domain would no longer
            // be "untouched".
            Ref<OBError> error = OBError::make("untouched", 1, "");
            // True even for the refused images. The result tells whether the resource request
            // worked; whether there is a usable picture is told by the image alone.
            EXPECT_TRUE(helper->retrieveThumbnailFromURL_outImage_outError_underFileCoordination(url.get(), &image, &error,
                                                                                                 coordinate));
            EXPECT_EQ(bool(image), c.kept) << c.what;
            EXPECT_EQ(error->domain(), "untouched") << c.what;
        }
    }
    // Outside a container there is no thumbnail resource: the request fails, the error stays.
    const std::string outside = root.path() + "/Outside.epub";
    ASSERT_TRUE(OBData::fromString("book").writeToFile_atomically(outside, false));
    Ref<UXImage> image;
    Ref<OBError> error = OBError::make("untouched", 1, "");
    EXPECT_FALSE(helper->retrieveThumbnailFromURL_outImage_outError_underFileCoordination(
        OBURL::fileURLWithPath(outside).get(), &image, &error, false));
    EXPECT_EQ(error->domain(), "untouched");
    EXPECT_FALSE(image);
}

TEST_F(MetadataTest, WritingPutsTheBooksValuesOnTheFile) {
    // Created before the first write, since the messages checked after the loop come from the
    // cases inside it.
    OBLogCapture logs;
    struct Case {
        const char* what;
        OBDictionary fields;
        std::string genre, explicitValue;
    };
    // The explicit flag has three outcomes: false is written as "0", true as "1", and a book
    // without the flag gets no attribute. An empty genre leaves no attribute either, yet the write
    // as a whole still returns true.
    const Case cases[] = {
        {"not explicit, empty genre", {{"author", "Mel"}, {"genre", ""}, {"isExplicit", false}}, "<absent>", "0"},
        {"explicit", {{"author", "Mel"}, {"genre", "Sea"}, {"isExplicit", true}}, "Sea", "1"},
        {"no explicit flag", {{"author", "Mel"}, {"genre", "Sea"}}, "Sea", "<absent>"},
    };
    int n = 0;
    for (const Case& c : cases) {
        // The library is kept from case to case, so each book needs its own ID: W0, W1, W2.
        const std::string id = "W" + std::to_string(n++);
        Ref<FLLibraryAsset> book = libraryBook(id, "Title " + id, c.fields);
        ASSERT_TRUE(book) << c.what;
        Ref<OBURL> url = cloudFile(id + ".epub");
        EXPECT_TRUE(helper->setUbiquityMetadataForURL_withLibraryAsset(url.get(), book.get())) << c.what;
        EXPECT_EQ(attribute(url.get(), FLUbiquityExtendedAttributeNamePluginAssetId), id) << c.what;
        EXPECT_EQ(attribute(url.get(), FLUbiquityExtendedAttributeNameTitle), "Title " + id) << c.what;
        EXPECT_EQ(attribute(url.get(), FLUbiquityExtendedAttributeNameAuthor), "Mel") << c.what;
        EXPECT_EQ(attribute(url.get(), FLUbiquityExtendedAttributeNameGenre), c.genre) << c.what;
        EXPECT_EQ(attribute(url.get(), FLUbiquityExtendedAttributeNameExplicit), c.explicitValue) << c.what;
    }
    // This comes from W0, whose genre is empty: nothing stands between the bar and the closing
    // bracket.
    EXPECT_TRUE(logs.contains("Failed to set extended attribute: [com.orivane.Folians.genre | ]  for URL"));

    // Without a URL the book's own file is used; a book without one is refused.
    Ref<FLLibraryAsset> noFile = libraryBook("NoFile", "No file", {});
    EXPECT_FALSE(helper->setUbiquityMetadataForURL_withLibraryAsset(nullptr, noFile.get()));
    EXPECT_TRUE(logs.contains("[SkyvaultSync] Unable to write metadata because asset had no assetUrl"));
    const std::string ownPath = documents + "/Own.epub";
    // The file has to exist before the write, because attributes are set on a file that is already
    // there.
    cloudFile("Own.epub");
    Ref<FLLibraryAsset> own = libraryBook("Own", "Own file", {{"url", OBURL::fileURLWithPath(ownPath)->absoluteString()}});
    // Confirms that the book resolves to the file just made. Otherwise a failure below could come
    // from the test's data and not from the fallback to the book's URL.
    ASSERT_EQ(own->path(), ownPath);
    EXPECT_TRUE(helper->setUbiquityMetadataForURL_withLibraryAsset(nullptr, own.get()));
    EXPECT_EQ(attribute(OBURL::fileURLWithPath(ownPath).get(), FLUbiquityExtendedAttributeNamePluginAssetId), "Own");
    EXPECT_TRUE(logs.contains("came without a URL.  Using the libraryAsset url:"));

    // A rename of a cloud book reaches the title alone.
    Ref<OBURL> renamed = cloudFile("W0.epub");
    helper->setUbiquityMetadataTitle_forURL("New title", renamed.get());
    EXPECT_EQ(attribute(renamed.get(), FLUbiquityExtendedAttributeNameTitle), "New title");
    EXPECT_EQ(attribute(renamed.get(), FLUbiquityExtendedAttributeNamePluginAssetId), "W0");
}

TEST_F(MetadataTest, AWrittenThumbnailFitsWhatAReaderTakes) {
    Ref<OBURL> url = cloudFile("Cover.epub");
    std::vector<uint8_t> pixels(2048 * 1536 * 4);
    // The product is shifted and then cut to its low byte, which gives values with little
    // repetition.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 2654435761u >> 13);  // noise: compresses badly
    Ref<UXImage> cover = UXImage::imageWithGFImage(GFImage::makeWithPixels(2048, 1536, GFBitmapFormat::RGBA, pixels.data(), 2048 * 4));
    helper->setUbiquityMetadataThumbnail_forURL(cover.get(), url.get());
    // The reader applies its own bounds here, so getting an image back proves that the written
    // data is within both 1 MiB and 1024 pixels a side. The cover's 2048 x 1536 is halved to 1024
    // x 768, which keeps its proportions.
    std::optional<OBDictionary> read = helper->ubiquityMetadataForURL_options(url.get(), FLUbiquityMetadataOptionThumbnail);
    ASSERT_TRUE(read);
    Ref<UXImage> image = (*read)[FLUbiquityExtendedAttributeNameThumbnail].objectAs<UXImage>();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->gfImage()->width(), 1024u);
    EXPECT_EQ(image->gfImage()->height(), 768u);
}

TEST_F(MetadataTest, ClearingRemovesTheFiveAttributesAndLeavesTheThumbnail) {
    Ref<OBURL> url = cloudFile("Clear.epub");
    for (std::string_view name : kTextNames) ASSERT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), name, "v", true));
    // Shares the prefix of the five but is not one of them: clearing must go by exact names.
    ASSERT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), "com.orivane.Folians.other", "kept", true));
    OBDictionary thumbnails;
    thumbnails.set(std::string(PSThumbnail1024x1024SizeKey), pngOfSize(8, 8));
    ASSERT_TRUE(psSetThumbnailDictionaryForURL(url.get(), thumbnails));

    helper->clearUbiquityMetadataForURL(url.get());
    for (std::string_view name : kTextNames) EXPECT_EQ(attribute(url.get(), name), "<absent>") << name;
    EXPECT_EQ(attribute(url.get(), "com.orivane.Folians.other"), "kept");
    // Everything is asked for, so the single remaining entry shows both that the five are gone and
    // that the thumbnail stayed.
    std::optional<OBDictionary> read = helper->ubiquityMetadataForURL_options(url.get(), 0x3F);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->size(), 1u);
    EXPECT_TRUE(read->contains(FLUbiquityExtendedAttributeNameThumbnail));
    helper->clearUbiquityMetadataForURL(nullptr);  // nothing to clear
}

// What one device writes, another reads from its placeholder: the attributes and the thumbnail
// travel with the file through the cloud.
TEST(FLUbiquityMetadataTravel, AnotherDeviceReadsThePlaceholdersMetadata) {
    // Declared outside the inner block so that it outlives the first device: it holds the
    // directory both devices use as their cloud. The variable is set before this test first asks
    // for an engine.
    OBTemporaryDeviceRoot cloud;
    setenv("VYN_SKYVAULT", (cloud.path() + "/cloud").c_str(), 1);
    OBClock::shared().setAdvancesWhenIdle(false);
    FLUbiquityMetadataHelper* helper = FLUbiquityMetadataHelper::sharedInstance();
    {
        // This device's root ends with the block. What the second device reads can then only have
        // come through the cloud directory.
        OBTemporaryDeviceRoot first;
        PSSkyvaultSyncEngine* engine = PSSkyvaultSyncEngine::sharedEngine();
        ASSERT_TRUE(engine->device()->setAccount(std::string("reader")));
        Ref<OBURL> container = psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), "com.orivane.folians.books");
        ASSERT_TRUE(container);
        Ref<OBURL> url = OBURL::fileURLWithPath(container->path() + "/Documents/Travel.epub");
        ASSERT_TRUE(OBData::fromString("book").writeToFile_atomically(url->path(), false));
        for (std::string_view name : kTextNames) ASSERT_TRUE(setExtendedAttributeNamed_value_skyvaultSyncable(url.get(), name, "v", true));
        helper->setUbiquityMetadataThumbnail_forURL(UXImage::imageWithData(pngOfSize(64, 96)).get(), url.get());
        // One tick more than kStepsPerTransfer, run by hand. The upload has to finish inside this
        // block, before the first device goes away.
        for (int i = 0; i <= PSSkyvaultSyncEngine::kStepsPerTransfer; ++i) engine->tick();
    }
    OBTemporaryDeviceRoot second;
    PSSkyvaultSyncEngine* engine = PSSkyvaultSyncEngine::sharedEngine();
    ASSERT_TRUE(engine->device()->setAccount(std::string("reader")));
    Ref<OBURL> container = psURLForUbiquityContainerIdentifier(OBFileManager::defaultManager(), "com.orivane.folians.books");
    engine->tick();
    Ref<OBURL> promised = OBURL::fileURLWithPath(container->path() + "/Documents/Travel.epub");
    // Guards the point of the test: had the contents been downloaded already, the read would say
    // nothing about placeholders.
    ASSERT_TRUE(psIsUbiquitousPromiseURL(promised.get()));
    std::optional<OBDictionary> read = helper->ubiquityMetadataForURL_options(promised.get(), FLUbiquityMetadataOptionAll);
    ASSERT_TRUE(read);
    // Five attributes and the thumbnail. The value "v" comes through for the explicit attribute
    // too, so the reader does not insist on "0" or "1" there.
    EXPECT_EQ(read->size(), 6u);
    Ref<UXImage> thumbnail = (*read)[FLUbiquityExtendedAttributeNameThumbnail].objectAs<UXImage>();
    ASSERT_TRUE(thumbnail);
    // 64 x 96 is already within the bounds, so the writer leaves its size alone.
    EXPECT_EQ(thumbnail->gfImage()->width(), 64u);
    OBClock::shared().setAdvancesWhenIdle(true);
    unsetenv("VYN_SKYVAULT");
}
