/*
 * Collects warnings and errors in a context held per thread; the static calls find that context
 * and forward to it. While objects are read, a stack tracks what a warning concerns, and a
 * placeholder stands in for an object that doesn't exist yet. A warning that used a placeholder
 * stores its integer key, popping the placeholder records the real object, and
 * replacePlaceholdersWithObjects swaps keys for objects at the end. Methods ending in _locked
 * expect the caller to hold _lock, which is not recursive.
 */
#include "app/import/reader/QCMessageContext.h"

#include "app/import/reader/QCMessageException.h"
#include "platform/core/OBAssertion.h"
#include "platform/core/OBRegistry.h"
#include "platform/core/OBRuntime.h"
#include "platform/frameworks/rvutility/RVUAssertionHandler.h"

#include <algorithm>
#include <atomic>
#include <new>

OB_REGISTERS(QCMessageContext);

namespace {

// Each thread has its own slot, and its reference is dropped when the thread ends.
thread_local Ref<QCMessageContext> tCurrent;
// Shared by the whole process, so placeholders of different contexts never get the same key.
std::atomic<int64_t> gPlaceholderKeys{0};

class UnremovableMarker : public OBObject {
public:
    std::string description() const override { return "kQCMessageContext_NullObjectThatMakesWarningUnremovable"; }
};

bool isMarker(const OBValue& value) { return value.isObject() && value.object().get() == QCMessageContext::unremovableMarker(); }

// An object that answers "identifier" stands for itself by it.
OBValue identified(const OBValue& value) {
    static const OBSel identifierSel = obSel("identifier");
    Ref<OBObject> object = value.isObject() ? value.object() : nullptr;
    // The marker is excepted so that it keeps its identity, which isMarker depends on. Integers,
    // such as placeholder keys, and null pass through unchanged.
    if (object && !isMarker(value) && obRespondsToSelector(object.get(), identifierSel))
        return obSendBoxed(object.get(), identifierSel);
    return value;
}

}  // namespace

OBObject* QCMessageContext::unremovableMarker() {
    static OBObject* marker = new UnremovableMarker();  // one for the process, compared by identity
    return marker;
}

Ref<QCMessageContext> QCMessageContext::createContextForCurrentThread(Ref<OBObject> delegate) {
    // Builds the common messages before any report can need them, the out of memory one among
    // them.
    QCCommonMessages::initialize();
    // Replaces a context already set on this thread; the earlier one lives on only if something
    // else holds it.
    tCurrent = adopt(new QCMessageContext());
    tCurrent->_delegate = std::move(delegate);
    return tCurrent;
}

void QCMessageContext::removeContextForCurrentThread() { tCurrent = nullptr; }
QCMessageContext* QCMessageContext::current() { return tCurrent.get(); }
Ref<OBObject> QCMessageContext::delegateForCurrentContext() { return tCurrent ? tCurrent->_delegate : nullptr; }

void QCMessageContext::reportWarning(const QCTaggedMessage& message, const std::vector<OBValue>& arguments) {
    if (QCMessageContext* context = current()) context->reportWarningForObject(message, OBValue(), arguments);
}

void QCMessageContext::reportObject_withWarning(const OBValue&, const QCTaggedMessage& message,
                                                const std::vector<OBValue>& arguments) {
    // The object reported for is not stored as an affected object.
    if (QCMessageContext* context = current()) context->reportWarningForObject(message, OBValue(), arguments);
}

void QCMessageContext::reportError(const QCTaggedMessage& message, const std::vector<OBValue>& arguments) {
    if (QCMessageContext* context = current())
        context->addErrorMessageEntry(QCMessageEntry::makeWithTag(message.tag, OBValue(), message.text, arguments));
}

// Turns an exception into a new entry without affected object or arguments. An import exception
// keeps its tag and text, a failed allocation becomes "out of memory", and everything else becomes
// "unknown error". A null exception is asserted and gives no entry.
Ref<QCMessageEntry> QCMessageContext::createEntryForException(std::exception_ptr exception) {
    if (!exception) {
        RVU_ASSERT_FAILURE("+[QCMessageContext createEntryForException:]",
                           "All exceptions passed to QCMessageContext should be non-nil.");
        return nullptr;
    }
    try {
        // Rethrowing is the way to reach the type behind an exception_ptr; the handlers below
        // catch whatever comes out.
        std::rethrow_exception(exception);
    } catch (const QCMessageException& message) {
        return QCMessageEntry::makeWithTag(message.getEntry()->getMessageTag(), OBValue(),
                                           message.getEntry()->getMessageText(), {});
    } catch (const std::bad_alloc&) {
        return QCMessageEntry::makeWithTag(QCCommonMessages::outOfMemory().tag, OBValue(),
                                           QCCommonMessages::outOfMemory().text, {});
    } catch (...) {
        return QCMessageEntry::makeWithTag(QCCommonMessages::unknownError().tag, OBValue(),
                                           QCCommonMessages::unknownError().text, {});
    }
}

void QCMessageContext::reportWarningException(std::exception_ptr exception) {
    QCMessageContext* context = current();
    if (!context) return;
    Ref<QCMessageEntry> entry = createEntryForException(exception);
    if (!entry) return;
    // If a placeholder is on top, this stores its key and marks it as used, so that its later pop
    // records the object.
    entry->addAffectedObject(identified(context->currentObject()));
    context->addWarningMessageEntry(std::move(entry));
}

void QCMessageContext::reportErrorException(std::exception_ptr exception) {
    QCMessageContext* context = current();
    if (!context) return;
    // Unlike a warning, an error gets no affected object, so the placeholder on top is not marked
    // as used.
    if (Ref<QCMessageEntry> entry = createEntryForException(exception)) context->addErrorMessageEntry(std::move(entry));
}

namespace {

std::vector<Ref<QCMessageEntry>> byTimeStamp(std::vector<Ref<QCMessageEntry>> entries) {
    // The stable sort leaves entries with equal time stamps in the order they were collected.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a->timeStampCompare(*b); });
    return entries;
}

}  // namespace

std::optional<std::vector<Ref<QCMessageEntry>>> QCMessageContext::getWarningArray() {
    // No context gives nullopt, whereas a context without warnings gives an empty vector.
    if (!current()) return std::nullopt;
    return byTimeStamp(current()->warnings());
}

std::optional<std::vector<Ref<QCMessageEntry>>> QCMessageContext::getErrorArray() {
    if (!current()) return std::nullopt;
    return byTimeStamp(current()->errors());
}

void QCMessageContext::pushCurrentObject(const OBValue& object) {
    if (current()) current()->pushObject(object);
}
void QCMessageContext::popCurrentObject() {
    if (current()) current()->popObject();
}
// Real keys start at 0, so -1 can only mean that the thread has no context.
int64_t QCMessageContext::pushCurrentPlaceholder() { return current() ? current()->pushPlaceholder() : -1; }
void QCMessageContext::popCurrentPlaceholder(const OBValue& object) {
    if (current()) current()->popPlaceholder(object);
}
void QCMessageContext::replacePlaceholdersWithObjects_current() {
    if (current()) current()->replacePlaceholdersWithObjects();
}

// Returns a depth to hand to restoreObjectStack, which then drops whatever was pushed in between,
// for example when a read is left early by an exception.
size_t QCMessageContext::saveObjectStack() {
    if (!current()) return 0;
    std::lock_guard hold(current()->_lock);
    return current()->_stack.size();
}

void QCMessageContext::restoreObjectStack(size_t depth) {
    QCMessageContext* context = current();
    if (!context) return;
    std::lock_guard hold(context->_lock);
    // With a saved depth of 2 and five slots, three are popped. A stack already at or below the
    // depth is left alone.
    while (context->_stack.size() > depth) {
        // A used placeholder is recorded with null, so its key is later removed from the warnings.
        // The _locked form is needed because _lock is already held here.
        if (context->_stack.back().placeholder >= 0) context->popPlaceholder_locked(OBValue());
        else context->_stack.pop_back();
    }
}

OBValue QCMessageContext::currentObject() {
    std::lock_guard hold(_lock);
    return currentObject_locked();
}

OBValue QCMessageContext::currentObject_locked() {
    if (_stack.empty()) return OBValue();
    Slot& top = _stack.back();
    if (top.placeholder >= 0) {
        // Reading has a side effect: only a placeholder that was handed out gets a record when it
        // is popped.
        top.inUse = true;
        return OBValue(top.placeholder);
    }
    return top.object;
}

void QCMessageContext::addErrorMessageEntry(Ref<QCMessageEntry> entry) {
    std::lock_guard hold(_lock);
    QCMessageEntry::addMessageEntry(_errors, std::move(entry));
}

void QCMessageContext::addWarningMessageEntry(Ref<QCMessageEntry> entry) {
    std::lock_guard hold(_lock);
    QCMessageEntry::addMessageEntry(_warnings, std::move(entry));
}

void QCMessageContext::pushObject(const OBValue& object) {
    std::lock_guard hold(_lock);
    // The key -1 marks a slot that holds a plain object, since placeholder keys are never
    // negative.
    _stack.push_back({object, -1, false});
}

void QCMessageContext::popObject() {
    std::lock_guard hold(_lock);
    if (!_stack.empty()) _stack.pop_back();
}

int64_t QCMessageContext::pushPlaceholder() {
    std::lock_guard hold(_lock);
    const int64_t key = gPlaceholderKeys++;
    _stack.push_back({OBValue(), key, false});
    return key;
}

void QCMessageContext::popPlaceholder(const OBValue& object) {
    std::lock_guard hold(_lock);
    popPlaceholder_locked(object);
}

void QCMessageContext::popPlaceholder_locked(const OBValue& object) {
    if (_stack.empty()) return;
    const Slot& top = _stack.back();
    // Must come before pop_back, because top refers into the stack. An unused placeholder leaves
    // no record, as no warning can hold its key.
    if (top.placeholder >= 0 && top.inUse) _placeholderToObjectId[top.placeholder] = identified(object);
    _stack.pop_back();
}

// Works on warnings only. With key 7 recorded as null and key 8 as object X, a warning on [7, 8]
// ends as [X], and one on [7] alone is removed. If 7 was recorded as the marker, the warning on
// [7] stays with an empty list.
void QCMessageContext::replacePlaceholdersWithObjects() {
    std::lock_guard hold(_lock);
    if (_placeholderToObjectId.empty()) return;
    std::erase_if(_warnings, [&](const Ref<QCMessageEntry>& entry) {
        std::vector<OBValue>& objects = entry->affectedObjects();
        // A warning that never had an affected object must not be taken for one that lost them
        // all.
        const bool hadObjects = !objects.empty();
        bool keep = false;
        // Runs backwards so that erasing an element doesn't shift those still to be visited.
        for (size_t i = objects.size(); i-- > 0;) {
            if (isMarker(objects[i])) {
                objects.erase(objects.begin() + long(i));
                keep = true;
                continue;
            }
            if (!objects[i].isInteger()) continue;
            auto recorded = _placeholderToObjectId.find(objects[i].longLongValue());
            // A key without a record, such as that of a placeholder still on the stack, stays in
            // place for a later call.
            if (recorded == _placeholderToObjectId.end()) continue;
            if (recorded->second.isNull() || isMarker(recorded->second)) {
                keep = keep || isMarker(recorded->second);
                objects.erase(objects.begin() + long(i));
            } else {
                objects[i] = recorded->second;
            }
        }
        // Removed only if it had objects, lost every one, and no marker was among them.
        return hadObjects && objects.empty() && !keep;
    });
    _placeholderToObjectId.clear();
}

void QCMessageContext::reportWarningForObject(const QCTaggedMessage& message, const OBValue& affectedObject,
                                              const std::vector<OBValue>& arguments) {
    static const OBSel addWarningSel = obSel("addWarning:"), warningSel = obSel("warningWithMessage:");
    Ref<OBObject> delegate;
    {
        // The lock covers just the copy of the delegate. It is free again before the delegate is
        // called, so a delegate that reports back into this context doesn't block, and
        // addWarningMessageEntry can take it below.
        std::lock_guard hold(_lock);
        delegate = _delegate;
    }
    // The delegate hears of the warning only if it answers "addWarning:" and the RVKWarning class
    // is registered and can build one. The entry is stored in either case.
    if (delegate && obRespondsToSelector(delegate.get(), addWarningSel))
        if (OBClass* warningClass = obClassNamed("RVKWarning"); warningClass && obRespondsToSelector(warningClass, warningSel))
            obSendBoxed(delegate.get(), addWarningSel, {obSendBoxed(warningClass, warningSel, {OBValue(message.text)})});
    addWarningMessageEntry(QCMessageEntry::makeWithTag(message.tag, affectedObject, message.text, arguments));
}

std::vector<Ref<QCMessageEntry>> QCMessageContext::warnings() const {
    std::lock_guard hold(_lock);
    // Returns a copy of the list, so callers can sort or walk it without the lock; the entries
    // themselves are shared.
    return _warnings;
}

std::vector<Ref<QCMessageEntry>> QCMessageContext::errors() const {
    std::lock_guard hold(_lock);
    return _errors;
}

void QCMessageContext::obRegister(OBRegistry& r) {
    r.def<QCMessageContext, OBObject>("QCMessageContext")
        .classMethod("removeContextForCurrentThread", &QCMessageContext::removeContextForCurrentThread)
        .factory(nullptr);
}
