#pragma once
// A location named by an EPUB CFI string. The ordinal is the CFI's spine item.
// Building one from a DOM range, and the DOM range it names, belong to the web
// view side.

#include "app/reader/bookmodel/FLEpubCFI.h"
#include "app/reader/bookmodel/FLLocation.h"

inline constexpr std::string_view FLEpubCFILocationCFIKey = "cfi";

class FLEpubCFILocation : public FLLocation {
public:
    // An empty location; only the factory and copies start from it.
    static Ref<FLEpubCFILocation> make();
    // "initWithCFI:error:" and "locationForCFI:error:": null and an error when
    // the text does not parse.
    static Ref<FLEpubCFILocation> makeWithCFI_error(const std::string& cfi, Ref<OBError>* outError);
    static Ref<FLEpubCFILocation> locationForCFI_error(const std::string& cfi, Ref<OBError>* outError);
    // A generated CFI (the DOM side builds the steps).
    static Ref<FLEpubCFILocation> makeWithParsedCFI(FLEpubCFI cfi);

    // The CFI text, in the library's form (no leading "#").
    const std::string& cfi() const noexcept { return _cfi; }
    const FLEpubCFI& parsedCFI() const noexcept { return _parsed; }

    OBDictionary serializeLocationToDictionary() const override;

    static void obRegister(OBRegistry&);

protected:
    FLEpubCFILocation() = default;
    bool readLocationDictionary(const OBDictionary& dictionary) override;
    void assignLocation(const FLLocation& other) override;
    bool isEqualToLocation(const FLLocation& other) const override;
    size_t locationHash() const override;
    std::string describeFields() const override;

private:
    bool takeCFI(std::string_view cfi, Ref<OBError>* outError);

    std::string _cfi;
    FLEpubCFI _parsed;
};
