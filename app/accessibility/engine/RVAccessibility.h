#pragma once
// The one controller of the document engine's accessibility: loads the support
// once (validation, the engine's safe categories, extra support), answers the
// host's support flags and offers the services every category shares: the held
// first elements, the focused element, keyboard state, announcements and quick speak.
#include "platform/core/OBObject.h"
#include "platform/draw/geometry/GFGeometry.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBRegistry;

class RVAccessibility : public OBObject {
public:
    // The one instance, of the class the specializer names when it descends from the receiver.
    static RVAccessibility* sharedInstance();
    static OBObject* sharedInstanceForClass(OBClass* receiver);
    static Ref<RVAccessibility> make() { return adopt(new RVAccessibility()); }
    ~RVAccessibility() override;

    void loadAccessibilitySupport();
    bool accessibilitySupportLoaded() const noexcept { return _accessibilitySupportLoaded; }
    void setAccessibilitySupportLoaded(bool loaded) noexcept { _accessibilitySupportLoaded = loaded; }
    void performValidation();
    std::vector<std::string> addSafeCategoryNamesToCollection(std::vector<std::string> collection);
    bool supportsCharts();
    bool supportsTableEditing();
    bool supportsAdvancedTextSearchExperience();

    // RVAccessibilityExtras
    std::string preferencesDomain();
    bool needsAccessibilityElements();
    bool needsAccessibilityAnnouncements();
    void performExtraValidation();
    std::vector<std::string> addExtraSafeCategoryNamesToCollection(std::vector<std::string> collection);
    void loadExtraAccessibilitySupport();
    void unloadExtraAccessibilitySupport();
    void handlePostingAnnouncement(const std::string& announcement, OBObject* sender, int32_t priority);

    Ref<OBObject> currentlyFocusedElement() const;
    void setCurrentlyFocusedElement(OBObject* element);
    // Held for 5 s after the last change; the same element again does not extend it.
    void setFirstElementForUpcomingScreenChange(OBObject* element);
    Ref<OBObject> firstElementForUpcomingScreenChange() const;
    void setFirstElementForUpcomingPageTurn(OBObject* element);
    Ref<OBObject> firstElementForUpcomingPageTurn() const;

    bool isKeyboardVisible() const;
    GFRect keyboardFrame() const;
    void keyboardWasShown(const GFRect& frame);
    void keyboardWillBeHidden();

    void loadQuickSpeakSupport();
    bool isQuickSpeakEnabled();

    // Whether the platform's version is not lower than the given one, compared as numbers part by part.
    bool systemVersionIsGreaterOrEqualTo(const std::string& version);

    std::string canvasViewDescription();
    std::string canvasViewHelp();

    static void obRegister(OBRegistry&);

protected:
    RVAccessibility() = default;

private:
    void impl_loadAccessibilitySupport();
    void impl_performValidation();
    std::vector<std::string> impl_addSafeCategoryNamesToCollection(std::vector<std::string> collection);
    bool impl_supportsCharts() { return true; }
    bool impl_supportsTableEditing() { return true; }
    bool impl_supportsAdvancedTextSearchExperience() { return false; }
    std::string impl_canvasViewDescription();
    std::string impl_preferencesDomain();
    bool impl_needsAccessibilityElements();
    void impl_performExtraValidation();
    std::vector<std::string> impl_addExtraSafeCategoryNamesToCollection(std::vector<std::string> collection);
    void impl_loadExtraAccessibilitySupport();
    void impl_unloadExtraAccessibilitySupport();
    void impl_handlePostingAnnouncement(const std::string& announcement, OBObject* sender, int32_t priority);
    void holdFirstElement(OBObject* element, const void* elementKey, const void* countKey);

    bool _accessibilitySupportLoaded = false;
    Ref<OBObject> _keyboardTokens[2];
    bool _trackingKeyboard = false;
};

// Shared functions of the categories.
std::string RVAccessibilityFriendlyFilename(const std::string& filename);
void RVAccessibilityPostAnnouncementNotification(OBObject* sender, const std::string& announcement);
void RVAccessibilityPostHighPriorityAnnouncementNotification(OBObject* sender, const std::string& announcement);
void RVAccessibilityPostAnnouncementNotificationWithPriority(OBObject* sender, const std::string& announcement,
                                                             int32_t priority);
// Coalesced: one post 0.25 s after the last request, with the first target given.
void RVAccessibilityPostLayoutChangedNotification(OBObject* target = nullptr);
std::string RVAccessibilityLocalizedString(const std::string& key);
// The platform screen reader's own words: the table "Accessibility" of the bundle
// "com.orivane.Panekit.axbundle" (found once), else the key.
std::string RVAccessibilityGetPanekitLocalizedString(const std::string& key);
// At once on the main thread, else queued on the main queue.
void RVAccessibilityPerformBlockOnMainThread(std::function<void()> block);
void RVAccessibilityPerformBlockAsynchronouslyOnMainThread(std::function<void()> block);
// On the main queue after the delay, taken in whole nanoseconds.
void RVAccessibilityPerformBlockOnMainThreadAfterDelay(std::function<void()> block, double seconds);
// Whether the quick-speak category answers "speaking" whatever the platform says.
bool RVAccessibilityShouldFakeQuickSpeakAlwaysSpeaking();

// The categories' traits and notification numbers.
inline constexpr uint64_t RVAccessibilityTraitLink = 0x2;
inline constexpr uint64_t RVAccessibilityTraitStaticText = 0x40;
inline constexpr uint64_t RVAccessibilityTraitAllowsDirectInteraction = 0x2000;
inline constexpr uint64_t RVAccessibilityTraitHeader = 0x10000;
inline constexpr uint64_t RVAccessibilityTraitTextEntry = 0x40000;
inline constexpr uint64_t RVAccessibilityTraitIsEditing = 0x200000;
inline constexpr uint64_t RVAccessibilityTraitTextOperationsAvailable = 0x2000000000;
inline constexpr uint64_t RVAccessibilityTraitContainedByTable = 0x80000000000;
inline constexpr uint64_t RVAccessibilityTraitTouchContainer = 0x200000000000;
inline constexpr uint64_t RVAccessibilityTraitTextArea = 0x800000000000;
inline constexpr uint64_t RVAccessibilityTraitBookContent = 0x1000000000000;
// An equation the screen reader explores term by term (its math dictionary).
inline constexpr uint64_t RVAccessibilityTraitMathEquation = uint64_t(1) << 42;
inline constexpr uint32_t RVAccessibilityValueChangedNotification = 1005;
inline constexpr uint32_t RVAccessibilityElementMovedNotification = 1016;
inline constexpr uint32_t RVAccessibilitySelectionChangedNotification = 1017;
inline constexpr uint32_t RVAccessibilityFirstResponderChangedNotification = 1018;
inline constexpr uint32_t RVAccessibilityMoveToElementNotification = 1020;
inline constexpr const char* RVAccessibilityScreenChangedNotificationTypePopup = "AXScreenChangePopup";
inline constexpr const char* RVAccessibilityPageScrollNotificationOptionShouldSpeakElement =
    "AXPageScrollShouldSpeakElement";
inline constexpr const char* RVAccessibilityValueChangedNotificationTypeDelete = "AXValueChangeTypeDelete";
inline constexpr const char* RVAccessibilityTextOperationActionCopy = "AXTextOperationActionCopy";
inline constexpr const char* RVAccessibilityTextOperationActionPaste = "AXTextOperationActionPaste";
inline constexpr const char* RVAccessibilityTextOperationActionCut = "AXTextOperationActionCut";
inline constexpr const char* RVAccessibilityTextOperationActionSelectAll = "AXTextOperationActionSelectAll";
inline constexpr const char* RVAccessibilityTextOperationActionUndo = "AXTextOperationActionUndo";
inline constexpr const char* RVAccessibilityTextOperationActionRedo = "AXTextOperationActionRedo";
// The attribute keys of spoken strings are the screen reader's own.
inline constexpr std::string_view RVAccessibilityTokenFontName = "UXAccessibilityTokenFontName";
inline constexpr std::string_view RVAccessibilityTokenFontFamily = "UXAccessibilityTokenFontFamily";
inline constexpr std::string_view RVAccessibilityTokenFontSize = "UXAccessibilityTokenFontSize";
inline constexpr std::string_view RVAccessibilityTokenParagraphAlignment = "UXAccessibilityTokenParagraphAlignment";
inline constexpr std::string_view RVAccessibilityTokenForegroundColor = "UXAccessibilityTokenForegroundColor";
inline constexpr std::string_view RVAccessibilityTokenUnderline = "UXAccessibilityTokenUnderline";
inline constexpr std::string_view RVAccessibilityTokenBold = "UXAccessibilityTokenBold";
inline constexpr std::string_view RVAccessibilityTokenItalic = "UXAccessibilityTokenItalic";
inline constexpr std::string_view RVAccessibilityTokenListItemLabel = "UXAccessibilityTokenListItemLabel";
inline constexpr std::string_view RVAccessibilityTokenAnnouncementPriority = "UXAccessibilityTokenAnnouncementPriority";
inline constexpr std::string_view RVAccessibilityTokenAttachment = "UXAccessibilityTokenAttachment";
inline constexpr std::string_view RVAccessibilityTokenHighlightedText = "UXAccessibilityTokenHighlightedText";
inline constexpr std::string_view RVAccessibilityTokenLowPitch = "UXAccessibilityTokenLowPitch";
inline constexpr std::string_view RVAccessibilityTokenLiteralText = "UXAccessibilityTokenLiteralText";
