// Store pages ask the registered libraries what they hold of a product: the
// first library that answers for the item's kind wins; libraries are held
// weakly and registered once; actions go to the first that takes them.
#include "platform/frameworks/storeui/scriptkit/VKUIItemStateCenter.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

namespace {

class TLibrary : public OBObject {
public:
    int64_t availability = 2;
    std::string onlyKind;  // empty: every kind
    int actions = 0;
    Ref<VKUILibraryItemState> state(VKUILibraryItem* item) {
        if (item->davuIDStringValue() != "1001") return nullptr;
        auto s = VKUILibraryItemState::make();
        s->setAvailability(availability);
        s->setAVTypes(2);
        return s;
    }
    void enumerate(const OBArray&, std::function<void(VKUILibraryItem*, VKUILibraryItemState*, bool*)>) {}
    bool perform(VKUILibraryItem*) { return ++actions > 0; }
    OBValue kinds() { return onlyKind.empty() ? OBValue() : OBValue(OBArray{OBValue(onlyKind)}); }
};

void registerLibrary() {
    static bool once = [] {
        OBRegistry::shared()
            .def<TLibrary, OBObject>("TStoreMediaLibrary")
            .adopts(VKUILibraryInterfaceProtocol)
            .exposed("stateForLibraryItem:", &TLibrary::state)
            .exposed("enumerateStatesForLibraryItems:usingBlock:", &TLibrary::enumerate)
            .exposed("performActionForLibraryItem:", &TLibrary::perform)
            .exposed("exposedPlatformItemKinds", &TLibrary::kinds);
        return true;
    }();
    (void)once;
}

}  // namespace

TEST(VKUIItemStateCenter, TheFirstLibraryThatAnswersForTheKindWins) {
    registerLibrary();
    VKUIItemStateCenter* center = VKUIItemStateCenter::defaultCenter();
    auto audio = make<TLibrary>(), books = make<TLibrary>();
    audio->onlyKind = "audiobook";
    audio->availability = 1;
    books->availability = 3;
    auto notALibrary = make<OBObject>();
    EXPECT_FALSE(center->addMediaLibrary(notALibrary.get()));
    EXPECT_TRUE(center->addMediaLibrary(audio.get()));
    EXPECT_TRUE(center->addMediaLibrary(books.get()));
    EXPECT_FALSE(center->addMediaLibrary(books.get())) << "once each";
    EXPECT_EQ(center->mediaLibraryCount(), 2u);

    Ref<VKUILibraryItem> book = VKUILibraryItem::initWithStoreIdentifier("1001");
    Ref<VKUILibraryItem> audiobook = VKUILibraryItem::initWithStoreIdentifier("1001", "audiobook");
    ASSERT_TRUE(book && audiobook);
    EXPECT_FALSE(VKUILibraryItem::initWithStoreIdentifier("abc"));
    EXPECT_EQ(center->stateForLibraryItem(book.get())->availability(), 3) << "the audio library does not answer for books";
    EXPECT_EQ(center->stateForLibraryItem(audiobook.get())->availability(), 1);
    EXPECT_FALSE(center->stateForLibraryItem(VKUILibraryItem::initWithStoreIdentifier("2002").get())) << "nobody has it";
    EXPECT_TRUE(center->performActionForLibraryItem(book.get()));
    EXPECT_EQ(books->actions, 1);
    EXPECT_EQ(audio->actions, 0);

    int reloads = 0;
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VKUIItemStateCenterDidReloadNotification, books.get(), nullptr, [&](OBNotification*) { ++reloads; });
    center->reloadMediaLibrary(books.get());
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(reloads, 1);

    center->removeMediaLibrary(books.get());
    EXPECT_FALSE(center->stateForLibraryItem(book.get()));
    audio = nullptr;
    EXPECT_EQ(center->mediaLibraryCount(), 0u) << "held weakly";
}
