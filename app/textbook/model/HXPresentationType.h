#pragma once
// Names a presentation (paginated or flow) and carries the page geometry that
// pagination depends on. Values it does not store come from its page-size
// delegate, which lets one live type follow the screen; copyFixingSize freezes
// a type into one that stores everything, for cache and pagination keys.
// Equality and hash go by name only, so maps keyed by type keep one entry per
// presentation.

#include "platform/core/OBCoding.h"
#include "platform/core/OBWeakDelegate.h"
#include "platform/draw/GFGeometry.h"
#include "platform/frameworks/rvreading/persistence/RVPObject.h"

#include <cstdint>
#include <string>
#include <string_view>

class OBRegistry;
class HXPresentationType;

inline constexpr std::string_view HXFlowPresentationType = "HXFlowPresentationType";
inline constexpr std::string_view HXPaginatedPresentationType = "HXPaginatedPresentationType";

class HXPresentationTypePageSizeDelegate {
public:
    virtual ~HXPresentationTypePageSizeDelegate() = default;
    virtual GFSize pageSizeForPresentationType(HXPresentationType* type) = 0;          // "pageSizeForPresentationType:"
    virtual uint64_t fontSizeForPresentationType(HXPresentationType* type) = 0;        // "fontSizeForPresentationType:"
    virtual int64_t columnCountForPresentationType(HXPresentationType* type) = 0;      // "columnCountForPresentationType:"
    virtual double gutterWidthForPresentationType(HXPresentationType* type) = 0;       // "gutterWidthForPresentationType:"
    virtual GFEdgeInsets contentInsetsForPresentationType(HXPresentationType* type) = 0;  // "contentInsetsForPresentationType:"
    virtual bool isCompactWidthForPresentationType(HXPresentationType* type) = 0;      // "isCompactWidthForPresentationType:"
    virtual bool isCompactHeightForPresentationType(HXPresentationType* type) = 0;     // "isCompactHeightForPresentationType:"
};

class HXPresentationType : public RVPObject, public OBCoding {
public:
    // "initWithString:context:"
    static Ref<HXPresentationType> makeWithString_context(std::string_view name, RVPObjectContext* context);
    static Ref<HXPresentationType> make() { return makeWithString_context("", nullptr); }  // the decoder's
    static Ref<HXPresentationType> flowPresentationTypeInContext(RVPObjectContext* context);
    static Ref<HXPresentationType> paginatedPresentationTypeInContext(RVPObjectContext* context);
    static Ref<HXPresentationType> flowPresentationTypeInContext_pageSize(RVPObjectContext* context, GFSize size);
    static Ref<HXPresentationType> paginatedPresentationTypeInContext_pageSize(RVPObjectContext* context, GFSize size);

    const std::string& name() const noexcept { return _name; }
    void setName(std::string_view name);  // sends willModify
    bool isFlow() const noexcept { return _name == HXFlowPresentationType; }
    bool isPaginated() const noexcept { return _name == HXPaginatedPresentationType; }

    GFSize pageSize();
    uint64_t fontSize();
    int64_t columnCount();
    double gutterWidth();
    GFEdgeInsets contentInsets();
    bool isCompactWidth();
    bool isCompactHeight();

    void setPageSize(GFSize size) { _pageSize = size; }
    void setFontSize(uint64_t size) { _fontSize = size; }
    void setColumnCount(int64_t count) { _columnCount = count; }
    void setGutterWidth(double width) { _gutterWidth = width; }
    void setContentInsets(GFEdgeInsets insets) { _contentInsets = insets; }
    void setCompactWidth(int8_t flag) { _compactWidth = flag; }    // -1 asks the delegate
    void setCompactHeight(int8_t flag) { _compactHeight = flag; }
    void setPageSizeDelegate(OBObject* delegate) { _pageSizeDelegate.set(delegate); }
    Ref<OBObject> pageSizeDelegate() const { return _pageSizeDelegate.object(); }

    bool isMutableViaDelegate() const;
    bool isEqualIncludingSize(HXPresentationType* other);  // "isEqualIncludingSize:"
    uint64_t hashIncludingSize();                          // "hashIncludingSize"
    Ref<HXPresentationType> copy() const;                  // "copyWithZone:"
    Ref<HXPresentationType> copyFixingSize();              // "copyFixingSize"

    bool isEqual(const OBObject* other) const override;
    size_t hash() const override;
    std::string description() const override;

    void encodeWithCoder(OBCoder* coder) override;
    bool initWithCoder(OBCoder* coder) override;

    static void obRegister(OBRegistry&);

private:
    HXPresentationType(std::string_view name, RVPObjectContext* context) : RVPObject(context), _name(name) {}
    // The delegate's answer, or the fallback without a delegate.
    template <class V, class Ask>
    V askDelegate(Ask ask, V fallback);

    std::string _name;
    GFSize _pageSize;
    uint64_t _fontSize = 0;
    int64_t _columnCount = 0;
    double _gutterWidth = 0;
    GFEdgeInsets _contentInsets;
    int8_t _compactWidth = -1;
    int8_t _compactHeight = -1;
    OBWeakDelegate<HXPresentationTypePageSizeDelegate> _pageSizeDelegate;
};

void obRegisterPresentationTypeProtocols(OBRegistry& r);
