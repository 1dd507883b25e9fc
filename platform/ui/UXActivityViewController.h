#pragma once
// The share sheet, recorded: it offers the built-in activity types not
// excluded, and choosing one (chooseActivityType:, what tests and drivers call)
// asks every item source for its item and subject for that type, keeps what
// they give as the shared items and subject, dismisses, and then calls the
// completion (type, YES). Nothing leaves the process; cancelling completes with
// no type and NO. A type not offered is refused with a log line.
//
// Application activities (UXActivity) that can perform with the placeholders are
// offered after the built-in types. Chosen, one is prepared with the items given
// for its type; its screen, when it has one, is presented in the sheet's place once
// the sheet is gone, else it performs. Its activityDidFinish: dismisses what shows
// and completes with its type and flag.

#include "platform/core/OBValue.h"
#include "platform/ui/UXViewController.h"

class UXActivity;

#include <functional>
#include <string>
#include <vector>

class UXActivityViewController : public UXViewController {
public:
    using Completion = std::function<void(const std::string& type, bool completed, const OBArray& returned, OBError* error)>;

    // The built-in types, in the order offered.
    static const std::vector<std::string>& builtInActivityTypes();
    static Ref<UXActivityViewController> makeWithActivityItems_applicationActivities(OBArray items, OBArray activities = {});

    const OBArray& activityItems() const noexcept { return _items; }
    // What each item source answered when asked for its placeholder (plain items stand for themselves).
    const OBArray& placeholderItems() const noexcept { return _placeholders; }
    const std::vector<std::string>& excludedActivityTypes() const noexcept { return _excluded; }
    void setExcludedActivityTypes(std::vector<std::string> types) { _excluded = std::move(types); }
    // The built-in types less the excluded ones, then the application activities that can perform.
    std::vector<std::string> offeredActivityTypes() const;
    const OBArray& applicationActivities() const noexcept { return _activities; }
    void setCompletionWithItemsHandler(Completion completion) { _completion = std::move(completion); }

    // False when the type is not offered or an activity was already chosen.
    bool chooseActivityType(const std::string& type);
    void cancel();
    // What the chosen activity was given: items per source (plain items as they are) and the subject.
    const OBArray& sharedItems() const noexcept { return _shared; }
    const std::string& sharedSubject() const noexcept { return _subject; }
    const std::string& chosenActivityType() const noexcept { return _chosenType; }
    // The title the sheet shows for an activity type.
    static std::string titleForActivityType(const std::string& type);
    // Run by the chosen application activity.
    void activityDidFinish(UXActivity* activity, bool completed);

    static void obRegister(OBRegistry&);

protected:
    UXActivityViewController() = default;
    friend class UXViewController;
    // What the maker does after making a sheet (or a subclass's): keeps the items and asks each source
    // for its placeholder.
    void setUpWithActivityItems_applicationActivities(OBArray items, OBArray activities);

private:
    // The sheet's look: a dimmed screen, and at its bottom a panel of the offered activities over a cancel row.
    void impl_loadView();
    void finish(const std::string& type, bool completed);
    void gatherItems(const std::string& type);
    UXActivity* applicationActivityOfType(const std::string& type) const;
    void runApplicationActivity(UXActivity* activity);
    OBArray _items, _activities, _placeholders, _shared;
    Ref<UXActivity> _chosenActivity;
    Ref<UXViewController> _activityScreen;
    std::vector<std::string> _excluded;
    std::string _subject, _chosenType;
    Completion _completion;
    bool _done = false;
};
