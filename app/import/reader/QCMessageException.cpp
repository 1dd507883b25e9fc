/*
 * Carries an import message through a throw and converts a caught exception into an error. The
 * message is formatted into an entry when the exception is constructed, so the catching side needs
 * neither format nor arguments. The conversion rethrows to learn the type, then picks a carried
 * error first, the cancel error second and an error of the caller's domain last.
 */
#include "app/import/reader/QCMessageException.h"

#include "platform/core/OBError.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/core/OBStringFormat.h"
#include "platform/core/OBValue.h"

#include <new>

OB_REGISTERS(QCMessageExceptionClass);

namespace {

// Compared with the filled text of a message, not with its tag.
constexpr std::string_view kUserCancelled = "QCUserCancelled";
constexpr int64_t kUserCancelledCode = 3072;

}  // namespace

// The base gets an empty string as its second argument; the message itself lives in the entry,
// which starts without an affected object.
QCMessageException::QCMessageException(const QCTaggedMessage& message, const std::vector<OBValue>& arguments)
    : OBException(QCMessageExceptionName, std::string()),
      _entry(QCMessageEntry::makeWithTag(message.tag, OBValue(), message.text, arguments)) {}

QCMessageException::QCMessageException(const std::string& format, const std::vector<OBValue>& arguments)
    : OBException(QCMessageExceptionName, std::string()),
      _entry(QCMessageEntry::makeWithTag(-1, OBValue(), format, arguments)) {}

std::string QCMessageException::description() const {
    return obStringWithFormat("QCMessageException: %@", _entry->description());
}

void QCMessageException::raise(const QCTaggedMessage& message, const std::vector<OBValue>& arguments) {
    throw QCMessageException(message, arguments);
}

void QCMessageException::raiseUntaggedMessage(const std::string& format, const std::vector<OBValue>& arguments) {
    throw QCMessageException(format, arguments);
}

Ref<OBError> QCMessageException::nsError_domain(std::exception_ptr exception, std::string_view domain) {
    // These defaults stand for a null pointer and for types no handler knows, which is why the
    // last handler can be empty.
    std::string text = QCCommonMessages::unknownError().text;
    int64_t code = 0;
    Ref<OBError> carried;
    // The user info may be null, so it is tested before the lookup.
    auto carriedBy = [](const OBException& e) {
        return e.userInfo().isNull() ? nullptr : e.userInfo()["OBError"].objectAs<OBError>();
    };
    try {
        if (exception) std::rethrow_exception(exception);
    } catch (const QCMessageException& message) {
        // This handler must precede the one for OBException, its base class, which would otherwise
        // catch message exceptions and lose their text and tag.
        text = message.getEntry()->getMessageText();
        code = message.getEntry()->getMessageTag();
        carried = carriedBy(message);
    } catch (const OBException& other) {
        carried = carriedBy(other);
    } catch (const std::bad_alloc&) {
        text = QCCommonMessages::outOfMemory().text;
    } catch (...) {
    }
    // A carried error is returned as it is, with its own domain and code; the domain passed in is
    // then unused.
    if (carried) return carried;
    if (text == kUserCancelled) return OBError::make(std::string(OBCocoaErrorDomain), kUserCancelledCode);
    return OBError::make(std::string(domain), code, text);
}

void QCMessageExceptionClass::obRegister(OBRegistry& r) {
    r.def<QCMessageExceptionClass, OBObject>("QCMessageException").factory(nullptr);
}
