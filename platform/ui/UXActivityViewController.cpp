#include "platform/ui/UXActivityViewController.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXActivity.h"
#include "platform/ui/UXActivityItemSource.h"

#include <algorithm>

OB_REGISTERS(UXActivityViewController);

namespace {

UXActivityItemSource* sourceOf(const OBValue& item) { return dynamic_cast<UXActivityItemSource*>(item.object().get()); }

}  // namespace

const std::vector<std::string>& UXActivityViewController::builtInActivityTypes() {
    static const std::vector<std::string> types = {
        "com.orivane.Panekit.activity.PostToFacebook",  "com.orivane.Panekit.activity.PostToTwitter",
        "com.orivane.Panekit.activity.PostToWeibo",     "com.orivane.Panekit.activity.Message",
        "com.orivane.Panekit.activity.Mail",            "com.orivane.Panekit.activity.Print",
        "com.orivane.Panekit.activity.CopyToPasteboard", "com.orivane.Panekit.activity.AssignToContact",
        "com.orivane.Panekit.activity.SaveToCameraRoll", "com.orivane.Panekit.activity.AddToReadingList",
        "com.orivane.Panekit.activity.PostToFlickr",    "com.orivane.Panekit.activity.PostToVimeo",
        "com.orivane.Panekit.activity.TencentWeibo",    "com.orivane.Panekit.activity.Nearshare",
    };
    return types;
}

Ref<UXActivityViewController> UXActivityViewController::makeWithActivityItems_applicationActivities(OBArray items,
                                                                                                 OBArray activities) {
    Ref<UXActivityViewController> c = makeController<UXActivityViewController>();
    c->setUpWithActivityItems_applicationActivities(std::move(items), std::move(activities));
    return c;
}

void UXActivityViewController::setUpWithActivityItems_applicationActivities(OBArray items, OBArray activities) {
    _items = std::move(items);
    _activities = std::move(activities);
    _placeholders.clear();
    for (const OBValue& item : _items) {
        UXActivityItemSource* source = sourceOf(item);
        _placeholders.push_back(source ? source->activityViewControllerPlaceholderItem(this) : item);
    }
}

std::vector<std::string> UXActivityViewController::offeredActivityTypes() const {
    std::vector<std::string> offered;
    for (const std::string& t : builtInActivityTypes())
        if (std::find(_excluded.begin(), _excluded.end(), t) == _excluded.end()) offered.push_back(t);
    for (const OBValue& v : _activities)
        if (Ref<UXActivity> a = v.objectAs<UXActivity>(); a && a->canPerformWithActivityItems(_placeholders))
            offered.push_back(a->activityType());
    return offered;
}

UXActivity* UXActivityViewController::applicationActivityOfType(const std::string& type) const {
    for (const OBValue& v : _activities)
        if (Ref<UXActivity> a = v.objectAs<UXActivity>(); a && a->activityType() == type) return a.get();
    return nullptr;
}

void UXActivityViewController::gatherItems(const std::string& type) {
    static const OBSel subject = obSel("activityViewController:subjectForActivityType:");
    _shared.clear();
    for (const OBValue& item : _items) {
        UXActivityItemSource* source = sourceOf(item);
        OBValue given = source ? source->activityViewController_itemForActivityType(this, type) : item;
        if (!given.isNull()) _shared.push_back(given);
        if (source && _subject.empty() && obRespondsToSelector(item.object().get(), subject))
            _subject = source->activityViewController_subjectForActivityType(this, type);
    }
}

bool UXActivityViewController::chooseActivityType(const std::string& type) {
    std::vector<std::string> offered = offeredActivityTypes();
    if (_done || !_chosenType.empty() || std::find(offered.begin(), offered.end(), type) == offered.end()) {
        OBLog::logWithSubsystem_category("com.orivane.toolkit", "sharing")
            ->error("UXActivityViewController: %s is not offered", type.c_str());
        return false;
    }
    gatherItems(type);
    _chosenType = type;
    if (UXActivity* activity = applicationActivityOfType(type)) runApplicationActivity(activity);
    else finish(type, true);
    return true;
}

void UXActivityViewController::runApplicationActivity(UXActivity* activity) {
    _chosenActivity = activity;
    activity->setSheet(this);
    activity->prepareWithActivityItems(_shared);
    Ref<UXViewController> screen(activity->activityViewController());
    if (!screen) return activity->performActivity();
    _activityScreen = screen;
    Ref<UXViewController> presenter(presentingViewController());
    if (!presenter) return;
    dismissViewControllerAnimated_completion(true, [presenter, screen] {
        presenter->presentViewController_animated_completion(screen.get(), true);
    });
}

void UXActivityViewController::activityDidFinish(UXActivity* activity, bool completed) {
    if (_done || activity != _chosenActivity.get()) return;
    finish(_chosenType, completed);
}

void UXActivityViewController::cancel() {
    if (!_done) finish({}, false);
}

void UXActivityViewController::finish(const std::string& type, bool completed) {
    _done = true;
    Ref<UXActivityViewController> keep(this);
    auto tell = [keep, type, completed] {
        keep->_chosenActivity = nullptr;
        keep->_activityScreen = nullptr;
        if (keep->_completion) keep->_completion(type, completed, {}, nullptr);
    };
    // Whichever shows goes first: the activity's screen, else the sheet.
    UXViewController* showing = _activityScreen && _activityScreen->presentingViewController() ? _activityScreen.get()
                                : presentingViewController()                               ? this
                                                                                           : nullptr;
    if (showing) showing->dismissViewControllerAnimated_completion(true, tell);
    else tell();
}

void UXActivityViewController::obRegister(OBRegistry& r) {
    r.def<UXActivityViewController, UXViewController>("UXActivityViewController")
        .exposed("activityItems", &UXActivityViewController::activityItems)
        .property("excludedActivityTypes", &UXActivityViewController::excludedActivityTypes,
                  &UXActivityViewController::setExcludedActivityTypes)
        .exposed("applicationActivities", &UXActivityViewController::applicationActivities)
        .exposed("setCompletionWithItemsHandler:", &UXActivityViewController::setCompletionWithItemsHandler);
    r.protocol("UXActivityItemSource")
        .required<OBValue(UXActivityViewController*)>("activityViewControllerPlaceholderItem:")
        .required<OBValue(UXActivityViewController*, const std::string&)>("activityViewController:itemForActivityType:")
        .optional<std::string(UXActivityViewController*, const std::string&)>("activityViewController:subjectForActivityType:");
}
