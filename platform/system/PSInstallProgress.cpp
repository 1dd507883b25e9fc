#include "platform/system/PSInstallProgress.h"

#include "platform/core/OBRuntime.h"
#include "platform/system/PSApplicationRecord.h"
#include "platform/system/PSApplicationWorkspace.h"

OB_REGISTERS(PSInstallProgress);

namespace {

std::string phaseKey(int64_t phase) { return std::to_string(phase); }

// The record's progress dictionary of the phase, or null.
OBValue phaseProgress(const std::string& bundleIdentifier, int64_t phase) {
    auto record = PSApplicationRecord::recordForBundleIdentifier(bundleIdentifier);
    if (!record) return {};
    return record->dictionary()[PSApplicationRecordInstallProgressKey][phaseKey(phase)];
}

}  // namespace

Ref<PSInstallProgress> PSInstallProgress::progressForApplication_withPhase(const std::string& bundleIdentifier,
                                                                           int64_t phase) {
    if (!phaseProgress(bundleIdentifier, phase).isDictionary()) return nullptr;
    return adopt(new PSInstallProgress(bundleIdentifier, phase));
}

Ref<PSInstallProgress> PSInstallProgress::makeForApplication_withPhase(const std::string& bundleIdentifier,
                                                                       int64_t phase) {
    OBDictionary fresh{{"Completed", int64_t(0)}, {"Total", int64_t(0)}, {"State", int64_t(PSInstallStateWaiting)}};
    bool made = PSApplicationRecord::updateRecord(bundleIdentifier, [&](OBDictionary& record) {
        OBDictionary phases = record[PSApplicationRecordInstallProgressKey].dictionary();
        phases.set(phaseKey(phase), fresh);
        record.set(std::string(PSApplicationRecordInstallProgressKey), std::move(phases));
        return true;
    });
    return made ? adopt(new PSInstallProgress(bundleIdentifier, phase)) : nullptr;
}

int64_t PSInstallProgress::value(std::string_view key) const {
    return phaseProgress(_bundleIdentifier, _phase)[key].longLongValue();
}

bool PSInstallProgress::set(std::string_view key, OBValue value) {
    bool changed = PSApplicationRecord::updateRecord(_bundleIdentifier, [&](OBDictionary& record) {
        OBDictionary phases = record[PSApplicationRecordInstallProgressKey].dictionary();
        if (!phases[phaseKey(_phase)].isDictionary()) return false;
        OBDictionary progress = phases[phaseKey(_phase)].dictionary();
        progress.set(std::string(key), value);
        phases.set(phaseKey(_phase), std::move(progress));
        record.set(std::string(PSApplicationRecordInstallProgressKey), std::move(phases));
        return true;
    });
    if (changed) PSApplicationWorkspace::defaultWorkspace()->noteEvent(PSApplicationWorkspaceEventChanged, _bundleIdentifier);
    return changed;
}

int64_t PSInstallProgress::completedUnitCount() const { return value("Completed"); }
int64_t PSInstallProgress::totalUnitCount() const { return value("Total"); }
int64_t PSInstallProgress::installState() const { return value("State"); }
bool PSInstallProgress::isCancelled() const { return value("Cancelled") != 0; }
bool PSInstallProgress::isPaused() const { return value("Paused") != 0; }

double PSInstallProgress::fractionCompleted() const {
    OBValue progress = phaseProgress(_bundleIdentifier, _phase);
    int64_t total = progress["Total"].longLongValue();
    return total > 0 ? double(progress["Completed"].longLongValue()) / double(total) : 0.0;
}

void PSInstallProgress::setCompletedUnitCount(int64_t count) { set("Completed", count); }
void PSInstallProgress::setTotalUnitCount(int64_t count) { set("Total", count); }
void PSInstallProgress::setInstallState(int64_t state) { set("State", state); }
void PSInstallProgress::setPaused(bool paused) { set("Paused", paused); }

bool PSInstallProgress::cancel() {
    if (!isCancellable() || !set("Cancelled", true)) return false;
    PSApplicationWorkspace::defaultWorkspace()->noteEvent(PSApplicationWorkspaceEventCancelled, _bundleIdentifier);
    return true;
}

void PSInstallProgress::obRegister(OBRegistry& r) {
    r.def<PSInstallProgress, OBObject>("PSInstallProgress")
        .factory(nullptr)
        .exposed("completedUnitCount", &PSInstallProgress::completedUnitCount)
        .exposed("setCompletedUnitCount:", &PSInstallProgress::setCompletedUnitCount)
        .exposed("totalUnitCount", &PSInstallProgress::totalUnitCount)
        .exposed("setTotalUnitCount:", &PSInstallProgress::setTotalUnitCount)
        .exposed("installState", &PSInstallProgress::installState)
        .exposed("setInstallState:", &PSInstallProgress::setInstallState)
        .exposed("cancel", &PSInstallProgress::cancel);
}
