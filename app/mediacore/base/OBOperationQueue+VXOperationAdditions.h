#pragma once
// VXOperationAdditions on operation queues.

class OBObject;
class OBOperationQueue;

// "removeDelegate:": every VXOperation of the queue (delayed ones of a
// VXOperationQueue included) whose delegate is this object loses its delegate.
void removeDelegate(OBOperationQueue* queue, OBObject* delegate);
