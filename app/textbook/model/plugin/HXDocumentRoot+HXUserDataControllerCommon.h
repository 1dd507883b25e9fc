#pragma once
// Saving a book's user data (notes, highlights, bookmarks) from its document root.

class HXDocumentRoot;
class OBRegistry;

// "commitUserDataChanges": saves the root's user-data context; a failed save is reported, not retried.
void commitUserDataChanges(HXDocumentRoot* root);

void hxRegisterRootUserDataCommon(OBRegistry& r);
