/*
 * Decides which values a style property accepts. A constant table is copied once into a map keyed
 * by number, and the lookups, the lists by kind and the type check read that map, which does not
 * change after construction. Property maps and styles go through checkValue_forProperty_caller,
 * which wraps the silent check and adds a report on refusal. Callers share one registry that lives
 * as long as the process.
 */
#include "platform/frameworks/rvreading/styles/RVSPropertyRegistry.h"

#include "platform/core/OBAssertion.h"
#include "platform/core/OBClass.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUColor.h"

OB_REGISTERS(RVSPropertyRegistry);

namespace {

using T = RVSValueType;
// These masks are unions of kind bits; a property belongs to a style when its mask and the style's
// kind share a bit. kText is 1 | 2 | 4 = 7, so paragraph and list styles take character properties
// as well.
constexpr uint32_t kText = RVSStyleKindCharacter | RVSStyleKindParagraph | RVSStyleKindList;
constexpr uint32_t kPara = RVSStyleKindParagraph;
constexpr uint32_t kList = RVSStyleKindList | RVSStyleKindParagraph;
constexpr uint32_t kBox = RVSStyleKindColumn | RVSStyleKindShape | RVSStyleKindTextShape;
constexpr uint32_t kGraphic = RVSStyleKindShape | RVSStyleKindTextShape;
// What a whole table draws beside its cells: its background, opacity, reflection and shadow.
constexpr uint32_t kTableGraphic = kGraphic | RVSStyleKindTable;

// Each row gives number, name, value type, kinds and, for objects, the class name. The number is
// the key and must be unique; names need not be, as "shadow" stands for both 40 (text) and 520
// (graphics). Row order has no effect on lookups or listings, because the map sorts by number.
const RVSPropertyInfo kTable[] = {
    // Characters.
    {16, "fontName", T::String, kText, ""},
    {17, "fontSize", T::Float, kText, ""},
    {18, "fontColor", T::Color, kText, ""},
    {19, "bold", T::Boolean, kText, ""},
    {20, "italic", T::Boolean, kText, ""},
    {21, "capitalization", T::Integer, kText, ""},
    {22, "underline", T::Integer, kText, ""},
    {23, "underlineWidth", T::Float, kText, ""},
    {24, "underlineColor", T::Color, kText, ""},
    {26, "strikethrough", T::Integer, kText, ""},
    {27, "strikethroughWidth", T::Float, kText, ""},
    {28, "strikethroughColor", T::Color, kText, ""},
    {31, "outlineWidth", T::Float, kText, ""},
    {32, "outlineColor", T::Color, kText, ""},
    {33, "baselineShift", T::Float, kText, ""},
    {35, "tracking", T::Float, kText, ""},
    {36, "superscript", T::Integer, kText, ""},
    {37, "characterFill", T::NullableColor, kText, ""},
    {38, "dropCapFill", T::NullableColor, kPara, ""},
    {39, "language", T::Object, kText, ""},
    {40, "shadow", T::Object, kText, "RVDShadow"},
    {47, "role", T::String, kText, ""},
    // Paragraphs.
    {80, "firstLineIndent", T::Float, kPara, ""},
    {81, "leftIndent", T::Float, kPara, ""},
    {82, "rightIndent", T::Float, kPara, ""},
    {83, "defaultTabInterval", T::Float, kPara, ""},
    {84, "tabs", T::Object, kPara, "RVWPTabs"},
    {85, "lineSpacing", T::Object, kPara, "RVWPLineSpacing"},
    {86, "alignment", T::Integer, kPara, ""},
    {87, "spaceBefore", T::Float, kPara, ""},
    {88, "spaceAfter", T::Float, kPara, ""},
    {91, "pageBreakBefore", T::Boolean, kPara, ""},
    {93, "hyphenation", T::Integer, kPara, ""},
    {94, "paragraphFill", T::NullableColor, kPara, ""},
    {98, "borderType", T::Integer, kPara, ""},
    {99, "borderStroke", T::Object, kPara, "RVDStroke"},
    {100, "borderSetting", T::Float, kPara, ""},
    {101, "borderOffset", T::Object, kPara, "RVWPRuleOffset"},
    {105, "dropCap", T::Object, kPara, "RVWPDropCap"},
    // Columns and boxes.
    {145, "columnPadding", T::Object, kBox, "RVWPPadding"},
    {146, "padding", T::Object, kBox, "RVWPPadding"},
    {148, "columns", T::Object, kBox, "RVWPColumns"},
    {149, "verticalAlignment", T::Integer, kBox, ""},
    {155, "maximumLines", T::Integer, RVSStyleKindTextShape, ""},
    // Lists: per level label indents, text indents (in font sizes), label types, number types and label
    // strings; and the number of the paragraph's label.
    {177, "listLabelIndents", T::NumberList, kList, ""},
    {178, "listTextIndents", T::NumberList, kList, ""},
    {180, "listLabelTypes", T::NumberList, kList, ""},
    {181, "listNumberTypes", T::NumberList, kList, ""},
    {183, "listLabelStrings", T::StringList, kList, ""},
    {184, "listLabelNumber", T::Integer, kList, ""},
    // Graphics.
    {516, "fill", T::Object, kTableGraphic, "RVDFill"},
    {517, "stroke", T::Object, kGraphic, "RVDStroke"},
    {518, "opacity", T::Float, kTableGraphic, ""},
    {519, "reflection", T::Object, kTableGraphic, "RVDReflection"},
    {520, "shadow", T::Object, kTableGraphic, "RVDShadow"},
    {521, "headLineEnd", T::Object, kGraphic, "RVDLineEnd"},
    {522, "tailLineEnd", T::Object, kGraphic, "RVDLineEnd"},
    // Tables: how many of the first rows are header rows, and whether the body rows alternate their fill.
    {768, "tableHeaderRowCount", T::Integer, RVSStyleKindTable, ""},
    {799, "tableBandedRows", T::Integer, RVSStyleKindTable, ""},
};

// An empty array passes as either kind of list, and one item of the wrong type refuses the whole
// list: {1, "a"} is neither a number list nor a string list.
bool isListOf(const OBValue& value, bool numbers) {
    if (!value.isArray()) return false;
    for (const OBValue& item : value.array())
        if (numbers ? !item.isNumber() : !item.isString()) return false;
    return true;
}

// A value of the property's class. The fill may also be a bare colour (the fill of that colour) or the null
// marker (an explicit absence of fill). A class the program does not have takes no value: nothing could be of it.
bool isObjectOf(const OBValue& value, const std::string& className, int32_t property) {
    // This exception has to come before the class test, which would ask a null or a colour to be
    // an RVDFill. It is tied to the number 516, so other object properties do not get it.
    if (property == 516 && (value.isNull() || value.objectAs<RVUColor>())) return true;
    if (!value.isObject()) return false;
    // Property 39 names no class, so the search stops here and any object will do.
    if (className.empty()) return true;
    // The class is looked up by name at each check, so this code needs no header for it. A failed
    // lookup gives null and refuses the value before obIsKindOfClass is called.
    const OBClass* cls = obClassNamed(className);
    return cls && obIsKindOfClass(value.object().get(), cls);
}

}  // namespace

RVSPropertyRegistry::RVSPropertyRegistry() {
    // emplace keeps the first entry for a key, so a second row with the same number would be
    // ignored without notice.
    for (const auto& info : kTable) _properties.emplace(info.number, info);
}

RVSPropertyRegistry* RVSPropertyRegistry::sharedRegistry() {
    // The reference is given up on purpose: the registry is not destroyed at exit, and the raw
    // pointer stays valid for callers that run late. They do not own it.
    static RVSPropertyRegistry* shared = adopt(new RVSPropertyRegistry()).leak();
    return shared;
}

const RVSPropertyInfo* RVSPropertyRegistry::infoForProperty(int32_t property) const {
    auto it = _properties.find(property);
    // The pointer leads into _properties, which is filled only in the constructor, so it stays
    // valid as long as the registry does.
    return it == _properties.end() ? nullptr : &it->second;
}

std::vector<int32_t> RVSPropertyRegistry::allProperties() const {
    std::vector<int32_t> all;
    for (const auto& [n, info] : _properties) all.push_back(n);
    return all;
}

std::vector<int32_t> RVSPropertyRegistry::propertiesOfKind(uint32_t kind) const {
    std::vector<int32_t> out;
    // A mask of several bits lists the properties that belong to at least one of them, and 0 lists
    // none. RVSStyleKindTable alone gives 516, 518, 519, 520, 768 and 799.
    for (const auto& [n, info] : _properties)
        if (info.kinds & kind) out.push_back(n);
    return out;
}

bool RVSPropertyRegistry::isValue_validForProperty(const OBValue& value, int32_t property) const {
    const RVSPropertyInfo* info = infoForProperty(property);
    if (!info) return false;
    switch (info->type) {
        case T::String: return value.isString();
        // An integer is a valid float, so a font size may be set as 12 or 12.5. The check converts
        // nothing; the value keeps the kind it came with.
        case T::Float: return value.isReal() || value.isInteger();
        // Integers and booleans stand in for each other here and in the next case, but a real
        // number does not: 2.5 is refused as an alignment.
        case T::Integer: return value.isInteger() || value.isBool();
        case T::Boolean: return value.isBool() || value.isInteger();
        // objectAs gives an empty reference for anything that is not a colour, so null is refused
        // here and accepted only in the nullable case.
        case T::Color: return bool(value.objectAs<RVUColor>());
        case T::NullableColor: return value.isNull() || bool(value.objectAs<RVUColor>());
        case T::Object: return isObjectOf(value, info->className, property);
        case T::NumberList: return isListOf(value, true);
        case T::StringList: return isListOf(value, false);
    }
    // Reached only if the type is none of the listed enumerators; such a property takes nothing.
    return false;
}

bool RVSPropertyRegistry::checkValue_forProperty_caller(const OBValue& value, int32_t property,
                                                        const char* method) const {
    if (isValue_validForProperty(value, property)) return true;
    // The lookup is repeated because an unknown number also fails the check; it then has no info
    // and is reported as "unknown". Text given for 17 is reported with "property 17 (fontSize)".
    const RVSPropertyInfo* info = infoForProperty(property);
    OB_REPORT(method, "%s value is not valid for property %d (%s)", value.kindName(), property,
              info ? info->name.c_str() : "unknown");
    return false;
}

void RVSPropertyRegistry::obRegister(OBRegistry& r) {
    r.def<RVSPropertyRegistry, OBObject>("RVSPropertyRegistry")
        .classMethod("sharedRegistry", &RVSPropertyRegistry::sharedRegistry)
        .factory({});
}
