/* vesk: the runtime library of the toolset.
 *
 * Windows with a 32-bit framebuffer, drawing, 16 x 16 glyph cells, a
 * tone-string player on MIDI output, 16.16 fixed-point math, vectors and
 * small console helpers. A program supplies vMain(VComArg *); the library's
 * process entry calls it.
 *
 * Error rule: the library never stops the process (but vLoadImage, which
 * says why). Operations that cannot be done return null (opening), -1
 * (queries) or do nothing (drawing).
 */
#ifndef VESK_H
#define VESK_H

/* Storage classes. Every function and global of the library carries one of
 * these, so that the same sources build two ways. The interpreter's build
 * compiles each file on its own, with ordinary linkage. The single file
 * vesk1/vesk1.c defines VSingleFile before anything else: there the library
 * is private to the one program that includes it, and gcc compiles only the
 * functions that the program reaches (static inline), which keeps a crepl
 * line quick.
 *   VApi      a library function, on its prototype and on its definition;
 *             a program may define it first (empty: external functions)
 *   VLocal    a helper private to one file; its name starts with vesk__
 *   VData     a library global, on its declaration in a header
 *   VDataDef  the same global, on its definition in the file that owns it
 * A file's helpers that are inline in both builds are written static inline,
 * and the library's other file-scope data static; both are named vesk__. */
#ifdef VSingleFile
#ifndef VApi
#define VApi static inline
#endif
#define VLocal static inline
#define VData static
#define VDataDef static
#else
#define VApi
#define VLocal static
#define VData extern
#define VDataDef
#endif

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
VData const VMem VMem0;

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

VApi void *memAlloc(VAlloc *obj, size_t size);
VApi void *memFree(VAlloc *obj, size_t size, void *block);

/* The program's entry, called by the library's process entry. */
void vMain(VComArg *vCA);

/* The record that the process entry built, for the library's own openers. */
VData VComArg *vMainArg;

/* Milliseconds since the process started (a monotonic clock). */
VApi int32_t vClockMs(void);

/* ---- Interrupts ------------------------------------------------------- */

/* Ctrl+C, or another thread, raises the interrupt flag to stop a run: from
 * then on every wait of the library (vWait, sleepSliced, VPlay_run, vInput
 * and vAwaitInput, the window hand-offs) returns within 100 ms, and music
 * that was playing is silenced. All three are safe in a signal handler and
 * from any thread; the flag stays up until cleared. */
VApi void vInterrupt(void);
VApi int vInterrupted(void);
VApi void vInterruptClear(void);
/* How many times the flag was raised: a thread that runs beside the
 * interrupted one (the player's) sees every interrupt, even one cleared
 * before it looked. */
VApi uint32_t vInterruptCount(void);

/* One line on standard error, "NAME: " and the formatted text, NAME being
 * the program's file name: how the library says that an output it was
 * asked for cannot be made, while the program goes on. */
VApi void vWarn(const char *fmt, ...)
#ifdef __GNUC__
    __attribute__((format(printf, 1, 2)))
#endif
    ;

/* ---- Windows and framebuffer ------------------------------------------ */

// clang-format off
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
// clang-format on

enum { VWinMax = 16 };

/* VWin.state: a window counts as open while its state is below closed. */
enum { VWinState_Open = 0, VWinState_Closed = 2 };

/* The largest framebuffer a window gets: a side of at most VWinSideMax
 * pixels and at most VWinPixelsMax pixels (256 MiB). Larger windows are
 * refused like a framebuffer the allocator cannot give. */
enum { VWinSideMax = 65535, VWinPixelsMax = 64 * 1024 * 1024 };

/* Key codes. A printable key gives its character (Latin-1), Ctrl with a
 * letter its control character; the keys below have names, and those that
 * are no character have codes above 255. Shift, Ctrl and Alt are never
 * queued; vKeyDown sees them held. */
// clang-format off
#define VKEY_LIST(X) \
  X(Backspace,   8) X(Tab,        9) X(Enter,     13) X(Escape,    27) \
  X(Space,      32) X(Up,       256) X(Down,     257) X(Left,     258) \
  X(Right,     259) X(Home,     260) X(End,      261) X(PageUp,   262) \
  X(PageDown,  263) X(Insert,   264) X(Delete,   265) X(F1,       266) \
  X(F2,        267) X(F3,       268) X(F4,       269) X(F5,       270) \
  X(F6,        271) X(F7,       272) X(F8,       273) X(F9,       274) \
  X(F10,       275) X(F11,      276) X(F12,      277) X(Shift,    278) \
  X(Ctrl,      279) X(Alt,      280)
// clang-format on

enum {
#define VKEY_ENUM(name, code) VKey_##name = code,
  VKEY_LIST(VKEY_ENUM)
#undef VKEY_ENUM
  VKeyCodes = 288 /* every key code is below this */
};

/* Buttons: bits of vMouseBtn, and (as 1, 2, 3) the top two bits of a click. */
enum { VMouse_Left = 1, VMouse_Middle = 2, VMouse_Right = 4 };

enum { VWinKeyQueue = 64, VWinClickQueue = 64 };

/* What the window's thread has seen of the keyboard and the mouse, kept
 * under its lock (platform/video.h pushes, the input calls read). */
typedef struct VWinInput {
  int32_t keys[VWinKeyQueue]; /* ring: keys pressed and not yet read */
  uint32_t keyFirst, keyCount;
  int32_t clicks[VWinClickQueue]; /* ring: packed clicks in pixels */
  uint32_t clickFirst, clickCount;
  uint32_t held[VKeyCodes / 32]; /* a bit per key code; letters in lower case */
  int32_t mouseX, mouseY;        /* pixels, -1 while the pointer is outside */
  int32_t buttons;               /* VMouse_ bits */
} VWinInput;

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
  VAtomic(unsigned char) state; /* VWinState_Closed once its thread has ended */
  unsigned char mode;
  int32_t cellW, cellH;
  Ech *cells;
  uint32_t palette[16];
  unsigned char drawFlags;
  VAtomic(struct VPlatWin *) hwnd; /* null until the window thread has made it */
  VAtomic(uint32_t) flushes;       /* finished flushes, for frame files */
  VWinInput input;
  /* The program has seen the window closed: VWin_isClose said so, or a
   * vWait or a later open came after the close. */
  unsigned char closeSeen;
} VWin;

VData VWin *winTable[VWinMax];
VData VAtomic(struct VPlatWin *) hwndTable[VWinMax];
VData VWin *curWin;
VData const uint32_t VWinPalette[16];

/* 1 when a framebuffer of width x height pixels is within the bounds. */
VApi int32_t winSizeFits(int32_t width, int32_t height);
VApi VWin *winOpen(VComArg *owner, int32_t width, int32_t height, const char *title);
VApi VWin *vOpenWin(int32_t width, int32_t height, const char *title);
VApi VWin *vOpenWinEx(int32_t cellsW, int32_t cellsH, const char *title);
VApi void winClose(VWin *win);
VApi void winFlush(VWin *win);
VApi void winRefresh(VWin *win);
/* Sleeps ms milliseconds (forever when negative) in slices; returns 1 as
 * soon as the run is interrupted, else 0. */
VApi int32_t sleepSliced(int32_t ms);
/* Flushes standard output, shows every window, then sleeps ms. */
VApi void vWait(int32_t ms);
/* Windows still open that a user can close (not headless ones). */
VApi int32_t winUserOpenCount(void);
VApi int32_t VWin_isClose(VWin *win);
VApi int32_t resolveColour(const VWin *win, int32_t c);
VApi int32_t scaleCoord(const VWin *win, int32_t v);

/* ---- Drawing ---------------------------------------------------------- */

VApi void plotPixel(VWin *win, int32_t x, int32_t y, int32_t c);
VApi void vSetPix(VWin *win, int32_t x, int32_t y, int32_t c);
VApi void vSetMode(VWin *win, int32_t m);
VApi void vFillRect(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t c);
VApi void vDrawLine(VWin *win, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t c);
VApi void vFillOvalCent(VWin *win, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t c);
VApi int32_t vRgb8(int32_t r, int32_t g, int32_t b);
VApi int32_t VWin_col16(int32_t i);

/* ---- Glyph cells ------------------------------------------------------ */

VData const char VGlyphPatterns[10 * 256 + 1];
VApi void drawGlyph(VWin *win, int32_t flags, int32_t x, int32_t y, int32_t glyph, int32_t fg,
                    int32_t bg);
VApi void vEch(VWin *win, int32_t x, int32_t y, int32_t glyph, int32_t fg, int32_t bg);
VApi void vEchBox(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t glyph, int32_t fg,
                  int32_t bg);
VApi int32_t vGetEch(VWin *win, int32_t x, int32_t y);

/* ---- Keys, mouse and text --------------------------------------------- */

/* The input calls never wait, and give 0 for a null or closed window. */
VApi int32_t vInkey(VWin *win);                /* next key of the queue, 0 when none */
VApi int32_t vKeyDown(VWin *win, int32_t key); /* 1 while the key is held */
VApi int32_t vMouseX(VWin *win);               /* pixels, or cells in a grid window; */
VApi int32_t vMouseY(VWin *win);               /* -1 while the pointer is outside */
VApi int32_t vMouseBtn(VWin *win);             /* VMouse_ bits of the buttons held */
/* Next click of the queue, 0 when none: button (1 left, 2 middle, 3 right)
 * << 30 | y << 15 | x, positions as vMouseX's, at most 32767. */
VApi int32_t vMouseClick(VWin *win);

/* Draws text (UTF-8; a line feed starts a new line) with its top-left
 * corner at x, y in DejaVu Sans Mono at VTextPixels: a line is VTextLine
 * pixels high. The drawing mode and the window's colour and coordinate
 * rules apply. Returns the width of the widest line, in the window's units
 * (cells rounded up in a grid window); 0 and nothing drawn without a font. */
enum { VTextPixels = 14, VTextLine = 16 };
VApi int32_t vDrawText(VWin *win, int32_t x, int32_t y, const char *text, int32_t c);
/* Draws n in decimal (a minus sign in front of a negative one) as
 * vDrawText draws text, and returns the same width. */
VApi int32_t vDrawNum(VWin *win, int32_t x, int32_t y, int32_t n, int32_t c);

/* ---- Pictures --------------------------------------------------------- */

/* A picture from a PNG file, kept for the life of the process. */
typedef struct VImage {
  int32_t width, height;
  uint32_t *pixels; /* width * height, 0xAARRGGBB (alpha not premultiplied), top row first */
} VImage;

/* Reads a PNG (any colour type and depth; a path relative to the current
 * folder) of at most a window's size; null with the reason in why when the
 * file is missing, unreadable, no regular file, no PNG, corrupt or too
 * large. */
VApi VImage *imageLoad(VComArg *owner, const char *path, char *why, size_t whySize);
/* Releases a picture of imageLoad (null: nothing). */
VApi void imageFree(VComArg *owner, VImage *img);
/* As imageLoad, for programs: the one call of the library that stops the
 * run, with a "runtime error : " line naming the file and the reason on
 * standard output and status 1, as the interpreter does. */
VApi VImage *vLoadImage(const char *path);
VApi int32_t vImageW(const VImage *img); /* -1 for null */
VApi int32_t vImageH(const VImage *img);
/* Draws the picture with its top-left corner at x, y (a cell in a grid
 * window), clipped to the framebuffer: under mode 0 its alpha blends it
 * into the picture, under modes 1 to 3 each pixel at least half opaque is
 * combined with the framebuffer's. */
VApi void vDrawImage(VWin *win, const VImage *img, int32_t x, int32_t y);
/* The same for the part of w x h pixels at sx, sy of the picture (the part
 * that lies inside it), a tile of a sprite sheet. */
VApi void vDrawImagePart(VWin *win, const VImage *img, int32_t sx, int32_t sy, int32_t w,
                         int32_t h, int32_t x, int32_t y);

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

VData VPlay *curPlay;

VApi VPlay *vOpenPlay16(int32_t capacity);
/* 0 when the whole string was appended; -1 when an element did not fit the
 * track (that element and the rest are not appended), or the track is bad. */
VApi int32_t VPlay_mml(VPlay *play, int32_t track, const char *mml);
/* Plays what was appended and not played yet, and returns at its end (at
 * once when Ctrl+C stops it: the interrupted music is dropped). */
VApi void VPlay_run(VPlay *play);
/* Starts playing what was appended and not played yet, and returns at
 * once: the music plays in the background while the program goes on. */
VApi void VPlay_start(VPlay *play);
/* 1 while music started by VPlay_start or VPlay_run plays (effects aside). */
VApi int32_t VPlay_isPlaying(VPlay *play);
/* Stops the music and the effects with every note released; what was
 * appended and not played is dropped, and later music starts at once. */
VApi void VPlay_stop(VPlay *play);
/* Plays a short tone string at once on track, over the music: a fresh
 * track's settings, tempo 120 unless it says otherwise, its own tempo. It
 * replaces the track's effect still playing. 0, or -1 when the track is
 * bad or the string does not fit capacity events. */
VApi int32_t VPlay_now(VPlay *play, int32_t track, const char *mml);
VApi int32_t mmlNumber(const char **cursor, int32_t def);
VApi int32_t mmlLength(const char **cursor, int32_t def);

/* ---- Integer math and utilities --------------------------------------- */

VData uint32_t vRndState;

VApi int32_t vFf16Sqrt(int32_t x);
VApi int32_t vFf16Sin(int32_t a);
VApi int32_t vFf16Cos(int32_t a);
VApi int32_t vMul64Shr(int32_t a, int32_t b, int32_t s);
VApi int32_t vRnd(int32_t n);
VApi int32_t vArgMaxLstInt(const int32_t *arr, int32_t i0, int32_t i1);
VApi int32_t vArgMaxRndInt(const int32_t *arr, int32_t i0, int32_t i1);
VApi void VUpdateMinMax(int32_t *mn, int32_t *mx, int32_t v);
VApi void VSwapTmp(int32_t *a, int32_t *b, int32_t *t);

/* ---- Vectors, matrices, console helpers ------------------------------- */

typedef struct VVec3 {
  double x, y, z;
} VVec3;

typedef struct VMat3 {
  double m[9]; /* row-major: row r, column c is m[3r + c] */
} VMat3;

VApi VVec3 vVec3(double x, double y, double z);
VApi VVec3 VVec3_add(VVec3 a, VVec3 b);
VApi VVec3 VVec3_sub(VVec3 a, VVec3 b);
VApi VVec3 VVec3_scale(double s, VVec3 v);
VApi double VVec3_dot(VVec3 a, VVec3 b);
VApi double VVec3_len(VVec3 v);
VApi VVec3 VVec3_normalize(VVec3 v);
VApi VVec3 VMat3_mulVec3(VMat3 m, VVec3 v);
VApi VMat3 VMat3_mul(VMat3 a, VMat3 b);
VApi VMat3 VMat3_rotX(double t);
VApi VMat3 VMat3_rotY(double t);
VApi VMat3 VMat3_rotZ(double t);
VApi VMat3 VMat3_rotXyz(double a, double b, double c);
VApi double vClampDbl(double x, double low, double high);

/* 0 once a read of f would not block, -1 when the run is interrupted
 * first. */
VApi int32_t vAwaitInput(FILE *f);
VApi double vInput(VComArg *vCA, const char *prompt);
VApi char *vReadWord(VComArg *vCA);
VApi char *vStrCat(VComArg *vCA, const char *a, const char *b);
VApi char *vStrFmt(VComArg *vCA, const char *format, ...);
VApi int32_t vPrintInt(VComArg *vCA, int32_t n);

#ifdef __cplusplus
}
#endif

#endif
