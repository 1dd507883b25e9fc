#pragma once
// The base of the book parsers: keeps its book record, and picks the parser a
// record's content type needs. Parsers of other readers (the PDF parser)
// register themselves here, so the book model never links them.

#include "platform/core/OBError.h"
#include "platform/core/OBObject.h"

#include <cstdint>
#include <functional>
#include <string>

class DXBookInfo;
class OBError;

class FLBookParser : public OBObject {
public:
    using Factory = std::function<Ref<FLBookParser>(DXBookInfo*)>;

    // "initWithBook:"
    static Ref<FLBookParser> makeWithBook(DXBookInfo* book);

    DXBookInfo* book() const noexcept { return _book.get(); }

    // "parse:": 0 on success, else the parser's result code (the base answers -2).
    // Dispatched: each parser overrides it.
    int64_t parse(bool force);
    // The version a record parsed by this parser carries; the base has none.
    std::string parserVersion();
    // Why the last parse failed, when it did.
    const Ref<OBError>& lastError() const noexcept { return _lastError; }

    // "parserForBook:": the PDF parser for content type 2 (when registered), the
    // EPUB parser for 0, none for 3; any other type is logged and gets none.
    static Ref<FLBookParser> parserForBook(DXBookInfo* book);
    // Adds (or replaces) the parser of a content type; none takes it away.
    static void registerParserForContentType(int64_t contentType, Factory factory);

    static void obRegister(OBRegistry&);

protected:
    explicit FLBookParser(DXBookInfo* book);
    void setLastError(Ref<OBError> error) { _lastError = std::move(error); }

private:
    int64_t impl_parse(bool) { return -2; }
    std::string impl_parserVersion() { return {}; }

    Ref<DXBookInfo> _book;
    Ref<OBError> _lastError;
};
