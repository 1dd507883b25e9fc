#pragma once
// The platform's event-driven XML parser, over libxml2's push parser. A
// document is parsed whole (makeWithData, then parse) or pushed in chunks as it
// arrives (parseChunk, then finishParsing); the delegate hears the same events
// either way. External entities and DTDs are never loaded: a reference to an
// external entity ends the parse with OBXMLParserEntityIsExternalError.
// libxml2's limits on entity expansion and nesting stay on.

#include "platform/core/OBObject.h"
#include "platform/core/OBValue.h"
#include "platform/core/OBWeakDelegate.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

class OBError;
class OBRegistry;
class OBXMLParser;

inline constexpr std::string_view OBXMLParserErrorDomain = "OBXMLParserErrorDomain";
// Codes are libxml2's parser error numbers, with these of our own.
inline constexpr int64_t OBXMLParserInternalError = 1;
inline constexpr int64_t OBXMLParserEntityIsExternalError = 29;
inline constexpr int64_t OBXMLParserDelegateAbortedParseError = 512;
// User-info keys of its errors, beside the description.
inline constexpr std::string_view OBXMLParserErrorLineNumberKey = "OBXMLParserErrorLineNumber";
inline constexpr std::string_view OBXMLParserErrorColumnNumberKey = "OBXMLParserErrorColumnNumber";

// Every message is optional; the parser asks the runtime once per parse which
// ones the delegate answers. Names: with namespace processing, elementName is
// the local name, namespaceURI the URI ("" when none) and qualifiedName
// "prefix:local"; without it, elementName is the name as written and the other
// two are "". Attributes keep document order, keyed by their written names.
class OBXMLParserDelegate {
public:
    virtual ~OBXMLParserDelegate() = default;

    virtual void parserDidStartDocument(OBXMLParser*) {}
    virtual void parserDidEndDocument(OBXMLParser*) {}
    virtual void parser_didStartElement_namespaceURI_qualifiedName_attributes(OBXMLParser*, const std::string&,
                                                                             const std::string&, const std::string&,
                                                                             const OBDictionary&) {}
    virtual void parser_didEndElement_namespaceURI_qualifiedName(OBXMLParser*, const std::string&, const std::string&,
                                                                 const std::string&) {}
    virtual void parser_didStartMappingPrefix_toURI(OBXMLParser*, const std::string&, const std::string&) {}
    virtual void parser_didEndMappingPrefix(OBXMLParser*, const std::string&) {}
    virtual void parser_foundCharacters(OBXMLParser*, const std::string&) {}
    virtual void parser_foundIgnorableWhitespace(OBXMLParser*, const std::string&) {}
    virtual void parser_foundProcessingInstructionWithTarget_data(OBXMLParser*, const std::string&, const std::string&) {}
    virtual void parser_foundComment(OBXMLParser*, const std::string&) {}
    // Without this message, a CDATA block arrives as characters.
    virtual void parser_foundCDATA(OBXMLParser*, const OBData&) {}
    virtual void parser_parseErrorOccurred(OBXMLParser*, OBError*) {}
};

class OBXMLParser : public OBObject {
public:
    // initWithData:
    static Ref<OBXMLParser> makeWithData(OBData data);
    // For a document pushed in chunks.
    static Ref<OBXMLParser> make();
    // initWithStream: the document comes from a reader that fills the buffer and answers
    // how many bytes it gave, 0 at the end of the stream and -1 when the stream failed.
    // parse() reads it to its end (a failed stream ends the document where it stopped).
    using Reader = std::function<int64_t(uint8_t* buffer, size_t capacity)>;
    static Ref<OBXMLParser> makeWithReader(Reader reader);
    ~OBXMLParser() override;

    Ref<OBObject> delegate() const { return _delegate.object(); }
    void setDelegate(OBObject* delegate) { _delegate.set(delegate); }
    bool shouldProcessNamespaces() const { return _processNamespaces; }
    void setShouldProcessNamespaces(bool on) { _processNamespaces = on; }
    bool shouldReportNamespacePrefixes() const { return _reportPrefixes; }
    void setShouldReportNamespacePrefixes(bool on) { _reportPrefixes = on; }
    // External entities are never resolved, whatever is set here.
    bool shouldResolveExternalEntities() const { return false; }
    void setShouldResolveExternalEntities(bool) {}

    // Parses the data (or reads the stream) given at creation; true when the document was well-formed to its end.
    bool parse();
    // Pushes the next bytes of a document (the first call starts it); false once the parse failed.
    bool parseChunk(const OBData& chunk);
    bool parseChunk(const void* bytes, size_t length);
    // Ends the document pushed so far; true when it was well-formed to its end.
    bool finishParsing();
    // From a delegate message: stops the parse, which then fails with OBXMLParserDelegateAbortedParseError.
    void abortParsing();

    // The first error of the last parse, or null.
    Ref<OBError> parserError() const;
    // Where the parser is in the document (from 1), during delegate messages.
    int64_t lineNumber() const;
    int64_t columnNumber() const;

    static void obRegister(OBRegistry&);

    struct State;  // the parse under way, with libxml2's context

private:
    explicit OBXMLParser(OBData data);

    OBData _data;
    Reader _reader;
    OBWeakDelegate<OBXMLParserDelegate> _delegate;
    bool _processNamespaces = false;
    bool _reportPrefixes = false;
    std::unique_ptr<State> _state;
    Ref<OBError> _error;
};

// Initialises libxml2 once per process, before its first use on any thread.
void obEnsureXMLInitialized();
