/*
 * Creates the single shared controller, loads accessibility support through it and serves the
 * categories from it. C++ callers use public methods that send a selector, so a subclass can
 * answer in place of the impl_ default; loading gathers category names, installs them and then
 * starts keyboard tracking. Focus, keyboard, first-element and quick speak state is attached to
 * the controller under static keys, and the free functions reach the controller through
 * sharedInstance. Quick speak has its own load call, which must succeed before isQuickSpeakEnabled
 * can answer true.
 */
#include "app/accessibility/engine/RVAccessibility.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityTimer.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "app/accessibility/engine/RVAccessibilityValidationLists.h"
#include "platform/core/OBBundle.h"
#include "platform/core/OBNotification.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRegularExpression.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/dispatch/OBDispatchQueue.h"
#include "platform/dispatch/OBThread.h"
#include "platform/system/PSDevice.h"
#include "platform/ui/UXKeyboard.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityAttributedString.h"
#include "platform/ui/accessibility/UXAccessibilityStatus.h"

#include <algorithm>
#include <mutex>

namespace {

// Keys for values attached to the controller. The address identifies the value and the zero is
// never read, so each key must stay a separate variable: two uses of one address would overwrite
// each other.
const char kQuickSpeakLoaded = 0, kFakeSpeaking = 0, kKeyboardVisible = 0, kKeyboardFrame = 0, kFocused = 0;
// Used in pairs by holdFirstElement: the element key holds what is kept, the count key holds how
// many of its timers are still to fire.
const char kScreenChangeElement = 0, kScreenChangeCount = 0, kPageTurnElement = 0, kPageTurnCount = 0;

// The engine's categories; those of later rows are skipped with the install report until they land.
const char* const kCategoryNames[] = {
    "RVDRepAccessibility", "RVDCanvasAccessibility", "RVDCanvasViewAccessibility",
    "RVDInteractiveCanvasControllerAccessibility", "RVDEditorControllerAccessibility", "RVDKnobAccessibility",
    "RVDKnobTrackerAccessibility", "RVDLayoutAccessibility", "RVDLayoutGeometryAccessibility",
    "RVDInfoGeometryAccessibility", "RVDMovieKnobAccessibility", "RVDShapeLayoutAccessibility",
    "RVDAudioRepAccessibility", "RVDContainerRepAccessibility", "RVDDrawableInfoAccessibility",
    "RVDImageInfoAccessibility", "RVDImageRepAccessibility", "RVDMovieInfoAccessibility",
    "RVDMovieRepAccessibility", "RVDShapeInfoAccessibility", "RVDShapeRepAccessibility", "RVWPRepAccessibility",
    "RVWPEditingControllerAccessibility", "RVWPInteractiveCanvasControllerAccessibility",
    "RVWPSelectionAccessibility", "RVWPEditMenuControllerAccessibility", "RVWPStorageAccessibility",
    "RVWPAttachmentAccessibility", "RVWPFilteredStorageAccessibility", "RVWPFootnoteReferenceAttachmentAccessibility",
    "RVWPHyperlinkFieldAccessibility", "RVWPLayoutAccessibility", "RVWPSmartFieldAccessibility",
    "RVWPStorageBroadcasterAccessibility", "RVWPColumnAccessibility", "RVWPListStyleAccessibility",
    "RVWPParagraphStyleAccessibility", "RVWPShapeInfoAccessibility", "RVWPShapeRepAccessibility",
    "RVTTableRepAccessibility", "RVTCellAccessibility", "RVTCellRegionAccessibility",
    "RVTConfigurationAccessibility", "RVTMasterLayoutAccessibility", "RVTTableSelectionAccessibility",
    "RVTTableStylePresetAccessibility", "RVCALayerAccessibility", "RVUXButtonAccessibility",
    "RVUXLabelAccessibility", "RVUXPageControlAccessibility", "RVUXScrollViewAccessibility",
    "RVUXSliderAccessibility", "RVKAVPlayerControllerAccessibility", "RVKRulerUnitsAccessibility",
    "RVDShadowSwatchAccessibility", "RVUXAccessibilityElementKBKey", "RVUXApplicationAccessibility",
    "RVUXReferenceLibraryViewControllerAccessibility", "RVDAngleGradientAccessibility",
    "RVDBezierPathAccessibility", "RVDBezierPathSourceAccessibility", "RVDBrushStrokeAccessibility",
    "RVDCalloutPathSourceAccessibility", "RVDColorFillAccessibility", "RVDConnectionLinePathSourceAccessibility",
    "RVDContactShadowAccessibility", "RVDCurvedShadowAccessibility", "RVDDropShadowAccessibility",
    "RVDEditableBezierPathSourceAccessibility", "RVDFillAccessibility", "RVDFrameAccessibility",
    "RVDGradientAccessibility", "RVDGradientStopAccessibility", "RVDImageFillAccessibility",
    "RVDMediaStyleAccessibility", "RVDPathSourceAccessibility", "RVDPointPathSourceAccessibility",
    "RVDReflectionAccessibility", "RVDScalarPathSourceAccessibility", "RVDShadowAccessibility",
    "RVDShapeStyleAccessibility", "RVDSmartStrokeAccessibility", "RVDStrokeAccessibility",
    "RVDStrokePatternAccessibility", "RVPDataAccessibility", "RVSPropertySetAccessibility", "RVSStyleAccessibility",
    "RVSThemeAccessibility", "RVUColorAccessibility"};
// Added only while supportsCharts answers true, which is the default, so a subclass without charts
// leaves these out by overriding that one selector.
const char* const kChartCategoryNames[] = {
    "RVCH3DFillAccessibility", "RVCHChartDrawableInfoAccessibility", "RVCHChartInfoAccessibility",
    "RVCHChartRepAccessibility", "RVCHChartSeriesStyleAccessibility", "RVCHChartStylePresetAccessibility",
    "RVCHChartTypeAccessibility"};
// Added only while supportsTableEditing answers true.
const char* const kTableEditingCategoryNames[] = {
    "RVTVynCellEditorViewControllerAccessibility", "RVTNumberCellEditorAccessibility", "RVTTableKnobAccessibility"};
// Added through the optional extras selector and not with the tables above. A subclass that
// overrides that selector decides itself whether these names are in its list.
const char* const kExtraCategoryNames[] = {
    "RVOBObjectAccessibility_Vyn", "RVDVynCanvasViewControllerAccessibility", "RVDTextInputResponderAccessibility",
    "RVWPEquationRepAccessibility", "RVUXCollectionViewCellAccessibility", "RVUXTableViewCellAccessibility",
    "RVUXViewAccessibility", "RVAViewControllerAccessibility", "RVDCheckableTableViewCellAccessibility",
    "RVDDoubleSegmentedControlTableViewCellAccessibility", "RVKPopoverBasedViewControllerAccessibility",
    "RVKSegmentedControlAccessibility", "RVUXInputSetHostViewAccessibility", "RVUXMenuControllerAccessibility",
    "RVUXNavigationItemAccessibility", "RVUXPopoverPresentationControllerAccessibility",
    "RVUXViewControllerAccessibility", "RVUXWindowAccessibility"};

// N is deduced from the array, so a name can be added to a table without keeping a length in step.
template <size_t N>
void append(std::vector<std::string>& to, const char* const (&names)[N]) {
    // Appends after what the caller already collected. Duplicates may arise here;
    // impl_loadAccessibilitySupport removes them before installing.
    to.insert(to.end(), std::begin(names), std::end(names));
}

// Looked up by name on each call, so it depends on obRegister having declared the protocol under
// exactly this spelling.
OBProtocol* extrasProtocol() { return OBRegistry::shared().protocolNamed("RVAccessibilityExtras"); }

// The controller conforms to the extras protocol and answers the selector (checks off).
bool answersExtra(const OBObject* controller, const char* selector) {
    // Used before calling the optional extras, which a controller need not implement. The final
    // true is what sets this apart from the query made when an announcement is posted.
    return rvaxRespondsToSelectorFromExtrasProtocol(controller, obSel(selector), extrasProtocol(), true);
}

// Guards the creation of sharedController, so two threads asking at once get the same instance.
std::mutex sharedLock;
Ref<OBObject> sharedController;

}  // namespace

OB_REGISTERS(RVAccessibility);

// Declares the protocols first and then the class that adopts them. Entries bound to an impl_
// function are the defaults behind the message-sending public methods; the exposed ones bind the
// public C++ method itself.
void RVAccessibility::obRegister(OBRegistry& r) {
    // Required selectors may be sent without asking. The optional ones are checked with
    // answersExtra, or its counterpart in the announcement function, before they are sent.
    r.protocol("RVAccessibilityExtras")
        .required<std::string()>("preferencesDomain")
        .required<bool()>("needsAccessibilityElements")
        .required<bool()>("needsAccessibilityAnnouncements")
        .optional<void()>("performExtraValidation")
        .optional<std::vector<std::string>(std::vector<std::string>)>("addExtraSafeCategoryNamesToCollection:")
        .optional<void()>("loadExtraAccessibilitySupport")
        .optional<void()>("unloadExtraAccessibilitySupport")
        .optional<void(std::string, OBObject*, int32_t)>("handlePostingAnnouncement:sender:priority:");
    // Declares no methods, so conforming promises nothing about specializedClass. That is why
    // sharedInstanceForClass also asks whether the receiver responds to it.
    r.protocol("RVAccessibilitySpecializer");
    // The selector strings here must match those in the obSend calls below, colons included,
    // because a message is matched to its implementation by that text and not by the C++ name.
    r.def<RVAccessibility, OBObject>("RVAccessibility")
        .ivar("accessibilitySupportLoaded", &RVAccessibility::_accessibilitySupportLoaded)
        .dispatched("loadAccessibilitySupport", &RVAccessibility::impl_loadAccessibilitySupport)
        .dispatched("performValidation", &RVAccessibility::impl_performValidation)
        .dispatched("addSafeCategoryNamesToCollection:", &RVAccessibility::impl_addSafeCategoryNamesToCollection)
        .dispatched("supportsCharts", &RVAccessibility::impl_supportsCharts)
        .dispatched("supportsTableEditing", &RVAccessibility::impl_supportsTableEditing)
        .dispatched("supportsAdvancedTextSearchExperience", &RVAccessibility::impl_supportsAdvancedTextSearchExperience)
        .dispatched("preferencesDomain", &RVAccessibility::impl_preferencesDomain)
        .dispatched("needsAccessibilityElements", &RVAccessibility::impl_needsAccessibilityElements)
        .dispatched("needsAccessibilityAnnouncements", &RVAccessibility::impl_needsAccessibilityElements)
        .dispatched("performExtraValidation", &RVAccessibility::impl_performExtraValidation)
        .dispatched("addExtraSafeCategoryNamesToCollection:", &RVAccessibility::impl_addExtraSafeCategoryNamesToCollection)
        .dispatched("loadExtraAccessibilitySupport", &RVAccessibility::impl_loadExtraAccessibilitySupport)
        .dispatched("unloadExtraAccessibilitySupport", &RVAccessibility::impl_unloadExtraAccessibilitySupport)
        .dispatched("handlePostingAnnouncement:sender:priority:", &RVAccessibility::impl_handlePostingAnnouncement)
        .exposed("accessibilitySupportLoaded", &RVAccessibility::accessibilitySupportLoaded)
        .exposed("setAccessibilitySupportLoaded:", &RVAccessibility::setAccessibilitySupportLoaded)
        .exposed("currentlyFocusedElement", &RVAccessibility::currentlyFocusedElement)
        .exposed("_setCurrentlyFocusedElement:", &RVAccessibility::setCurrentlyFocusedElement)
        .exposed("setFirstElementForUpcomingScreenChange:", &RVAccessibility::setFirstElementForUpcomingScreenChange)
        .exposed("_firstElementForUpcomingScreenChange", &RVAccessibility::firstElementForUpcomingScreenChange)
        .exposed("setFirstElementForUpcomingPageTurn:", &RVAccessibility::setFirstElementForUpcomingPageTurn)
        .exposed("_firstElementForUpcomingPageTurn", &RVAccessibility::firstElementForUpcomingPageTurn)
        .exposed("isKeyboardVisible", &RVAccessibility::isKeyboardVisible)
        .exposed("keyboardFrame", &RVAccessibility::keyboardFrame)
        .exposed("loadQuickSpeakSupport", &RVAccessibility::loadQuickSpeakSupport)
        .exposed("isQuickSpeakEnabled", &RVAccessibility::isQuickSpeakEnabled)
        .exposed("_systemVersionIsGreaterOrEqualTo:", &RVAccessibility::systemVersionIsGreaterOrEqualTo)
        .dispatched("canvasViewDescription", &RVAccessibility::impl_canvasViewDescription)
        .exposed("canvasViewHelp", &RVAccessibility::canvasViewHelp)
        .adopts("RVAccessibilityExtras")
        .adopts("RVAccessibilitySpecializer");
    // Sent to a subclass, the receiver is where the specializer's answer must descend from.
    obClassOf<RVAccessibility>()->metaclass()->addMethod(
        obSel("sharedInstance"), obImpFromFunction(+[](OBObject* self, OBSel) {
            return Ref<OBObject>(RVAccessibility::sharedInstanceForClass(static_cast<OBClass*>(self)));
        }));
}

// The first call with a non-null class fixes the class of the controller for good; later calls
// return that instance whatever receiver they pass. A null receiver creates nothing and returns
// the existing controller, or null if there is none yet.
OBObject* RVAccessibility::sharedInstanceForClass(OBClass* receiver) {
    // The lock is held while specializedClass is sent and the instance is made. std::mutex is not
    // recursive, so neither specializedClass nor a controller's constructor may ask for the shared
    // instance.
    std::lock_guard lock(sharedLock);
    if (!sharedController && receiver) {
        OBClass* chosen = receiver;
        static const OBSel specialized = obSel("specializedClass");
        OBProtocol* specializer = OBRegistry::shared().protocolNamed("RVAccessibilitySpecializer");
        // The named class is taken only if it descends from the receiver, so callers can rely on
        // getting the kind they asked for. With no name, or an unrelated class, the receiver
        // itself is instantiated.
        if (specializer && receiver->conformsTo(specializer) && obRespondsToSelector(receiver, specialized))
            if (OBClass* named = obSend<OBClass*>(receiver, specialized); named && named->isSubclassOf(receiver))
                chosen = named;
        sharedController = chosen->makeInstance();
    }
    // A borrowed pointer: sharedController keeps the reference, and nothing here resets it once it
    // is set.
    return sharedController.get();
}

// May create the controller as a side effect. The result is null if the shared object is not an
// RVAccessibility, so callers test it before use.
RVAccessibility* RVAccessibility::sharedInstance() {
    return dynamic_cast<RVAccessibility*>(sharedInstanceForClass(obClassOf<RVAccessibility>()));
}

RVAccessibility::~RVAccessibility() {
    // Unloading takes the keyboard observers out of the notification center, which would otherwise
    // keep their blocks after the controller is gone.
    if (answersExtra(this, "unloadExtraAccessibilitySupport")) unloadExtraAccessibilitySupport();
}

// This and the following wrappers send the selector instead of calling impl_ directly. Calling the
// impl_ function would skip a subclass's own implementation, so code in this class should use the
// wrappers too.
void RVAccessibility::loadAccessibilitySupport() { obSend<void>(this, OB_SEL("loadAccessibilitySupport")); }
void RVAccessibility::performValidation() { obSend<void>(this, OB_SEL("performValidation")); }
std::vector<std::string> RVAccessibility::addSafeCategoryNamesToCollection(std::vector<std::string> c) {
    return obSend<std::vector<std::string>>(this, OB_SEL("addSafeCategoryNamesToCollection:"), std::move(c));
}
bool RVAccessibility::supportsCharts() { return obSend<bool>(this, OB_SEL("supportsCharts")); }
bool RVAccessibility::supportsTableEditing() { return obSend<bool>(this, OB_SEL("supportsTableEditing")); }
bool RVAccessibility::supportsAdvancedTextSearchExperience() {
    return obSend<bool>(this, OB_SEL("supportsAdvancedTextSearchExperience"));
}
std::string RVAccessibility::preferencesDomain() { return obSend<std::string>(this, OB_SEL("preferencesDomain")); }
bool RVAccessibility::needsAccessibilityElements() { return obSend<bool>(this, OB_SEL("needsAccessibilityElements")); }
bool RVAccessibility::needsAccessibilityAnnouncements() {
    return obSend<bool>(this, OB_SEL("needsAccessibilityAnnouncements"));
}
void RVAccessibility::performExtraValidation() { obSend<void>(this, OB_SEL("performExtraValidation")); }
std::vector<std::string> RVAccessibility::addExtraSafeCategoryNamesToCollection(std::vector<std::string> c) {
    return obSend<std::vector<std::string>>(this, OB_SEL("addExtraSafeCategoryNamesToCollection:"), std::move(c));
}
void RVAccessibility::loadExtraAccessibilitySupport() { obSend<void>(this, OB_SEL("loadExtraAccessibilitySupport")); }
void RVAccessibility::unloadExtraAccessibilitySupport() { obSend<void>(this, OB_SEL("unloadExtraAccessibilitySupport")); }
void RVAccessibility::handlePostingAnnouncement(const std::string& announcement, OBObject* sender, int32_t priority) {
    obSend<void>(this, OB_SEL("handlePostingAnnouncement:sender:priority:"), announcement, sender, priority);
}

// Runs in a fixed order: validation, collecting names, installing, then extra support. Extra
// support can therefore count on the install step having run.
void RVAccessibility::impl_loadAccessibilitySupport() {
    // Makes repeated calls harmless. Passing false to setAccessibilitySupportLoaded lets the next
    // call run the whole sequence again.
    if (_accessibilitySupportLoaded) return;
    // Done before any category of this load is installed, so the checks see the classes as they
    // were until then.
    if (RVAccessibilityShouldPerformValidationChecks()) {
        performValidation();
        if (answersExtra(this, "performExtraValidation")) performExtraValidation();
    }
    std::vector<std::string> names = addSafeCategoryNamesToCollection({});
    // The hook receives the names gathered so far and its result replaces them, so an override has
    // to return the names it was given along with its own.
    if (answersExtra(this, "addExtraSafeCategoryNamesToCollection:"))
        names = addExtraSafeCategoryNamesToCollection(std::move(names));
    // std::unique removes only neighbouring duplicates, so the sort has to come first: B, A, B
    // becomes A, B, B and then A, B. It also means that the names are handed over alphabetically
    // and not in table order.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());  // the collection is a set
    RVAccessibilityInstallSafeCategories(names);
    if (answersExtra(this, "loadExtraAccessibilitySupport")) loadExtraAccessibilitySupport();
    // Set last, so code called during loading still reads false from accessibilitySupportLoaded.
    _accessibilitySupportLoaded = true;
}

// The two flags are asked through their selectors, so the checks get the same answers that decide
// which chart and table editing names are collected.
void RVAccessibility::impl_performValidation() {
    RVAccessibilityRunValidationChecks(RVAccessibilityEngineValidationChecks(), supportsCharts(), supportsTableEditing());
}

void RVAccessibility::impl_performExtraValidation() {
    RVAccessibilityRunValidationChecks(RVAccessibilityExtraValidationChecks(), supportsCharts(), supportsTableEditing());
}

// Takes the collection by value and returns it extended, so names passed in are kept ahead of the
// new ones.
std::vector<std::string> RVAccessibility::impl_addSafeCategoryNamesToCollection(std::vector<std::string> c) {
    append(c, kCategoryNames);
    if (supportsCharts()) append(c, kChartCategoryNames);
    if (supportsTableEditing()) append(c, kTableEditingCategoryNames);
    return c;
}

std::vector<std::string> RVAccessibility::impl_addExtraSafeCategoryNamesToCollection(std::vector<std::string> c) {
    append(c, kExtraCategoryNames);
    return c;
}

std::string RVAccessibility::impl_preferencesDomain() { return "com.orivane.Accessibility"; }
bool RVAccessibility::impl_needsAccessibilityElements() { return UXAccessibilityStatus::isScreenReaderRunning(); }

void RVAccessibility::impl_loadExtraAccessibilitySupport() {
    __RVAccessibilitySetAssociatedGFRect(this, &kKeyboardFrame, GFRect{});
    // Loading again while already tracking stops here. Registering twice would overwrite the
    // tokens and leave the first observers impossible to remove.
    if (_trackingKeyboard) return;
    _trackingKeyboard = true;
    // The blocks hold the controller weakly, so the notification center does not keep it alive.
    // Each block locks the reference for the length of its call and does nothing if the controller
    // is gone.
    Weak<RVAccessibility> weak(this);
    OBNotificationCenter* center = OBNotificationCenter::defaultCenter();
    _keyboardTokens[0] = center->addObserverForName_object_queue_usingBlock(
        UXKeyboardDidShowNotification, nullptr, nullptr, [weak](OBNotification* n) {
            if (Ref<RVAccessibility> self = weak.lock())
                self->keyboardWasShown(n->userInfo()[UXKeyboardFrameEndUserInfoKey].template structAs<GFRect>());
        });
    _keyboardTokens[1] = center->addObserverForName_object_queue_usingBlock(
        UXKeyboardWillHideNotification, nullptr, nullptr, [weak](OBNotification*) {
            if (Ref<RVAccessibility> self = weak.lock()) self->keyboardWillBeHidden();
        });
}

// Can be called when nothing was loaded, since empty tokens are skipped. Clearing the tracking
// flag lets a later load register the observers again.
void RVAccessibility::impl_unloadExtraAccessibilitySupport() {
    for (Ref<OBObject>& token : _keyboardTokens) {
        if (token) OBNotificationCenter::defaultCenter()->removeObserver(token.get());
        token = nullptr;
    }
    _trackingKeyboard = false;
    __RVAccessibilitySetAssociatedGFRect(this, &kKeyboardFrame, GFRect{});
}

// Visibility and frame are written together here and in keyboardWillBeHidden, so a hidden keyboard
// leaves an empty frame and not the last one shown. The frame passed in is the one at the end of
// the keyboard's animation.
void RVAccessibility::keyboardWasShown(const GFRect& frame) {
    __RVAccessibilitySetAssociatedBool(this, &kKeyboardVisible, true);
    __RVAccessibilitySetAssociatedGFRect(this, &kKeyboardFrame, frame);
}
void RVAccessibility::keyboardWillBeHidden() {
    __RVAccessibilitySetAssociatedBool(this, &kKeyboardVisible, false);
    __RVAccessibilitySetAssociatedGFRect(this, &kKeyboardFrame, GFRect{});
}
bool RVAccessibility::isKeyboardVisible() const { return __RVAccessibilityGetAssociatedBool(this, &kKeyboardVisible); }
GFRect RVAccessibility::keyboardFrame() const { return __RVAccessibilityGetAssociatedGFRect(this, &kKeyboardFrame); }

// The default poster ignores the sender; it is passed along for overrides that want it.
void RVAccessibility::impl_handlePostingAnnouncement(const std::string& announcement, OBObject*, int32_t priority) {
    // Only reports the wrong thread, and only with validation on. The announcement is still posted
    // below.
    if (RVAccessibilityShouldPerformValidationChecks() && !OBThread::isMainThread())
        RVAccessibilityReportAfterLaunch("Need to post announcements from main thread only.");
    // Priority 5 is what the plain announcement function passes and means no priority attribute.
    // It goes out as a bare string, as does an empty text, which has no characters to carry an
    // attribute.
    if (priority != 5 && !announcement.empty()) {
        Ref<UXAccessibilityAttributedString> spoken = UXAccessibilityAttributedString::make(announcement);
        // The range must be counted in UTF-16 units and not in bytes: "é" takes two bytes in UTF-8
        // but has length 1 here. A byte count would run past the end of such a text.
        spoken->setAttribute(OBValue(int64_t(priority)), std::string(UXAccessibilityTokenAnnouncementPriority),
                             OBRange{0, obUTF16Length(announcement)});
        UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(spoken));
    } else {
        UXAccessibility::postNotification(UXAccessibilityAnnouncementNotification, OBValue(announcement));
    }
}

Ref<OBObject> RVAccessibility::currentlyFocusedElement() const { return __RVAccessibilityGetAssociatedObject(this, &kFocused); }
// Has no timer, unlike the first elements below: the value is replaced by the next call, and null
// clears it.
void RVAccessibility::setCurrentlyFocusedElement(OBObject* element) {
    __RVAccessibilitySetAssociatedObject(this, &kFocused, element);
}

// Keeps an element until 5 seconds after the last change by counting timers instead of cancelling
// them. Set A at 0 s (count 1) and B at 2 s (count 2): the timer at 5 s lowers the count to 1 and
// B stays, the one at 7 s reaches 0 and clears B.
void RVAccessibility::holdFirstElement(OBObject* element, const void* elementKey, const void* countKey) {
    // The same element neither raises the count nor starts a timer, so its time is not extended.
    // Null while nothing is held also ends here.
    if (__RVAccessibilityGetAssociatedObject(this, elementKey).get() == element) return;
    __RVAccessibilitySetAssociatedObject(this, elementKey, element);
    // Raised once for each block scheduled below. The two must stay matched, or the element would
    // be cleared too early or never.
    __RVAccessibilitySetAssociatedUnsignedInteger(this, countKey,
                                                  __RVAccessibilityGetAssociatedUnsignedInteger(this, countKey) + 1);
    Weak<RVAccessibility> weak(this);
    // The keys are captured as plain pointers, which is fine for a delayed block because they
    // point to constants that live as long as the program.
    obDispatchAfterSeconds(5.0, obDispatchGetMainQueue(), [weak, elementKey, countKey] {
        Ref<RVAccessibility> self = weak.lock();
        if (!self) return;
        uint64_t count = __RVAccessibilityGetAssociatedUnsignedInteger(self.get(), countKey);
        // The count is unsigned, so lowering it from 0 would wrap to a huge value and the element
        // would then not be cleared.
        if (count == 0) return;
        __RVAccessibilitySetAssociatedUnsignedInteger(self.get(), countKey, --count);
        if (count == 0) __RVAccessibilitySetAssociatedObject(self.get(), elementKey, nullptr);
    });
}

void RVAccessibility::setFirstElementForUpcomingScreenChange(OBObject* element) {
    holdFirstElement(element, &kScreenChangeElement, &kScreenChangeCount);
}
Ref<OBObject> RVAccessibility::firstElementForUpcomingScreenChange() const {
    return __RVAccessibilityGetAssociatedObject(this, &kScreenChangeElement);
}
void RVAccessibility::setFirstElementForUpcomingPageTurn(OBObject* element) {
    holdFirstElement(element, &kPageTurnElement, &kPageTurnCount);
}
Ref<OBObject> RVAccessibility::firstElementForUpcomingPageTurn() const {
    return __RVAccessibilityGetAssociatedObject(this, &kPageTurnElement);
}

// If AXQuickSpeak is not registered yet, this returns without setting the flag, so a later call
// can try again. Once the flag is set, the category is not installed a second time.
void RVAccessibility::loadQuickSpeakSupport() {
    if (__RVAccessibilityGetAssociatedBool(this, &kQuickSpeakLoaded) || !OBRegistry::shared().classNamed("AXQuickSpeak"))
        return;
    __RVAccessibilitySetAssociatedBool(this, &kQuickSpeakLoaded, true);
    __RVAccessibilityValidateInstanceMethod("AXQuickSpeak", "isSpeaking");
    RVAccessibilityInstallSafeCategory("RVAXQuickSpeak");
}

// Answers false until loadQuickSpeakSupport has succeeded, because without the installed category
// the faked speaking state would have no effect on the question asked below.
bool RVAccessibility::isQuickSpeakEnabled() {
    if (!__RVAccessibilityGetAssociatedBool(this, &kQuickSpeakLoaded)) return false;
    // The earlier value is put back instead of plain false, so a call nested inside another does
    // not end the outer one's faking.
    const bool remembered = __RVAccessibilityGetAssociatedBool(this, &kFakeSpeaking);
    __RVAccessibilitySetAssociatedBool(this, &kFakeSpeaking, true);
    // While this runs, the category's isSpeaking answers true. The flag is restored right after,
    // or quick speak would go on claiming to speak.
    const bool enabled = rvaxBoolValueForKey(this, "_accessibilityShouldShowPauseBubble");
    __RVAccessibilitySetAssociatedBool(this, &kFakeSpeaking, remembered);
    return enabled;
}

// Reads the flag from the shared controller, while isQuickSpeakEnabled sets it on the object it is
// called on. The two meet only when that object is the shared controller.
bool RVAccessibilityShouldFakeQuickSpeakAlwaysSpeaking() {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    return controller && __RVAccessibilityGetAssociatedBool(controller, &kFakeSpeaking);
}

std::string RVAccessibility::canvasViewDescription() { return obSend<std::string>(this, OB_SEL("canvasViewDescription")); }
std::string RVAccessibility::impl_canvasViewDescription() {
    return RVAccessibilityLocalizedString("canvas.general.description");
}
// Puts the general description into the localized format. It reads that text by key and not
// through canvasViewDescription, so overriding the description leaves the help unchanged.
std::string RVAccessibility::canvasViewHelp() {
    return obStringWithFormat(RVAccessibilityLocalizedString("canvas.help.formatter"),
                              RVAccessibilityLocalizedString("canvas.general.description"));
}

// A missing text is never an error for the caller, who gets the key back; with validation on, it
// is also reported.
std::string RVAccessibilityLocalizedString(const std::string& key) {
    OBBundle* bundle = OBBundle::bundleForClass(obClassOf<RVAccessibility>());
    // Asked apart from the text: a word whose English text is its own key ("checked") is there.
    std::optional<std::string> text = bundle ? bundle->localizedStringIfPresent(key, "RVAccessibility") : std::nullopt;
    if (text) return *text;
    if (RVAccessibilityShouldPerformValidationChecks())
        RVAccessibilityReportAfterLaunch("error: String could not be found for key: %@", key);
    return key;
}

std::string RVAccessibilityGetPanekitLocalizedString(const std::string& key) {
    // Looked up on the first call and kept, even when the result is null. If the bundle was not
    // found then, later calls go on returning the key.
    static OBBundle* const bundle = OBBundle::bundleWithIdentifier("com.orivane.Panekit.axbundle");
    return bundle ? bundle->localizedStringForKey(key, key, "Accessibility") : key;
}

// On the main thread the block has finished when this returns; from another thread it has usually
// not even started, so callers must not rely on its results. An empty function is ignored, as in
// the two functions below.
void RVAccessibilityPerformBlockOnMainThread(std::function<void()> block) {
    if (!block) return;
    if (OBThread::isMainThread()) block();
    else obDispatchAsync(obDispatchGetMainQueue(), std::move(block));
}
// Queues even when already on the main thread, so the caller's current work finishes before the
// block runs.
void RVAccessibilityPerformBlockAsynchronouslyOnMainThread(std::function<void()> block) {
    if (block) obDispatchAsync(obDispatchGetMainQueue(), std::move(block));
}
void RVAccessibilityPerformBlockOnMainThreadAfterDelay(std::function<void()> block, double seconds) {
    if (!block) return;
    // Seconds become whole nanoseconds, with any fraction cut off: 0.25 gives 250000000.
    obDispatchAfter(obDispatchTime(OBDispatchTimeNow, int64_t(seconds * 1e9)), obDispatchGetMainQueue(), std::move(block));
}

bool RVAccessibility::systemVersionIsGreaterOrEqualTo(const std::string& version) {
    auto parts = [](const std::string& text) {
        std::vector<uint64_t> numbers;
        size_t start = 0;
        // The test is <= so that an empty text or one ending in a dot still yields a last part of
        // 0. After the final part, start is one past the size and the loop ends.
        while (start <= text.size()) {
            size_t dot = text.find('.', start);
            if (dot == std::string::npos) dot = text.size();
            // Parsing stops at the first character that is not a digit, so "3b2" counts as 3 and a
            // part without leading digits as 0.
            numbers.push_back(std::strtoull(text.substr(start, dot - start).c_str(), nullptr, 10));
            start = dot + 1;
        }
        return numbers;
    };
    std::vector<uint64_t> platform = parts(PSDevice::currentDevice()->systemVersion()), wanted = parts(version);
    // Pads the shorter version with zeros. Without this, 9.3 would compare as lower than 9.3.0,
    // since a vector that is a prefix of another sorts before it.
    const size_t n = std::max(platform.size(), wanted.size());
    platform.resize(n);
    wanted.resize(n);
    // Vectors compare from the first part on and as numbers, so 10.0 is higher than 9.3, which a
    // text comparison would get wrong.
    return platform >= wanted;
}

std::string RVAccessibilityFriendlyFilename(const std::string& filename) {
    if (filename.empty()) return filename;
    std::string name = filename;
    // The order matters: the extension goes first, then a "2x" with one separator before it, then
    // runs of dashes and underscores become a space. "beach_photo-2x.png" turns into
    // "beach_photo-2x", "beach_photo" and finally "beach photo". Only the last extension is cut,
    // so "a.tar.gz" gives "a.tar".
    for (auto [pattern, replacement] : {std::pair{"\\.([a-zA-Z0-9]+)$", ""}, std::pair{"[\\s|\\-|\\_|.]{0,1}2x", ""},
                                        std::pair{"[\\-\\_]+", " "}}) {
        Ref<OBRegularExpression> re = OBRegularExpression::regularExpressionWithPattern_options_error(
            pattern, OBRegularExpressionAnchorsMatchLines, nullptr);
        // The range is measured anew in each pass because the previous one may have shortened the
        // name. A pattern that fails to compile is skipped and the name passes through unchanged.
        if (re) name = re->stringByReplacingMatchesInString_options_range_withTemplate(name, 0, OBRange{0, obUTF16Length(name)},
                                                                                      replacement);
    }
    return name;
}

void RVAccessibilityPostAnnouncementNotification(OBObject* sender, const std::string& announcement) {
    RVAccessibilityPostAnnouncementNotificationWithPriority(sender, announcement, 5);
}
void RVAccessibilityPostHighPriorityAnnouncementNotification(OBObject* sender, const std::string& announcement) {
    RVAccessibilityPostAnnouncementNotificationWithPriority(sender, announcement, 1);
}
// Both functions above end here, with 5 for ordinary and 1 for high priority. Without a
// controller, or with one that does not answer the selector, the announcement is dropped silently.
void RVAccessibilityPostAnnouncementNotificationWithPriority(OBObject* sender, const std::string& announcement,
                                                             int32_t priority) {
    RVAccessibility* controller = RVAccessibility::sharedInstance();
    if (controller && rvaxRespondsToSelectorFromExtrasProtocol(controller, obSel("handlePostingAnnouncement:sender:priority:"),
                                                               extrasProtocol(), false))
        controller->handlePostingAnnouncement(announcement, sender, priority);
}

// Call this on the main thread: pending is shared with the block that runs on the main queue and
// has no lock.
void RVAccessibilityPostLayoutChangedNotification(OBObject* target) {
    static Ref<RVAccessibilityTimer> timer = [] {
        Ref<RVAccessibilityTimer> t = RVAccessibilityTimer::makeWithTargetSerialQueue(obDispatchGetMainQueue());
        // Each new request cancels the waiting one, so the delay restarts: requests at 0, 0.1 and
        // 0.2 s lead to one post at about 0.45 s.
        t->setAutomaticallyCancelPendingBlockUponSchedulingNewBlock(true);
        return t;
    }();
    static Ref<OBObject> pending;
    if (target) {
        // The first target of a burst wins. A later, different one is not used, only reported when
        // validation is on; a request without a target restarts the delay but leaves the pending
        // one in place.
        if (!pending) pending = target;
        else if (pending.get() != target && RVAccessibilityShouldPerformValidationChecks())
            RVAccessibilityReportAfterLaunch("Multiple targets for multiple layout changed notifications. This is likely a bug.");
    }
    timer->afterDelay(0.25, [] {
        // Emptied before posting, so a request made in response to the notification starts a new
        // burst with its own target. If no request named a target, the post carries a null one.
        Ref<OBObject> posted = std::move(pending);
        pending = nullptr;
        UXAccessibility::postNotification(UXAccessibilityLayoutChangedNotification, OBValue(posted));
    });
}
