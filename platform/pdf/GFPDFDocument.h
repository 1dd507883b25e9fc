#pragma once
// A PDF file opened for its objects: the catalog, the information dictionary,
// pages and their dictionaries, named destinations, and encryption. It owns
// the PDF library's context for the file, so it and everything made from it
// are used on one thread at a time: callers that share it between threads hold
// its lock(), which a page reaches through its document. Passwords are held by
// nobody here: they go to the library and are forgotten.
#include "platform/core/OBObject.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

class GFPDFObject;
class GFPDFPage;
class OBError;
class OBRegistry;
struct gfpdf_doc;

inline constexpr std::string_view GFPDFErrorDomain = "GFPDFErrorDomain";
enum GFPDFError : int64_t {
    GFPDFErrorOpen = 1,      // not a PDF file, or damaged past repair
    GFPDFErrorPage = 2,      // a page that cannot be read
    GFPDFErrorTooLarge = 3,  // past the layer's bounds: image limits, pages, content, work a page
    GFPDFErrorLocked = 4,    // needs a password first
};

// One entry of a document outline, in reading order.
struct GFPDFOutlineItem {
    std::string title;
    int64_t depth = 0;       // 0 for the top level
    int64_t pageIndex = -1;  // 0-based; -1 when the entry has no usable destination
};

class GFPDFDocument : public OBObject {
public:
    // Outlines deeper or longer than this are cut: no real book needs more.
    static constexpr int64_t maximumOutlineItems = 100000;
    static constexpr int64_t maximumOutlineDepth = 64;

    static Ref<GFPDFDocument> makeWithPath(const std::string& path, Ref<OBError>* error = nullptr);
    ~GFPDFDocument() override;

    // A page tree with more leaves than this is refused (as too large) when the file opens.
    static constexpr int64_t maximumPages = int64_t(1) << 20;

    // The pages found in the file's page tree, each node believed once; 0 while locked.
    int64_t pageCount();
    Ref<GFPDFPage> pageAtIndex(int64_t index);

    Ref<GFPDFObject> catalog();
    Ref<GFPDFObject> info();
    // The value of a string entry of the information dictionary ("Title", "Author", …), "" when absent.
    std::string infoString(std::string_view key);

    // A named destination (a name or string) resolved through the catalog's names; null when unknown.
    Ref<GFPDFObject> lookupNamedDestination(const GFPDFObject* name);
    // The 0-based number of the page whose dictionary is this very object; -1 for none.
    int64_t pageIndexOfPageObject(const GFPDFObject* page);
    // Where a destination leads: an integer (0-based, inside the page count), a page
    // dictionary, an explicit array, a name or string (named), or a dictionary with "D".
    int64_t pageIndexForDestination(const GFPDFObject* destination);
    // The outline walked from the catalog's "Outlines" (none when "Count" is below 1);
    // an entry met again ends its sibling chain, so a cycle is cut where it closes.
    std::vector<GFPDFOutlineItem> outline();

    bool isEncrypted();
    // Encrypted, and the empty user password did not open it.
    bool requiresPassword() const noexcept { return _requiresPassword; }
    bool isLocked() const noexcept { return _locked; }
    // The password's UTF-8 bytes; true when the document is open now.
    bool unlockWithPassword(std::string_view password);
    bool allowsCopying();

    gfpdf_doc* shim() const noexcept { return _doc; }
    // Held around any use of the document, its pages and their text by a caller whose document other
    // threads also use; recursive, so a holder may call helpers that take it again.
    std::recursive_mutex& lock() const noexcept { return _lock; }

    static void obRegister(OBRegistry&);

private:
    explicit GFPDFDocument(gfpdf_doc* doc);
    int64_t pageIndexForDestination(const GFPDFObject* destination, int depth);
    void walkOutline(const Ref<GFPDFObject>& parent, int64_t depth, std::vector<Ref<GFPDFObject>>& path,
                     std::vector<GFPDFOutlineItem>& out);
    int64_t pageIndexForOutlineItem(const GFPDFObject& item);

    gfpdf_doc* _doc;
    bool _requiresPassword = false;
    bool _locked = false;
    mutable std::recursive_mutex _lock;
};

// The caller-side helpers of the reader.
bool PDFDocumentRequiresPassword(GFPDFDocument* document);
