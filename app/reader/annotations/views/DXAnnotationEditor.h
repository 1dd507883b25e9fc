#pragma once
// An editor of one annotation: it shows the annotation in the colours of its
// annotation theme, reports to its delegate and hides on request. The optional
// page theme ("theme") is asked for by name.

#include <string>

class DXAnnotation;
class DXAnnotationTheme;
class OBObject;

class DXAnnotationEditor {
public:
    virtual ~DXAnnotationEditor() = default;
    virtual void hide() = 0;
    virtual OBObject* editorDelegate() const = 0;
    virtual void setDelegate(OBObject* delegate) = 0;
    virtual DXAnnotation* annotation() const = 0;
    virtual void setAnnotation(DXAnnotation* annotation) = 0;
    virtual DXAnnotationTheme* annotationTheme() const = 0;
    virtual void setAnnotationTheme(DXAnnotationTheme* theme) = 0;
    virtual bool editsOnLaunch() const = 0;
    virtual void setEditsOnLaunch(bool on) = 0;
};
