#include "OBMediaLibrary+VM3Catalogue.h"

#include "VM3Album.h"
#include "VM3Container.h"
#include "VM3TestLibrary.h"
#include "VM3Track.h"

#include "platform/core/OBDeviceRoot.h"
#include "platform/core/OBPropertyListSerialization.h"
#include "platform/core/OBRuntime.h"
#include "platform/media/OBMediaLibrary.h"

namespace {

struct Catalogue : VM3TestLibrary {
    void SetUp() override {
        VM3TestLibrary::SetUp();
        const OBValue catalogue = OBValue::dictionary({
            {"items", OBValue::dictionary({
                          {"1001", OBValue::dictionary({{"title", "Liked Song"}, {"artist", "Band"}, {"albumTitle", "Record"},
                                                        {"albumStoreID", int64_t(5001)}, {"durationInMilliseconds", int64_t(180000)}})},
                          {"1002", OBValue::dictionary({{"title", "Owned Song"}})},
                      })},
            {"playlists", OBValue::dictionary({{"pl.777", OBValue::dictionary({{"name", "Tasty"}})}})},
        });
        ASSERT_TRUE(OBPropertyListSerialization::writePropertyList_toFile_format_error(
            catalogue, OBDeviceRoot::hostPath(VM3StoreCatalogueDevicePath), OBPropertyListXMLFormat_v1_0, nullptr));
    }
};

TEST_F(Catalogue, KnownStoreItemsBecomeSubscriptionTracksAndUnknownOnesMakeNothing) {
    const auto owned = import({song("Owned Song", 1002)});  // in the library, not from the subscription
    ASSERT_EQ(owned.size(), 1u);
    OBArray entities;
    bool answered = false;
    // Found by name, as the taste update finds the platform's library.
    obSend<void>(OBMediaLibrary::defaultMediaLibrary(), obSel("addStoreItemIDs:andAddTracksToCloudLibrary:withCompletion:"),
                 OBArray{OBValue(int64_t(1001)), OBValue(int64_t(9999)), OBValue(int64_t(1002))}, false,
                 std::function<void(OBArray, Ref<OBError>)>([&](OBArray made, Ref<OBError> error) {
                     answered = true;
                     entities = made;
                     EXPECT_FALSE(error);
                 }));
    ASSERT_TRUE(answered);
    ASSERT_EQ(entities.size(), 2u);
    Ref<VM3Track> liked = entities[0].objectAs<VM3Track>();
    Ref<VM3Track> updated = entities[1].objectAs<VM3Track>();
    ASSERT_TRUE(liked && updated);
    EXPECT_EQ(updated->persistentID(), owned[0]);
    EXPECT_EQ(liked->valueForProperty(VM3TrackPropertyTitle), OBValue("Liked Song"));
    EXPECT_EQ(liked->valueForProperty(VM3TrackPropertyDuration), OBValue(180.0));
    EXPECT_EQ(liked->valueForProperty(VM3TrackPropertyIsOTAPurchased), OBValue(false));
    for (const auto& t : {liked, updated}) EXPECT_EQ(t->valueForProperty(VM3TrackPropertyStoreIsSubscription), OBValue(true));
    EXPECT_EQ(updated->valueForProperty(VM3TrackPropertySubscriptionStoreItemID), OBValue(int64_t(1002)));
    Ref<VM3Album> album =
        VM3Album::newWithPersistentID_inLibrary(liked->valueForProperty(VM3TrackPropertyAlbumPersistentID).longLongValue(), library);
    EXPECT_EQ(album->valueForProperty(VM3AlbumPropertyStoreAlbumID), OBValue(int64_t(5001)));
    EXPECT_EQ(library->store()->items({}, 0).size(), 2u);

    size_t calls = 0;
    vm3_addStoreItemIDs_andAddTracksToCloudLibrary_withCompletion(OBMediaLibrary::defaultMediaLibrary(), {9999, 8888}, false,
                                                                  [&](const std::vector<Ref<VM3Track>>& tracks, Ref<OBError> error) {
                                                                      ++calls;
                                                                      EXPECT_TRUE(tracks.empty());
                                                                      EXPECT_FALSE(error);
                                                                  });
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(library->store()->items({}, 0).size(), 2u);
}

TEST_F(Catalogue, AKnownPlaylistIsAddedOnceAndAnUnknownOneIsAnError) {
    Ref<VM3Container> first, second, unknown;
    Ref<OBError> unknownError;
    using Block = std::function<void(Ref<VM3Container>, Ref<OBError>)>;
    const OBSel add = obSel("addNonLibraryOwnedPlaylistWithGlobalID:completion:");
    obSend<void>(OBMediaLibrary::defaultMediaLibrary(), add, std::string("pl.777"), Block([&](Ref<VM3Container> p, Ref<OBError>) { first = p; }));
    obSend<void>(OBMediaLibrary::defaultMediaLibrary(), add, std::string("pl.777"), Block([&](Ref<VM3Container> p, Ref<OBError>) { second = p; }));
    obSend<void>(OBMediaLibrary::defaultMediaLibrary(), add, std::string("pl.none"), Block([&](Ref<VM3Container> p, Ref<OBError> e) {
                     unknown = p;
                     unknownError = e;
                 }));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->persistentID(), second->persistentID());
    EXPECT_EQ(first->valueForProperty(VM3ContainerPropertyName), OBValue("Tasty"));
    EXPECT_EQ(first->valueForProperty(VM3ContainerPropertyCloudGlobalID), OBValue("pl.777"));
    EXPECT_FALSE(unknown);
    EXPECT_TRUE(unknownError);
}

}  // namespace
