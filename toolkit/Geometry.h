// Points and rectangles in panel pixels. Rectangles are right- and bottom-exclusive.
#pragma once

#include <algorithm>

// Plain value types for positions and areas; their operations return new values and leave the
// operands unchanged.
struct CPoint {
    int x = 0;
    int y = 0;

    bool operator==(const CPoint&) const = default;
    CPoint offset(int dx, int dy) const { return {x + dx, y + dy}; }
};

struct CRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    bool operator==(const CRect&) const = default;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    // Inverted rectangles count as empty too, which is how a failed intersection shows.
    bool isEmpty() const { return right <= left || bottom <= top; }
    bool contains(CPoint p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
    CRect offset(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    // Disjoint inputs give an inverted result: spans 0 to 10 and 20 to 30 yield left 20, right 10.
    // Test isEmpty before using the width.
    CRect intersect(const CRect& o) const {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    // The smallest rectangle holding both; an empty side does not count.
    CRect unite(const CRect& o) const {
        // Otherwise a default rectangle would stretch the union to the origin.
        if (isEmpty()) return o;
        if (o.isEmpty()) return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
};
