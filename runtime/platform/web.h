/* What the web build's backends ask of their host: the page (canvases, the
 * synthesizer, the console) or, under node, the host script. These run on
 * the host's thread (platform/web_library.js); the calling thread waits
 * for each but vWebWinPaint. */
#ifndef VESK_PLATFORM_WEB_H
#define VESK_PLATFORM_WEB_H

#include <stdint.h>

#include "vesk.h"

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when the host is a page that shows windows and plays music. */
int vWebHasPage(void);

/* Puts a black canvas of width x height with the title on the page for
 * window slot; 0 when the page cannot. */
int vWebWinOpen(int32_t slot, const char *title, int32_t width, int32_t height);

/* Hands width x height RGBA pixels to the canvas of window slot and
 * returns at once; the page sets *busy to 0 once they are on the canvas,
 * and until then they must stay as they are. */
void vWebWinPaint(int32_t slot, const uint32_t *rgba, int32_t width, int32_t height,
                  _Atomic int32_t *busy);

/* The window of slot has closed: the page marks its canvas so. */
void vWebWinGone(int32_t slot);

/* A short MIDI message (status in the low byte) to play at ms on the
 * player's planned timeline. */
void vWebMidiSend(uint32_t msg, double ms);

/* Silences every note at ms on the planned timeline. */
void vWebMidiReset(double ms);

#ifdef __cplusplus
}
#endif

#endif
