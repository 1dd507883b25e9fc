#include "vendord/installs/updates/SoftwareLibraryServiceRunners.h"

#include "platform/core/OBRuntime.h"
#include "platform/frameworks/tradewell/VSSoftwareLibraryItem.h"
#include "vendord/frame/FrameServiceOperation.h"
#include "vendord/installs/updates/RemoveableSoftwareLookupOperation.h"
#include "vendord/installs/updates/SoftwareLibraryLookupOperation.h"
#include "vendord/installs/updates/SoftwareLibraryUpdateOperation.h"

OB_REGISTERS_FN(obRegisterSoftwareLibraryServiceRunners);

namespace {
OBValue argument(const FrameServiceOperation* standIn, size_t index) {
    const OBArray& arguments = standIn->initArguments();
    return index < arguments.size() ? arguments[index] : OBValue();
}

// The operation's outcome: its error, and its items as they travel.
OBDictionary outcomeWithItems(FrameServiceOperation* standIn, VIOperation* operation,
                              const std::function<std::vector<Ref<VSSoftwareLibraryItem>>()>& items) {
    Ref<OBError> error;
    standIn->runSubOperation(operation, &error);
    OBArray travelled;
    for (const auto& item : items()) travelled.push_back(OBValue(item->copyPropertyList()));
    OBDictionary outcome{{"softwareLibraryItems", std::move(travelled)}};
    if (error) outcome.set("error", OBValue(error));
    return outcome;
}
}  // namespace

void obRegisterSoftwareLibraryServiceRunners(OBRegistry&) { SoftwareLibraryServiceRunners::install(); }

void SoftwareLibraryServiceRunners::install() {
    FrameServiceOperation::setRunnerForClassName("SoftwareLibraryLookupOperation", runLookup);
    FrameServiceOperation::setRunnerForClassName("RemoveableSoftwareLookupOperation", runRemovableLookup);
    FrameServiceOperation::setRunnerForClassName("SoftwareLibraryUpdateOperation", runUpdate);
}

OBDictionary SoftwareLibraryServiceRunners::runLookup(FrameServiceOperation* standIn) {
    OBArray identifiers = argument(standIn, 0).array();
    bool byItem = !standIn->initArguments().empty() && !identifiers.empty() && identifiers[0].isNumber();
    auto operation = byItem ? SoftwareLibraryLookupOperation::initWithItemIdentifiers(identifiers)
                            : SoftwareLibraryLookupOperation::initWithBundleIdentifiers(identifiers);
    return outcomeWithItems(standIn, operation.get(), [&] { return operation->softwareLibraryItems(); });
}

OBDictionary SoftwareLibraryServiceRunners::runRemovableLookup(FrameServiceOperation* standIn) {
    auto operation = RemoveableSoftwareLookupOperation::init();
    return outcomeWithItems(standIn, operation.get(), [&] { return operation->softwareLibraryItems(); });
}

OBDictionary SoftwareLibraryServiceRunners::runUpdate(FrameServiceOperation* standIn) {
    auto operation = SoftwareLibraryUpdateOperation::initWithBundleIdentifier_changeset(argument(standIn, 0).stringValue(),
                                                                                      argument(standIn, 1).dictionary());
    Ref<OBError> error;
    bool success = standIn->runSubOperation(operation.get(), &error);
    OBDictionary outcome{{"success", success}};
    if (error) outcome.set("error", OBValue(error));
    return outcome;
}
