#pragma once
// Where store pages learn what the libraries hold: media libraries (objects
// conforming to "VKUILibraryInterface": stateForLibraryItem:, and optionally
// performActionForLibraryItem: and exposedPlatformItemKinds) register, held
// weakly, once each; a question goes to each in the order they registered, the
// first answer wins, and a library that answers for kinds answers only for its
// kinds. reloadMediaLibrary: tells the pages (VKUIItemStateCenterDidReloadNotification).

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/frameworks/storeui/scriptkit/VKUILibraryItem.h"
#include "platform/frameworks/storeui/scriptkit/VKUILibraryItemState.h"

#include <functional>
#include <vector>

class OBRegistry;
class OBURL;

inline constexpr const char* VKUILibraryInterfaceProtocol = "VKUILibraryInterface";
inline constexpr std::string_view VKUIItemStateCenterDidReloadNotification = "VKUIItemStateCenterDidReloadNotification";

class VKUIItemStateCenter : public OBObject {
public:
    static VKUIItemStateCenter* defaultCenter();

    // False for an object that is no library interface, or one registered already.
    bool addMediaLibrary(OBObject* library);
    void removeMediaLibrary(OBObject* library);
    void reloadMediaLibrary(OBObject* library);
    size_t mediaLibraryCount();

    Ref<VKUILibraryItemState> stateForLibraryItem(VKUILibraryItem* item);
    using StateBlock = std::function<void(VKUILibraryItem* item, VKUILibraryItemState* state, bool* stop)>;
    // The block hears each item in order with its state (null when no library has one), until it sets stop.
    // Each library is asked once, for the items of its kinds no earlier library answered.
    void enumerateStatesForLibraryItems_usingBlock(const OBArray& items, const StateBlock& block);
    // True when a library started an action for the item.
    bool performActionForLibraryItem(VKUILibraryItem* item);

    // "addManifestDownloadWithURL:placeholderMetadata:": the store daemon loads the download manifest at the
    // address and downloads what it lists (a sample). Only an https address on a host the store's bag trusts
    // goes; anything else downloads nothing. The completion (main queue) hears whether the request went.
    void addManifestDownloadWithURL_placeholderMetadata(OBURL* url, const OBValue& placeholderMetadata,
                                                        std::function<void(bool sent)> completion = nullptr);

    static void obRegister(OBRegistry&);

private:
    VKUIItemStateCenter() = default;
    std::vector<Ref<OBObject>> liveLibraries();
    static bool answersForKind(OBObject* library, const std::string& kind);
    std::vector<Weak<OBObject>> _libraries;
};
