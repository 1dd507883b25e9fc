/*
 * Packs the archive text of a PDF selection or annotation into length-prefixed zlib data, unpacks
 * it again, and carries it in and out of location dictionaries. The factories set the page offset
 * and then hand over the selection or annotation, whose setter compresses its text at once. A held
 * selection is compressed again at each serialization, while an annotation's text is taken only
 * when it is set. Without serial data a location serializes to an empty dictionary.
 */
#include "app/reader/pdf/FLPdfLocation.h"

#include "platform/core/OBRuntime.h"
#include "platform/pdf/GFPDFAnnotation.h"
#include "platform/pdf/GFPDFSelection.h"
#include "platform/pdf/GFPDFViewPage.h"

#include <zlib.h>

#include <cstring>

OB_REGISTERS(FLPdfLocation);

namespace {

constexpr size_t kHeaderLength = 8;
constexpr size_t kOutputStep = 1024;

// Null passes because a location may have no serial data; a value of another type, such as a
// string, makes the reader refuse the dictionary.
bool isDataOrNone(const OBValue& v) { return v.isNull() || v.isData(); }

}  // namespace

std::optional<OBData> newSerialDataFromArchiveString(std::string_view text) {
    if (text.empty()) return std::nullopt;
    z_stream stream{};
    if (deflateInit(&stream, 9) != Z_OK) return std::nullopt;
    std::vector<uint8_t> out(kHeaderLength + kOutputStep);
    const uint64_t length = text.size();
    // Lowest byte first: a length of 300 is stored as 44, 1 and then six zero bytes.
    for (size_t i = 0; i < kHeaderLength; ++i) out[i] = uint8_t(length >> (8 * i));
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    stream.avail_in = uInt(text.size());
    size_t produced = kHeaderLength;
    int status = Z_OK;
    for (;;) {
        // Recomputed on each pass, because the resize below may move the buffer.
        stream.next_out = out.data() + produced;
        stream.avail_out = uInt(out.size() - produced);
        status = deflate(&stream, Z_FINISH);
        // The free space ends where the buffer ends, so this count includes the header: 1032 bytes
        // with 1000 left free means 32 produced, 8 of header and 24 of stream.
        produced = out.size() - stream.avail_out;
        if (status != Z_OK && status != Z_BUF_ERROR) break;
        // A full buffer means deflate may have more to write, so the loop adds room and calls it
        // again. Room left over without a stream end means no progress, and the status check below
        // turns that into no data.
        if (stream.avail_out != 0) break;
        out.resize(out.size() + kOutputStep);
    }
    deflateEnd(&stream);
    if (status != Z_STREAM_END) return std::nullopt;
    out.resize(produced);
    return OBData(std::move(out));
}

std::optional<std::string> archiveStringFromSerialData(const OBData& data) {
    // Keeps the subtractions of the header length below from wrapping around.
    if (data.length() < kHeaderLength) return std::nullopt;
    uint64_t claimed = 0;
    // Each byte is widened before the shift, since a shift by up to 56 bits does not fit an int.
    for (size_t i = 0; i < kHeaderLength; ++i) claimed |= uint64_t(data.bytes()[i]) << (8 * i);
    // A claim of 1048576 passes and 1048577 is refused. The second test keeps the stream length
    // within zlib's 32-bit input count.
    if (claimed > FLPdfLocation::kMaximumSerialLength || data.length() - kHeaderLength > UINT32_MAX) return std::nullopt;
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) return std::nullopt;
    stream.next_in = const_cast<Bytef*>(data.bytes() + kHeaderLength);
    stream.avail_in = uInt(data.length() - kHeaderLength);
    // The buffer grows with what the stream really yields, never past the claim: a
    // prefix alone allocates nothing.
    std::string text;
    int status = Z_OK;
    uint8_t chunk[4096];
    while (status == Z_OK) {
        stream.next_out = chunk;
        stream.avail_out = sizeof chunk;
        status = inflate(&stream, Z_NO_FLUSH);
        const size_t got = sizeof chunk - stream.avail_out;
        // Tested before the append, so the text cannot outgrow the claim. Leaving by break still
        // reaches inflateEnd, which frees zlib's state.
        if (text.size() + got > claimed) {
            status = Z_DATA_ERROR;
            break;
        }
        text.append(reinterpret_cast<const char*>(chunk), got);
        if (status == Z_BUF_ERROR && got == 0) break;  // input ran out before the stream ended
        if (status == Z_BUF_ERROR) status = Z_OK;
    }
    inflateEnd(&stream);
    // Both tests are needed: "abc" under a claim of 4 ends its stream properly but yields only 3
    // bytes.
    if (status != Z_STREAM_END || text.size() != claimed) return std::nullopt;
    return text;
}

Ref<FLPdfLocation> FLPdfLocation::make() { return adopt(new FLPdfLocation()); }

Ref<FLPdfLocation> FLPdfLocation::makeWithLocationDictionary(const OBDictionary& dictionary) {
    return readInto(make(), dictionary);
}

Ref<FLPdfLocation> FLPdfLocation::locationForSelection_offset(GFPDFSelection* selection, int64_t pageOffset) {
    Ref<FLPdfLocation> location = make();
    location->setPageOffset(pageOffset);
    location->setSelection(selection);
    return location;
}

Ref<FLPdfLocation> FLPdfLocation::locationForAnnotation_offset(GFPDFAnnotation* annotation, int64_t pageOffset) {
    Ref<FLPdfLocation> location = make();
    location->setPageOffset(pageOffset);
    location->setAnnotation(annotation);
    return location;
}

Ref<FLPdfLocation> FLPdfLocation::deserializePdfLocationFromDictionary(const OBDictionary& dictionary) {
    // Looks at the outermost class name only, so the page location dictionary nested under "super"
    // gives null here although the general reader accepts it.
    if (dictionary[FLLocationClassKey] != OBValue("FLPdfLocation")) return nullptr;
    return makeWithLocationDictionary(dictionary);
}

void FLPdfLocation::setSelection(GFPDFSelection* selection) {
    _selection = Ref<GFPDFSelection>(selection);
    refreshSerialDataFromSelection();
}

// A null annotation or an empty archive text clears the serial data. If a selection is held too,
// the next serialization replaces the annotation's text with the selection's.
void FLPdfLocation::setAnnotation(GFPDFAnnotation* annotation) {
    _annotation = Ref<GFPDFAnnotation>(annotation);
    std::optional<OBData> data = annotation ? newSerialDataFromArchiveString(annotation->archiveText()) : std::nullopt;
    _serialData = data ? OBValue(std::move(*data)) : OBValue();
}

void FLPdfLocation::refreshSerialDataFromSelection() const {
    // A location read from a dictionary has serial data but no selection; without this return,
    // serializing it again would fail or lose that data.
    if (!_selection) return;
    std::optional<OBData> data = newSerialDataFromArchiveString(_selection->archiveText());
    _serialData = data ? OBValue(std::move(*data)) : OBValue();
}

std::optional<std::string> FLPdfLocation::serialStringIfAny() const {
    if (!_serialData.isData()) return std::nullopt;
    return archiveStringFromSerialData(_serialData.data());
}

// Merges missing and unreadable serial data into an empty string; serialStringIfAny keeps them
// apart from real text.
std::string FLPdfLocation::serialString() const { return serialStringIfAny().value_or(std::string()); }

OBDictionary FLPdfLocation::serializeLocationToDictionary() const {
    // Must come before the test below, since a selection that has changed may gain or lose its
    // text.
    refreshSerialDataFromSelection();
    if (!_serialData.isData()) return {};
    return FLPageLocation::serializeLocationToDictionary();
}

void FLPdfLocation::describeFields(FLLocationFields& fields) {
    // The base levels go first, so this class becomes the outermost level and the page fields end
    // up under "super".
    FLPageLocation::describeFields(fields);
    fields.level("FLPdfLocation");
    fields.value(FLPdfLocationSerialDataKey, _serialData, &isDataOrNone, false);
}

void FLPdfLocation::obRegister(OBRegistry& r) {
    using C = FLPdfLocation;
    r.def<C, FLPageLocation>("FLPdfLocation")
        .property("selection", &C::selection, &C::setSelection)
        .property("annotation", &C::annotation, &C::setAnnotation)
        .property("serialData", &C::serialData, &C::setSerialData)
        .exposed("serialString", &C::serialString)
        .classMethod("locationForSelection:offset:", &C::locationForSelection_offset)
        .classMethod("locationForAnnotation:offset:", &C::locationForAnnotation_offset);
    // Lets the general FLLocation reader build this type from the class name found in a
    // dictionary.
    registerLocationClass("FLPdfLocation",
                          [](const OBDictionary& d) -> Ref<FLLocation> { return makeWithLocationDictionary(d); });
}
