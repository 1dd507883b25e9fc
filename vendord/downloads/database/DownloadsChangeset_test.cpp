/*
 * Checks the joining rules of the changeset, its recording rules, and the identity rules of the
 * download and application handles. The cases use small hand-made records and need no database.
 * Expected lists are compared as vectors, so a wrong order fails as well as a wrong content.
 */
#include "vendord/downloads/database/DownloadsChangeset.h"

#include "vendord/downloads/database/ApplicationHandle.h"

#include <gtest/gtest.h>

namespace {

// Joins one filled record into an empty one and into one with overlapping content, so that both
// the taking over and the conflict rules show.
TEST(DownloadsChangeset, UnitesFieldByFieldKeepingOrderAndItsOwnRestoreReason) {
    auto other = DownloadsChangeset::make();
    other->setRestoreReason(std::string("other"));
    other->addDownloadsToPipelineWithIDs({3, 1});
    other->restartDownloadsInPipelineWithIDs({9});
    other->addDownloadChangeTypes(DownloadChangeTypeState);
    other->setChangedDownloadProperties(OBDictionary{{"a", 2}, {"b", 2}});

    // With no reason of its own, the empty changeset takes the other's.
    auto none = DownloadsChangeset::make();
    none->unionChangeset(other.get());
    EXPECT_EQ(none->restoreReason(), "other");
    auto set = DownloadsChangeset::make();
    set->setRestoreReason(std::string("purchase"));
    set->addDownloadToPipelineWithID(1);
    set->setChangedDownloadProperties(OBDictionary{{"a", 1}, {"c", 1}});
    set->addDownloadChangeTypes(DownloadChangeTypeList);
    set->unionChangeset(other.get());
    EXPECT_EQ(set->restoreReason(), "purchase");
    // 1 was there first and keeps its place; of the other's 3, 1 only the 3 is new and goes behind
    // it.
    EXPECT_EQ(set->pipelineAdditions().ids(), (std::vector<int64_t>{1, 3}));
    EXPECT_TRUE(set->pipelineRestarts().empty()) << "restarts are never united";
    EXPECT_EQ(set->downloadChangeTypes(), DownloadChangeTypeList | DownloadChangeTypeState);
    // Key a is in both and takes the other's 2, c exists only here and stays, b comes from the
    // other.
    EXPECT_EQ(OBValue(*set->changedDownloadProperties()), OBValue(OBDictionary{{"a", 2}, {"c", 1}, {"b", 2}}));
}

TEST(DownloadsChangeset, RecordsOnceAndMakesFieldsOnFirstUse) {
    auto changeset = DownloadsChangeset::make();
    // Optional fields are none before their first use, while the plain ones checked further down
    // exist and are empty.
    EXPECT_FALSE(changeset->applicationWorkspaceChanges());
    EXPECT_FALSE(changeset->HTTPCookies());
    EXPECT_FALSE(changeset->policyChangedDownloadIDs());
    EXPECT_TRUE(changeset->pipelineAdditions().empty());
    EXPECT_TRUE(changeset->statusChangedDownloadIDs().empty());

    changeset->addDownloadToPipelineWithID(5);
    changeset->addDownloadToPipelineWithID(6);
    // The second 5 is ignored, so the additions are 5, 6 until the 6 is taken out below.
    changeset->addDownloadToPipelineWithID(5);
    changeset->addRemovedDownloadID(6);
    changeset->removeDownloadFromPipelineWithID(6);
    EXPECT_EQ(changeset->pipelineAdditions().ids(), (std::vector<int64_t>{5}));
    EXPECT_TRUE(changeset->removedDownloadIDs().contains(6)) << "removal from the pipeline touches the additions only";

    auto handle = ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(1, 5, std::string("com.example"));
    changeset->addAppPlaceholderWithHandle(handle);
    // An assertion rather than an expectation: the test has to stop here if the list isn't filled,
    // since the next lines index it.
    ASSERT_EQ(changeset->applicationWorkspaceChanges()->size(), 1u);
    EXPECT_EQ((*changeset->applicationWorkspaceChanges())[0]->changeType(), ApplicationWorkspaceChangeTypeAddPlaceholder);
    EXPECT_EQ((*changeset->applicationWorkspaceChanges())[0]->applicationHandle(), handle.get());

    // A copy handed on does not see later changes.
    auto copy = changeset->copy();
    // Added after the copy was taken, so the copy must still hold just the 5.
    changeset->addDownloadToPipelineWithID(7);
    EXPECT_EQ(copy->pipelineAdditions().ids(), (std::vector<int64_t>{5}));
}

// Covers both handle types, since their equality isn't symmetric.
TEST(DownloadHandle, DescribesHashesAndComparesByItsIdentifiers) {
    auto handle = DownloadHandle::initWithTransactionIdentifier_downloadIdentifier(5, 7);
    EXPECT_EQ(handle->description(), "(DH: T:5 / D:7)");
    EXPECT_EQ(handle->hash(), 2u);
    // Copying gives back the very same object, not an equal new one.
    EXPECT_EQ(handle->copy().get(), handle.get());
    // Builds a new handle at each call, so equality below can't come from comparing one object
    // with itself.
    auto app = [](std::optional<std::string> bundle) {
        return ApplicationHandle::initWithTransactionIdentifier_downloadIdentifier_bundleIdentifier(5, 7, std::move(bundle));
    };
    EXPECT_TRUE(app("a")->isEqual(app("a").get()));
    EXPECT_FALSE(app("a")->isEqual(app("b").get()));
    EXPECT_FALSE(app(std::nullopt)->isEqual(app(std::nullopt).get())) << "a handle without bundle id equals no application handle";
    // The two directions differ: a plain handle equals an application handle with the same two
    // ids, but the application handle doesn't equal the plain one, which has no bundle id to
    // compare.
    EXPECT_TRUE(handle->isEqual(app("a").get()));
    EXPECT_FALSE(app("a")->isEqual(handle.get()));
    EXPECT_EQ(app("a")->description(), "(AH: T:5 / D:7 / B:a)");
}

}  // namespace
