/*
 * Pulls the orientation lock out of a package's display options entry by streaming its XML once.
 * readWithArchive_toProperties finds the entry, keeps track of whether it is inside a platform it
 * reads, and hands the reader to optionText at each matching option. That helper moves the same
 * reader forward, so the outer loop resumes after whatever it consumed.
 */
#include "app/import/textbook/PFQWDisplayOptions.h"

#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXEntryArchive.h"
#include "app/import/reader/PFXStreamNode.h"
#include "platform/core/OBRegistry.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/frameworks/rvutility/zip/SFUDataRepresentation.h"

#include <libxml/xmlreader.h>

#include <memory>

OB_REGISTERS(PFQWDisplayOptions);

namespace {

using Reader = std::unique_ptr<xmlTextReader, decltype(&xmlFreeTextReader)>;

// The option's first text child that is not empty.
std::optional<std::string> optionText(xmlTextReaderPtr reader) {
    // An empty element has no end event in libxml2, so without this test the loop below would run
    // on into the elements after it.
    if (xmlTextReaderIsEmptyElement(reader)) return std::nullopt;
    const int depth = xmlTextReaderDepth(reader);
    while (xmlTextReaderRead(reader) == 1 && !pfxStreamIsEndAt(reader, depth)) {
        const int type = xmlTextReaderNodeType(reader);
        if (xmlTextReaderDepth(reader) != depth + 1 || (type != XML_READER_TYPE_TEXT && type != XML_READER_TYPE_CDATA)) continue;
        const xmlChar* value = xmlTextReaderConstValue(reader);
        // The text is copied because libxml2 owns the value and may drop it at the next read.
        if (value && *value) return std::string(reinterpret_cast<const char*>(value));
    }
    return std::nullopt;
}

bool isReadPlatform(xmlTextReaderPtr reader) {
    const std::optional<std::string> name = pfxStreamAttribute(reader, "name");
    return name && (*name == PFXConstants::kPlatformAny || *name == PFXConstants::kPlatformSlabet);
}

}  // namespace

bool PFQWDisplayOptions::readWithArchive_toProperties(const PFXEntryArchive* archive, OBDictionary* properties) {
    Ref<SFUDataRepresentation> entry = archive ? archive->entryWithName(PFQWDisplayOptionsEntry) : nullptr;
    if (!entry) return false;
    Reader reader(entry->xmlReader(), &xmlFreeTextReader);
    // True reports that the entry exists, even when no XML reader could be made or no option
    // matches.
    if (!reader) return true;
    RVUPerformanceTest::Scoped timed("RarozAro:BookDescriptionDisplayOptions");
    bool inPlatform = false;
    while (xmlTextReaderRead(reader.get()) == 1) {
        if (!pfxStreamIsElement(reader.get())) continue;
        const int depth = xmlTextReaderDepth(reader.get());
        // The root is at depth 0, platforms at 1, options at 2 and their text at 3. Each element
        // at depth 1 sets the flag afresh, so the options of other platforms are skipped.
        if (depth == 1) inPlatform = pfxStreamIsNamed(reader.get(), "platform") && isReadPlatform(reader.get());
        else if (depth == 2 && inPlatform && pfxStreamIsNamed(reader.get(), "option") &&
                 pfxStreamAttribute(reader.get(), "name") == PFXConstants::kOrientationLock)
            if (std::optional<std::string> text = optionText(reader.get()); text && properties)
                properties->set("book-info-orientation-lock", OBValue(*text));
    }
    return true;
}

void PFQWDisplayOptions::obRegister(OBRegistry& r) {
    r.def<PFQWDisplayOptions, OBObject>("PFQWDisplayOptions")
        .factory(nullptr)
        .classMethod("readWithArchive:toProperties:", &PFQWDisplayOptions::readWithArchive_toProperties);
}
