// Store pages ask the registered libraries what they hold of a product: the
// first library that answers for the item's kind wins; libraries are held
// weakly and registered once; actions go to the first that takes them.
#include "platform/frameworks/storeui/scriptkit/VKUIItemStateCenter.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBTestPump.h"
#include "platform/frameworks/tradewell/testing/VSTestStoreBag.h"
#include "platform/testing/OBTemporaryDeviceRoot.h"

#include <gtest/gtest.h>

namespace {

class TLibrary : public OBObject {
public:
    int64_t availability = 2;
    std::string onlyKind;  // empty: every kind
    int actions = 0;
    Ref<VKUILibraryItemState> state(VKUILibraryItem* item) {
        // Other identifiers get null, which the center takes as no answer and so goes on to the
        // next library.
        if (item->davuIDStringValue() != "1001") return nullptr;
        auto s = VKUILibraryItemState::make();
        s->setAvailability(availability);
        s->setAVTypes(2);
        return s;
    }
    int enumerations = 0;
    // Reports a null state for what it does not hold and pays no heed to stop, so the center has
    // to pass over the nulls and apply the caller's stop itself.
    void enumerate(const OBArray& items, std::function<void(VKUILibraryItem*, VKUILibraryItemState*, bool*)> block) {
        ++enumerations;
        bool stop = false;
        for (const OBValue& value : items) {
            auto* item = dynamic_cast<VKUILibraryItem*>(value.object().get());
            block(item, state(item).get(), &stop);
        }
    }
    // Counts the call and returns true, so the center stops at the first library it reaches.
    bool perform(VKUILibraryItem*) { return ++actions > 0; }
    // With no kind set this gives a null value, not an empty array: the center reads null as all
    // kinds, but an empty array as none.
    OBValue kinds() { return onlyKind.empty() ? OBValue() : OBValue(OBArray{OBValue(onlyKind)}); }
};

void registerLibrary() {
    // The registry is shared by the tests in this process; the static initializer runs its body
    // once, so the class is defined a single time.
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

// An audio library that answers only for audiobooks (availability 1) and one for every kind (3).
std::pair<Ref<TLibrary>, Ref<TLibrary>> audioAndBookLibraries() {
    // The class is registered before the first instance is made, because the center looks up its
    // protocol and selectors through the runtime.
    registerLibrary();
    auto audio = make<TLibrary>(), books = make<TLibrary>();
    audio->onlyKind = "audiobook";
    audio->availability = 1;
    books->availability = 3;
    return {audio, books};
}

}  // namespace

TEST(VKUIItemStateCenter, TheFirstLibraryThatAnswersForTheKindWins) {
    // The center is one object for the whole process, so libraries left registered and alive would
    // answer in the next test too.
    VKUIItemStateCenter* center = VKUIItemStateCenter::defaultCenter();
    auto [audio, books] = audioAndBookLibraries();
    auto notALibrary = make<OBObject>();
    EXPECT_FALSE(center->addMediaLibrary(notALibrary.get()));
    // The audio library goes in first, so the later answers for books show that it was skipped by
    // kind and not by order.
    EXPECT_TRUE(center->addMediaLibrary(audio.get()));
    EXPECT_TRUE(center->addMediaLibrary(books.get()));
    EXPECT_FALSE(center->addMediaLibrary(books.get())) << "once each";
    EXPECT_EQ(center->mediaLibraryCount(), 2u);

    Ref<VKUILibraryItem> book = VKUILibraryItem::initWithStoreIdentifier("1001");
    // The same product under another kind: only the kind decides which library answers.
    Ref<VKUILibraryItem> audiobook = VKUILibraryItem::initWithStoreIdentifier("1001", "audiobook");
    ASSERT_TRUE(book && audiobook);
    EXPECT_FALSE(VKUILibraryItem::initWithStoreIdentifier("abc"));
    EXPECT_EQ(center->stateForLibraryItem(book.get())->availability(), 3) << "the audio library does not answer for books";
    // Both libraries hold 1001 and both answer for audiobooks, so 1 instead of 3 shows that the
    // earlier one wins.
    EXPECT_EQ(center->stateForLibraryItem(audiobook.get())->availability(), 1);
    EXPECT_FALSE(center->stateForLibraryItem(VKUILibraryItem::initWithStoreIdentifier("2002").get())) << "nobody has it";
    EXPECT_TRUE(center->performActionForLibraryItem(book.get()));
    EXPECT_EQ(books->actions, 1);
    // The audio library would also have returned true, so a count of zero shows it was not asked
    // at all.
    EXPECT_EQ(audio->actions, 0);

    int reloads = 0;
    // The observer is bound to books, so the count also checks that the notification carries the
    // library as its object.
    auto token = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        VKUIItemStateCenterDidReloadNotification, books.get(), nullptr, [&](OBNotification*) { ++reloads; });
    center->reloadMediaLibrary(books.get());
    OBNotificationCenter::defaultCenter()->removeObserver(token.get());
    EXPECT_EQ(reloads, 1);

    center->removeMediaLibrary(books.get());
    EXPECT_FALSE(center->stateForLibraryItem(book.get()));
    // This drops the test's only strong reference. With books already removed, a count of zero
    // shows the center did not keep audio alive.
    audio = nullptr;
    EXPECT_EQ(center->mediaLibraryCount(), 0u) << "held weakly";
}

TEST(VKUIItemStateCenter, StatesOfManyItemsComeInOrderUntilTheBlockStops) {
    VKUIItemStateCenter* center = VKUIItemStateCenter::defaultCenter();
    auto [audio, books] = audioAndBookLibraries();
    center->addMediaLibrary(audio.get());
    center->addMediaLibrary(books.get());
    Ref<VKUILibraryItem> book = VKUILibraryItem::initWithStoreIdentifier("1001");
    Ref<VKUILibraryItem> audiobook = VKUILibraryItem::initWithStoreIdentifier("1001", "audiobook");
    Ref<VKUILibraryItem> unknown = VKUILibraryItem::initWithStoreIdentifier("2002");
    // The same book object stands first and last, with an item nobody holds between, to check both
    // repeats and gaps.
    const OBArray items{OBValue(Ref<OBObject>(book)), OBValue(Ref<OBObject>(unknown)), OBValue(Ref<OBObject>(audiobook)),
                        OBValue(Ref<OBObject>(book))};

    std::vector<int64_t> seen;  // availability, 0 for none
    center->enumerateStatesForLibraryItems_usingBlock(items, [&](VKUILibraryItem*, VKUILibraryItemState* state, bool*) {
        seen.push_back(state ? state->availability() : 0);
    });
    // The books library fills both book positions with 3, the unknown item stays 0, and the
    // audiobook keeps the audio library's 1 although books could answer for it too.
    EXPECT_EQ(seen, (std::vector<int64_t>{3, 0, 1, 3}));
    EXPECT_EQ(audio->enumerations, 1);
    EXPECT_EQ(books->enumerations, 1) << "asked once, for what the audio library did not answer";

    seen.clear();
    center->enumerateStatesForLibraryItems_usingBlock(items, [&](VKUILibraryItem*, VKUILibraryItemState* state, bool* stop) {
        seen.push_back(state ? state->availability() : 0);
        *stop = seen.size() == 2;
    });
    // The flag is set during the second call, so two of the four items are heard.
    EXPECT_EQ(seen.size(), 2u);
    int calls = 0;
    center->enumerateStatesForLibraryItems_usingBlock({}, [&](VKUILibraryItem*, VKUILibraryItemState*, bool*) { ++calls; });
    EXPECT_EQ(calls, 0);
    center->removeMediaLibrary(audio.get());
    center->removeMediaLibrary(books.get());
}

// A sample's manifest goes to the store daemon only from an https address on a host the store's bag trusts.
TEST(VKUIItemStateCenter, AManifestDownloadIsAskedOnlyOverHttpsFromTheStoresHosts) {
    // Declared before the store, so it is destroyed after it.
    OBTemporaryDeviceRoot root;
    VSTestStoreBag store(std::string(VYN_BINARY_DIR) + "/bin/store-fixture", {{"trustedDomains", OBValue(OBArray{OBValue("store.example.com")})}}, {},
                         {56});
    ASSERT_TRUE(store.isRunning()) << store.firstLine();
    // The canned answer has no entry under "2", where the center looks for an error, so an
    // accepted request ends without one.
    store.daemon()->respond(56, {{"1", OBValue(OBDictionary{{"validDownloads", OBValue(OBArray{})}})}});
    const std::pair<const char*, bool> cases[] = {
        {"https://store.example.com/samples/1.plist", true},
        {"https://cdn.store.example.com/samples/2.plist", true},  // a host within a trusted domain
        {"HTTPS://store.example.com/samples/3.plist", true},
        {"http://store.example.com/samples/4.plist", false},      // in the clear
        {"https://elsewhere.example.net/samples/5.plist", false},
        {"https://store.example.com.elsewhere.net/6.plist", false},
        {"file:///etc/passwd", false},
        {"", false},
    };
    // The daemon's request list grows over the whole loop, so each case is measured against the
    // total left by the one before.
    size_t sent = 0;
    for (const auto& [address, goes] : cases) {
        SCOPED_TRACE(address);
        int answers = 0;
        bool went = false;
        VKUIItemStateCenter::defaultCenter()->addManifestDownloadWithURL_placeholderMetadata(
            *address ? OBURL::URLWithString(address).get() : nullptr, OBValue(), [&](bool s) {
                ++answers;
                went = s;
            });
        // The completion comes later on the main queue and writes to locals of this pass of the
        // loop, so the wait has to end before they go out of scope.
        ASSERT_TRUE(OBTestPump::runUntil([&] { return answers > 0; }));
        EXPECT_EQ(went, goes);
        if (goes) {
            // A true completion says only that the message left; the daemon may record it a moment
            // later.
            ASSERT_TRUE(OBTestPump::runUntil([&] { return store.daemon()->requestCount(56) > sent; }));
        }
        // Pending work is run before counting, so a request wrongly sent for a refused address
        // would have a chance to show up.
        OBTestPump::drain();
        std::vector<OBValue> requests = store.daemon()->requests(56);
        ASSERT_EQ(requests.size(), sent + (goes ? 1 : 0));
        if (goes) {
            // Compared with the URL object's own text and not the literal, so the check does not
            // depend on how an upper-case scheme is written out.
            EXPECT_EQ(requests.back()["1"]["URLRequest"].stringValue(), OBURL::URLWithString(address)->absoluteString());
        }
        sent = requests.size();
    }
}
