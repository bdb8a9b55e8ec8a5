/* vesk: the runtime library of the toolset.
 *
 * Windows with a 32-bit framebuffer, drawing, 16 x 16 glyph cells, a
 * tone-string player on MIDI output, 16.16 fixed-point math, vectors and
 * small console helpers. A program supplies vMain(VComArg *); the library's
 * process entry calls it.
 *
 * Error rule: the library never stops the process. Operations that cannot
 * be done return null (opening), -1 (queries) or do nothing (drawing).
 */
#ifndef VESK_H
#define VESK_H

#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
#include <atomic>
#define VAtomic(T) std::atomic<T>
extern "C" {
#else
#include <stdatomic.h>
#define VAtomic(T) _Atomic(T)
#endif

/* ---- Allocator and entry arguments ------------------------------------ */

typedef struct VMem VMem;

/* The allocator object: its first member is its operation table. */
typedef struct VAlloc {
  const VMem *ops;
} VAlloc;

/* The operation table; slot order is fixed. */
struct VMem {
  const char *name;
  void *(*self)(VAlloc *obj);
  void *(*free)(VAlloc *obj, size_t size, void *block);
  void *(*alloc)(VAlloc *obj, size_t size);
  void *(*realloc)(VAlloc *obj, size_t size, void *block, size_t newSize);
};

/* The library's only allocator table: the process heap. */
extern const VMem VMem0;

typedef struct VArgs {
  int32_t argc;
  char **argv;
  int32_t leaveOpen; /* windows that may stay open when the entry stops waiting */
} VArgs;

typedef struct VComArg {
  VAlloc *mem;
  int32_t reserved0, reserved1, reserved2;
  VArgs *args;
} VComArg;

void *memAlloc(VAlloc *obj, size_t size);
void *memFree(VAlloc *obj, size_t size, void *block);

/* The program's entry, called by the library's process entry. */
void vMain(VComArg *vCA);

/* The record that the process entry built, for the library's own openers. */
extern VComArg *vMainArg;

/* Milliseconds since the process started (a monotonic clock). */
int32_t vClockMs(void);

/* ---- Interrupts ------------------------------------------------------- */

/* Ctrl+C, or another thread, raises the interrupt flag to stop a run: from
 * then on every wait of the library (vWait, sleepSliced, VPlay_run, vInput
 * and vAwaitInput, the window hand-offs) returns within 100 ms, and music
 * that was playing is silenced. All three are safe in a signal handler and
 * from any thread; the flag stays up until cleared. */
void vInterrupt(void);
int vInterrupted(void);
void vInterruptClear(void);

/* ---- Windows and framebuffer ------------------------------------------ */

enum {
  VWinMode_Set = 0,
  VWinMode_Or = 1,
  VWinMode_And = 2,
  VWinMode_Xor = 3
};

enum {
  VDraw_DirectColour = 1, /* colour arguments are 0x00RRGGBB, else palette indices */
  VDraw_Pixels = 2,       /* coordinates are pixels, else 16-pixel cells */
  VDraw_NoRecord = 4      /* glyphs are not recorded in the cell grid */
};

enum { VWinMax = 16 };

typedef struct Ech {
  int32_t glyph, fg, bg;
} Ech;

struct VPlatWin; /* the backend's own per-window state */

typedef struct VWin {
  VComArg *owner;
  char title[256];
  int32_t width, height;
  uint32_t *pixels; /* width * height, row-major, top row first */
  int32_t slot;     /* index in winTable */
  VAtomic(unsigned char) state; /* 0 open, 2 closed (its thread has ended) */
  unsigned char mode;
  int32_t cellW, cellH;
  Ech *cells;
  uint32_t palette[16];
  unsigned char drawFlags;
  VAtomic(struct VPlatWin *) hwnd; /* null until the window thread has made it */
  VAtomic(uint32_t) flushes;       /* finished flushes, for frame files */
} VWin;

extern VWin *winTable[VWinMax];
extern VAtomic(struct VPlatWin *) hwndTable[VWinMax];
extern VWin *curWin;
extern const uint32_t VWinPalette[16];

VWin *winOpen(VComArg *owner, int32_t width, int32_t height, const char *title);
VWin *vOpenWin(int32_t width, int32_t height, const char *title);
VWin *vOpenWinEx(int32_t cellsW, int32_t cellsH, const char *title);
void winClose(VWin *win);
void winFlush(VWin *win);
void winRefresh(VWin *win);
/* Sleeps ms milliseconds (forever when negative) in slices; returns 1 as
 * soon as the run is interrupted, else 0. */
int32_t sleepSliced(int32_t ms);
/* Flushes standard output, shows every window, then sleeps ms. */
void vWait(int32_t ms);
/* Windows still open that a user can close (not headless ones). */
int32_t winUserOpenCount(void);
int32_t VWin_isClose(VWin *win);
int32_t resolveColour(const VWin *win, int32_t c);
int32_t scaleCoord(const VWin *win, int32_t v);

/* ---- Drawing ---------------------------------------------------------- */

void plotPixel(VWin *win, int32_t x, int32_t y, int32_t c);
void vSetPix(VWin *win, int32_t x, int32_t y, int32_t c);
void vSetMode(VWin *win, int32_t m);
void vFillRect(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t c);
void vDrawLine(VWin *win, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t c);
void vFillOvalCent(VWin *win, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t c);
int32_t vRgb8(int32_t r, int32_t g, int32_t b);
int32_t VWin_col16(int32_t i);

/* ---- Glyph cells ------------------------------------------------------ */

extern const char VGlyphPatterns[10 * 256 + 1];
void drawGlyph(VWin *win, int32_t flags, int32_t x, int32_t y, int32_t glyph,
               int32_t fg, int32_t bg);
void vEch(VWin *win, int32_t x, int32_t y, int32_t glyph, int32_t fg, int32_t bg);
void vEchBox(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t glyph,
             int32_t fg, int32_t bg);
int32_t vGetEch(VWin *win, int32_t x, int32_t y);

/* ---- Tone-string player ----------------------------------------------- */

struct VPlatMidi; /* the backend's open output */

typedef struct VPlayTrack {
  int32_t *events; /* capacity events of two words: code, value */
  int32_t used;    /* words written */
  int32_t endTime; /* tick where the appended music ends */
  int32_t readPos; /* next word VPlay_run looks at */
  int32_t defLen, channel, octave, velocity;
} VPlayTrack;

typedef struct VPlay {
  VComArg *owner;
  VPlayTrack *tracks;
  int32_t trackCount;
  int32_t now;
  int32_t maxStep;
  int32_t capacity;
  double msPerTick;
  struct VPlatMidi *hmo;
} VPlay;

enum { VPlayEv_Wait = 1, VPlayEv_Msg = 2, VPlayEv_Tempo = 4 };

extern VPlay *curPlay;

VPlay *vOpenPlay16(int32_t capacity);
/* 0 when the whole string was appended; -1 when an element did not fit the
 * track (that element and the rest are not appended), or the track is bad. */
int32_t VPlay_mml(VPlay *play, int32_t track, const char *mml);
void VPlay_run(VPlay *play);
int32_t mmlNumber(const char **cursor, int32_t def);
int32_t mmlLength(const char **cursor, int32_t def);

/* ---- Integer math and utilities --------------------------------------- */

extern uint32_t vRndState;

int32_t vFf16Sqrt(int32_t x);
int32_t vFf16Sin(int32_t a);
int32_t vFf16Cos(int32_t a);
int32_t vMul64Shr(int32_t a, int32_t b, int32_t s);
int32_t vRnd(int32_t n);
int32_t vArgMaxLstInt(const int32_t *arr, int32_t i0, int32_t i1);
int32_t vArgMaxRndInt(const int32_t *arr, int32_t i0, int32_t i1);
void VUpdateMinMax(int32_t *mn, int32_t *mx, int32_t v);
void VSwapTmp(int32_t *a, int32_t *b, int32_t *t);

/* ---- Vectors, matrices, console helpers ------------------------------- */

typedef struct VVec3 {
  double x, y, z;
} VVec3;

typedef struct VMat3 {
  double m[9]; /* row-major: row r, column c is m[3r + c] */
} VMat3;

VVec3 vVec3(double x, double y, double z);
VVec3 VVec3_add(VVec3 a, VVec3 b);
VVec3 VVec3_sub(VVec3 a, VVec3 b);
VVec3 VVec3_scale(double s, VVec3 v);
double VVec3_dot(VVec3 a, VVec3 b);
double VVec3_len(VVec3 v);
VVec3 VVec3_normalize(VVec3 v);
VVec3 VMat3_mulVec3(VMat3 m, VVec3 v);
VMat3 VMat3_mul(VMat3 a, VMat3 b);
VMat3 VMat3_rotX(double t);
VMat3 VMat3_rotY(double t);
VMat3 VMat3_rotZ(double t);
VMat3 VMat3_rotXyz(double a, double b, double c);
double vClampDbl(double x, double low, double high);

/* 0 once a read of f would not block, -1 when the run is interrupted
 * first. */
int32_t vAwaitInput(FILE *f);
double vInput(VComArg *vCA, const char *prompt);
char *vReadWord(VComArg *vCA);
char *vStrCat(VComArg *vCA, const char *a, const char *b);
char *vStrFmt(VComArg *vCA, const char *format, ...);
int32_t vPrintInt(VComArg *vCA, int32_t n);

#ifdef __cplusplus
}
#endif

#endif
