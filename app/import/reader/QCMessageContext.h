#pragma once
// The current thread's collector of import warnings and errors, with the stack
// of objects they concern and placeholders for objects made later. Reports
// without a context on the thread do nothing. The collections change only under
// the context's lock, so other threads may report into it.

#include "app/import/reader/QCCommonMessages.h"
#include "app/import/reader/QCMessageEntry.h"

#include <exception>
#include <map>
#include <mutex>
#include <vector>

class OBRegistry;

class QCMessageContext : public OBObject {
public:
    // The marker that keeps a warning whatever its placeholders become.
    static OBObject* unremovableMarker();

    static Ref<QCMessageContext> createContextForCurrentThread(Ref<OBObject> delegate = nullptr);
    static void removeContextForCurrentThread();
    static QCMessageContext* current();
    static Ref<OBObject> delegateForCurrentContext();

    static void reportWarning(const QCTaggedMessage& message, const std::vector<OBValue>& arguments = {});
    static void reportObject_withWarning(const OBValue& object, const QCTaggedMessage& message,
                                         const std::vector<OBValue>& arguments = {});
    static void reportError(const QCTaggedMessage& message, const std::vector<OBValue>& arguments = {});
    static void reportWarningException(std::exception_ptr exception);
    static void reportErrorException(std::exception_ptr exception);
    // Entries in order of first report; none without a context.
    static std::optional<std::vector<Ref<QCMessageEntry>>> getWarningArray();
    static std::optional<std::vector<Ref<QCMessageEntry>>> getErrorArray();

    static void pushCurrentObject(const OBValue& object);
    static void popCurrentObject();
    static int64_t pushCurrentPlaceholder();
    static void popCurrentPlaceholder(const OBValue& object);
    static void replacePlaceholdersWithObjects_current();
    static size_t saveObjectStack();
    static void restoreObjectStack(size_t depth);

    // Instance forms.
    OBValue currentObject();
    void addErrorMessageEntry(Ref<QCMessageEntry> entry);
    void addWarningMessageEntry(Ref<QCMessageEntry> entry);
    void pushObject(const OBValue& object);
    void popObject();
    int64_t pushPlaceholder();
    void popPlaceholder(const OBValue& object);
    void replacePlaceholdersWithObjects();
    void reportWarningForObject(const QCTaggedMessage& message, const OBValue& affectedObject,
                                const std::vector<OBValue>& arguments);
    std::vector<Ref<QCMessageEntry>> warnings() const;
    std::vector<Ref<QCMessageEntry>> errors() const;

    static void obRegister(OBRegistry&);

private:
    QCMessageContext() = default;
    struct Slot {
        OBValue object;           // an object, or null for the null object
        int64_t placeholder = -1;  // a placeholder's key
        bool inUse = false;
    };
    static Ref<QCMessageEntry> createEntryForException(std::exception_ptr exception);
    OBValue currentObject_locked();
    void popPlaceholder_locked(const OBValue& object);

    mutable std::mutex _lock;
    std::vector<Ref<QCMessageEntry>> _warnings, _errors;
    std::vector<Slot> _stack;
    std::map<int64_t, OBValue> _placeholderToObjectId;
    Ref<OBObject> _delegate;
};
