/*
 * Parses template text holding {{…}} tags into a tree of nodes, then walks that tree against a
 * data value to build a string. Parser does the first half once per template, and the result stays
 * in the Body; each evaluation gets its own Evaluation, which carries the data, the stack of
 * running loops, the chain of embedded names and the output. Embedded templates run inside the
 * caller's Evaluation, so they share all of that state, the output limit included. Both halves
 * report trouble by throwing TemplateFailure, which the public methods turn into an OBError and an
 * empty result.
 */
#include "app/reader/bookmodel/DXMinimalTemplate.h"

#include "app/reader/bookmodel/DXMinimalTemplateSet.h"
#include "app/reader/bookmodel/DXMinimalTemplateText.h"

#include "platform/core/OBError.h"
#include "platform/core/OBException.h"
#include "platform/core/OBKeyValueCoding.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBURL.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <variant>
#include <vector>

OB_REGISTERS(DXMinimalTemplate);

namespace {

// Thrown inside parsing and evaluation, turned into an OBError at the edge.
struct TemplateFailure {
    DXMinimalTemplateError code;
    std::string message;
};

// The [[noreturn]] matters to callers such as lookUp, whose catch block ends in this call and has
// no return value after it.
[[noreturn]] void fail(DXMinimalTemplateError code, std::string message) { throw TemplateFailure{code, std::move(message)}; }

enum class Filter { Raw, Html, Css, Js };

// "a.b.c", a loop variable's "x.key", or a loop's "@index".
struct KeyPath {
    std::string text;
    std::string head;  // the first step, looked up among loop variables first
    std::string rest;  // what follows the first ".", if anything
};

// One end of a range. When literal is set, path stays empty, so bound must test literal before it
// looks anything up.
struct Operand {
    std::optional<int64_t> literal;
    KeyPath path;
};

// Declared ahead because blocks contain nodes: IfNode and EachNode hold vectors of a type that is
// still incomplete at that point, which std::vector permits and a plain Node member would not.
struct Node;
using Nodes = std::vector<Node>;

struct TextNode {
    std::string text;
};
struct InsertNode {
    KeyPath path;
    Filter filter;
    int line;
};
// For {{#if}} without {{#else}}, otherwise stays empty and running it writes nothing.
struct IfNode {
    KeyPath path;
    bool negated;
    Nodes then, otherwise;
    int line;
};
// Either from and to are both set, or path is. runEach tests only from to tell the two forms apart
// and then dereferences to as well.
struct EachNode {
    KeyPath path;  // the collection, unless a range
    std::optional<Operand> from, to;
    std::string variable;
    Nodes body;
    int line;
};
struct EmbedNode {
    std::string name;
    int line;
};

// Evaluation::run tries the alternatives one by one and has no final else, so a kind added here
// without a branch there would be skipped with no output and no error.
struct Node {
    std::variant<TextNode, InsertNode, IfNode, EachNode, EmbedNode> v;
};

std::string trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

// Letters, digits, '_' and '-' are allowed, but the first character must be a letter or '_'. So
// "line-height" passes while "2x" and the empty string fail. The casts to unsigned char are needed
// because the <cctype> functions are undefined for negative char values.
bool isIdentifier(std::string_view s) {
    if (s.empty() || !(std::isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_')) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
    });
}

std::string at(int line) { return "line " + std::to_string(line) + ": "; }

KeyPath keyPath(std::string_view text, int line) {
    KeyPath p{std::string(text), {}, {}};
    size_t dot = text.find('.');
    // With no dot, find gives npos and substr(0, npos) takes the whole text as the head.
    p.head = std::string(text.substr(0, dot));
    if (dot != std::string_view::npos) p.rest = std::string(text.substr(dot + 1));
    // The @ names take no further steps: "@index" is accepted and "@index.x" is refused.
    bool loopMeta = p.head == "@index" || p.head == "@first" || p.head == "@last";
    bool ok = loopMeta ? p.rest.empty() : isIdentifier(p.head);
    // Checks each step after the head. The bound is <= so that an empty last step is still
    // examined: for "a.b." rest is "b.", b moves from 0 to 2, which equals the size, and the empty
    // piece there fails isIdentifier. Once no dot is left, b is set past the size to end the loop.
    for (size_t b = 0; ok && dot != std::string_view::npos && b <= p.rest.size();) {
        size_t e = p.rest.find('.', b);
        ok = isIdentifier(std::string_view(p.rest).substr(b, e == std::string::npos ? std::string::npos : e - b));
        b = e == std::string::npos ? p.rest.size() + 1 : e + 1;
    }
    if (!ok) fail(DXMinimalTemplateErrorSyntax, at(line) + "bad key path '" + std::string(text) + "'");
    return p;
}

Operand operand(std::string_view text, int line) {
    Operand o;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The number must use up the whole text. "12" and "-3" become literals; "3x" stops early and a
    // number too large for int64_t sets ec, so both go on to keyPath, which rejects them because a
    // step can't start with a digit.
    if (ec == std::errc() && end == text.data() + text.size()) o.literal = value;
    else o.path = keyPath(text, line);
    return o;
}

// Recursive descent over the text in one forward pass. _s is only a view, so the text must outlive
// the parser, but the nodes hold copies and don't depend on it afterwards. A failure throws out of
// the whole parse, so _depth needs no restoring on that path.
class Parser {
public:
    explicit Parser(std::string_view text) : _s(text) {}

    Nodes run() {
        Nodes root;
        parseInto(root, {});
        return root;
    }

private:
    // Parses nodes up to the block end `until` ("/if", "/each"), or the text's end.
    // Answers the tag that ended it ("#else" or `until`).
    std::string parseInto(Nodes& out, std::string_view until) {
        // Bounds the recursion here and, through the tree it builds, in Evaluation::run. The top
        // level counts as one, so a limit of N leaves room for N - 1 blocks inside each other. An
        // {{#else}} part sits at the same depth as the part before it, since parseInto has
        // returned by then.
        if (++_depth > DXMinimalTemplate::kMaxNesting) fail(DXMinimalTemplateErrorSyntax, at(_line) + "blocks nested too deep");
        for (;;) {
            size_t open = _s.find("{{", _pos);
            appendText(out, _s.substr(_pos, open == std::string_view::npos ? std::string_view::npos : open - _pos));
            if (open == std::string_view::npos) {
                if (!until.empty()) fail(DXMinimalTemplateErrorUnbalanced, at(_line) + "missing {{" + std::string(until) + "}}");
                --_depth;
                return {};
            }
            // The first "}}" after the opening ends the tag, whatever the tag holds, so a {{! }}
            // comment can't contain "}}" itself.
            size_t close = _s.find("}}", open + 2);
            if (close == std::string_view::npos) fail(DXMinimalTemplateErrorSyntax, at(_line) + "unterminated '{{'");
            std::string tag = trimmed(_s.substr(open + 2, close - open - 2));
            _pos = close + 2;
            // Kept before the tag's own line breaks are counted, so messages about a tag that
            // spans lines name the line where it opens. Text before the tag was already counted by
            // appendText.
            int line = _line;
            countLines(_s.substr(open, close + 2 - open));
            // {{#else}} ends a part only directly inside {{#if}}. Inside {{#each}} or at the top
            // level it falls through to parseTag, as does a closing tag of the wrong kind, and is
            // reported there as unbalanced.
            if (!until.empty() && (tag == until || (tag == "#else" && until == "/if"))) {
                --_depth;
                return tag;
            }
            parseTag(out, tag, line);
        }
    }

    void parseTag(Nodes& out, const std::string& tag, int line) {
        if (tag.empty()) fail(DXMinimalTemplateErrorSyntax, at(line) + "empty tag");
        if (tag[0] == '!') return;
        if (tag[0] == '>') {
            std::string name = trimmed(std::string_view(tag).substr(1));
            if (name.empty()) fail(DXMinimalTemplateErrorSyntax, at(line) + "embedding without a name");
            out.push_back({EmbedNode{name, line}});
        } else if (tag.rfind("#if ", 0) == 0) {
            parseIf(out, trimmed(std::string_view(tag).substr(4)), line);
        } else if (tag.rfind("#each ", 0) == 0) {
            parseEach(out, trimmed(std::string_view(tag).substr(6)), line);
        } else if (tag[0] == '#' || tag[0] == '/') {
            // Catches what the prefixes above did not match. Since tags arrive trimmed, a bare
            // {{#if}} has no space after its name and ends up here as a syntax error rather than
            // as an if with an empty condition.
            fail(tag[0] == '/' || tag == "#else" ? DXMinimalTemplateErrorUnbalanced : DXMinimalTemplateErrorSyntax,
                 at(line) + "unexpected {{" + tag + "}}");
        } else {
            parseInsert(out, tag, line);
        }
    }

    void parseInsert(Nodes& out, const std::string& tag, int line) {
        // Splits at the first bar, so filters don't chain: "a|html|css" asks for a filter named
        // "html|css" and fails.
        size_t bar = tag.find('|');
        Filter filter = Filter::Raw;
        if (bar != std::string::npos) {
            std::string name = trimmed(std::string_view(tag).substr(bar + 1));
            if (name == "html") filter = Filter::Html;
            else if (name == "css") filter = Filter::Css;
            else if (name == "js") filter = Filter::Js;
            else fail(DXMinimalTemplateErrorSyntax, at(line) + "unknown filter '" + name + "'");
        }
        out.push_back({InsertNode{keyPath(trimmed(std::string_view(tag).substr(0, bar)), line), filter, line}});
    }

    void parseIf(Nodes& out, std::string condition, int line) {
        IfNode node{{}, false, {}, {}, line};
        if (!condition.empty() && condition[0] == '!') {
            node.negated = true;
            condition = trimmed(std::string_view(condition).substr(1));
        }
        node.path = keyPath(condition, line);
        // The second call runs only if the first part stopped at {{#else}}; after a plain {{/if}}
        // the && stops there. If the second part also stops at "#else", the block had two of them.
        if (parseInto(node.then, "/if") == "#else" && parseInto(node.otherwise, "/if") == "#else")
            fail(DXMinimalTemplateErrorUnbalanced, at(line) + "{{#else}} twice in one {{#if}}");
        out.push_back({std::move(node)});
    }

    void parseEach(Nodes& out, const std::string& spec, int line) {
        // Searches from the end, so the name after the last " as " is the loop variable.
        size_t as = spec.rfind(" as ");
        if (as == std::string::npos) fail(DXMinimalTemplateErrorSyntax, at(line) + "{{#each}} needs 'as name'");
        EachNode node{{}, {}, {}, trimmed(std::string_view(spec).substr(as + 4)), {}, line};
        if (!isIdentifier(node.variable)) fail(DXMinimalTemplateErrorSyntax, at(line) + "bad loop variable '" + node.variable + "'");
        std::string source = trimmed(std::string_view(spec).substr(0, as));
        // Tested before keyPath, which would refuse the empty step in "..". Bounds may be paths
        // themselves: "x.start..x.end" splits into "x.start" and "x.end", because a single dot
        // does not match.
        if (size_t dots = source.find(".."); dots != std::string::npos) {
            node.from = operand(trimmed(std::string_view(source).substr(0, dots)), line);
            node.to = operand(trimmed(std::string_view(source).substr(dots + 2)), line);
        } else {
            node.path = keyPath(source, line);
        }
        parseInto(node.body, "/each");
        out.push_back({std::move(node)});
    }

    void appendText(Nodes& out, std::string_view text) {
        if (text.empty()) return;
        countLines(text);
        out.push_back({TextNode{std::string(text)}});
    }
    void countLines(std::string_view text) { _line += int(std::count(text.begin(), text.end(), '\n')); }

    std::string_view _s;
    size_t _pos = 0;
    int _line = 1;
    size_t _depth = 0;
};

// Decides {{#if}}. Null, false, zero and anything with a count of zero are false; a non-empty
// string is true whatever it says, so "0" and "false" both count as true. Kinds not listed are
// true.
bool isTrue(const OBValue& v) {
    switch (v.kind()) {
        case OBValue::Kind::Null: return false;
        case OBValue::Kind::Bool: return v.boolValue();
        case OBValue::Kind::Integer: return v.longLongValue() != 0;
        case OBValue::Kind::Real: return v.doubleValue() != 0;
        case OBValue::Kind::String:
        case OBValue::Kind::Data:
        case OBValue::Kind::Array:
        case OBValue::Kind::Dictionary: return v.count() != 0;
        default: return true;
    }
}

// Shortest fixed notation that reads back to the same number at its own
// precision, so the single-precision floats of style data print as "1.4".
std::string realText(const OBValue& v) {
    double d = v.doubleValue();
    if (!std::isfinite(d)) return "0";
    char buffer[512];
    // Narrowing to float first is what keeps the digits short: 1.4 stored as a float and widened
    // would print as 1.399999976158142. Even the largest and smallest doubles need fewer than 400
    // characters in this form, so the buffer always suffices.
    auto result = v.typeEncoding() == "f"
                      ? std::to_chars(buffer, buffer + sizeof buffer, float(d), std::chars_format::fixed)
                      : std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

}  // namespace

struct DXMinimalTemplate::Body {
    Nodes nodes;
};

// State of one evaluation, passed by reference through embedded templates. It refers to data and
// set without owning them, so both must outlive the call. Entries of loops and embedding are
// pushed and popped in pairs around run; a throw skips the pops, which is harmless because the
// object is then discarded.
struct DXMinimalTemplate::Evaluation {
    struct Loop {
        std::string variable;
        OBValue value;
        int64_t index;
        bool last;
    };
    const OBValue& data;
    const DXMinimalTemplateSet* set;
    std::vector<Loop> loops;
    std::vector<std::string> embedding;  // names being evaluated, outermost first
    std::string out;

    OBValue lookUp(const KeyPath& path, int line) const;
    void append(std::string_view text) {
        // Checked before the text is added, so out never grows past the limit. Filtered text is
        // measured after escaping.
        if (out.size() + text.size() > kMaxOutput) fail(DXMinimalTemplateErrorBadValue, "output too large");
        out += text;
    }
    void run(const Nodes& nodes);
    void runEach(const EachNode& node);
    int64_t bound(const Operand& o, int line) const;
};

OBValue DXMinimalTemplate::Evaluation::lookUp(const KeyPath& path, int line) const {
    if (path.head[0] == '@') {
        if (loops.empty()) fail(DXMinimalTemplateErrorSyntax, at(line) + path.head + " outside {{#each}}");
        // The @ names refer to the innermost loop only; an outer loop's index can't be reached
        // from an inner one.
        const Loop& loop = loops.back();
        if (path.head == "@index") return OBValue(loop.index);
        return OBValue(path.head == "@first" ? loop.index == 0 : loop.last);
    }
    try {
        // Searched from the innermost loop outwards, so an inner variable hides an outer one of
        // the same name, and both hide a key in the data. Once the head matches a variable, a
        // missing later step is an error and does not fall back to the data.
        for (auto it = loops.rbegin(); it != loops.rend(); ++it)
            if (it->variable == path.head) return path.rest.empty() ? it->value : obValueForKeyPath(it->value, path.rest);
        return obValueForKeyPath(data, path.text);
    } catch (const OBException& e) {
        // Only an undefined key becomes a template error. Other exceptions pass through unchanged,
        // and evaluateWithData_inSet_error does not catch them either, so they reach its caller.
        if (e.name() != OBUndefinedKeyException) throw;
        fail(DXMinimalTemplateErrorUndefinedKey, at(line) + "no value for the key path '" + path.text + "'");
    }
}

void DXMinimalTemplate::Evaluation::run(const Nodes& nodes) {
    for (const Node& node : nodes) {
        if (auto* text = std::get_if<TextNode>(&node.v)) {
            append(text->text);
        } else if (auto* insert = std::get_if<InsertNode>(&node.v)) {
            OBValue value = lookUp(insert->path, insert->line);
            // Stays empty for a null value, which therefore inserts nothing instead of failing.
            std::string text;
            if (value.isReal()) text = realText(value);
            else if (value.isBool()) text = value.boolValue() ? "true" : "false";
            else if (value.isString() || value.isInteger()) text = value.stringValue();
            else if (value.isObject()) text = value.object()->description();
            else if (!value.isNull())
                fail(DXMinimalTemplateErrorBadValue,
                     at(insert->line) + "the value at '" + insert->path.text + "' (" + value.kindName() + ") is not text");
            switch (insert->filter) {
                case Filter::Raw: append(text); break;
                case Filter::Html: append(dxEscapeForHTML(text)); break;
                case Filter::Css: append(dxEscapeForCSS(text)); break;
                case Filter::Js: append(dxEscapeForJavaScript(text)); break;
            }
        } else if (auto* branch = std::get_if<IfNode>(&node.v)) {
            // Comparing with != applies the negation: a true value with negated set gives true !=
            // true, which is false, and picks otherwise.
            run(isTrue(lookUp(branch->path, branch->line)) != branch->negated ? branch->then : branch->otherwise);
        } else if (auto* each = std::get_if<EachNode>(&node.v)) {
            runEach(*each);
        } else if (auto* embed = std::get_if<EmbedNode>(&node.v)) {
            Ref<DXMinimalTemplate> embedded = set ? set->templateNamed(embed->name) : nullptr;
            if (!embedded) fail(DXMinimalTemplateErrorNoSuchTemplate, "No such template '" + embed->name + "'");
            // The name must not already be on the chain, and the chain has a maximum length as
            // well. With "a" embedding "b" and "b" embedding "a", the second "a" is refused with
            // "a > b > a" in the message. Exceeding the depth reports the same error code even if
            // no name repeats.
            if (std::find(embedding.begin(), embedding.end(), embed->name) != embedding.end() ||
                embedding.size() >= kMaxEmbedDepth) {
                std::string chain;
                for (const std::string& name : embedding) chain += name + " > ";
                fail(DXMinimalTemplateErrorCycle, "Template cycle: " + chain + embed->name);
            }
            embedding.push_back(embed->name);
            embedded->evaluateInto(*this);
            embedding.pop_back();
        }
    }
}

int64_t DXMinimalTemplate::Evaluation::bound(const Operand& o, int line) const {
    if (o.literal) return *o.literal;
    OBValue v = lookUp(o.path, line);
    if (!v.isNumber()) fail(DXMinimalTemplateErrorBadValue, at(line) + "the range bound '" + o.path.text + "' is not a number");
    return v.longLongValue();
}

void DXMinimalTemplate::Evaluation::runEach(const EachNode& node) {
    OBArray items;
    if (node.from) {
        // The upper bound is excluded: 1..4 gives 1, 2, 3, and a range whose end is not above its
        // start gives no rounds.
        int64_t from = bound(*node.from, node.line), to = bound(*node.to, node.line);
        // Compared before subtracting, so extreme bounds cannot overflow.
        if (to > from && (from < 0 ? to > from + kMaxRangeCount : to - from > kMaxRangeCount))
            fail(DXMinimalTemplateErrorBadValue, at(node.line) + "range too long");
        for (int64_t i = from; i < to; ++i) items.push_back(OBValue(i));
    } else {
        OBValue collection = lookUp(node.path, node.line);
        if (collection.isArray()) {
            items = collection.array();
        } else if (collection.isDictionary()) {
            std::vector<std::string> keys = collection.dictionary().keys();
            // Sorting makes the output independent of the order in which keys() lists them. The
            // order is by character, so "10" comes before "9". Each round's value is a small
            // dictionary, so the body reads "x.key" and "x.value".
            std::sort(keys.begin(), keys.end());
            for (const std::string& key : keys)
                items.push_back(OBValue::dictionary({{"key", key}, {"value", collection[key]}}));
        } else if (!collection.isNull()) {
            fail(DXMinimalTemplateErrorBadValue,
                 at(node.line) + "the value at '" + node.path.text + "' (" + collection.kindName() + ") is not a collection");
        }
    }
    for (size_t i = 0; i < items.size(); ++i) {
        // The index counts rounds from 0 and is not the value: for 5..8 the variable is 5, 6, 7
        // while @index is 0, 1, 2. A null collection leaves items empty, so the body never runs.
        loops.push_back({node.variable, items[i], int64_t(i), i + 1 == items.size()});
        run(node.body);
        loops.pop_back();
    }
}

Ref<DXMinimalTemplate> DXMinimalTemplate::makeWithString_error(std::string_view text, Ref<OBError>* outError) {
    try {
        auto body = std::make_shared<Body>();
        body->nodes = Parser(text).run();
        return adopt(new DXMinimalTemplate(std::move(body)));
    } catch (const TemplateFailure& f) {
        obSetError(outError, OBError::make(std::string(DXMinimalTemplateErrorDomain), f.code, f.message));
        return nullptr;
    }
}

Ref<DXMinimalTemplate> DXMinimalTemplate::templateWithURL_error(const Ref<OBURL>& url, Ref<OBError>* outError) {
    std::optional<std::string> text = dxReadTemplateText(url, outError);
    return text ? makeWithString_error(*text, outError) : nullptr;
}

Ref<DXMinimalTemplate> DXMinimalTemplate::makeWithURL_error(const Ref<OBURL>& url, Ref<OBError>* outError) {
    return templateWithURL_error(url, outError);
}

std::optional<std::string> DXMinimalTemplate::evaluateTemplateWithURL_data_error(const Ref<OBURL>& url,
                                                                                 const OBValue& data,
                                                                                 Ref<OBError>* outError) {
    Ref<DXMinimalTemplate> parsed = templateWithURL_error(url, outError);
    return parsed ? parsed->evaluateWithData_error(data, outError) : std::nullopt;
}

std::optional<std::string> DXMinimalTemplate::evaluateWithData_error(const OBValue& data, Ref<OBError>* outError) const {
    // Without a set, any embedding tag that is reached fails as an unknown template.
    return evaluateWithData_inSet_error(data, nullptr, outError);
}

// The template itself is not changed: everything that varies lives in the local Evaluation, so the
// same template can be evaluated again with other data. On failure the output built so far is
// dropped, never returned in part.
std::optional<std::string> DXMinimalTemplate::evaluateWithData_inSet_error(const OBValue& data,
                                                                           const DXMinimalTemplateSet* set,
                                                                           Ref<OBError>* outError,
                                                                           std::string_view name) const {
    Evaluation evaluation{data, set, {}, {}, {}};
    // Puts the outermost template on the chain, so embedding it again is caught at the first
    // attempt. With no name given, it would run once more as an embedded template before its name
    // is found on the chain.
    if (!name.empty()) evaluation.embedding.emplace_back(name);
    try {
        evaluateInto(evaluation);
        return std::move(evaluation.out);
    } catch (const TemplateFailure& f) {
        obSetError(outError, OBError::make(std::string(DXMinimalTemplateErrorDomain), f.code, f.message));
        return std::nullopt;
    }
}

void DXMinimalTemplate::evaluateInto(Evaluation& evaluation) const {
    // An embedded template sees the same data and the loops around its tag.
    evaluation.run(_body->nodes);
}

void DXMinimalTemplate::obRegister(OBRegistry& r) { r.def<DXMinimalTemplate, OBObject>("DXMinimalTemplate"); }
