#pragma once
// Whether a link on a page is for the engine's shared application delegate to open
// (a book in the library, a web, mail or store link) rather than for the app.

class OBRegistry;
class OBURL;

// "hx_shouldSharedAppDelegateHandleURL"
bool hx_shouldSharedAppDelegateHandleURL(const OBURL* url);
