#pragma once
// The calling thread's sessions on the daemon's shared stores, as the
// subsystems reach them (class operations of the thread class). Pair each
// begin with one end on the same thread.

class OBManagedObjectContext;

OBManagedObjectContext* OBThread_beginManagedContextSession();
void OBThread_endManagedContextSession();
OBManagedObjectContext* OBThread_beginPrivateManagedContextSession();
void OBThread_endPrivateManagedContextSession();
