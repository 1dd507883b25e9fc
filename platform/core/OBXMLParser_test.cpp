/*
 * Runs small documents through OBXMLParser and compares what its delegate hears with written lists
 * of events. parseXML makes a recording delegate and a parser, feeds the document whole, in pushed
 * pieces or through a reader, and returns the verdict, the events and the error. All tests but the
 * one on a failing stream loop over kChunkings, so the way the input is split must not change the
 * outcome. The delegates are registered with the runtime before use, since that registration, not
 * the C++ overrides, decides which messages arrive.
 */
#include "platform/core/OBXMLParser.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRuntime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace {

// Records every message as a line; runs of characters are joined, since where a
// chunk ends decides how libxml2 splits them.
class TXMLRecorder : public OBObject, public OBXMLParserDelegate {
public:
    std::vector<std::string> events;
    // Both names are compared with the elementName of every start message. Left empty they match
    // nothing, since an element's name is never empty.
    std::string abortAtElement;
    std::string throwAtElement;

    void parserDidStartDocument(OBXMLParser*) override { add("start document"); }
    void parserDidEndDocument(OBXMLParser*) override { add("end document"); }
    void parser_didStartElement_namespaceURI_qualifiedName_attributes(OBXMLParser* parser, const std::string& name,
                                                                      const std::string& uri, const std::string& qname,
                                                                      const OBDictionary& attributes) override {
        // One line holds the name, URI, qualified name and attributes, so a single string
        // comparison covers them all. Attributes follow in the dictionary's own order, which makes
        // that order part of what is tested.
        std::string line = "<" + name + " ns=" + uri + " q=" + qname;
        for (const auto& [k, v] : attributes) line += " " + k + "=" + v.string();
        add(line + ">");
        // The line is added first, so the element at which the delegate aborts or throws is still
        // recorded.
        if (name == abortAtElement) parser->abortParsing();
        if (name == throwAtElement) throw std::runtime_error("thrown by the delegate");
    }
    void parser_didEndElement_namespaceURI_qualifiedName(OBXMLParser*, const std::string& name, const std::string& uri,
                                                         const std::string& qname) override {
        add("</" + name + " ns=" + uri + " q=" + qname + ">");
    }
    void parser_didStartMappingPrefix_toURI(OBXMLParser*, const std::string& prefix, const std::string& uri) override {
        add("map " + prefix + "=" + uri);
    }
    void parser_didEndMappingPrefix(OBXMLParser*, const std::string& prefix) override { add("unmap " + prefix); }
    void parser_foundCharacters(OBXMLParser*, const std::string& text) override {
        // Text arriving as "Gr" and then "üße" becomes the one line "text Grüße". Any other
        // recorded message in between starts a new line, so the order of text and elements is
        // kept.
        if (!events.empty() && events.back().starts_with("text "))
            events.back() += text;
        else
            add("text " + text);
    }
    void parser_foundProcessingInstructionWithTarget_data(OBXMLParser*, const std::string& target,
                                                          const std::string& data) override {
        add("pi " + target + " " + data);
    }
    void parser_foundComment(OBXMLParser*, const std::string& text) override { add("comment " + text); }
    // CDATA gets a line of its own and is not joined to text, so the events show whether a block
    // came through this message or as characters.
    void parser_foundCDATA(OBXMLParser*, const OBData& data) override { add("cdata " + data.toString()); }
    // Only the code goes into the line; domain and line number are checked on parserError()
    // instead.
    void parser_parseErrorOccurred(OBXMLParser*, OBError* error) override { add("error " + std::to_string(error->code())); }

private:
    void add(std::string line) { events.push_back(std::move(line)); }
};

// Answers only elements and characters; the rest of its overrides must never be sent.
class TXMLElementsOnly : public TXMLRecorder {};

void registerDelegates() {
    // The initialiser of a static runs once per process, so every parseXML call may come through
    // here without registering the classes again.
    static bool once = [] {
        OBRegistry& r = OBRegistry::shared();
        // A message newly overridden in TXMLRecorder needs an entry here too; the override alone
        // does not make the runtime answer it.
        r.def<TXMLRecorder, OBObject>("TXMLRecorder")
            .adopts("OBXMLParserDelegate")
            .exposed("parserDidStartDocument:", &TXMLRecorder::parserDidStartDocument)
            .exposed("parserDidEndDocument:", &TXMLRecorder::parserDidEndDocument)
            .exposed("parser:didStartElement:namespaceURI:qualifiedName:attributes:",
                     &TXMLRecorder::parser_didStartElement_namespaceURI_qualifiedName_attributes)
            .exposed("parser:didEndElement:namespaceURI:qualifiedName:",
                     &TXMLRecorder::parser_didEndElement_namespaceURI_qualifiedName)
            .exposed("parser:didStartMappingPrefix:toURI:", &TXMLRecorder::parser_didStartMappingPrefix_toURI)
            .exposed("parser:didEndMappingPrefix:", &TXMLRecorder::parser_didEndMappingPrefix)
            .exposed("parser:foundCharacters:", &TXMLRecorder::parser_foundCharacters)
            .exposed("parser:foundProcessingInstructionWithTarget:data:",
                     &TXMLRecorder::parser_foundProcessingInstructionWithTarget_data)
            .exposed("parser:foundComment:", &TXMLRecorder::parser_foundComment)
            .exposed("parser:foundCDATA:", &TXMLRecorder::parser_foundCDATA)
            .exposed("parser:parseErrorOccurred:", &TXMLRecorder::parser_parseErrorOccurred);
        // Its C++ base answers everything; in the runtime it answers just these two.
        r.def<TXMLElementsOnly, OBObject>("TXMLElementsOnly")
            .adopts("OBXMLParserDelegate")
            .exposed("parser:didStartElement:namespaceURI:qualifiedName:attributes:",
                     &TXMLElementsOnly::parser_didStartElement_namespaceURI_qualifiedName_attributes)
            .exposed("parser:foundCharacters:", &TXMLElementsOnly::parser_foundCharacters);
        return true;
    }();
    (void)once;
}

// The outcome of one parse, kept apart from the parser and the delegate, which both end with
// parseXML.
struct Parsed {
    bool ok;
    std::vector<std::string> events;
    Ref<OBError> error;
};

// chunk 0: the whole document through parse(); from kReader on, read from a stream
// kReader - chunk bytes at a time; otherwise pushed that many bytes at a time.
constexpr size_t kReader = 1000;
// D must be registered in registerDelegates() and have the recorder's events. setUp runs on the
// delegate before any byte is parsed, which is where a test sets abortAtElement or throwAtElement.
template <class D = TXMLRecorder>
Parsed parseXML(const std::string& xml, size_t chunk, bool namespaces = false, bool prefixes = false,
                std::function<void(D&)> setUp = {}) {
    registerDelegates();
    // This reference keeps the delegate alive through the parse, because the parser holds it only
    // weakly.
    Ref<D> delegate = make<D>();
    if (setUp) setUp(*delegate);
    size_t offset = 0;
    Ref<OBXMLParser> parser =
        chunk >= kReader ? OBXMLParser::makeWithReader([&, step = chunk - kReader](uint8_t* buffer, size_t capacity) {
            // Once offset reaches the end, n is 0, the reader's sign for the end of the stream.
            // With chunk 1002 the step is 2, so a document of six bytes is given as 2, 2, 2 and
            // then 0.
            size_t n = std::min({step, capacity, xml.size() - offset});
            std::copy_n(xml.data() + offset, n, buffer);
            offset += n;
            return int64_t(n);
        })
        : chunk ? OBXMLParser::make()
                : OBXMLParser::makeWithData(OBData::fromString(xml));
    parser->setDelegate(delegate.get());
    parser->setShouldProcessNamespaces(namespaces);
    parser->setShouldReportNamespacePrefixes(prefixes);
    parser->setShouldResolveExternalEntities(true);  // asked for, never done
    bool ok;
    if (chunk == 0 || chunk >= kReader) {
        ok = parser->parse();
    } else {
        ok = true;
        // The last piece is whatever remains: ten bytes by 3 go as 3, 3, 3 and 1. An empty
        // document pushes nothing at all, so finishParsing() alone has to fail it.
        for (size_t i = 0; i < xml.size() && ok; i += chunk) ok = parser->parseChunk(xml.data() + i, std::min(chunk, xml.size() - i));
        // finishParsing() stands first so that it runs even after a failed chunk; ok then keeps
        // the earlier failure.
        ok = parser->finishParsing() && ok;
    }
    return {ok, delegate->events, parser->parserError()};
}

// Whole, pushed by 1, 3 and 64 bytes, and read from a stream 2 bytes at a time. Single bytes split
// tags, entity names and the two bytes of é or ü; 64 is longer than several of the documents,
// which then arrive in one push.
const size_t kChunkings[] = {0, 1, 3, 64, kReader + 2};

TEST(OBXMLParser, DeliversTheSameEventsWholeOrInChunks) {
    struct Case {
        const char* what;
        std::string xml;
        bool namespaces, prefixes;
        std::vector<std::string> events;
    };
    // The same namespace document appears twice to show what the switch changes: when processed,
    // its xmlns declarations are missing from the attributes and names come split; otherwise they
    // are ordinary attributes and b:c stays whole. The map and unmap lines enclose the element
    // that declares the prefix.
    const Case cases[] = {
        {"elements, attributes, text, comment, instruction, CDATA and entities",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE feed [<!ENTITY who \"the é author\">]>"
         "<feed a=\"1\" b='x &amp; &who;'><?render fast?><!-- c --><t>Grüße &#x263A; &who;</t><d><![CDATA[<p>&]]></d></feed>",
         false, false,
         {"start document", "<feed ns= q= a=1 b=x & the é author>", "pi render fast", "comment  c ", "<t ns= q=>",
          "text Grüße ☺ the é author", "</t ns= q=>", "<d ns= q=>", "cdata <p>&", "</d ns= q=>", "</feed ns= q=>",
          "end document"}},
        {"namespaces processed",
         "<r xmlns=\"urn:a\" xmlns:b=\"urn:b\"><b:c b:x=\"1\" y=\"2\"/></r>", true, false,
         {"start document", "<r ns=urn:a q=r>", "<c ns=urn:b q=b:c b:x=1 y=2>", "</c ns=urn:b q=b:c>", "</r ns=urn:a q=r>",
          "end document"}},
        {"namespaces not processed",
         "<r xmlns=\"urn:a\" xmlns:b=\"urn:b\"><b:c b:x=\"1\" y=\"2\"/></r>", false, false,
         {"start document", "<r ns= q= xmlns=urn:a xmlns:b=urn:b>", "<b:c ns= q= b:x=1 y=2>", "</b:c ns= q=>",
          "</r ns= q=>", "end document"}},
        {"prefix mappings reported",
         "<r xmlns:b=\"urn:b\"><b:c/></r>", true, true,
         {"start document", "map b=urn:b", "<r ns= q=r>", "<c ns=urn:b q=b:c>", "</c ns=urn:b q=b:c>", "</r ns= q=r>",
          "unmap b", "end document"}},
        {"a prefix never declared is a plain name without namespace processing",
         "<x:r/>", false, false, {"start document", "<x:r ns= q=>", "</x:r ns= q=>", "end document"}},
    };
    for (const Case& c : cases) {
        for (size_t chunk : kChunkings) {
            Parsed p = parseXML(c.xml, chunk, c.namespaces, c.prefixes);
            EXPECT_TRUE(p.ok) << c.what << ", chunks of " << chunk << ": " << (p.error ? p.error->description() : "");
            EXPECT_EQ(p.events, c.events) << c.what << ", chunks of " << chunk;
        }
    }
}

TEST(OBXMLParser, ErrorsAreReportedOnceAndEndTheParse) {
    // The file exists and holds a known word, so an entity that did get loaded would put that word
    // into a recorded line, where the search below finds it. The process id keeps test runs side
    // by side from sharing the file.
    std::filesystem::path secret = std::filesystem::temp_directory_path() / ("obxml-secret-" + std::to_string(getpid()));
    ASSERT_TRUE(OBData::fromString("SECRET").writeToFile_atomically(secret.string(), false));
    std::string url = "file://" + secret.string();
    struct Case {
        const char* what;
        std::string xml;
        bool namespaces;
        int64_t code;
        int64_t line;
    };
    const Case cases[] = {
        {"mismatched tag", "<a>\n<b>\n</a>", false, 76, 3},
        {"empty document", "", false, 4, 1},
        {"document cut short", "<a><b>text", false, 5, 1},
        {"undeclared prefix with namespaces", "<x:r/>", true, 201, 1},
        {"external entity", "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + url + "\">]><a>&s;</a>", false,
         OBXMLParserEntityIsExternalError, 1},
        {"external entity in an attribute", "<!DOCTYPE a [<!ENTITY s SYSTEM \"" + url + "\">]><a x=\"&s;\"/>", false,
         OBXMLParserEntityIsExternalError, 1},
        {"external parameter entity", "<!DOCTYPE a [<!ENTITY % p SYSTEM \"" + url + "\"> %p;]><a/>", false,
         OBXMLParserEntityIsExternalError, 1},
        {"entity expansion past the limits",
         "<!DOCTYPE a [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
         "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><!ENTITY f \"&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;\">"
         "<!ENTITY g \"&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;\">]><a>&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;</a>",
         false, 89, 1},
    };
    for (const Case& c : cases) {
        for (size_t chunk : kChunkings) {
            Parsed p = parseXML(c.xml, chunk, c.namespaces);
            std::string where = std::string(c.what) + ", chunks of " + std::to_string(chunk);
            EXPECT_FALSE(p.ok) << where;
            // An assertion rather than an expectation, because the checks after it dereference the
            // error.
            ASSERT_TRUE(p.error) << where;
            EXPECT_EQ(p.error->domain(), OBXMLParserErrorDomain) << where;
            EXPECT_EQ(p.error->code(), c.code) << where << ": " << p.error->localizedDescription();
            EXPECT_EQ(p.error->userInfo()[OBXMLParserErrorLineNumberKey].longLongValue(), c.line) << where;
            size_t reported = 0;
            for (const std::string& e : p.events) {
                reported += e.starts_with("error ");
                EXPECT_EQ(e.find("SECRET"), std::string::npos) << where;
                EXPECT_NE(e, "end document") << where;
            }
            EXPECT_EQ(reported, 1u) << where;
            // The error must also be the last event, so no message of any kind may follow it.
            EXPECT_EQ(p.events.back(), "error " + std::to_string(c.code)) << where;
        }
    }
    // An external DTD is never read: what it would declare stays unknown.
    Parsed p = parseXML("<!DOCTYPE a SYSTEM \"" + url + "\"><a>x</a>", 0);
    // The document is well-formed without its DTD, so this parse succeeds, unlike the cases above
    // where an external entity is actually referenced.
    EXPECT_TRUE(p.ok);
    for (const std::string& e : p.events) EXPECT_EQ(e.find("SECRET"), std::string::npos);
    std::filesystem::remove(secret);
}

TEST(OBXMLParser, AStreamThatFailsEndsTheDocumentWhereItStopped) {
    registerDelegates();
    // The text stops inside the second item, with that item and feed still open, so the parse
    // cannot succeed.
    std::string xml = "<feed><item>one</item><item>tw";
    bool given = false;
    Ref<OBXMLParser> parser = OBXMLParser::makeWithReader([&](uint8_t* buffer, size_t capacity) -> int64_t {
        if (given) return -1;
        given = true;
        std::copy_n(xml.data(), std::min(capacity, xml.size()), buffer);
        return int64_t(xml.size());
    });
    auto delegate = make<TXMLRecorder>();
    parser->setDelegate(delegate.get());
    EXPECT_FALSE(parser->parse());
    ASSERT_TRUE(parser->parserError());
    // The first item was complete before the stream failed, so its text must have reached the
    // delegate.
    EXPECT_NE(std::find(delegate->events.begin(), delegate->events.end(), "text one"), delegate->events.end());
}

TEST(OBXMLParser, DelegateCanAbortAndItsExceptionsComeOutOfTheParse) {
    for (size_t chunk : kChunkings) {
        Parsed p = parseXML<TXMLRecorder>("<a><b/><c/></a>", chunk, false, false, [](TXMLRecorder& d) { d.abortAtElement = "b"; });
        EXPECT_FALSE(p.ok);
        ASSERT_TRUE(p.error);
        EXPECT_EQ(p.error->code(), OBXMLParserDelegateAbortedParseError);
        // No error line follows: an abort shows in parserError() but is not sent as a
        // parseErrorOccurred message, unlike the errors in the test above. The end of b is missing
        // too, since nothing is delivered after the abort.
        EXPECT_EQ(p.events, (std::vector<std::string>{"start document", "<a ns= q=>", "<b ns= q=>"})) << chunk;

        // parseXML catches nothing, so the exception has to pass from the delegate through
        // whichever parser call is running and reach the test unchanged.
        EXPECT_THROW(parseXML<TXMLRecorder>("<a><b/></a>", chunk, false, false,
                                            [](TXMLRecorder& d) { d.throwAtElement = "b"; }),
                     std::runtime_error);
    }
}

TEST(OBXMLParser, OnlyMessagesTheDelegateAnswersAreSentAndCDATAFallsBackToCharacters) {
    for (size_t chunk : kChunkings) {
        Parsed p = parseXML<TXMLElementsOnly>("<!-- c --><a><?pi x?>one <![CDATA[two]]></a>", chunk);
        EXPECT_TRUE(p.ok);
        // The comment, the instruction and the document's start and end leave no line. The CDATA
        // message is not registered for this class, so "two" comes as characters and the recorder
        // joins it to "one ".
        EXPECT_EQ(p.events, (std::vector<std::string>{"<a ns= q=>", "text one two"})) << chunk;
    }
    // A delegate that has gone away hears nothing, and the parse still runs.
    Ref<OBXMLParser> parser = OBXMLParser::makeWithData(OBData::fromString("<a/>"));
    {
        // The only strong reference ends with this block, so the parser's weak one is empty by the
        // time parse() runs.
        Ref<TXMLRecorder> gone = make<TXMLRecorder>();
        parser->setDelegate(gone.get());
    }
    EXPECT_TRUE(parser->parse());
}

}  // namespace
