/*
 * Keeps track of the one current activity in the process and mirrors it to UXShellStore as a
 * record under the application's bundle identifier. becomeCurrent writes the record and
 * resignCurrent clears it, with invalidation and destruction both going through the latter. record
 * and makeWithRecord are the two directions of the same dictionary form, so a key changed in one
 * must change in the other.
 */
#include "platform/ui/UXUserActivity.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXShellStore.h"

OB_REGISTERS(UXUserActivity);

namespace {

// Held by whoever made it current; cleared when it goes.
UXUserActivity* currentActivity = nullptr;

OBArray stringArray(const std::set<std::string>& strings) { return OBArray(strings.begin(), strings.end()); }

// Tolerates a malformed record: anything but an array gives an empty set, entries that are not
// strings are skipped, and duplicates merge.
std::set<std::string> stringSet(const OBValue& v) {
    std::set<std::string> out;
    if (v.isArray())
        for (const auto& s : v.array())
            if (s.isString()) out.insert(s.string());
    return out;
}

}  // namespace

Ref<UXUserActivity> UXUserActivity::initWithActivityType(std::string activityType) {
    return adopt(new UXUserActivity(std::move(activityType)));
}

Ref<UXUserActivity> UXUserActivity::makeWithRecord(const OBValue& record) {
    // The dictionary check must come first, as the type is then read from it. The other fields may
    // be missing or of the wrong kind without rejecting the record.
    if (!record.isDictionary() || !record.dictionary()["activityType"].isString()) return nullptr;
    const OBDictionary& d = record.dictionary();
    Ref<UXUserActivity> activity = initWithActivityType(d["activityType"].string());
    activity->_title = d["title"].isString() ? d["title"].string() : std::string();
    if (d["userInfo"].isDictionary()) activity->_userInfo = d["userInfo"].dictionary();
    activity->_requiredUserInfoKeys = stringSet(d["requiredUserInfoKeys"]);
    // The flags replace the member defaults with what the record gives, including the default of
    // true for handoff.
    activity->_eligibleForHandoff = d["eligibleForHandoff"].boolValue();
    activity->_eligibleForSearch = d["eligibleForSearch"].boolValue();
    activity->_eligibleForPublicIndexing = d["eligibleForPublicIndexing"].boolValue();
    if (d["contentAttributeSet"].isDictionary())
        activity->_contentAttributeSet = PSSearchAttributeSet::makeWithDictionary(d["contentAttributeSet"].dictionary());
    return activity;
}

UXUserActivity::~UXUserActivity() {
    // currentActivity holds no reference, so without this it would point to a destroyed object and
    // the store would keep its record.
    if (currentActivity == this) resignCurrent();
}

std::string UXUserActivity::application() { return OBBundle::mainBundle()->bundleIdentifier(); }

void UXUserActivity::addUserInfoEntriesFromDictionary(const OBDictionary& entries) {
    // Merges key by key: entries under other keys stay, whereas setUserInfo replaces the whole
    // dictionary.
    for (const auto& [key, value] : entries) _userInfo.set(key, value);
}

OBValue UXUserActivity::record() const {
    OBDictionary info;
    for (const auto& [key, value] : _userInfo)
        if (_requiredUserInfoKeys.empty() || _requiredUserInfoKeys.count(key)) info.set(key, value);
    OBDictionary out{{"activityType", _activityType},
                     {"title", _title},
                     {"userInfo", OBValue(std::move(info))},
                     {"requiredUserInfoKeys", OBValue(stringArray(_requiredUserInfoKeys))},
                     {"eligibleForHandoff", _eligibleForHandoff},
                     {"eligibleForSearch", _eligibleForSearch},
                     {"eligibleForPublicIndexing", _eligibleForPublicIndexing}};
    // Left out when there are none, which makeWithRecord reads back as a null attribute set.
    if (_contentAttributeSet) out.set("contentAttributeSet", OBValue(_contentAttributeSet->attributes()));
    return OBValue(std::move(out));
}

void UXUserActivity::becomeCurrent() {
    if (_invalidated) return;
    currentActivity = this;
    // Writes a snapshot: a title or user info set later reaches the store only when this is called
    // again. The activity that was current before gets no call.
    UXShellStore::setCurrentActivity(application(), record());
}

void UXUserActivity::resignCurrent() {
    // Keeps an older activity from wiping a newer one's record. If A is current, then B,
    // destroying A leaves B and its record in place.
    if (currentActivity != this) return;
    currentActivity = nullptr;
    UXShellStore::setCurrentActivity(application(), OBValue());
}

void UXUserActivity::invalidate() {
    resignCurrent();
    // Nothing resets this flag, so becomeCurrent does nothing from here on.
    _invalidated = true;
}

bool UXUserActivity::isCurrent() const { return currentActivity == this; }
// The caller gets a bare pointer and must take its own reference to keep the activity alive.
UXUserActivity* UXUserActivity::current() { return currentActivity; }

void UXUserActivity::obRegister(OBRegistry& r) {
    r.def<UXUserActivity, OBObject>("UXUserActivity")
        .classMethod("initWithActivityType:", &UXUserActivity::initWithActivityType)
        .exposed("activityType", &UXUserActivity::activityType)
        .exposed("title", &UXUserActivity::title)
        .exposed("setTitle:", &UXUserActivity::setTitle)
        .exposed("userInfo", &UXUserActivity::userInfo)
        .exposed("setUserInfo:", &UXUserActivity::setUserInfo)
        .exposed("addUserInfoEntriesFromDictionary:", &UXUserActivity::addUserInfoEntriesFromDictionary)
        .exposed("isEligibleForHandoff", &UXUserActivity::isEligibleForHandoff)
        .exposed("setEligibleForHandoff:", &UXUserActivity::setEligibleForHandoff)
        .exposed("isEligibleForSearch", &UXUserActivity::isEligibleForSearch)
        .exposed("setEligibleForSearch:", &UXUserActivity::setEligibleForSearch)
        .exposed("isEligibleForPublicIndexing", &UXUserActivity::isEligibleForPublicIndexing)
        .exposed("setEligibleForPublicIndexing:", &UXUserActivity::setEligibleForPublicIndexing)
        .exposed("contentAttributeSet", &UXUserActivity::contentAttributeSet)
        .exposed("becomeCurrent", &UXUserActivity::becomeCurrent)
        .exposed("resignCurrent", &UXUserActivity::resignCurrent)
        .exposed("invalidate", &UXUserActivity::invalidate);
}
