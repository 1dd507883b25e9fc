/*
 * Keeps what one document read looks up or records: fonts, images and their scales, links, unique
 * ids and anchors. setUpWithDocumentRoot opens the archive entry and sets the root, context and
 * node the other methods rely on. Ids and anchors both go through countRegistration, whose limit
 * makes isCancelled answer true. An anchor needs its info's unique id, so
 * setCfiPathForInfo_childIndex_nodeBody_fromStackEntry has one assigned first when the body knows
 * none. newStackEntry passes this state on to the entries it makes, which take page width and
 * document media state from it.
 */
#include "app/import/reader/PFXHtmlReaderState.h"

#include "app/import/reader/PFXHtmlMonoMediaStackEntry.h"
#include "app/textbook/model/HXDocumentProperties.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBString.h"
#include "platform/core/OBUUID.h"
#include "platform/draw/GFFont.h"
#include "platform/frameworks/rvreading/infos/RVDInfo.h"

#include <cctype>
#include <cmath>
#include <cstring>

OB_REGISTERS(PFXHtmlReaderState);

Ref<PFXHtmlReaderState> PFXHtmlReaderState::makeWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node,
                                                                 std::string_view entry, Ref<PFXEntryArchive> archive) {
    auto state = adopt(new PFXHtmlReaderState());
    state->setUpWithDocumentRoot(root, node, entry, std::move(archive));
    return state;
}

void PFXHtmlReaderState::setUpWithDocumentRoot(HXDocumentRoot* root, HXModelContentNode* node, std::string_view entry,
                                               Ref<PFXEntryArchive> archive) {
    openEntry(entry, std::move(archive));
    _documentRoot = root;
    // The context is held by reference while root and node stay plain pointers. A null root leaves
    // the context null.
    _context = root ? Ref<RVPObjectContext>(root->context()) : nullptr;
    _contentNode = node;
}

namespace {

// Answers null for a null reader, for a name with no registered class and for a reader of another
// kind, so callers can chain these lookups without checks.
PFXElementReader* readerOfKindNamed(PFXElementReader* reader, const char* name) {
    const OBClass* cls = reader ? obClassNamed(name) : nullptr;
    return cls && obIsKindOfClass(reader, cls) ? reader : nullptr;
}

}  // namespace

OBClass* PFXHtmlReaderState::drawablePlacementClass() const { return obClassNamed("PFXDrawablePlacement"); }

OBClass* PFXHtmlReaderState::textBodyClass() const { return obClassNamed("PFXBody"); }

PFXElementReader* PFXHtmlReaderState::drawableReaderForCurrentMediaStateWithStackEntry(const PFXXmlStackEntry* entry) const {
    return readerOfKindNamed(readerForCurrentMediaStateWithStackEntry(entry), "PFXDrawable");
}

PFXElementReader* PFXHtmlReaderState::currentTableReader() const {
    PFXXmlStackEntry* table = ancestorEntryWithElementName("table");
    // With no table around the current element the entry is null, and the null passes through both
    // kind checks.
    return readerOfKindNamed(drawableReaderForCurrentMediaStateWithStackEntry(table), "PFXTable");
}

bool PFXHtmlReaderState::isWidgetEntry(const PFXXmlStackEntry* entry) const {
    if (!entry || !xmlStrEqual(entry->xmlElementName(), BAD_CAST "object")) return false;
    const char* type = entry->xmlValueForAttribute("type");
    // The comparison is exact: a type in other letter case or with parameters after it is no
    // widget.
    return type && std::strcmp(type, "application/x-folians+widget") == 0;
}

bool PFXHtmlReaderState::isInsideWidget() const {
    if (stackDepth() < 2) return false;
    const PFXXmlStackEntry* current = currentXmlStackEntry();
    // Starts at the parent, so a widget element is not inside itself. The nearest widget or
    // paragraph decides: in object > p > span, the p is inside the widget, but the span meets the
    // p first and is not.
    for (const PFXXmlStackEntry* up = current ? current->parentEntry() : nullptr; up; up = up->parentEntry()) {
        if (isWidgetEntry(up)) return true;
        if (xmlStrEqual(up->xmlElementName(), BAD_CAST "p")) return false;
    }
    return false;
}

bool PFXHtmlReaderState::isCancelled() const {
    // A passed limit stops the read without setting _wasCancelled, so wasCancelled() still tells
    // the delegate's cancellation from a limit.
    if (!limitExceeded().empty()) return true;
    // A yes from the delegate is kept and it is not asked again; a no is asked anew on the next
    // call.
    if (!_wasCancelled && _loadDelegate) _wasCancelled = obSend<bool>(_loadDelegate, OB_SEL("operationShouldCancelLoad"));
    return _wasCancelled;
}

bool PFXHtmlReaderState::isRawAttribute(const xmlChar* name) const {
    return xmlStrEqual(name, BAD_CAST "style") || xmlStrEqual(name, BAD_CAST "class");
}

double PFXHtmlReaderState::orivanePubVersion() const {
    Ref<HXDocumentProperties> properties = _documentRoot ? _documentRoot->properties() : nullptr;
    return properties ? properties->orivanePubVersion() : 0;
}

std::string PFXHtmlReaderState::postScriptNameForFamilyName(const std::string& family) {
    auto found = _fontNameCache.find(family);
    if (found != _fontNameCache.end()) return found->second;
    // An empty family is not looked up and gives "", as a family without a font does. That answer
    // is cached too, so a missing font costs one lookup while the cache has room.
    Ref<GFFont> font = family.empty() ? nullptr : GFFont::makeWithFamily(family, 12);
    std::string name = font ? font->name() : std::string();
    if (_fontNameCache.size() < kMaximumFontNames) _fontNameCache.emplace(family, name);
    return name;
}

namespace {

// The width of an asset size as the package records it ([width, height]); 0 when none.
double recordedWidth(const OBDictionary& sizes, const std::string& uri) {
    // A missing, non-array or empty record gives 0, which the caller takes as no width known.
    const OBValue* size = sizes.find(uri);
    return size && size->isArray() && !size->array().empty() ? size->array()[0].doubleValue() : 0;
}

}  // namespace

Ref<RVPData> PFXHtmlReaderState::imageDataForUri(const std::string& uri) {
    const std::string entry = absoluteEntryForRelativeUri(uri);
    // An entry name alone is not enough: the reference as written must also stay inside the
    // package.
    if (entry.empty() || hrefClimbsOutOfPackage(uri) || !archive()) return {};
    Ref<SFUDataRepresentation> representation = archive()->entryWithName(entry);
    // The length is checked before the bytes are asked for, so an oversized entry is turned away
    // first.
    if (!representation || representation->dataLength() > kMaximumEntryBytes) return {};
    std::optional<OBData> bytes = representation->bytes();
    if (!bytes) return {};
    Ref<RVPData> data = RVPData::makeWithData_filename_context(std::move(*bytes), obLastPathComponent(entry), _context.get());
    Ref<HXDocumentProperties> properties = _documentRoot ? _documentRoot->properties() : nullptr;
    if (properties && properties->wasThinned()) {
        const double before = recordedWidth(properties->originalAssetSizes(), entry);
        const double after = recordedWidth(properties->thinnedAssetSizes(), entry);
        // Scale is thinned width over original width: 2000 thinned to 1000 records 0.5. Unknown or
        // equal widths record nothing and read back as 1. The map holds the data as well as its
        // address, so the address cannot be reused by another object while the scale is recorded.
        if (before > 0 && after > 0 && before != after)
            _imageThinningScales[data.get()] = {Ref<OBObject>(data), after / before};
    }
    return data;
}

double PFXHtmlReaderState::thinningScaleForImageData(const OBObject* data) const {
    auto found = _imageThinningScales.find(data);
    return found == _imageThinningScales.end() ? 1 : found->second.second;
}

OBObject* PFXHtmlReaderState::frameSpecForName(const std::string& name) const {
    auto found = _frameSpecCache.find(name);
    return found == _frameSpecCache.end() ? nullptr : found->second.get();
}

void PFXHtmlReaderState::cacheFrameSpec_forName(Ref<OBObject> spec, const std::string& name) {
    // A null spec or empty name is ignored; a later spec under the same name replaces the earlier
    // one.
    if (spec && !name.empty()) _frameSpecCache[name] = std::move(spec);
}

std::string PFXHtmlReaderState::setUniqueIdForInfo_nodeBody_withPostfix_fromStackEntry(const Ref<OBObject>& info,
                                                                                       HXModelContentNodeBody* body,
                                                                                       const char* postfix,
                                                                                       const PFXXmlStackEntry* entry) {
    if (!info || !body) return {};
    // An info keeps its first id, so repeated calls return the same one and count no further
    // registration.
    if (std::string known = body->nodeUniqueIDForInfo(info.get()); !known.empty()) return known;
    const char* original = entry ? entry->xmlValueForAttribute("data-original-id") : nullptr;
    std::string identifier;
    if (entry && entry->xmlElementId()) {
        // data-original-id wins over the element's id, but is used only when the element has an
        // id. An id of "fig" with postfix "alt" gives "fig-alt".
        identifier = original ? original : entry->xmlElementId();
        if (postfix && *postfix) identifier += std::string("-") + postfix;
    } else {
        if (entry && xmlStrEqual(entry->xmlElementName(), BAD_CAST "td")) return {};
        const double version = orivanePubVersion();
        // The tolerance lets a version stored as about 1.995 count as 2. From there on a generated
        // id is reported, though still used.
        if (version > 2 || std::fabs(version - 2) < 0.01) {
            std::string description = entry ? reinterpret_cast<const char*>(entry->xmlElementName()) : "none";
            OB_REPORT(__func__, "Registering an info %s using a generated ID with stack entry %s",
                      info->description().c_str(), description.c_str());
        }
        identifier = OBUUID::UUID()->UUIDString();
    }
    // An id already taken stays with its present info. The id is returned in that case, and also
    // past the registration limit, although this info was not recorded under it; ask the body to
    // learn what is recorded.
    if (!body->infoForNodeUniqueID(identifier)) {
        if (!countRegistration()) return identifier;
        body->setNodeUniqueID_forInfo(identifier, info);
    } else if (!original) {
        OB_REPORT(__func__, "Expected an original ID that we are avoiding replacing.");
    }
    return identifier;
}

void PFXHtmlReaderState::setCfiPathForInfo_childIndex_nodeBody_fromStackEntry(const Ref<OBObject>& info,
                                                                              unsigned childIndex,
                                                                              HXModelContentNodeBody* body,
                                                                              const PFXXmlStackEntry* entry) {
    // countRegistration comes last so that calls with a missing argument are not counted.
    if (!info || !body || !entry || !countRegistration()) return;
    std::string identifier = body->nodeUniqueIDForInfo(info.get());
    if (identifier.empty()) {
        setUniqueIdForInfo_fromStackEntry(info, entry);
        // Read back from the body, not from the hook's return value, because an id can be returned
        // without being recorded.
        identifier = body->nodeUniqueIDForInfo(info.get());
    }
    auto* storage = dynamic_cast<RVWPStorage*>(info.get());
    // An empty range at the storage's present end: after 42 characters it is {42, 0}. An info that
    // is not a storage gets {0, 0}. The call must therefore come before the child's text is
    // appended.
    Ref<HXModelStorageAnchor> anchor = HXModelStorageAnchor::storageAnchorWithContentNode_storageUID_range(
        nullptr, identifier, {storage ? storage->length() : 0, 0});
    std::string key = entry->cfiPath();
    // Odd child indexes are text positions and even ones elements, as in CFI paths. For path P,
    // index 3 records P/3 in the text table and index 2 records P/2 in the element table. Index 0
    // stands for the element itself and records P, plus P/1 for its first text position.
    if (childIndex > 0) {
        key += "/" + std::to_string(childIndex);
        (childIndex % 2 ? _textChildOffsetStorageAnchorsForCfiFrag : _storageAnchorsForCfiFrag)[key] = anchor;
    } else {
        _storageAnchorsForCfiFrag[key] = anchor;
        _textChildOffsetStorageAnchorsForCfiFrag[key + "/1"] = anchor;
    }
    rememberTableAnchor(anchor);
    if (const char* elementId = entry->xmlElementId()) {
        _anchorForCfiFrag[key] = elementId;
        setStorageAnchor_forAnchorId(anchor, elementId);
    }
}

void PFXHtmlReaderState::setStorageAnchor_forAnchorId(const Ref<HXModelStorageAnchor>& anchor,
                                                      const std::string& identifier) {
    if (!anchor) return;
    // Only an anchor that was really stored is remembered for table updates here; one refused as a
    // duplicate id is not.
    if (_storageAnchorsForAnchorID.emplace(identifier, anchor).second) rememberTableAnchor(anchor);
}

OBObject* PFXHtmlReaderState::targetDrawableInfoForIdentifier(const std::string& identifier) const {
    auto found = _targetDrawableInfosWithIdentifier.find(identifier);
    if (found == _targetDrawableInfosWithIdentifier.end()) return nullptr;
    // The setter takes any info, so the kind is checked on reading; popoversByIdentifier gives the
    // table without this check.
    const OBClass* viewport = obClassNamed("HXWViewportInfo");
    return viewport && obIsKindOfClass(found->second.get(), viewport) ? found->second.get() : nullptr;
}

void PFXHtmlReaderState::setTargetDrawableInfo_withIdentifier(Ref<OBObject> info, const std::string& identifier) {
    if (info && !identifier.empty()) _targetDrawableInfosWithIdentifier[identifier] = std::move(info);
}

void PFXHtmlReaderState::addGutterInfo(const Ref<OBObject>& gutterInfo) {
    // By name: the gutter infos belong to the textbook's widgets, whose "associatedInfo" is a drawable info.
    Ref<OBObject> associated = gutterInfo && obRespondsToSelector(gutterInfo.get(), OB_SEL("associatedInfo"))
                                   ? Ref<OBObject>(obSend<RVDInfo*>(gutterInfo.get(), OB_SEL("associatedInfo")))
                                   : nullptr;
    // Keyed by the associated info's address; a second gutter info for the same one replaces the
    // first.
    if (associated) _gutterInfosByAssociatedInfos[associated.get()] = gutterInfo;
}

OBObject* PFXHtmlReaderState::gutterInfoForAssociatedInfo(const OBObject* info) const {
    auto found = _gutterInfosByAssociatedInfos.find(info);
    return found == _gutterInfosByAssociatedInfos.end() ? nullptr : found->second.get();
}

namespace {

bool hasScheme(std::string_view href) {
    const size_t colon = href.find(':');
    // The cast matters because isalpha and isalnum are undefined for negative char values. A colon
    // after a slash, as in "a/b:c", makes no scheme.
    if (colon == std::string_view::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(href[0]))) return false;
    for (char c : href.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}

// Percent-encoded dots count as well, in either letter case, so "%2E." is a parent segment. The
// segment is taken by value because it is lowered in place.
bool isParentSegment(std::string segment) {
    for (char& c : segment) c = char(std::tolower(static_cast<unsigned char>(c)));
    return segment == ".." || segment == "%2e%2e" || segment == ".%2e" || segment == "%2e.";
}

}  // namespace

bool PFXHtmlReaderState::hrefClimbsOutOfPackage(std::string_view href) const {
    if (hasScheme(href)) return false;
    href = href.substr(0, href.find_first_of("?#"));
    // Depth is the number of folders below the package root. A relative path starts in the entry's
    // folder: "/OPS/text/a.xhtml" gives 2, its leading slash not being counted. A path starting
    // with a slash begins at 0.
    int64_t depth = 0;
    if (href.empty() || href[0] != '/') {
        const std::string& entry = entryURI();
        for (size_t i = 1; i < entry.size(); ++i) depth += entry[i] == '/';
    }
    size_t start = 0;
    while (start <= href.size()) {
        size_t end = href.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = href.size();
        std::string segment(href.substr(start, end - start));
        if (isParentSegment(segment)) {
            // Tested at every step, not at the end, so a path that leaves the package and comes
            // back in is refused too. From depth 2, "../../x" passes and "../../../x" does not.
            if (--depth < 0) return true;
        } else if (!segment.empty() && segment != "." && end < href.size()) {
            ++depth;
        }
        start = end + 1;
    }
    return false;
}

Ref<OBURL> PFXHtmlReaderState::linkURLForHref(std::string_view href) const {
    // A reference with a scheme passes this check and goes on to be resolved.
    if (href.empty() || hrefClimbsOutOfPackage(href)) return nullptr;
    return absoluteUrlForRelativeUri(href);
}

bool PFXHtmlReaderState::countRegistration() {
    // The count includes the current call, so registration 1,000,000 still succeeds and the next
    // one fails. A limit already set keeps its message.
    if (++_registrations <= kMaximumRegistrations) return true;
    if (limitExceeded().empty())
        setLimitExceeded("a content document of at most " + std::to_string(kMaximumRegistrations) +
                         " infos, anchors and hyperlink fields");
    return false;
}

Ref<PFXXmlStackEntry> PFXHtmlReaderState::newStackEntry(Ref<PFXElementReader> reader, const PFXElementReaderInfo* info,
                                                        Ref<PFXXmlStackEntry> parent, std::string cfiPath) {
    // Passing this state lets the entry find the page width and document media state; a derived
    // state that overrides currentHtmlDocMediaState thereby supplies its own layout.
    return PFXHtmlMonoMediaStackEntry::createFromReader(std::move(reader), info, std::move(parent), std::move(cfiPath),
                                                        this);
}

void PFXHtmlReaderState::obRegister(OBRegistry& r) {
    // Registered without a factory: the constructor is protected, and makeWithDocumentRoot both
    // makes and sets up a state.
    r.def<PFXHtmlReaderState, PFXXmlStreamReaderState>("PFXHtmlReaderState")
        .ivar("mPageContentWidth", &PFXHtmlReaderState::_pageContentWidth)
        .ivar("mInTable", &PFXHtmlReaderState::_inTable)
        .ivar("_inBody", &PFXHtmlReaderState::_inBody)
        .exposed("pageContentWidth", &PFXHtmlReaderState::pageContentWidth)
        .exposed("inTable", &PFXHtmlReaderState::inTable)
        .exposed("wasCancelled", &PFXHtmlReaderState::wasCancelled)
        .exposed("orientationCount", &PFXHtmlReaderState::orientationCount)
        .factory(nullptr);
}
