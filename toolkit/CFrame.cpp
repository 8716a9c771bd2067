/*
 * Routes input to the views and collects their drawing. Views are stored bottom to top, so drawing
 * walks forward while clicks, wheel and keys walk backward to reach the topmost first. Drawing
 * through a context grows one damage rectangle, which present hands to the backend and then
 * empties. Edit and idle calls from views pass on to the editor, and do nothing without one.
 */
#include "CFrame.h"

#include "AEffGUIEditor.h"
#include "CBitmap.h"
#include "CDrawContext.h"
#include "WindowBackend.h"

CFrame::CFrame(const CRect& size, void* systemWindow, AEffGUIEditor* editor)
    : CView(size), systemWindow(systemWindow), editor(editor), window(size.width(), size.height()) {
    attached(this);
}

CFrame::~CFrame() {
    modalView = nullptr;
    for (auto it = views.rbegin(); it != views.rend(); ++it) delete *it;
    if (background != nullptr) background->forget();
}

void CFrame::setBackground(CBitmap* bitmap) {
    // Takes the new reference before dropping the old, so setting the same bitmap again cannot
    // delete it.
    if (bitmap != nullptr) bitmap->remember();
    if (background != nullptr) background->forget();
    background = bitmap;
}

void CFrame::addView(CView* view) {
    view->attached(this);
    views.push_back(view);
}

void CFrame::onMouseDown(CPoint where) {
    CDrawContext context(this);
    if (modalView != nullptr) {
        // A press outside the modal view is swallowed and does not reach the views below.
        if (modalView->hitTest(where)) modalView->mouse(&context, where);
        return;
    }
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if ((*it)->getMouseEnabled() && (*it)->hitTest(where)) {
            (*it)->mouse(&context, where);
            return;
        }
    }
}

void CFrame::onWheel(CPoint where, float distance) {
    CDrawContext context(this);
    // A modal view gets the wheel without a hit test, wherever the pointer is.
    CView* target = modalView;
    for (auto it = views.rbegin(); target == nullptr && it != views.rend(); ++it) {
        if ((*it)->getMouseEnabled() && (*it)->hitTest(where)) target = *it;
    }
    if (target != nullptr) target->onWheel(&context, where, distance);
}

int CFrame::onKeyDown(VstKeyCode& key) {
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        // The first view to answer anything but -1 ends the search.
        if (int answer = (*it)->onKeyDown(key); answer != -1) return answer;
    }
    return -1;
}

int CFrame::onKeyUp(VstKeyCode& key) {
    for (auto it = views.rbegin(); it != views.rend(); ++it) {
        if (int answer = (*it)->onKeyUp(key); answer != -1) return answer;
    }
    return -1;
}

void CFrame::drawView(CDrawContext* context, CView* view) {
    view->draw(context);
    view->setDirty(false);
    ++viewsDrawn;
}

void CFrame::draw(CDrawContext* context) {
    if (background != nullptr) background->draw(context, size);
    // Every view is drawn, dirty or not, because the background has just covered them.
    for (CView* view : views) drawView(context, view);
    setDirty(false);
}

int CFrame::redrawDirty() {
    CDrawContext context(this);
    // Asks about the frame's own flag; when set, the whole panel is redrawn and the loop below is
    // skipped.
    if (CView::isDirty()) {
        draw(&context);
        return static_cast<int>(views.size());
    }
    int drawn = 0;
    for (CView* view : views) {
        if (!view->isDirty()) continue;
        drawView(&context, view);
        ++drawn;
    }
    // A redrawn view may lie under the modal view, which must stay on top.
    if (drawn > 0 && modalView != nullptr) drawView(&context, modalView);
    // The extra pass over the modal view is left out of this number, though drawCount includes it.
    return drawn;
}

void CFrame::setAllDirty() { CView::setDirty(true); }

void CFrame::present() {
    WindowBackend* backend = getBackend();
    if (damage.isEmpty()) return;
    if (backend != nullptr) backend->present(window, damage);
    // Emptied even without a backend, so damage does not pile up.
    damage = {};
}

void CFrame::beginEdit(int tag) {
    if (editor != nullptr) editor->beginEdit(tag);
}

void CFrame::endEdit(int tag) {
    if (editor != nullptr) editor->endEdit(tag);
}

void CFrame::doIdleStuff() {
    if (editor != nullptr) editor->doIdleStuff();
}

WindowBackend* CFrame::getBackend() const { return editor != nullptr ? editor->getBackend() : nullptr; }
