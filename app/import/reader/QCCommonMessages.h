#pragma once
// The import messages every reader may raise or report: localised texts from the
// "QCCompatibility" table, and the common tagged messages made once per process
// with tags from one counter, in a fixed order.

#include "platform/core/OBObject.h"

#include <string>

class OBRegistry;

// "QCTaggedMessageStructure"
struct QCTaggedMessage {
    int tag = -1;
    std::string text;
};

class QCCommonMessages : public OBObject {
public:
    static void initialize();
    static const QCTaggedMessage& outOfMemory();
    static const QCTaggedMessage& unknownError();
    static const QCTaggedMessage& invalidFileFormat();
    // The localised text of a key of the table (the key itself when untranslated).
    static std::string localizedMessage(const char* key);

    static void obRegister(OBRegistry&);

private:
    QCCommonMessages() = default;
};
