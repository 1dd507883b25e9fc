#pragma once
// The network request queue's taste message (170): a store client's likes and
// dislikes go to the shared taste controller, and the answer comes back as the
// message's reply. Added to `NetworkRequestQueue`, which claims it when this
// library is part of the program.

class OBRegistry;
class VSWyreChannel;
class VSWyreMessage;

struct NetworkRequestQueueMediaContentTaste {
    // "1" a `VSVMediaContentTasteUpdateRequest`'s inter-process form; replies {"1": the response's, "2": error}.
    static void updateMediaContentTasteWithMessage_connection(VSWyreMessage* message, VSWyreChannel* connection);

    static void obRegister(OBRegistry&);
};
