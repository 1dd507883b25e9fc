/*
 * Reads and writes the two entries that identify a package: the container document, which says
 * where the package document lies, and the mimetype. The reading functions take an archive and
 * answer nothing or false when an entry is missing or does not fit. The writing functions put the
 * same entries into a zip stream and report whether every step succeeded.
 */
#include "app/import/textbook/PFQXPackage.h"

#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXStreamNode.h"
#include "app/import/reader/PFXEntryArchive.h"
#include "app/import/reader/QCXmlStreamWriter.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"
#include "platform/frameworks/rvutility/zip/SFUZipOutputStream.h"

#include <libxml/xmlreader.h>

OB_REGISTERS(PFQXPackage);

std::optional<std::string> PFQXPackage::opfXmlUriFromPackage(const PFXEntryArchive* archive) {
    Ref<SFUDataRepresentation> entry = archive ? archive->entryWithName("META-INF/container.xml") : nullptr;
    xmlTextReaderPtr reader = entry ? entry->xmlReader() : nullptr;
    if (!reader) return std::nullopt;
    RVUPerformanceTest::sharedInstance()->startTimer("RarozAro:ContainerXML");
    std::optional<std::string> answer;
    bool inContainer = false, inRootfiles = false;
    // Stops at the first path found. A parse error ends the loop just as the end of the document
    // does.
    while (!answer && xmlTextReaderRead(reader) == 1) {
        if (xmlTextReaderNodeType(reader) != XML_READER_TYPE_ELEMENT) continue;
        const int depth = xmlTextReaderDepth(reader);
        if (depth == 0) {
            if (inContainer) break;
            // Name, namespace and version must all fit. Otherwise inContainer stays false and no
            // deeper element is considered, so the answer is none.
            inContainer = pfxStreamIsNamed(reader, "container") &&
                          xmlStrEqual(xmlTextReaderConstNamespaceUri(reader), BAD_CAST PFXConstants::kContainerNamespace) &&
                          pfxStreamAttribute(reader, "version") == "1.0";
        } else if (inContainer && depth == 1 && !inRootfiles) {
            inRootfiles = pfxStreamIsNamed(reader, "rootfiles");
        } else if (inRootfiles && depth == 2 && pfxStreamIsNamed(reader, "rootfile") &&
                   pfxStreamAttribute(reader, "media-type") == PFXConstants::kPackageMediaType) {
            answer = pfxStreamAttribute(reader, "full-path");
        }
    }
    // The loop has no early return, so the reader is freed and the timer stopped whether or not a
    // path was found.
    xmlFreeTextReader(reader);
    RVUPerformanceTest::sharedInstance()->endTimer("RarozAro:ContainerXML");
    return answer;
}

bool PFQXPackage::validateMimetypeInArchive_validMimetypes(const PFXEntryArchive* archive,
                                                           const std::vector<std::string>& mimetypes) {
    Ref<SFUDataRepresentation> entry = archive ? archive->entryWithName("mimetype") : nullptr;
    // The length is checked before bytes() is called, so an oversized entry is turned down without
    // fetching its content.
    if (!entry || entry->dataLength() > kMaximumMimetypeBytes) return false;
    std::optional<OBData> bytes = entry->bytes();
    if (!bytes) return false;
    std::string text(reinterpret_cast<const char*>(bytes->bytes()), bytes->length());
    for (const std::string& candidate : mimetypes) {
        // Cuts trailing blanks: for the candidate "a/b", the text "a/b \t" has only blanks from
        // position 3 and becomes "a/b". A line break is not a blank here and prevents the match.
        if (text.size() > candidate.size() &&
            text.find_first_not_of(" \t", candidate.size()) == std::string::npos)
            text.resize(candidate.size());
        // Just the text read is lowercased, so candidates have to be given in lower case.
        if (obLowercaseString(text) == candidate) return true;
    }
    return false;
}

bool PFQXPackage::writeContainerXmlToStream(SFUZipOutputStream* stream) {
    xmlTextWriterPtr writer = QCXmlStreamWriter::createXmlTextWriterAtEntry("META-INF/container.xml", stream, true);
    if (!writer) return false;
    bool written = false;
    {
        Ref<QCXmlStreamWriter> out = QCXmlStreamWriter::makeWithTextWriter(writer);
        // The first failing call skips the rest. The path is fixed, so the package document must
        // be stored under exactly this name.
        written = out->startElement("container", {}, PFXConstants::kContainerNamespace) &&
                  out->writeAttribute("version", std::optional<std::string>("1.0")) && out->startElement("rootfiles") &&
                  out->startElement("rootfile") &&
                  out->writeAttribute("full-path", std::optional<std::string>("contents/publication.xml")) &&
                  out->writeAttribute("media-type", std::optional<std::string>(PFXConstants::kPackageMediaType)) &&
                  out->endElementsToBase();
    }
    // `out` is already gone here, as its block has ended. The clean-up stands first so that it
    // also runs after a failed write.
    return QCXmlStreamWriter::cleanUpXmlTextWriter(writer) && written;
}

bool PFQXPackage::writeMimetypeEntry_toStream(const std::string& mimetype, SFUZipOutputStream* stream) {
    // Stored uncompressed, with the size announced up front equal to the bytes then written.
    return stream && stream->beginEntryWithName_isCompressed_uncompressedSize("mimetype", false, mimetype.size()) &&
           stream->writeBuffer_size(mimetype.data(), mimetype.size());
}

void PFQXPackage::obRegister(OBRegistry& r) { r.def<PFQXPackage, OBObject>("PFQXPackage").factory(nullptr); }
