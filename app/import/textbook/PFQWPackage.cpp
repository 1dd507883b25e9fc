/*
 * Reads a book's package document in one forward pass and hands the results to the package state,
 * the document properties and the archive. readWithState checks the mimetype, finds the package
 * document and opens a stream reader; a PackageRead then walks the top-level sections and gathers
 * ids, paths and metadata in its own tables. The navigation and glossary paths reach the state
 * during the walk, the other results after it. The pass can't go back, so the manifest has to come
 * before the spine, whose references are looked up in it. Ids found in the metadata are resolved
 * at the end, so metadata may come before the manifest.
 */
#include "app/import/textbook/PFQWPackage.h"

#include "app/import/reader/PFXCommon.h"
#include "app/import/reader/PFXConstants.h"
#include "app/import/reader/PFXStreamNode.h"
#include "app/import/reader/PFXXmlStreamReaderState.h"
#include "app/import/textbook/PFQWPackageState.h"
#include "app/import/textbook/PFQXPackage.h"
#include "app/textbook/model/HXBookVersion.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "app/textbook/model/HXDocumentRoot.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBURL.h"
#include "platform/frameworks/rvutility/RVUPerformanceTest.h"

#include <libxml/xmlreader.h>

#include <cctype>
#include <cstdlib>
#include <ctime>
#include <map>

OB_REGISTERS(PFQWPackage);

namespace {

// A missing attribute and an empty one both come back as an empty string, so callers need one test
// for the two.
std::string nonEmpty(xmlTextReaderPtr reader, const char* name) { return pfxStreamAttribute(reader, name).value_or(std::string()); }


// The platform string's boolean value: after blanks, a sign and zeros, y, Y, t, T or 1 to 9.
bool platformBool(const std::string& text) {
    // " +007" is true: the blank, the sign and the zeros are passed over and the 7 decides. "0",
    // "no" and blank text are false.
    size_t i = text.find_first_not_of(" \t\n");
    if (i == std::string::npos) return false;
    if (text[i] == '+' || text[i] == '-') ++i;
    while (i < text.size() && text[i] == '0') ++i;
    return i < text.size() && std::string_view("yYtT123456789").find(text[i]) != std::string_view::npos;
}

std::optional<OBDate> modifiedDate(const std::string& text) {
    std::tm parts{};
    char zone = 0;
    // All seven fields must convert and the last must be Z, so a date without a time, or with an
    // offset such as +01:00, gives none.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &zone) != 7 || zone != 'Z')
        return std::nullopt;
    // std::tm counts years from 1900 and months from 0, so "2014-03-05T10:20:30Z" becomes year
    // 114, month 2. timegm takes the fields as UTC; mktime would shift them by the local time
    // zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return OBDate::withTimeIntervalSince1970(double(timegm(&parts)));
}

// One read's working tables and results.
struct PackageRead {
    PackageRead(PFQWPackageState* s, xmlTextReaderPtr r, Ref<OBURL> url) : state(s), reader(r), opfURL(std::move(url)) {}
    // State and reader are borrowed. readWithState frees the reader, after which just the gathered
    // tables may be used.
    PFQWPackageState* state;
    xmlTextReaderPtr reader;
    Ref<OBURL> opfURL;
    // The hrefs stay as the manifest writes them and are resolved where they are used.
    std::map<std::string, std::string> hrefById, mediaTypeById;
    std::map<std::string, std::pair<double, double>> originalSizes, thinnedSizes;
    std::vector<std::string> spine;
    std::map<std::string, std::string> spineCfi;
    uint64_t packageStep = 0;
    std::string searchIndex, searchRefText, equation, introMedia, versionText;
    std::optional<double> currentVersion;
    std::optional<OBDate> modified;
    std::optional<std::string> locale;
    int64_t requiredVersion = -1;
    bool thinned = false, preview = false, failed = false;

    // With "/OPS/content.opf" as the base, "toc.ncx" becomes "/OPS/toc.ncx". The result is empty
    // when no URL can be made.
    std::string resolved(const std::string& href) const {
        Ref<OBURL> url = OBURL::URLWithString_relativeToURL(href, opfURL);
        return url ? url->absoluteURL()->path() : std::string();
    }
    // False at the end of the document, on a parse error and once a limit was passed, so the loops
    // built on it stop in all three cases.
    bool next() { return !failed && xmlTextReaderRead(reader) == 1; }
    // A count of 100,000 passes and 100,001 does not. Setting `failed` makes next() false, which
    // ends the enclosing loops too.
    bool overLimit(size_t count, const char* what) {
        if (count <= PFQWPackageState::kMaximumItems) return false;
        state->setLimitExceeded(std::string("at most 100000 ") + what + " (" + state->opfEntryUri() + ")");
        failed = true;
        return true;
    }

    void readManifest() {
        while (next() && !pfxStreamIsEndAt(reader, 1)) {
            if (!pfxStreamIsElement(reader) || xmlTextReaderDepth(reader) != 2 || !pfxStreamIsNamed(reader, "item")) continue;
            const std::string id = nonEmpty(reader, "id"), href = nonEmpty(reader, "href");
            if (id.empty() || href.empty()) continue;
            // A repeated id replaces the earlier href, so the limit below counts distinct ids.
            hrefById[id] = href;
            if (overLimit(hrefById.size(), "manifest items")) return;
            if (std::string type = nonEmpty(reader, "media-type"); !type.empty()) mediaTypeById[id] = type;
            // Sizes are keyed by href, not by id, and are stored when both dimensions are present;
            // one alone is ignored.
            auto size = [&](const char* w, const char* h, auto& table) {
                const std::string width = nonEmpty(reader, w), height = nonEmpty(reader, h);
                if (!width.empty() && !height.empty()) table[href] = {std::atof(width.c_str()), std::atof(height.c_str())};
            };
            size("original-width", "original-height", originalSizes);
            size("width-1x", "height-1x", thinnedSizes);
        }
    }

    void readSpine() {
        // Taken before the first next(), which moves the reader off the spine element and its
        // attributes.
        if (std::optional<std::string> toc = pfxStreamAttribute(reader, "toc"))
            if (auto href = hrefById.find(*toc); href != hrefById.end()) state->setNcxEntryUri(resolved(href->second));
        uint64_t spineStep = 0;
        while (next() && !pfxStreamIsEndAt(reader, 1)) {
            if (!pfxStreamIsElement(reader) || xmlTextReaderDepth(reader) != 2) continue;
            // A CFI numbers element children 2, 4, 6, so the step is counted before the filters
            // below. If the second of three items is not linear, the third still gets 6.
            spineStep += 2;
            if (!pfxStreamIsNamed(reader, "itemref") || pfxStreamAttribute(reader, "linear") != "yes") continue;
            auto href = hrefById.find(nonEmpty(reader, "idref"));
            if (href == hrefById.end()) continue;
            const std::string path = resolved(href->second);
            const uint64_t steps[] = {packageStep, spineStep};
            const std::string ids[] = {"", nonEmpty(reader, "id")};
            spine.push_back(path);
            // A path listed twice appears twice in the spine but has one CFI, that of its later
            // item.
            spineCfi[path] = PFXCommon::cfiPathToNodeWithDepth(2, steps, ids);
            if (overLimit(spine.size(), "spine entries")) return;
        }
    }

    void readGuide() {
        while (next()) {
            // A guide without child elements ends here; reading on would consume the start tag of
            // the next section.
            if (pfxStreamIsEndAt(reader, 1)) return;
            if (!pfxStreamIsElement(reader)) continue;
            if (pfxStreamIsNamed(reader, "reference") && pfxStreamAttribute(reader, "type") == "glossary")
                if (std::string href = nonEmpty(reader, "href"); !href.empty()) state->setGlossaryEntryUri(resolved(href));
            return;  // only the first reference counts; the rest is read in the main loop
        }
    }

    void readMeta() {
        const std::optional<std::string> name = pfxStreamAttribute(reader, "name"), content = pfxStreamAttribute(reader, "content");
        // Metadata comes in two forms: a name with a content attribute, handled here, and a
        // property whose value is the element's text, handled below.
        if (name && content) {
            const std::string& value = *content;
            if (*name == PFXConstants::kSearchIndex && !value.empty()) searchIndex = value;
            else if (*name == PFXConstants::kSearchReferenceText && !value.empty()) searchRefText = value;
            else if (*name == PFXConstants::kEquationEnvironment && !value.empty()) equation = value;
            else if (*name == PFXConstants::kIntroMedia && !value.empty()) introMedia = value;
            else if (*name == PFXConstants::kRequiredVersion && !value.empty()) {
                // "2.1" gives 2. Text that does not start with a digit, such as "v2" or "-1",
                // leaves the value as it was, at first -1 for none.
                if (std::isdigit(static_cast<unsigned char>(value[0]))) requiredVersion = std::strtoll(value.c_str(), nullptr, 10);
            } else if (*name == PFXConstants::kCurrentVersion && !value.empty()) {
                char* end = nullptr;
                // strtod leaves `end` at the start of the text when it finds no number; the
                // version then stays unset instead of becoming 0.
                const double number = std::strtod(value.c_str(), &end);
                if (end != value.c_str()) currentVersion = number;
            } else if (*name == PFXConstants::kThinningVersion && !value.empty()) thinned = true;
            else if (*name == PFXConstants::kPreview) preview = platformBool(value);
            return;
        }
        const std::optional<std::string> property = pfxStreamAttribute(reader, "property");
        if (content || !property || (*property != PFXConstants::kVersion && *property != PFXConstants::kModified)) return;
        // libxml2 allocates this string for the caller, so it is copied and then freed. Null gives
        // an empty text, which counts as no version or no date.
        xmlChar* inner = xmlTextReaderReadInnerXml(reader);
        const std::string text = inner ? reinterpret_cast<const char*>(inner) : "";
        xmlFree(inner);
        if (*property == PFXConstants::kVersion) versionText = text;
        else modified = modifiedDate(text);
    }

    void readMetadata() {
        while (next() && !pfxStreamIsEndAt(reader, 1)) {
            if (!pfxStreamIsElement(reader) || xmlTextReaderDepth(reader) != 2) continue;
            if (pfxStreamIsNamed(reader, "meta")) {
                readMeta();
            } else if (pfxStreamIsNamed(reader, "language") &&
                       xmlStrEqual(xmlTextReaderConstNamespaceUri(reader), BAD_CAST PFXConstants::kDublinCoreNamespace) &&
                       !xmlTextReaderIsEmptyElement(reader) && next() && xmlTextReaderNodeType(reader) == XML_READER_TYPE_TEXT) {
                // The condition has already moved the reader from the language element to its
                // text. Empty elements are ruled out first, because for them next() would step to
                // whatever follows. The value belongs to the reader, hence the copy.
                locale = reinterpret_cast<const char*>(xmlTextReaderConstValue(reader));
            }
        }
    }

    void readDocument() {
        while (next()) {
            if (xmlTextReaderNodeType(reader) == XML_READER_TYPE_END_ELEMENT && xmlTextReaderDepth(reader) == 0) break;
            if (!pfxStreamIsElement(reader) || xmlTextReaderDepth(reader) != 1) continue;
            // Each top-level element takes a CFI step, known or not: with metadata and manifest in
            // front, the spine gets 6.
            packageStep += 2;
            // An empty element produces no end-tag event. A section reader started on one would
            // search for that end and run through the sections after it.
            const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
            if (pfxStreamIsNamed(reader, "manifest") && !empty) readManifest();
            else if (pfxStreamIsNamed(reader, "spine")) {
                if (empty) {
                    // A spine without items can still name the navigation document.
                    if (std::optional<std::string> toc = pfxStreamAttribute(reader, "toc"))
                        if (auto href = hrefById.find(*toc); href != hrefById.end()) state->setNcxEntryUri(resolved(href->second));
                } else {
                    readSpine();
                }
            } else if (pfxStreamIsNamed(reader, "guide") && !empty) readGuide();
            else if (pfxStreamIsNamed(reader, "metadata") && !empty) readMetadata();
        }
    }

    // Keys follow the package path as the state holds it: "OPS/content.opf" and "i.png" give
    // "OPS/i.png", without the leading slash that resolved() yields.
    OBDictionary sizes(const std::map<std::string, std::pair<double, double>>& table) const {
        OBDictionary out;
        for (const auto& [href, size] : table)
            out.set(PFXCommon::absolutePathWithUrl_relativeToFile(href, state->opfEntryUri()),
                    OBValue(OBArray{OBValue(size.first), OBValue(size.second)}));
        return out;
    }

    // Makes a new object on each call, so the properties and the archive get one each.
    Ref<HXBookVersion> bookVersion() const {
        return versionText.empty() ? HXBookVersion::newUnversionedBookVersion() : HXBookVersion::makeWithString(versionText);
    }

    void storeProperties(HXDocumentProperties* properties) {
        // An id that is not in the manifest gives an empty path, and the property it would fill is
        // left alone.
        auto entry = [&](const std::string& id) {
            auto href = hrefById.find(id);
            return href == hrefById.end() ? std::string() : resolved(href->second);
        };
        if (std::string path = entry(searchIndex); !searchIndex.empty() && !path.empty()) {
            state->setSearchIndexUri(path);
            properties->setSearchIndexEntry(path);
        }
        if (std::string path = entry(searchRefText); !searchRefText.empty() && !path.empty()) properties->setSearchRefTextEntry(path);
        if (std::string path = entry(equation); !equation.empty() && !path.empty()) properties->setEquationEnvironmentEntry(path);
        if (!introMedia.empty() && !state->archive()->isEPUB()) {
            if (std::string path = entry(introMedia); !path.empty()) {
                auto type = mediaTypeById.find(introMedia);
                properties->setIntroMediaIsVideo(type != mediaTypeById.end() && type->second.starts_with("video/"));
                // The leading slash is dropped before the path is appended to the book's location:
                // "/OPS/intro.m4v" is appended as "OPS/intro.m4v".
                properties->setIntroMediaUrl(obStringByAppendingPathComponent(state->orivanePubZipURL(), path.substr(1)));
            }
        }
        if (!originalSizes.empty()) properties->setOriginalAssetSizes(sizes(originalSizes));
        if (!thinnedSizes.empty()) properties->setThinnedAssetSizes(sizes(thinnedSizes));
        // These two are written on each stored read, so an earlier true is reset. Optional values
        // such as the locale are set when found and otherwise keep what the properties had.
        properties->setWasThinned(thinned);
        properties->setIsPreview(preview);
        if (currentVersion && *currentVersion > 0) properties->setOrivanePubVersion(*currentVersion);
        // The version the book's annotations are stamped with and migrated by.
        properties->setBookVersion(bookVersion());
        if (locale) properties->setBookLocale(*locale);
        if (modified) properties->setModificationDate(*modified);
    }
};

}  // namespace

bool PFQWPackage::readWithState(PFQWPackageState* state) {
    PFXArchive* archive = state ? state->archive() : nullptr;
    if (!archive || !PFQXPackage::validateMimetypeInArchive_validMimetypes(
                        archive, {PFXConstants::kTextbookMediaType, PFXConstants::kEpubMediaType}))
        return false;
    std::optional<std::string> opf = PFQXPackage::opfXmlUriFromPackage(archive);
    if (!opf) return false;
    state->setOpfEntryUri(*opf);
    // The state keeps the path as the container gives it, while the archive lookup and the base
    // URL use a leading slash.
    const std::string lookup = opf->starts_with('/') ? *opf : "/" + *opf;
    RVUPerformanceTest::sharedInstance()->startTimer("RarozAro:PackageOPF");
    Ref<SFUDataRepresentation> entry = archive->entryWithName(lookup);
    // Checked before a reader is made, so an oversized entry is not parsed: the reader stays null
    // and no section is read.
    if (entry && entry->dataLength() > PFXXmlStreamReaderState::kMaximumEntryBytes) {
        state->setLimitExceeded("an XML entry of at most 64 MiB (" + *opf + ")");
        entry = nullptr;
    }
    xmlTextReaderPtr reader = entry ? entry->xmlReader() : nullptr;
    if (reader) {
        PackageRead read(state, reader, OBURL::fileURLWithPath_isDirectory(lookup, false));
        read.readDocument();
        xmlFreeTextReader(reader);
        // After a limit the spine, the versions and the properties are not stored. This return
        // skips the last lines, so it has to end the timer itself.
        if (read.failed) {
            RVUPerformanceTest::sharedInstance()->endTimer("RarozAro:PackageOPF");
            return false;
        }
        state->setRequiredVersion(read.requiredVersion);
        state->setSpineEntries(std::move(read.spine));
        state->setSpineURLToCfi(std::move(read.spineCfi));
        if (Ref<HXDocumentProperties> properties = state->hxDocumentRoot()->properties()) read.storeProperties(properties.get());
        archive->setBookVersion(read.bookVersion());
    }
    RVUPerformanceTest::sharedInstance()->endTimer("RarozAro:PackageOPF");
    // On a new state this path is empty until the spine's toc names a manifest item, so without
    // one the read fails.
    return !state->ncxEntryUri().empty();
}

void PFQWPackage::obRegister(OBRegistry& r) { r.def<PFQWPackage, OBObject>("PFQWPackage").factory(nullptr); }
