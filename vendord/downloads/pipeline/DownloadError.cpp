/*
 * Keeps the ids, kind and title of the downloads one alert stands for, and supplies the parts from
 * which subclasses build that alert. copy() gets an object of the right class from _newInstance,
 * fills the base fields and then lets _copyOwnFieldsTo add the rest. For texts, countedString
 * picks a key by the number of ids and looks it up in a framework's bundle, and makeNotification
 * gathers the results into an alert. Nothing here locks, so an object shared between threads needs
 * its owner to order the calls.
 */
#include "vendord/downloads/pipeline/DownloadError.h"

#include "platform/core/OBBundle.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/storefw/VIUserNotification.h"
#include "platform/frameworks/tradewell/VSItem.h"
#include "platform/frameworks/tradewell/VSItemImageCollection.h"

#include <typeinfo>

OB_REGISTERS(DownloadError);

Ref<DownloadError> DownloadError::make() { return adopt(new DownloadError()); }

// A subclass that does not override this is copied as its parent class, and the copy loses the
// subclass's alert, folding and action.
Ref<DownloadError> DownloadError::_newInstance() const { return make(); }

void DownloadError::addDownloadIdentifier(int64_t downloadID) {
    // The set is made with the first id. A missing set and an empty one both count as zero
    // downloads.
    if (!_downloadIdentifiers) _downloadIdentifiers.emplace();
    _downloadIdentifiers->add(downloadID);
}

void DownloadError::addDownloadIdentifiers(const DownloadIDOrderedSet& ids) {
    for (int64_t id : ids) addDownloadIdentifier(id);
}

// Removing the last id leaves the error in being with a count of zero; dropping it is up to its
// holder.
void DownloadError::removeDownloadIdentifier(int64_t downloadID) {
    if (_downloadIdentifiers) _downloadIdentifiers->remove(downloadID);
}

bool DownloadError::representsDownloadWithIdentifier(int64_t downloadID) const {
    return _downloadIdentifiers && _downloadIdentifiers->contains(downloadID);
}

bool DownloadError::canCoalesceWithError(const DownloadError*) const { return false; }

Ref<VIUserNotification> DownloadError::copyUserNotification() const { return nullptr; }

void DownloadError::performActionForResponseFlags(int64_t) {}

Ref<DownloadError> DownloadError::copy() const {
    Ref<DownloadError> copy = _newInstance();
    copy->_downloadIdentifiers = _downloadIdentifiers;
    copy->_downloadKind = _downloadKind;
    copy->_downloadTitle = _downloadTitle;
    // Runs last, so a subclass finds the base fields of the copy already filled.
    _copyOwnFieldsTo(copy.get());
    return copy;
}

void DownloadError::_copyOwnFieldsTo(DownloadError*) const {}

// typeid on the dereferenced objects compares their dynamic types exactly: a subclass does not
// match its parent. Null gives false before it is dereferenced.
bool DownloadError::isSameClassAs(const DownloadError* other) const { return other && typeid(*other) == typeid(*this); }

std::string DownloadError::storeFrameworkString(std::string_view key) {
    // The bundle is found through a class that belongs to the framework, so the text comes from
    // that framework's table and not the daemon's.
    return OBBundle::bundleForClass(obClassOf<VIUserNotification>())->localizedStringForKey(key);
}

std::string DownloadError::storeServicesString(std::string_view key) {
    return OBBundle::bundleForClass(obClassOf<VSItem>())->localizedStringForKey(key);
}

std::string DownloadError::countedString(bool storeFramework, std::string_view single, std::string_view oneOther,
                                         std::string_view plural) const {
    size_t n = downloadCount();
    // Two downloads have a key of their own because "one other item" needs different wording from
    // "2 other items". Three ids titled "Emma" take the plural key and pass 3 - 1 = 2 as the
    // number of others.
    std::string_view key = n == 1 ? single : n == 2 ? oneOther : plural;
    std::string format = storeFramework ? storeFrameworkString(key) : storeServicesString(key);
    // The title is an argument, never the format.
    return obStringWithFormat(format, _downloadTitle.value_or(std::string()), int64_t(n) - 1);
}

Ref<VIUserNotification> DownloadError::makeNotification(const std::string& header, const std::string& message,
                                                        const std::string& defaultButton, bool defaultIsOK,
                                                        const std::string& alternateButton) {
    OBDictionary alert;
    if (!header.empty()) alert.set(std::string(kVIUserNotificationHeaderKey), header);
    if (!message.empty()) alert.set(std::string(kVIUserNotificationMessageKey), message);
    if (!alternateButton.empty()) alert.set(std::string(kVIUserNotificationAlternateButtonTitleKey), alternateButton);
    if (!defaultButton.empty()) {
        alert.set(std::string(kVIUserNotificationDefaultButtonTitleKey), defaultButton);
        // Set inside the check for a default button, so the tag does not appear for a button that
        // is not there.
        if (!defaultIsOK) alert.set(std::string(kVIUserNotificationDefaultButtonTagKey), int64_t(1));
    }
    return VIUserNotification::initWithDictionary_options(std::move(alert), kVIUserNotificationPlainAlertOptions);
}

void DownloadError::obRegister(OBRegistry& r) {
    r.def<DownloadError, OBObject>("DownloadError")
        .exposed("downloadKind", &DownloadError::downloadKind)
        .exposed("isValidError", &DownloadError::isValidError)
        .exposed("representsDownloadWithIdentifier:", &DownloadError::representsDownloadWithIdentifier);
}
