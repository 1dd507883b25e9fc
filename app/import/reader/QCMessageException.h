#pragma once
// An exception carrying an import message; at an import's edge any exception
// becomes an error of the import's domain (`nsError_domain`).

#include "app/import/reader/QCCommonMessages.h"
#include "app/import/reader/QCMessageEntry.h"
#include "platform/core/OBException.h"

#include <exception>
#include <string_view>

class OBError;
class OBRegistry;

inline constexpr std::string_view QCMessageExceptionName = "QCMessageException";

class QCMessageException : public OBException {
public:
    // "initWithMessage:" and "initWithUntaggedMessage:" (tag -1).
    QCMessageException(const QCTaggedMessage& message, const std::vector<OBValue>& arguments = {});
    QCMessageException(const std::string& format, const std::vector<OBValue>& arguments);

    QCMessageEntry* getEntry() const noexcept { return _entry.get(); }
    std::string description() const;

    // "raise:", "raiseUntaggedMessage:"
    [[noreturn]] static void raise(const QCTaggedMessage& message, const std::vector<OBValue>& arguments = {});
    [[noreturn]] static void raiseUntaggedMessage(const std::string& format, const std::vector<OBValue>& arguments = {});
    // "nsError:domain:": the error of an exception caught at an import's edge. A message
    // exception gives its text and tag; out of memory and anything else the common texts, code 0.
    static Ref<OBError> nsError_domain(std::exception_ptr exception, std::string_view domain);

private:
    Ref<QCMessageEntry> _entry;
};

// The class as the runtime knows it (the exception itself is a C++ value).
class QCMessageExceptionClass : public OBObject {
public:
    static void obRegister(OBRegistry&);
};
