/*
 * Exercises how FLVSDownloadAsset names a download, filters progress, aggregates children and
 * fills in dates, using VSDownload objects built in memory. The helpers turn a property dictionary
 * and a percentage into a download, and that into a record of the source "src", so a test states
 * just the properties it depends on. Most checks are tables of cases run through a loop. The
 * purchase date test replaces the clock for the whole process and puts it back at its end.
 */
#include "FLVSDownloadAsset.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBDate.h"
#include "platform/frameworks/tradewell/VSDownload.h"
#include "platform/frameworks/tradewell/VSDownloadTypes.h"
#include "platform/frameworks/vxcommoncore/FLAssetUtilities.h"

#include <gtest/gtest.h>

namespace {

const std::string Item(VSDownloadPropertyStoreItemIdentifier), Library(VSDownloadPropertyLibraryItemIdentifier),
    Link(VSDownloadPropertyDownloadPermalink), Kind(VSDownloadPropertyKind), Title(VSDownloadPropertyTitle),
    Phase(VSDownloadPropertyDownloadPhase), Collection(VSDownloadPropertyStoreCollectionIdentifier),
    CollectionName(VSDownloadPropertyCollectionName), Purchased(VSDownloadPropertyPurchaseDate),
    Percent(VSDownloadExternalPropertyPercentComplete);

// A download as the manager holds it, without a daemon behind it.
Ref<VSDownload> download(OBDictionary properties, double percent = 0) {
    // Downloads made here share one persistent identifier, so a test can tell them apart only by
    // their properties.
    Ref<VSDownload> d = VSDownload::initWithPersistentIdentifier(7, nullptr);
    // The percentage goes into the second, external set of properties, apart from the rest, and is
    // present even when the caller gives none (it is then 0).
    d->mergeProperties(OBValue(properties), OBValue(OBDictionary{{Percent, percent}}));
    return d;
}

// The download is a temporary that dies with this expression and the record has no field for it,
// so whatever a test reads later must have been copied when the record was made.
Ref<FLVSDownloadAsset> record(OBDictionary properties, double percent = 0) {
    return FLVSDownloadAsset::initWithVSDownload_dataSourceIdentifier(download(std::move(properties), percent).get(), "src");
}

}  // namespace

TEST(FLVSDownloadAsset, DownloadsAreNamedByItemThenPermalinkThenLibraryIdentifier) {
    const std::string link = "https://store.example/book/id555";
    // Computed with the utility itself, so the cases check which property is chosen and not how a
    // permalink's identifier is spelled.
    const std::string linkID = FLAssetUtilities::identifierFromPermlink(link);
    struct Case { OBDictionary properties; std::string primary, assetID, temporaryAssetID; };
    // The last row has both a library identifier and a permalink, and the permalink wins. In the
    // first row the item number wins and the library identifier becomes the temporary id.
    const Case cases[] = {
        {{{Item, int64_t(12345)}, {Library, "L-1"}}, "12345", "12345", "L-1"},
        {{{Item, int64_t(0)}, {Library, "L-1"}}, "L-1", "", ""},  // 0 is no identifier; no permalink, no temporary id
        {{{Link, link}}, linkID, "", linkID},
        {{{Library, "L-2"}, {Link, link}}, linkID, "", linkID},
    };
    for (const Case& c : cases) {
        Ref<VSDownload> d = download(c.properties);
        Ref<FLVSDownloadAsset> r = FLVSDownloadAsset::initWithVSDownload_dataSourceIdentifier(d.get(), "src");
        EXPECT_EQ(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(d.get()), c.primary);
        EXPECT_EQ(r->primaryIdentifier(), c.primary);
        EXPECT_EQ(r->assetID(), c.assetID);
        EXPECT_EQ(r->storeID(), c.assetID);
        EXPECT_EQ(r->temporaryAssetID(), c.temporaryAssetID);
        // One usable identifier of the three is enough: the second row passes on "L-1" alone, as
        // its item is 0.
        EXPECT_TRUE(FLVSDownloadAsset::hasBookIdentificationForVSDownload(d.get()));
        EXPECT_EQ(r->state(), FLAssetStateDownloading);
        EXPECT_EQ(r->dataSourceIdentifier(), "src");
    }
    // Nothing to name it by: its address, and no book identification.
    Ref<VSDownload> bare = download({{Title, "Bare"}});
    // rfind from position 0 can match only at the start, which makes this a prefix check; the rest
    // of the address changes from run to run.
    EXPECT_EQ(FLVSDownloadAsset::primaryIdentifierStringForVSDownload(bare.get()).rfind("0x", 0), 0u);
    EXPECT_FALSE(FLVSDownloadAsset::hasBookIdentificationForVSDownload(bare.get()));
    // An empty library identifier is reported and taken as none.
    OBAssertionCapture capture;
    EXPECT_EQ(FLVSDownloadAsset::libraryIdentifierStringForVSDownload(download({{Library, ""}}).get()), "");
    EXPECT_TRUE(capture.contains("Expecting this to either be nil or non empty"));
}

TEST(FLVSDownloadAsset, ProgressNearTheHandOverMarksIsIgnored) {
    struct Case { float value; bool kept; };
    const Case cases[] = {{0.6f, false}, {0.6005f, false}, {0.7995f, false}, {0.598f, true}, {0.802f, true}, {0.3f, true}};
    for (const Case& c : cases) {
        // A fresh record per case, starting at 0.1, lets an ignored value show up as 0.1 instead
        // of what the previous case left.
        Ref<FLVSDownloadAsset> r = record({{Item, int64_t(1)}}, 0.1);
        r->setProgress(c.value);
        EXPECT_FLOAT_EQ(r->progress(), c.kept ? c.value : 0.1f) << c.value;
    }
}

TEST(FLVSDownloadAsset, ACollectionKeepsTheAggregateOfItsChildren) {
    const OBDictionary book{{Kind, std::string(VSDownloadKindAudiobook)}, {Collection, int64_t(900)},
                            {CollectionName, "The Whole Book"}};
    Ref<VSDownload> first = download(book);
    Ref<FLVSDownloadAsset> collection = FLVSDownloadAsset::initCollectionWithVSDownload_dataSourceIdentifier(first.get(), "src");
    EXPECT_EQ(collection->assetID(), "900");
    EXPECT_EQ(collection->primaryIdentifier(), "900");
    EXPECT_EQ(collection->title(), "The Whole Book");
    EXPECT_EQ(collection->contentType(), FLAssetContentTypeAudiobook);
    EXPECT_TRUE(collection->temporaryAssetID().empty());

    Ref<FLVSDownloadAsset> a = FLVSDownloadAsset::initWithVSDownload_dataSourceIdentifier(first.get(), "src");
    // Built from an equal but separate download, so the collection has two distinct children with
    // the same properties.
    Ref<FLVSDownloadAsset> b = FLVSDownloadAsset::initWithVSDownload_dataSourceIdentifier(download(book).get(), "src");
    collection->addChild(a.get());
    collection->addChild(b.get());
    EXPECT_EQ(a->parent().get(), collection.get());

    struct Step { float a, b; bool pausedA, pausedB; float expected; bool paused; };
    // The expected progress is the mean of both children, here (1.0 + 0.5) / 2 = 0.75, and the
    // collection is paused only when both are. In the second step a is set first, which makes the
    // mean (0.5 + 0.5) / 2 = 0.5; that is the value that stays when b then brings it to 0.6.
    const Step steps[] = {
        {1.0f, 0.5f, false, false, 0.75f, false},
        {0.5f, 0.7f, true, false, 0.5f, false},  // 0.5 and 0.7 make 0.6, ignored: the 0.5 of the step before stays
        {0.2f, 0.4f, true, true, 0.3f, true},
    };
    for (const Step& s : steps) {
        a->setPaused(s.pausedA);
        b->setPaused(s.pausedB);
        a->setProgress(s.a);
        b->setProgress(s.b);
        EXPECT_FLOAT_EQ(collection->progress(), s.expected);
        EXPECT_EQ(collection->isPaused(), s.paused);
    }
    // Leaving clears both directions: the collection drops the child from its list, and the child
    // no longer finds a parent.
    a->removeFromParent();
    EXPECT_EQ(collection->children().size(), 1u);
    EXPECT_FALSE(a->parent());
}

TEST(FLVSDownloadAsset, PurchaseDatesAndContentTypes) {
    OBDate::setNowForTesting(OBDate::withTimeIntervalSinceReferenceDate(5000));
    struct Case { OBValue date; double expected; };
    // A number counts as seconds since the reference date, except 0, which means no date. That and
    // the unusable string "soon" both fall back to the clock, fixed at 5000.
    const Case cases[] = {{OBValue(int64_t(0)), 5000}, {OBValue(int64_t(86400)), 86400},
                          {OBValue(OBDate::withTimeIntervalSinceReferenceDate(42)), 42}, {OBValue("soon"), 5000}};
    for (const Case& c : cases) {
        Ref<FLVSDownloadAsset> r = record({{Item, int64_t(3)}, {Purchased, c.date}, {Kind, std::string(VSDownloadKindEBook)}});
        // Fatal on failure, because the next line dereferences the date.
        ASSERT_TRUE(r->purchaseDate());
        EXPECT_DOUBLE_EQ(r->purchaseDate()->timeIntervalSinceReferenceDate(), c.expected);
        EXPECT_EQ(r->contentType(), FLAssetContentTypeUnknown);
        EXPECT_FALSE(r->isAudiobook());
    }
    OBDate::setNowForTesting(std::nullopt);
}
