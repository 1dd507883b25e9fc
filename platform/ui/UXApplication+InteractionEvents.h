#pragma once
// The application's switch for touches: while any begin is unmatched by an
// end, new touches reach no view and no recognizer (touches already down go
// on). Counted for the whole process, with or without an application object.
// Main thread only, like the events.

void beginIgnoringInteractionEvents();
void endIgnoringInteractionEvents();
bool isIgnoringInteractionEvents();
