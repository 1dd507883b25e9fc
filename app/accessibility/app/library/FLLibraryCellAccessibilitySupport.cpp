/*
 * Gathers what the library's cell categories share: checked casts, banner and kind texts, the
 * playback action and the news of a finished download. Playback goes through the audiobook
 * control, reached by key and selector, and a null control yields empty text, no actions or false.
 * The download news keeps its state on the status object itself: a start clears the mark and the
 * first finish sets it, so each start leads to at most one announcement.
 */
#include "app/accessibility/app/library/FLLibraryCellAccessibilitySupport.h"

#include "app/accessibility/app/FLAccessibilityUtilities.h"
#include "app/accessibility/app/OBNumberFormatter+VXAccessibility.h"
#include "app/accessibility/app/OBObject+VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilitySafeCategory.h"
#include "app/accessibility/app/VXAccessibilityValidation.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/ui/accessibility/UXAccessibility.h"
#include "platform/ui/accessibility/UXAccessibilityCustomAction.h"

#include <array>

namespace {

// Set on a status once its end was announced.
const char kAnnouncedKey = 0;

// The keys of codes 1 to 10; a code outside has none.
using BannerKeys = std::array<const char*, 10>;
// Codes 4 and 5 are known here but have no text.
constexpr BannerKeys kCoverCellBanners{"new.book",   "sample.book",  "sync.in.progress.book", nullptr,         nullptr,
                                       "proof.book", "series.book",  "next.series.book",      "preorder.book", "preorder.sample.book"};
// The same code means different things in the two tables: 3 is a book being synced on a cover but
// a proof in a list row, so a code must go to the table of its own kind of cell.
constexpr BannerKeys kListRowBanners{"new.book",        "sample.book",          "proof.book",              "series.book",
                                     "next.series.book", "preorder.book",        "preorder.sample.book",    "upload.in.progress.book",
                                     "upload.error.book", nullptr};

// Codes count from 1 and the array from 0: code 6 on a cover reads entry 5, "proof.book". The
// range is tested first, since code 0 would otherwise read before the array.
std::string bannerText(const BannerKeys& keys, int32_t banner) {
    if (banner < 1 || banner > int32_t(keys.size()) || !keys[size_t(banner - 1)]) return {};
    return FLAXLocString(keys[size_t(banner - 1)]);
}

// Shared end of the guarded casts: the abort request is honoured before the object is handed on.
Ref<OBObject> stopWhenTold(OBObject* object, bool abortNow) {
    if (abortNow) VXAccessibilityAbort();
    return Ref<OBObject>(object);
}

}  // namespace

Ref<OBObject> FLAXGuardedCast(const OBClass* cls, OBObject* object) {
    bool abortNow = false;
    OBObject* cast = __VXAccessibilityCastAsClass(cls, object, true, &abortNow);
    return stopWhenTold(cast, abortNow);
}

Ref<OBObject> FLAXGuardedProtocolCast(std::string_view protocolName, OBObject* object) {
    bool abortNow = false;
    OBObject* cast = __VXAccessibilityCastAsProtocol(OBRegistry::shared().protocolNamed(protocolName), object, true, &abortNow);
    return stopWhenTold(cast, abortNow);
}

// Unlike the guarded casts this one passes no abort flag, so an object that does not fit just
// gives null. A category name that finds no class gives null too.
Ref<OBObject> FLAXQuietCast(std::string_view categoryName, OBObject* object) {
    const OBClass* cls = VXAccessibilitySafeCategoryClassNamed(categoryName);
    return Ref<OBObject>(cls ? __VXAccessibilityCastAsSafeCategory(cls, object, false) : nullptr);
}

std::string FLAXCoverCellBannerText(int32_t banner) { return bannerText(kCoverCellBanners, banner); }
std::string FLAXListRowBannerText(int32_t banner) { return bannerText(kListRowBanners, banner); }

// The same rule as the bookshelf's _flaxBookTypeForContentType:, written out a second time; a new
// type has to be added to both for grid and cells to agree.
std::string FLAXBookTypeText(int64_t contentType) {
    if (contentType == 3) return FLAXLocString("pdf.label");
    if (contentType == 6) return FLAXLocString("audiobook.label");
    return FLAXLocString("book.label");
}

// Empty when there is no control or the control has no status, so a caller can leave the part out.
// At half the track the control gives "50%", and that text, already with its percent sign, is put
// into the format.
std::string FLAXNowPlayingProgressText(OBObject* audiobookControl) {
    if (!audiobookControl) return {};
    const std::string progress = vxaxValueForKey(audiobookControl, "flaxTrackProgress").stringValue();
    if (progress.empty()) return {};
    return obStringWithFormat(FLAXLocString("audiobook.nowplaying.progress"), progress);
}

// With no control the list is empty, so no toggle is offered where nothing could play.
std::vector<Ref<OBObject>> FLAXTogglePlaybackActions(OBObject* audiobookControl, OBObject* target, OBSel selector) {
    if (!audiobookControl) return {};
    return {UXAccessibilityCustomAction::makeWithName(FLAXLocString("toggle.playback"), target, selector)};
}

// The result says whether there was a control to tell, not whether playback changed.
bool FLAXTogglePlayback(OBObject* audiobookControl) {
    if (!audiobookControl) return false;
    obSend<void>(audiobookControl, obSel("flaxToggleAudiobookPlayPause"));
    return true;
}

// A first status, with none before it, and the same status set again both count as nothing let go.
bool FLAXProgressStatusIsLetGo(OBObject* current, OBObject* next) { return current && current != next; }

void FLAXAnnounceFinishedDownload(OBObject* finishedStatus, std::string_view title) {
    // The mark sits on the status, not on a cell, so several cells showing the same download
    // announce it once between them. A status without a mark reads as not yet announced.
    if (!finishedStatus || __VXAccessibilityGetAssociatedValue(finishedStatus, &kAnnouncedKey).boolValue()) return;
    // Marked before posting, so a call that comes back in while the notification is out finds the
    // news already given.
    __VXAccessibilitySetAssociatedCopiedObject(finishedStatus, &kAnnouncedKey, OBValue(true));
    // The title is an argument, never the format: a "%@" in it is said as written.
    UXAccessibility::postNotification(
        UXAccessibilityAnnouncementNotification,
        OBValue(obStringWithFormat(FLAXLocString("book.finished.downloading"), VXAccessibilityBoundedSpokenPart(title))));
}

// Clears the mark, so a status that starts again can announce its next finish.
void FLAXProgressStatusDidStart(OBObject* status) {
    if (status) __VXAccessibilitySetAssociatedCopiedObject(status, &kAnnouncedKey, OBValue(false));
}
