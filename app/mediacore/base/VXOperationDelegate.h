#pragma once
// What a VXOperation tells its delegate. Every message is optional: the
// operation asks once, when the delegate is set, which ones it answers
// (register the ones you implement), and sends only those.

class OBError;
class OBThread;
class VXOperation;

class VXOperationDelegate {
public:
    virtual ~VXOperationDelegate() = default;
    // "operationStarted:"
    virtual void operationStarted(VXOperation*) {}
    // "operationHasProgress:"
    virtual void operationHasProgress(VXOperation*) {}
    // "operationFinished:"
    virtual void operationFinished(VXOperation*) {}
    // "operationCancelled:"
    virtual void operationCancelled(VXOperation*) {}
    // "operation:hasError:": delivered synchronously, waiting for the response thread.
    virtual void operation_hasError(VXOperation*, OBError*) {}
    // "operationResponseThread:": the thread (with a run loop) that should hear the messages.
    virtual OBThread* operationResponseThread(VXOperation*) { return nullptr; }
};
