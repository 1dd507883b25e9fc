#pragma once
// A user activity: what the user is doing in the app, which the system may index and offer
// again. Made current, it is kept outside the process (UXShellStore), so the shell and
// vyn-activityctl see it; handed back, it reaches the application delegate. Its content
// attributes are the search index's attribute set.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/system/searchindex/PSSearchAttributeSet.h"

#include <set>
#include <string>

class OBRegistry;

// The activity type with which the system hands back an item of the search index, and the
// user-info key of the item's identifier.
inline constexpr std::string_view UXSearchableItemActionType = "com.orivane.searchindex.action";
inline constexpr std::string_view UXSearchableItemActivityIdentifier = "kUXSearchableItemActivityIdentifier";

class UXUserActivity : public OBObject {
public:
    // "initWithActivityType:"
    static Ref<UXUserActivity> initWithActivityType(std::string activityType);
    // The activity a stored record describes; null when the record has no type.
    static Ref<UXUserActivity> makeWithRecord(const OBValue& record);
    ~UXUserActivity() override;

    const std::string& activityType() const noexcept { return _activityType; }
    const std::string& title() const noexcept { return _title; }
    void setTitle(std::string title) { _title = std::move(title); }
    const OBDictionary& userInfo() const noexcept { return _userInfo; }
    void setUserInfo(OBDictionary userInfo) { _userInfo = std::move(userInfo); }
    void addUserInfoEntriesFromDictionary(const OBDictionary& entries);
    const std::set<std::string>& requiredUserInfoKeys() const noexcept { return _requiredUserInfoKeys; }
    void setRequiredUserInfoKeys(std::set<std::string> keys) { _requiredUserInfoKeys = std::move(keys); }
    bool isEligibleForHandoff() const noexcept { return _eligibleForHandoff; }
    void setEligibleForHandoff(bool v) { _eligibleForHandoff = v; }
    bool isEligibleForSearch() const noexcept { return _eligibleForSearch; }
    void setEligibleForSearch(bool v) { _eligibleForSearch = v; }
    bool isEligibleForPublicIndexing() const noexcept { return _eligibleForPublicIndexing; }
    void setEligibleForPublicIndexing(bool v) { _eligibleForPublicIndexing = v; }
    PSSearchAttributeSet* contentAttributeSet() const noexcept { return _contentAttributeSet.get(); }
    void setContentAttributeSet(Ref<PSSearchAttributeSet> set) { _contentAttributeSet = std::move(set); }

    // Makes it the app's current activity (the one before is no longer current) and writes it out.
    void becomeCurrent();
    // Removes it from outside the process when it is the current one.
    void resignCurrent();
    // Resigns; an invalidated activity never becomes current again.
    void invalidate();
    bool isCurrent() const;
    bool isInvalidated() const noexcept { return _invalidated; }

    // The form kept outside the process: a dictionary of property-list values. The user info
    // keeps only its required keys when some are named.
    OBValue record() const;
    // The app's current activity in this process, or null.
    static UXUserActivity* current();

    static void obRegister(OBRegistry&);

private:
    explicit UXUserActivity(std::string type) : _activityType(std::move(type)) {}
    static std::string application();

    std::string _activityType;
    std::string _title;
    OBDictionary _userInfo;
    std::set<std::string> _requiredUserInfoKeys;
    bool _eligibleForHandoff = true;
    bool _eligibleForSearch = false;
    bool _eligibleForPublicIndexing = false;
    bool _invalidated = false;
    Ref<PSSearchAttributeSet> _contentAttributeSet;
};
