#pragma once
// Where a selection or an annotation lies on a PDF page: a page location of the
// book's one document (ordinal 0) with the PDF layer's archive text of the
// selection or annotation, kept compressed as serial data. The serial data
// comes back from other devices through annotation sync, so reading it is
// bounded: its length prefix may claim at most 1 MiB, and the stream must
// inflate to exactly that length, else there is no text.

#include "app/reader/bookmodel/FLPageLocation.h"

#include "platform/core/OBData.h"
#include "platform/pdf/GFPDFAnnotation.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewPage.h"

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view FLPdfLocationSerialDataKey = "serialData";

// The compressed form: the text's UTF-8 length (8 bytes, little-endian) and a
// zlib stream of it at level 9. Nothing for an empty text.
std::optional<OBData> newSerialDataFromArchiveString(std::string_view text);
// The text of serial data, or nothing when it is short, claims past the bound,
// or does not inflate to exactly its claimed length.
std::optional<std::string> archiveStringFromSerialData(const OBData& data);

class FLPdfLocation : public FLPageLocation {
public:
    // The largest archive text serial data may claim.
    static constexpr uint64_t kMaximumSerialLength = uint64_t(1) << 20;

    static Ref<FLPdfLocation> make();
    // "initWithLocationDictionary:": null when the dictionary is not one of this kind.
    static Ref<FLPdfLocation> makeWithLocationDictionary(const OBDictionary& dictionary);
    // "locationForSelection:offset:", "locationForAnnotation:offset:"
    static Ref<FLPdfLocation> locationForSelection_offset(GFPDFSelection* selection, int64_t pageOffset);
    static Ref<FLPdfLocation> locationForAnnotation_offset(GFPDFAnnotation* annotation, int64_t pageOffset);
    // "deserializeLocationFromDictionary:" of this class: only "FLPdfLocation" dictionaries.
    static Ref<FLPdfLocation> deserializePdfLocationFromDictionary(const OBDictionary& dictionary);

    GFPDFSelection* selection() const noexcept { return _selection.get(); }
    void setSelection(GFPDFSelection* selection);
    GFPDFAnnotation* annotation() const noexcept { return _annotation.get(); }
    void setAnnotation(GFPDFAnnotation* annotation);
    // Null when there is none.
    OBValue serialData() const { return _serialData; }
    void setSerialData(const OBValue& data) { _serialData = data.isData() ? data : OBValue(); }

    // The archive text recovered from the serial data; empty when there is none.
    std::string serialString() const;
    std::optional<std::string> serialStringIfAny() const;

    // A selection's text is archived afresh; a location without serial data is not stored (empty).
    OBDictionary serializeLocationToDictionary() const override;

    static void obRegister(OBRegistry&);

protected:
    FLPdfLocation() noexcept : FLPageLocation(0, 0) {}
    void describeFields(FLLocationFields& fields) override;

private:
    void refreshSerialDataFromSelection() const;

    Ref<GFPDFSelection> _selection;
    Ref<GFPDFAnnotation> _annotation;
    mutable OBValue _serialData;
};
