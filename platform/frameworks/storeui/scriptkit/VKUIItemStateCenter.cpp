/*
 * Passes questions about library items to the registered media libraries in order, and asks the
 * store daemon for manifest downloads. State and action questions first drop the libraries that
 * have gone, then skip those that do not answer for the item's kind. A single question stops at
 * the first useful answer, while the enumeration gathers the answers of all libraries before its
 * block hears any. A manifest request passes a check of its address, then one against the bag's
 * trusted domains, before it is sent.
 */
#include "platform/frameworks/storeui/scriptkit/VKUIItemStateCenter.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/frameworks/storefw/VIStoreURLOperation.h"
#include "platform/frameworks/tradewell/VSStoreDaemonConnection.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/tradewell/VSWyreConnection.h"
#include "platform/frameworks/tradewell/VSWyreDictionary.h"

#include <algorithm>
#include <map>
#include <mutex>

OB_REGISTERS(VKUIItemStateCenter);

VKUIItemStateCenter* VKUIItemStateCenter::defaultCenter() {
    // The reference is allocated and not deleted, so the center is not destroyed when the process
    // exits.
    static auto* shared = new Ref<VKUIItemStateCenter>(adopt(new VKUIItemStateCenter()));
    return shared->get();
}

// Prunes dead entries and returns strong references, so a library cannot go away while a caller is
// still asking it, and a library that registers or leaves during the questions does not disturb
// the caller's loop.
std::vector<Ref<OBObject>> VKUIItemStateCenter::liveLibraries() {
    std::vector<Ref<OBObject>> live;
    std::erase_if(_libraries, [&](const Weak<OBObject>& w) {
        Ref<OBObject> l = w.lock();
        if (l) live.push_back(l);
        return !l;
    });
    return live;
}

bool VKUIItemStateCenter::addMediaLibrary(OBObject* library) {
    if (!library || !obConformsToProtocol(library, VKUILibraryInterfaceProtocol)) return false;
    std::vector<Ref<OBObject>> live = liveLibraries();
    if (std::any_of(live.begin(), live.end(), [&](const Ref<OBObject>& l) { return l.get() == library; })) return false;
    _libraries.emplace_back(library);
    return true;
}

void VKUIItemStateCenter::removeMediaLibrary(OBObject* library) {
    // Dead entries go in the same pass, so a null library only prunes.
    std::erase_if(_libraries, [&](const Weak<OBObject>& w) {
        Ref<OBObject> l = w.lock();
        return !l || l.get() == library;
    });
}

// The library is the notification's object, so a page can observe one library alone. Registration
// is not checked.
void VKUIItemStateCenter::reloadMediaLibrary(OBObject* library) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(VKUIItemStateCenterDidReloadNotification, library, {});
}

size_t VKUIItemStateCenter::mediaLibraryCount() { return liveLibraries().size(); }

// A library without the optional method, or whose answer is no array, answers for all kinds. An
// empty array is different: it matches no kind, so that library is passed over.
bool VKUIItemStateCenter::answersForKind(OBObject* library, const std::string& kind) {
    static const OBSel kinds = obSel("exposedPlatformItemKinds");
    if (!obRespondsToSelector(library, kinds)) return true;
    OBValue answer = obSendBoxed(library, kinds, {});
    if (!answer.isArray()) return true;
    return std::any_of(answer.array().begin(), answer.array().end(), [&](const OBValue& k) { return k.stringValue() == kind; });
}

Ref<VKUILibraryItemState> VKUIItemStateCenter::stateForLibraryItem(VKUILibraryItem* item) {
    static const OBSel sel = obSel("stateForLibraryItem:");
    if (!item) return nullptr;
    for (const Ref<OBObject>& library : liveLibraries()) {
        if (!answersForKind(library.get(), item->itemKind())) continue;
        OBValue state = obSendBoxed(library.get(), sel, {OBValue(Ref<OBObject>(item))});
        // An answer that is null or of another type counts as none, and the next library is asked.
        if (auto* s = dynamic_cast<VKUILibraryItemState*>(state.object().get())) return Ref<VKUILibraryItemState>(s);
    }
    return nullptr;
}

// Works on positions in the list. For the items book, unknown, audiobook, book and an audiobook
// library ahead of a general one, the first is asked for position 2 only and the second for book
// and unknown, with book's answer filling positions 0 and 3.
void VKUIItemStateCenter::enumerateStatesForLibraryItems_usingBlock(const OBArray& items, const StateBlock& block) {
    static const OBSel sel = obSel("enumerateStatesForLibraryItems:usingBlock:");
    if (items.empty() || !block) return;
    std::vector<Ref<VKUILibraryItem>> listed;
    // A value that is no library item stays as a null entry, which keeps positions aligned with
    // the input; the block hears it with a null item and a null state.
    for (const OBValue& value : items) listed.emplace_back(dynamic_cast<VKUILibraryItem*>(value.object().get()));
    std::vector<Ref<VKUILibraryItemState>> states(listed.size());
    std::mutex lock;  // a library may answer on its own thread before it returns
    for (const Ref<OBObject>& library : liveLibraries()) {
        std::map<VKUILibraryItem*, std::vector<size_t>> asked;
        OBArray subset;
        for (size_t i = 0; i < listed.size(); ++i) {
            if (!listed[i] || states[i] || !answersForKind(library.get(), listed[i]->itemKind())) continue;
            // Items are grouped by object, not by identifier: the same object listed twice is sent
            // once, while two objects for one product are sent separately.
            std::vector<size_t>& at = asked[listed[i].get()];
            if (at.empty()) subset.emplace_back(Ref<OBObject>(listed[i]));
            at.push_back(i);
        }
        if (subset.empty()) continue;
        StateBlock record = [&](VKUILibraryItem* item, VKUILibraryItemState* state, bool*) {
            std::lock_guard hold(lock);
            auto found = asked.find(item);
            // An item that was not asked for, or a null state, is ignored, which leaves the
            // position open for a later library.
            if (found == asked.end() || !state) return;
            for (size_t i : found->second)
                if (!states[i]) states[i] = Ref<VKUILibraryItemState>(state);
        };
        obSend<void>(library.get(), sel, subset, record);
    }
    // The stop flag is the caller's alone and is read after each call, so the item that sets it is
    // the last one heard. Libraries have all been asked by then.
    bool stop = false;
    for (size_t i = 0; i < listed.size() && !stop; ++i) block(listed[i].get(), states[i].get(), &stop);
}

bool VKUIItemStateCenter::performActionForLibraryItem(VKUILibraryItem* item) {
    static const OBSel sel = obSel("performActionForLibraryItem:");
    if (!item) return false;
    // The action method is optional, so it is checked for before it is sent. A library that
    // returns false lets the next one try.
    for (const Ref<OBObject>& library : liveLibraries())
        if (answersForKind(library.get(), item->itemKind()) && obRespondsToSelector(library.get(), sel) &&
            obSendBoxed(library.get(), sel, {OBValue(Ref<OBObject>(item))}).boolValue())
            return true;
    return false;
}

namespace {

constexpr int64_t kLoadManifestMessage = 56;

const Ref<OBLog>& downloadsLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("storeui", "downloads");
    return log;
}

// The completion is queued even for an immediate refusal, so it does not run inside the caller's
// own call. An empty one is skipped.
void answerOnMain(const std::function<void(bool)>& completion, bool sent) {
    if (completion) obDispatchAsync(obDispatchGetMainQueue(), [completion, sent] { completion(sent); });
}

// The daemon's answer comes on an endpoint of ours; it lives until that answer or the daemon's going.
void sendManifestRequest(const std::string& address, const OBValue& placeholderMetadata, const std::function<void(bool)>& completion) {
    OBDictionary request{{"URLRequest", OBValue(address)}, {"manifestFormat", OBValue(int64_t(0))}, {"shouldHideUserPrompts", OBValue(true)}};
    if (!placeholderMetadata.isNull()) request.set("placeholderMetadata", placeholderMetadata);
    Ref<VSWyreMessage> message = VSWyreMessage::make(VSWyreCreateMessageDictionary(kLoadManifestMessage));
    VSWyreDictionarySetObject(message.get(), "1", OBValue(std::move(request)));
    auto endpoint = std::make_shared<Ref<VSWyreConnection>>(VSWyreConnection::make());
    // The connection's blocks hold the shared pointer that holds the connection, a cycle that
    // emptying the pointer breaks. The exchange also makes a second call harmless, as when a
    // disconnect follows the answer.
    auto done = [endpoint] {
        if (Ref<VSWyreConnection> e = std::exchange(*endpoint, nullptr)) e->cancel();
    };
    (*endpoint)->setMessageBlock([address, done](const Ref<VSWyreMessage>& answer) {
        if (Ref<OBError> error = VSStoreDaemonConnection::errorInReply(answer.get(), "2"))
            downloadsLog()->error("The manifest at %s downloads nothing: %s", address, error->localizedDescription());
        done();
    });
    (*endpoint)->setDisconnectBlock(done);
    // The endpoint goes into the message after both blocks are set, so an answer finds its handler
    // in place.
    message->setValue("2", OBValue((*endpoint)->createWyreEndpoint()));
    const bool sent = VSStoreDaemonConnection::sharedConnection()->sendMessage(message.get());
    // With nothing sent no answer will come, so the endpoint is ended here. The completion hears
    // only that the message went; a later error from the daemon is just logged.
    if (!sent) done();
    answerOnMain(completion, sent);
}

}  // namespace

void VKUIItemStateCenter::addManifestDownloadWithURL_placeholderMetadata(OBURL* url, const OBValue& placeholderMetadata,
                                                                        std::function<void(bool)> completion) {
    // Downloads are the store's own: a manifest from anywhere else, or in the clear, is not asked for.
    std::string scheme = url ? url->scheme().value_or("") : std::string();
    // Schemes ignore case, so HTTPS is lowered to https before the comparison. The unsigned char
    // parameter matters because tolower is undefined for negative values other than EOF.
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // A null address has an empty scheme and is refused here too.
    if (scheme != "https" || url->host().value_or("").empty()) {
        downloadsLog()->error("Refused a manifest download that is not https: %s", url ? url->absoluteString() : std::string("none"));
        return answerOnMain(completion, false);
    }
    // The bag may answer after this call returns, so the block keeps its own reference to the
    // address instead of the caller's pointer.
    Ref<OBURL> address(url);
    Ref<VSURLBag> bag = VSURLBag::URLBagForContext(VSURLBagContext::contextWithBagType(0).get());
    bag->loadValueForKey_completionBlock(std::string(VIURLBagTrustedDomainsKey),
                                         [address, placeholderMetadata, completion](const OBValue& domains, const Ref<OBError>&) {
                                             if (!VIStoreURLOperation::isURL_inTrustedDomains(address.get(), domains)) {
                                                 downloadsLog()->error("Refused a manifest download from a host the store does not trust: %s",
                                                                       address->absoluteString());
                                                 return answerOnMain(completion, false);
                                             }
                                             sendManifestRequest(address->absoluteString(), placeholderMetadata, completion);
                                         });
}

void VKUIItemStateCenter::obRegister(OBRegistry& r) {
    // The required methods are sent without a check, since addMediaLibrary admits only objects
    // that conform. The two optional ones are tested with obRespondsToSelector before use; moving
    // a method between the groups means changing its callers.
    r.protocol(VKUILibraryInterfaceProtocol)
        .required<Ref<VKUILibraryItemState>(VKUILibraryItem*)>("stateForLibraryItem:")
        .required<void(const OBArray&, std::function<void(VKUILibraryItem*, VKUILibraryItemState*, bool*)>)>(
            "enumerateStatesForLibraryItems:usingBlock:")
        .optional<bool(VKUILibraryItem*)>("performActionForLibraryItem:")
        .optional<OBValue()>("exposedPlatformItemKinds");
    r.def<VKUIItemStateCenter, OBObject>("VKUIItemStateCenter")
        .classMethod("defaultCenter", &VKUIItemStateCenter::defaultCenter)
        .exposed("addMediaLibrary:", &VKUIItemStateCenter::addMediaLibrary)
        .exposed("removeMediaLibrary:", &VKUIItemStateCenter::removeMediaLibrary)
        .exposed("reloadMediaLibrary:", &VKUIItemStateCenter::reloadMediaLibrary)
        .exposed("enumerateStatesForLibraryItems:usingBlock:", &VKUIItemStateCenter::enumerateStatesForLibraryItems_usingBlock);
}
