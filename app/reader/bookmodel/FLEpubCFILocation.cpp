/*
 * Builds locations from CFI text or from a CFI already assembled, and keeps three values in step:
 * the text, its parsed form and the ordinal. Text goes through takeCFI, whether a caller passes it
 * or it was just loaded as a field; a parsed CFI goes the other way and is written out as text.
 * This class adds only the text to the described fields, so the parsed form has to be rebuilt
 * after a load.
 */
#include "app/reader/bookmodel/FLEpubCFILocation.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

OB_REGISTERS(FLEpubCFILocation);

Ref<FLEpubCFILocation> FLEpubCFILocation::make() { return adopt(new FLEpubCFILocation()); }

Ref<FLEpubCFILocation> FLEpubCFILocation::makeWithCFI_error(const std::string& cfi, Ref<OBError>* outError) {
    Ref<FLEpubCFILocation> location = make();
    return location->takeCFI(cfi, outError) ? location : nullptr;
}

Ref<FLEpubCFILocation> FLEpubCFILocation::locationForCFI_error(const std::string& cfi, Ref<OBError>* outError) {
    return makeWithCFI_error(cfi, outError);
}

Ref<FLEpubCFILocation> FLEpubCFILocation::makeWithParsedCFI(FLEpubCFI cfi) {
    Ref<FLEpubCFILocation> location = make();
    // The text and the ordinal are read from cfi before the move below gives its contents away.
    location->_cfi = cfi.string();
    location->setOrdinal(cfi.ordinal());
    location->_parsed = std::move(cfi);
    return location;
}

bool FLEpubCFILocation::takeCFI(std::string_view cfi, Ref<OBError>* outError) {
    std::optional<FLEpubCFI> parsed = FLEpubCFI::parse(cfi, outError);
    // Nothing is assigned until the parse succeeds, so a failure leaves the location as it was.
    if (!parsed) return false;
    if (!cfi.empty() && cfi.front() == '#') cfi.remove_prefix(1);
    _cfi = std::string(cfi);
    setOrdinal(parsed->ordinal());
    _parsed = std::move(*parsed);
    return true;
}

void FLEpubCFILocation::describeFields(FLLocationFields& fields) {
    FLLocation::describeFields(fields);
    fields.level("FLEpubCFILocation");
    fields.text(FLEpubCFILocationCFIKey, _cfi);
}

void FLEpubCFILocation::obRegister(OBRegistry& r) {
    r.def<FLEpubCFILocation, FLLocation>("FLEpubCFILocation")
        .exposed("cfi", &FLEpubCFILocation::cfi)
        .classMethod("locationForCFI:error:", &FLEpubCFILocation::locationForCFI_error);
    registerLocationClass("FLEpubCFILocation", factoryOf<FLEpubCFILocation>());
}
