/*
 * Turns a MathML node tree into nested dictionaries without recursion. One step fills a frame with
 * a node's own entries and queues the parts and children still to convert; the main loop takes the
 * queued nodes one at a time, pushing a frame for each. When a frame has nothing left, its
 * finished dictionary moves into the parent frame, under a key or in the list of children. The
 * node count is shared by the whole walk, and passing either bound drops everything built so far.
 */
#include "app/accessibility/engine/text/RVWPMathEquationConverter.h"

#include "app/accessibility/engine/OBObject+RVAccessibilitySafeCategory.h"
#include "app/accessibility/engine/RVAccessibilityValidation.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"

#include <array>
#include <mutex>
#include <string>
#include <vector>

namespace {

// The kit's node classes, in the order the tests run.
enum Kind : size_t {
    // The values index both kClassNames and the looked-up classes, so a new kind must go at the
    // same position in the enum and in the name list.
    MRow, MStackRow, MStackGroup, MStackCarry, MStack, MStyle, MPadded, MUnderover, MOver, MUnder, MFraction,
    MLongDivision, MIdentifier, MNumber, MSpace, MOperator, MSuperscript, MSubscript, MSubsuperscript, MTable, MTd,
    MTr, MSqrt, MRoot, MFenced, MText, MAction, KindCount
};

// The array's size is fixed by KindCount: one name too many does not compile, but one too few
// compiles and leaves a null pointer at the end.
constexpr std::array<const char*, KindCount> kClassNames = {
    "FormulonMathMLMRow", "FormulonMathMLMStackRow", "FormulonMathMLMStackGroup", "FormulonMathMLMStackCarry",
    "FormulonMathMLMStack", "FormulonMathMLMStyle", "FormulonMathMLMPadded", "FormulonMathMLMUnderover",
    "FormulonMathMLMOver", "FormulonMathMLMUnder", "FormulonMathMLMFraction", "FormulonMathMLMLongDivision",
    "FormulonMathMLMIdentifier", "FormulonMathMLMNumber", "FormulonMathMLMSpace", "FormulonMathMLMOperator",
    "FormulonMathMLMSuperscript", "FormulonMathMLMSubscript", "FormulonMathMLMSubsuperscript", "FormulonMathMLMTable",
    "FormulonMathMLMTd", "FormulonMathMLMTr", "FormulonMathMLMSqrt", "FormulonMathMLMRoot", "FormulonMathMLMFenced",
    "FormulonMathMLMText", "FormulonMathMLMAction"};

const std::array<OBClass*, KindCount>& nodeClasses() {
    static std::array<OBClass*, KindCount> classes{};
    static std::once_flag once;
    // The lookup happens at the first conversion and is never repeated, so a class that is absent
    // then stays unmatched for the life of the process.
    std::call_once(once, [] {
        for (size_t i = 0; i < KindCount; ++i) classes[i] = obClassNamed(kClassNames[i]);
    });
    return classes;
}

// Subclasses match too, so where one node class derives from another, the order of the tests in
// describe decides which branch takes the node.
bool isKind(OBObject* node, std::initializer_list<Kind> kinds) {
    for (Kind k : kinds)
        if (OBClass* c = nodeClasses()[k]; c && obIsKindOfClass(node, c)) return true;
    return false;
}

// The pointer is not owned by the caller, so the tree must stay alive and unchanged while it is
// being walked.
OBObject* objectFor(OBObject* node, const char* key) { return node ? rvaxValueForKey(node, key).objectPointer() : nullptr; }

// One node in the making: its dictionary, what of it is still to convert, and where it goes.
struct Pending {
    std::string key;  // empty: a child in the parent's "AXMChildren"
    OBObject* node;
};

// hasChildren tells an empty list from no list: a row without children still gets an empty
// "AXMChildren", while a number gets no such entry.
struct Frame {
    OBDictionary entries;
    std::vector<Pending> todo;
    size_t next = 0;
    bool hasChildren = false;
    OBArray children;
    std::string keyInParent;
};

void tokenEntries(OBObject* n, OBDictionary& d) {
    const OBValue text = rvaxValueForKey(n, "schemataTokenString");
    if (text.isString() && !text.string().empty()) d.set("AXMContent", text);
    OBObject* styling = objectFor(n, "schemataFontStyling");
    // Variant 3 is written as italic and 2 as bold; any other value, or a missing styling object,
    // leaves the font style out.
    const int32_t variant = styling ? rvaxIntValueForKey(styling, "scriptVariant") : 0;
    if (variant == 3) d.set("AXMFontStyle", OBValue("StyleItalic"));
    else if (variant == 2) d.set("AXMFontStyle", OBValue("StyleBold"));
}

void childrenFrom(Frame& f, const OBValue& list) {
    f.hasChildren = true;
    for (const OBValue& child : list.array()) f.todo.push_back({std::string(), child.objectPointer()});
}

// A missing part is queued all the same: its null node becomes an empty dictionary under the entry
// and counts as a node. A script node with no subscript therefore still has "AXMSubscriptObject".
void part(Frame& f, OBObject* n, const char* key, const std::string& entry) { f.todo.push_back({entry, objectFor(n, key)}); }

// Fills the frame for the node: its own entries, and the parts and children still to convert.
// An action node is replaced by its expression, counted against the bound like any node.
bool describe(OBObject* n, Frame& f, size_t& count) {
    // Nested actions are unwrapped here without a frame, so they add to the node count but not to
    // the depth. The count is also what ends a very long chain.
    while (n && isKind(n, {MAction})) {
        if (++count > RVWPMathEquationConverter::kMaximumNodes) return false;
        n = objectFor(n, "mExpression");
    }
    if (!n) return true;
    auto type = [&](const char* t) { f.entries.set("AXMType", OBValue(t)); };
    if (isKind(n, {MRow, MStackRow, MStackGroup, MStackCarry, MStack})) {
        type("Row");
        childrenFrom(f, rvaxValueForKey(n, "mChildren"));
    } else if (isKind(n, {MStyle, MPadded})) {
        // A padded node gets its children but no "AXMType"; only a style node is presented as a
        // row.
        if (isKind(n, {MStyle})) type("Row");
        f.hasChildren = true;
        // Unlike part, an absent child is not queued, so the list stays empty instead of holding
        // an empty dictionary.
        if (OBObject* child = objectFor(n, "mChild")) f.todo.push_back({std::string(), child});
    } else if (isKind(n, {MUnderover, MOver, MUnder})) {
        type("UnderOver");
        part(f, n, "schemataBase", "AXMBaseObject");
        part(f, n, "schemataOver", "AXMOverObject");
        part(f, n, "schemataUnder", "AXMUnderObject");
    } else if (isKind(n, {MFraction})) {
        type("Fraction");
        part(f, n, "mFirst", RVWPMathEquationConverter::firstTermKey());
        part(f, n, "mSecond", RVWPMathEquationConverter::secondTermKey());
        part(f, n, "operatorCore", "AXMOperator");
    } else if (isKind(n, {MLongDivision})) {
        type("LongDivision");
        part(f, n, "mDivisor", RVWPMathEquationConverter::firstTermKey());
        OBObject* stack = objectFor(n, "mStack");
        // The stack's children become the division's own children; the stack itself gets no
        // dictionary and is not counted.
        childrenFrom(f, stack ? rvaxValueForKey(stack, "mChildren") : OBValue());
    } else if (isKind(n, {MIdentifier, MNumber})) {
        type("Identifier");
        tokenEntries(n, f.entries);
    } else if (isKind(n, {MSpace})) {
        type("Space");
    } else if (isKind(n, {MOperator})) {
        type("Operator");
        tokenEntries(n, f.entries);
        // The value is cut to 16 bits, and it is set even when the operator has no token text.
        f.entries.set("AXMUnichar", OBValue(uint16_t(rvaxValueForKey(n, "operatorUnicharOrNul").unsignedLongLongValue())));
    } else if (isKind(n, {MSuperscript, MSubscript, MSubsuperscript})) {
        type("SubSuperScript");
        part(f, n, "schemataKernel", "AXMBaseObject");
        part(f, n, "schemataSubscript", "AXMSubscriptObject");
        part(f, n, "schemataSuperscript", "AXMSuperscriptObject");
    } else if (isKind(n, {MTable, MTd, MTr})) {
        type(isKind(n, {MTable}) ? "Table" : isKind(n, {MTd}) ? "TableCell" : "TableRow");
        childrenFrom(f, rvaxValueForKey(n, "mChildren"));
    } else if (isKind(n, {MSqrt, MRoot})) {
        type("RootOperation");
        part(f, n, "schemataRadicand", "AXMRadicandObject");
        part(f, n, "schemataIndex", "AXMRootIndexObject");
    } else if (isKind(n, {MFenced})) {
        type("Fenced");
        childrenFrom(f, rvaxValueForKey(n, "mChildren"));
    } else if (isKind(n, {MText})) {
        type("Text");
        OBObject* content = objectFor(n, "mContent");
        std::string joined;
        // Words are joined by single spaces, so "if" and "x" give "if x".
        for (const OBValue& word : content ? rvaxValueForKey(content, "mChildren").array() : OBArray{})
            joined += (joined.empty() ? "" : " ") + word.stringValue();
        if (!joined.empty()) f.entries.set("AXMContent", OBValue(std::move(joined)));
    }
    // A node of no known kind also ends here, with no entries, and becomes an empty dictionary.
    // False is kept for passing the node bound.
    return true;
}

// Gives a null value, which callers can tell from the empty dictionary returned for a missing
// node.
OBValue refused(const char* what, size_t limit) {
    RVAccessibilityLogLine(obStringWithFormat("An equation has more than %@ %@: it is not offered as math", uint64_t(limit), what));
    return OBValue();
}

}  // namespace

const std::string& RVWPMathEquationConverter::firstTermKey() {
    static const std::string key = obStringWithFormat("%@%@", "Term", "1");
    return key;
}

const std::string& RVWPMathEquationConverter::secondTermKey() {
    static const std::string key = obStringWithFormat("%@%@", "Term", "2");
    return key;
}

OBValue RVWPMathEquationConverter::dictionaryForNode(OBObject* root) {
    // The root is counted here, so a row with 99999 plain children just fits and one more is
    // refused.
    size_t count = 1;
    std::vector<Frame> stack(1);
    if (!describe(root, stack.back(), count)) return refused("nodes", kMaximumNodes);
    while (true) {
        Frame& f = stack.back();
        if (f.next < f.todo.size()) {
            // The entry is copied out and f is not used after the push below, because growing the
            // vector can move the frames and leave the reference dangling.
            Pending p = f.todo[f.next++];
            if (++count > kMaximumNodes) return refused("nodes", kMaximumNodes);
            // The size is taken before the push: with 256 frames on the stack the new node is at
            // level 256 and is accepted, with 257 it is refused.
            if (stack.size() > kMaximumDepth) return refused("levels", kMaximumDepth);
            Frame child;
            child.keyInParent = std::move(p.key);
            if (!describe(p.node, child, count)) return refused("nodes", kMaximumNodes);
            stack.push_back(std::move(child));
            continue;
        }
        if (f.hasChildren) f.entries.set("AXMChildren", OBValue(std::move(f.children)));
        OBValue done(std::move(f.entries));
        // Both the dictionary and the key must be moved out before pop_back destroys the frame
        // that f refers to.
        const std::string key = std::move(f.keyInParent);
        stack.pop_back();
        if (stack.empty()) return done;
        Frame& parent = stack.back();
        // Frames finish in the order they were queued, so children keep their order from the tree.
        if (key.empty()) parent.children.push_back(std::move(done));
        else parent.entries.set(key, std::move(done));
    }
}
