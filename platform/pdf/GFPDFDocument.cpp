/*
 * Opens a PDF through the library's C interface and gives out its objects, pages, outline and
 * encryption state. Raw objects from the library are adopted into wrappers together with a
 * reference to this document. Destinations of whatever form end in one recursive function with a
 * depth limit, which the outline walk uses for its entries. The locked state is set in the
 * constructor and cleared by a successful unlockWithPassword(). No method here takes the mutex:
 * that is left to callers who share the document.
 */
#include "GFPDFDocument.h"

#include "GFPDFObject.h"
#include "GFPDFPage.h"
#include "GFPDFShim.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

OB_REGISTERS(GFPDFDocument);

namespace {

// The library's caches per open document: a page or two of a large book at once.
constexpr size_t kStoreLimit = size_t(64) << 20;
// Named destinations may point at names again; a chain this long is a loop.
constexpr int kMaximumDestinationDepth = 8;
// The header states the bound as a number of its own; the build stops here if it and the library
// layer's bound drift apart.
static_assert(GFPDFDocument::maximumPages == GFPDF_MAXIMUM_PAGES);

// Compares with isEqual() and not by Ref, since separate lookups of one file object may come back
// in different wrappers. The search is linear, but the outline path it is used on has at most 64
// entries at that point.
bool contains(const std::vector<Ref<GFPDFObject>>& list, const GFPDFObject& obj) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<GFPDFObject>& o) { return o->isEqual(&obj); });
}

}  // namespace

GFPDFDocument::GFPDFDocument(gfpdf_doc* doc) : _doc(doc) {
    // Asked once: the library answers by trying the empty password again, which would undo an unlock.
    _requiresPassword = gfpdf_is_encrypted(doc) && gfpdf_needs_password(doc);
    // A file that is encrypted but opens with the empty password starts unlocked.
    _locked = _requiresPassword;
}

GFPDFDocument::~GFPDFDocument() { gfpdf_close(_doc); }

Ref<GFPDFDocument> GFPDFDocument::makeWithPath(const std::string& path, Ref<OBError>* error) {
    gfpdf_status st{};
    gfpdf_doc* doc = gfpdf_open(path.c_str(), kStoreLimit, &st);
    if (!doc) {
        OBDictionary info{{std::string(OBLocalizedDescriptionKey), "The PDF file cannot be opened: " + std::string(st.message)},
                          {std::string(OBFilePathErrorKey), path}};
        // A page tree past the layer's bounds is refused as too large, not as damaged.
        obSetError(error, OBError::make(std::string(GFPDFErrorDomain), st.too_large ? GFPDFErrorTooLarge : GFPDFErrorOpen,
                                        std::move(info)));
        return nullptr;
    }
    // A file that needs a password gets this far too, so a document returned here may still be
    // locked.
    return adopt(new GFPDFDocument(doc));
}

// A failure in the library may come back as a negative number; it counts as no pages, which keeps
// loops and range checks on the count valid.
int64_t GFPDFDocument::pageCount() { return std::max(0, gfpdf_page_count(_doc, nullptr)); }

Ref<GFPDFPage> GFPDFDocument::pageAtIndex(int64_t index) {
    // The range check must come before the cast to int below: an index of 2^32 would otherwise
    // wrap to 0 and fetch the first page.
    if (index < 0 || index >= pageCount()) return nullptr;
    auto dict = GFPDFObject::adoptObject(Ref<GFPDFDocument>(this), gfpdf_page_object(_doc, int(index), nullptr));
    if (!dict || !dict->isDictionary()) return nullptr;
    return GFPDFPage::make(Ref<GFPDFDocument>(this), index, std::move(dict));
}

Ref<GFPDFObject> GFPDFDocument::catalog() {
    auto obj = GFPDFObject::adoptObject(Ref<GFPDFDocument>(this), gfpdf_catalog(_doc, nullptr));
    return obj && obj->isDictionary() ? obj : nullptr;
}

Ref<GFPDFObject> GFPDFDocument::info() {
    auto obj = GFPDFObject::adoptObject(Ref<GFPDFDocument>(this), gfpdf_info(_doc, nullptr));
    return obj && obj->isDictionary() ? obj : nullptr;
}

std::string GFPDFDocument::infoString(std::string_view key) {
    auto dict = info();
    auto value = dict ? dict->objectForKey(key) : nullptr;
    return value ? value->text() : std::string();
}

Ref<GFPDFObject> GFPDFDocument::lookupNamedDestination(const GFPDFObject* name) {
    // Other kinds of object cannot name a destination and give null without a lookup.
    if (!name || !(name->isName() || name->isString())) return nullptr;
    return GFPDFObject::adoptObject(Ref<GFPDFDocument>(this), gfpdf_lookup_dest(_doc, name->pdfObject(), nullptr));
}

int64_t GFPDFDocument::pageIndexOfPageObject(const GFPDFObject* page) {
    // Pages are told apart by the identity of their dictionary, which means nothing across
    // documents, so an object of another document gets -1.
    if (!page || !page->isDictionary() || page->document().get() != this) return -1;
    return gfpdf_page_number_of(_doc, page->pdfObject(), nullptr);
}

int64_t GFPDFDocument::pageIndexForDestination(const GFPDFObject* destination) {
    return pageIndexForDestination(destination, 0);
}

// Peels off one layer a call until a page is found. A name at depth 0 may resolve to a dictionary
// at 1, whose "D" is an array at 2, whose first element is the page dictionary at 3. Depth 8 is
// still followed; 9 gives -1, which ends names that point at each other.
int64_t GFPDFDocument::pageIndexForDestination(const GFPDFObject* destination, int depth) {
    if (!destination || depth > kMaximumDestinationDepth) return -1;
    switch (destination->kind()) {
        case GFPDFObjectKind::Integer: {
            int64_t index = destination->integerValue();
            // With 4 pages, 3 is the last index accepted and 4 gives -1.
            return index >= 0 && index < pageCount() ? index : -1;
        }
        case GFPDFObjectKind::Dictionary:
            // "D" is tried first because a dictionary that wraps a destination and a page's own
            // dictionary are of the same kind; without "D" it is looked up as a page.
            if (auto d = destination->objectForKey("D")) return pageIndexForDestination(d.get(), depth + 1);
            return pageIndexOfPageObject(destination);
        case GFPDFObjectKind::Array: {
            // The first element says which page; those after it say how to show it and are not
            // read.
            auto first = destination->objectAtIndex(0);
            return first ? pageIndexForDestination(first.get(), depth + 1) : -1;
        }
        case GFPDFObjectKind::Name:
        case GFPDFObjectKind::String: {
            auto resolved = lookupNamedDestination(destination);
            return resolved ? pageIndexForDestination(resolved.get(), depth + 1) : -1;
        }
        default: return -1;
    }
}

int64_t GFPDFDocument::pageIndexForOutlineItem(const GFPDFObject& item) {
    // "Dest" wins over an action when an entry has both.
    if (auto dest = item.objectForKey("Dest")) return pageIndexForDestination(dest.get());
    auto action = item.objectForKey("A");
    if (!action) return -1;
    auto kind = action->objectForKey("S");
    // Only a "GoTo" action leads to a page of this document; web links and the like give -1.
    if (!kind || kind->name() != "GoTo") return -1;
    // A missing "D" passes null, which is answered with -1.
    return pageIndexForDestination(action->objectForKey("D").get());
}

std::vector<GFPDFOutlineItem> GFPDFDocument::outline() {
    std::vector<GFPDFOutlineItem> out;
    auto root = catalog();
    auto outlines = root ? root->objectForKey("Outlines") : nullptr;
    if (!outlines || !outlines->isDictionary()) return out;
    // A missing "Count" does not stop the walk; only one that is there and below 1 does.
    if (auto count = outlines->objectForKey("Count"); count && count->integerValue() < 1) return out;
    // The path starts with the root, so an entry that points back to it is recognised as a cycle.
    std::vector<Ref<GFPDFObject>> path{outlines};
    walkOutline(outlines, 0, path, out);
    return out;
}

// Walks one sibling chain and goes down into each entry before moving to the next, which gives
// reading order. The path holds the ancestors of the current chain: a repeat among siblings or a
// link back up ends this chain only, and the levels above carry on.
void GFPDFDocument::walkOutline(const Ref<GFPDFObject>& parent, int64_t depth, std::vector<Ref<GFPDFObject>>& path,
                                std::vector<GFPDFOutlineItem>& out) {
    if (depth >= maximumOutlineDepth) return;
    // Kept objects are resolved, so one entry of the file is always the same object.
    std::unordered_set<const pdf_obj*> siblings;
    for (auto item = parent->objectForKey("First"); item && item->isDictionary(); item = item->objectForKey("Next")) {
        // Once the list is full, the callers meet the same test at their next entry, so the whole
        // recursion winds down.
        if (int64_t(out.size()) >= maximumOutlineItems) return;
        // An entry already met among the siblings or above closes a cycle: the walk ends there.
        if (!siblings.insert(item->pdfObject()).second || contains(path, *item)) break;
        auto title = item->objectForKey("Title");
        out.push_back({title ? title->text() : std::string(), depth, pageIndexForOutlineItem(*item)});
        // On the path only while its children are walked, so that they can detect a link back to
        // it.
        path.push_back(item);
        walkOutline(item, depth + 1, path, out);
        path.pop_back();
    }
}

bool GFPDFDocument::isEncrypted() { return gfpdf_is_encrypted(_doc); }


bool GFPDFDocument::unlockWithPassword(std::string_view password) {
    // An open document answers true whatever the password, so true does not prove that the
    // password was right.
    if (!isLocked()) return true;
    // The library wants a terminated string, which a string_view does not promise; the copy is
    // wiped as soon as it has been used.
    std::string bytes(password);
    bool done = gfpdf_authenticate(_doc, bytes.c_str(), nullptr);
    explicit_bzero(bytes.data(), bytes.size());  // a wipe the compiler may not drop
    // _requiresPassword stays true: it describes the file, while _locked describes the present
    // state.
    if (done) _locked = false;
    return done;
}

bool GFPDFDocument::allowsCopying() { return gfpdf_allows_copy(_doc); }

// A null document needs no password.
bool PDFDocumentRequiresPassword(GFPDFDocument* document) { return document && document->requiresPassword(); }

// Unlocking is not in this table, so these entries give no way to do it by selector.
void GFPDFDocument::obRegister(OBRegistry& r) {
    r.def<GFPDFDocument, OBObject>("GFPDFDocument")
        .exposed("pageCount", &GFPDFDocument::pageCount)
        .exposed("numberOfPages", &GFPDFDocument::pageCount)  // the name the accessibility layers read
        .exposed("pageAtIndex:", &GFPDFDocument::pageAtIndex)
        .exposed("catalog", &GFPDFDocument::catalog)
        .exposed("info", &GFPDFDocument::info)
        .exposed("isEncrypted", &GFPDFDocument::isEncrypted)
        .exposed("requiresPassword", &GFPDFDocument::requiresPassword)
        .exposed("isLocked", &GFPDFDocument::isLocked)
        .exposed("allowsCopying", &GFPDFDocument::allowsCopying);
}
