/*
 * Follows the identity of the signed-in account for one container and keeps a file of the
 * identities that were opted in on this device. A notification or restartObserving leads to
 * identityMayHaveChanged, which stores the current token and, if it is a new one, has
 * tellObservers pass on both tokens. The opt-in flag lives in memory and starts as false; the file
 * does not set it, but only answers whether the present identity was opted in before. The engine
 * is held by plain pointer and must outlive the monitor.
 */
#include "VXUbiquityStatusMonitor.h"

#include "platform/core/OBFileManager.h"
#include "platform/core/OBNotificationCenter.h"
#include "platform/core/OBRuntime.h"
#include "platform/system/skyvault/PSSkyvaultDevice.h"
#include "platform/system/skyvault/PSSkyvaultFiles.h"
#include "platform/system/skyvault/PSSkyvaultSyncEngine.h"

#include <algorithm>
#include <sstream>

OB_REGISTERS(VXUbiquityStatusMonitor);

namespace {
// Identities opted in on this device, one hexadecimal token a line, per container.
constexpr std::string_view kRecordFolder = "/var/mobile/Library/Preferences/VXUbiquityStatusMonitor";
}  // namespace

Ref<VXUbiquityStatusMonitor> VXUbiquityStatusMonitor::make(PSSkyvaultSyncEngine* engine) {
    return makeForContainer(std::string(PSSkyvaultBooksContainerIdentifier), engine);
}

Ref<VXUbiquityStatusMonitor> VXUbiquityStatusMonitor::makeForContainer(std::string identifier,
                                                                       PSSkyvaultSyncEngine* engine) {
    return adopt(new VXUbiquityStatusMonitor(std::move(identifier), engine ? engine : PSSkyvaultSyncEngine::sharedEngine()));
}

// Built on the first call and leaked on purpose, so the pointer stays valid until the process
// ends.
VXUbiquityStatusMonitor* VXUbiquityStatusMonitor::melodexuUbiquitousStatusMonitor() {
    static VXUbiquityStatusMonitor* shared =
        makeForContainer(std::string(PSSkyvaultCourseContainerIdentifier)).leak();
    return shared;
}

// The token is stored before the engine posts anything, so if that first post does reach this
// monitor, it finds the same token and tells nobody.
VXUbiquityStatusMonitor::VXUbiquityStatusMonitor(std::string identifier, PSSkyvaultSyncEngine* engine)
    : _container(std::move(identifier)), _engine(engine), _token(engine->device()->identityToken()) {
    _engine->start();
    // The engine learns the identity now, so the next change of it is posted.
    _engine->postAccountTokenChanged();
    // The notification center keeps the block, so a strong reference in it would keep the monitor
    // alive and the destructor, which removes the observation, would not run.
    Weak<VXUbiquityStatusMonitor> weakSelf(this);
    _identityObservation = OBNotificationCenter::defaultCenter()->addObserverForName_object_queue_usingBlock(
        PSUbiquityIdentityDidChangeNotification, nullptr, nullptr, [weakSelf](OBNotification*) {
            if (auto self = weakSelf.lock()) self->identityMayHaveChanged();
        });
}

VXUbiquityStatusMonitor::~VXUbiquityStatusMonitor() {
    OBNotificationCenter::defaultCenter()->removeObserver(_identityObservation.get());
}

// Needs all three: the opt-in, a signed-in identity and a container the engine can reach. It is
// worked out on each call, as the container can come and go without a token change.
bool VXUbiquityStatusMonitor::isUbiquityEnabled() const {
    return _optedIn && _token && _engine->isContainerAvailable();
}

std::string VXUbiquityStatusMonitor::recordPath() const {
    return _engine->device()->root() + std::string(kRecordFolder) + "/" + _container;
}

// A missing file gives an empty list, the state of a device on which nobody has opted in yet.
std::vector<std::string> VXUbiquityStatusMonitor::recordedIdentities() const {
    std::vector<std::string> lines;
    auto contents = OBFileManager::defaultManager()->contentsAtPath(recordPath());
    if (!contents) return lines;
    std::istringstream in(std::string(contents->view()));
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

bool VXUbiquityStatusMonitor::userIdentityPreviouslyRecordedOnThisDevice() const {
    if (!_token) return false;
    auto recorded = recordedIdentities();
    return std::find(recorded.begin(), recorded.end(), _token->hexadecimalString()) != recorded.end();
}

// Sets the flag in every case, but writes only for an opt-in with an identity not yet on file. The
// whole file is written again with the new line at the end: "aa" on file and token "bb" give the
// lines "aa" and "bb". Opting out leaves the record as it is, and opting in while signed out
// records nothing.
void VXUbiquityStatusMonitor::updateWithOptedIn(bool optedIn) {
    _optedIn = optedIn;
    if (!optedIn || !_token || userIdentityPreviouslyRecordedOnThisDevice()) return;
    auto recorded = recordedIdentities();
    recorded.push_back(_token->hexadecimalString());
    std::string text;
    for (const auto& line : recorded) text += line + "\n";
    PSSkyvaultFiles::makeFolders(_engine->device()->root() + std::string(kRecordFolder));
    OBFileManager::defaultManager()->createFileAtPath(recordPath(), OBData::fromString(text));
}

void VXUbiquityStatusMonitor::restartObserving() {
    _engine->postAccountTokenChanged();
    identityMayHaveChanged();
}

// Compares with the token stored last, so a repeated call without a change is silent. Going from A
// straight to B reports B with old A. Signing out stores none and tells nobody; signing in again
// then reports the new token with no old one, even if it is A once more.
void VXUbiquityStatusMonitor::identityMayHaveChanged() {
    std::optional<OBData> old = _token;
    _token = _engine->device()->identityToken();
    // Losing the cloud is read through isUbiquityEnabled; observers hear only of a new identity.
    if (_token && _token != old) tellObservers(old);
}

// Works on a copied list, so an observer may add or remove observers while it is being told. The
// coordinating observer is put in first; if it was also added as a plain observer, it hears twice.
void VXUbiquityStatusMonitor::tellObservers(const std::optional<OBData>& oldToken) {
    std::vector<OBWeakDelegate<VXUbiquityStatusChangeObserving>> targets{_coordinatingObserver};
    targets.insert(targets.end(), _observers.begin(), _observers.end());
    for (const auto& target : targets)
        if (auto held = target.lock()) held->ubiquityStatusChangedToAvailableWithNewIdentity_oldIdentity(_token, oldToken);
}

// Drops observers that are gone, then ignores one already in the list, so that nobody is told
// twice for being added twice.
void VXUbiquityStatusMonitor::addObserver(OBObject* observer) {
    std::erase_if(_observers, [](const auto& o) { return !o.lock(); });
    for (const auto& o : _observers)
        if (o.object().get() == observer) return;
    OBWeakDelegate<VXUbiquityStatusChangeObserving> held(observer);
    if (held.lock()) _observers.push_back(std::move(held));
}

// Touches the plain list alone; the coordinating observer stays until another is registered in its
// place.
void VXUbiquityStatusMonitor::removeObserver(OBObject* observer) {
    std::erase_if(_observers, [observer](const auto& o) { return !o.lock() || o.object().get() == observer; });
}

void VXUbiquityStatusMonitor::registerCoordinatingObserver(OBObject* observer) { _coordinatingObserver.set(observer); }

void VXUbiquityStatusMonitor::obRegister(OBRegistry& r) {
    r.def<VXUbiquityStatusMonitor, OBObject>("VXUbiquityStatusMonitor")
        .exposed("isUbiquityEnabled", &VXUbiquityStatusMonitor::isUbiquityEnabled)
        .exposed("userIdentityPreviouslyRecordedOnThisDevice",
                 &VXUbiquityStatusMonitor::userIdentityPreviouslyRecordedOnThisDevice)
        .exposed("updateWithOptedIn:", &VXUbiquityStatusMonitor::updateWithOptedIn)
        .exposed("restartObserving", &VXUbiquityStatusMonitor::restartObserving);
    r.protocol("VXUbiquityStatusChangeObserving")
        .required<void(const std::optional<OBData>&, const std::optional<OBData>&)>(
            "ubiquityStatusChangedToAvailableWithNewIdentity:oldIdentity:");
}
