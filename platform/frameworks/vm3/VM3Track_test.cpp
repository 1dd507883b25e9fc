/*
 * Checks tracks against a real library filled by the import service of the fixture. Each test
 * imports songs, opens tracks by the returned identifiers or by a predicate, changes them, and
 * then reads the outcome back through properties, the media store and the file system. Refusals
 * are tested along with their lack of effect: the old values, the revision or the outside file
 * must still be there.
 */
#include "VM3Track.h"

#include "VM3ComparisonPredicate.h"
#include "VM3DatabaseConnection.h"
#include "VM3Functions.h"
#include "VM3TestLibrary.h"

#include "platform/media/OBMediaLibraryStore.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

using Track = VM3TestLibrary;

// The caller holds the returned reference only as a temporary, so the pointer from get() is good
// until the end of the full expression that uses it.
Ref<VM3ComparisonPredicate> equal(std::string_view property, OBValue value) {
    return VM3ComparisonPredicate::predicateWithProperty_equalToValue(property, std::move(value));
}

// Follows a download from its placeholder row to a finished file: found by identifier, given a
// location, then no longer found by that identifier.
TEST_F(Track, ADownloadIdentifierFindsItsPlaceholderUntilTheLocationStepClearsIt) {
    OBDictionary placeholder = song("downloading", 7).dictionary();
    code(placeholder, 0x05, 3, OBValue("9001"));
    // The placeholder goes second, so a lookup that ignored the predicate and took the first row
    // would give pids[0] and fail below.
    const auto pids = import({song("other", 8), OBValue(placeholder)});
    ASSERT_EQ(pids.size(), 2u);

    Ref<VM3Track> found = VM3Track::anyInLibrary_predicate(library, equal(VM3TrackPropertyDownloadIdentifier, OBValue("9001")).get());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->persistentID(), pids[1]);
    EXPECT_FALSE(VM3Track::anyInLibrary_predicate(library, equal(VM3TrackPropertyDownloadIdentifier, OBValue("9002")).get()));

    // The content is 12 characters long, which is the file size expected further down.
    const std::string file = mediaFile("Purchases/downloading.m4a", "twelve bytes");
    EXPECT_TRUE(found->populateLocationPropertiesWithPath_protectionType(file, 7));
    // Setting the location does not touch these two properties, so they are cleared in a step of
    // their own. A null value is accepted for the download identifier because its column is
    // nullable.
    const std::string_view cleared[] = {VM3TrackPropertyDownloadIdentifier, VM3TrackPropertyNeedsRestore};
    const OBValue none[] = {OBValue(), OBValue(false)};
    EXPECT_TRUE(found->setValues_forProperties_count(none, cleared, 2));
    EXPECT_FALSE(VM3Track::anyInLibrary_predicate(library, equal(VM3TrackPropertyDownloadIdentifier, OBValue("9001")).get()));

    OBValue values[4];
    // The order differs from the one used for writing; values[i] belongs to properties[i] of this
    // array.
    const std::string_view properties[] = {VM3TrackPropertyLocationFileName, VM3TrackPropertyBaseLocationID,
                                           VM3TrackPropertyFileSize, VM3TrackPropertyProtectionType};
    found->getValues_forProperties_count(values, properties, 4);
    EXPECT_EQ(values[0].string(), "downloading.m4a");
    EXPECT_EQ(values[1].longLongValue(), VM3BaseLocationIDFromMediaRelativePathInLibrary("Purchases", library.get()));
    EXPECT_EQ(values[2].longLongValue(), 12);
    EXPECT_EQ(values[3].longLongValue(), 0);  // neither 1 nor 2
    // The media layer resolves the same file.
    auto items = library->store()->items({{"persistentID", {OBValue(pids[1])}}}, 0);
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(fs::path(library->store()->hostPathForItem(items[0])), fs::path(file));
}

// A folder gets its number on first request and keeps it: a later folder gets a higher one, and
// asking for "Purchases" again gives the first number.
TEST_F(Track, BaseLocationsAreStablePerMediaFolderAndRefuseOtherPaths) {
    const int64_t purchases = VM3BaseLocationIDFromMediaRelativePathInLibrary("Purchases", library.get());
    const int64_t downloads = VM3BaseLocationIDFromMediaRelativePathInLibrary("Downloads", library.get());
    EXPECT_GT(purchases, 0);
    EXPECT_GT(downloads, purchases);
    EXPECT_EQ(VM3BaseLocationIDFromMediaRelativePathInLibrary("Purchases", library.get()), purchases);
    // The empty path, an absolute path and paths that climb with ".." all answer 0, the value that
    // stands for no base location.
    for (const char* refused : {"", "../Library", "/var/mobile/Media/Purchases", "Purchases/../.."})
        EXPECT_EQ(VM3BaseLocationIDFromMediaRelativePathInLibrary(refused, library.get()), 0) << refused;
}

// Setting a location and deleting files must refuse the same paths, so both are run over one list.
TEST_F(Track, LocationsAndDeletionsActOnlyOnFilesOfTheMediaFolders) {
    const auto pids = import({song("song", 1)});
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(pids.at(0), library);
    // The outside file really exists, so its refusal comes from where it lies and not from its
    // being missing.
    const std::string outside = root.path() + "/var/mobile/Library/secret.db";
    fs::create_directories(fs::path(outside).parent_path());
    std::ofstream(outside) << "secret";
    // Here x is a regular file, so the path ends in ".." after a file name.
    const std::string folder = mediaFile("Downloads/folder/x") + "/..";
    fs::create_directories(root.path() + "/var/mobile/Media/Purchases");
    const std::string link = root.path() + "/var/mobile/Media/Purchases/link.m4a";
    // Two kinds of link are covered: a link to a file inside a media folder, and below it a linked
    // directory in the middle of a path.
    fs::create_symlink(outside, link);
    fs::create_directory_symlink(root.path() + "/var/mobile/Library", root.path() + "/var/mobile/Media/Linked");
    const std::string throughLink = root.path() + "/var/mobile/Media/Linked/secret.db";
    const std::string climbing = root.path() + "/var/mobile/Media/../Library/secret.db";
    for (const std::string& refused : {outside, link, throughLink, climbing, root.path() + "/var/mobile/Media/Downloads/folder",
                                       folder, std::string("relative/Media/file"), std::string("/etc/passwd")}) {
        EXPECT_FALSE(track->populateLocationPropertiesWithPath_protectionType(refused, 1)) << refused;
        EXPECT_FALSE(VM3DeleteAssetsAtPaths({refused})) << refused;
    }
    EXPECT_TRUE(fs::exists(outside));
    // After all the refusals the track still has no file name, so none of them wrote part of a
    // location.
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyLocationFileName).string(), "");

    const std::string a = mediaFile("Downloads/a.m4a"), b = mediaFile("Downloads/b.m4a");
    // Deletion works on paths alone; neither file belongs to a track.
    EXPECT_TRUE(VM3DeleteAssetsAtPaths({a, b}));
    EXPECT_FALSE(fs::exists(a) || fs::exists(b));
    EXPECT_TRUE(VM3DeleteAssetsAtPaths({a}));  // already gone
}

// The import source decides the outcome: songs from the store source are marked as purchased and
// get deleted, while the one from the catalogue source stays.
TEST_F(Track, DeletingOverTheAirPurchasesKeepsCatalogueTracks) {
    const std::string bought = mediaFile("Purchases/bought.m4a");
    const auto ota = import({song("bought", 1), song("bought too", 2)}, VM3ImportSourceStore);
    const auto added = import({song("from the catalogue", 3)}, VM3ImportSourceCatalogue);
    ASSERT_EQ(ota.size(), 2u);
    ASSERT_EQ(added.size(), 1u);
    // Just the first purchase gets a file, so deletion is tried both with and without one.
    ASSERT_TRUE(VM3Track::newWithPersistentID_inLibrary(ota[0], library)->populateLocationPropertiesWithPath_protectionType(bought, 1));

    // The block returns true only if every deletion succeeded, and that answer is what the
    // transaction goes by.
    const bool committed = library->performDatabaseTransactionWithBlock([&](VM3DatabaseConnection*) {
        bool all = true;
        // The matching tracks are collected into a vector before the loop starts, so deleting rows
        // does not disturb the search. The delete call stands left of &&, so it runs for each
        // track even after an earlier one has failed.
        for (const auto& t : VM3Track::allInLibrary_predicate(library, equal(VM3TrackPropertyIsOTAPurchased, OBValue(true)).get()))
            all = t->deleteFromLibrary() && all;
        return all;
    });
    EXPECT_TRUE(committed);
    const auto left = library->store()->items({}, 0);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].persistentID, added[0]);
    EXPECT_FALSE(fs::exists(bought));
    // A second deletion of the same track answers false, unlike deleting a file that is already
    // gone, which counts as success.
    EXPECT_FALSE(VM3Track::newWithPersistentID_inLibrary(ota[1], library)->deleteFromLibrary());  // gone already
}

// Names are looked up in the track's table of properties and values are checked against the column
// type, so SQL text passed as a name is just an unknown name.
TEST_F(Track, PropertiesAreOnlyNamesOfTheTableAndValuesOfTheirType) {
    const auto pids = import({song("song", 1)});
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(pids.at(0), library);
    // Taken before the refused writes and compared after them, to show that they did not count as
    // changes to the library.
    const int64_t revision = library->store()->revision();
    EXPECT_FALSE(track->setValue_forProperty(OBValue("x"), "title = 'x', media_type"));
    EXPECT_FALSE(track->setValue_forProperty(OBValue("not a number"), VM3TrackPropertyLikedState));
    EXPECT_FALSE(track->setValue_forProperty(OBValue(), VM3TrackPropertyTitle));  // only the download identifier may be missing
    // The valid property comes first, so a setter that wrote as it went would leave liked state at
    // 2; the test expects it still to be 0.
    const std::string_view mixed[] = {VM3TrackPropertyLikedState, "no such property"};
    const OBValue values[] = {OBValue(int64_t(2)), OBValue(int64_t(1))};
    EXPECT_FALSE(track->setValues_forProperties_count(values, mixed, 2));
    EXPECT_EQ(track->valueForProperty(VM3TrackPropertyLikedState).longLongValue(), 0);  // nothing of a refused set
    EXPECT_EQ(library->store()->revision(), revision);
    // "title" is the column's name, not the property's, so reading it gives null even though the
    // track has a title.
    EXPECT_TRUE(track->valueForProperty("title").isNull());
    EXPECT_FALSE(VM3Track::anyInLibrary_predicate(library, equal("1 = 1 OR title", OBValue(int64_t(1))).get()));
    // The identifier after the only imported one has no row, so even a valid property and value
    // are refused.
    EXPECT_FALSE(VM3Track::newWithPersistentID_inLibrary(pids[0] + 1, library)->setValue_forProperty(OBValue(int64_t(1)),
                                                                                                     VM3TrackPropertyLikedState));
}

TEST_F(Track, ArtworkIsKeptOnlyWhenItIsAnImage) {
    const auto pids = import({song("song", 1)});
    Ref<VM3Track> track = VM3Track::newWithPersistentID_inLibrary(pids.at(0), library);
    EXPECT_FALSE(track->populateArtworkCacheWithArtworkData(OBData::fromString("<html>not an image</html>")));
    // The signature is the first 8 bytes, and the text after it shows that the remainder need not
    // be a decodable picture.
    EXPECT_TRUE(track->populateArtworkCacheWithArtworkData(OBData::fromString(std::string("\x89PNG\r\n\x1a\n", 8) + "rest")));
    const std::string token = track->valueForProperty(VM3TrackPropertyArtworkToken).string();
    ASSERT_FALSE(token.empty());
    // The token must lead to a file on the host, not just be stored in the row.
    EXPECT_TRUE(fs::exists(library->store()->hostPathForArtwork(token)));
}

}  // namespace
