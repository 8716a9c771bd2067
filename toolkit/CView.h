// A rectangle of the frame that draws itself and may take clicks. Owned by its frame.
#pragma once

#include "Geometry.h"

struct VstKeyCode;
class CDrawContext;
class CFrame;

class CView {
public:
    explicit CView(const CRect& size) : size(size) {}
    virtual ~CView() = default;
    CView(const CView&) = delete;
    CView& operator=(const CView&) = delete;

    virtual void draw(CDrawContext*) { setDirty(false); }
    // A button went down at `where` (frame coordinates); buttons are read from the context.
    virtual void mouse(CDrawContext*, CPoint) {}
    virtual bool onWheel(CDrawContext*, CPoint, float) { return false; }
    // -1: not handled.
    virtual int onKeyDown(VstKeyCode&) { return -1; }
    virtual int onKeyUp(VstKeyCode&) { return -1; }

    virtual bool isDirty() const { return dirty; }
    virtual void setDirty(bool state = true) { dirty = state; }
    void setMouseEnabled(bool state) { mouseEnabled = state; }
    bool getMouseEnabled() const { return mouseEnabled; }

    const CRect& getViewSize() const { return size; }
    bool hitTest(CPoint where) const { return size.contains(where); }

    void attached(CFrame* owner) { frame = owner; }
    CFrame* getFrame() const { return frame; }

protected:
    CRect size;
    CFrame* frame = nullptr;

private:
    bool dirty = true;
    bool mouseEnabled = true;
};
