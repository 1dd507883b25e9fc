#include "platform/frameworks/storeui/scriptkit/VKUIItemStateCenter.h"

#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <map>
#include <mutex>

OB_REGISTERS(VKUIItemStateCenter);

VKUIItemStateCenter* VKUIItemStateCenter::defaultCenter() {
    static auto* shared = new Ref<VKUIItemStateCenter>(adopt(new VKUIItemStateCenter()));
    return shared->get();
}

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
    std::erase_if(_libraries, [&](const Weak<OBObject>& w) {
        Ref<OBObject> l = w.lock();
        return !l || l.get() == library;
    });
}

void VKUIItemStateCenter::reloadMediaLibrary(OBObject* library) {
    OBNotificationCenter::defaultCenter()->postNotificationName_object_userInfo(VKUIItemStateCenterDidReloadNotification, library, {});
}

size_t VKUIItemStateCenter::mediaLibraryCount() { return liveLibraries().size(); }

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
        if (auto* s = dynamic_cast<VKUILibraryItemState*>(state.object().get())) return Ref<VKUILibraryItemState>(s);
    }
    return nullptr;
}

void VKUIItemStateCenter::enumerateStatesForLibraryItems_usingBlock(const OBArray& items, const StateBlock& block) {
    static const OBSel sel = obSel("enumerateStatesForLibraryItems:usingBlock:");
    if (items.empty() || !block) return;
    std::vector<Ref<VKUILibraryItem>> listed;
    for (const OBValue& value : items) listed.emplace_back(dynamic_cast<VKUILibraryItem*>(value.object().get()));
    std::vector<Ref<VKUILibraryItemState>> states(listed.size());
    std::mutex lock;  // a library may answer on its own thread before it returns
    for (const Ref<OBObject>& library : liveLibraries()) {
        std::map<VKUILibraryItem*, std::vector<size_t>> asked;
        OBArray subset;
        for (size_t i = 0; i < listed.size(); ++i) {
            if (!listed[i] || states[i] || !answersForKind(library.get(), listed[i]->itemKind())) continue;
            std::vector<size_t>& at = asked[listed[i].get()];
            if (at.empty()) subset.emplace_back(Ref<OBObject>(listed[i]));
            at.push_back(i);
        }
        if (subset.empty()) continue;
        StateBlock record = [&](VKUILibraryItem* item, VKUILibraryItemState* state, bool*) {
            std::lock_guard hold(lock);
            auto found = asked.find(item);
            if (found == asked.end() || !state) return;
            for (size_t i : found->second)
                if (!states[i]) states[i] = Ref<VKUILibraryItemState>(state);
        };
        obSend<void>(library.get(), sel, subset, record);
    }
    bool stop = false;
    for (size_t i = 0; i < listed.size() && !stop; ++i) block(listed[i].get(), states[i].get(), &stop);
}

bool VKUIItemStateCenter::performActionForLibraryItem(VKUILibraryItem* item) {
    static const OBSel sel = obSel("performActionForLibraryItem:");
    if (!item) return false;
    for (const Ref<OBObject>& library : liveLibraries())
        if (answersForKind(library.get(), item->itemKind()) && obRespondsToSelector(library.get(), sel) &&
            obSendBoxed(library.get(), sel, {OBValue(Ref<OBObject>(item))}).boolValue())
            return true;
    return false;
}

void VKUIItemStateCenter::obRegister(OBRegistry& r) {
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
