#pragma once
// The application's own share activities (Twitter, Mail, Message, Copy): an
// activity is asked whether it can perform with the items, prepared with them,
// and then either shows its composer or performs; it tells its completion once.
// Subclasses override the virtual members.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/ui/UXViewController.h"

#include <functional>
#include <string>
#include <vector>

class VXActivityController;

class VXActivity : public OBObject {
public:
    using Completion = std::function<void(bool completed)>;

    static Ref<VXActivity> make() { return adopt(new VXActivity()); }

    // The fifteen built-in activity types, in their order.
    static const std::vector<std::string>& activityTypes();

    virtual std::string activityType() { return {}; }
    virtual std::string activityTitle() { return {}; }
    virtual bool canPerformActivityItems(const OBArray&) { return false; }
    virtual void prepareWithActivityItems(const OBArray&) {}
    virtual Ref<UXViewController> activityViewController() { return nullptr; }
    virtual void performActivity() {}
    // Calls the completion, when set, with the flag, and then clears it.
    void activityDidFinish(bool completed);

    const Completion& completion() const noexcept { return _completion; }
    void setCompletion(Completion completion) { _completion = std::move(completion); }
    VXActivityController* activityController() const noexcept { return _activityController; }
    void setActivityController(VXActivityController* controller) { _activityController = controller; }

    static void obRegister(OBRegistry&);

protected:
    VXActivity() = default;
    // Whether some item is a string (or, with urls, a URL).
    static bool hasTextItem(const OBArray& items, bool orURL);
    // The string items, joined with no separator.
    static std::string joinedStrings(const OBArray& items);

private:
    Completion _completion;
    VXActivityController* _activityController = nullptr;  // not retained
};
