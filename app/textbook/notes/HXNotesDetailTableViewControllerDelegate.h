/*
 * Outbound calls from the notes table to the screen that hosts it. Each call passes the table
 * itself first, and each is pure virtual, so a screen must implement the whole set before it can
 * be created. Only the preview request returns a value; the others are notices or requests without
 * a reply.
 */
#pragma once
// "HXNotesDetailTableViewControllerDelegate": what the notes table tells the notes screen, all required.

#include "platform/core/OBObject.h"

#include <string>

class HXCachedAnnotation;
class HXModelContentNode;
class HXNotesDetailTableViewController;
class UXViewController;

class HXNotesDetailTableViewControllerDelegate {
public:
    virtual ~HXNotesDetailTableViewControllerDelegate() = default;
    virtual Ref<UXViewController> tableViewController_previewViewControllerForNote(HXNotesDetailTableViewController*, HXCachedAnnotation*) = 0;
    virtual void tableViewController_didSelectNote(HXNotesDetailTableViewController*, HXCachedAnnotation*) = 0;
    virtual void tableViewControllerDidChangeSelection(HXNotesDetailTableViewController*) = 0;
    virtual void tableViewControllerDidDeleteNote(HXNotesDetailTableViewController*) = 0;
    virtual void tableViewController_navigateToNote(HXNotesDetailTableViewController*, HXCachedAnnotation*) = 0;
    virtual void tableViewController_searchBookForText(HXNotesDetailTableViewController*, const std::string& text) = 0;
    virtual void tableViewController_didLoadContentNode(HXNotesDetailTableViewController*, HXModelContentNode*) = 0;
    // A table load sends true when drawing starts and false when the last note is drawn.
    virtual void tableViewController_renderingInProgress(HXNotesDetailTableViewController*, bool inProgress) = 0;
};
