// The zoom on its own: which source decides, how a factor becomes a whole zoom, the pixel
// blocks, and a headless window at 2x that maps the pointer back to panel pixels.
#include "AEffGUIEditor.h"
#include "CControl.h"
#include "CControlListener.h"
#include "CDrawContext.h"
#include "CFrame.h"
#include "HeadlessBackend.h"
#include "PixelZoom.h"
#include "ZoomChoice.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(ZoomChoice, OverrideTakesOnlyOneTwoOrThree) {
    struct Case {
        const char* text;
        std::optional<int> zoom;
    };
    // The text must be exactly one digit from 1 to 3. A number that merely equals 2, such as "2.0"
    // or " 2", is refused, unlike in zoomOfText(), which accepts "192.0".
    const Case cases[] = {
        {"1", 1}, {"2", 2}, {"3", 3},
        {nullptr, std::nullopt}, {"", std::nullopt}, {"0", std::nullopt}, {"4", std::nullopt},
        {"-1", std::nullopt}, {"-2", std::nullopt}, {"nan", std::nullopt}, {"NaN", std::nullopt},
        {"100", std::nullopt}, {"two", std::nullopt}, {"2.0", std::nullopt}, {" 2", std::nullopt},
        {"2x", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoom::zoomOfOverride(c.text), c.zoom) << (c.text != nullptr ? c.text : "(unset)");
    }
}

TEST(ZoomChoice, FactorsRoundToTheNearestWholeZoomCappedAtThree) {
    struct Case {
        double factor;
        std::optional<int> zoom;
    };
    // Factors from 0.5 to 8 are usable, and anything outside, NaN included, gives no answer
    // instead of a clamped one. Halves round up, so 2.5 becomes 3 and not the even 2. Results
    // above 3 are cut to 3, which is why 4 and 8 still count.
    const Case cases[] = {
        {1.0, 1}, {1.25, 1}, {1.49, 1}, {1.5, 2}, {1.75, 2}, {2.0, 2}, {2.5, 3}, {3.0, 3},
        {4.0, 3}, {8.0, 3}, {0.5, 1}, {0.75, 1},
        {0.0, std::nullopt}, {0.49, std::nullopt}, {-1.0, std::nullopt}, {-2.0, std::nullopt},
        {8.01, std::nullopt}, {100.0, std::nullopt}, {kNaN, std::nullopt}, {kInf, std::nullopt},
        {-kInf, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(zoom::zoomOfFactor(c.factor), c.zoom) << c.factor;
}

TEST(ZoomChoice, TextIsReadWholeAsANumberOfTheUnit) {
    struct Case {
        const char* text;
        double unit;
        std::optional<int> zoom;
    };
    // The number is divided by the unit and then treated as a factor: 144 / 96 is 1.5 and gives 2,
    // 120 / 96 is 1.25 and gives 1, and 9600 / 96 is 100, which is out of range. Trailing letters
    // spoil the whole text, so "192dpi" gives nothing.
    const Case cases[] = {
        {"96", 96.0, 1}, {"192", 96.0, 2}, {"192.0", 96.0, 2}, {"144", 96.0, 2}, {"120", 96.0, 1},
        {"288", 96.0, 3}, {"400", 96.0, 3}, {"2", 1.0, 2}, {"3", 1.0, 3},
        {"0", 96.0, std::nullopt}, {"-192", 96.0, std::nullopt}, {"nan", 96.0, std::nullopt},
        {"9600", 96.0, std::nullopt}, {"abc", 96.0, std::nullopt}, {"192dpi", 96.0, std::nullopt},
        {"", 1.0, std::nullopt}, {nullptr, 1.0, std::nullopt}, {"100", 1.0, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(zoom::zoomOfText(c.text, c.unit), c.zoom) << (c.text != nullptr ? c.text : "(unset)");
    }
}

TEST(ZoomChoice, FirstUsableSourceDecidesAndDensityIsAskedOnlyWhenNeeded) {
    struct Case {
        const char* name;
        const char* override;
        float host;
        std::optional<int> density;
        int zoom;
        bool densityAsked;
    };
    // The sources are tried in the order override, host, density, with 1 as the last resort. In
    // each row the deciding source gives a zoom that no later one gives, so the result alone tells
    // which was used.
    const Case cases[] = {
        {"override first", "3", 2.0f, 2, 3, false},
        {"bad override: the host", "0", 2.0f, 3, 2, false},
        {"override text: the host", "big", 3.0f, 1, 3, false},
        {"no override: the host", nullptr, 2.0f, 3, 2, false},
        {"host NaN: the density", nullptr, kNaN, 2, 2, true},
        {"host 0: the density", nullptr, 0.0f, 3, 3, true},
        {"host negative: the density", nullptr, -2.0f, 2, 2, true},
        {"host 100: the density", nullptr, 100.0f, 2, 2, true},
        {"bad override and host: the density", "-1", 100.0f, 3, 3, true},
        {"nothing usable: 1", "nan", kNaN, std::nullopt, 1, true},
    };
    for (const Case& c : cases) {
        bool asked = false;
        // The density comes as a callable, not a value, so that it can be left unasked; the flag
        // records whether chooseZoom() called it.
        const int zoom = zoom::chooseZoom(c.override, c.host, [&] {
            asked = true;
            return c.density;
        });
        EXPECT_EQ(zoom, c.zoom) << c.name;
        EXPECT_EQ(asked, c.densityAsked) << c.name;
    }
}

// Pixel (x, y) holds x + 256 y + 1, so each zoomed pixel tells where it came from.
PixelBuffer numbered(int w, int h) {
    PixelBuffer b(w, h);
    for (int y = 0; y < h; ++y) {
        // Unique for widths up to 256. For the 7 x 5 source the largest value is 1031, so no
        // source pixel can be mistaken for the 0xDEAD background.
        for (int x = 0; x < w; ++x) b.set(x, y, static_cast<std::uint32_t>(x + 256 * y + 1));
    }
    return b;
}

TEST(PixelZoom, EveryPixelBecomesABlockOfItselfOnlyInsideTheArea) {
    struct Case {
        int zoom;
        CRect area;
        CRect written;  // clipped to the source and to the target
    };
    // The area is in source pixels and the written rectangle in target pixels. {-3, -2, 2, 9} is
    // first clipped to the 7 x 5 source, giving {0, 0, 2, 5}, and then doubled to {0, 0, 4, 10}.
    // An area that starts at column 7, just past the source, writes nothing.
    const Case cases[] = {
        {1, {0, 0, 7, 5}, {0, 0, 7, 5}},   {2, {0, 0, 7, 5}, {0, 0, 14, 10}},
        {3, {0, 0, 7, 5}, {0, 0, 21, 15}}, {2, {2, 1, 5, 3}, {4, 2, 10, 6}},
        {3, {6, 4, 7, 5}, {18, 12, 21, 15}}, {2, {-3, -2, 2, 9}, {0, 0, 4, 10}},
        {4, {1, 1, 3, 2}, {4, 4, 12, 8}},  {2, {7, 0, 9, 5}, {}},
    };
    const PixelBuffer source = numbered(7, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "zoom " << c.zoom << " area " << c.area.left << "," << c.area.top
                                          << "," << c.area.right << "," << c.area.bottom);
        PixelBuffer target(7 * c.zoom, 5 * c.zoom, 0xDEAD);
        EXPECT_EQ(zoomArea(target, source, c.area, c.zoom), c.written);
        for (int y = 0; y < target.height(); ++y) {
            for (int x = 0; x < target.width(); ++x) {
                const bool inside = c.written.contains({x, y});
                // Whole division leads a target pixel back to its source: at 3x, columns 18 to 20
                // all come from column 6.
                const std::uint32_t want = inside ? source.at(x / c.zoom, y / c.zoom) : 0xDEAD;
                ASSERT_EQ(target.at(x, y), want) << "at " << x << "," << y;
            }
        }
    }
}

TEST(PixelZoom, LeavesOutBlocksThatDoNotFitTheTarget) {
    const PixelBuffer source = numbered(4, 4);
    PixelBuffer target(5, 5, 0);  // room for 2 x 2 whole blocks at 2x
    // A fifth row or column would hold only half a block, so it is left alone and the result ends
    // at 4. Pixel (3, 3) is the last corner of the block for source pixel (1, 1).
    EXPECT_EQ(zoomArea(target, source, source.bounds(), 2), (CRect{0, 0, 4, 4}));
    EXPECT_EQ(target.at(4, 4), 0u);
    EXPECT_EQ(target.at(3, 3), source.at(1, 1));
    // A zoom of 0 is answered with an empty rectangle.
    EXPECT_EQ(zoomArea(target, source, source.bounds(), 0), CRect{});
}

// The probe's listener. It ignores reports, since the test reads what it needs from the probe
// itself.
struct Clicks : CControlListener {
    void valueChanged(CDrawContext*, CControl*) override {}
};

// Takes a press and remembers where (panel pixels) and what the drag loop read.
class Probe : public CControl {
public:
    using CControl::CControl;
    void draw(CDrawContext* context) override { context->fillRect(size, {9, 9, 9}); }
    // Stays in its loop until the left button is up, so the whole drag is over when the click
    // returns. The button is asked for before each position is read.
    void mouse(CDrawContext* context, CPoint where) override {
        pressedAt = where;
        CPoint now;
        while (context->getMouseButtons() & kLButton) {
            context->getMouseLocation(now);
            read.push_back(now);
        }
    }
    // Lies outside the panel and matches no expected point, so a press that never arrived cannot
    // pass for one.
    CPoint pressedAt{-100, -100};
    std::vector<CPoint> read;
};

TEST(ZoomedWindow, HeadlessAtTwoShowsBlocksAndMapsThePointerToPanelPixels) {
    AEffGUIEditor editor{nullptr, 16, 8};
    // The zoom is set before the window opens, and the size reported to the host follows it: 16 x
    // 8 panel pixels become 32 x 16.
    editor.setZoom(2);
    editor.open(nullptr);
    ASSERT_EQ(editor.zoom(), 2);
    vst::ERect* rect = nullptr;
    ASSERT_TRUE(editor.getRect(&rect));
    EXPECT_EQ(rect->right, 32);
    EXPECT_EQ(rect->bottom, 16);

    // Frame and views stay in panel pixels; only the window's side is doubled.
    auto* frame = new CFrame({0, 0, 16, 8}, nullptr, &editor);
    Clicks listener;
    auto* probe = new Probe({4, 2, 8, 6}, &listener, 1);
    frame->addView(probe);
    frame->redrawDirty();
    frame->present();
    HeadlessBackend* window = editor.getHeadless();
    ASSERT_NE(window, nullptr);
    // The probe's rectangle {4, 2, 8, 6} times two. The pixels checked next are the first and last
    // of that area and the one just right of it.
    EXPECT_EQ(window->lastPresented(), (CRect{8, 4, 16, 12}));
    EXPECT_EQ(window->shown().width(), 32);
    EXPECT_EQ(window->shown().at(8, 4), 0x090909u);
    EXPECT_EQ(window->shown().at(15, 11), 0x090909u);
    EXPECT_EQ(window->shown().at(16, 11), 0u);

    // Window pixels 8 and 9 are panel pixel 4; left of the window rounds down, not to 0.
    window->click(*frame, {{9, 5}, kLButton}, {{{15, 11}, kLButton}, {{16, 3}, kLButton}, {{-1, -3}, kLButton}});
    EXPECT_EQ(probe->pressedAt, (CPoint{4, 2}));
    // Window (15, 11) halves to (7, 5) and (16, 3) to (8, 1). (-1, -3) rounds down to (-1, -2),
    // where cutting the fraction off would give (0, -1) and pull the pointer back into column 0.
    // The last position is read twice before the loop sees the button released.
    EXPECT_EQ(probe->read, (std::vector<CPoint>{{7, 5}, {8, 1}, {-1, -2}, {-1, -2}}));
    // After the last use of the probe, and before the editor the frame was built on is closed.
    delete frame;
    editor.close();
}

}  // namespace
