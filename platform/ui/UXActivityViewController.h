#pragma once
// The share sheet, recorded: it offers the built-in activity types not
// excluded, and choosing one (chooseActivityType:, what tests and drivers call)
// asks every item source for its item and subject for that type, keeps what
// they give as the shared items and subject, dismisses, and then calls the
// completion (type, YES). Nothing leaves the process; cancelling completes with
// no type and NO. A type not offered is refused with a log line.

#include "platform/core/OBValue.h"
#include "platform/ui/UXViewController.h"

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
    // The built-in types less the excluded ones.
    std::vector<std::string> offeredActivityTypes() const;
    void setCompletionWithItemsHandler(Completion completion) { _completion = std::move(completion); }

    // False when the type is not offered or an activity was already chosen.
    bool chooseActivityType(const std::string& type);
    void cancel();
    // What the chosen activity was given: items per source (plain items as they are) and the subject.
    const OBArray& sharedItems() const noexcept { return _shared; }
    const std::string& sharedSubject() const noexcept { return _subject; }
    const std::string& chosenActivityType() const noexcept { return _chosenType; }

    static void obRegister(OBRegistry&);

protected:
    UXActivityViewController() = default;
    friend class UXViewController;

private:
    void finish(const std::string& type, bool completed);
    OBArray _items, _activities, _placeholders, _shared;
    std::vector<std::string> _excluded;
    std::string _subject, _chosenType;
    Completion _completion;
    bool _done = false;
};
