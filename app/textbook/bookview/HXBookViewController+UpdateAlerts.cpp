// Older store textbooks explain their limits once they have opened: annotations
// that stay read-only until the book is updated, or images thinned below the
// screen's resolution. Both alerts offer the book's store page; the second may
// be postponed on a per-book schedule kept in the user defaults.

#include "HXBookViewController.h"
#include "HXSendByName.h"

#include "app/reader/registry/DXStoreMgr.h"
#include "app/reader/registry/engine/DXAssetEngine.h"
#include "app/textbook/documentview/HXDocumentViewController.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot+PageLabels.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "app/textbook/model/HXUtilities.h"
#include "platform/core/OBDate.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBUserDefaults.h"
#include "platform/ui/UXAlertAction.h"
#include "platform/ui/UXAlertController.h"
#include "platform/ui/UXScreen.h"

#include <cmath>
#include <optional>

namespace {

// The store item ID is appended with no separator, so book 1234 keeps its date under
// "kHXCrispelUpdateAlertNextDate1234". The keys outlive the app's run: with a changed prefix,
// schedules already stored would no longer be found and each such book's alert would be due at
// once.
constexpr std::string_view kDateKeyPrefix = "kHXCrispelUpdateAlertNextDate";
constexpr std::string_view kAttemptsKeyPrefix = "kHXCrispelUpdateAlertNumberOfAttempts";
constexpr const char* kNewVersionTitle = "New Version Available";
// The doubled backslash puts the six characters of the escape into the string, not an apostrophe.
// The constant goes through HXLocalizedString, and the message on the alert has the real
// apostrophe.
constexpr const char* kAnnotationMessage = "You won\\U2019t be able to add notes, highlights or bookmarks until you update this book.";
constexpr const char* kBookmarkMessage = "You won\\U2019t be able to delete bookmarks until you update this book.";
constexpr const char* kCrispelTitle = "Crispel Update Available";
constexpr const char* kCrispelMessage = "Update this book to get enhanced graphics for your device\\U2019s Crispel display.";

// How long each "Not Now" puts the high-resolution alert off, by the count of earlier ones; after the last
// row the alert never comes back.
constexpr double kPostponeIntervals[] = {4 * 3600, 86400, 86400, 7 * 86400};
// Equals 4, the number of rows. Stored counts 0 to 3 pick a row; 4 is still a valid count but
// means that the table is used up.
constexpr int64_t kLastAttempt = int64_t(std::size(kPostponeIntervals));

// The book's schedule as stored: none when either value is not what this controller writes (a count outside
// 0 to the last attempt, a date that is not one), so a damaged entry starts the schedule again.
struct CrispelSchedule {
    // Empty means that the alert is due now, not that it is switched off.
    std::optional<OBDate> nextDate;
    // Postponements already made, and so the index of the row that the next one uses.
    int64_t attempts = 0;
};

// Checks the type of each value before converting it. One bad value discards both, but a missing
// one does not: a date without a count is valid and reads as zero attempts, which is the state the
// final postponement leaves behind.
CrispelSchedule readSchedule(const std::string& dateKey, const std::string& attemptsKey) {
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    const OBValue date = defaults->objectForKey(dateKey), attempts = defaults->objectForKey(attemptsKey);
    CrispelSchedule schedule;
    if (!attempts.isNull()) {
        // The upper bound is inclusive because 4 is written after the fourth postponement.
        // Together with the lower bound it lets p_postponeAlertForCrispelUpdate index the table
        // after testing only for the last attempt.
        if (!attempts.isInteger() || attempts.longLongValue() < 0 || attempts.longLongValue() > kLastAttempt) return {};
        schedule.attempts = attempts.longLongValue();
    }
    if (!date.isNull()) {
        // A NaN date has no place in time, so no comparison with the current time could make the
        // alert due in a sensible way. The distant future used for "never again" has to pass this
        // test.
        if (!date.isDate() || !std::isfinite(date.date().timeIntervalSinceReferenceDate())) return {};
        schedule.nextDate = date.date();
    }
    return schedule;
}

// Prefers the typed DXStoreMgr interface and asks by name only when the manager does not offer it,
// with nullptr as the fallback answer. The callers reach the client by name, so it needs no type
// here.
Ref<OBObject> storeClient() {
    Ref<OBObject> manager = DXAssetEngine::storeMgr();
    DXStoreMgr* store = DXStoreMgr::of(manager.get());
    return store ? store->clientApplicationController() : hxAskByName<Ref<OBObject>>(manager.get(), "clientApplicationController", nullptr);
}

// Localizes both texts, so callers pass the raw constants above. Button titles are localized where
// the buttons are added.
Ref<UXAlertController> alertWithTitle(const char* title, const char* message) {
    return UXAlertController::alertControllerWithTitle_message_preferredStyle(HXLocalizedString(title), HXLocalizedString(message),
                                                                            UXAlertControllerStyleAlert);
}

}  // namespace

// --- Keys and the store -----------------------------------------------------------------------------------------

std::string HXBookViewController::p_crispelUpdateAlertDateKey() { return std::string(kDateKeyPrefix) + p_storeItemID(); }
// Without a store ID both keys shrink to their bare prefixes, which all such books would share.
// That is why the schedule methods check for a store book before they read or write.
std::string HXBookViewController::p_crispelUpdateAlertAttemptsKey() { return std::string(kAttemptsKeyPrefix) + p_storeItemID(); }

// Looks the ID up in the current document on each call instead of caching it. An empty string
// stands for "no store item", whether the document is not there yet or carries no ID, and the
// store and schedule methods treat both alike.
std::string HXBookViewController::p_storeItemID() const {
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    return storeItemID(root).value_or(std::string());
}

bool HXBookViewController::p_isStoreBook() const { return !p_storeItemID().empty(); }

// --- The alert after opening ------------------------------------------------------------------------------------

void HXBookViewController::p_offerAlertAfterOpen() {
    // Tested first and followed by a return, so a book that is both read-only and thinned shows
    // just the annotation alert. The fallback answer is true: annotations that do not answer the
    // question count as editable and raise no alert.
    OBObject* annotations = annotationController();
    if (annotations && !hxAskByName<bool>(annotations, "canModifyAnnotations", true)) {
        p_alertUserAboutAnnotationBehavior();
        return;
    }
    HXDocumentRoot* root = mDocumentViewController ? mDocumentViewController->hxDocumentRoot() : nullptr;
    Ref<HXDocumentProperties> properties = root ? root->properties() : nullptr;
    // The stored schedule is consulted last, after the book and the screen qualify. At a scale of
    // 1 the thinned images lose nothing visible, so no alert is offered there.
    if (properties && properties->wasThinned() && UXScreen::mainScreen()->scale() > 1 && p_shouldAlertAboutCrispelUpdate()) {
        p_alertUserAboutCrispelUpdate();
        return;
    }
    // A book sent to the store for its update and opened again: the store's pages may list it once more.
    const std::string storeID = p_storeItemID();
    // Reached when no alert was shown, which includes a thinned book whose alert is postponed. The
    // client is fetched just for store books; otherwise the question below goes to null and its
    // fallback, false, leaves the store alone.
    Ref<OBObject> client = storeID.empty() ? nullptr : storeClient();
    if (hxAskByName<bool>(client.get(), "isStoreIDHiddenFromJavascript:", false, storeID))
        hxTellByName(client.get(), "setStoreID:hiddenFromJavascript:", storeID, false);
}

// --- The annotation alerts --------------------------------------------------------------------------------------

void HXBookViewController::p_presentNewVersionAlert(const char* message) {
    // Builds the alert for both annotation messages. The buttons depend on whether there is a
    // store page to go to.
    Ref<UXAlertController> alert = alertWithTitle(kNewVersionTitle, message);
    if (p_isStoreBook()) {
        // The handler lives in the alert, which the controller holds while presenting it; a strong
        // reference would close that circle. If the controller is gone by the time of the tap,
        // nothing happens.
        Weak<HXBookViewController> weak(this);
        // No handler and nothing stored: unlike the Crispel alert, this one returns at the next
        // opening for as long as the annotations stay read-only.
        alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Not Now"), UXAlertActionStyleCancel).get());
        alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Update"), UXAlertActionStyleDefault,
                                                                      [weak](UXAlertAction*) {
                                                                          if (Ref<HXBookViewController> self = weak.lock())
                                                                              self->p_closeBookAndGoToStorePageForBook();
                                                                      })
                             .get());
    } else {
        alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("OK"), UXAlertActionStyleCancel).get());
    }
    presentViewController_animated_completion(alert.get(), true, {});
}

// Neither method checks whether editing is really denied; that decision belongs to the caller.
void HXBookViewController::p_alertUserAboutAnnotationBehavior() { p_presentNewVersionAlert(kAnnotationMessage); }
void HXBookViewController::p_alertUserAboutDenyingBookmarkEditing() { p_presentNewVersionAlert(kBookmarkMessage); }

// Opens the store page and nothing else. The Crispel schedule and the hidden mark stay as they
// are, in contrast to p_closeBookAndGoToStoreForCrispelUpdate.
void HXBookViewController::p_closeBookAndGoToStorePageForBook() {
    const std::string storeID = p_storeItemID();
    if (storeID.empty()) return;
    Ref<OBObject> client = storeClient();
    hxTellByName(client.get(), "openBookUrlForStoreId:", storeID);
}

// --- The high-resolution update alert and its schedule ----------------------------------------------------------

bool HXBookViewController::p_shouldAlertAboutCrispelUpdate() {
    if (!p_isStoreBook()) return false;
    const CrispelSchedule schedule = readSchedule(p_crispelUpdateAlertDateKey(), p_crispelUpdateAlertAttemptsKey());
    // The comparison is strict: an alert put off by 14400 seconds is not yet due at exactly 14400,
    // but is at 14401.
    return !schedule.nextDate || *schedule.nextDate < OBDate::now();
}

void HXBookViewController::p_alertUserAboutCrispelUpdate() {
    // Guards only against books without a store page. Whether the alert is due is not asked again,
    // so callers check p_shouldAlertAboutCrispelUpdate first.
    if (!p_isStoreBook()) return;
    Ref<UXAlertController> alert = alertWithTitle(kCrispelTitle, kCrispelMessage);
    Weak<HXBookViewController> weak(this);
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Not Now"), UXAlertActionStyleCancel,
                                                                  [weak](UXAlertAction*) {
                                                                      if (Ref<HXBookViewController> self = weak.lock())
                                                                          self->p_postponeAlertForCrispelUpdate();
                                                                  })
                         .get());
    alert->addAction(UXAlertAction::actionWithTitle_style_handler(HXLocalizedString("Update"), UXAlertActionStyleDefault,
                                                                  [weak](UXAlertAction*) {
                                                                      if (Ref<HXBookViewController> self = weak.lock())
                                                                          self->p_closeBookAndGoToStoreForCrispelUpdate();
                                                                  })
                         .get());
    presentViewController_animated_completion(alert.get(), true, {});
}

// Moves the schedule on by one row. The first call finds count 0, stores 1 and a date four hours
// ahead; the fourth finds 3, stores 4 and a date seven days ahead; the fifth finds 4 and silences
// the alert.
void HXBookViewController::p_postponeAlertForCrispelUpdate() {
    if (!p_isStoreBook()) return;
    const std::string dateKey = p_crispelUpdateAlertDateKey(), attemptsKey = p_crispelUpdateAlertAttemptsKey();
    // Read through the same checks as the due test, so a damaged entry counts as zero and is
    // overwritten with the first row.
    const int64_t attempts = readSchedule(dateKey, attemptsKey).attempts;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // Has to come before the table is indexed, since a count of 4 lies one past its last row. The
    // count is no longer needed afterwards: the date alone keeps the alert quiet.
    if (attempts >= kLastAttempt) {
        defaults->removeObjectForKey(attemptsKey);
        defaults->setObject(OBValue(OBDate::distantFuture()), dateKey);
    } else {
        // The stored count is the new one, while the interval below is picked with the old one;
        // swapping them would skip the four-hour row.
        defaults->setInteger(attempts + 1, attemptsKey);
        defaults->setObject(OBValue(OBDate::now().dateByAddingTimeInterval(kPostponeIntervals[attempts])), dateKey);
    }
    defaults->synchronize();
}

void HXBookViewController::p_closeBookAndGoToStoreForCrispelUpdate() {
    const std::string storeID = p_storeItemID();
    if (storeID.empty()) return;
    OBUserDefaults* defaults = OBUserDefaults::standardUserDefaults();
    // Forgets earlier postponements, so a later thinned version starts at four hours again. If the
    // book is reopened without having been updated, its alert is due at once.
    defaults->removeObjectForKey(p_crispelUpdateAlertDateKey());
    defaults->removeObjectForKey(p_crispelUpdateAlertAttemptsKey());
    defaults->synchronize();
    // Hidden from the store's pages until the book opens again without an alert, so they do not offer the old
    // version meanwhile.
    Ref<OBObject> client = storeClient();
    // Hide first, then open, so that the store page finds the mark already set when it loads.
    hxTellByName(client.get(), "setStoreID:hiddenFromJavascript:", storeID, true);
    hxTellByName(client.get(), "openBookUrlForStoreId:", storeID);
}

void HXBookViewController::obRegisterUpdateAlerts(OBRegistry& r) {
    using C = HXBookViewController;
    // Makes these methods callable by name. The strings are not checked against the callers by the
    // compiler, so renaming a method here means finding each place that uses its name.
    r.extend<C>()
        .exposed("p_alertUserAboutAnnotationBehavior", &C::p_alertUserAboutAnnotationBehavior)
        .exposed("p_alertUserAboutDenyingBookmarkEditing", &C::p_alertUserAboutDenyingBookmarkEditing)
        .exposed("p_alertUserAboutCrispelUpdate", &C::p_alertUserAboutCrispelUpdate)
        .exposed("p_shouldAlertAboutCrispelUpdate", &C::p_shouldAlertAboutCrispelUpdate)
        .exposed("p_postponeAlertForCrispelUpdate", &C::p_postponeAlertForCrispelUpdate)
        .exposed("p_closeBookAndGoToStoreForCrispelUpdate", &C::p_closeBookAndGoToStoreForCrispelUpdate)
        .exposed("p_closeBookAndGoToStorePageForBook", &C::p_closeBookAndGoToStorePageForBook)
        .exposed("p_crispelUpdateAlertDateKey", &C::p_crispelUpdateAlertDateKey)
        .exposed("p_crispelUpdateAlertAttemptsKey", &C::p_crispelUpdateAlertAttemptsKey);
}
