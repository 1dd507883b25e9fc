#pragma once
// A small text template: "{{ }}" tags filled from a data value (a dictionary or
// an object, read by key path through key-value coding). The syntax is
// described in this folder's README.md. A parsed template is immutable and may
// be evaluated from several threads at once.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class DXMinimalTemplateSet;
class OBError;
class OBURL;

inline constexpr std::string_view DXMinimalTemplateErrorDomain = "DXMinimalTemplateErrorDomain";

enum DXMinimalTemplateError : int64_t {
    DXMinimalTemplateErrorUnreadable = 1,      // the file could not be read
    DXMinimalTemplateErrorSyntax = 2,          // an unterminated or unknown tag, a bad key path
    DXMinimalTemplateErrorUnbalanced = 3,      // a block without its end, or an end without its block
    DXMinimalTemplateErrorBadValue = 4,        // a value that cannot be inserted or walked, or output past the limit
    DXMinimalTemplateErrorNoSuchTemplate = 5,  // "No such template '%@'"
    DXMinimalTemplateErrorCycle = 6,           // a template that embeds itself
    DXMinimalTemplateErrorUndefinedKey = 7,    // a key path step an object does not answer
};

class DXMinimalTemplate : public OBObject {
public:
    // Parses template text; null and an error when it does not parse.
    static Ref<DXMinimalTemplate> makeWithString_error(std::string_view text, Ref<OBError>* outError);
    // "templateWithURL:error:" and "initWithURL:error:": reads the file at a
    // file URL as text, with its encoding detected, and parses it.
    static Ref<DXMinimalTemplate> templateWithURL_error(const Ref<OBURL>& url, Ref<OBError>* outError);
    static Ref<DXMinimalTemplate> makeWithURL_error(const Ref<OBURL>& url, Ref<OBError>* outError);
    // "evaluateTemplateWithURL:data:error:": reads, parses and evaluates in one call.
    static std::optional<std::string> evaluateTemplateWithURL_data_error(const Ref<OBURL>& url, const OBValue& data,
                                                                         Ref<OBError>* outError);

    // "evaluateWithData:error:": evaluates with no template set (so embedding fails).
    std::optional<std::string> evaluateWithData_error(const OBValue& data, Ref<OBError>* outError) const;
    // Evaluates with the set that embedded templates are looked up in; `name`
    // is the template's own name in the set, so embedding itself is a cycle.
    std::optional<std::string> evaluateWithData_inSet_error(const OBValue& data, const DXMinimalTemplateSet* set,
                                                            Ref<OBError>* outError, std::string_view name = {}) const;

    static void obRegister(OBRegistry&);

    // Limits that keep a broken or hostile template cheap.
    static constexpr size_t kMaxNesting = 64;
    static constexpr size_t kMaxEmbedDepth = 32;
    static constexpr int64_t kMaxRangeCount = 100000;
    static constexpr size_t kMaxOutput = 64 * 1024 * 1024;

private:
    struct Body;
    struct Evaluation;
    explicit DXMinimalTemplate(std::shared_ptr<const Body> body) : _body(std::move(body)) {}
    // Runs this template's nodes inside an evaluation (its own, or an embedding one's).
    void evaluateInto(Evaluation& evaluation) const;

    std::shared_ptr<const Body> _body;
};
