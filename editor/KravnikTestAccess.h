/* Test and tool access to the editor of a loaded Kravnik II module.
 *
 * Ask the effect's dispatcher for effVendorSpecific (50) with index KRAVNIK_TEST_ACCESS_MAGIC
 * ('KRTS'), value KRAVNIK_TEST_ACCESS_VERSION and a null ptr; the answer is a pointer to a
 * static KravnikTestAccess table (0 from an effect without it). Every function takes the
 * AEffect* that main returned. Nothing is ever written through a pointer the host passes.
 *
 * Headless editing: effEditOpen with a null ptr (or after setHeadless(effect, 1)) opens the
 * panel without a window. click() then presses the given buttons at (x, y); a knob drag loop
 * started by the press reads one step per pointer-location read, and after the last step the
 * buttons come up. Drawing happens on effEditIdle, as with a window.
 *
 * Zoom: the window shows each panel pixel as a zoom x zoom block. Panel pixels are the panel's
 * own (pixels(), width(), height()); window pixels are panel pixels times the zoom (click
 * positions, windowPixels(), lastPresented()). At zoom 1 the two are the same. */
#ifndef KRAVNIK_TEST_ACCESS_H
#define KRAVNIK_TEST_ACCESS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KRAVNIK_TEST_ACCESS_MAGIC 0x4B525453 /* 'KRTS' */
#define KRAVNIK_TEST_ACCESS_VERSION 4

/* The panel's size in pixels. */
#define KRAVNIK_PANEL_WIDTH 512
#define KRAVNIK_PANEL_HEIGHT 237

/* Mouse button and modifier bits, as the panel reads them. */
enum {
    kKravnikLeft = 1,
    kKravnikMiddle = 2,
    kKravnikRight = 4,
    kKravnikShift = 8,
    kKravnikControl = 16,
    kKravnikAlt = 32
};

typedef struct KravnikMouseStep {
    int x; /* window pixels */
    int y;
    int buttons;
} KravnikMouseStep;

typedef struct KravnikArea {
    int left, top, right, bottom; /* right and bottom exclusive */
} KravnikArea;

typedef struct KravnikTestAccess {
    int version;
    /* 1: the next effEditOpen opens headless whatever its ptr; 0: back to normal. */
    void (*setHeadless)(void* effect, int headless);
    /* 1 while the editor is open headless. */
    int (*isHeadless)(void* effect);
    /* Press at window pixel (x, y) with `buttons`, then `count` drag steps; 0 unless open
     * headless. */
    int (*click)(void* effect, int x, int y, int buttons, const KravnikMouseStep* steps, int count);
    /* The panel's pixels, 0x00RRGGBB, rows top-down, width() per row; null while closed. */
    const uint32_t* (*pixels)(void* effect);
    int (*width)(void* effect);
    int (*height)(void* effect);
    /* Controls drawn since the editor was opened; -1 while closed. */
    long (*drawCount)(void* effect);
    /* Renders the panel as it is shown for the effect's current state and copies its pixels
     * (0x00RRGGBB, rows top-down) into `pixels`, which holds width x height of them; the size
     * must be the panel's times a zoom of 1 to 3, and the panel is shown at that zoom. A closed
     * editor is opened headless for it at that zoom and closed again. 1 on success. */
    int (*snapshot)(void* effect, uint32_t* pixels, int width, int height);
    /* 1 to 3: the next effEditOpen opens at this zoom, whatever the environment, the host or
     * the display say; 0: the zoom is chosen again. */
    void (*setZoom)(void* effect, int zoom);
    /* The open editor's zoom; 0 while closed. */
    int (*zoom)(void* effect);
    /* What the headless window shows: width() x zoom() pixels per row, height() x zoom() rows,
     * as pixels(); null unless open headless. */
    const uint32_t* (*windowPixels)(void* effect);
    /* The window pixels the headless window was last given to show; empty if none or not open
     * headless. */
    KravnikArea (*lastPresented)(void* effect);
    /* Window-system objects (windows, window classes, device contexts, bitmaps, display
     * connections) the module's editor windows hold now, counted by the module as it creates
     * and deletes them; 0 with every editor closed. */
    long (*systemObjects)(void);
} KravnikTestAccess;

#ifdef __cplusplus
}
#endif

#endif
