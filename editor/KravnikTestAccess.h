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
 * buttons come up. Drawing happens on effEditIdle, as with a window. */
#ifndef KRAVNIK_TEST_ACCESS_H
#define KRAVNIK_TEST_ACCESS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define KRAVNIK_TEST_ACCESS_MAGIC 0x4B525453 /* 'KRTS' */
#define KRAVNIK_TEST_ACCESS_VERSION 3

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
    int x; /* panel pixels */
    int y;
    int buttons;
} KravnikMouseStep;

typedef struct KravnikTestAccess {
    int version;
    /* 1: the next effEditOpen opens headless whatever its ptr; 0: back to normal. */
    void (*setHeadless)(void* effect, int headless);
    /* 1 while the editor is open headless. */
    int (*isHeadless)(void* effect);
    /* Press at (x, y) with `buttons`, then `count` drag steps; 0 unless open headless. */
    int (*click)(void* effect, int x, int y, int buttons, const KravnikMouseStep* steps, int count);
    /* The panel's pixels, 0x00RRGGBB, rows top-down, width() per row; null while closed. */
    const uint32_t* (*pixels)(void* effect);
    int (*width)(void* effect);
    int (*height)(void* effect);
    /* Controls drawn since the editor was opened; -1 while closed. */
    long (*drawCount)(void* effect);
    /* Renders the panel as it is shown for the effect's current state and copies its pixels
     * (as pixels() gives them) into `pixels`, which holds width x height of them; the size must
     * be the panel's. A closed editor is opened headless for it and closed again. 1 on success. */
    int (*snapshot)(void* effect, uint32_t* pixels, int width, int height);
    /* Window-system objects (windows, window classes, device contexts, bitmaps, display
     * connections) the module's editor windows hold now, counted by the module as it creates
     * and deletes them; 0 with every editor closed. */
    long (*systemObjects)(void);
} KravnikTestAccess;

#ifdef __cplusplus
}
#endif

#endif
