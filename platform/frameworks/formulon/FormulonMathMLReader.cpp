/*
 * Turns MathML text into a FormulonEquation that holds the source and a tree of nodes.
 * equationFromSource checks the opening, the size, the XML and the root's name in that order, and
 * buildTree then walks the parsed document. Token elements become leaves as soon as they are met;
 * other elements wait until their children are made and then go through elementNode, which picks
 * the node class by local name. Names passed around as string views point into the libxml2
 * document, so it must outlive the walk.
 */
#include "platform/frameworks/formulon/FormulonMathMLReader.h"

#include "platform/core/OBLog.h"
#include "platform/frameworks/formulon/FormulonEquation.h"
#include "platform/frameworks/formulon/FormulonMathMLMAction.h"
#include "platform/frameworks/formulon/FormulonMathMLMFenced.h"
#include "platform/frameworks/formulon/FormulonMathMLMFraction.h"
#include "platform/frameworks/formulon/FormulonMathMLMIdentifier.h"
#include "platform/frameworks/formulon/FormulonMathMLMLongDivision.h"
#include "platform/frameworks/formulon/FormulonMathMLMNumber.h"
#include "platform/frameworks/formulon/FormulonMathMLMOperator.h"
#include "platform/frameworks/formulon/FormulonMathMLMOver.h"
#include "platform/frameworks/formulon/FormulonMathMLMPadded.h"
#include "platform/frameworks/formulon/FormulonMathMLMRoot.h"
#include "platform/frameworks/formulon/FormulonMathMLMRow.h"
#include "platform/frameworks/formulon/FormulonMathMLMSpace.h"
#include "platform/frameworks/formulon/FormulonMathMLMSqrt.h"
#include "platform/frameworks/formulon/FormulonMathMLMStack.h"
#include "platform/frameworks/formulon/FormulonMathMLMStackCarry.h"
#include "platform/frameworks/formulon/FormulonMathMLMStackGroup.h"
#include "platform/frameworks/formulon/FormulonMathMLMStackRow.h"
#include "platform/frameworks/formulon/FormulonMathMLMStyle.h"
#include "platform/frameworks/formulon/FormulonMathMLMSubscript.h"
#include "platform/frameworks/formulon/FormulonMathMLMSubsuperscript.h"
#include "platform/frameworks/formulon/FormulonMathMLMSuperscript.h"
#include "platform/frameworks/formulon/FormulonMathMLMTable.h"
#include "platform/frameworks/formulon/FormulonMathMLMTd.h"
#include "platform/frameworks/formulon/FormulonMathMLMText.h"
#include "platform/frameworks/formulon/FormulonMathMLMTr.h"
#include "platform/frameworks/formulon/FormulonMathMLMUnder.h"
#include "platform/frameworks/formulon/FormulonMathMLMUnderover.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using Node = Ref<FormulonMathMLNode>;
using Nodes = std::vector<Node>;

const Ref<OBLog>& readerLog() {
    static const Ref<OBLog> log = OBLog::logWithSubsystem_category("com.orivane.formulon", "mathml");
    return log;
}

// The local name; an element cut out of a book's page may keep a prefix whose declaration stayed behind.
std::string_view nameOf(const xmlNode* n) {
    // The view points into the node's own name. m:mfrac gives mfrac, and a name without a colon
    // comes back whole.
    std::string_view name = reinterpret_cast<const char*>(n->name);
    const size_t colon = name.rfind(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

std::string attribute(const xmlNode* n, const char* name) {
    // xmlGetProp returns a copy that the caller must free. A missing attribute and an empty one
    // both come back as an empty string, so callers cannot tell them apart.
    xmlChar* v = xmlGetProp(n, reinterpret_cast<const xmlChar*>(name));
    if (!v) return {};
    std::string out(reinterpret_cast<const char*>(v));
    xmlFree(v);
    return out;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// A token's text: its own text children, white space trimmed and runs of it made one blank.
std::string tokenText(const xmlNode* token) {
    std::string out;
    // Kept across child nodes, so that a blank ending one piece of text still separates it from
    // the next, as when a comment splits a token.
    bool pendingBlank = false;
    for (const xmlNode* c = token->children; c; c = c->next) {
        // Elements and comments inside a token add nothing to its text.
        if ((c->type != XML_TEXT_NODE && c->type != XML_CDATA_SECTION_NODE) || !c->content) continue;
        for (const char* p = reinterpret_cast<const char*>(c->content); *p; ++p) {
            if (isSpace(*p)) {
                // A blank is owed only after some text and written only when more follows, so 42
                // with blanks around it gives just 42.
                pendingBlank = !out.empty();
                continue;
            }
            if (pendingBlank) out += ' ';
            pendingBlank = false;
            out += *p;
        }
    }
    return out;
}

// Relies on the single blanks tokenText leaves: green apples gives two words and an empty text
// none. Two blanks in a row would give an empty word.
std::vector<std::string> words(const std::string& text) {
    std::vector<std::string> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t blank = text.find(' ', at);
        out.push_back(text.substr(at, blank == std::string::npos ? std::string::npos : blank - at));
        if (blank == std::string::npos) break;
        at = blank + 1;
    }
    return out;
}

// The one UTF-16 unit of a single character in the basic plane, else 0.
uint16_t singleUnichar(const std::string& s) {
    // Read as unsigned, since char may be signed and the lead byte of a longer sequence would then
    // be negative and pass the test against 0x80.
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    if (s.size() == 1 && b[0] < 0x80) return b[0];
    if (s.size() == 2 && (b[0] & 0xE0) == 0xC0) return uint16_t(((b[0] & 0x1F) << 6) | (b[1] & 0x3F));
    // The minus sign U+2212 is E2 88 92: 0x2 << 12 is 8192, 0x08 << 6 is 512 and 0x12 is 18,
    // together 8722. The text sin also has three bytes, but its first fails the 0xE0 test.
    if (s.size() == 3 && (b[0] & 0xF0) == 0xE0) return uint16_t(((b[0] & 0x0F) << 12) | ((b[1] & 0x3F) << 6) | (b[2] & 0x3F));
    // Empty text, several characters and four-byte sequences, which need two UTF-16 units, end
    // here.
    return 0;
}

bool isSingleCharacter(const std::string& s) {
    size_t starts = 0;
    // Continuation bytes have the form 10xxxxxx, so counting the others counts characters: sin
    // gives 3, and a four-byte letter still gives 1.
    for (unsigned char c : s) starts += (c & 0xC0) != 0x80;
    return starts == 1;
}

// 2 bold, 3 italic, 0 upright; any other variant 1. A one-letter identifier is italic unless told.
int32_t scriptVariant(const xmlNode* token, const std::string& text) {
    const std::string variant = attribute(token, "mathvariant");
    // Without the attribute, an mi holding x gives 3, an mi holding sin gives 0 and an mn gives 0
    // whatever its text.
    if (variant.empty()) return nameOf(token) == "mi" && isSingleCharacter(text) ? 3 : 0;
    if (variant == "normal") return 0;
    if (variant == "bold") return 2;
    if (variant == "italic") return 3;
    return 1;
}

// Makes the leaf for a token element, with a font styling object of its own. The variant depends
// on the trimmed text, so schemataTokenString has to be set first.
template <class Token>
Ref<Token> token(const xmlNode* element) {
    Ref<Token> t = Token::make();
    t->schemataTokenString = tokenText(element);
    t->schemataFontStyling = FormulonMathMLFontStyling::make();
    t->schemataFontStyling->scriptVariant = scriptVariant(element, t->schemataTokenString);
    return t;
}

// For these names buildTree makes a leaf at once and does not walk what is inside. A name added
// here needs a branch in tokenNode too, or it becomes a space.
bool isToken(std::string_view name) {
    return name == "mi" || name == "mn" || name == "mo" || name == "mtext" || name == "ms" || name == "mspace" || name == "mglyph";
}

Node tokenNode(const xmlNode* element) {
    const std::string_view name = nameOf(element);
    if (name == "mi") return token<FormulonMathMLMIdentifier>(element);
    if (name == "mn") return token<FormulonMathMLMNumber>(element);
    if (name == "mo") {
        Ref<FormulonMathMLMOperator> o = token<FormulonMathMLMOperator>(element);
        // 0 tells that the operator is not one basic-plane character, as with sin; the text is
        // still in schemataTokenString.
        o->operatorUnicharOrNul = singleUnichar(o->schemataTokenString);
        return o;
    }
    if (name == "mtext" || name == "ms") {
        Ref<FormulonMathMLMText> t = token<FormulonMathMLMText>(element);
        t->mContent = FormulonMathMLTokenContent::make();
        t->mContent->mChildren = words(t->schemataTokenString);
        return t;
    }
    // mspace and mglyph end up here; a width on them is not read.
    return token<FormulonMathMLMSpace>(element);
}

template <class List>
Ref<List> list(Nodes children) {
    Ref<List> l = List::make();
    l->mChildren = std::move(children);
    return l;
}

// Elements that take any number of children read them as one row (a single child as itself).
Node inferredRow(Nodes children) {
    // With no children the result is an empty row, not null.
    if (children.size() == 1) return std::move(children[0]);
    return list<FormulonMathMLMRow>(std::move(children));
}

// Null for a missing child, so an element with too few children still gets its node, with that
// part left empty.
Node at(const Nodes& children, size_t i) { return i < children.size() ? children[i] : nullptr; }

// The base is child 0 for each script class; the caller picks the other two and passes null for
// the one its element lacks.
template <class Scripts>
Node scripts(const Nodes& c, Node sub, Node super) {
    Ref<Scripts> s = Scripts::make();
    s->schemataKernel = at(c, 0);
    s->schemataSubscript = std::move(sub);
    s->schemataSuperscript = std::move(super);
    return s;
}

template <class UnderOver>
Node underOver(const Nodes& c, Node under, Node over) {
    Ref<UnderOver> u = UnderOver::make();
    u->schemataBase = at(c, 0);
    u->schemataUnder = std::move(under);
    u->schemataOver = std::move(over);
    return u;
}

template <class Unary>
Node unary(Nodes c) {
    Ref<Unary> u = Unary::make();
    // mChild is set even for an empty element, which gets an empty row.
    u->mChild = inferredRow(std::move(c));
    return u;
}

Node fraction(const xmlNode* element, const Nodes& c) {
    Ref<FormulonMathMLMFraction> f = FormulonMathMLMFraction::make();
    f->mFirst = at(c, 0);
    f->mSecond = at(c, 1);
    // A bevelled fraction is written with a slash; a stacked one has only its bar.
    if (attribute(element, "bevelled") == "true") {
        Ref<FormulonMathMLMOperator> slash = FormulonMathMLMOperator::make();
        slash->schemataTokenString = std::string(1, '/');
        slash->operatorUnicharOrNul = '/';
        // operatorCore is left unset for a stacked fraction, which tells the two forms apart.
        f->operatorCore = slash;
    }
    return f;
}

Node root(const Nodes& c, bool square) {
    // The conversion gives both arms of the conditional one type; the object made is still a
    // FormulonMathMLMSqrt.
    Ref<FormulonMathMLMRoot> r = square ? Ref<FormulonMathMLMRoot>(FormulonMathMLMSqrt::make()) : FormulonMathMLMRoot::make();
    if (square) {
        // A square root takes all its children as the radicand and leaves schemataIndex unset,
        // while mroot reads the radicand and then the index.
        r->schemataRadicand = inferredRow(c);
    } else {
        r->schemataRadicand = at(c, 0);
        r->schemataIndex = at(c, 1);
    }
    return r;
}

// The divisor, then the result and the dividend's rows as one stack.
Node longDivision(Nodes c) {
    Ref<FormulonMathMLMLongDivision> d = FormulonMathMLMLongDivision::make();
    d->mDivisor = at(c, 0);
    d->mStack = FormulonMathMLMStack::make();
    // With the children 3, 4 and 12, the divisor is 3 and the stack gets 4 and 12. The test for
    // empty keeps begin() + 1 from going past the end.
    if (!c.empty()) d->mStack->mChildren.assign(std::make_move_iterator(c.begin() + 1), std::make_move_iterator(c.end()));
    return d;
}

// What shows of an action is its selected child (the first unless told).
Node action(const xmlNode* element, const Nodes& c) {
    Ref<FormulonMathMLMAction> a = FormulonMathMLMAction::make();
    const std::string selection = attribute(element, "selection");
    size_t index = 1;
    if (!selection.empty()) {
        char* end = nullptr;
        const unsigned long long n = std::strtoull(selection.c_str(), &end, 10);
        // The number counts only if it uses up the whole attribute: 2 picks the second child,
        // while 2x falls back to the first.
        index = end && *end == '\0' ? size_t(n) : 1;
    }
    // The selection counts from 1, so 2 reads c[1]. Zero is caught here because taking 1 off would
    // wrap around; a number past the last child gives null through at.
    a->mExpression = index >= 1 ? at(c, index - 1) : nullptr;
    return a;
}

// The node of an element whose children are made; none for what shows nothing.
Node elementNode(const xmlNode* e, Nodes c) {
    // c holds the finished children in document order, without annotations or comments. Elements
    // with fixed parts read it by position, and the list kinds take it whole.
    const std::string_view n = nameOf(e);
    if (n == "mfrac") return fraction(e, c);
    if (n == "msub") return scripts<FormulonMathMLMSubscript>(c, at(c, 1), nullptr);
    if (n == "msup") return scripts<FormulonMathMLMSuperscript>(c, nullptr, at(c, 1));
    if (n == "msubsup" || n == "mmultiscripts") return scripts<FormulonMathMLMSubsuperscript>(c, at(c, 1), at(c, 2));
    if (n == "munder") return underOver<FormulonMathMLMUnder>(c, at(c, 1), nullptr);
    if (n == "mover") return underOver<FormulonMathMLMOver>(c, nullptr, at(c, 1));
    if (n == "munderover") return underOver<FormulonMathMLMUnderover>(c, at(c, 1), at(c, 2));
    if (n == "msqrt") return root(c, true);
    if (n == "mroot") return root(c, false);
    if (n == "mstyle") return unary<FormulonMathMLMStyle>(std::move(c));
    if (n == "mpadded") return unary<FormulonMathMLMPadded>(std::move(c));
    // An empty space keeps the child's place, so a parent that reads by position, such as msubsup,
    // still finds the later children where it expects them. What mphantom holds is dropped.
    if (n == "mphantom" || n == "none" || n == "mprescripts" || n == "malignmark" || n == "maligngroup" || n == "msline")
        return FormulonMathMLMSpace::make();
    if (n == "mtable") return list<FormulonMathMLMTable>(std::move(c));
    if (n == "mtr" || n == "mlabeledtr") return list<FormulonMathMLMTr>(std::move(c));
    if (n == "mtd") return list<FormulonMathMLMTd>(std::move(c));
    if (n == "mfenced") return list<FormulonMathMLMFenced>(std::move(c));
    if (n == "mstack") return list<FormulonMathMLMStack>(std::move(c));
    if (n == "msrow") return list<FormulonMathMLMStackRow>(std::move(c));
    if (n == "msgroup") return list<FormulonMathMLMStackGroup>(std::move(c));
    if (n == "mscarries" || n == "mscarry") return list<FormulonMathMLMStackCarry>(std::move(c));
    if (n == "mlongdiv") return longDivision(std::move(c));
    if (n == "maction") return action(e, c);
    // The first child stands for the whole element, with no node around it. Without children this
    // is null, and buildTree then adds nothing to the parent.
    if (n == "semantics") return at(c, 0);
    // mrow, menclose, merror and what this reader does not know show their children in a row.
    return list<FormulonMathMLMRow>(std::move(c));
}

// Annotations describe the equation in other forms; they are not shown.
bool isSkipped(const xmlNode* n) {
    // Text between elements is passed over here; tokens collect their own in tokenText.
    if (n->type != XML_ELEMENT_NODE) return true;
    const std::string_view name = nameOf(n);
    return name == "annotation" || name == "annotation-xml";
}

// One open element of the walk. Finished nodes gather in children until next runs out; element is
// kept because elementNode needs its name and attributes.
struct Frame {
    const xmlNode* element;
    const xmlNode* next;  // the next child to visit
    Nodes children;
};

// Builds bottom-up with an explicit stack; none (logged) past the bounds.
Ref<FormulonMathMLMath> buildTree(const xmlNode* math) {
    std::vector<Frame> stack;
    stack.push_back({math, math->children, {}});
    // Starts at 1 for the math element, which also takes the first frame, so both bounds include
    // it.
    size_t count = 1;
    Nodes top;
    while (!stack.empty()) {
        Frame& f = stack.back();
        if (const xmlNode* child = f.next) {
            // Moved on before a push_back below, which may relocate the frames and leave f
            // dangling.
            f.next = child->next;
            if (isSkipped(child)) continue;
            // Skipped elements are not counted. The math element and 99999 tokens make 100000 and
            // pass; one more is refused.
            if (++count > FormulonMathMLReader::kMaximumNodes) {
                readerLog()->error("MathML has more than %@ elements; no equation", uint64_t(FormulonMathMLReader::kMaximumNodes));
                return nullptr;
            }
            // The stack holds the ancestors of child, so 255 frames put it at level 256, the
            // deepest allowed. Tokens are tested too, as this comes before the leaf branch.
            if (stack.size() >= FormulonMathMLReader::kMaximumDepth) {
                readerLog()->error("MathML is nested more than %@ levels deep; no equation", uint64_t(FormulonMathMLReader::kMaximumDepth));
                return nullptr;
            }
            if (isToken(nameOf(child))) {
                f.children.push_back(tokenNode(child));
                continue;
            }
            stack.push_back({child, child->children, {}});
            continue;
        }
        // Taken out first, since pop_back destroys the frame that f refers to.
        Frame done = std::move(f);
        stack.pop_back();
        // The last frame is the math element, which has no parent; its children become the top
        // row.
        if (stack.empty()) {
            top = std::move(done.children);
            break;
        }
        if (Node node = elementNode(done.element, std::move(done.children))) stack.back().children.push_back(std::move(node));
    }
    Ref<FormulonMathMLMath> m = FormulonMathMLMath::make();
    // A row even for a single child, unlike inferredRow, so that callers can go from mExpression
    // straight to mChildren.
    m->mExpression = list<FormulonMathMLMRow>(std::move(top));
    return m;
}

// Lets unique_ptr free the document on every way out of equationFromSource.
struct DocumentFree {
    void operator()(xmlDoc* d) const { xmlFreeDoc(d); }
};

}  // namespace

bool FormulonMathMLReader::looksLikeMarkup(std::string_view s) {
    // The byte-order mark is taken off only at the very start, before any white space.
    if (s.starts_with("\xEF\xBB\xBF")) s.remove_prefix(3);
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    return !s.empty() && s.front() == '<';
}

Ref<FormulonEquation> FormulonMathMLReader::equationFromData(const OBData& source) {
    return equationFromSource(std::string_view(reinterpret_cast<const char*>(source.bytes()), source.length()));
}

Ref<FormulonEquation> FormulonMathMLReader::equationFromSource(std::string_view source) {
    // Comes first so that plain text of any length is refused without a log line; the refusals
    // after it are logged.
    if (!looksLikeMarkup(source)) return nullptr;
    // Tested before parsing, which also keeps the int cast below in range. Exactly 1048576 bytes
    // still pass.
    if (source.size() > kMaximumSourceLength) {
        readerLog()->error("MathML source of %@ bytes is over %@; no equation", uint64_t(source.size()), uint64_t(kMaximumSourceLength));
        return nullptr;
    }
    // No network, no entity expansion beyond the built-in ones; libxml2's own depth limit stays on.
    std::unique_ptr<xmlDoc, DocumentFree> doc(xmlReadMemory(source.data(), int(source.size()), nullptr, nullptr,
                                                            XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    // Owned by doc. The tree keeps no pointer into it, as token text is copied into strings.
    const xmlNode* math = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (!math) {
        readerLog()->error("MathML source cannot be read as XML; no equation");
        return nullptr;
    }
    // The prefix is ignored and the namespace is not tested, so m:math and a bare math both pass.
    if (nameOf(math) != "math") {
        readerLog()->error("MathML source's root is <%@>, not <math>; no equation", std::string(nameOf(math)));
        return nullptr;
    }
    Ref<FormulonMathMLMath> tree = buildTree(math);
    if (!tree) return nullptr;
    Ref<FormulonEquation> e = FormulonEquation::make();
    // The bytes as they came in, with any byte-order mark and XML declaration.
    e->mSource = OBData(source.data(), source.size());
    e->root = std::move(tree);
    return e;
}
