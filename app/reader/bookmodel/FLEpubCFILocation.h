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

    static void obRegister(OBRegistry&);

protected:
    FLEpubCFILocation() = default;
    void describeFields(FLLocationFields& fields) override;
    // The CFI text is the truth: the parsed form and the ordinal come from it.
    bool fieldsDidLoad() override { return takeCFI(std::string(_cfi), nullptr); }

private:
    bool takeCFI(std::string_view cfi, Ref<OBError>* outError);

    std::string _cfi;
    FLEpubCFI _parsed;
};
