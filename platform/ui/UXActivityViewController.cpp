/*
 * Runs one share from set-up to completion. Set-up stores the items and their placeholders; the
 * offered list is worked out from those placeholders whenever it is needed, both to lay out the
 * sheet and to check a choice. Choosing gathers the real items, then either finishes at once for a
 * built-in type or hands over to the application activity, which reports back through
 * activityDidFinish. Both of these and cancel end in finish, which sets _done, and that flag turns
 * away later choices, reports and cancels.
 */
#include "platform/ui/UXActivityViewController.h"

#include "platform/core/OBLog.h"
#include "platform/core/OBRuntime.h"
#include "platform/ui/UXActivity.h"
#include "platform/ui/UXActivityItemSource.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXFont.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXPresentationController.h"
#include "platform/ui/UXScreen.h"

#include <algorithm>

OB_REGISTERS(UXActivityViewController);

namespace {

// An item is a source when its object also derives from UXActivityItemSource. The cast gives null
// for the others, which callers then treat as plain items. The pointer is borrowed and is good
// only while the item holds its object.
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
    // This style leaves the presenter's view in place underneath, which the half-transparent root
    // built in impl_loadView relies on.
    setModalPresentationStyle(UXModalPresentationStyleOverFullScreen);
    _items = std::move(items);
    _activities = std::move(activities);
    _placeholders.clear();
    // Placeholders keep one entry per item, in the same order. The items are stored before the
    // sources are asked, so a source that reads activityItems from its callback sees the full
    // list.
    for (const OBValue& item : _items) {
        UXActivityItemSource* source = sourceOf(item);
        _placeholders.push_back(source ? source->activityViewControllerPlaceholderItem(this) : item);
    }
}

// Computed afresh on each call, so a change to the exclusions or in an activity's answer takes
// effect at the next one. Exclusions filter only the built-in types; application activities are
// filtered by their own canPerformWithActivityItems. Entries that are not a UXActivity are
// skipped.
std::vector<std::string> UXActivityViewController::offeredActivityTypes() const {
    std::vector<std::string> offered;
    for (const std::string& t : builtInActivityTypes())
        if (std::find(_excluded.begin(), _excluded.end(), t) == _excluded.end()) offered.push_back(t);
    for (const OBValue& v : _activities)
        if (Ref<UXActivity> a = v.objectAs<UXActivity>(); a && a->canPerformWithActivityItems(_placeholders))
            offered.push_back(a->activityType());
    return offered;
}

// The first activity with the type wins, so two that share a type cannot both be reached. The
// returned pointer is not owning; _activities keeps the object alive.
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
        // Null answers are dropped, so _shared can be shorter than _items and its positions need
        // not match.
        if (!given.isNull()) _shared.push_back(given);
        // The first non-empty subject is kept and later sources are not asked: answers of "",
        // "Trip" and "Notes" would leave "Trip" with the third never called. The method is
        // optional, hence the check that the object responds to it.
        if (source && _subject.empty() && obRespondsToSelector(item.object().get(), subject))
            _subject = source->activityViewController_subjectForActivityType(this, type);
    }
}

bool UXActivityViewController::chooseActivityType(const std::string& type) {
    std::vector<std::string> offered = offeredActivityTypes();
    // A non-empty _chosenType marks that a choice was already made, and _done covers a sheet that
    // was cancelled first. Both are refused with the same log line as a type that is not offered.
    if (_done || !_chosenType.empty() || std::find(offered.begin(), offered.end(), type) == offered.end()) {
        OBLog::logWithSubsystem_category("com.orivane.toolkit", "sharing")
            ->error("UXActivityViewController: %s is not offered", type.c_str());
        return false;
    }
    gatherItems(type);
    // Set before anything runs, because an activity may finish inside performActivity and
    // activityDidFinish passes this type on to the completion.
    _chosenType = type;
    // Application activities are looked up first, so one that reuses a built-in type's name is run
    // in its place. Any other built-in type completes straight away with YES.
    if (UXActivity* activity = applicationActivityOfType(type)) runApplicationActivity(activity);
    else finish(type, true);
    return true;
}

void UXActivityViewController::runApplicationActivity(UXActivity* activity) {
    // The activity is retained and linked to the sheet before any of its own code runs; otherwise
    // an immediate activityDidFinish would find no sheet, or would not match _chosenActivity and
    // be ignored.
    _chosenActivity = activity;
    activity->setSheet(this);
    activity->prepareWithActivityItems(_shared);
    Ref<UXViewController> screen(activity->activityViewController());
    if (!screen) return activity->performActivity();
    // Recorded before the sheet goes, so that finish can later tell whether this screen is the one
    // showing.
    _activityScreen = screen;
    // Taken now because the sheet has no presenter once it is dismissed. The completion holds
    // references to both controllers, and it presents the screen only after the sheet has gone,
    // since the presenter shows one controller at a time.
    Ref<UXViewController> presenter(presentingViewController());
    if (!presenter) return;
    dismissViewControllerAnimated_completion(true, [presenter, screen] {
        presenter->presentViewController_animated_completion(screen.get(), true);
    });
}

void UXActivityViewController::activityDidFinish(UXActivity* activity, bool completed) {
    // Reports from an activity that was not chosen, or that arrive after a cancel, are ignored.
    if (_done || activity != _chosenActivity.get()) return;
    finish(_chosenType, completed);
}

// Also works while an application activity is running: finish then dismisses that activity's
// screen if it is showing, and the completion gets an empty type and NO.
void UXActivityViewController::cancel() {
    if (!_done) finish({}, false);
}

void UXActivityViewController::finish(const std::string& type, bool completed) {
    // Set before the dismissal starts, so a call that arrives while it is under way cannot finish
    // the share a second time.
    _done = true;
    // The dismissal may release the last outside reference to the sheet, so the closure carries
    // its own. It also copies the type, since it can run after this call has returned.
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
    // With nothing on screen the completion runs before this call returns, so chooseActivityType
    // and cancel may call the handler synchronously.
    if (showing) showing->dismissViewControllerAnimated_completion(true, tell);
    else tell();
}

// Built-in names map through the table, and anything else falls back to the part after its last
// dot: "com.example.Pin" gives "Pin", and a type without a dot is shown whole.
std::string UXActivityViewController::titleForActivityType(const std::string& type) {
    static const std::vector<std::pair<std::string_view, std::string_view>> titles = {
        {"PostToFacebook", "Facebook"}, {"PostToTwitter", "Twitter"},    {"PostToWeibo", "Weibo"},
        {"Message", "Message"},         {"Mail", "Mail"},                {"Print", "Print"},
        {"CopyToPasteboard", "Copy"},   {"AssignToContact", "Contact"},  {"SaveToCameraRoll", "Save Image"},
        {"AddToReadingList", "Reading List"}, {"PostToFlickr", "Flickr"}, {"PostToVimeo", "Vimeo"},
        {"TencentWeibo", "Tencent Weibo"}, {"Nearshare", "Nearshare"}, {"OpenInFolians", "Open in Folians"},
    };
    constexpr std::string_view prefix = "com.orivane.Panekit.activity.";
    // Searching backwards from position 0 can match only at the start, so this tests for the
    // prefix.
    if (type.rfind(prefix, 0) == 0)
        for (const auto& [name, title] : titles)
            if (type.substr(prefix.size()) == name) return std::string(title);
    size_t dot = type.rfind('.');
    return dot == std::string::npos ? type : type.substr(dot + 1);
}

// Lays the sheet out once from the screen's bounds and the types offered at that moment;
// exclusions set after the view has loaded do not change its tiles.
void UXActivityViewController::impl_loadView() {
    constexpr GFFloat kMargin = 8, kTile = 60, kCell = 76, kRow = 96, kCancel = 56, kCorner = 13;
    GFRect screen = UXScreen::mainScreen()->bounds();
    Ref<UXView> root = UXView::make(screen);
    root->setAutoresizingMask(UXViewAutoresizingFlexibleWidth | UXViewAutoresizingFlexibleHeight);
    root->setBackgroundColor(UXColor::colorWithWhite_alpha(0, 0.4));
    std::vector<std::string> offered = offeredActivityTypes();
    const GFFloat width = screen.size.width - 2 * kMargin;
    // At least one column, which also keeps the divisions by perRow below valid on a very narrow
    // screen.
    const size_t perRow = std::max<size_t>(1, size_t(width / kCell));
    // Rounds up, and keeps one row's height even when nothing is offered. On a screen 320 wide the
    // width is 304, giving 4 columns; 14 types then need 4 rows and a panel 400 high.
    const size_t rows = std::max<size_t>(1, (offered.size() + perRow - 1) / perRow);
    const GFFloat panelHeight = GFFloat(rows) * kRow + 16;
    const GFFloat bottom = screen.size.height - kMargin - kCancel;
    // A flexible top margin keeps the distance to the bottom edge fixed when the root is resized,
    // while the width follows it.
    const uint64_t stickToBottom = UXViewAutoresizingFlexibleTopMargin | UXViewAutoresizingFlexibleWidth;

    Ref<UXView> panel = UXView::make({{kMargin, bottom - kMargin - panelHeight}, {width, panelHeight}});
    panel->setBackgroundColor(UXColor::colorWithWhite_alpha(0.97, 1));
    panel->layer()->setCornerRadius(kCorner);
    panel->setAutoresizingMask(stickToBottom);
    for (size_t i = 0; i < offered.size(); ++i) {
        // Cells fill left to right, then down: with 4 columns, index 5 lands in column 1 of row 1,
        // at x 84 and y 108. The tile is centred in its cell, 8 points in from each side.
        GFFloat x = 8 + GFFloat(i % perRow) * kCell, y = 12 + GFFloat(i / perRow) * kRow;
        Ref<UXView> tile = UXView::make({{x + (kCell - kTile) / 2, y}, {kTile, kTile}});
        // A tile colour of its own per activity, so the sheet reads at a glance.
        uint32_t mix = 0;
        // Hashes the type's bytes, so a type has the same colour each time the sheet is built,
        // though two types may share one. Unsigned overflow simply wraps, and the remainder below
        // keeps the hue under 1.
        for (unsigned char c : offered[i]) mix = mix * 31 + c;
        GFFloat hue = GFFloat(mix % 360) / 360;
        tile->setBackgroundColor(UXColor::colorWithHue_saturation_brightness_alpha(hue, 0.55, 0.85, 1));
        tile->layer()->setCornerRadius(14);
        panel->addSubview(tile.get());
        // The label spans the whole cell, not just the tile, which gives longer titles 16 more
        // points.
        Ref<UXLabel> label = UXLabel::make({{x, y + kTile + 4}, {kCell, 16}});
        label->setText(titleForActivityType(offered[i]));
        label->setFont(UXFont::systemFontOfSize(11));
        label->setTextAlignment(UXTextAlignmentCenter);
        panel->addSubview(label.get());
    }
    root->addSubview(panel.get());

    Ref<UXView> cancelRow = UXView::make({{kMargin, bottom}, {width, kCancel - 4}});
    cancelRow->setBackgroundColor(UXColor::whiteColor());
    cancelRow->layer()->setCornerRadius(kCorner);
    cancelRow->setAutoresizingMask(stickToBottom);
    // Uses the row's bounds, not its frame, because the label is placed in the row's own
    // coordinates.
    Ref<UXLabel> cancel = UXLabel::make(cancelRow->bounds());
    cancel->setText("Cancel");
    cancel->setFont(UXFont::boldSystemFontOfSize(18));
    cancel->setTextColor(UXColor::colorWithRed_green_blue_alpha(0, 0.48, 1, 1));
    cancel->setTextAlignment(UXTextAlignmentCenter);
    cancelRow->addSubview(cancel.get());
    root->addSubview(cancelRow.get());
    setView(root.get());
}

void UXActivityViewController::obRegister(OBRegistry& r) {
    r.def<UXActivityViewController, UXViewController>("UXActivityViewController")
        .dispatched("loadView", &UXActivityViewController::impl_loadView)
        .exposed("activityItems", &UXActivityViewController::activityItems)
        .property("excludedActivityTypes", &UXActivityViewController::excludedActivityTypes,
                  &UXActivityViewController::setExcludedActivityTypes)
        .exposed("applicationActivities", &UXActivityViewController::applicationActivities)
        .exposed("setCompletionWithItemsHandler:", &UXActivityViewController::setCompletionWithItemsHandler);
    // Describes the item source's selectors to the runtime. The subject is declared optional here,
    // which is why gatherItems checks for it before asking.
    r.protocol("UXActivityItemSource")
        .required<OBValue(UXActivityViewController*)>("activityViewControllerPlaceholderItem:")
        .required<OBValue(UXActivityViewController*, const std::string&)>("activityViewController:itemForActivityType:")
        .optional<std::string(UXActivityViewController*, const std::string&)>("activityViewController:subjectForActivityType:");
}
