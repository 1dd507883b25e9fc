/*
 * Paints the dictionary's inner screens in the current theme by exchanging five of their methods
 * with replacements. Each replacement is registered on the root object, and the install function
 * swaps it with the screen's own method once the class is known. A replacement first sends its own
 * selector, which after the exchange runs the original, and then paints if a theme is current. The
 * theme is read anew at each call, so the hooks can stay installed for good and do nothing to a
 * plain dictionary.
 */
#include "OBObject+FLRLSwizzle.h"

#include "FLThemedReferenceLibraryViewController.h"

#include "app/mediacore/themes/VXTheme.h"
#include "app/reader/shell/services/OBObject+FLSwizzle.h"

#include "platform/core/OBClass.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/draw/GFImage.h"
#include "platform/ui/UXButton.h"
#include "platform/ui/UXColor.h"
#include "platform/ui/UXImage.h"
#include "platform/ui/UXLabel.h"
#include "platform/ui/UXLayer.h"
#include "platform/ui/UXLayerFilter.h"
#include "platform/ui/UXScrollView.h"
#include "platform/ui/UXTableView.h"
#include "platform/ui/UXTableViewCell.h"
#include "platform/ui/UXTextView.h"
#include "platform/ui/UXViewController.h"
#include "platform/web/view/UXWebView.h"

#include <array>
#include <cstdio>
#include <mutex>
#include <set>

OB_REGISTERS_FN(flrlRegisterSwizzle);

namespace {

// One exchange: the class by its registered name, the selector of the screen's own method, and the
// selector under which the replacement is registered.
struct Hook {
    std::string_view className, original, replacement;
};

// The order matters: the functions below and the registration pick their entry by index, so a
// moved or inserted row must be followed by new indexes there. Entry 3, for example, is the
// row-making method that remoteDictionaryCell stands in for.
constexpr std::array<Hook, 5> kHooks = {{
    {"_UXShortDefinitionView", "initWithFrame:", "flrl_UXShortDefinitionView_initWithFrame:"},
    {"_UXLongDefinitionViewController", "viewDidLoad", "flrl_UXLongDefinitionViewController_viewDidLoad"},
    {"_UXRemoteDictionaryViewController", "initWithStyle:", "flrl_UXRemoteDictionaryViewController_initWithStyle:"},
    {"_UXRemoteDictionaryViewController", "tableView:cellForRowAtIndexPath:",
     "flrl_UXRemoteDictionaryViewController_tableView:cellForRowAtIndexPath:"},
    {"_UXNoDefinitionViewController", "viewDidLoad", "flrl_UXNoDefinitionViewController_viewDidLoad"},
}};

// Null while no themed dictionary shows. The two colour helpers below use the result unchecked, so
// their callers test theme() first.
VXTheme* theme() { return FLThemedReferenceLibraryViewController::currentTheme(); }

Ref<UXColor> background() { return theme()->dictionaryBackgroundColor(); }
Ref<UXColor> foreground() { return theme()->dictionaryForegroundColor(); }

// A 1 × 1 clear image, drawn once.
Ref<UXImage> clearPixel() {
    // Kept in a static, so all the buttons share one image.
    static Ref<UXImage> pixel = [] {
        const uint8_t clear[4] = {0, 0, 0, 0};
        return UXImage::imageWithGFImage(GFImage::makeWithPixels(1, 1, GFBitmapFormat::RGBA, clear, 4));
    }();
    return pixel;
}

void setBackgroundOfKey(OBObject* owner, std::string_view key) {
    // A key whose value is not a view is passed over without a word.
    if (auto* view = dynamic_cast<UXView*>(obValueForKey(owner, key).objectPointer())) view->setBackgroundColor(background());
}

// The replacement reaches the screen's own code through its own name, exchanged with the original.
void shortDefinitionInitWithFrame(OBObject* self, OBSel, GFRect frame) {
    // After the exchange "initWithFrame:" leads here and the replacement's name leads to the
    // original. Sending "initWithFrame:" from this place would call this function again without
    // end.
    obSend<void>(self, obSel(kHooks[0].replacement), frame);
    // The text view is painted after the original initialiser has run, since that is what sets it
    // up.
    if (theme()) setBackgroundOfKey(self, "_definitionTextView");
}

void longDefinitionViewDidLoad(OBObject* self, OBSel) {
    obSend<void>(self, obSel(kHooks[1].replacement));
    auto* controller = dynamic_cast<UXViewController*>(self);
    // The test comes after the original call, so a plain screen still loads in full and merely
    // skips the painting.
    if (!theme() || !controller) return;
    // Our toolkit's page shows the definition in a text view; a page drawn by the web engine styles its sheet.
    if (auto* text = dynamic_cast<UXTextView*>(obValueForKey(self, "_definitionTextView").objectPointer())) {
        text->setBackgroundColor(background());
        text->setTextColor(foreground());
    }
    auto* web = dynamic_cast<UXWebView*>(flrlFirstSubviewOfClass(controller->view(), obClassOf<UXWebView>()));
    if (!web) return;
    web->setBackgroundColor(background());
    // The web view's scroller has a background of its own, which takes the same colour so that no
    // other shade shows around the page.
    if (UXScrollView* scroller = web->scroller()) scroller->setBackgroundColor(background());
    web->setUserStyleSheet(flrlDefinitionStyleSheet(theme()->dictionaryBackgroundCSSColor(), theme()->dictionaryForegroundCSSColor(),
                                                    theme()->dictionarySeparatorLineCSSColor()));
}

void remoteDictionaryInitWithStyle(OBObject* self, OBSel, int64_t style) {
    obSend<void>(self, obSel(kHooks[2].replacement), style);
    // The table is reached by key, as this function knows the screen only as a plain object.
    if (theme()) setBackgroundOfKey(self, "tableView");
}

// Every pixel of the accessory in the foreground colour, as a monochrome filter at full amount.
Ref<UXLayerFilter> foregroundFilter() {
    Ref<UXLayerFilter> filter = UXLayerFilter::filterWithType(std::string(UXFilterVibrantLight));
    filter->setInput_forKey(OBValue(Ref<OBObject>(foreground())), "inputColor0");
    filter->setInput_forKey(OBValue(Ref<OBObject>(foreground())), "inputColor1");
    return filter;
}

void styleDictionaryCell(UXTableViewCell* cell) {
    cell->setBackgroundColor(background());
    if (UXLabel* text = cell->textLabel()) text->setTextColor(foreground());
    if (UXLabel* detail = cell->detailTextLabel()) detail->setTextColor(foreground());
    UXView* accessory = cell->accessoryView();
    // A row without an accessory is finished at this point.
    if (!accessory) return;
    if (auto* button = dynamic_cast<UXButton*>(accessory)) {
        for (uint64_t state : {uint64_t(UXControlStateNormal), uint64_t(UXControlStateHighlighted)})
            button->setTitleColor_forState(foreground(), state);
        // Only a system button with no background picture for its normal state gets the clear
        // pixel; a button that brings its own picture keeps it.
        if (button->buttonType() == UXButtonTypeSystem && !button->backgroundImageForState(UXControlStateNormal))
            for (uint64_t state : {uint64_t(UXControlStateNormal), uint64_t(UXControlStateHighlighted), uint64_t(UXControlStateDisabled)})
                button->setBackgroundImage_forState(clearPixel(), state);
    }
    accessory->setBackgroundColor(UXColor::clearColor());
    // The list of filters is replaced, not added to, so a row that is used again and styled again
    // still has one filter.
    accessory->layer()->setFilters(OBValue(OBArray{OBValue(Ref<OBObject>(foregroundFilter()))}));
}

Ref<UXTableViewCell> remoteDictionaryCell(OBObject* self, OBSel, UXTableView* table, OBIndexPath* path) {
    Ref<UXTableViewCell> cell = obSend<Ref<UXTableViewCell>>(self, obSel(kHooks[3].replacement), table, path);
    // Styling runs each time the table asks for a row, so reused rows are painted like new ones.
    if (theme() && cell) styleDictionaryCell(cell.get());
    return cell;
}

void noDefinitionViewDidLoad(OBObject* self, OBSel) {
    obSend<void>(self, obSel(kHooks[4].replacement));
    auto* controller = dynamic_cast<UXViewController*>(self);
    if (!theme() || !controller) return;
    UXView* root = controller->view();
    // The class is asked for by name at each load, and if it is not registered the step is
    // skipped.
    if (OBClass* unavailable = obClassNamed("_UXContentUnavailableView"))
        if (UXView* view = flrlFirstSubviewOfClass(root, unavailable)) {
            view->setBackgroundColor(background());
            // Laid out at once so that a label the view adds during layout is there for the search
            // below.
            view->layoutIfNeeded();
        }
    if (auto* label = dynamic_cast<UXLabel*>(flrlFirstSubviewOfClass(root, obClassOf<UXLabel>()))) label->setTextColor(foreground());
}

}  // namespace

void flrlRegisterSwizzle(OBRegistry& r) {
    // Defined on the root class, the replacements can be found from each hooked class by
    // inheritance. Registering them changes no screen; that takes flrl_OBObject_swizzle.
    r.extend<OBObject>()
        .function(kHooks[0].replacement, &shortDefinitionInitWithFrame)
        .function(kHooks[1].replacement, &longDefinitionViewDidLoad)
        .function(kHooks[2].replacement, &remoteDictionaryInitWithStyle)
        .function(kHooks[3].replacement, &remoteDictionaryCell)
        .function(kHooks[4].replacement, &noDefinitionViewDidLoad)
        .classMethod("flrl_OBObject_swizzle", +[] { return int64_t(flrl_OBObject_swizzle()); });
}

UXView* flrlFirstSubviewOfClass(UXView* root, const OBClass* cls) {
    if (!root || !cls) return nullptr;
    // Two passes: the whole row of direct children is tried before any of them is entered. The
    // root itself is not tested, and the pointer returned is not an owning one, so the view lives
    // only as long as its tree holds it.
    for (const Ref<UXView>& child : root->subviews())
        if (obIsKindOfClass(child.get(), cls)) return child.get();
    for (const Ref<UXView>& child : root->subviews())
        if (UXView* found = flrlFirstSubviewOfClass(child.get(), cls)) return found;
    return nullptr;
}

// With "#000", "#fff" and "#888" the first rule reads "* { background-color: #000 !important;
// color: #fff !important; }" and the second draws the line under the etymology and sub-entry
// labels in #888. The values are put in as they come, so they must be valid CSS colours.
std::string flrlDefinitionStyleSheet(std::string_view background, std::string_view foreground, std::string_view separator) {
    std::string css = "* { background-color: ";
    css.append(background).append(" !important; color: ").append(foreground).append(" !important; }\n");
    css.append("span.etym > span.gp.ty_label.tg_etym, span.subEntryBlock > span.gp.ty_label.tg_subEntryBlock "
               "{ border-bottom: solid thin ");
    css.append(separator).append(" !important; }");
    return css;
}

int flrl_OBObject_swizzle() {
    // Each hook goes in once per class; a class registered later gets its hooks on the next call.
    static std::mutex lock;
    // The names kept here are views into the constant table, which outlives the set.
    static std::set<std::pair<const OBClass*, std::string_view>> done;
    // Held for the whole loop, because exchanging the same pair twice would put the original back.
    std::lock_guard hold(lock);
    for (const Hook& hook : kHooks) {
        OBClass* cls = obClassNamed(hook.className);
        // A class that is not registered yet is left unrecorded, so a later call tries it again.
        if (!cls || done.count({cls, hook.original})) continue;
        // Recorded only when the exchange succeeded. The answer at the end is the total so far,
        // not the number added by this call.
        if (FLSwizzleInstanceMethods(cls, obSel(hook.original), obSel(hook.replacement))) done.insert({cls, hook.original});
    }
    return int(done.size());
}
