/*
 * Holds the ordered set of store tabs in memory and mirrors it to an archive file. A new query
 * starts from that file, or from the built-in defaults when it yields nothing. A fetch reads the
 * bag off the main queue, checks its shape there, then hops to the main queue to swap the set,
 * write the file and tell the caller. The fetch and the user's reordering both end in _cacheTabs,
 * so memory and file change together.
 */
#include "FLVKTabBarQuery.h"

#include "platform/core/OBData.h"
#include "platform/core/OBKeyedArchiver.h"
#include "platform/core/OBKeyedUnarchiver.h"
#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBOperationQueue.h"
#include "platform/frameworks/storeui/scriptkit/VKUITabBarItem.h"
#include "platform/frameworks/tradewell/VSURLBag.h"
#include "platform/frameworks/vxcommoncore/UXApplication+VXAdditions.h"

#include <filesystem>

OB_REGISTERS(FLVKTabBarQuery);

namespace {

// Made once on first use. C++ makes this initialisation thread-safe, which matters because the
// bag's queue and the main queue can both log.
const Ref<OBLog>& tabsLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("app.store", "tabs");
    return log;
}

bool hasIdentifier(const FLVKTabBarInfos& infos, std::string_view identifier) {
    for (const auto& info : infos)
        if (info->identifier() == identifier) return true;
    return false;
}

}  // namespace

FLVKTabBarQuery::FLVKTabBarQuery() : _queue(OBOperationQueue::make()) {}

Ref<FLVKTabBarQuery> FLVKTabBarQuery::initWithBag(VSURLBag* bag) {
    Ref<FLVKTabBarQuery> query = adopt(new FLVKTabBarQuery());
    query->_cachedTabBarItemInfos = readCache();
    // An archive of an empty array lands here too, so a stored empty set brings back the defaults.
    if (query->_cachedTabBarItemInfos.empty()) query->_cachedTabBarItemInfos = FLVKTabBarInfo::defaultItems();
    query->_bag = bag;
    return query;
}

std::string FLVKTabBarQuery::itemsCacheURL() {
    // The version is part of the file name, so raising it leaves older archives unread instead of
    // decoding them in a new layout.
    return applicationCacheDirectory() + "/FLVKTabBarQuery-" + std::string(FLVKTabBarQueryCacheVersion) + ".Folians";
}

// The archive of the last good tab set, or nothing: a missing, oversized or damaged file, or one
// that holds anything but tab infos.
FLVKTabBarInfos FLVKTabBarQuery::readCache() {
    const std::string path = itemsCacheURL();
    std::error_code error;
    // The overload with an error code does not throw. A missing path or a folder simply ends the
    // read.
    if (!std::filesystem::is_regular_file(path, error)) return {};
    std::optional<OBData> data = OBData::dataWithContentsOfRegularFile(path, FLVKTabBarQueryMaximumCacheBytes);
    if (!data) return {};
    Ref<OBError> failure;
    // Only the listed classes may be decoded. A refused or broken archive shows up below as a root
    // that is not an array.
    const OBValue root =
        OBKeyedUnarchiver::unarchivedObjectOfClasses_fromData_error({"OBArray", "FLVKTabBarInfo", "OBString", "OBNumber"}, *data, &failure);
    if (!root.isArray()) return {};
    FLVKTabBarInfos infos;
    for (const OBValue& item : root.array()) {
        Ref<FLVKTabBarInfo> info = item.objectAs<FLVKTabBarInfo>();
        // One wrong element discards the whole set: two infos followed by a string give nothing,
        // not two tabs.
        if (!info) return {};
        infos.push_back(std::move(info));
    }
    return infos;
}

// Memory is replaced before the file is written, so after a failed write the new set still holds
// for this run and only the next start sees the older file.
void FLVKTabBarQuery::_cacheTabs(FLVKTabBarInfos infos) {
    _cachedTabBarItemInfos = std::move(infos);
    OBArray archived;
    for (const auto& info : _cachedTabBarItemInfos) archived.emplace_back(Ref<OBObject>(info));
    std::optional<OBData> data = OBKeyedArchiver::archivedDataWithRootObject_requiringSecureCoding_error(OBValue(std::move(archived)), true, nullptr);
    const std::string path = itemsCacheURL();
    std::error_code error;
    // The result is not looked at: if the folder cannot be made, the write below fails and is
    // logged.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    if (!data || !data->writeToFile_atomically(path, true)) tabsLog()->error("Could not write the store tabs to %@", path);
}

Ref<FLVKTabBarInfo> FLVKTabBarQuery::cachedTabBarInfoWithIdentifier(std::string_view identifier) const {
    // The first match wins, and the caller gets the cached object itself, not a copy.
    for (const auto& info : _cachedTabBarItemInfos)
        if (info->identifier() == identifier) return info;
    return nullptr;
}

void FLVKTabBarQuery::setBag(VSURLBag* bag) { _bag = bag; }

void FLVKTabBarQuery::fetchTabBarItems(FLVKTabBarItemsCompletion completion) {
    if (!_bag) {
        if (completion) completion(nullptr, nullptr);
        return;
    }
    // The captured reference keeps the query alive until the bag answers, even if the caller has
    // let go of it.
    Ref<FLVKTabBarQuery> self(this);
    _bag->loadValueForKey_completionBlock("tabs", [self, completion](const OBValue& value, const Ref<OBError>&) {
        if (!value.isNull()) self->refreshWithBagValue(value, completion);
    });
}

// On the bag's queue: reads the cached set only; every write and the completion go to the main queue.
void FLVKTabBarQuery::refreshWithBagValue(const OBValue& tabs, FLVKTabBarItemsCompletion completion) {
    // Every rejection goes through here: the set and the file stay as they were, and the
    // completion gets null on the main queue. It is captured by value because it runs after this
    // function has returned.
    auto none = [completion] {
        obDispatchAsync(obDispatchGetMainQueue(), [completion] { if (completion) completion(nullptr, nullptr); });
    };
    if (!tabs.isDictionary()) {
        tabsLog()->error("Unexpected <VSURLBag>.tabs value {%@}", tabs.description());
        return none();
    }
    if (!tabs["standard"].isArray()) {
        tabsLog()->error("Unexpected <VSURLBag>.tabs.standard value {%@}", tabs["standard"].description());
        return none();
    }
    FLVKTabBarInfos infos = FLVKTabBarInfo::tabInfosFromBagTabs(tabs["standard"]);
    if (!hasIdentifier(infos, kFLVKTabBarInfoIdentifierLibrary)) return none();
    Ref<FLVKTabBarQuery> self(this);
    obDispatchAsync(obDispatchGetMainQueue(), [self, infos = std::move(infos), completion]() mutable {
        // A set of the same size keeps the user's order and the cached tabs themselves.
        const FLVKTabBarInfos cached = self->_cachedTabBarItemInfos;
        // Only the counts are compared. With library, search, featured cached and featured,
        // library, search from the bag, 3 equals 3 and the cached order stays. With four tabs from
        // the bag, its set and order replace the cached one.
        if (infos.size() == cached.size()) {
            FLVKTabBarInfos kept;
            for (const auto& info : cached)
                if (hasIdentifier(infos, info->identifier())) kept.push_back(info);
            infos = std::move(kept);
        }
        // Passes a copy, because the completion below still needs infos. Its pointer is to this
        // closure's own vector, so it is good only during the call.
        self->_cacheTabs(infos);
        if (completion) completion(&infos, nullptr);
    });
}

void FLVKTabBarQuery::updateTabBarInfoOrderingWithTabBarItems(const std::vector<Ref<VKUITabBarItem>>& items) {
    FLVKTabBarInfos ordered;
    // Null items and identifiers that are not cached are skipped; a cached tab that no item names
    // drops out of the set and the file.
    for (const auto& item : items)
        if (Ref<FLVKTabBarInfo> info = item ? cachedTabBarInfoWithIdentifier(item->tabIdentifier()) : nullptr) ordered.push_back(info);
    _cacheTabs(std::move(ordered));
}

std::string FLVKTabBarQuery::defaultTabIdentifier() const {
    // The first active tab decides. With no active tab, or an active one whose identifier is
    // empty, the featured tab is the answer.
    for (const auto& info : _cachedTabBarItemInfos)
        if (info->isActive()) return info->identifier().empty() ? std::string(kFLVKTabBarInfoIdentifierFeatured) : info->identifier();
    return std::string(kFLVKTabBarInfoIdentifierFeatured);
}

void FLVKTabBarQuery::obRegister(OBRegistry& r) {
    r.def<FLVKTabBarQuery, OBObject>("FLVKTabBarQuery")
        .exposed("defaultTabIdentifier", &FLVKTabBarQuery::defaultTabIdentifier)
        .classMethod("itemsCacheURL", &FLVKTabBarQuery::itemsCacheURL);
}
