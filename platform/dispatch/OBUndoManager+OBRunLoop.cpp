// By-event undo grouping needs the main run loop, which lives here: the group a
// registration opens closes when the loop's current turn is done.

#include "platform/core/OBRegistry.h"
#include "platform/core/OBUndoManager.h"
#include "platform/dispatch/OBRunLoop.h"

OB_REGISTERS_FN(obRegisterUndoManagerEventTurn);

void obRegisterUndoManagerEventTurn(OBRegistry&) {
    OBUndoManager::setEventTurnScheduler([](std::function<void()> block) {
        if (OBRunLoop* main = OBRunLoop::mainRunLoop()) main->performBlock(std::move(block));
    });
}
