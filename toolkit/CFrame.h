// The root of the panel: owns its views and the window pixels they draw into, hands clicks to
// the topmost view (or only to the modal view while one is set) and presents what was drawn.
#pragma once

#include "CView.h"
#include "PixelBuffer.h"

#include <vector>

class AEffGUIEditor;
class CBitmap;
class WindowBackend;

class CFrame : public CView {
public:
    CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor);
    ~CFrame() override;

    void setBackground(CBitmap* bitmap);
    CBitmap* getBackground() const { return background; }
    // Takes the view over; later views lie above earlier ones.
    void addView(CView* view);
    void setModalView(CView* view) { modalView = view; }
    CView* getModalView() const { return modalView; }

    // A button press at `where`, frame coordinates.
    void onMouseDown(CPoint where);
    void onWheel(CPoint where, float distance);
    int onKeyDown(VstKeyCode& key);
    int onKeyUp(VstKeyCode& key);

    void draw(CDrawContext* context) override;
    // Draws the dirty views (and the modal view over them); answers how many were drawn.
    int redrawDirty();
    void setAllDirty();
    // Shows what was drawn since the last call.
    void present();
    void addDamage(const CRect& area) { damage = damage.unite(area); }

    void beginEdit(int tag);
    void endEdit(int tag);
    void doIdleStuff();

    PixelBuffer& pixels() { return window; }
    const PixelBuffer& pixels() const { return window; }
    WindowBackend* getBackend() const;
    AEffGUIEditor* getEditor() const { return editor; }
    // Views drawn since the frame was made (a measure for tests and benchmarks).
    long drawCount() const { return viewsDrawn; }

private:
    void drawView(CDrawContext* context, CView* view);

    void* systemWindow;
    AEffGUIEditor* editor;
    CBitmap* background = nullptr;
    std::vector<CView*> views;
    CView* modalView = nullptr;
    PixelBuffer window;
    CRect damage;
    long viewsDrawn = 0;
};
