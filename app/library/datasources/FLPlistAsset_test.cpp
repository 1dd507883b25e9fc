/*
 * Checks that a url set by path looks like an ordinary one to callers, whether it is read through
 * fields, url or update, and that clearing it is final.
 */
#include "FLPlistAsset.h"

#include <gtest/gtest.h>

TEST(FLPlistAsset, FileURLSetByPathIsMadeOnReadAndGivesWayToAnUpdate) {
    Ref<FLPlistAsset> asset = FLPlistAsset::newBlankAsset();
    asset->setFileURLWithPath_isDirectory("/books/A Book.epub", true);
    const std::string expected = OBURL::fileURLWithPath_isDirectory("/books/A Book.epub", true)->absoluteString();
    // This first read builds the url; the reads after it return the one already stored.
    ASSERT_TRUE(asset->fields().url);
    EXPECT_EQ(asset->fields().url->absoluteString(), expected);
    EXPECT_EQ(asset->url()->absoluteString(), expected);

    // A change made through update sees the url and may clear it; the path does not come back.
    asset->setFileURLWithPath_isDirectory("/books/Other.epub", false);
    std::string seen;
    // No read comes before this update, so the path is still pending when it starts.
    asset->update([&](FLPlistAssetFields& f) {
        seen = f.url ? f.url->absoluteString() : "";
        f.url = nullptr;
    });
    EXPECT_EQ(seen, OBURL::fileURLWithPath_isDirectory("/books/Other.epub", false)->absoluteString());
    EXPECT_FALSE(asset->url());
    EXPECT_FALSE(asset->fields().url);
}
