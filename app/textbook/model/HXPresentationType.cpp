/*
 * Resolves the geometry of a presentation from two sources: a stored value wins, and an unset one
 * is asked of a weakly held delegate, or reads as zero or false when there is none. Zero marks a
 * number, size or insets as unset, and a negative flag does so for the compact settings.
 * Comparison with size, the fixed copy and encoding go through these getters, so they work on
 * resolved values. Decoding replaces malformed or non-finite input with unset values instead of
 * failing.
 */
#include "HXPresentationType.h"

#include "platform/core/OBBoxing.h"
#include "platform/core/OBCoder.h"
#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/frameworks/rvreading/infos/RVDInfoGeometry.h"

#include <cmath>
#include <functional>

OB_REGISTERS(HXPresentationType);
OB_REGISTERS_FN(obRegisterPresentationTypeProtocols);

namespace {
constexpr double kTwoTo64 = 18446744073709551616.0;

bool finite(GFSize s) { return std::isfinite(s.width) && std::isfinite(s.height); }
bool finite(const GFEdgeInsets& i) {
    return std::isfinite(i.top) && std::isfinite(i.left) && std::isfinite(i.bottom) && std::isfinite(i.right);
}
bool isZero(const GFEdgeInsets& i) { return i.top == 0 && i.left == 0 && i.bottom == 0 && i.right == 0; }

// A decoded structure of the expected encoding with finite members, else the zero value.
template <class S>
S decodedStruct(const OBValue& v) {
    // The encoding is checked before the value is read as S, so a rectangle stored where a size
    // belongs gives zero. One bad member discards the rest too: a size of {infinity, 3} becomes
    // {0, 0}, which reads as unset.
    if (!v.isStruct() || v.typeEncoding() != OBStructEncoding<S>::value) return S{};
    S s = v.structAs<S>();
    return finite(s) ? s : S{};
}

// A float from an archive as an unsigned size: anything not finite or out of range is unset.
uint64_t decodedUnsigned(float value) {
    // Converting a float outside the range of uint64_t is undefined in C++, so the checks come
    // before the cast. The bound is inclusive because 2^64 itself no longer fits. For example 18.7
    // gives 18, while -5 and 1e30 give 0.
    if (!std::isfinite(value) || value < 0 || double(value) >= kTwoTo64) return 0;
    return uint64_t(value);
}

// A sum reduced modulo 2^64 before it is converted, so no conversion is undefined.
uint64_t reducedToUnsigned(double sum) {
    if (!std::isfinite(sum)) return 0;
    // fmod keeps the sign of its first argument, so a negative remainder is shifted up by 2^64.
    // That addition can round to 2^64 itself, as doubles just below it are 2048 apart: a sum of -5
    // becomes 2^64 and the last check returns 0.
    double r = std::fmod(std::trunc(sum), kTwoTo64);
    if (r < 0) r += kTwoTo64;
    return r >= kTwoTo64 ? 0 : uint64_t(r);
}
}  // namespace

Ref<HXPresentationType> HXPresentationType::makeWithString_context(std::string_view name, RVPObjectContext* context) {
    return adopt(new HXPresentationType(name, context));
}
Ref<HXPresentationType> HXPresentationType::flowPresentationTypeInContext(RVPObjectContext* context) {
    return makeWithString_context(HXFlowPresentationType, context);
}
Ref<HXPresentationType> HXPresentationType::paginatedPresentationTypeInContext(RVPObjectContext* context) {
    return makeWithString_context(HXPaginatedPresentationType, context);
}
Ref<HXPresentationType> HXPresentationType::flowPresentationTypeInContext_pageSize(RVPObjectContext* context,
                                                                                  GFSize size) {
    auto type = flowPresentationTypeInContext(context);
    type->setPageSize(size);
    return type;
}
Ref<HXPresentationType> HXPresentationType::paginatedPresentationTypeInContext_pageSize(RVPObjectContext* context,
                                                                                       GFSize size) {
    auto type = paginatedPresentationTypeInContext(context);
    type->setPageSize(size);
    return type;
}

void HXPresentationType::setName(std::string_view name) {
    // isEqual and hash depend on the name, so renaming a type that already serves as a key in a
    // hashed container would make its entry unreachable.
    willModify();
    _name = std::string(name);
}

template <class V, class Ask>
V HXPresentationType::askDelegate(Ask ask, V fallback) {
    auto held = _pageSizeDelegate.lock();  // keeps the delegate alive for the call
    return held ? ask(held.view) : fallback;
}

// A delegate must not call the same getter on the type it is handed while the value is unset,
// since that would ask the delegate again without end. The same holds for the getters below.
GFSize HXPresentationType::pageSize() {
    if (_pageSize.width != 0 || _pageSize.height != 0) return _pageSize;
    return askDelegate([this](HXPresentationTypePageSizeDelegate* d) { return d->pageSizeForPresentationType(this); }, GFSize{});
}

uint64_t HXPresentationType::fontSize() {
    if (_fontSize != 0) return _fontSize;
    return askDelegate([this](HXPresentationTypePageSizeDelegate* d) { return d->fontSizeForPresentationType(this); }, uint64_t(0));
}

int64_t HXPresentationType::columnCount() {
    if (_columnCount != 0) return _columnCount;
    return askDelegate([this](HXPresentationTypePageSizeDelegate* d) { return d->columnCountForPresentationType(this); }, int64_t(0));
}

double HXPresentationType::gutterWidth() {
    if (_gutterWidth != 0) return _gutterWidth;
    return askDelegate([this](HXPresentationTypePageSizeDelegate* d) { return d->gutterWidthForPresentationType(this); }, 0.0);
}

GFEdgeInsets HXPresentationType::contentInsets() {
    if (!isZero(_contentInsets)) return _contentInsets;
    return askDelegate([this](HXPresentationTypePageSizeDelegate* d) { return d->contentInsetsForPresentationType(this); }, GFEdgeInsets{});
}

bool HXPresentationType::isCompactWidth() {
    // Zero is a real answer here, so unset is a negative value rather than 0 as for the numbers.
    if (_compactWidth >= 0) return _compactWidth != 0;
    return askDelegate([this](HXPresentationTypePageSizeDelegate* d) { return d->isCompactWidthForPresentationType(this); }, false);
}

bool HXPresentationType::isCompactHeight() {
    if (_compactHeight >= 0) return _compactHeight != 0;
    return askDelegate([this](HXPresentationTypePageSizeDelegate* d) { return d->isCompactHeightForPresentationType(this); }, false);
}

bool HXPresentationType::isMutableViaDelegate() const {
    // Looks at the page size alone: a type with a stored size answers false even if its font size
    // or columns still come from the delegate.
    return bool(_pageSizeDelegate) && _pageSize.width == 0 && _pageSize.height == 0;
}

bool HXPresentationType::isEqualIncludingSize(HXPresentationType* o) {
    if (!o || _name != o->_name) return false;
    const GFEdgeInsets a = contentInsets(), b = o->contentInsets();
    // Page sizes may differ by the tolerance of RVDNearlyEqualSizes, whereas font size, columns
    // and gutter must match exactly. Both sides are resolved, so a live type equals its own fixed
    // copy while the delegate's answers stay the same.
    return RVDNearlyEqualSizes(pageSize(), o->pageSize()) && fontSize() == o->fontSize() &&
           columnCount() == o->columnCount() && gutterWidth() == o->gutterWidth() && a == b &&
           isCompactWidth() == o->isCompactWidth() && isCompactHeight() == o->isCompactHeight();
}

uint64_t HXPresentationType::hashIncludingSize() {
    double sum = double(hash());
    for (double v : {_pageSize.width, _pageSize.height, double(_fontSize), double(_columnCount), _gutterWidth,
                     _contentInsets.left, _contentInsets.right, _contentInsets.bottom, _contentInsets.top})
        sum += v;
    sum += isCompactWidth() ? 1 : 0;
    sum += isCompactHeight() ? 1 : 0;
    // The name's hash may lie near 2^64 and negative fields may pull the sum below zero, so the
    // total is reduced rather than cast directly.
    return reducedToUnsigned(sum);
}

// Copies the raw fields rather than calling the getters, so unset values stay unset and the copy
// keeps following the same delegate.
Ref<HXPresentationType> HXPresentationType::copy() const {
    auto c = adopt(new HXPresentationType(_name, context()));
    c->_pageSize = _pageSize;
    c->_fontSize = _fontSize;
    c->_columnCount = _columnCount;
    c->_gutterWidth = _gutterWidth;
    c->_contentInsets = _contentInsets;
    c->_compactWidth = _compactWidth;
    c->_compactHeight = _compactHeight;
    c->_pageSizeDelegate = _pageSizeDelegate;
    return c;
}

// No delegate is handed to the copy, so a value that resolved to zero goes on reading as zero. The
// compact flags become 0 or 1 and no longer count as unset.
Ref<HXPresentationType> HXPresentationType::copyFixingSize() {
    auto c = adopt(new HXPresentationType(_name, context()));
    c->_pageSize = pageSize();
    c->_fontSize = fontSize();
    c->_columnCount = columnCount();
    c->_gutterWidth = gutterWidth();
    c->_contentInsets = contentInsets();
    c->_compactWidth = isCompactWidth() ? 1 : 0;
    c->_compactHeight = isCompactHeight() ? 1 : 0;
    return c;
}

bool HXPresentationType::isEqual(const OBObject* other) const {
    auto* o = dynamic_cast<const HXPresentationType*>(other);
    return o && o->_name == _name;
}

size_t HXPresentationType::hash() const { return std::hash<std::string>{}(_name); }

std::string HXPresentationType::description() const {
    return obStringWithFormat("<%s: %p> name=%s size={%f,%f}", obClassNameOf(this).c_str(), this, _name.c_str(),
                              _pageSize.width, _pageSize.height);
}

// Writes what the getters resolve at this moment and leaves the delegate out, so a live type comes
// back fixed. Font size and gutter pass through float: 16777217 is stored as 16777216.
void HXPresentationType::encodeWithCoder(OBCoder* coder) {
    coder->encodeObject_forKey(OBValue(_name), "name");
    coder->encodeObject_forKey(obBox(pageSize()), "pageSize");
    coder->encodeFloat_forKey(float(fontSize()), "fontSize");
    coder->encodeInteger_forKey(columnCount(), "columnCount");
    coder->encodeFloat_forKey(float(gutterWidth()), "gutterWidth");
    coder->encodeObject_forKey(obBox(contentInsets()), "contentInsets");
    coder->encodeBool_forKey(isCompactWidth(), "compactWidth");
    coder->encodeBool_forKey(isCompactHeight(), "compactHeight");
}

bool HXPresentationType::initWithCoder(OBCoder* coder) {
    OBValue name = coder->decodeObjectForKey("name");
    _name = name.isString() ? name.string() : std::string();
    _pageSize = decodedStruct<GFSize>(coder->decodeObjectForKey("pageSize"));
    _fontSize = decodedUnsigned(coder->decodeFloatForKey("fontSize"));
    _columnCount = coder->decodeIntegerForKey("columnCount");
    const float gutter = coder->decodeFloatForKey("gutterWidth");
    // A NaN gutter would count as stored, since NaN != 0 holds, and would make
    // isEqualIncludingSize false even for a type against itself.
    _gutterWidth = std::isfinite(gutter) ? gutter : 0;
    _contentInsets = decodedStruct<GFEdgeInsets>(coder->decodeObjectForKey("contentInsets"));
    // The flags end as 0 or 1, so a decoded type does not ask a delegate for them even if given
    // one later, unlike its zero numbers.
    _compactWidth = coder->decodeBoolForKey("compactWidth") ? 1 : 0;
    _compactHeight = coder->decodeBoolForKey("compactHeight") ? 1 : 0;
    return true;
}

void obRegisterPresentationTypeProtocols(OBRegistry& r) {
    r.protocol("HXPresentationTypePageSizeDelegate")
        .required<GFSize(HXPresentationType*)>("pageSizeForPresentationType:")
        .required<uint64_t(HXPresentationType*)>("fontSizeForPresentationType:")
        .required<int64_t(HXPresentationType*)>("columnCountForPresentationType:")
        .required<double(HXPresentationType*)>("gutterWidthForPresentationType:")
        .required<GFEdgeInsets(HXPresentationType*)>("contentInsetsForPresentationType:")
        .required<bool(HXPresentationType*)>("isCompactWidthForPresentationType:")
        .required<bool(HXPresentationType*)>("isCompactHeightForPresentationType:");
}

void HXPresentationType::obRegister(OBRegistry& r) {
    r.def<HXPresentationType, RVPObject>("HXPresentationType")
        .adopts("OBCoding")
        .exposed("encodeWithCoder:", &HXPresentationType::encodeWithCoder)
        .exposed("initWithCoder:", &HXPresentationType::initWithCoder)
        .exposed("name", &HXPresentationType::name)
        .exposed("isFlow", &HXPresentationType::isFlow)
        .classFunction("paginatedPresentationTypeInContext:", +[](OBObject*, OBSel, OBObject* context) -> Ref<OBObject> {
            // An argument that is null or not an RVPObjectContext arrives as a null context.
            return HXPresentationType::paginatedPresentationTypeInContext(dynamic_cast<RVPObjectContext*>(context));
        })
        .exposed("isPaginated", &HXPresentationType::isPaginated)
        .exposed("pageSize", &HXPresentationType::pageSize)
        .exposed("fontSize", &HXPresentationType::fontSize)
        .exposed("columnCount", &HXPresentationType::columnCount)
        .exposed("gutterWidth", &HXPresentationType::gutterWidth)
        .exposed("isCompactWidth", &HXPresentationType::isCompactWidth)
        .exposed("isCompactHeight", &HXPresentationType::isCompactHeight)
        .exposed("hashIncludingSize", &HXPresentationType::hashIncludingSize);
}
