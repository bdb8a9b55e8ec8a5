/**** Begin file runtime/single.h ****/
/* vesk1.c: the vesk runtime library as one C source file.

   ABOUT
     Windows with a 32-bit framebuffer, drawing, 16 x 16 glyph cells, a
     tone-string player on MIDI output, 16.16 fixed-point math, vectors,
     3x3 matrices and small console and string helpers, together with the
     process entry: main() builds the VComArg record and calls the
     program's vMain(VComArg *vCA).

     This file is the library's sources put together in the order of
     runtime/files.txt by tools/make_vesk1.py; edit those, not this file.

   BUILDING
     A program is one C file that includes this one first:

       #include <vesk1.c>
       void vMain(VComArg *vCA) { (void) vCA; printf("hello\n"); }

     and is built on Linux with

       gcc -DVArch_X86_64 -DVGraph_X11 -I<folder of vesk1.c> prog.c \
           -lX11 -lXext -lpng -lpthread -lm -ldl

     Only system headers are included, so the folder holding this file can
     be copied anywhere.

   USAGE
     Including the file declares VComArg, VVec3, VMat3, VWin, VPlay and
     every library function (the vesk.h part below lists them, grouped by
     subject), makes printf available through <stdio.h>, and supplies
     main(). Errors never stop the process (but vLoadImage, which says
     why): what cannot be done returns null (opening), -1 (queries) or
     does nothing (drawing).

   NAMES
     The program shares this file's names. Those of the library's
     interface are the ones the vesk.h part declares: v... and V...
     (vOpenWin, VWin, VWinMode_Xor), curWin, winTable, hwndTable, Ech and
     the helpers such as memAlloc, winOpen and plotPixel. The library's
     private helpers and data are named vesk__..., and a program uses
     neither kind for its own names.

   CONFIGURATION MACROS
     VArch_X86_64  names the target: x86-64 Linux with POSIX threads and
                   clocks, the only target this file is made for; the
                   platform layer is the same with or without it.
     VGraph_X11    compiles the X11 window backend (link -lX11 -lXext);
                   windows then show on the X server named by DISPLAY unless
                   VESK_VIDEO=headless. Without it every window is headless:
                   its framebuffer lives in memory only.
     VDbgLv        debug level, 0 unless defined; crepl and korun pass 1.
                   Nothing in the library reads it yet.
     VStatic       accepted so that crepl's and korun's command lines build;
                   it selects nothing: the linkage of the library's
                   functions is VApi's.
     VApi          storage class of every library function, static inline
                   unless defined: the functions are private to the program,
                   and gcc compiles only those that the program reaches,
                   which keeps a crepl line quick. Defined empty, it gives
                   them external linkage.
     VSingleFile   defined by this file itself; the storage classes of the
                   vesk.h part follow it. The library's globals are static
                   here, private to the program.
*/
#define VSingleFile 1

/* Feature-test macros must come before the first system header; the files
 * below define the same ones for their separate build, and find them
 * already set here. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif

#ifndef VDbgLv
#define VDbgLv 0
#endif
/**** End file runtime/single.h ****/
/**** Begin file runtime/vesk.h ****/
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
/**** End file runtime/vesk.h ****/
/**** Begin file runtime/platform/clock.h ****/
/* Time services of the platform layer. */
#ifndef VESK_PLATFORM_CLOCK_H
#define VESK_PLATFORM_CLOCK_H

#include <stdint.h>

/* runtime/vesk.h is already included above */

#ifdef __cplusplus
extern "C" {
#endif

/* Sleeps at least ms milliseconds; 0 yields the rest of the time slice. */
VApi void vPlatSleep(int32_t ms);

/* Milliseconds on a monotonic clock since the first call in the process. */
VApi int32_t vPlatClockMs(void);

#ifdef __cplusplus
}
#endif

#endif
/**** End file runtime/platform/clock.h ****/
/**** Begin file runtime/platform/clock_posix.c ****/
/* Time services on POSIX: nanosleep and CLOCK_MONOTONIC. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
/* runtime/platform/clock.h is already included above */

#include <sched.h>
#include <time.h>

VApi void vPlatSleep(int32_t ms) {
  if (ms <= 0) {
    sched_yield();
    return;
  }
  struct timespec ts = {ms / 1000, (long)(ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0) {
  }
}

VLocal int64_t vesk__monotonicMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (int64_t)ts.tv_sec * 1000 + ts.tv_nsec / 1000000;
}

VApi int32_t vPlatClockMs(void) {
  static int64_t start = -1;
  if (start < 0) start = vesk__monotonicMs();
  return (int32_t)(vesk__monotonicMs() - start);
}
/**** End file runtime/platform/clock_posix.c ****/
/**** Begin file runtime/platform/stack_posix.c ****/
/* The calling thread's stack on POSIX, as the C library records it. Only
 * interp's compiler asks, so the single file leaves it out (its programs
 * keep the C library's default features). */
#ifndef VSingleFile
#define _GNU_SOURCE
#include <pthread.h>

/**** Begin file runtime/platform/stack.h ****/
/* The stack of the calling thread, for code that recurses as deep as its
 * input nests (interp's compiler): it stops before the stack ends. */
#ifndef VESK_PLATFORM_STACK_H
#define VESK_PLATFORM_STACK_H

#include <stdint.h>

/* runtime/vesk.h is already included above */

#ifdef __cplusplus
extern "C" {
#endif

/* The lowest address the calling thread's stack can grow down to (its
 * rlimit for the main thread, its mapping for any other), or 0 when the
 * platform cannot tell. */
VApi uintptr_t vPlatStackLow(void);

#ifdef __cplusplus
}
#endif

#endif
/**** End file runtime/platform/stack.h ****/

VApi uintptr_t vPlatStackLow(void) {
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return 0;
  void *low = NULL;
  size_t size = 0;
  int known = pthread_attr_getstack(&attr, &low, &size) == 0;
  pthread_attr_destroy(&attr);
  return known ? (uintptr_t)low : 0;
}
#endif
/**** End file runtime/platform/stack_posix.c ****/
/**** Begin file runtime/mem.c ****/
/* The allocator table VMem0 over the process heap. */
/* runtime/vesk.h is already included above */

#include <stdlib.h>

VLocal void *vesk__vmem0Self(VAlloc *obj) {
  return obj;
}

/* free() returns the released block's address as a value (nobody reads
 * through it). The heap's free is called through a pointer the compiler
 * cannot see through, or it would take the return for a use after free. */
static void (*volatile const vesk__heapFree)(void *) = free;

VLocal void *vesk__vmem0Free(VAlloc *obj, size_t size, void *block) {
  (void)obj;
  (void)size;
  vesk__heapFree(block);
  return block;
}

VLocal void *vesk__vmem0Alloc(VAlloc *obj, size_t size) {
  (void)obj;
  return malloc(size);
}

VLocal void *vesk__vmem0Realloc(VAlloc *obj, size_t size, void *block, size_t newSize) {
  (void)obj;
  (void)size;
  return realloc(block, newSize);
}

VDataDef const VMem VMem0 = {"VMem0", vesk__vmem0Self, vesk__vmem0Free, vesk__vmem0Alloc,
                             vesk__vmem0Realloc};

VApi void *memAlloc(VAlloc *obj, size_t size) {
  return obj->ops->alloc(obj, size);
}

VApi void *memFree(VAlloc *obj, size_t size, void *block) {
  return obj->ops->free(obj, size, block);
}
/**** End file runtime/mem.c ****/
/**** Begin file runtime/process.c ****/
/* Process-wide state that the entry sets up and the library reads. */
/* runtime/vesk.h is already included above */

#include <stdarg.h>

/* runtime/platform/clock.h is already included above */

VDataDef VComArg *vMainArg;

VApi int32_t vClockMs(void) {
  return vPlatClockMs();
}

VApi void vWarn(const char *fmt, ...) {
  const char *name = "vesk";
  if (vMainArg && vMainArg->args && vMainArg->args->argc > 0 && vMainArg->args->argv[0]) {
    name = vMainArg->args->argv[0];
    for (const char *s = name; *s; s++)
      if (*s == '/' && s[1]) name = s + 1;
  }
  char line[1024];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(line, sizeof line, fmt, ap);
  va_end(ap);
  fprintf(stderr, "%s: %s\n", name, line);
}
/**** End file runtime/process.c ****/
/**** Begin file runtime/interrupt.c ****/
/* The interrupt flag: Ctrl+C (or another thread) raises it to stop a run,
 * and every wait of the library polls it. Lock-free atomic words, so
 * raising it is safe in a signal handler. */
/* runtime/vesk.h is already included above */

static _Atomic int vesk__interruptFlag;
static _Atomic uint32_t vesk__interruptCount;

VApi void vInterrupt(void) {
  atomic_fetch_add(&vesk__interruptCount, 1);
  atomic_store(&vesk__interruptFlag, 1);
}

VApi uint32_t vInterruptCount(void) { return atomic_load(&vesk__interruptCount); }

VApi int vInterrupted(void) {
  return atomic_load_explicit(&vesk__interruptFlag, memory_order_relaxed);
}

VApi void vInterruptClear(void) { atomic_store(&vesk__interruptFlag, 0); }
/**** End file runtime/interrupt.c ****/
/**** Begin file runtime/entry.c ****/
/* The process entry: seeds the random generator, builds the VComArg
 * record and calls the program's vMain. */
/* runtime/vesk.h is already included above */

#include <time.h>

/* runtime/platform/clock.h is already included above */

int main(int argc, char **argv) {
  vPlatClockMs(); /* the clock counts from here */
  vRndState = (uint32_t)time(NULL) ^ 0x92D68CA2u;
  VAlloc mem = {&VMem0};
  VArgs args = {argc, argv, 0};
  VComArg vca = {&mem, 0, 0, 0, &args};
  vMainArg = &vca;
  vMain(&vca);
  fflush(stdout);
  winRefresh(NULL);
  while (winUserOpenCount() > args.leaveOpen && !sleepSliced(64)) {
  }
  return 0;
}
/**** End file runtime/entry.c ****/
/**** Begin file runtime/math.c ****/
/* Integer math and utilities: 16.16 fixed point, random numbers, arg-max. */
/* runtime/vesk.h is already included above */

#include <math.h>

VDataDef uint32_t vRndState = 0x92D68CA2u;

/* A double truncated toward zero; NaN and values outside int32 give
 * INT32_MIN, as the x86 conversion does. */
VLocal int32_t vesk__truncInt(double v) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return INT32_MIN;
  return (int32_t)v;
}

VApi int32_t vFf16Sqrt(int32_t x) {
  return vesk__truncInt(sqrt(x * (1.0 / 65536)) * 65536.0);
}

/* 2 pi / 65536: one angle unit in radians. */
static const double vesk__angleUnit = 9.587379924285257e-05;

VApi int32_t vFf16Sin(int32_t a) {
  return vesk__truncInt(sin(a * vesk__angleUnit) * 65536.0);
}

VApi int32_t vFf16Cos(int32_t a) {
  return vesk__truncInt(cos(a * vesk__angleUnit) * 65536.0);
}

VApi int32_t vMul64Shr(int32_t a, int32_t b, int32_t s) {
  int64_t p = (int64_t)a * b;
  return (int32_t)(uint32_t)(uint64_t)(p >> (s & 63));
}

/* One xorshift step of the process-wide state. */
VLocal uint32_t vesk__rndStep(void) {
  uint32_t x = vRndState;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  vRndState = x;
  return x;
}

VApi int32_t vRnd(int32_t n) {
  uint32_t x = vesk__rndStep();
  return n ? (int32_t)(x % (uint32_t)n) : 0;
}

VApi int32_t vArgMaxLstInt(const int32_t *arr, int32_t i0, int32_t i1) {
  if (i0 >= i1) return i0;
  int32_t best = arr[i0], result = i0;
  for (int32_t j = i0; j < i1; j++) {
    if (arr[j] >= best) {
      best = arr[j];
      result = j;
    }
  }
  return result;
}

VApi int32_t vArgMaxRndInt(const int32_t *arr, int32_t i0, int32_t i1) {
  if (i0 >= i1) return i0;
  int32_t m = i0;
  for (int32_t j = i0 + 1; j < i1; j++)
    if (arr[j] > arr[m]) m = j;
  int32_t best = arr[m];
  /* Marks of the maximal elements; without memory the comparison is
   * simply made again. */
  size_t n = (size_t)((int64_t)i1 - i0);
  VAlloc *mem = vMainArg ? vMainArg->mem : NULL;
  unsigned char *marks = mem ? memAlloc(mem, n) : NULL;
  int32_t k = 0;
  for (int32_t j = m; j < i1; j++) {
    unsigned char is = arr[j] == best;
    if (marks) marks[j - i0] = is;
    k += is;
  }
  int32_t r = vRnd(k);
  int32_t result = m;
  for (int32_t j = m; j < i1; j++) {
    if (marks ? marks[j - i0] : arr[j] == best) {
      if (r-- == 0) {
        result = j;
        break;
      }
    }
  }
  if (marks) memFree(mem, n, marks);
  return result;
}

VApi void VUpdateMinMax(int32_t *mn, int32_t *mx, int32_t v) {
  if (*mn > v) *mn = v;
  if (*mx < v) *mx = v;
}

VApi void VSwapTmp(int32_t *a, int32_t *b, int32_t *t) {
  *t = *a;
  *a = *b;
  *b = *t;
}
/**** End file runtime/math.c ****/
/**** Begin file runtime/platform/console.h ****/
/* Console services of the platform layer. */
#ifndef VESK_PLATFORM_CONSOLE_H
#define VESK_PLATFORM_CONSOLE_H

#include <stdint.h>
#include <stdio.h>

/* runtime/vesk.h is already included above */

#ifdef __cplusplus
extern "C" {
#endif

/* 1 when a read of f would not block: bytes wait in f's buffer, or its
 * descriptor is readable, at its end or in error. 0 when ms milliseconds
 * passed without. Where f's buffer cannot be looked into, 1 at once. */
VApi int vPlatInputReady(FILE *f, int32_t ms);

#ifdef __cplusplus
}
#endif

#endif
/**** End file runtime/platform/console.h ****/
/**** Begin file runtime/platform/console_posix.c ****/
/* Console input readiness on POSIX: the stdio buffer, then poll(). */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
/* runtime/platform/console.h is already included above */

#include <poll.h>

VApi int vPlatInputReady(FILE *f, int32_t ms) {
#if defined(__GLIBC__)
  if (f->_IO_read_ptr < f->_IO_read_end) return 1;
  struct pollfd p = {fileno(f), POLLIN, 0};
  /* A signal (EINTR) counts as the time being up: the caller decides. */
  return poll(&p, 1, ms) > 0;
#else
  (void)f, (void)ms;
  return 1;
#endif
}
/**** End file runtime/platform/console_posix.c ****/
/**** Begin file runtime/platform/console_web.c ****/
/* The console in the web build. Standard input is a queue of bytes in
 * shared memory that the host fills (the page's console, or node's main
 * thread with its own standard input) and the interpreter's thread drains.
 * The link wraps __wasi_fd_read, so that reads of descriptor 0 are served
 * here, in the thread that reads: a wait for input then never blocks the
 * host's thread, which must go on drawing, playing and taking keys. For a
 * page, standard output and error go the other way through a ring that the
 * page empties when it likes (__wasi_fd_write is wrapped too): a write
 * then never waits for the page's thread, which may be busy laying out.
 * Standard output into a pipe whose reader has gone ends the program. */
#if defined(VGraph_Web)
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>
#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio_ext.h>
#include <unistd.h>
#include <wasi/api.h>

/* runtime/platform/console.h is already included above */
/* runtime/vesk.h is already included above */

enum { VWebInputSize = 1 << 16 };

/* The host appends at head (bytes written so far, modulo 2^32) and raises
 * ended after its last byte; the reader alone moves tail, and shows in
 * waiting that it waits for input (the page's "ready"). web_api.js reads
 * the same layout. */
typedef struct VWebInput {
  _Atomic uint32_t head;
  _Atomic uint32_t tail;
  _Atomic int32_t ended;
  _Atomic int32_t waiting;
  uint32_t size; /* VWebInputSize, for the host */
  unsigned char bytes[VWebInputSize];
} VWebInput;

static VWebInput vesk__webInput = {0, 0, 0, 0, VWebInputSize, {0}};

/* web_api.js names these offsets (in words, and the bytes' in bytes). */
_Static_assert(offsetof(VWebInput, head) == 0 * 4 && offsetof(VWebInput, tail) == 1 * 4 &&
                   offsetof(VWebInput, ended) == 2 * 4 && offsetof(VWebInput, waiting) == 3 * 4 &&
                   offsetof(VWebInput, size) == 4 * 4 && offsetof(VWebInput, bytes) == 20,
               "the input queue's layout is web_api.js's Head, Tail, Ended, Waiting, Size, Bytes");

/* For the host (web_api.js): where the queue is. */
EMSCRIPTEN_KEEPALIVE VApi VWebInput *vWebInput(void) {
  return &vesk__webInput;
}

/* Waits at most ms for bytes in the queue (or its end), showing the host
 * meanwhile that the program waits for input. 1 when they are there. */
VLocal int vesk__webInputAwait(VWebInput *in, uint32_t tail, int32_t ms) {
  uint32_t head = atomic_load(&in->head);
  if (head != tail || atomic_load(&in->ended)) return 1;
  atomic_store(&in->waiting, 1);
  emscripten_futex_wait(&in->head, head, ms);
  return atomic_load(&in->head) != tail || atomic_load(&in->ended);
}

/* Standard input is ready when its buffer or the queue holds bytes, or the
 * queue has ended; other files always are. */
VApi int vPlatInputReady(FILE *f, int32_t ms) {
  if (__freadahead(f) > 0 || fileno(f) != 0) return 1;
  VWebInput *in = &vesk__webInput;
  int ready = vesk__webInputAwait(in, atomic_load(&in->tail), ms);
  if (ready) atomic_store(&in->waiting, 0);
  return ready;
}

/* The C library here buffers standard output by lines, always; as in the
 * other builds it does so only at a terminal, and in blocks otherwise, so
 * that piped output and its write errors come as they do elsewhere. */
__attribute__((constructor)) VLocal void vesk__webOutputBuffer(void) {
  if (!isatty(1)) setvbuf(stdout, NULL, _IOFBF, BUFSIZ);
}

__wasi_errno_t __real___wasi_fd_read(__wasi_fd_t fd, const __wasi_iovec_t *iovs, size_t count,
                                     __wasi_size_t *nread);

/* A read of descriptor 0 waits until the queue holds bytes (or has ended:
 * 0 bytes, the end of the input) and takes what fits; others go on to the
 * file system. */
VApi __wasi_errno_t __wrap___wasi_fd_read(__wasi_fd_t fd, const __wasi_iovec_t *iovs, size_t count,
                                          __wasi_size_t *nread) {
  if (fd != 0) return __real___wasi_fd_read(fd, iovs, count, nread);
  VWebInput *in = &vesk__webInput;
  uint32_t tail = atomic_load(&in->tail);
  while (!vesk__webInputAwait(in, tail, 100)) {
  }
  atomic_store(&in->waiting, 0);
  uint32_t head = atomic_load(&in->head);
  __wasi_size_t got = 0;
  for (size_t i = 0; i < count && tail != head; i++)
    for (size_t j = 0; j < iovs[i].buf_len && tail != head; j++, tail++)
      iovs[i].buf[j] = in->bytes[tail % VWebInputSize], got++;
  atomic_store(&in->tail, tail);
  *nread = got;
  return __WASI_ERRNO_SUCCESS;
}

/* The ring's size is a power of two, so that positions modulo 2^32 stay
 * right modulo the size; a record holds at most Chunk bytes. */
enum { VWebOutputSize = 1 << 20, VWebOutputChunk = 1 << 16 };

/* Records of a 4-byte little-endian header (descriptor << 24 | length) and
 * the bytes, at positions modulo the size. The writer moves head, the page
 * moves tail; the page sets taken before main starts when it takes
 * descriptors 1 and 2 (a host that leaves it 0 gets them through the file
 * system). web_api.js reads the same layout. */
typedef struct VWebOutput {
  _Atomic uint32_t head;
  _Atomic uint32_t tail;
  _Atomic int32_t taken;
  uint32_t size; /* VWebOutputSize, for the host */
  unsigned char bytes[VWebOutputSize];
} VWebOutput;

static VWebOutput vesk__webOutput = {0, 0, 0, VWebOutputSize, {0}};

_Static_assert(
    offsetof(VWebOutput, head) == 0 * 4 && offsetof(VWebOutput, tail) == 1 * 4 &&
        offsetof(VWebOutput, taken) == 2 * 4 && offsetof(VWebOutput, size) == 3 * 4 &&
        offsetof(VWebOutput, bytes) == 16,
    "the output ring's layout is web_api.js's OutHead, OutTail, Taken, OutSize, OutBytes");
static pthread_mutex_t vesk__webOutputLock = PTHREAD_MUTEX_INITIALIZER;

/* For the host (web_api.js): where the ring is. */
EMSCRIPTEN_KEEPALIVE VApi VWebOutput *vWebOutput(void) {
  return &vesk__webOutput;
}

/* Appends one record, waiting while the page has not made room for it. */
VLocal void vesk__webOutputRecord(VWebOutput *out, uint32_t fd, const uint8_t *bytes, uint32_t n) {
  uint32_t head = atomic_load(&out->head), tail = atomic_load(&out->tail);
  while (VWebOutputSize - (head - tail) < 4 + n) {
    emscripten_futex_wait(&out->tail, tail, 100);
    tail = atomic_load(&out->tail);
  }
  uint32_t header = fd << 24 | n;
  for (uint32_t k = 0; k < 4; k++)
    out->bytes[(head + k) % VWebOutputSize] = (header >> 8 * k) & 0xff;
  for (uint32_t k = 0; k < n; k++) out->bytes[(head + 4 + k) % VWebOutputSize] = bytes[k];
  atomic_store(&out->head, head + 4 + n);
}

__wasi_errno_t __real___wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t *iovs, size_t count,
                                      __wasi_size_t *nwritten);

/* Writes to descriptors 1 and 2 go into the ring once the page took them;
 * others, and all of a host without a page, go on to the file system. */
VApi __wasi_errno_t __wrap___wasi_fd_write(__wasi_fd_t fd, const __wasi_ciovec_t *iovs,
                                           size_t count, __wasi_size_t *nwritten) {
  VWebOutput *out = &vesk__webOutput;
  if ((fd != 1 && fd != 2) || !atomic_load(&out->taken)) {
    __wasi_errno_t e = __real___wasi_fd_write(fd, iovs, count, nwritten);
    /* A closed pipe ends the program at once, quietly, with the status
     * that SIGPIPE gives elsewhere (the host has no such signal for it). */
    if (fd == 1 && e == __WASI_ERRNO_PIPE) _exit(128 + SIGPIPE);
    return e;
  }
  pthread_mutex_lock(&vesk__webOutputLock);
  __wasi_size_t total = 0;
  for (size_t i = 0; i < count; i++)
    for (size_t at = 0; at < iovs[i].buf_len;) {
      size_t n = iovs[i].buf_len - at < VWebOutputChunk ? iovs[i].buf_len - at : VWebOutputChunk;
      vesk__webOutputRecord(out, fd, iovs[i].buf + at, (uint32_t)n);
      at += n, total += n;
    }
  pthread_mutex_unlock(&vesk__webOutputLock);
  *nwritten = total;
  return __WASI_ERRNO_SUCCESS;
}

#endif
/**** End file runtime/platform/console_web.c ****/
/**** Begin file runtime/console.c ****/
/* Console number input. */
/* runtime/vesk.h is already included above */

#include <ctype.h>

/* runtime/platform/console.h is already included above */

VApi int32_t vAwaitInput(FILE *f) {
  while (!vInterrupted())
    if (vPlatInputReady(f, 50)) return 0;
  return -1;
}

VApi double vInput(VComArg *vCA, const char *prompt) {
  (void)vCA;
  if (prompt) printf("%s", prompt);
  fflush(stdout);
  /* The blanks and line ends in front of the number are skipped here, one
   * wait for input each, so that the read can be interrupted. */
  int c;
  do {
    if (vAwaitInput(stdin) != 0) return 0;
    c = getchar();
  } while (c != EOF && isspace(c));
  if (c == EOF) return 0;
  ungetc(c, stdin);
  double v;
  int got = scanf("%lf", &v);
  if (got == 1) return v;
  if (got == 0) {
    /* Drop the word that is no number, so that the next read moves on. */
    while ((c = getchar()) != EOF && !isspace(c)) {
    }
    if (c != EOF) ungetc(c, stdin);
  }
  return 0;
}
/**** End file runtime/console.c ****/
/**** Begin file runtime/vecmat.c ****/
/* Double-precision 3-D vectors, 3x3 row-major matrices and a clamp. Every
 * sum of products is formed left to right as written. */
#include <math.h>

/* runtime/vesk.h is already included above */

VApi VVec3 vVec3(double x, double y, double z) {
  VVec3 v = {x, y, z};
  return v;
}

VApi VVec3 VVec3_add(VVec3 a, VVec3 b) {
  return vVec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

VApi VVec3 VVec3_sub(VVec3 a, VVec3 b) {
  return vVec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

VApi VVec3 VVec3_scale(double s, VVec3 v) {
  return vVec3(s * v.x, s * v.y, s * v.z);
}

VApi double VVec3_dot(VVec3 a, VVec3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

VApi double VVec3_len(VVec3 v) {
  return sqrt(VVec3_dot(v, v));
}

/* Zero, tiny and not-a-number lengths fail the strict test and leave v as
 * it is. */
VApi VVec3 VVec3_normalize(VVec3 v) {
  double len = VVec3_len(v);
  if (len > 1e-50) return VVec3_scale(1.0 / len, v);
  return v;
}

VApi VVec3 VMat3_mulVec3(VMat3 m, VVec3 v) {
  const double *e = m.m;
  return vVec3(e[0] * v.x + e[1] * v.y + e[2] * v.z, e[3] * v.x + e[4] * v.y + e[5] * v.z,
               e[6] * v.x + e[7] * v.y + e[8] * v.z);
}

VApi VMat3 VMat3_mul(VMat3 a, VMat3 b) {
  VMat3 p;
  for (int r = 0; r < 3; r++)
    for (int c = 0; c < 3; c++)
      p.m[3 * r + c] =
          a.m[3 * r] * b.m[c] + a.m[3 * r + 1] * b.m[3 + c] + a.m[3 * r + 2] * b.m[6 + c];
  return p;
}

VApi VMat3 VMat3_rotX(double t) {
  double c = cos(t), s = sin(t);
  VMat3 m = {{1, 0, 0, 0, c, -s, 0, s, c}};
  return m;
}

VApi VMat3 VMat3_rotY(double t) {
  double c = cos(t), s = sin(t);
  VMat3 m = {{c, 0, s, 0, 1, 0, -s, 0, c}};
  return m;
}

VApi VMat3 VMat3_rotZ(double t) {
  double c = cos(t), s = sin(t);
  VMat3 m = {{c, -s, 0, s, c, 0, 0, 0, 1}};
  return m;
}

/* About x by a first, then y by b, then z by c. */
VApi VMat3 VMat3_rotXyz(double a, double b, double c) {
  return VMat3_mul(VMat3_rotZ(c), VMat3_mul(VMat3_rotY(b), VMat3_rotX(a)));
}

/* The lower bound first: with low > high the result is high. Comparisons
 * with not-a-number are false, so such an x passes and such a bound is
 * ignored. */
VApi double vClampDbl(double x, double low, double high) {
  double r = (low > x) ? low : x;
  return (r > high) ? high : r;
}
/**** End file runtime/vecmat.c ****/
/**** Begin file runtime/strings.c ****/
/* Console and string conveniences for C programs. Results are blocks of the
 * process heap, owned by the caller (release them with free). Each takes the
 * program's VComArg first and does not use it. */
#include <ctype.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

/* runtime/vesk.h is already included above */

enum {
  VWordMax = 65535,   /* characters of a word that vReadWord keeps */
  VFmtStart = 262144, /* vStrFmt's first buffer; it grows for longer results */
  VFmtFieldMax = 4096 /* the largest width or precision vStrFmt applies */
};

/* buf cut down to size bytes; buf itself, which is only larger, when the
 * heap cannot move it. */
VLocal char *vesk__strShrink(char *buf, size_t size) {
  char *s = realloc(buf, size);
  return s ? s : buf;
}

/* One word as "%s" reads it. At the end of input, null. A longer word is
 * cut at VWordMax characters and the rest of it is read and dropped, so the
 * next call starts at the next word. The blank that ends a word stays
 * unread. Null too when memory runs out; the word then stays unread. */
VApi char *vReadWord(VComArg *vCA) {
  (void)vCA;
  int c;
  while ((c = getchar()) != EOF && isspace(c)) {
  }
  if (c == EOF) return NULL;
  char *buf = malloc(VWordMax + 1);
  if (!buf) {
    ungetc(c, stdin);
    return NULL;
  }
  size_t n = 0;
  for (; c != EOF && !isspace(c); c = getchar())
    if (n < VWordMax) buf[n++] = (char)c;
  if (c != EOF) ungetc(c, stdin);
  buf[n] = '\0';
  return vesk__strShrink(buf, n + 1);
}

/* Null when memory runs out. */
VApi char *vStrCat(VComArg *vCA, const char *a, const char *b) {
  (void)vCA;
  size_t la = strlen(a), lb = strlen(b);
  char *s = malloc(la + lb + 1);
  if (!s) return NULL;
  memcpy(s, a, la);
  memcpy(s + la, b, lb + 1);
  return s;
}

/* A width or precision at f: written digits, or '*' and the next int of ap.
 * 1 when it is at most VFmtFieldMax (a negative '*' width is a '-' flag, a
 * negative '*' precision none at all). */
VLocal int vesk__strFieldFits(const char **f, va_list *ap, int isWidth) {
  if (**f == '*') {
    (*f)++;
    long long v = va_arg(*ap, int);
    return (isWidth && v < 0 ? -v : v) <= VFmtFieldMax;
  }
  long long n = 0;
  for (; isdigit((unsigned char)**f); (*f)++)
    if (n <= VFmtFieldMax) n = n * 10 + (**f - '0');
  return n <= VFmtFieldMax;
}

/* 1 when every width and precision of the format fits VFmtFieldMax. The
 * '*' values are found by walking the arguments as printf does, each
 * conversion taking its value by its type, so a conversion that printf does
 * not know ends the walk with 0. */
VLocal int vesk__strFieldsFit(const char *f, va_list *ap) {
  for (; (f = strchr(f, '%')) != NULL; f++) {
    f++;
    while (*f && strchr("-+ #0'", *f)) f++;
    if (!vesk__strFieldFits(&f, ap, 1)) return 0;
    if (*f == '.') {
      f++;
      if (!vesk__strFieldFits(&f, ap, 0)) return 0;
    }
    const char *mod = f;
    while (*f && strchr("hlLqjzt", *f)) f++;
    int longs = (int)(f - mod), wide = mod[0] == 'L' || mod[0] == 'q';
    /* clang-format off */
    switch (*f) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': case 'b': case 'B':
        if (mod[0] == 'j') (void)va_arg(*ap, intmax_t);
        else if (mod[0] == 'z') (void)va_arg(*ap, size_t);
        else if (mod[0] == 't') (void)va_arg(*ap, ptrdiff_t);
        else if (longs == 2 && mod[0] == 'l') (void)va_arg(*ap, long long);
        else if (mod[0] == 'l') (void)va_arg(*ap, long);
        else if (wide) (void)va_arg(*ap, long long);
        else (void)va_arg(*ap, int);
        break;
      case 'c': case 'C': /* a wint_t is passed as an int */
        (void)va_arg(*ap, int);
        break;
      case 'f': case 'F': case 'e': case 'E': case 'g': case 'G': case 'a': case 'A':
        if (wide) (void)va_arg(*ap, long double);
        else (void)va_arg(*ap, double);
        break;
      case 's': case 'S': case 'p': case 'n':
        (void)va_arg(*ap, void *);
        break;
      case '%': case 'm':
        break;
      default:
        return 0;
    }
    /* clang-format on */
  }
  return 1;
}

/* Null when the format cannot be applied (vsnprintf reports an error, or a
 * width or precision is above VFmtFieldMax) or memory runs out. */
VApi char *vStrFmt(VComArg *vCA, const char *format, ...) {
  (void)vCA;
  va_list ap;
  va_start(ap, format);
  va_list walk;
  va_copy(walk, ap);
  int fits = vesk__strFieldsFit(format, &walk);
  va_end(walk);
  if (!fits) {
    va_end(ap);
    return NULL;
  }
  size_t size = VFmtStart;
  char *buf = malloc(size);
  if (!buf) {
    va_end(ap);
    return NULL;
  }
  va_list again;
  va_copy(again, ap);
  int n = vsnprintf(buf, size, format, ap);
  if (n >= 0 && (size_t)n >= size) {
    size = (size_t)n + 1;
    char *grown = realloc(buf, size);
    if (grown) {
      buf = grown;
      n = vsnprintf(buf, size, format, again);
    } else {
      n = -1;
    }
  }
  va_end(again);
  va_end(ap);
  if (n < 0) {
    free(buf);
    return NULL;
  }
  return vesk__strShrink(buf, (size_t)n + 1);
}

VApi int32_t vPrintInt(VComArg *vCA, int32_t n) {
  (void)vCA;
  return printf("%d\n", n);
}
/**** End file runtime/strings.c ****/
/**** Begin file runtime/platform/video.h ****/
/* Window services of the platform layer.
 *
 * Every window has a thread of its own that owns its OS window (or, in the
 * headless backend, stands in for one), paints the framebuffer on request
 * and ends when the window is closed. The interpreter thread talks to it
 * only through the operations below; the hand-offs are done with a mutex
 * and a condition variable, so they need no fixed pauses. While a run is
 * interrupted (vInterrupted), an interpreter-thread wait that gets no answer
 * for 50 ms gives up.
 */
#ifndef VESK_PLATFORM_VIDEO_H
#define VESK_PLATFORM_VIDEO_H

#include <pthread.h>
#include <stdint.h>

/* runtime/vesk.h is already included above */

typedef struct VPlatVideo VPlatVideo;

/* What the interpreter thread and a window thread share. Once its window
 * was made it lives for the whole process (like the window record), so a
 * late request never reads a freed block; the state of a window that could
 * not be made goes with its thread. */
struct VPlatWin {
  const VPlatVideo *video;
  VWin *win;
  pthread_mutex_t lock;
  pthread_cond_t cond; /* signalled on every change below */
  uint32_t paintAsked; /* paint requests made */
  uint32_t paintDone;  /* requests answered (all up to this number) */
  int closeAsked;
  int ready;   /* the thread has made (or failed to make) its window */
  int looping; /* the thread is in run() and can be woken */
  int ended;   /* the thread has marked the record closed */
  void *os;    /* the backend's own state */
};

/* A backend: the operations that run on the window thread. */
struct VPlatVideo {
  const char *name;
  /* 1 when a user can close its windows; the process entry waits only
   * for those at the end, since nobody can close a headless window. */
  int userCloses;
  /* Makes the OS window of pw->win (exact client area, title, not shown
   * yet) and stores the backend state in pw->os. 0 on success, -1 when no
   * window could be made (the thread then marks the record closed). */
  int (*create)(struct VPlatWin *pw);
  /* Shows the window and paints it once; returns after it is visible. */
  void (*show)(struct VPlatWin *pw);
  /* The message loop: answers paint requests (vPlatWinTake and
   * vPlatWinPainted), repaints on exposure, and returns when a close was
   * requested, the user closed the window or the connection was lost. */
  void (*run)(struct VPlatWin *pw);
  /* Releases the OS window and the backend state. */
  void (*destroy)(struct VPlatWin *pw);
  /* Wakes the loop of run() after a request; called with pw->lock held,
   * from the interpreter thread. */
  void (*wake)(struct VPlatWin *pw);
};

/* The backends of this build, by the name VESK_VIDEO gives them: the one
 * that shows windows (when the host has somewhere to show them: a display,
 * a page), then headless, the fallback. video_thread.c chooses among them
 * and lists their names in its message about an unknown value. */
VApi const VPlatVideo *vPlatVideoHeadless(void);
#if defined(VGraph_X11)
VApi const VPlatVideo *vPlatVideoX11(void);
#define VESK_VIDEO_SHOWN vPlatVideoX11
#elif defined(VGraph_Web)
VApi const VPlatVideo *vPlatVideoCanvas(void);
#define VESK_VIDEO_SHOWN vPlatVideoCanvas
#endif

/* VESK_SCALE=N: each framebuffer pixel first shows as N x N screen pixels
 * (1 to 16); 1 without the variable, and after one line on standard error
 * for a value that is none of those. */
VApi int32_t vPlatVideoScale(void);

/* ---- Used by the window records (interpreter thread) ------------------ */

/* Starts the window thread of win with the backend that VESK_VIDEO names
 * (x11 when DISPLAY is set, else headless) and returns when the thread has
 * stored its handle in win->hwnd and hwndTable[win->slot] and shown the
 * window, or has marked the record closed. Returns -1, with the record
 * marked closed, when no thread could be started. */
VApi int vPlatWinStart(VWin *win);

/* Asks the window thread to paint the framebuffer and returns after it
 * did. 1 when the paint was done, 0 when the thread ended first. */
VApi int vPlatWinPaint(struct VPlatWin *pw);

/* Asks the window thread to close its window; returns at once. */
VApi void vPlatWinRequestClose(struct VPlatWin *pw);

/* Returns when the window thread has ended and marked the record closed. */
VApi void vPlatWinAwaitEnd(struct VPlatWin *pw);

/* ---- Used by a backend's run() (window thread) ------------------------ */

enum { VPlatAsk_Paint = 1, VPlatAsk_Close = 2 };

/* What is asked of the window thread now: VPlatAsk_Paint when a paint
 * request is unanswered (*paintId is then the newest one), VPlatAsk_Close
 * when a close was requested. */
VApi int vPlatWinTake(struct VPlatWin *pw, uint32_t *paintId);

/* Answers the paint requests up to id. */
VApi void vPlatWinPainted(struct VPlatWin *pw, uint32_t id);

/* ---- Input: what a backend's run() pushes into the window record -------
 * Each takes pw->lock itself, so a backend calls them without holding it. */

/* A key went down (down 1) or up (down 0). A press is queued for vInkey
 * (unless it is Shift, Ctrl or Alt, or the queue is full) and marks the
 * key held, also when it repeats; the release clears the mark. */
VApi void vPlatInputKey(struct VPlatWin *pw, int32_t code, int down);

/* The window lost the keyboard focus: no key is held any more. */
VApi void vPlatInputFocusOut(struct VPlatWin *pw);

/* The pointer is at pixel x, y of the window; a position outside the
 * framebuffer (also -1, -1 when it left) reads as outside. */
VApi void vPlatInputPointer(struct VPlatWin *pw, int32_t x, int32_t y);

/* A button (VMouse_Left, _Middle or _Right) went down at x, y, which
 * queues a click, or up. */
VApi void vPlatInputButton(struct VPlatWin *pw, int32_t button, int down, int32_t x, int32_t y);

/* ---- Input scripts: VESK_INPUT=FILE plays a session into a window ------
 * One event a line: the time in milliseconds since the window opened (not
 * decreasing), then
 *   key K | down K | up K        a key typed (pressed and released), held, let go
 *   move X Y | leave             the pointer at pixel X, Y; out of the window
 *   press B | release B          button B (left, middle, right) at the pointer
 *   click B X Y                  move, press and release
 *   focusout                     the window lost the focus
 *   sync                         waits until the program has read every key
 *                                queued; the script's clock stands still
 *                                meanwhile, so later times count from then
 * K is one printable character other than a blank, or a key's name as in
 * VKey_ without the prefix (Left, Enter, F1; any case). Blank lines and
 * lines starting with # are skipped. */

enum {
  VInputEv_Key,
  VInputEv_Down,
  VInputEv_Up,
  VInputEv_Move,
  VInputEv_Leave,
  VInputEv_Press,
  VInputEv_Release,
  VInputEv_Click,
  VInputEv_FocusOut,
  VInputEv_Sync
};

typedef struct VInputEvent {
  int32_t ms;
  int32_t kind; /* VInputEv_ */
  int32_t code; /* the key, or the VMouse_ button */
  int32_t x, y;
} VInputEvent;

/* The events of VESK_INPUT, read once per process: null and 0 without the
 * variable, and after one message on standard error when the file cannot
 * be read or a line is no event. */
VApi const VInputEvent *vPlatInputScript(int32_t *count);

/* Pushes one event of a script into the window's record (a sync is the
 * player's to wait for). */
VApi void vPlatInputPlay(struct VPlatWin *pw, const VInputEvent *ev);

/* ---- Frame files ------------------------------------------------------ */

/* When VESK_FRAMES names a directory, writes the framebuffer of win as
 * DIR/win<slot>-<n>.png (n with six digits); otherwise does nothing. The
 * first file that cannot be written is named in one line on standard error
 * (and removed when half written), and no frame is written after it; the
 * flush goes on either way. */
VApi void vPlatFramesWrite(const VWin *win, uint32_t n);

/* ---- Recordings: VESK_RECORD=FILE.gif --------------------------------- */

/* A flush of win: a frame of the recording, which starts over when another
 * window flushes. The first failure is said once on standard error, and
 * nothing more is recorded. Program thread only. */
VApi void vPlatRecordFrame(const VWin *win);
/* The program waited ms milliseconds (frame times of headless windows). */
VApi void vPlatRecordSlept(int32_t ms);

/* F12 in a window: the picture (w x h pixels, rows `stride` pixels apart)
 * is saved as vesk-YYYYMMDD-HHMMSS.png in the current folder, and its name
 * said on standard error. */
VApi void vPlatScreenshot(const uint32_t *pixels, int32_t w, int32_t h, size_t stride);

#endif
/**** End file runtime/platform/video.h ****/
/**** Begin file runtime/platform/video_thread.c ****/
/* The window thread and its hand-offs with the interpreter thread, shared
 * by every backend: requests are counted under a mutex, the window thread
 * answers them and signals the condition variable. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* runtime/platform/video.h is already included above */
#if defined(VGraph_Web)
/**** Begin file runtime/platform/web.h ****/
/* What the web build's backends ask of their host: the page (canvases, the
 * synthesizer, the console) or, under node, the host script. These run on
 * the host's thread (platform/web_library.js); the calling thread waits
 * for each but vWebWinPaint. */
#ifndef VESK_PLATFORM_WEB_H
#define VESK_PLATFORM_WEB_H

#include <stdint.h>

/* runtime/vesk.h is already included above */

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
/**** End file runtime/platform/web.h ****/
#endif

/* The interpreter thread's waits for its window thread: slices of 50 ms on
 * the condition variable. A wait gives up only after a slice in which no
 * answer came while the run was being interrupted, so a healthy hand-off
 * always completes and a stuck one cannot hold a Ctrl+C. Returns 1 to give
 * up. Called with pw->lock held. */
VLocal int vesk__videoAwait(struct VPlatWin *pw) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  ts.tv_nsec += 50 * 1000000L;
  if (ts.tv_nsec >= 1000000000L) {
    ts.tv_sec++;
    ts.tv_nsec -= 1000000000L;
  }
  return pthread_cond_timedwait(&pw->cond, &pw->lock, &ts) == ETIMEDOUT && vInterrupted();
}

/* 1 when the host has somewhere to show windows. */
VLocal int vesk__videoCanShow(void) {
#if defined(VGraph_X11)
  const char *display = getenv("DISPLAY");
  return display && *display;
#elif defined(VGraph_Web)
  return vWebHasPage(); /* canvases on a page; under node there is none */
#else
  return 0;
#endif
}

VLocal const VPlatVideo *vesk__videoChosen(void) {
  const VPlatVideo *(*const backends[])(void) = {
#if defined(VESK_VIDEO_SHOWN)
    VESK_VIDEO_SHOWN,
#endif
    vPlatVideoHeadless,
  };
  enum { Backends = sizeof backends / sizeof backends[0] };
  const char *v = getenv("VESK_VIDEO");
  if (v && *v) {
    for (int i = 0; i < Backends; i++)
      if (strcmp(v, backends[i]()->name) == 0) return backends[i]();
    static atomic_int warned;
    if (!atomic_exchange(&warned, 1)) {
      char names[64] = "";
      for (int i = 0; i < Backends; i++)
        snprintf(names + strlen(names), sizeof names - strlen(names), "%s%s", i ? ", " : "",
                 backends[i]()->name);
      vWarn("unknown VESK_VIDEO value \"%s\" (%s); windows stay headless", v, names);
    }
    return vPlatVideoHeadless();
  }
  if (Backends > 1 && vesk__videoCanShow()) return backends[0]();
#if defined(VGraph_X11)
  /* Nobody chose headless windows: a program that draws and waits would
   * look hung, so say where its pictures can be seen. */
  static atomic_int told;
  const char *frames = getenv("VESK_FRAMES");
  if (!(frames && *frames) && !atomic_exchange(&told, 1))
    vWarn(
        "windows are headless here (DISPLAY is not set), so nothing is shown: run with a "
        "display, or set VESK_FRAMES=DIR to keep every frame as a PNG file "
        "(VESK_VIDEO=headless chooses this without a word)");
#endif
  return vPlatVideoHeadless();
}

VApi int32_t vPlatVideoScale(void) {
  const char *v = getenv("VESK_SCALE");
  if (!v || !*v) return 1;
  char *end;
  long n = strtol(v, &end, 10);
  if (*end || n < 1 || n > 16) {
    static atomic_int warned;
    if (!atomic_exchange(&warned, 1))
      vWarn("VESK_SCALE value \"%s\" is no whole number from 1 to 16; windows are not scaled", v);
    return 1;
  }
  return (int32_t)n;
}

VLocal void vesk__videoSetReady(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  pw->ready = 1;
  pw->looping = 1;
  pthread_cond_broadcast(&pw->cond);
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__videoStopLoop(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  pw->looping = 0;
  pthread_mutex_unlock(&pw->lock);
}

VLocal void *vesk__videoThread(void *arg) {
  struct VPlatWin *pw = arg;
  VWin *win = pw->win;
  if (pw->video->create(pw) == 0) {
    /* The handle is entered before the window is shown, so that the first
     * paint already finds the record. */
    atomic_store(&win->hwnd, pw);
    atomic_store(&hwndTable[win->slot], pw);
    pw->video->show(pw);
    vesk__videoSetReady(pw);
    pw->video->run(pw);
    vesk__videoStopLoop(pw);
    pw->video->destroy(pw);
    atomic_store(&hwndTable[win->slot], NULL);
  }
  atomic_store(&win->state, VWinState_Closed);
  pthread_mutex_lock(&pw->lock);
  pw->ready = 1;
  pw->ended = 1;
  pthread_cond_broadcast(&pw->cond);
  pthread_mutex_unlock(&pw->lock);
  return NULL;
}

VLocal void vesk__videoRelease(struct VPlatWin *pw) {
  pthread_cond_destroy(&pw->cond);
  pthread_mutex_destroy(&pw->lock);
  free(pw);
}

VApi int vPlatWinStart(VWin *win) {
  struct VPlatWin *pw = calloc(1, sizeof *pw);
  if (!pw) {
    atomic_store(&win->state, VWinState_Closed);
    return -1;
  }
  pw->video = vesk__videoChosen();
  pw->win = win;
  pthread_mutex_init(&pw->lock, NULL);
  /* Backends that also wait for a time (headless input scripts) use the
   * monotonic clock, as vPlatClockMs does. */
  pthread_condattr_t condAttr;
  pthread_condattr_init(&condAttr);
  pthread_condattr_setclock(&condAttr, CLOCK_MONOTONIC);
  pthread_cond_init(&pw->cond, &condAttr);
  pthread_condattr_destroy(&condAttr);
  pthread_t thread;
  if (pthread_create(&thread, NULL, vesk__videoThread, pw) != 0) {
    atomic_store(&win->state, VWinState_Closed);
    vesk__videoRelease(pw);
    return -1;
  }
  pthread_mutex_lock(&pw->lock);
  while (!pw->ready && !vesk__videoAwait(pw)) {
  }
  pthread_mutex_unlock(&pw->lock);
  if (atomic_load(&win->hwnd)) {
    pthread_detach(thread);
  } else {
    /* No window was made, so nothing refers to pw: once the thread is
     * gone, it goes too. */
    pthread_join(thread, NULL);
    vesk__videoRelease(pw);
  }
  return 0;
}

VApi int vPlatWinPaint(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  uint32_t id = ++pw->paintAsked;
  if (pw->looping) pw->video->wake(pw);
  while (!pw->ended && (int32_t)(pw->paintDone - id) < 0 && !vesk__videoAwait(pw)) {
  }
  int painted = (int32_t)(pw->paintDone - id) >= 0;
  pthread_mutex_unlock(&pw->lock);
  return painted;
}

VApi void vPlatWinRequestClose(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  pw->closeAsked = 1;
  if (pw->looping) pw->video->wake(pw);
  pthread_mutex_unlock(&pw->lock);
}

VApi void vPlatWinAwaitEnd(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  while (!pw->ended && !vesk__videoAwait(pw)) {
  }
  pthread_mutex_unlock(&pw->lock);
}

VApi int vPlatWinTake(struct VPlatWin *pw, uint32_t *paintId) {
  pthread_mutex_lock(&pw->lock);
  int asked = (pw->paintAsked != pw->paintDone ? VPlatAsk_Paint : 0) |
              (pw->closeAsked ? VPlatAsk_Close : 0);
  *paintId = pw->paintAsked;
  pthread_mutex_unlock(&pw->lock);
  return asked;
}

VApi void vPlatWinPainted(struct VPlatWin *pw, uint32_t id) {
  pthread_mutex_lock(&pw->lock);
  pw->paintDone = id;
  pthread_cond_broadcast(&pw->cond);
  pthread_mutex_unlock(&pw->lock);
}
/**** End file runtime/platform/video_thread.c ****/
/**** Begin file runtime/platform/video_headless.c ****/
/* The headless backend: no OS window, the same thread, states and
 * hand-offs, so that every program runs on a machine without a display. A
 * paint is answered at once; VESK_FRAMES still records every flush, and
 * VESK_INPUT plays its session into every window from its opening. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <stdlib.h>
#include <time.h>

/* runtime/platform/clock.h is already included above */
/* runtime/platform/video.h is already included above */

typedef struct vesk__HeadlessWin {
  int32_t openedMs; /* the clock when the window was made */
  const VInputEvent *events;
  int32_t count, next; /* events, and the first not played yet */
} vesk__HeadlessWin;

VLocal int vesk__headlessCreate(struct VPlatWin *pw) {
  vesk__HeadlessWin *h = malloc(sizeof *h);
  if (!h) return -1;
  /* Read here, so that a script's message comes before the open returns. */
  h->events = vPlatInputScript(&h->count);
  h->next = 0;
  h->openedMs = vPlatClockMs();
  pw->os = h;
  return 0;
}

VLocal void vesk__headlessShow(struct VPlatWin *pw) {
  (void)pw;
}

/* Waits on the condition variable (a monotonic clock's, see
 * video_thread.c) for at most ms milliseconds. */
VLocal void vesk__headlessWaitFor(struct VPlatWin *pw, int32_t ms) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  t.tv_sec += ms / 1000;
  t.tv_nsec += (long)(ms % 1000) * 1000000L;
  if (t.tv_nsec >= 1000000000L) {
    t.tv_sec++;
    t.tv_nsec -= 1000000000L;
  }
  pthread_cond_timedwait(&pw->cond, &pw->lock, &t);
}

/* Plays the script's events that are due; called locked. 1 while a sync
 * waits for the program to read its keys. */
VLocal int vesk__headlessPlay(struct VPlatWin *pw, vesk__HeadlessWin *h) {
  for (; h->next < h->count; h->next++) {
    const VInputEvent *ev = &h->events[h->next];
    int32_t now = vPlatClockMs() - h->openedMs;
    if (ev->ms > now) return 0;
    if (ev->kind == VInputEv_Sync) {
      if (pw->win->input.keyCount) return 1;
      h->openedMs += now - ev->ms; /* the clock stood still until now */
      continue;
    }
    /* The input functions take the lock themselves. */
    pthread_mutex_unlock(&pw->lock);
    vPlatInputPlay(pw, ev);
    pthread_mutex_lock(&pw->lock);
  }
  return 0;
}

VLocal void vesk__headlessRun(struct VPlatWin *pw) {
  vesk__HeadlessWin *h = pw->os;
  pthread_mutex_lock(&pw->lock);
  for (;;) {
    int syncing = vesk__headlessPlay(pw, h);
    if (pw->paintAsked != pw->paintDone) {
      pw->paintDone = pw->paintAsked;
      pthread_cond_broadcast(&pw->cond);
    }
    if (pw->closeAsked) break;
    /* Reading a key signals nothing, so a sync looks again every 2 ms. */
    if (syncing)
      vesk__headlessWaitFor(pw, 2);
    else if (h->next < h->count)
      vesk__headlessWaitFor(pw, h->events[h->next].ms - (vPlatClockMs() - h->openedMs));
    else if (pw->paintAsked == pw->paintDone)
      pthread_cond_wait(&pw->cond, &pw->lock);
  }
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__headlessDestroy(struct VPlatWin *pw) {
  free(pw->os);
  pw->os = NULL;
}

/* The loop above waits on the same condition variable. */
VLocal void vesk__headlessWake(struct VPlatWin *pw) {
  pthread_cond_broadcast(&pw->cond);
}

VApi const VPlatVideo *vPlatVideoHeadless(void) {
  /* Inside a function, so that a program that opens no window compiles
   * none of the backend (the single-file library is static inline). */
  static const VPlatVideo video = {
      "headless",           0,
      vesk__headlessCreate, vesk__headlessShow,
      vesk__headlessRun,    vesk__headlessDestroy,
      vesk__headlessWake,
  };
  return &video;
}
/**** End file runtime/platform/video_headless.c ****/
/**** Begin file runtime/platform/video_x11.c ****/
/* The X11 backend: one Display per window thread, a 24-bit TrueColor
 * window whose client area is exactly the framebuffer, painted 1:1 (through
 * MIT-SHM where the server offers it, plain XPutImage otherwise) from a
 * copy taken at each flush, so that an exposure while the program draws
 * repaints the last whole picture and never reads the framebuffer, the close
 * box through WM_DELETE_WINDOW, and keys and the pointer translated through
 * the server's keyboard mapping into the window record. */
#if defined(VGraph_X11)
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/keysym.h>
#include <poll.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

/* runtime/platform/video.h is already included above */

typedef struct X11Win {
  Display *dpy;
  Window window;
  Colormap colormap;
  GC gc;
  XImage *image; /* the last flushed picture, which exposures repaint */
  XShmSegmentInfo shm;
  uint32_t *shown; /* the image's pixels without MIT-SHM */
  /* The window's size, and where the picture lies in it: scaled by the
   * largest whole factor that fits, centred on black. */
  int32_t winW, winH, scale, left, top;
  XImage *big; /* the picture at scale above 1 */
  Window root;
  Visual *visual;
  Atom wmState, wmFullscreen;
  int useShm;
  Atom wmDelete;
  int wakeFd;
  int gone;             /* the window was destroyed from outside */
  int lost;             /* the connection broke */
  int32_t pressed[256]; /* by X keycode: the key code its press gave, for the release */
} X11Win;

/* Keys that are no character, or whose character is not their code, by
 * the two keysyms that give each (the main key and its twin). */
// clang-format off
static const struct {
  KeySym sym, twin;
  int32_t code;
} vesk__x11Keys[] = {
    {XK_BackSpace, XK_BackSpace,    VKey_Backspace},
    {XK_Tab,       XK_ISO_Left_Tab, VKey_Tab},
    {XK_Return,    XK_KP_Enter,     VKey_Enter},
    {XK_Escape,    XK_Escape,       VKey_Escape},
    {XK_Up,        XK_KP_Up,        VKey_Up},
    {XK_Down,      XK_KP_Down,      VKey_Down},
    {XK_Left,      XK_KP_Left,      VKey_Left},
    {XK_Right,     XK_KP_Right,     VKey_Right},
    {XK_Home,      XK_KP_Home,      VKey_Home},
    {XK_End,       XK_KP_End,       VKey_End},
    {XK_Prior,     XK_KP_Prior,     VKey_PageUp},
    {XK_Next,      XK_KP_Next,      VKey_PageDown},
    {XK_Insert,    XK_KP_Insert,    VKey_Insert},
    {XK_Delete,    XK_KP_Delete,    VKey_Delete},
    {XK_Shift_L,   XK_Shift_R,      VKey_Shift},
    {XK_Control_L, XK_Control_R,    VKey_Ctrl},
    {XK_Alt_L,     XK_Alt_R,        VKey_Alt},
    {XK_Meta_L,    XK_Meta_R,       VKey_Alt},
};
// clang-format on

/* The key code of a press: a named key, else its one Latin-1 character
 * under the current modifiers; 0 for a key that gives neither. */
VLocal int32_t vesk__x11KeyCode(XKeyEvent *ev) {
  char text[8];
  KeySym sym = NoSymbol;
  int n = XLookupString(ev, text, sizeof text, &sym, NULL);
  if (sym >= XK_F1 && sym <= XK_F12) return VKey_F1 + (int32_t)(sym - XK_F1);
  for (size_t i = 0; i < sizeof vesk__x11Keys / sizeof vesk__x11Keys[0]; i++)
    if (vesk__x11Keys[i].sym == sym || vesk__x11Keys[i].twin == sym) return vesk__x11Keys[i].code;
  return n == 1 ? (unsigned char)text[0] : 0;
}

VLocal int32_t vesk__x11Button(unsigned button) {
  return button == Button1 ? VMouse_Left
         : button == Button2 ? VMouse_Middle
         : button == Button3 ? VMouse_Right
                             : 0;
}

/* Xlib's error handlers are process-wide; what they saw is per thread. */
static _Thread_local int vesk__x11ErrorSeen;

VLocal int vesk__x11OnError(Display *dpy, XErrorEvent *ev) {
  (void)dpy;
  (void)ev;
  vesk__x11ErrorSeen = 1;
  return 0;
}

/* Returning from both handlers leaves the broken Display unusable instead
 * of ending the process; the window thread then ends. */
VLocal int vesk__x11OnIoError(Display *dpy) {
  (void)dpy;
  return 0;
}

VLocal void vesk__x11OnIoExit(Display *dpy, void *data) {
  (void)dpy;
  ((X11Win *)data)->lost = 1;
}

static pthread_once_t vesk__x11Once = PTHREAD_ONCE_INIT;

VLocal void vesk__x11Init(void) {
  XInitThreads();
  XSetErrorHandler(vesk__x11OnError);
  XSetIOErrorHandler(vesk__x11OnIoError);
}

/* An image in a shared segment, or 0 when the server cannot take one. */
VLocal int vesk__x11AttachShm(X11Win *x, Visual *visual, int w, int h) {
  if (!XShmQueryExtension(x->dpy) || ImageByteOrder(x->dpy) != LSBFirst) return 0;
  XImage *img =
      XShmCreateImage(x->dpy, visual, 24, ZPixmap, NULL, &x->shm, (unsigned)w, (unsigned)h);
  if (!img) return 0;
  if (img->bits_per_pixel != 32) {
    XDestroyImage(img);
    return 0;
  }
  x->shm.shmid = shmget(IPC_PRIVATE, (size_t)img->bytes_per_line * (size_t)h, IPC_CREAT | 0600);
  if (x->shm.shmid < 0) {
    XDestroyImage(img);
    return 0;
  }
  x->shm.shmaddr = img->data = shmat(x->shm.shmid, NULL, 0);
  x->shm.readOnly = False;
  int attached = 0;
  if (x->shm.shmaddr != (char *)-1) {
    vesk__x11ErrorSeen = 0;
    attached = XShmAttach(x->dpy, &x->shm);
    XSync(x->dpy, False);
    attached = attached && !vesk__x11ErrorSeen;
  }
  /* Removed now, so the segment goes away with its last user. */
  shmctl(x->shm.shmid, IPC_RMID, NULL);
  if (!attached) {
    if (x->shm.shmaddr != (char *)-1) shmdt(x->shm.shmaddr);
    img->data = NULL;
    XDestroyImage(img);
    return 0;
  }
  x->image = img;
  return 1;
}

/* Gives up a half-made window: closing the Display frees what the server
 * made for it. */
VLocal int vesk__x11Fail(X11Win *x) {
  if (x->dpy) XCloseDisplay(x->dpy);
  if (x->wakeFd >= 0) close(x->wakeFd);
  free(x->shown);
  free(x);
  return -1;
}

/* The window stays closed; the line says why. */
VLocal int vesk__x11Refuse(X11Win *x, const VWin *win, const char *why) {
  vWarn("cannot show a window of %d x %d on display %s: %s; it stays closed", (int)win->width,
        (int)win->height, XDisplayName(NULL), why);
  return x ? vesk__x11Fail(x) : -1;
}

VLocal int vesk__x11Create(struct VPlatWin *pw) {
  VWin *win = pw->win;
  pthread_once(&vesk__x11Once, vesk__x11Init);
  if (win->width > 32767 || win->height > 32767)
    return vesk__x11Refuse(NULL, win, "X takes at most 32767 pixels a side");
  X11Win *x = calloc(1, sizeof *x);
  if (!x) return -1;
  x->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  x->dpy = x->wakeFd >= 0 ? XOpenDisplay(NULL) : NULL;
  if (!x->dpy) {
    /* Once for the process: every later window fails the same way. */
    static atomic_int warned;
    if (x->wakeFd >= 0 && !atomic_exchange(&warned, 1)) {
      const char *name = XDisplayName(NULL);
      if (*name)
        vWarn("cannot open display %s; windows stay closed", name);
      else
        vWarn("cannot open a display: DISPLAY is not set; windows stay closed");
    }
    return vesk__x11Fail(x);
  }
  XVisualInfo vi;
  if (!XMatchVisualInfo(x->dpy, DefaultScreen(x->dpy), 24, TrueColor, &vi) ||
      vi.red_mask != 0xFF0000 || vi.green_mask != 0x00FF00 || vi.blue_mask != 0x0000FF)
    return vesk__x11Refuse(x, win, "it has no 24-bit TrueColor visual of 0xRRGGBB pixels");
  XSetIOErrorExitHandler(x->dpy, vesk__x11OnIoExit, x);
  Window root = RootWindow(x->dpy, vi.screen);
  vesk__x11ErrorSeen = 0;
  x->colormap = XCreateColormap(x->dpy, root, vi.visual, AllocNone);
  XSetWindowAttributes attrs;
  memset(&attrs, 0, sizeof attrs);
  attrs.colormap = x->colormap;
  attrs.background_pixel = 0;
  attrs.border_pixel = 0;
  attrs.event_mask = ExposureMask | StructureNotifyMask | KeyPressMask | KeyReleaseMask |
                     ButtonPressMask | ButtonReleaseMask | PointerMotionMask | EnterWindowMask |
                     LeaveWindowMask | FocusChangeMask;
  /* Scaled by VESK_SCALE as far as X can take it. */
  int32_t scale = vPlatVideoScale();
  while (scale > 1 && (win->width * scale > 32767 || win->height * scale > 32767 ||
                       (int64_t)win->width * win->height * scale * scale > VWinPixelsMax))
    scale--;
  x->winW = win->width * scale;
  x->winH = win->height * scale;
  x->root = root;
  x->visual = vi.visual;
  x->wmState = XInternAtom(x->dpy, "_NET_WM_STATE", False);
  x->wmFullscreen = XInternAtom(x->dpy, "_NET_WM_STATE_FULLSCREEN", False);
  x->window = XCreateWindow(x->dpy, root, 0, 0, (unsigned)x->winW, (unsigned)x->winH, 0, 24,
                            InputOutput, vi.visual,
                            CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attrs);
  XStoreName(x->dpy, x->window, win->title);
  XSizeHints *hints = XAllocSizeHints();
  if (hints) {
    /* Any larger size shows the picture at a larger whole scale. */
    hints->flags = PMinSize;
    hints->min_width = win->width;
    hints->min_height = win->height;
    XSetWMNormalHints(x->dpy, x->window, hints);
    XFree(hints);
  }
  x->wmDelete = XInternAtom(x->dpy, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(x->dpy, x->window, &x->wmDelete, 1);
  x->gc = XCreateGC(x->dpy, x->window, 0, NULL);
  /* A held key then repeats as presses only, with no release between. */
  XkbSetDetectableAutoRepeat(x->dpy, True, NULL);
  /* A window the server refused would never be mapped. */
  XSync(x->dpy, False);
  if (vesk__x11ErrorSeen) return vesk__x11Refuse(x, win, "the server refused it");
  x->useShm = vesk__x11AttachShm(x, vi.visual, win->width, win->height);
  if (!x->useShm) {
    x->shown = malloc((size_t)win->width * (size_t)win->height * 4);
    if (!x->shown) return vesk__x11Refuse(x, win, "no memory for a copy of the framebuffer");
    x->image = XCreateImage(x->dpy, vi.visual, 24, ZPixmap, 0, (char *)x->shown,
                            (unsigned)win->width, (unsigned)win->height, 32, win->width * 4);
    if (x->image) x->image->byte_order = LSBFirst;
  }
  if (!x->image || x->image->bits_per_pixel != 32) {
    if (x->image) {
      x->image->data = NULL;
      XDestroyImage(x->image);
    }
    return vesk__x11Refuse(x, win, "no 32-bit image of the framebuffer");
  }
  pw->os = x;
  return 0;
}

/* The scale and place of the picture in a window of winW x winH, and the
 * image at that scale (none at 1, or when it cannot be made). */
VLocal void vesk__x11Layout(X11Win *x, const VWin *win) {
  int32_t s = x->winW / win->width < x->winH / win->height ? x->winW / win->width
                                                           : x->winH / win->height;
  while (s > 1 && (int64_t)win->width * win->height * s * s > VWinPixelsMax) s--;
  if (s < 1) s = 1;
  if (x->big && x->big->width != win->width * s) {
    XDestroyImage(x->big); /* and its pixels */
    x->big = NULL;
  }
  if (s > 1 && !x->big) {
    char *pixels = malloc((size_t)win->width * s * (size_t)win->height * s * 4);
    x->big = pixels ? XCreateImage(x->dpy, x->visual, 24,
                                   ZPixmap, 0, pixels, (unsigned)(win->width * s),
                                   (unsigned)(win->height * s), 32, win->width * s * 4)
                    : NULL;
    if (x->big) x->big->byte_order = LSBFirst;
    if (!x->big) free(pixels);
    if (!x->big) s = 1;
  }
  x->scale = s;
  x->left = (x->winW - win->width * s) / 2;
  x->top = (x->winH - win->height * s) / 2;
}

/* Shows the last picture taken again, with black around it. */
VLocal void vesk__x11Put(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  VWin *win = pw->win;
  if (x->gone || x->lost) return;
  int32_t s = x->scale, w = win->width * s, h = win->height * s, l = x->left, t = x->top;
  if (s > 1) {
    for (int32_t y = 0; y < win->height; y++) {
      const uint32_t *src = (const uint32_t *)(x->image->data + (size_t)y * x->image->bytes_per_line);
      uint32_t *row = (uint32_t *)(x->big->data + (size_t)y * s * x->big->bytes_per_line);
      for (int32_t i = 0; i < win->width; i++)
        for (int32_t k = 0; k < s; k++) row[i * s + k] = src[i];
      for (int32_t k = 1; k < s; k++)
        memcpy(x->big->data + ((size_t)y * s + k) * x->big->bytes_per_line, row, (size_t)w * 4);
    }
    XPutImage(x->dpy, x->window, x->gc, x->big, 0, 0, l, t, (unsigned)w, (unsigned)h);
  } else if (x->useShm) {
    XShmPutImage(x->dpy, x->window, x->gc, x->image, 0, 0, l, t, (unsigned)w, (unsigned)h, False);
  } else {
    XPutImage(x->dpy, x->window, x->gc, x->image, 0, 0, l, t, (unsigned)w, (unsigned)h);
  }
  /* the black around it: above, below, left and right */
  if (t > 0) XClearArea(x->dpy, x->window, 0, 0, (unsigned)x->winW, (unsigned)t, False);
  if (x->winH - t - h > 0)
    XClearArea(x->dpy, x->window, 0, t + h, (unsigned)x->winW, (unsigned)(x->winH - t - h), False);
  if (l > 0) XClearArea(x->dpy, x->window, 0, t, (unsigned)l, (unsigned)h, False);
  if (x->winW - l - w > 0)
    XClearArea(x->dpy, x->window, l + w, t, (unsigned)(x->winW - l - w), (unsigned)h, False);
  XSync(x->dpy, False);
}

/* A window position in framebuffer pixels (rounded down). */
VLocal int32_t vesk__x11Unscale(int32_t v, int32_t at, int32_t s) {
  int32_t d = v - at;
  return d >= 0 ? d / s : -1;
}

/* F11: the window manager is asked to toggle the fullscreen state. */
VLocal void vesk__x11ToggleFullscreen(X11Win *x) {
  XEvent e;
  memset(&e, 0, sizeof e);
  e.xclient.type = ClientMessage;
  e.xclient.window = x->window;
  e.xclient.message_type = x->wmState;
  e.xclient.format = 32;
  e.xclient.data.l[0] = 2; /* toggle */
  e.xclient.data.l[1] = (long)x->wmFullscreen;
  e.xclient.data.l[3] = 1; /* from an application */
  XSendEvent(x->dpy, x->root, False, SubstructureRedirectMask | SubstructureNotifyMask, &e);
}

/* Takes the framebuffer into the image and shows it: only while the
 * program's thread waits for the paint (or for the window to show). */
VLocal void vesk__x11Paint(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  VWin *win = pw->win;
  size_t rowBytes = (size_t)win->width * 4;
  for (int32_t y = 0; y < win->height; y++)
    memcpy(x->image->data + (size_t)y * (size_t)x->image->bytes_per_line,
           win->pixels + (size_t)y * (size_t)win->width, rowBytes);
  vesk__x11Put(pw);
}

/* Handles one event; returns 1 when the window is to close. */
VLocal int vesk__x11Event(struct VPlatWin *pw, XEvent *ev) {
  X11Win *x = pw->os;
  switch (ev->type) {
    case Expose:
      if (ev->xexpose.count == 0) vesk__x11Put(pw);
      return 0;
    case ClientMessage:
      return (Atom)ev->xclient.data.l[0] == x->wmDelete;
    case ConfigureNotify:
      if (ev->xconfigure.window == x->window &&
          (ev->xconfigure.width != x->winW || ev->xconfigure.height != x->winH)) {
        x->winW = ev->xconfigure.width;
        x->winH = ev->xconfigure.height;
        vesk__x11Layout(x, pw->win);
        vesk__x11Put(pw);
      }
      return 0;
    case DestroyNotify:
      if (ev->xdestroywindow.window != x->window) return 0;
      x->gone = 1;
      return 1;
    case KeyPress: {
      int32_t code = vesk__x11KeyCode(&ev->xkey);
      if (code == VKey_F11) vesk__x11ToggleFullscreen(x);
      if (code == VKey_F12)
        vPlatScreenshot((const uint32_t *)x->image->data, pw->win->width, pw->win->height,
                        (size_t)x->image->bytes_per_line / 4);
      if (code) {
        x->pressed[ev->xkey.keycode & 255] = code;
        vPlatInputKey(pw, code, 1);
      }
      return 0;
    }
    case KeyRelease: {
      int32_t *code = &x->pressed[ev->xkey.keycode & 255];
      if (*code) vPlatInputKey(pw, *code, 0);
      *code = 0;
      return 0;
    }
    case FocusOut:
      memset(x->pressed, 0, sizeof x->pressed);
      vPlatInputFocusOut(pw);
      return 0;
    case MotionNotify:
      vPlatInputPointer(pw, vesk__x11Unscale(ev->xmotion.x, x->left, x->scale),
                        vesk__x11Unscale(ev->xmotion.y, x->top, x->scale));
      return 0;
    case EnterNotify:
      vPlatInputPointer(pw, vesk__x11Unscale(ev->xcrossing.x, x->left, x->scale),
                        vesk__x11Unscale(ev->xcrossing.y, x->top, x->scale));
      return 0;
    case LeaveNotify:
      vPlatInputPointer(pw, -1, -1);
      return 0;
    case ButtonPress:
    case ButtonRelease:
      vPlatInputButton(pw, vesk__x11Button(ev->xbutton.button), ev->type == ButtonPress,
                       vesk__x11Unscale(ev->xbutton.x, x->left, x->scale),
                       vesk__x11Unscale(ev->xbutton.y, x->top, x->scale));
      return 0;
    default:
      return 0;
  }
}

VLocal void vesk__x11Show(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  vesk__x11Layout(x, pw->win);
  XMapWindow(x->dpy, x->window);
  XEvent ev;
  for (;;) {
    XNextEvent(x->dpy, &ev);
    if (x->lost || ev.type == MapNotify) break;
    if (ev.type == DestroyNotify && ev.xdestroywindow.window == x->window) {
      x->gone = 1;
      break;
    }
  }
  vesk__x11Paint(pw);
}

VLocal void vesk__x11Run(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  for (;;) {
    int closing = x->gone;
    while (!closing && !x->lost && XPending(x->dpy)) {
      XEvent ev;
      XNextEvent(x->dpy, &ev);
      closing = vesk__x11Event(pw, &ev);
    }
    if (x->lost || closing) return;
    uint64_t count;
    if (read(x->wakeFd, &count, sizeof count) < 0) count = 0;
    uint32_t id;
    int asked = vPlatWinTake(pw, &id);
    if (asked & VPlatAsk_Paint) {
      vesk__x11Paint(pw);
      vPlatWinPainted(pw, id);
    }
    if (asked & VPlatAsk_Close) return;
    XFlush(x->dpy);
    /* A paint's XSync reads the events that came meanwhile (a DestroyNotify
     * from outside) into Xlib's queue, where poll cannot see them. */
    if (XEventsQueued(x->dpy, QueuedAlready)) continue;
    struct pollfd fds[2] = {{ConnectionNumber(x->dpy), POLLIN, 0}, {x->wakeFd, POLLIN, 0}};
    poll(fds, 2, -1);
  }
}

VLocal void vesk__x11Destroy(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  close(x->wakeFd);
  if (x->lost) return; /* the Display cannot be used any more */
  if (x->useShm) {
    XShmDetach(x->dpy, &x->shm);
    XSync(x->dpy, False);
    shmdt(x->shm.shmaddr);
  }
  x->image->data = NULL; /* the copy, or the detached segment */
  XDestroyImage(x->image);
  free(x->shown);
  if (x->big) XDestroyImage(x->big);
  XFreeGC(x->dpy, x->gc);
  if (!x->gone) XDestroyWindow(x->dpy, x->window);
  XFreeColormap(x->dpy, x->colormap);
  XCloseDisplay(x->dpy);
  pw->os = NULL;
  free(x);
}

VLocal void vesk__x11Wake(struct VPlatWin *pw) {
  X11Win *x = pw->os;
  uint64_t one = 1;
  if (write(x->wakeFd, &one, sizeof one) < 0) {
    /* the counter is full: the thread is awake already */
  }
}

VApi const VPlatVideo *vPlatVideoX11(void) {
  static const VPlatVideo video = {
      "x11", 1, vesk__x11Create, vesk__x11Show, vesk__x11Run, vesk__x11Destroy, vesk__x11Wake};
  return &video;
}
#endif
/**** End file runtime/platform/video_x11.c ****/
/**** Begin file runtime/platform/video_input.c ****/
/* The input that a backend's window thread pushes into the window record,
 * under the lock that the hand-offs use; runtime/input.c reads it. */
/* runtime/platform/video.h is already included above */

/* Held keys are kept by the letter whatever the case, since Shift can
 * change between a key's press and its release. */
VLocal int32_t vesk__inputHeldCode(int32_t code) {
  return code >= 'A' && code <= 'Z' ? code + 32 : code;
}

VLocal void vesk__inputSetHeld(VWinInput *in, int32_t code, int down) {
  code = vesk__inputHeldCode(code);
  if (code <= 0 || code >= VKeyCodes) return;
  uint32_t bit = 1u << (code & 31);
  if (down)
    in->held[code >> 5] |= bit;
  else
    in->held[code >> 5] &= ~bit;
}

VApi void vPlatInputKey(struct VPlatWin *pw, int32_t code, int down) {
  if (code <= 0 || code >= VKeyCodes) return;
  pthread_mutex_lock(&pw->lock);
  VWinInput *in = &pw->win->input;
  vesk__inputSetHeld(in, code, down);
  int modifier = code == VKey_Shift || code == VKey_Ctrl || code == VKey_Alt;
  if (down && !modifier && in->keyCount < VWinKeyQueue) {
    in->keys[(in->keyFirst + in->keyCount) % VWinKeyQueue] = code;
    in->keyCount++;
  }
  pthread_mutex_unlock(&pw->lock);
}

VApi void vPlatInputFocusOut(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  VWinInput *in = &pw->win->input;
  for (int i = 0; i < VKeyCodes / 32; i++) in->held[i] = 0;
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__inputSetPointer(VWin *win, int32_t x, int32_t y) {
  int inside = x >= 0 && y >= 0 && x < win->width && y < win->height;
  win->input.mouseX = inside ? x : -1;
  win->input.mouseY = inside ? y : -1;
}

VApi void vPlatInputPointer(struct VPlatWin *pw, int32_t x, int32_t y) {
  pthread_mutex_lock(&pw->lock);
  vesk__inputSetPointer(pw->win, x, y);
  pthread_mutex_unlock(&pw->lock);
}

VApi void vPlatInputButton(struct VPlatWin *pw, int32_t button, int down, int32_t x, int32_t y) {
  int32_t number = button == VMouse_Left     ? 1
                   : button == VMouse_Middle ? 2
                   : button == VMouse_Right  ? 3
                                             : 0;
  if (!number) return;
  pthread_mutex_lock(&pw->lock);
  VWin *win = pw->win;
  VWinInput *in = &win->input;
  vesk__inputSetPointer(win, x, y);
  if (!down) {
    in->buttons &= ~button;
  } else {
    in->buttons |= button;
    /* A press outside the framebuffer (a grabbed pointer) is no click. */
    if (in->mouseX >= 0 && in->clickCount < VWinClickQueue) {
      int32_t cx = in->mouseX < 32767 ? in->mouseX : 32767;
      int32_t cy = in->mouseY < 32767 ? in->mouseY : 32767;
      in->clicks[(in->clickFirst + in->clickCount) % VWinClickQueue] =
          (int32_t)((uint32_t)number << 30 | (uint32_t)cy << 15 | (uint32_t)cx);
      in->clickCount++;
    }
  }
  pthread_mutex_unlock(&pw->lock);
}
/**** End file runtime/platform/video_input.c ****/
/**** Begin file runtime/platform/regular_file.h ****/
/* Opening a file that a variable names (VESK_INPUT, VESK_FONT) for
 * reading: only a regular file is taken, so that a FIFO is never waited on
 * and a device such as /dev/zero is never read without end. */
#ifndef VESK_PLATFORM_REGULAR_FILE_H
#define VESK_PLATFORM_REGULAR_FILE_H

#include <stdint.h>
#include <stdio.h>

/* runtime/vesk.h is already included above */

/* What the messages say of a FIFO, a device or a folder. */
#define VPlatNotRegular "it is no regular file"

/* The file at path, open for reading, with *size its length in bytes, when
 * it is a regular file; else null, with *err the system's error number, or
 * 0 when the file is there but no regular file. */
VApi FILE *vPlatOpenRegular(const char *path, int64_t *size, int *err);

#endif
/**** End file runtime/platform/regular_file.h ****/
/**** Begin file runtime/platform/regular_file.c ****/
/* Regular files only, for the files that variables name. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

/* runtime/platform/regular_file.h is already included above */

VApi FILE *vPlatOpenRegular(const char *path, int64_t *size, int *err) {
  /* Non-blocking, so that opening a FIFO does not wait for a writer; it
   * changes nothing for a regular file. */
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *err = errno;
    return NULL;
  }
  struct stat st;
  FILE *f = NULL;
  if (fstat(fd, &st) != 0)
    *err = errno;
  else if (!S_ISREG(st.st_mode))
    *err = 0;
  else if (!(f = fdopen(fd, "rb")))
    *err = errno;
  if (!f) {
    close(fd);
    return NULL;
  }
  *size = (int64_t)st.st_size;
  return f;
}
/**** End file runtime/platform/regular_file.c ****/
/**** Begin file runtime/platform/input_script.c ****/
/* VESK_INPUT: a recorded session of keys and pointer events, read once per
 * process and played into every headless window from its opening, so that
 * tests and pictures can run a session exactly. The format is in
 * platform/video.h. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <strings.h>

/* runtime/platform/regular_file.h is already included above */
/* runtime/platform/video.h is already included above */

static const struct {
  const char *name;
  int32_t code;
} vesk__scriptKeys[] = {
#define SCRIPT_KEY(name, code) {#name, code},
    VKEY_LIST(SCRIPT_KEY)
#undef SCRIPT_KEY
};

VLocal int32_t vesk__scriptKey(const char *word) {
  if (word[0] > ' ' && word[0] < 127 && !word[1]) return (unsigned char)word[0];
  for (size_t i = 0; i < sizeof vesk__scriptKeys / sizeof vesk__scriptKeys[0]; i++)
    if (strcasecmp(word, vesk__scriptKeys[i].name) == 0) return vesk__scriptKeys[i].code;
  return 0;
}

VLocal int32_t vesk__scriptButton(const char *word) {
  if (strcasecmp(word, "left") == 0) return VMouse_Left;
  if (strcasecmp(word, "middle") == 0) return VMouse_Middle;
  if (strcasecmp(word, "right") == 0) return VMouse_Right;
  return 0;
}

/* A decimal number from 0 to INT32_MAX (the whole word), else -1. */
VLocal int32_t vesk__scriptNumber(const char *word) {
  int64_t n = 0;
  if (!*word) return -1;
  for (; *word; word++) {
    if (*word < '0' || *word > '9') return -1;
    n = n * 10 + (*word - '0');
    if (n > INT32_MAX) return -1;
  }
  return (int32_t)n;
}

/* shape: what follows the event's name: k a key, b a button, p the two
 * numbers of a position. */
static const struct {
  const char *name;
  int32_t kind;
  const char *shape;
} vesk__scriptEvents[] = {
    {"key", VInputEv_Key, "k"},
    {"down", VInputEv_Down, "k"},
    {"up", VInputEv_Up, "k"},
    {"move", VInputEv_Move, "p"},
    {"leave", VInputEv_Leave, ""},
    {"press", VInputEv_Press, "b"},
    {"release", VInputEv_Release, "b"},
    {"click", VInputEv_Click, "bp"},
    {"focusout", VInputEv_FocusOut, ""},
    {"sync", VInputEv_Sync, ""},
};

/* One line's words into ev; null on success, else what is wrong. */
VLocal const char *vesk__scriptLine(char **words, int n, int32_t lastMs, VInputEvent *ev) {
  memset(ev, 0, sizeof *ev);
  ev->ms = vesk__scriptNumber(words[0]);
  if (ev->ms < 0) return "the time is no number of milliseconds";
  if (ev->ms < lastMs) return "the time is before the line above's";
  if (n < 2) return "no event after the time";
  for (size_t i = 0; i < sizeof vesk__scriptEvents / sizeof vesk__scriptEvents[0]; i++) {
    if (strcmp(words[1], vesk__scriptEvents[i].name) != 0) continue;
    const char *shape = vesk__scriptEvents[i].shape;
    int args = 0;
    for (const char *s = shape; *s; s++) args += *s == 'p' ? 2 : 1;
    if (n - 2 != args) return "wrong number of words for the event";
    ev->kind = vesk__scriptEvents[i].kind;
    char **arg = words + 2;
    for (const char *s = shape; *s; s++) {
      if (*s == 'k' && !(ev->code = vesk__scriptKey(*arg++))) return "no such key";
      if (*s == 'b' && !(ev->code = vesk__scriptButton(*arg++))) return "no such button";
      if (*s == 'p') {
        ev->x = vesk__scriptNumber(*arg++);
        ev->y = vesk__scriptNumber(*arg++);
        if (ev->x < 0 || ev->y < 0) return "a position is no pair of numbers";
      }
    }
    return NULL;
  }
  return "no such event";
}

/* Parses text; the events, or null after printing what is wrong. */
VLocal VInputEvent *vesk__scriptParse(const char *path, char *text, int32_t *count) {
  VInputEvent *events = NULL;
  int32_t used = 0, cap = 0, lastMs = 0, lineNo = 0;
  for (char *line = text; line;) {
    char *end = strchr(line, '\n');
    if (end) *end = 0;
    lineNo++;
    char *words[6], *rest;
    int n = 0;
    for (char *w = strtok_r(line, " \t\r", &rest); w; w = strtok_r(NULL, " \t\r", &rest)) {
      if (n == 6) {
        n = 7;
        break;
      }
      words[n++] = w;
    }
    line = end ? end + 1 : NULL;
    if (n == 0 || words[0][0] == '#') continue;
    const char *wrong = n > 6 ? "too many words" : NULL;
    VInputEvent ev;
    if (!wrong) wrong = vesk__scriptLine(words, n, lastMs, &ev);
    if (!wrong && used == cap) {
      cap = cap ? cap * 2 : 64;
      VInputEvent *grown = realloc(events, (size_t)cap * sizeof *events);
      if (grown)
        events = grown;
      else
        wrong = "out of memory";
    }
    if (wrong) {
      fprintf(stderr, "VESK_INPUT %s line %d: %s; no input is played\n", path, (int)lineNo, wrong);
      free(events);
      return NULL;
    }
    events[used++] = ev;
    lastMs = ev.ms;
  }
  *count = used;
  return events;
}

static struct {
  pthread_once_t once;
  VInputEvent *events;
  int32_t count;
} vesk__script = {PTHREAD_ONCE_INIT, NULL, 0};

/* A session is a few thousand lines; a larger file is no session. */
enum { vesk__scriptMaxMiB = 16 };

VLocal void vesk__scriptRead(void) {
  const char *path = getenv("VESK_INPUT");
  if (!path || !*path) return;
  int64_t size = 0;
  int err = 0;
  const char *why = NULL;
  char tooLarge[40];
  char *text = NULL;
  size_t len = 0;
  FILE *f = vPlatOpenRegular(path, &size, &err);
  if (!f) {
    why = err ? strerror(err) : VPlatNotRegular;
  } else if (size > (int64_t)vesk__scriptMaxMiB << 20) {
    snprintf(tooLarge, sizeof tooLarge, "it is larger than %d MiB", (int)vesk__scriptMaxMiB);
    why = tooLarge;
  } else if (!(text = malloc((size_t)size + 1))) {
    why = strerror(ENOMEM);
  } else if ((len = fread(text, 1, (size_t)size, f), ferror(f))) {
    why = strerror(errno ? errno : EIO);
  }
  if (f) fclose(f);
  if (why) {
    fprintf(stderr, "VESK_INPUT %s: cannot read it: %s; no input is played\n", path, why);
    free(text);
    return;
  }
  text[len] = 0;
  if (memchr(text, 0, len)) {
    fprintf(stderr, "VESK_INPUT %s: a zero byte is no text; no input is played\n", path);
  } else {
    vesk__script.events = vesk__scriptParse(path, text, &vesk__script.count);
  }
  free(text);
}

VApi const VInputEvent *vPlatInputScript(int32_t *count) {
  pthread_once(&vesk__script.once, vesk__scriptRead);
  *count = vesk__script.events ? vesk__script.count : 0;
  return vesk__script.events;
}

/* A letter typed while Shift is held is a capital, as on a keyboard. */
VLocal int32_t vesk__scriptShifted(struct VPlatWin *pw, int32_t code) {
  if (code < 'a' || code > 'z') return code;
  pthread_mutex_lock(&pw->lock);
  int shift = pw->win->input.held[VKey_Shift >> 5] >> (VKey_Shift & 31) & 1;
  pthread_mutex_unlock(&pw->lock);
  return shift ? code - 32 : code;
}

VApi void vPlatInputPlay(struct VPlatWin *pw, const VInputEvent *ev) {
  VWinInput *in = &pw->win->input;
  switch (ev->kind) {
    case VInputEv_Key:
      vPlatInputKey(pw, vesk__scriptShifted(pw, ev->code), 1);
      vPlatInputKey(pw, ev->code, 0);
      break;
    case VInputEv_Down:
      vPlatInputKey(pw, vesk__scriptShifted(pw, ev->code), 1);
      break;
    case VInputEv_Up:
      vPlatInputKey(pw, ev->code, 0);
      break;
    case VInputEv_Move:
      vPlatInputPointer(pw, ev->x, ev->y);
      break;
    case VInputEv_Leave:
      vPlatInputPointer(pw, -1, -1);
      break;
    case VInputEv_Press:
    case VInputEv_Release: {
      pthread_mutex_lock(&pw->lock);
      int32_t x = in->mouseX, y = in->mouseY;
      pthread_mutex_unlock(&pw->lock);
      vPlatInputButton(pw, ev->code, ev->kind == VInputEv_Press, x, y);
      break;
    }
    case VInputEv_Click:
      vPlatInputButton(pw, ev->code, 1, ev->x, ev->y);
      vPlatInputButton(pw, ev->code, 0, ev->x, ev->y);
      break;
    case VInputEv_FocusOut:
      vPlatInputFocusOut(pw);
      break;
    default:
      break;
  }
}
/**** End file runtime/platform/input_script.c ****/
/**** Begin file runtime/platform/video_canvas.c ****/
/* The canvas backend of the web build: each window is a canvas on the page
 * with the window's title and a close box. A paint converts the
 * framebuffer into the canvas's RGBA bytes on the window thread, is
 * answered, and the page's thread puts them on the canvas meanwhile: two
 * pictures take turns, so the canvas is at most one flush behind and shows
 * every flush. The close box makes the same close request as winClose, and
 * the page's keys and pointer go into the record as other backends' do. */
#if defined(VGraph_Web)
#include <emscripten/emscripten.h>
#include <emscripten/threading.h>
#include <stdatomic.h>
#include <stdlib.h>

/* runtime/platform/video.h is already included above */
/* runtime/platform/web.h is already included above */

typedef struct CanvasWin {
  uint32_t *rgba[2];       /* the pictures in the canvas's byte order */
  _Atomic int32_t busy[2]; /* 1 while the page has not put it on the canvas */
  int next;                /* the picture the next paint fills */
} CanvasWin;

VLocal void vesk__canvasFree(CanvasWin *c) {
  free(c->rgba[0]);
  free(c->rgba[1]);
  free(c);
}

VLocal int vesk__canvasCreate(struct VPlatWin *pw) {
  VWin *win = pw->win;
  size_t bytes = (size_t)win->width * (size_t)win->height * 4;
  CanvasWin *c = calloc(1, sizeof *c);
  if (c) c->rgba[0] = malloc(bytes), c->rgba[1] = malloc(bytes);
  if (!c || !c->rgba[0] || !c->rgba[1] ||
      !vWebWinOpen(win->slot, win->title, win->width, win->height)) {
    if (c) vesk__canvasFree(c);
    return -1;
  }
  pw->os = c;
  return 0;
}

/* Until the page has put picture k on the canvas. */
VLocal void vesk__canvasAwait(CanvasWin *c, int k) {
  while (atomic_load(&c->busy[k])) emscripten_futex_wait(&c->busy[k], 1, 100);
}

VLocal void vesk__canvasShow(struct VPlatWin *pw) {
  (void)pw; /* the page shows a canvas as it makes it, black */
}

/* 0x00RRGGBB words are the bytes B, G, R, 0 in memory; a canvas wants R, G,
 * B and an opaque alpha. */
VLocal void vesk__canvasPaint(struct VPlatWin *pw) {
  VWin *win = pw->win;
  CanvasWin *c = pw->os;
  int k = c->next;
  vesk__canvasAwait(c, k);
  uint32_t *out = c->rgba[k];
  const uint32_t *in = win->pixels;
  size_t n = (size_t)win->width * (size_t)win->height;
  for (size_t i = 0; i < n; i++) {
    uint32_t p = in[i];
    out[i] = 0xFF000000u | ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
  }
  atomic_store(&c->busy[k], 1);
  vWebWinPaint(win->slot, out, win->width, win->height, &c->busy[k]);
  c->next = !k;
}

/* The page is called with the lock released: its thread takes the same
 * lock for the close box. */
VLocal void vesk__canvasRun(struct VPlatWin *pw) {
  pthread_mutex_lock(&pw->lock);
  for (;;) {
    while (pw->paintAsked == pw->paintDone && !pw->closeAsked)
      pthread_cond_wait(&pw->cond, &pw->lock);
    if (pw->closeAsked) break;
    uint32_t id = pw->paintAsked;
    pthread_mutex_unlock(&pw->lock);
    vesk__canvasPaint(pw);
    pthread_mutex_lock(&pw->lock);
    pw->paintDone = id;
    pthread_cond_broadcast(&pw->cond);
  }
  pthread_mutex_unlock(&pw->lock);
}

VLocal void vesk__canvasDestroy(struct VPlatWin *pw) {
  CanvasWin *c = pw->os;
  vesk__canvasAwait(c, 0);
  vesk__canvasAwait(c, 1);
  vWebWinGone(pw->win->slot);
  vesk__canvasFree(c);
  pw->os = NULL;
}

VLocal void vesk__canvasWake(struct VPlatWin *pw) {
  pthread_cond_broadcast(&pw->cond);
}

VApi const VPlatVideo *vPlatVideoCanvas(void) {
  static const VPlatVideo video = {
      "canvas",           1,
      vesk__canvasCreate, vesk__canvasShow,
      vesk__canvasRun,    vesk__canvasDestroy,
      vesk__canvasWake,
  };
  return &video;
}

/* ---- The page's events on the canvas of window slot ----------------
 * They come on the page's thread and go into the window record as the
 * X11 backend's do; a slot whose canvas has gone is left alone. */

VLocal struct VPlatWin *vesk__canvasOf(int32_t slot) {
  if (slot < 0 || slot >= VWinMax) return NULL;
  struct VPlatWin *pw = atomic_load(&hwndTable[slot]);
  return pw && pw->video == vPlatVideoCanvas() ? pw : NULL;
}

/* The close box. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinCloseBox(int32_t slot) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatWinRequestClose(pw);
}

/* A key (a VKey_ code) went down or up. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinKey(int32_t slot, int32_t code, int32_t down) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputKey(pw, code, down);
}

/* The canvas lost the keyboard focus. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinFocusOut(int32_t slot) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputFocusOut(pw);
}

/* The pointer is at pixel x, y (-1, -1: it left the canvas). */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinPointer(int32_t slot, int32_t x, int32_t y) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputPointer(pw, x, y);
}

/* A VMouse_ button went down or up at x, y. */
EMSCRIPTEN_KEEPALIVE VApi void vWebWinButton(int32_t slot, int32_t button, int32_t down, int32_t x,
                                             int32_t y) {
  struct VPlatWin *pw = vesk__canvasOf(slot);
  if (pw) vPlatInputButton(pw, button, down, x, y);
}

#endif
/**** End file runtime/platform/video_canvas.c ****/
/**** Begin file runtime/platform/frames_png.c ****/
/* Frame files: with VESK_FRAMES set, every finished flush of a window is
 * also written as a PNG picture of its framebuffer (libpng); and the
 * screenshots that F12 takes. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* runtime/platform/video.h is already included above */

/* libpng reports through these instead of printing: an error ends the
 * write (setjmp below), a warning changes nothing in the picture. */
VLocal void vesk__framesPngError(png_structp png, png_const_charp message) {
  (void)message;
  png_longjmp(png, 1);
}

VLocal void vesk__framesPngWarning(png_structp png, png_const_charp message) {
  (void)png;
  (void)message;
}

/* 0 when the picture of w x h pixels, rows stride pixels apart, went to
 * f, else -1. */
VLocal int vesk__framesWritePng(FILE *f, const uint32_t *pixels, int32_t w, int32_t h,
                                size_t stride, png_bytep row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, vesk__framesPngError,
                                            vesk__framesPngWarning);
  if (!png) return -1;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return -1;
  }
  png_init_io(png, f);
  png_set_compression_level(png, 3);
  png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int32_t y = 0; y < h; y++) {
    const uint32_t *src = pixels + (size_t)y * stride;
    for (int32_t x = 0; x < w; x++) {
      row[3 * x] = (png_byte)(src[x] >> 16);
      row[3 * x + 1] = (png_byte)(src[x] >> 8);
      row[3 * x + 2] = (png_byte)src[x];
    }
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return 0;
}

/* Set by the first frame that cannot be written: it is reported, a half
 * of it is removed, and no frame is written after it, so that the frames
 * kept are whole and have no gaps. */
static atomic_int vesk__framesStopped;

VLocal void vesk__framesFailed(const char *path, int err) {
  if (!atomic_exchange(&vesk__framesStopped, 1))
    vWarn("cannot write the frame %s: %s; frames are not kept", path, strerror(err));
}

VApi void vPlatFramesWrite(const VWin *win, uint32_t n) {
  const char *dir = getenv("VESK_FRAMES");
  if (!dir || !*dir || atomic_load(&vesk__framesStopped)) return;
  size_t len = strlen(dir) + 40;
  char *path = malloc(len);
  png_bytep row = malloc((size_t)win->width * 3);
  if (path && row) {
    snprintf(path, len, "%s/win%d-%06u.png", dir, (int)win->slot, (unsigned)n);
    FILE *f = fopen(path, "wb");
    if (!f) {
      vesk__framesFailed(path, errno);
    } else {
      errno = 0;
      int failed = vesk__framesWritePng(f, win->pixels, win->width, win->height,
                                        (size_t)win->width, row) != 0 ||
                   fflush(f) != 0 || ferror(f);
      int err = errno ? errno : EIO;
      if (fclose(f) != 0 && !failed) {
        failed = 1;
        err = errno;
      }
      if (failed) {
        remove(path);
        vesk__framesFailed(path, err);
      }
    }
  }
  free(row);
  free(path);
}

/* The name is the local time of the key; a second screenshot in the same
 * second gets -2, -3, ... rather than replacing the first. */
VApi void vPlatScreenshot(const uint32_t *pixels, int32_t w, int32_t h, size_t stride) {
  char name[64], stamp[32];
  time_t now = time(NULL);
  struct tm local;
  localtime_r(&now, &local);
  strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  FILE *f = NULL;
  for (int n = 1; !f && n < 100; n++) {
    if (n == 1)
      snprintf(name, sizeof name, "vesk-%s.png", stamp);
    else
      snprintf(name, sizeof name, "vesk-%s-%d.png", stamp, n);
    f = fopen(name, "wbx");
    if (!f && errno != EEXIST) break;
  }
  png_bytep row = malloc((size_t)w * 3);
  int failed = !f || !row;
  int err = f ? ENOMEM : errno;
  if (!failed) {
    errno = 0;
    failed = vesk__framesWritePng(f, pixels, w, h, stride, row) != 0 || fflush(f) != 0 || ferror(f);
    err = errno ? errno : EIO;
  }
  if (f && fclose(f) != 0 && !failed) {
    failed = 1;
    err = errno;
  }
  free(row);
  if (failed) {
    if (f) remove(name);
    vWarn("cannot save the screenshot %s: %s", name, strerror(err));
  } else {
    vWarn("saved the screenshot %s", name);
  }
}
/**** End file runtime/platform/frames_png.c ****/
/**** Begin file runtime/platform/record_gif.c ****/
/* Recordings: with VESK_RECORD=FILE, every flush of the window that
 * flushed last is also a frame of an animated GIF (giflib, loaded with
 * dlopen like the font library, so that programs link nothing more).
 * A frame's time runs to the next flush: the program's waits in between
 * for a headless window, so that the same program and session give the
 * same bytes, and the clock for a window on a screen. A frame of at most
 * 256 colours keeps them exactly; one of more is quantised. Each frame is
 * written when the next one comes (its time is known then), the last one
 * when the process ends. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <dlfcn.h>
#include <errno.h>
#include <gif_lib.h>
#include <pthread.h>
#include <stdlib.h>
#include <string.h>

/* runtime/platform/clock.h is already included above */
/* runtime/platform/video.h is already included above */

#define VESK__GIF_FUNCTIONS(X)                                                               \
  X(EGifOpenFileName) X(EGifSetGifVersion) X(EGifPutScreenDesc) X(EGifPutExtensionLeader) \
  X(EGifPutExtensionBlock) X(EGifPutExtensionTrailer) X(EGifPutExtension) X(EGifPutImageDesc) \
  X(EGifPutLine) X(EGifCloseFile) X(GifMakeMapObject) X(GifFreeMapObject) X(GifQuantizeBuffer) \
  X(EGifGCBToExtension) X(GifErrorString)

static struct {
  int tried, ok;
#define VESK__GIF_POINTER(name) __typeof__(&name) name;
  VESK__GIF_FUNCTIONS(VESK__GIF_POINTER)
#undef VESK__GIF_POINTER
} vesk__gif;

/* The recording, touched only by the program's thread (flushes, waits and
 * the end of the process). */
static struct {
  int started, stopped;
  const char *path;
  GifFileType *file;
  const VWin *win;
  int32_t width, height;
  unsigned char *held; /* the frame not yet written: indices */
  ColorMapObject *heldMap;
  int64_t slept, clockAt;
  int clocked;         /* the window is on a screen: frame times by the clock */
  int64_t centis;      /* centiseconds written so far */
} vesk__rec;

VLocal void vesk__recStop(const char *why) {
  if (!vesk__rec.stopped)
    vWarn("cannot write the recording %s: %s; nothing more is recorded", vesk__rec.path, why);
  vesk__rec.stopped = 1;
  if (vesk__rec.file) vesk__gif.EGifCloseFile(vesk__rec.file, NULL);
  vesk__rec.file = NULL;
  free(vesk__rec.held);
  vesk__rec.held = NULL;
  if (vesk__rec.heldMap) vesk__gif.GifFreeMapObject(vesk__rec.heldMap);
  vesk__rec.heldMap = NULL;
}

VLocal int vesk__recLoad(void) {
  if (vesk__gif.tried) return vesk__gif.ok;
  vesk__gif.tried = 1;
  void *lib = dlopen("libgif.so.7", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
#define VESK__GIF_LOOKUP(name) *(void **)&vesk__gif.name = dlsym(lib, #name);
  VESK__GIF_FUNCTIONS(VESK__GIF_LOOKUP)
#undef VESK__GIF_LOOKUP
#define VESK__GIF_CHECK(name) &&vesk__gif.name
  vesk__gif.ok = 1 VESK__GIF_FUNCTIONS(VESK__GIF_CHECK);
#undef VESK__GIF_CHECK
  return vesk__gif.ok;
}

VLocal const char *vesk__recError(int code) {
  const char *s = vesk__gif.GifErrorString(code);
  return s ? s : "giflib failed";
}

/* The time now in ms, as frame times count it. */
VLocal int64_t vesk__recNow(void) {
  return vesk__rec.clocked ? (int64_t)vPlatClockMs() - vesk__rec.clockAt : vesk__rec.slept;
}

/* Writes the held frame, shown until `until` ms. */
VLocal void vesk__recWriteHeld(int64_t until) {
  if (!vesk__rec.held || !vesk__rec.file) return;
  int64_t end = (until + 5) / 10; /* rounded, and carried from frame to frame */
  GraphicsControlBlock gcb = {DISPOSAL_UNSPECIFIED, false, (int)(end - vesk__rec.centis),
                              NO_TRANSPARENT_COLOR};
  vesk__rec.centis = end;
  GifByteType ext[4];
  size_t n = vesk__gif.EGifGCBToExtension(&gcb, ext);
  GifFileType *f = vesk__rec.file;
  int ok = vesk__gif.EGifPutExtension(f, GRAPHICS_EXT_FUNC_CODE, (int)n, ext) == GIF_OK &&
           vesk__gif.EGifPutImageDesc(f, 0, 0, vesk__rec.width, vesk__rec.height, false,
                                      vesk__rec.heldMap) == GIF_OK;
  for (int32_t y = 0; ok && y < vesk__rec.height; y++)
    ok = vesk__gif.EGifPutLine(f, vesk__rec.held + (size_t)y * (size_t)vesk__rec.width,
                               vesk__rec.width) == GIF_OK;
  free(vesk__rec.held);
  vesk__rec.held = NULL;
  vesk__gif.GifFreeMapObject(vesk__rec.heldMap);
  vesk__rec.heldMap = NULL;
  if (!ok) vesk__recStop(vesk__recError(f->Error));
}

VLocal void vesk__recEnd(void) {
  if (!vesk__rec.file) return;
  vesk__recWriteHeld(vesk__recNow());
  if (!vesk__rec.file) return;
  int error = 0;
  if (vesk__gif.EGifCloseFile(vesk__rec.file, &error) != GIF_OK) {
    vesk__rec.file = NULL;
    vesk__recStop(vesk__recError(error));
  }
  vesk__rec.file = NULL;
}

/* A new file for frames of width x height, looping for ever. */
VLocal int vesk__recOpen(const VWin *win) {
  int error = 0;
  errno = 0;
  GifFileType *f = vesk__gif.EGifOpenFileName(vesk__rec.path, false, &error);
  if (!f) {
    vesk__recStop(errno ? strerror(errno) : vesk__recError(error));
    return -1;
  }
  vesk__gif.EGifSetGifVersion(f, true);
  static const GifByteType loop[3] = {1, 0, 0};
  int ok = vesk__gif.EGifPutScreenDesc(f, win->width, win->height, 8, 0, NULL) == GIF_OK &&
           vesk__gif.EGifPutExtensionLeader(f, APPLICATION_EXT_FUNC_CODE) == GIF_OK &&
           vesk__gif.EGifPutExtensionBlock(f, 11, "NETSCAPE2.0") == GIF_OK &&
           vesk__gif.EGifPutExtensionBlock(f, 3, loop) == GIF_OK &&
           vesk__gif.EGifPutExtensionTrailer(f) == GIF_OK;
  vesk__rec.file = f;
  if (!ok) {
    vesk__recStop(vesk__recError(f->Error));
    return -1;
  }
  vesk__rec.win = win;
  vesk__rec.width = win->width;
  vesk__rec.height = win->height;
  vesk__rec.clocked = atomic_load(&win->hwnd) && atomic_load(&win->hwnd)->video->userCloses;
  vesk__rec.clockAt = vPlatClockMs();
  vesk__rec.slept = 0;
  vesk__rec.centis = 0;
  return 0;
}

/* The frame's colours in a map and its pixels as indices: exactly when
 * there are at most 256, else quantised by giflib. */
VLocal int vesk__recIndex(const VWin *win, unsigned char *out, ColorMapObject **map) {
  size_t n = (size_t)win->width * (size_t)win->height;
  uint32_t colours[256];
  int count = 0;
  enum { Slots = 1024 };
  int32_t slot[Slots]; /* open addressing: colour index + 1 */
  memset(slot, 0, sizeof slot);
  size_t i = 0;
  for (; i < n; i++) {
    uint32_t c = win->pixels[i] & 0xFFFFFF;
    uint32_t h = (c * 2654435761u) >> 22;
    while (slot[h] && colours[slot[h] - 1] != c) h = (h + 1) & (Slots - 1);
    if (!slot[h]) {
      if (count == 256) break;
      colours[count] = c;
      slot[h] = ++count;
    }
    out[i] = (unsigned char)(slot[h] - 1);
  }
  if (i == n) {
    int size = 2;
    while (size < count) size *= 2;
    *map = vesk__gif.GifMakeMapObject(size, NULL);
    if (!*map) return -1;
    for (int k = 0; k < size; k++) {
      uint32_t c = k < count ? colours[k] : 0;
      (*map)->Colors[k] = (GifColorType){(GifByteType)(c >> 16), (GifByteType)(c >> 8), (GifByteType)c};
    }
    return 0;
  }
  GifByteType *planes = malloc(3 * n);
  *map = vesk__gif.GifMakeMapObject(256, NULL);
  int size = 256, ok = planes && *map;
  if (ok) {
    for (size_t k = 0; k < n; k++) {
      uint32_t c = win->pixels[k];
      planes[k] = (GifByteType)(c >> 16);
      planes[n + k] = (GifByteType)(c >> 8);
      planes[2 * n + k] = (GifByteType)c;
    }
    ok = vesk__gif.GifQuantizeBuffer((unsigned)win->width, (unsigned)win->height, &size, planes,
                                     planes + n, planes + 2 * n, out, (*map)->Colors) == GIF_OK;
  }
  free(planes);
  if (!ok && *map) vesk__gif.GifFreeMapObject(*map);
  return ok ? 0 : -1;
}

VApi void vPlatRecordSlept(int32_t ms) {
  if (vesk__rec.file) vesk__rec.slept += ms;
}

VApi void vPlatRecordFrame(const VWin *win) {
  if (vesk__rec.stopped) return;
  if (!vesk__rec.started) {
    vesk__rec.started = 1;
    vesk__rec.path = getenv("VESK_RECORD");
    if (!vesk__rec.path || !*vesk__rec.path) {
      vesk__rec.stopped = 1;
      return;
    }
    if (!vesk__recLoad()) {
      vesk__recStop("libgif.so.7 cannot be loaded");
      return;
    }
    atexit(vesk__recEnd);
  }
  /* Another window starts the recording over. */
  if (vesk__rec.file && vesk__rec.win != win) {
    free(vesk__rec.held);
    vesk__rec.held = NULL;
    if (vesk__rec.heldMap) vesk__gif.GifFreeMapObject(vesk__rec.heldMap);
    vesk__rec.heldMap = NULL;
    vesk__gif.EGifCloseFile(vesk__rec.file, NULL);
    vesk__rec.file = NULL;
  }
  if (!vesk__rec.file && vesk__recOpen(win) != 0) return;
  int64_t now = vesk__recNow();
  vesk__recWriteHeld(now);
  if (!vesk__rec.file) return;
  unsigned char *frame = malloc((size_t)win->width * (size_t)win->height);
  ColorMapObject *map = NULL;
  if (!frame || vesk__recIndex(win, frame, &map) != 0) {
    free(frame);
    vesk__recStop("no memory for a frame");
    return;
  }
  vesk__rec.held = frame;
  vesk__rec.heldMap = map;
}
/**** End file runtime/platform/record_gif.c ****/
/**** Begin file runtime/platform/frames_web.c ****/
/* The web build writes no frame files, recordings or screenshots (it has
 * no PNG or GIF library): there the page's canvas is the picture of every
 * flush. VESK_FRAMES is said to do nothing, once. */
#if defined(VGraph_Web)
#include <stdatomic.h>
#include <stdlib.h>

/* runtime/platform/video.h is already included above */

VApi void vPlatFramesWrite(const VWin *win, uint32_t n) {
  (void)win;
  (void)n;
  static atomic_int told;
  const char *dir = getenv("VESK_FRAMES");
  if (dir && *dir && !atomic_exchange(&told, 1))
    vWarn("VESK_FRAMES: the web build writes no frame files");
}

VApi void vPlatRecordFrame(const VWin *win) {
  (void)win;
}

VApi void vPlatRecordSlept(int32_t ms) {
  (void)ms;
}

#endif
/**** End file runtime/platform/frames_web.c ****/
/**** Begin file runtime/win.c ****/
/* Window records, the window table, opening, closing, flushing and the
 * per-window argument rules. The OS side lives behind platform/video.h. */
#include <string.h>

/* runtime/platform/clock.h is already included above */
/* runtime/platform/video.h is already included above */
/* runtime/vesk.h is already included above */

VDataDef VWin *winTable[VWinMax];
VDataDef VAtomic(struct VPlatWin *) hwndTable[VWinMax];
VDataDef VWin *curWin;

// clang-format off
VDataDef const uint32_t VWinPalette[16] = {
    0x000000, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF,
    0x555555, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAAAA00, 0xAAAAAA,
};
// clang-format on

/* Once its thread has ended, nothing shows a window again: its framebuffer
 * and cells go back to the heap, so a program can open windows one after
 * another for ever. The record stays, as the program's handle, with no
 * pixels and no cells, so drawing into it draws nothing and its grid reads
 * as outside. Interpreter thread only, as drawing is. */
VLocal void vesk__winRelease(VWin *win) {
  if (atomic_load(&win->state) != VWinState_Closed || !win->pixels) return;
  memFree(win->owner->mem, (size_t)win->width * (size_t)win->height * sizeof(uint32_t),
          win->pixels);
  if (win->cells)
    memFree(win->owner->mem, (size_t)win->cellW * (size_t)win->cellH * sizeof(Ech), win->cells);
  win->pixels = NULL;
  win->cells = NULL;
  win->width = win->height = win->cellW = win->cellH = 0;
}

/* The first never-used entry, else the first whose window has closed (its
 * record stays valid and keeps reporting closed), else -1. */
VLocal int vesk__winFreeSlot(void) {
  for (int i = 0; i < VWinMax; i++)
    if (!winTable[i]) return i;
  for (int i = 0; i < VWinMax; i++)
    if (atomic_load(&winTable[i]->state) == VWinState_Closed) {
      vesk__winRelease(winTable[i]);
      return i;
    }
  return -1;
}

VApi int32_t winSizeFits(int32_t width, int32_t height) {
  return width > 0 && height > 0 && width <= VWinSideMax && height <= VWinSideMax &&
         (int64_t)width * height <= VWinPixelsMax;
}

/* Everything of opening except the thread: record, framebuffer and, for
 * cellsW > 0, the cell grid with the default palette. Null when the size
 * does not fit, the title is missing, no entry is free or memory runs out;
 * nothing is then entered in the tables. */
VLocal VWin *vesk__winMake(VComArg *owner, int32_t width, int32_t height, const char *title,
                           int32_t cellsW, int32_t cellsH) {
  if (!owner || !title || !winSizeFits(width, height)) return NULL;
  int slot = vesk__winFreeSlot();
  if (slot < 0) return NULL;
  VWin *win = memAlloc(owner->mem, sizeof *win);
  if (!win) return NULL;
  memset(win, 0, sizeof *win);
  size_t bytes = (size_t)width * (size_t)height * sizeof(uint32_t);
  win->pixels = memAlloc(owner->mem, bytes);
  if (!win->pixels) {
    memFree(owner->mem, sizeof *win, win);
    return NULL;
  }
  memset(win->pixels, 0, bytes);
  if (cellsW > 0) {
    size_t cellBytes = (size_t)cellsW * (size_t)cellsH * sizeof(Ech);
    win->cells = memAlloc(owner->mem, cellBytes);
    if (!win->cells) {
      memFree(owner->mem, bytes, win->pixels);
      memFree(owner->mem, sizeof *win, win);
      return NULL;
    }
    memset(win->cells, 0, cellBytes);
    win->cellW = cellsW;
    win->cellH = cellsH;
    memcpy(win->palette, VWinPalette, sizeof win->palette);
    win->drawFlags = 0;
  } else {
    win->drawFlags = VDraw_DirectColour | VDraw_Pixels | VDraw_NoRecord;
  }
  win->owner = owner;
  strncpy(win->title, title, sizeof win->title - 1);
  win->width = width;
  win->height = height;
  win->slot = slot;
  win->mode = VWinMode_Set;
  atomic_init(&win->state, VWinState_Open);
  atomic_init(&win->hwnd, NULL);
  atomic_init(&win->flushes, 0);
  win->input.mouseX = win->input.mouseY = -1;
  winTable[slot] = win;
  atomic_store(&hwndTable[slot], NULL);
  return win;
}

/* Instead of a fixed pause, the opener waits until the thread has shown
 * its window (or given up); the record is usable either way. */
VLocal void vesk__winStart(VWin *win) {
  vPlatWinStart(win);
  win->closeSeen = atomic_load(&win->state) == VWinState_Closed;
}

VApi VWin *winOpen(VComArg *owner, int32_t width, int32_t height, const char *title) {
  VWin *win = vesk__winMake(owner, width, height, title, 0, 0);
  if (win) vesk__winStart(win);
  return win;
}

/* The openers refuse a size that can never open before they close the
 * current window. */
VApi VWin *vOpenWin(int32_t width, int32_t height, const char *title) {
  if (!winSizeFits(width, height)) return NULL;
  if (curWin) winClose(curWin);
  VWin *win = winOpen(vMainArg, width, height, title);
  if (win) curWin = win;
  return win;
}

VApi VWin *vOpenWinEx(int32_t cellsW, int32_t cellsH, const char *title) {
  if (cellsW <= 0 || cellsH <= 0 || cellsW > INT32_MAX / 16 || cellsH > INT32_MAX / 16 ||
      !winSizeFits(cellsW * 16, cellsH * 16))
    return NULL;
  if (curWin) winClose(curWin);
  VWin *win = vesk__winMake(vMainArg, cellsW * 16, cellsH * 16, title, cellsW, cellsH);
  if (!win) return NULL;
  vesk__winStart(win);
  curWin = win;
  return win;
}

VApi void winClose(VWin *win) {
  if (!win) return;
  struct VPlatWin *pw = atomic_load(&win->hwnd);
  if (pw && atomic_load(&win->state) != VWinState_Closed) {
    vPlatWinRequestClose(pw);
    vPlatWinAwaitEnd(pw);
  }
  win->closeSeen = atomic_load(&win->state) == VWinState_Closed;
  vesk__winRelease(win);
}

VApi void winFlush(VWin *win) {
  if (!win || atomic_load(&win->state) >= VWinState_Closed) return;
  struct VPlatWin *pw = atomic_load(&win->hwnd);
  if (!pw || !vPlatWinPaint(pw)) return;
  uint32_t n = atomic_fetch_add(&win->flushes, 1) + 1;
  vPlatFramesWrite(win, n);
  vPlatRecordFrame(win);
}

VApi void winRefresh(VWin *win) {
  vPlatSleep(0);
  if (win && atomic_load(&win->hwnd)) {
    winFlush(win);
    return;
  }
  for (int i = 0; i < VWinMax; i++)
    if (winTable[i] && atomic_load(&hwndTable[i])) winFlush(winTable[i]);
}

VApi int32_t sleepSliced(int32_t ms) {
  if (vInterrupted()) return 1;
  if (ms == 0) {
    vPlatSleep(0);
    return 0;
  }
  while (ms != 0) {
    int32_t slice = ms < 0 || ms > 64 ? 64 : ms;
    vPlatSleep(slice);
    vPlatRecordSlept(slice);
    if (ms > 0) ms -= slice;
    if (vInterrupted()) return 1;
  }
  return 0;
}

/* A close during the sleep is seen at the next wait, so that a program
 * that asks VWin_isClose right after waiting never meets a closed window
 * it has not been told of. */
VApi void vWait(int32_t ms) {
  fflush(stdout); /* what was printed shows before the pause */
  winRefresh(NULL);
  for (int i = 0; i < VWinMax; i++)
    if (winTable[i] && atomic_load(&winTable[i]->state) == VWinState_Closed)
      winTable[i]->closeSeen = 1;
  sleepSliced(ms);
}

VApi int32_t VWin_isClose(VWin *win) {
  if (!win) return 1;
  if (atomic_load(&win->state) != VWinState_Closed) return 0;
  win->closeSeen = 1;
  return 1;
}

VApi int32_t winUserOpenCount(void) {
  int32_t n = 0;
  for (int i = 0; i < VWinMax; i++) {
    VWin *win = winTable[i];
    if (!win || atomic_load(&win->state) >= VWinState_Closed) continue;
    struct VPlatWin *pw = atomic_load(&win->hwnd);
    if (!pw || pw->video->userCloses) n++;
  }
  return n;
}

VApi int32_t resolveColour(const VWin *win, int32_t c) {
  if (!(win->drawFlags & VDraw_DirectColour) && c >= 0) return (int32_t)win->palette[c & 15];
  return c;
}

VApi int32_t scaleCoord(const VWin *win, int32_t v) {
  if (!(win->drawFlags & VDraw_Pixels)) return (int32_t)((uint32_t)v << 4);
  return v;
}
/**** End file runtime/win.c ****/
/**** Begin file runtime/draw.c ****/
/* Drawing primitives: pixels under a combining mode, rectangles, lines,
 * ovals, and the two colour helpers. Plain memory writes; nothing here
 * updates the screen. */
/* runtime/vesk.h is already included above */

/* Combines c into *p by mode; any mode above xor leaves *p alone. */
static inline void vesk__drawCombine(uint32_t *p, uint32_t c, unsigned mode) {
  switch (mode) {
    case VWinMode_Set:
      *p = c;
      break;
    case VWinMode_Or:
      *p |= c;
      break;
    case VWinMode_And:
      *p &= c;
      break;
    case VWinMode_Xor:
      *p ^= c;
      break;
    default:
      break;
  }
}

/* One row run [x0, x1) of row y, already clipped, in one mode. */
VLocal void vesk__drawSpan(VWin *win, int32_t y, int32_t x0, int32_t x1, uint32_t c) {
  uint32_t *p = win->pixels + (size_t)y * (size_t)win->width;
  switch (win->mode) {
    case VWinMode_Set:
      for (int32_t x = x0; x < x1; x++) p[x] = c;
      break;
    case VWinMode_Or:
      for (int32_t x = x0; x < x1; x++) p[x] |= c;
      break;
    case VWinMode_And:
      for (int32_t x = x0; x < x1; x++) p[x] &= c;
      break;
    case VWinMode_Xor:
      for (int32_t x = x0; x < x1; x++) p[x] ^= c;
      break;
    default:
      break;
  }
}

/* Clips the run [x0, x1) of row y to the framebuffer and draws it. */
VLocal void vesk__drawSpanClipped(VWin *win, int64_t y, int64_t x0, int64_t x1, int32_t c) {
  if (c < 0 || y < 0 || y >= win->height) return;
  if (x0 < 0) x0 = 0;
  if (x1 > win->width) x1 = win->width;
  if (x0 < x1) vesk__drawSpan(win, (int32_t)y, (int32_t)x0, (int32_t)x1, (uint32_t)c);
}

VApi void plotPixel(VWin *win, int32_t x, int32_t y, int32_t c) {
  if (x < 0 || c < 0 || y < 0 || x >= win->width || y >= win->height) return;
  vesk__drawCombine(&win->pixels[(size_t)y * (size_t)win->width + (size_t)x], (uint32_t)c,
                    win->mode);
}

VApi void vSetPix(VWin *win, int32_t x, int32_t y, int32_t c) {
  if (!win) return;
  plotPixel(win, scaleCoord(win, x), scaleCoord(win, y), resolveColour(win, c));
}

VApi void vSetMode(VWin *win, int32_t m) {
  if (win) win->mode = (unsigned char)m;
}

/* Row by row over the part inside the framebuffer: the same pixels as one
 * plotPixel per pixel of the box, without the per-pixel tests. */
VApi void vFillRect(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t c) {
  if (!win) return;
  c = resolveColour(win, c);
  int64_t x0 = scaleCoord(win, x), y0 = scaleCoord(win, y);
  int64_t x1 = x0 + scaleCoord(win, w), y1 = y0 + scaleCoord(win, h);
  if (y0 < 0) y0 = 0;
  if (y1 > win->height) y1 = win->height;
  for (int64_t row = y0; row < y1; row++) vesk__drawSpanClipped(win, row, x0, x1, c);
}

/* A line steps once along its major axis (the one with the larger extent,
 * x on a tie) for each point; after n of those steps Bresenham below has
 * taken ceil((2 * dMinor * n - dMajor) / (2 * dMajor)) minor steps. */
VLocal int64_t vesk__drawMinorSteps(int64_t dMajor, int64_t dMinor, int64_t n) {
  __int128 a = (__int128)2 * dMinor * n - dMajor, b = (__int128)2 * dMajor;
  return a <= 0 ? 0 : (int64_t)((a + b - 1) / b);
}

/* The steps n of [lo, hi] at which start + sign * steps(n) lies in
 * [0, limit), where steps(n) is n on the major axis (minor 0) or
 * vesk__drawMinorSteps on the minor one; both grow with n, so they form one run. */
VLocal void vesk__drawClipAxis(int64_t start, int64_t sign, int64_t limit, int minor,
                               int64_t dMajor, int64_t dMinor, int64_t *lo, int64_t *hi) {
  /* The steps taken must lie in [least, most]. */
  int64_t least = sign > 0 ? -start : start - (limit - 1);
  int64_t most = sign > 0 ? limit - 1 - start : start;
  if (!minor) {
    if (*lo < least) *lo = least;
    if (*hi > most) *hi = most;
    return;
  }
  int64_t a = *lo, b = *hi + 1; /* the first n with steps(n) >= least */
  while (a < b) {
    int64_t mid = a + (b - a) / 2;
    if (vesk__drawMinorSteps(dMajor, dMinor, mid) >= least)
      b = mid;
    else
      a = mid + 1;
  }
  int64_t first = a;
  a = *lo - 1, b = *hi; /* the last n with steps(n) <= most */
  while (a < b) {
    int64_t mid = b - (b - a) / 2;
    if (vesk__drawMinorSteps(dMajor, dMinor, mid) <= most)
      a = mid;
    else
      b = mid - 1;
  }
  *lo = first;
  *hi = a;
}

/* Integer Bresenham, both ends included. The steps whose points lie inside
 * the framebuffer are found first, and the walk starts at the first of them
 * with the state it would have reached, so the pixels are exactly those of
 * the whole walk and a call costs the pixels it can touch. */
VApi void vDrawLine(VWin *win, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t c) {
  if (!win) return;
  c = resolveColour(win, c);
  if (c < 0) return;
  int64_t xs = scaleCoord(win, x0), ys = scaleCoord(win, y0);
  int64_t xe = scaleCoord(win, x1), ye = scaleCoord(win, y1);
  int64_t dx = xe >= xs ? xe - xs : xs - xe, sx = xe >= xs ? 1 : -1;
  int64_t dy = ye >= ys ? ye - ys : ys - ye, sy = ye >= ys ? 1 : -1;
  int xMajor = dx >= dy;
  int64_t dMajor = xMajor ? dx : dy, dMinor = xMajor ? dy : dx;
  if (dMajor == 0) {
    plotPixel(win, (int32_t)xs, (int32_t)ys, c);
    return;
  }
  int64_t lo = 0, hi = dMajor;
  vesk__drawClipAxis(xs, sx, win->width, !xMajor, dMajor, dMinor, &lo, &hi);
  if (lo > hi) return;
  vesk__drawClipAxis(ys, sy, win->height, xMajor, dMajor, dMinor, &lo, &hi);
  if (lo > hi) return;

  int64_t minorSteps = vesk__drawMinorSteps(dMajor, dMinor, lo);
  int64_t stepsX = xMajor ? lo : minorSteps, stepsY = xMajor ? minorSteps : lo;
  int64_t x = xs + sx * stepsX, y = ys + sy * stepsY;
  int64_t err = (int64_t)((__int128)dx - dy - (__int128)dy * stepsX + (__int128)dx * stepsY);
  for (int64_t n = lo;; n++) {
    plotPixel(win, (int32_t)x, (int32_t)y, c);
    if (n == hi) return;
    int64_t e2 = 2 * err;
    if (e2 > -dy) {
      err -= dy;
      x += sx;
    }
    if (e2 < dx) {
      err += dx;
      y += sy;
    }
  }
}

/* The ellipse test of one pixel: column k, row r of the 2rx x 2ry box. */
static inline int vesk__drawInOval(double a, double b, double r2, int64_t k, int64_t r) {
  double u = b * ((double)k - a), v = a * ((double)r - b);
  return u * u + v * v <= r2;
}

/* Each row of the box is filled where the ellipse test holds. The test is
 * symmetric in k about the box's middle and grows towards it, so a row is
 * one run centred in the box, found by binary search over the left half. */
VApi void vFillOvalCent(VWin *win, int32_t cx, int32_t cy, int32_t rx, int32_t ry, int32_t c) {
  if (!win) return;
  c = resolveColour(win, c);
  int64_t x = scaleCoord(win, cx), y = scaleCoord(win, cy);
  int64_t hx = scaleCoord(win, rx), hy = scaleCoord(win, ry);
  if (hx <= 0 || hy <= 0 || c < 0) return;
  int64_t left = x - hx, top = y - hy, w = 2 * hx, h = 2 * hy;
  double a = (double)(w - 1) * 0.5, b = (double)(h - 1) * 0.5;
  double rr = (a + 0.5) * (b + 0.5) - 0.1, r2 = rr * rr;
  int64_t r0 = top < 0 ? -top : 0, r1 = top + h > win->height ? win->height - top : h;
  for (int64_t r = r0; r < r1; r++) {
    if (!vesk__drawInOval(a, b, r2, hx - 1, r)) continue;
    int64_t lo = 0, hi = hx - 1; /* the first k in [0, hx) that is inside */
    while (lo < hi) {
      int64_t mid = lo + (hi - lo) / 2;
      if (vesk__drawInOval(a, b, r2, mid, r))
        hi = mid;
      else
        lo = mid + 1;
    }
    vesk__drawSpanClipped(win, top + r, left + lo, left + w - lo, c);
  }
}

VApi int32_t vRgb8(int32_t r, int32_t g, int32_t b) {
  return (int32_t)(((uint32_t)r << 16) | ((uint32_t)g << 8) | (uint32_t)b);
}

VApi int32_t VWin_col16(int32_t i) {
  return (int32_t)VWinPalette[i & 15];
}
/**** End file runtime/draw.c ****/
/**** Begin file runtime/glyph.c ****/
/* Glyph cells: ten 16 x 16 patterns drawn with a foreground and a
 * background colour, recorded per cell in windows that keep a grid. */
/* runtime/vesk.h is already included above */

/* Glyph after glyph, rows top to bottom: '*' foreground, '.' background. */
// clang-format off
VDataDef const char VGlyphPatterns[10 * 256 + 1] =
    /* 0: empty */
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    /* 1: full */
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    "****************"
    /* 2: disc */
    "................"
    "....********...."
    "...**********..."
    "..************.."
    "..*************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    ".**************."
    "..************.."
    "...**********..."
    "....********...."
    "................"
    /* 3: cross */
    "**............**"
    "***..........***"
    ".***........***."
    "..***......***.."
    "...***....***..."
    "....***..***...."
    ".....******....."
    "......****......"
    "......****......"
    ".....******....."
    "....***..***...."
    "...***....***..."
    "..***......***.."
    ".***........***."
    "***..........***"
    "**............**"
    /* 4: horizontal bar */
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "****************"
    "****************"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    "................"
    /* 5: vertical bar */
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    ".......**......."
    /* 6: face */
    "................"
    "....********...."
    "...**********..."
    "..************.."
    "..*************."
    ".***..****..***."
    ".***..****..***."
    ".***..****..***."
    ".**************."
    ".**************."
    ".**************."
    ".***..****..***."
    "..****....****.."
    "...**********..."
    "....********...."
    "................"
    /* 7: diamond */
    ".......**......."
    "......****......"
    ".....******....."
    "....********...."
    "...**********..."
    "..************.."
    ".**************."
    "****************"
    ".**************."
    "..************.."
    "...**********..."
    "....********...."
    ".....******....."
    "......****......"
    ".......**......."
    "................"
    /* 8: diagonal up */
    "..............**"
    ".............***"
    "............***."
    "...........***.."
    "..........***..."
    ".........***...."
    "........***....."
    ".......***......"
    "......***......."
    ".....***........"
    "....***........."
    "...***.........."
    "..***..........."
    ".***............"
    "***............."
    "**.............."
    /* 9: diagonal down */
    "**.............."
    "***............."
    ".***............"
    "..***..........."
    "...***.........."
    "....***........."
    ".....***........"
    "......***......."
    ".......***......"
    "........***....."
    ".........***...."
    "..........***..."
    "...........***.."
    "............***."
    ".............***"
    "..............**";
// clang-format on

enum { GlyphCount = 10, GlyphSize = 16 };

VApi void drawGlyph(VWin *win, int32_t flags, int32_t x, int32_t y, int32_t glyph, int32_t fg,
                    int32_t bg) {
  if (!win || glyph < 0 || glyph >= GlyphCount) return;
  if (!(flags & VDraw_NoRecord) && x >= 0 && y >= 0 && x / GlyphSize < win->cellW &&
      y / GlyphSize < win->cellH)
    win->cells[(size_t)(y / GlyphSize) * (size_t)win->cellW + (size_t)(x / GlyphSize)] =
        (Ech){glyph, fg, bg};
  const char *pattern = VGlyphPatterns + glyph * GlyphSize * GlyphSize;
  for (int i = 0; i < GlyphSize; i++) {
    int64_t py = (int64_t)y + i;
    if (py < 0 || py >= win->height) continue;
    uint32_t *row = win->pixels + (size_t)py * (size_t)win->width;
    for (int j = 0; j < GlyphSize; j++) {
      int64_t px = (int64_t)x + j;
      int32_t c = pattern[i * GlyphSize + j] == '*' ? fg : bg;
      if (px >= 0 && px < win->width && c >= 0) row[px] = (uint32_t)c;
    }
  }
}

VApi void vEch(VWin *win, int32_t x, int32_t y, int32_t glyph, int32_t fg, int32_t bg) {
  if (!win) return;
  drawGlyph(win, win->drawFlags, scaleCoord(win, x), scaleCoord(win, y), glyph,
            resolveColour(win, fg), resolveColour(win, bg));
}

/* Glyphs that start at or past the framebuffer's right or bottom edge are
 * neither visible nor recorded (the grid never reaches past the
 * framebuffer), so the loops stop there. */
VApi void vEchBox(VWin *win, int32_t w, int32_t h, int32_t x, int32_t y, int32_t glyph, int32_t fg,
                  int32_t bg) {
  if (!win) return;
  fg = resolveColour(win, fg);
  bg = resolveColour(win, bg);
  int64_t pw = scaleCoord(win, w), ph = scaleCoord(win, h);
  int64_t px = scaleCoord(win, x), py = scaleCoord(win, y);
  for (int64_t dy = 0; dy < ph && py + dy < win->height; dy += GlyphSize) {
    if (py + dy <= -GlyphSize) continue;
    for (int64_t dx = 0; dx < pw && px + dx < win->width; dx += GlyphSize)
      if (px + dx > -GlyphSize)
        drawGlyph(win, win->drawFlags, (int32_t)(px + dx), (int32_t)(py + dy), glyph, fg, bg);
  }
}

VApi int32_t vGetEch(VWin *win, int32_t x, int32_t y) {
  if (!win || !win->cells) return -1;
  if (win->drawFlags & VDraw_Pixels) {
    x >>= 4;
    y >>= 4;
  }
  if (x < 0 || y < 0 || x >= win->cellW || y >= win->cellH) return -1;
  return win->cells[(size_t)y * (size_t)win->cellW + (size_t)x].glyph;
}
/**** End file runtime/glyph.c ****/
/**** Begin file runtime/input.c ****/
/* The input calls: keys, held keys, the pointer and clicks of a window, as
 * its thread recorded them (platform/video_input.c). None of them waits. */
#include <stddef.h>

/* runtime/platform/video.h is already included above */
/* runtime/vesk.h is already included above */

typedef int32_t (*VInputRead)(VWinInput *in, int32_t arg);

/* What read(input, arg) finds in the window's input, under its thread's
 * lock; 0 when the window is null or closed, or has no thread (which then
 * has pushed nothing). */
VLocal int32_t vesk__inputRead(VWin *win, VInputRead read, int32_t arg) {
  if (!win || atomic_load(&win->state) == 2) return 0;
  struct VPlatWin *pw = atomic_load(&win->hwnd);
  if (!pw) return 0;
  pthread_mutex_lock(&pw->lock);
  int32_t v = read(&win->input, arg);
  pthread_mutex_unlock(&pw->lock);
  return v;
}

/* The oldest entry of a ring of size entries, taken out; 0 when empty. */
VLocal int32_t vesk__inputTake(const int32_t *ring, uint32_t *first, uint32_t *count,
                               uint32_t size) {
  if (!*count) return 0;
  int32_t v = ring[*first];
  *first = (*first + 1) % size;
  --*count;
  return v;
}

VLocal int32_t vesk__inputKey(VWinInput *in, int32_t arg) {
  (void)arg;
  return vesk__inputTake(in->keys, &in->keyFirst, &in->keyCount, VWinKeyQueue);
}

VLocal int32_t vesk__inputClick(VWinInput *in, int32_t arg) {
  (void)arg;
  return vesk__inputTake(in->clicks, &in->clickFirst, &in->clickCount, VWinClickQueue);
}

VLocal int32_t vesk__inputHeld(VWinInput *in, int32_t key) {
  return (in->held[key >> 5] >> (key & 31)) & 1;
}

/* The word of the input at offset at: the pointer's place, the buttons. */
VLocal int32_t vesk__inputWord(VWinInput *in, int32_t at) {
  return *(const int32_t *)((const char *)in + at);
}

/* A pointer position in cells, but for a window drawn in pixels. */
VLocal int32_t vesk__inputCell(const VWin *win, int32_t v) {
  return v >= 0 && !(win->drawFlags & VDraw_Pixels) ? v >> 4 : v;
}

VApi int32_t vInkey(VWin *win) {
  return vesk__inputRead(win, vesk__inputKey, 0);
}

VApi int32_t vKeyDown(VWin *win, int32_t key) {
  if (key >= 'A' && key <= 'Z') key += 32;
  if (key <= 0 || key >= VKeyCodes) return 0;
  return vesk__inputRead(win, vesk__inputHeld, key);
}

VApi int32_t vMouseX(VWin *win) {
  return win ? vesk__inputCell(win,
                               vesk__inputRead(win, vesk__inputWord, offsetof(VWinInput, mouseX)))
             : 0;
}

VApi int32_t vMouseY(VWin *win) {
  return win ? vesk__inputCell(win,
                               vesk__inputRead(win, vesk__inputWord, offsetof(VWinInput, mouseY)))
             : 0;
}

VApi int32_t vMouseBtn(VWin *win) {
  return vesk__inputRead(win, vesk__inputWord, offsetof(VWinInput, buttons));
}

VApi int32_t vMouseClick(VWin *win) {
  uint32_t click = (uint32_t)vesk__inputRead(win, vesk__inputClick, 0);
  if (click && !(win->drawFlags & VDraw_Pixels))
    click = (click & 0xC0000000u) | ((click >> 15 & 0x7FFF) >> 4) << 15 | (click & 0x7FFF) >> 4;
  return (int32_t)click;
}
/**** End file runtime/input.c ****/
/**** Begin file runtime/platform/font.h ****/
/* Text services of the platform layer: one font at one size, rendered to
 * coverage bitmaps. The font is VESK_FONT, else DejaVu Sans Mono. */
#ifndef VESK_PLATFORM_FONT_H
#define VESK_PLATFORM_FONT_H

#include <stdint.h>

/* runtime/vesk.h is already included above */

typedef struct VPlatGlyph {
  const unsigned char *coverage; /* rows of width bytes, 0 (none) to 255 (full) */
  int32_t width, rows, pitch;    /* pitch: bytes from one row to the next */
  int32_t left, top;             /* the bitmap's top-left from the pen on the baseline
                                    (top counts upwards) */
  int32_t advance;               /* pixels from this pen position to the next */
} VPlatGlyph;

/* Loads the font at VTextPixels, once per process; later calls return
 * what the first one did. 0 with *ascent (the baseline's distance from the
 * top of a line) set, or -1 after one message on standard error. */
VApi int vPlatFontOpen(int32_t *ascent);

/* Renders one character; 0 on success (the coverage stays valid until the
 * next call), -1 when the font has no such glyph or the library failed.
 * Only after vPlatFontOpen succeeded, and not from two threads at once. */
VApi int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g);

#endif
/**** End file runtime/platform/font.h ****/
/**** Begin file runtime/platform/font_freetype.c ****/
/* Text through FreeType, loaded with dlopen like the synthesizer, so that
 * programs link no font library and run without one. The structures below
 * are the leading members of FreeType's public records, as far as this
 * file reads them (tests/runtime checks them against the library's own
 * header). */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <dlfcn.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>

/* runtime/platform/font.h is already included above */
/* runtime/platform/regular_file.h is already included above */
/* runtime/vesk.h is already included above */

typedef long vesk__FtPos;

typedef struct vesk__FtGeneric {
  void *data;
  void (*finalizer)(void *);
} vesk__FtGeneric;

typedef struct vesk__FtBitmap {
  unsigned int rows, width;
  int pitch;
  unsigned char *buffer;
  unsigned short numGrays;
  unsigned char pixelMode, paletteMode;
  void *palette;
} vesk__FtBitmap;

typedef struct vesk__FtGlyphSlot {
  void *library, *face, *next;
  unsigned int glyphIndex;
  vesk__FtGeneric generic;
  vesk__FtPos metrics[8];
  long linearHoriAdvance, linearVertAdvance;
  vesk__FtPos advanceX, advanceY;
  int format;
  vesk__FtBitmap bitmap;
  int bitmapLeft, bitmapTop;
} vesk__FtGlyphSlot;

typedef struct vesk__FtSize {
  void *face;
  vesk__FtGeneric generic;
  unsigned short xPpem, yPpem;
  long xScale, yScale;
  vesk__FtPos ascender, descender, height, maxAdvance;
} vesk__FtSize;

typedef struct vesk__FtFace {
  long numFaces, faceIndex, faceFlags, styleFlags, numGlyphs;
  char *familyName, *styleName;
  int numFixedSizes;
  void *availableSizes;
  int numCharmaps;
  void *charmaps;
  vesk__FtGeneric generic;
  vesk__FtPos bbox[4];
  unsigned short unitsPerEm;
  short ascender, descender, height;
  short maxAdvanceWidth, maxAdvanceHeight, underlinePosition, underlineThickness;
  vesk__FtGlyphSlot *glyph;
  vesk__FtSize *size;
} vesk__FtFace;

enum { vesk__FtLoadRender = 1 << 2, vesk__FtPixelModeGray = 2 };

static struct {
  pthread_once_t once;
  int ok;
  int32_t ascent;
  vesk__FtFace *face;
  int (*loadChar)(vesk__FtFace *, unsigned long, int);
} vesk__ft = {PTHREAD_ONCE_INIT, 0, 0, NULL, NULL};

VLocal const char *vesk__fontPath(void) {
  const char *path = getenv("VESK_FONT");
  return path && *path ? path : "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
}

VLocal void vesk__fontLoad(void) {
  void *lib = dlopen("libfreetype.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    fprintf(stderr, "vDrawText: no font: libfreetype.so.6 cannot be loaded; no text is drawn\n");
    return;
  }
  int (*init)(void **);
  int (*newFace)(void *, const char *, long, vesk__FtFace **);
  int (*setPixelSizes)(vesk__FtFace *, unsigned, unsigned);
  int (*done)(void *);
  *(void **)&init = dlsym(lib, "FT_Init_FreeType");
  *(void **)&newFace = dlsym(lib, "FT_New_Face");
  *(void **)&setPixelSizes = dlsym(lib, "FT_Set_Pixel_Sizes");
  *(void **)&done = dlsym(lib, "FT_Done_FreeType");
  *(void **)&vesk__ft.loadChar = dlsym(lib, "FT_Load_Char");
  void *library = NULL;
  if (!init || !newFace || !setPixelSizes || !done || !vesk__ft.loadChar || init(&library) != 0) {
    fprintf(stderr, "vDrawText: no font: libfreetype.so.6 does not start; no text is drawn\n");
    return;
  }
  const char *path = vesk__fontPath();
  int64_t size;
  int err = 0;
  FILE *f = vPlatOpenRegular(path, &size, &err);
  if (f) fclose(f);
  if (!f && err == 0) {
    fprintf(stderr, "vDrawText: no font: %s: " VPlatNotRegular " (VESK_FONT names another); "
                    "no text is drawn\n", path);
    done(library);
    return;
  }
  if (newFace(library, path, 0, &vesk__ft.face) != 0) {
    fprintf(stderr,
            "vDrawText: no font: %s cannot be read as a font (VESK_FONT names another); "
            "no text is drawn\n",
            path);
    done(library);
    return;
  }
  if (setPixelSizes(vesk__ft.face, 0, VTextPixels) != 0) {
    fprintf(stderr, "vDrawText: no font: %s has no size of %d pixels; no text is drawn\n", path,
            (int)VTextPixels);
    done(library); /* and the face with it */
    return;
  }
  vesk__ft.ascent = (int32_t)((vesk__ft.face->size->ascender + 63) >> 6);
  vesk__ft.ok = 1;
}

VApi int vPlatFontOpen(int32_t *ascent) {
  pthread_once(&vesk__ft.once, vesk__fontLoad);
  *ascent = vesk__ft.ascent;
  return vesk__ft.ok ? 0 : -1;
}

VApi int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g) {
  if (!vesk__ft.ok || vesk__ft.loadChar(vesk__ft.face, ch, vesk__FtLoadRender) != 0) return -1;
  const vesk__FtGlyphSlot *slot = vesk__ft.face->glyph;
  int empty = !slot->bitmap.rows || !slot->bitmap.width;
  if (!empty && (slot->bitmap.pixelMode != vesk__FtPixelModeGray || slot->bitmap.pitch < 0)) return -1;
  g->coverage = slot->bitmap.buffer;
  g->width = (int32_t)slot->bitmap.width;
  g->rows = (int32_t)slot->bitmap.rows;
  g->pitch = slot->bitmap.pitch;
  g->left = slot->bitmapLeft;
  g->top = slot->bitmapTop;
  g->advance = (int32_t)((slot->advanceX + 32) >> 6);
  return 0;
}
/**** End file runtime/platform/font_freetype.c ****/
/**** Begin file runtime/platform/font_web.h ****/
/* The browser build's font: glyphs rendered ahead by tools/webfont, as the
 * native build renders them, for the characters 0 to 255 and then U+FFFD
 * (platform/font_web_glyphs.c, made by the tool). */
#ifndef VESK_PLATFORM_FONT_WEB_H
#define VESK_PLATFORM_FONT_WEB_H

#include <stdint.h>

/* runtime/vesk.h is already included above */

typedef struct VWebGlyph {
  int16_t ok; /* 0: the font has no such glyph */
  int16_t width, rows, left, top, advance;
  uint32_t at; /* the first coverage byte, rows of width bytes */
} VWebGlyph;

#if defined(VGraph_Web)
VData const int32_t vWebFontAscent;
VData const unsigned char vWebFontCoverage[];
VData const VWebGlyph vWebFontGlyphs[257];
#endif

#endif
/**** End file runtime/platform/font_web.h ****/
/**** Begin file runtime/platform/font_web_glyphs.c ****/
/* Made by tools/webfont from DejaVu Sans Mono at 14 pixels: do not edit. */
#if defined(VGraph_Web)
/* runtime/platform/font_web.h is already included above */

VDataDef const int32_t vWebFontAscent = 13;

VDataDef const unsigned char vWebFontCoverage[] = {
 120,236,120,236,120,236,119,235,110,223,93,205,0,0,0,0,120,236,120,236,176,128,20,255,
 32,176,128,20,255,32,176,128,20,255,32,176,128,20,255,32,0,0,0,139,141,0,195,84,
 0,0,0,0,199,81,7,248,24,0,0,0,8,249,22,61,218,0,0,52,255,255,255,255,
 255,255,255,104,0,0,134,146,0,194,86,0,0,0,0,207,72,15,247,16,0,0,252,255,
 255,255,255,255,255,156,0,0,87,192,0,147,132,0,0,0,0,148,131,0,208,71,0,0,
 0,0,209,70,15,250,13,0,0,0,0,0,0,176,0,0,0,0,0,0,176,0,0,0,
 4,137,227,253,195,69,0,117,219,37,178,54,171,0,168,146,0,176,0,0,0,108,225,59,
 176,0,0,0,2,115,215,249,190,79,0,0,0,0,185,91,245,73,0,0,0,176,0,183,
 142,145,95,26,177,52,238,84,33,155,226,253,215,106,0,0,0,0,176,0,0,0,0,0,
 0,176,0,0,0,35,199,243,173,11,0,0,0,0,170,110,10,152,119,0,0,0,0,171,
 108,9,151,121,0,0,23,0,35,199,244,175,12,28,154,141,0,0,0,0,16,136,165,39,
 0,0,0,7,115,177,57,0,0,0,0,47,184,79,0,98,232,230,95,0,9,3,0,18,
 230,35,33,225,22,0,0,0,19,230,33,31,227,24,0,0,0,0,102,233,233,102,0,0,
 0,135,233,255,248,0,0,0,0,69,241,46,0,0,0,0,0,0,79,234,2,0,0,0,
 0,0,0,8,230,113,0,0,0,0,0,0,124,230,248,57,0,0,0,0,62,239,29,129,
 227,20,0,231,41,141,164,0,1,181,185,7,249,8,127,195,0,0,16,220,199,187,0,36,
 244,131,21,20,151,255,97,0,0,55,191,242,227,151,125,232,21,100,204,100,204,100,204,100,
 204,0,0,88,199,0,0,6,226,69,0,0,92,223,1,0,0,181,147,0,0,0,241,96,
 0,0,13,255,73,0,0,14,255,72,0,0,0,241,96,0,0,0,181,147,0,0,0,92,
 222,1,0,0,6,226,70,0,0,0,87,199,0,93,193,0,0,2,215,83,0,0,116,196,
 0,0,40,255,30,0,0,241,91,0,0,218,120,0,0,218,120,0,1,241,92,0,39,255,
 31,0,118,198,0,2,217,84,0,93,194,0,0,0,0,44,156,0,0,0,144,105,46,156,
 42,183,25,4,106,200,227,160,33,0,4,105,200,227,159,32,0,144,106,46,156,43,183,25,
 0,0,44,156,0,0,0,0,0,0,92,200,0,0,0,0,0,0,92,200,0,0,0,0,
 0,0,92,200,0,0,0,100,255,255,255,255,255,255,212,0,0,0,92,200,0,0,0,0,
 0,0,92,200,0,0,0,0,0,0,92,200,0,0,0,0,144,255,40,0,156,250,22,0,
 219,150,0,30,247,26,0,144,255,255,255,168,255,16,168,255,16,0,0,0,0,0,39,252,
 39,0,0,0,0,0,152,179,0,0,0,0,0,20,246,64,0,0,0,0,0,126,206,0,
 0,0,0,0,7,232,91,0,0,0,0,0,99,227,5,0,0,0,0,0,212,118,0,0,
 0,0,0,72,243,16,0,0,0,0,0,187,144,0,0,0,0,0,46,252,33,0,0,0,
 0,0,160,171,0,0,0,0,0,25,249,57,0,0,0,0,0,0,0,121,230,246,181,27,
 0,0,95,247,70,26,189,199,0,0,200,152,0,0,47,255,50,3,249,99,0,0,1,247,
 103,18,255,79,0,0,0,228,125,19,255,79,118,212,9,228,125,3,249,99,0,0,1,247,
 103,0,201,151,0,0,46,255,51,0,95,246,68,25,188,199,0,0,0,121,231,247,182,28,
 0,5,90,202,255,92,0,0,74,166,55,255,92,0,0,0,0,0,255,92,0,0,0,0,
 0,255,92,0,0,0,0,0,255,92,0,0,0,0,0,255,92,0,0,0,0,0,255,92,
 0,0,0,0,0,255,92,0,0,0,0,0,255,92,0,0,40,255,255,255,255,255,124,53,
 180,238,231,160,23,0,173,80,19,31,195,198,0,0,0,0,0,79,255,25,0,0,0,0,
 107,251,17,0,0,0,11,218,157,0,0,0,2,171,208,12,0,0,0,151,219,25,0,0,
 0,134,224,30,0,0,0,121,229,35,0,0,0,0,244,255,255,255,255,255,60,0,36,160,
 234,234,172,34,0,0,151,85,19,25,174,217,0,0,0,0,0,0,73,255,23,0,0,0,
 0,29,177,206,2,0,0,76,255,255,208,24,0,0,0,0,1,32,175,206,5,0,0,0,
 0,0,20,255,73,0,0,0,0,0,21,255,74,15,177,59,12,33,173,228,15,0,75,191,
 240,233,175,40,0,0,0,0,0,139,255,104,0,0,0,0,65,198,249,104,0,0,0,16,
 218,41,248,104,0,0,0,167,119,0,248,104,0,0,93,202,3,0,248,104,0,28,234,43,
 0,0,248,104,0,76,255,255,255,255,255,255,196,0,0,0,0,0,248,104,0,0,0,0,
 0,0,248,104,0,0,0,0,0,0,248,104,0,0,148,255,255,255,255,148,0,0,148,172,
 0,0,0,0,0,0,148,172,0,0,0,0,0,0,148,243,246,228,153,16,0,0,116,71,
 12,55,215,184,0,0,0,0,0,0,70,255,38,0,0,0,0,0,29,255,69,0,0,0,
 0,0,68,255,36,3,177,54,11,50,211,179,0,0,83,203,244,223,144,14,0,0,0,70,
 202,247,213,58,0,0,58,250,116,13,36,137,0,0,182,171,0,0,0,0,0,2,244,91,
 0,0,0,0,0,17,255,110,209,246,210,81,0,19,255,222,52,11,111,251,42,4,251,128,
 0,0,0,233,111,0,206,128,0,0,0,234,110,0,105,229,52,11,111,249,40,0,1,126,
 229,246,207,75,0,12,255,255,255,255,255,255,87,0,0,0,0,0,91,245,14,0,0,0,
 0,0,192,160,0,0,0,0,0,38,255,61,0,0,0,0,0,139,217,0,0,0,0,0,
 5,234,118,0,0,0,0,0,86,251,24,0,0,0,0,0,187,176,0,0,0,0,0,33,
 254,76,0,0,0,0,0,133,229,3,0,0,0,0,16,158,232,244,202,70,0,0,160,216,
 37,11,132,247,24,0,207,142,0,0,31,255,63,0,118,215,35,10,129,219,10,0,1,154,
 255,255,224,44,0,0,149,208,39,14,130,234,24,7,252,92,0,0,1,239,113,11,254,92,
 0,0,1,239,117,0,188,208,38,13,125,249,44,0,23,161,231,244,201,72,0,0,27,170,
 235,244,177,28,0,0,192,194,29,19,164,202,0,12,254,78,0,0,28,255,48,12,254,76,
 0,0,29,255,97,0,193,190,27,19,164,249,118,0,29,174,238,236,124,214,116,0,0,0,
 0,0,3,244,90,0,0,0,0,0,70,253,28,0,83,86,12,54,222,154,0,0,15,164,
 243,227,134,5,0,168,255,16,168,255,16,0,0,0,0,0,0,0,0,0,168,255,16,168,
 255,16,0,168,255,16,0,168,255,16,0,0,0,0,0,0,0,0,0,0,0,0,0,144,
 255,40,0,156,250,22,0,219,150,0,30,247,26,0,0,0,0,0,0,21,118,176,0,0,
 0,63,166,248,199,90,15,112,215,232,140,41,0,0,100,255,161,10,0,0,0,0,15,113,
 215,233,141,43,0,0,0,0,0,64,167,249,201,92,0,0,0,0,0,21,119,176,100,255,
 255,255,255,255,255,212,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,100,255,
 255,255,255,255,255,212,91,163,59,0,0,0,0,0,34,156,243,211,108,15,0,0,0,0,
 11,97,196,244,157,51,0,0,0,0,0,79,239,212,0,0,12,99,197,245,158,52,35,159,
 244,212,109,15,0,0,92,164,60,0,0,0,0,0,7,122,216,245,201,57,0,75,132,34,
 17,165,234,2,0,0,0,0,88,252,11,0,0,0,27,217,152,0,0,0,27,224,152,3,
 0,0,0,131,202,0,0,0,0,0,159,172,0,0,0,0,0,0,0,0,0,0,0,0,
 172,184,0,0,0,0,0,172,184,0,0,0,0,0,75,196,244,227,135,5,0,0,99,225,
 78,11,35,193,129,0,26,241,40,0,0,0,34,229,0,119,165,0,42,201,239,150,245,8,
 176,96,1,211,116,13,123,255,12,201,66,29,241,1,0,3,247,12,199,60,29,240,1,0,
 3,247,12,171,94,1,211,116,13,123,255,12,106,172,0,42,201,240,150,242,12,15,232,67,
 0,0,0,0,0,0,0,68,234,113,24,1,0,0,0,0,0,41,164,231,250,210,7,0,
 0,0,0,201,255,51,0,0,0,0,0,25,253,200,131,0,0,0,0,0,105,206,96,211,
 0,0,0,0,0,185,129,21,253,35,0,0,0,14,249,51,0,199,115,0,0,0,89,229,
 1,0,122,195,0,0,0,169,255,255,255,255,253,22,0,6,241,76,0,0,0,224,99,0,
 73,253,16,0,0,0,161,179,0,152,207,0,0,0,0,96,247,12,220,255,255,244,206,84,
 0,220,132,0,9,102,253,46,220,132,0,0,7,255,96,220,132,0,10,112,250,41,220,255,
 255,255,244,93,0,220,132,0,11,84,245,64,220,132,0,0,0,178,170,220,132,0,0,0,
 172,178,220,132,0,9,72,245,104,220,255,255,245,213,114,0,0,0,42,178,241,232,143,9,
 0,32,239,156,32,16,116,74,0,158,208,0,0,0,0,0,0,230,133,0,0,0,0,0,
 4,255,105,0,0,0,0,0,5,255,104,0,0,0,0,0,0,230,133,0,0,0,0,0,
 0,159,207,0,0,0,0,0,0,34,240,154,30,23,112,74,0,0,44,181,242,232,143,9,
 16,255,255,246,210,118,3,0,16,255,84,10,67,220,162,0,16,255,84,0,0,68,255,43,
 16,255,84,0,0,5,251,109,16,255,84,0,0,0,234,135,16,255,84,0,0,0,233,136,
 16,255,84,0,0,4,251,109,16,255,84,0,0,67,255,43,16,255,84,9,65,218,163,0,
 16,255,255,247,211,119,4,0,168,255,255,255,255,255,104,168,188,0,0,0,0,0,168,188,
 0,0,0,0,0,168,188,0,0,0,0,0,168,255,255,255,255,255,52,168,188,0,0,0,
 0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,
 255,255,255,255,255,136,104,255,255,255,255,255,156,104,252,0,0,0,0,0,104,252,0,0,
 0,0,0,104,252,0,0,0,0,0,104,255,255,255,255,255,44,104,252,0,0,0,0,0,
 104,252,0,0,0,0,0,104,252,0,0,0,0,0,104,252,0,0,0,0,0,104,252,0,
 0,0,0,0,0,0,74,200,246,221,118,3,0,78,249,110,20,35,127,47,1,219,155,0,
 0,0,0,0,38,255,75,0,0,0,0,0,68,255,48,0,0,0,0,0,69,255,40,0,
 64,255,255,140,38,255,67,0,0,0,196,140,1,222,139,0,0,0,196,140,0,84,248,102,
 17,27,216,140,0,0,80,204,248,228,163,32,16,255,84,0,0,0,228,128,16,255,84,0,
 0,0,228,128,16,255,84,0,0,0,228,128,16,255,84,0,0,0,228,128,16,255,255,255,
 255,255,255,128,16,255,84,0,0,0,228,128,16,255,84,0,0,0,228,128,16,255,84,0,
 0,0,228,128,16,255,84,0,0,0,228,128,16,255,84,0,0,0,228,128,160,255,255,255,
 255,255,12,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,
 0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,
 232,0,0,0,0,0,124,232,0,0,0,160,255,255,255,255,255,12,0,0,116,255,255,255,
 136,0,0,0,0,0,216,136,0,0,0,0,0,216,136,0,0,0,0,0,216,136,0,0,
 0,0,0,216,136,0,0,0,0,0,216,135,0,0,0,0,0,221,128,52,40,0,0,3,
 246,101,64,226,65,12,117,251,31,5,118,214,245,209,77,0,16,255,84,0,0,14,201,189,
 9,16,255,84,0,11,196,193,10,0,16,255,84,9,190,197,12,0,0,16,255,91,184,201,
 14,0,0,0,16,255,230,255,147,0,0,0,0,16,255,208,90,254,68,0,0,0,16,255,
 84,0,159,227,16,0,0,16,255,84,0,16,228,165,0,0,16,255,84,0,0,75,255,86,
 0,16,255,84,0,0,0,161,237,25,136,220,0,0,0,0,0,136,220,0,0,0,0,0,
 136,220,0,0,0,0,0,136,220,0,0,0,0,0,136,220,0,0,0,0,0,136,220,0,
 0,0,0,0,136,220,0,0,0,0,0,136,220,0,0,0,0,0,136,220,0,0,0,0,
 0,136,255,255,255,255,255,200,104,255,159,0,0,56,255,212,104,230,230,11,0,151,217,212,
 104,220,158,93,7,229,131,212,104,220,63,188,85,168,116,212,104,220,1,220,204,73,116,212,
 104,220,0,128,231,3,116,212,104,220,0,0,0,0,116,212,104,220,0,0,0,0,116,212,
 104,220,0,0,0,0,116,212,104,220,0,0,0,0,116,212,12,255,228,4,0,0,220,124,
 12,255,253,83,0,0,220,124,12,255,177,190,0,0,220,124,12,255,84,241,42,0,220,124,
 12,255,72,147,148,0,220,124,12,255,72,40,241,13,220,124,12,255,72,0,188,106,220,124,
 12,255,72,0,81,212,220,124,12,255,72,0,3,226,252,124,12,255,72,0,0,122,255,124,
 0,2,136,233,247,190,40,0,0,123,237,58,22,166,223,7,0,228,131,0,0,23,255,80,
 25,255,84,0,0,0,229,132,46,255,67,0,0,0,212,154,47,255,66,0,0,0,212,153,
 26,255,84,0,0,0,229,132,0,230,130,0,0,23,255,81,0,125,236,58,21,166,224,7,
 0,3,138,234,248,192,42,0,168,255,255,248,215,114,0,168,188,0,9,89,252,103,168,188,
 0,0,0,185,181,168,188,0,0,0,187,182,168,188,0,8,91,253,106,168,255,255,248,217,
 119,1,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,
 188,0,0,0,0,0,0,2,136,233,247,190,40,0,0,123,237,58,22,166,223,7,0,228,
 131,0,0,23,255,80,25,255,84,0,0,0,229,132,46,255,67,0,0,0,212,153,47,255,
 66,0,0,0,212,151,26,255,84,0,0,0,229,132,0,229,130,0,0,23,255,78,0,125,
 236,58,21,166,222,8,0,3,138,234,255,241,42,0,0,0,0,0,43,243,124,0,0,0,
 0,0,0,83,167,2,4,255,255,255,233,175,38,0,0,4,255,92,0,31,188,220,7,0,
 4,255,92,0,0,60,255,51,0,4,255,92,0,0,58,255,59,0,4,255,92,0,25,179,
 215,5,0,4,255,255,255,255,189,19,0,0,4,255,92,1,50,231,122,0,0,4,255,92,
 0,0,87,247,31,0,4,255,92,0,0,1,207,160,0,4,255,92,0,0,0,77,253,42,
 0,11,140,225,241,185,59,0,0,162,199,41,12,62,171,0,2,245,81,0,0,0,0,0,
 0,238,145,1,0,0,0,0,0,95,248,225,160,86,5,0,0,0,26,106,170,243,203,9,
 0,0,0,0,0,31,245,96,0,0,0,0,0,0,222,112,0,172,73,20,15,113,250,45,
 0,56,178,235,241,198,75,0,172,255,255,255,255,255,255,255,28,0,0,0,120,236,0,0,
 0,0,0,0,0,120,236,0,0,0,0,0,0,0,120,236,0,0,0,0,0,0,0,120,
 236,0,0,0,0,0,0,0,120,236,0,0,0,0,0,0,0,120,236,0,0,0,0,0,
 0,0,120,236,0,0,0,0,0,0,0,120,236,0,0,0,0,0,0,0,120,236,0,0,
 0,0,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,
 100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,252,100,0,0,
 0,248,103,236,107,0,0,3,253,85,167,209,37,16,127,247,25,15,149,230,244,196,60,0,
 118,239,3,0,0,0,135,228,0,42,255,56,0,0,0,204,152,0,0,221,125,0,0,19,
 253,75,0,0,145,195,0,0,86,245,9,0,0,69,251,13,0,155,177,0,0,0,6,242,
 78,0,224,101,0,0,0,0,172,147,37,254,25,0,0,0,0,95,217,106,203,0,0,0,
 0,0,21,253,205,126,0,0,0,0,0,0,198,255,50,0,0,0,236,102,0,0,0,0,
 1,249,88,197,133,0,0,0,0,26,255,49,158,164,0,0,0,0,56,255,11,119,195,0,
 161,252,12,86,227,0,80,226,0,218,222,67,116,188,0,41,252,24,233,125,125,147,150,0,
 5,251,108,173,63,184,177,111,0,0,218,196,111,8,233,209,72,0,0,179,254,49,0,196,
 254,33,0,0,140,240,2,0,135,248,2,0,34,246,95,0,0,0,181,191,1,0,119,232,
 14,0,81,246,36,0,0,4,209,143,10,225,117,0,0,0,0,56,249,170,203,3,0,0,
 0,0,0,163,255,55,0,0,0,0,0,16,231,240,133,0,0,0,0,0,157,202,59,248,
 41,0,0,0,67,251,49,0,163,192,0,0,10,221,140,0,0,26,244,95,0,141,224,11,
 0,0,0,122,234,18,117,237,18,0,0,0,152,217,6,5,215,145,0,0,42,252,72,0,
 0,69,250,39,0,183,176,0,0,0,0,174,179,69,247,33,0,0,0,0,31,246,232,129,
 0,0,0,0,0,0,144,242,9,0,0,0,0,0,0,124,232,0,0,0,0,0,0,0,
 124,232,0,0,0,0,0,0,0,124,232,0,0,0,0,0,0,0,124,232,0,0,0,0,
 200,255,255,255,255,255,216,0,0,0,0,31,243,137,0,0,0,0,185,214,8,0,0,0,
 97,252,54,0,0,0,25,239,135,0,0,0,0,175,212,7,0,0,0,86,252,52,0,0,
 0,19,233,133,0,0,0,0,164,211,6,0,0,0,0,240,255,255,255,255,255,252,212,255,
 255,16,212,108,0,0,212,108,0,0,212,108,0,0,212,108,0,0,212,108,0,0,212,108,
 0,0,212,108,0,0,212,108,0,0,212,108,0,0,212,108,0,0,212,255,255,16,25,249,
 57,0,0,0,0,0,0,160,171,0,0,0,0,0,0,46,252,33,0,0,0,0,0,0,
 187,144,0,0,0,0,0,0,72,243,16,0,0,0,0,0,0,212,118,0,0,0,0,0,
 0,99,227,5,0,0,0,0,0,7,232,91,0,0,0,0,0,0,126,206,0,0,0,0,
 0,0,20,246,64,0,0,0,0,0,0,152,179,0,0,0,0,0,0,39,252,40,164,255,
 255,68,0,0,255,68,0,0,255,68,0,0,255,68,0,0,255,68,0,0,255,68,0,0,
 255,68,0,0,255,68,0,0,255,68,0,0,255,68,0,0,255,68,164,255,255,68,0,0,
 4,195,250,59,0,0,0,0,143,216,136,230,23,0,0,86,231,33,0,154,192,4,41,232,
 52,0,0,3,180,140,255,255,255,255,255,255,255,255,108,1,184,149,0,0,0,21,228,59,
 0,0,0,65,211,6,0,20,146,227,246,192,48,0,0,115,107,18,15,141,227,5,0,0,
 0,0,0,20,255,47,0,35,173,233,254,255,255,59,0,209,168,29,1,16,255,60,11,255,
 55,0,0,65,255,60,0,227,144,11,45,201,255,60,0,58,207,248,213,78,255,60,176,148,
 0,0,0,0,0,176,148,0,0,0,0,0,176,148,0,0,0,0,0,176,161,179,248,217,
 69,0,176,254,95,15,126,243,17,176,200,0,0,3,233,106,176,159,0,0,0,196,141,176,
 159,0,0,0,196,139,176,200,0,0,3,232,104,176,254,95,14,123,242,16,176,161,179,249,
 216,69,0,0,38,177,241,232,141,6,11,226,163,29,21,105,56,108,232,7,0,0,0,0,
 153,183,0,0,0,0,0,153,183,0,0,0,0,0,108,233,8,0,0,0,0,11,227,165,
 29,20,101,56,0,38,178,242,232,135,5,0,0,0,0,0,36,255,32,0,0,0,0,0,
 36,255,32,0,0,0,0,0,36,255,32,0,12,166,245,227,108,255,32,0,145,213,34,34,
 211,255,32,1,244,94,0,0,90,255,32,25,255,55,0,0,48,255,32,24,255,54,0,0,
 48,255,32,1,243,93,0,0,90,255,32,0,144,211,33,34,211,255,32,0,12,167,246,226,
 107,255,32,0,0,112,222,246,205,69,0,0,104,221,54,10,87,246,36,0,231,88,0,0,
 0,191,121,21,255,252,252,253,254,255,153,21,255,55,0,0,0,0,0,0,232,113,0,0,
 0,0,0,0,106,237,78,12,43,144,73,0,0,109,217,249,213,113,6,0,0,17,182,245,
 255,68,0,0,121,211,16,0,0,0,0,156,165,0,0,0,172,255,255,255,255,255,68,0,
 0,160,164,0,0,0,0,0,160,164,0,0,0,0,0,160,164,0,0,0,0,0,160,164,
 0,0,0,0,0,160,164,0,0,0,0,0,160,164,0,0,0,0,0,160,164,0,0,0,
 0,10,165,246,226,116,255,32,0,140,217,39,31,208,255,32,1,242,98,0,0,89,255,32,
 24,255,55,0,0,48,255,32,25,255,55,0,0,48,255,32,1,242,98,0,0,89,255,32,
 0,142,217,40,30,204,255,32,0,11,167,246,225,112,255,27,0,0,0,0,0,64,250,2,
 0,67,121,25,26,186,166,0,0,7,134,231,232,160,18,0,172,152,0,0,0,0,0,172,
 152,0,0,0,0,0,172,152,0,0,0,0,0,172,160,160,244,224,77,0,172,247,84,12,
 138,232,4,172,188,0,0,35,255,31,172,155,0,0,20,255,47,172,152,0,0,20,255,48,
 172,152,0,0,20,255,48,172,152,0,0,20,255,48,172,152,0,0,20,255,48,0,0,72,
 248,0,0,0,0,0,72,248,0,0,0,0,0,0,0,0,0,0,64,255,255,248,0,0,
 0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,
 72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,200,255,255,255,255,
 255,120,0,0,0,228,92,0,0,0,228,92,0,0,0,0,0,16,255,255,255,92,0,0,
 0,228,92,0,0,0,228,92,0,0,0,228,92,0,0,0,228,92,0,0,0,228,92,0,
 0,0,228,92,0,0,0,228,92,0,0,0,236,81,0,0,71,253,33,188,255,233,111,0,
 100,232,0,0,0,0,0,0,100,232,0,0,0,0,0,0,100,232,0,0,0,0,0,0,
 100,232,0,0,77,241,71,0,100,232,0,76,241,71,0,0,100,232,75,241,71,0,0,0,
 100,249,245,241,32,0,0,0,100,250,65,185,194,2,0,0,100,232,0,27,239,120,0,0,
 100,232,0,0,92,250,49,0,100,232,0,0,0,172,213,8,232,255,255,96,0,0,0,0,
 0,228,96,0,0,0,0,0,228,96,0,0,0,0,0,228,96,0,0,0,0,0,228,96,
 0,0,0,0,0,228,96,0,0,0,0,0,228,96,0,0,0,0,0,228,96,0,0,0,
 0,0,218,103,0,0,0,0,0,168,180,9,0,0,0,0,32,196,251,255,16,64,236,188,
 234,110,212,228,49,64,254,38,145,247,30,156,155,64,235,0,91,215,0,107,186,64,228,0,
 84,208,0,100,195,64,228,0,84,208,0,100,196,64,228,0,84,208,0,100,196,64,228,0,
 84,208,0,100,196,64,228,0,84,208,0,100,196,172,160,160,244,224,77,0,172,247,84,12,
 138,232,4,172,188,0,0,35,255,31,172,155,0,0,20,255,47,172,152,0,0,20,255,48,
 172,152,0,0,20,255,48,172,152,0,0,20,255,48,172,152,0,0,20,255,48,0,4,139,
 233,248,193,45,0,0,116,230,53,20,161,223,5,0,221,121,0,0,20,252,76,4,252,79,
 0,0,0,228,112,4,252,79,0,0,0,229,111,0,221,121,0,0,19,252,76,0,118,229,
 51,19,159,224,5,0,5,141,235,249,195,47,0,180,158,182,248,214,63,0,180,253,92,15,
 131,237,12,180,196,0,0,5,238,95,180,155,0,0,0,204,131,180,155,0,0,0,204,133,
 180,196,0,0,5,238,98,180,253,92,15,129,240,14,180,159,184,249,215,66,0,180,144,0,
 0,0,0,0,180,144,0,0,0,0,0,180,144,0,0,0,0,0,0,5,150,242,232,101,
 255,56,0,118,226,45,25,193,255,56,0,220,118,0,0,64,255,56,3,252,79,0,0,24,
 255,56,4,253,78,0,0,24,255,56,0,222,117,0,0,64,255,56,0,123,225,44,25,191,
 255,56,0,6,154,243,232,99,255,56,0,0,0,0,0,12,255,56,0,0,0,0,0,12,
 255,56,0,0,0,0,0,12,255,56,136,197,155,235,255,228,136,255,159,28,0,0,136,234,
 6,0,0,0,136,194,0,0,0,0,136,188,0,0,0,0,136,188,0,0,0,0,136,188,
 0,0,0,0,136,188,0,0,0,0,1,133,228,242,180,36,0,87,237,47,11,71,130,0,
 119,213,0,0,0,0,0,37,234,203,130,70,2,0,0,14,84,146,241,166,0,0,0,0,
 0,84,252,3,118,107,26,17,158,212,0,21,148,229,240,184,40,0,0,0,16,255,52,0,
 0,0,0,0,16,255,52,0,0,0,28,255,255,255,255,255,255,16,0,0,16,255,52,0,
 0,0,0,0,16,255,52,0,0,0,0,0,16,255,52,0,0,0,0,0,16,255,52,0,
 0,0,0,0,10,255,56,0,0,0,0,0,0,230,132,6,0,0,0,0,0,81,220,252,
 255,16,172,152,0,0,20,255,48,172,152,0,0,20,255,48,172,152,0,0,20,255,48,172,
 152,0,0,20,255,48,171,152,0,0,23,255,48,156,166,0,0,56,255,48,105,236,42,22,
 178,255,48,9,169,244,219,93,255,48,37,255,38,0,0,0,187,147,0,206,123,0,0,19,
 251,60,0,119,208,0,0,100,228,1,0,32,255,37,0,184,142,0,0,0,201,122,17,250,
 55,0,0,0,114,207,97,224,0,0,0,0,28,254,212,137,0,0,0,0,0,196,255,51,
 0,0,227,90,0,0,0,0,0,234,78,170,143,0,0,0,0,32,255,22,113,196,0,117,
 223,0,86,220,0,55,246,4,181,228,32,139,163,0,6,247,50,219,124,97,192,106,0,0,
 196,153,167,56,165,242,49,0,0,139,247,100,3,233,244,4,0,0,81,255,33,0,178,192,
 0,0,8,211,137,0,0,39,245,73,0,45,245,63,4,203,145,0,0,0,109,225,144,210,
 8,0,0,0,0,185,252,44,0,0,0,0,17,226,248,99,0,0,0,0,172,184,76,244,
 38,0,0,102,236,25,0,152,205,6,41,245,81,0,0,11,218,139,27,253,57,0,0,0,
 162,176,0,185,150,0,0,10,243,81,0,90,237,6,0,89,237,6,0,9,241,80,0,181,
 148,0,0,0,155,173,20,251,53,0,0,0,59,248,125,215,0,0,0,0,0,219,250,120,
 0,0,0,0,0,124,253,29,0,0,0,0,0,139,188,0,0,0,0,0,38,239,86,0,
 0,0,0,188,247,150,1,0,0,0,116,255,255,255,255,255,28,0,0,0,0,154,214,7,
 0,0,0,91,245,43,0,0,0,41,244,94,0,0,0,11,213,156,0,0,0,0,162,209,
 9,0,0,0,97,242,38,0,0,0,0,156,255,255,255,255,255,28,0,0,4,160,238,234,
 0,0,67,253,51,2,0,0,94,235,0,0,0,0,96,232,0,0,0,0,104,226,0,0,
 0,20,186,180,0,0,124,255,233,40,0,0,0,24,195,179,0,0,0,0,108,226,0,0,
 0,0,96,232,0,0,0,0,92,235,0,0,0,0,62,253,51,2,0,0,1,161,239,235,
 96,204,96,204,96,204,96,204,96,204,96,204,96,204,96,204,96,204,96,204,96,204,96,204,
 96,204,96,204,123,248,206,50,0,0,0,16,184,170,0,0,0,0,124,197,0,0,0,0,
 120,200,0,0,0,0,114,208,0,0,0,0,68,249,58,3,0,0,0,163,255,236,0,0,
 69,252,65,4,0,0,114,211,0,0,0,0,120,200,0,0,0,0,123,195,0,0,0,14,
 182,165,0,0,124,249,208,47,0,0,23,173,241,216,114,20,40,144,82,87,14,51,157,241,
 215,76,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,72,255,255,255,255,255,255,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,
 16,184,72,128,0,0,0,0,16,184,72,128,0,0,0,0,16,184,72,255,255,255,255,255,
 255,184,120,236,120,236,0,0,0,0,93,204,110,223,119,235,120,236,120,236,120,236,0,0,
 0,60,120,0,0,0,0,0,60,120,0,0,0,15,157,235,242,137,5,1,201,179,84,132,
 114,57,74,249,22,60,120,0,0,122,214,0,60,120,0,0,122,215,0,60,120,0,0,75,
 250,25,60,120,0,0,1,201,188,94,132,116,57,0,14,155,235,243,137,5,0,0,0,60,
 120,0,0,0,0,0,60,120,0,0,0,0,0,62,204,242,175,21,0,0,15,239,151,16,
 68,95,0,0,79,255,20,0,0,0,0,0,107,245,0,0,0,0,0,0,112,240,0,0,
 0,0,0,204,255,255,255,255,120,0,0,0,112,240,0,0,0,0,0,0,112,240,0,0,
 0,0,0,0,112,240,0,0,0,0,12,255,255,255,255,255,255,156,77,108,0,0,0,122,
 63,36,228,185,243,183,222,24,0,160,117,12,131,141,0,0,214,11,0,27,190,0,0,163,
 118,12,132,137,0,32,227,190,245,185,223,25,82,106,0,0,0,126,60,99,239,25,0,0,
 0,162,198,4,0,166,174,0,0,68,237,30,0,0,14,220,82,9,219,76,0,0,56,255,
 255,230,151,255,255,164,0,0,0,1,186,249,42,0,0,0,56,255,255,255,255,255,255,164,
 0,0,0,0,124,232,0,0,0,0,0,0,0,124,232,0,0,0,0,0,0,0,124,232,
 0,0,0,0,0,0,0,124,232,0,0,0,0,96,204,96,204,96,204,96,204,96,204,0,
 0,0,0,96,204,96,204,96,204,96,204,96,204,0,112,227,254,255,104,0,28,255,76,2,
 0,0,0,6,216,151,14,0,0,0,22,209,191,237,99,0,0,137,153,0,70,230,139,0,
 143,182,1,0,53,253,8,31,225,180,29,61,233,2,0,17,155,242,231,64,0,0,0,0,
 45,229,102,0,0,0,0,22,205,140,0,24,255,255,242,178,20,0,208,144,36,255,60,0,
 29,162,236,247,202,82,0,0,31,215,111,30,14,65,197,114,0,167,65,112,225,253,232,4,
 189,27,185,46,214,36,1,0,0,91,93,185,47,213,34,2,0,0,92,93,168,67,116,226,
 254,232,5,192,28,31,215,112,29,13,65,199,112,0,0,27,161,236,248,201,80,0,0,0,
 188,255,240,163,4,0,0,0,17,174,90,0,97,225,254,255,128,14,240,48,4,129,132,21,
 241,31,39,223,132,0,131,243,208,145,132,0,0,0,0,0,0,0,255,255,255,255,144,0,
 0,2,143,3,0,119,30,0,11,177,174,6,156,193,9,16,206,140,8,189,160,6,0,16,
 206,139,8,189,159,6,0,0,11,178,174,6,156,193,9,0,0,2,144,3,0,120,30,100,
 255,255,255,255,255,255,212,0,0,0,0,0,0,84,212,0,0,0,0,0,0,84,212,144,
 255,255,255,0,29,162,236,247,202,82,0,0,31,215,111,30,14,65,197,114,0,167,65,136,
 255,245,157,4,189,27,185,0,136,92,22,242,12,91,93,185,0,136,255,255,120,0,92,93,
 168,67,136,93,63,174,32,192,28,31,215,112,29,13,65,199,112,0,0,27,161,236,248,201,
 80,0,0,212,255,255,255,64,58,214,240,139,0,209,57,17,187,67,211,53,16,185,70,65,
 219,241,141,0,0,0,0,92,200,0,0,0,0,0,0,92,200,0,0,0,100,255,255,255,
 255,255,255,212,0,0,0,92,200,0,0,0,0,0,0,92,200,0,0,0,0,0,0,0,
 0,0,0,0,0,0,0,0,0,0,0,0,100,255,255,255,255,255,255,212,192,255,235,116,
 0,0,1,57,249,3,0,0,81,170,0,0,79,183,9,0,61,183,10,0,0,201,255,255,
 255,28,148,255,243,161,3,0,0,40,243,26,0,172,255,144,0,0,0,32,224,46,0,0,
 35,227,55,196,255,234,135,0,0,44,241,45,2,199,103,0,110,170,0,0,172,152,0,0,
 20,255,48,0,172,152,0,0,20,255,48,0,172,152,0,0,20,255,48,0,172,152,0,0,
 20,255,48,0,172,152,0,0,20,255,48,0,172,165,0,0,44,255,48,0,172,238,48,17,
 167,255,66,0,172,168,210,239,143,159,235,14,172,120,0,0,0,0,0,0,172,120,0,0,
 0,0,0,0,172,120,0,0,0,0,0,0,0,31,172,236,255,255,255,12,5,212,255,255,
 196,0,236,12,49,255,255,255,196,0,236,12,50,255,255,255,196,0,236,12,5,214,255,255,
 196,0,236,12,0,29,168,237,196,0,236,12,0,0,0,48,196,0,236,12,0,0,0,48,
 196,0,236,12,0,0,0,48,196,0,236,12,0,0,0,48,196,0,236,12,0,0,0,48,
 196,0,236,12,168,255,16,168,255,16,0,0,180,34,0,1,146,119,64,246,230,57,164,255,
 220,0,0,0,32,220,0,0,0,32,220,0,0,0,32,220,0,0,0,32,220,0,0,136,
 255,255,255,64,0,69,216,239,150,5,15,236,70,20,195,108,66,204,0,0,92,177,67,203,
 0,0,93,177,16,237,68,20,197,111,0,72,218,240,154,6,0,0,0,0,0,0,28,255,
 255,255,255,132,124,25,0,111,38,0,0,95,223,48,73,227,63,0,0,70,228,66,52,224,
 85,0,70,228,66,52,224,85,95,223,48,73,227,63,0,124,26,0,111,38,0,0,104,255,
 255,24,0,0,0,0,0,0,228,24,0,0,0,0,0,0,228,24,0,0,0,0,0,0,
 228,24,0,0,0,0,0,0,228,24,0,0,0,0,76,255,255,255,172,118,189,126,23,92,
 162,232,219,149,78,13,173,175,104,33,0,185,176,0,0,0,0,0,87,165,176,0,0,0,
 0,13,173,65,176,0,0,0,0,141,49,64,176,0,0,0,0,231,255,255,255,124,0,0,
 0,0,0,64,176,0,104,255,255,24,0,0,0,0,0,0,228,24,0,0,0,0,0,0,
 228,24,0,0,0,0,0,0,228,24,0,0,0,0,0,0,228,24,0,0,0,0,76,255,
 255,255,172,118,189,126,23,92,162,232,219,149,78,13,173,175,104,129,255,247,183,16,0,0,
 0,0,0,23,194,94,0,0,0,0,0,18,204,28,0,0,0,0,20,197,54,0,0,0,
 0,11,187,56,0,0,0,0,0,105,255,255,255,124,32,255,252,214,57,0,0,0,0,0,
 8,161,140,0,0,0,0,56,255,229,31,0,0,0,0,0,8,134,161,0,0,0,0,0,
 8,138,171,0,0,0,80,255,247,199,88,118,189,126,23,92,162,232,219,149,78,13,173,175,
 104,33,0,185,176,0,0,0,0,0,87,165,176,0,0,0,0,13,173,65,176,0,0,0,
 0,141,49,64,176,0,0,0,0,231,255,255,255,124,0,0,0,0,0,64,176,0,0,0,
 72,255,24,0,0,0,72,255,24,0,0,0,0,0,0,0,0,0,64,255,12,0,0,0,
 80,247,3,0,0,4,186,183,0,0,1,163,228,29,0,0,99,247,48,0,0,0,162,193,
 0,0,0,0,115,242,58,14,77,152,5,146,234,236,176,43,0,0,29,231,50,0,0,0,
 0,0,0,0,70,208,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,0,0,0,201,255,51,0,0,0,0,0,25,253,200,131,0,0,0,0,0,
 105,206,96,211,0,0,0,0,0,185,129,21,253,35,0,0,0,14,249,51,0,199,115,0,
 0,0,89,229,1,0,122,195,0,0,0,169,255,255,255,255,253,22,0,6,241,76,0,0,
 0,224,99,0,73,253,16,0,0,0,161,179,0,152,207,0,0,0,0,96,247,12,0,0,
 0,1,189,119,0,0,0,0,0,0,106,175,0,0,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,0,0,0,0,0,0,0,0,0,201,255,51,0,0,0,0,0,25,253,200,
 131,0,0,0,0,0,105,206,96,211,0,0,0,0,0,185,129,21,253,35,0,0,0,14,
 249,51,0,199,115,0,0,0,89,229,1,0,122,195,0,0,0,169,255,255,255,255,253,22,
 0,6,241,76,0,0,0,224,99,0,73,253,16,0,0,0,161,179,0,152,207,0,0,0,
 0,96,247,12,0,0,4,199,227,58,0,0,0,0,0,132,131,37,205,15,0,0,0,0,
 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,201,255,51,0,0,
 0,0,0,25,253,200,131,0,0,0,0,0,105,206,96,211,0,0,0,0,0,185,129,21,
 253,35,0,0,0,14,249,51,0,199,115,0,0,0,89,229,1,0,122,195,0,0,0,169,
 255,255,255,255,253,22,0,6,241,76,0,0,0,224,99,0,73,253,16,0,0,0,161,179,
 0,152,207,0,0,0,0,96,247,12,0,0,143,235,93,132,102,0,0,0,1,224,39,192,
 224,24,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
 0,201,255,51,0,0,0,0,0,25,253,200,131,0,0,0,0,0,105,206,96,211,0,0,
 0,0,0,185,129,21,253,35,0,0,0,14,249,51,0,199,115,0,0,0,89,229,1,0,
 122,195,0,0,0,169,255,255,255,255,253,22,0,6,241,76,0,0,0,224,99,0,73,253,
 16,0,0,0,161,179,0,152,207,0,0,0,0,96,247,12,0,0,208,144,36,255,60,0,
 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,201,255,
 51,0,0,0,0,0,25,253,200,131,0,0,0,0,0,105,206,96,211,0,0,0,0,0,
 185,129,21,253,35,0,0,0,14,249,51,0,199,115,0,0,0,89,229,1,0,122,195,0,
 0,0,169,255,255,255,255,253,22,0,6,241,76,0,0,0,224,99,0,73,253,16,0,0,
 0,161,179,0,152,207,0,0,0,0,96,247,12,0,0,29,204,239,103,0,0,0,0,0,
 145,103,26,224,7,0,0,0,0,131,102,24,213,3,0,0,0,0,11,239,255,104,0,0,
 0,0,0,35,254,191,142,0,0,0,0,0,114,202,92,221,0,0,0,0,0,192,126,19,
 253,43,0,0,0,18,252,50,0,197,122,0,0,0,94,229,0,0,122,201,0,0,0,173,
 255,255,255,255,254,25,0,7,243,76,0,0,0,224,102,0,74,253,16,0,0,0,161,181,
 0,153,207,0,0,0,0,96,248,12,0,0,88,255,255,255,255,240,0,0,0,160,124,164,
 160,0,0,0,0,0,230,54,164,160,0,0,0,0,47,237,2,164,160,0,0,0,0,119,
 169,0,164,255,255,184,0,0,190,99,0,164,160,0,0,0,12,249,255,255,255,160,0,0,
 0,77,214,0,0,164,160,0,0,0,149,155,0,0,164,160,0,0,0,220,97,0,0,164,
 255,255,255,16,0,0,42,178,241,232,143,9,0,32,239,156,32,16,116,74,0,158,208,0,
 0,0,0,0,0,230,133,0,0,0,0,0,4,255,105,0,0,0,0,0,5,255,104,0,
 0,0,0,0,0,230,133,0,0,0,0,0,0,159,207,0,0,0,0,0,0,34,240,154,
 30,23,112,74,0,0,44,181,242,232,143,9,0,0,0,0,25,188,1,0,0,0,0,0,
 10,217,39,0,0,0,0,138,250,200,10,0,0,14,218,77,0,0,0,0,0,45,220,18,
 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,168,255,255,255,255,255,104,168,
 188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,255,255,255,
 255,255,52,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,
 168,188,0,0,0,0,0,168,255,255,255,255,255,136,0,0,0,159,151,0,0,0,0,74,
 200,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,168,255,255,255,255,255,
 104,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,255,
 255,255,255,255,52,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,
 0,0,168,188,0,0,0,0,0,168,255,255,255,255,255,136,0,0,172,230,87,0,0,0,
 100,163,21,206,31,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,168,255,255,255,
 255,255,104,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,
 168,255,255,255,255,255,52,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,
 0,0,0,0,168,188,0,0,0,0,0,168,255,255,255,255,255,136,0,176,176,4,255,92,
 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,168,255,255,255,255,255,104,168,188,
 0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,255,255,255,255,
 255,52,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,188,0,0,0,0,0,168,
 188,0,0,0,0,0,168,255,255,255,255,255,136,0,29,231,50,0,0,0,0,0,70,208,
 6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,160,255,255,255,255,255,12,
 0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,
 232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,
 0,0,0,124,232,0,0,0,160,255,255,255,255,255,12,0,0,1,189,119,0,0,0,0,
 106,175,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,160,255,255,255,255,
 255,12,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,
 0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,
 0,0,0,0,0,124,232,0,0,0,160,255,255,255,255,255,12,0,4,199,227,58,0,0,
 0,132,131,37,205,15,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,160,255,255,
 255,255,255,12,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,
 0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,
 124,232,0,0,0,0,0,124,232,0,0,0,160,255,255,255,255,255,12,0,208,144,36,255,
 60,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,160,255,255,255,255,255,12,0,
 0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,
 0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,0,0,124,232,0,0,0,
 0,0,124,232,0,0,0,160,255,255,255,255,255,12,24,255,255,246,209,114,2,0,24,255,
 84,10,67,220,154,0,24,255,84,0,0,68,254,36,24,255,84,0,0,5,251,101,240,255,
 255,255,32,0,234,127,24,255,84,0,0,0,233,128,24,255,84,0,0,4,251,101,24,255,
 84,0,0,67,254,36,24,255,84,9,65,218,155,0,24,255,255,247,210,114,2,0,0,0,
 143,235,93,132,102,0,0,1,224,39,192,224,24,0,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,0,0,12,255,228,4,0,0,220,124,12,255,253,83,0,0,220,124,12,255,
 177,190,0,0,220,124,12,255,84,241,42,0,220,124,12,255,72,147,148,0,220,124,12,255,
 72,40,241,13,220,124,12,255,72,0,188,106,220,124,12,255,72,0,81,212,220,124,12,255,
 72,0,3,226,252,124,12,255,72,0,0,122,255,124,0,0,29,231,50,0,0,0,0,0,
 0,70,208,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2,
 136,233,247,190,40,0,0,123,237,58,22,166,223,7,0,228,131,0,0,23,255,80,25,255,
 84,0,0,0,229,132,46,255,67,0,0,0,212,154,47,255,66,0,0,0,212,153,26,255,
 84,0,0,0,229,132,0,230,130,0,0,23,255,81,0,125,236,58,21,166,224,7,0,3,
 138,234,248,192,42,0,0,0,0,1,189,119,0,0,0,0,0,106,175,0,0,0,0,0,
 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2,136,233,247,190,40,0,0,123,
 237,58,22,166,223,7,0,228,131,0,0,23,255,80,25,255,84,0,0,0,229,132,46,255,
 67,0,0,0,212,154,47,255,66,0,0,0,212,153,26,255,84,0,0,0,229,132,0,230,
 130,0,0,23,255,81,0,125,236,58,21,166,224,7,0,3,138,234,248,192,42,0,0,0,
 4,199,227,58,0,0,0,0,132,131,37,205,15,0,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,0,0,0,2,136,233,247,190,40,0,0,123,237,58,22,166,223,7,0,228,
 131,0,0,23,255,80,25,255,84,0,0,0,229,132,46,255,67,0,0,0,212,154,47,255,
 66,0,0,0,212,153,26,255,84,0,0,0,229,132,0,230,130,0,0,23,255,81,0,125,
 236,58,21,166,224,7,0,3,138,234,248,192,42,0,0,0,143,235,93,132,102,0,0,1,
 224,39,192,224,24,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2,
 136,233,247,190,40,0,0,123,237,58,22,166,223,7,0,228,131,0,0,23,255,80,25,255,
 84,0,0,0,229,132,46,255,67,0,0,0,212,154,47,255,66,0,0,0,212,153,26,255,
 84,0,0,0,229,132,0,230,130,0,0,23,255,81,0,125,236,58,21,166,224,7,0,3,
 138,234,248,192,42,0,0,0,208,144,36,255,60,0,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,0,0,0,2,136,233,247,190,40,0,0,123,237,58,22,166,223,7,0,228,
 131,0,0,23,255,80,25,255,84,0,0,0,229,132,46,255,67,0,0,0,212,154,47,255,
 66,0,0,0,212,153,26,255,84,0,0,0,229,132,0,230,130,0,0,23,255,81,0,125,
 236,58,21,166,224,7,0,3,138,234,248,192,42,0,160,92,0,0,24,192,37,60,238,107,
 32,220,153,2,0,49,234,239,139,0,0,0,50,234,239,138,0,0,61,239,109,32,221,153,
 2,158,95,0,0,26,193,34,0,0,0,0,0,0,0,19,0,0,2,136,233,240,182,66,
 212,10,0,122,237,58,14,173,255,70,0,0,228,133,0,0,141,255,86,0,25,255,88,0,
 72,188,232,131,0,46,255,69,24,212,25,211,150,0,44,255,66,186,75,0,212,153,0,27,
 255,190,142,0,0,229,132,0,2,242,207,6,0,23,255,80,0,12,229,231,46,21,167,224,
 7,0,152,100,142,227,248,192,42,0,0,33,0,0,0,0,0,0,0,0,0,29,231,50,
 0,0,0,0,0,70,208,6,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
 255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,
 0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,252,100,0,0,0,248,
 103,236,107,0,0,3,253,85,167,209,37,16,127,247,25,15,149,230,244,196,60,0,0,0,
 1,189,119,0,0,0,0,106,175,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
 0,0,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,
 100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,252,100,0,0,
 0,248,103,236,107,0,0,3,253,85,167,209,37,16,127,247,25,15,149,230,244,196,60,0,
 0,4,199,227,58,0,0,0,132,131,37,205,15,0,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,
 108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,252,100,
 0,0,0,248,103,236,107,0,0,3,253,85,167,209,37,16,127,247,25,15,149,230,244,196,
 60,0,0,208,144,36,255,60,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,255,
 100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,255,100,0,0,
 0,248,108,255,100,0,0,0,248,108,255,100,0,0,0,248,108,252,100,0,0,0,248,103,
 236,107,0,0,3,253,85,167,209,37,16,127,247,25,15,149,230,244,196,60,0,0,0,0,
 1,189,119,0,0,0,0,0,0,106,175,0,0,0,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,0,0,0,0,0,117,237,18,0,0,0,152,217,6,5,215,145,0,0,42,
 252,72,0,0,69,250,39,0,183,176,0,0,0,0,174,179,69,247,33,0,0,0,0,31,
 246,232,129,0,0,0,0,0,0,144,242,9,0,0,0,0,0,0,124,232,0,0,0,0,
 0,0,0,124,232,0,0,0,0,0,0,0,124,232,0,0,0,0,0,0,0,124,232,0,
 0,0,0,160,192,0,0,0,0,0,160,255,255,251,224,147,14,160,192,0,7,65,239,155,
 160,192,0,0,0,145,227,160,192,0,0,0,145,226,160,192,0,6,65,239,155,160,255,255,
 252,225,147,14,160,192,0,0,0,0,0,160,192,0,0,0,0,0,160,192,0,0,0,0,
 0,5,144,230,241,181,29,0,108,233,43,15,169,179,0,168,158,0,1,109,245,0,184,144,
 3,184,167,53,1,184,144,73,233,2,0,0,184,144,80,248,32,0,0,184,144,6,191,236,
 83,0,184,144,0,5,122,249,99,184,144,0,0,0,138,206,184,144,0,0,20,182,177,184,
 144,220,255,240,179,29,0,1,184,149,0,0,0,0,0,0,21,228,59,0,0,0,0,0,
 0,65,211,6,0,0,0,0,0,0,0,0,0,0,0,20,146,227,246,192,48,0,0,115,
 107,18,15,141,227,5,0,0,0,0,0,20,255,47,0,35,173,233,254,255,255,59,0,209,
 168,29,1,16,255,60,11,255,55,0,0,65,255,60,0,227,144,11,45,201,255,60,0,58,
 207,248,213,78,255,60,0,0,0,0,44,241,45,0,0,0,0,2,199,103,0,0,0,0,
 0,110,170,0,0,0,0,0,0,0,0,0,0,0,0,20,146,227,246,192,48,0,0,115,
 107,18,15,141,227,5,0,0,0,0,0,20,255,47,0,35,173,233,254,255,255,59,0,209,
 168,29,1,16,255,60,11,255,55,0,0,65,255,60,0,227,144,11,45,201,255,60,0,58,
 207,248,213,78,255,60,0,0,0,145,237,17,0,0,0,0,37,220,138,143,0,0,0,0,
 176,76,6,208,37,0,0,20,146,227,246,192,48,0,0,115,107,18,15,141,227,5,0,0,
 0,0,0,20,255,47,0,35,173,233,254,255,255,59,0,209,168,29,1,16,255,60,11,255,
 55,0,0,65,255,60,0,227,144,11,45,201,255,60,0,58,207,248,213,78,255,60,0,0,
 144,235,73,127,105,0,0,1,222,24,186,225,27,0,0,0,0,0,0,0,0,0,0,20,
 146,227,246,192,48,0,0,115,107,18,15,141,227,5,0,0,0,0,0,20,255,47,0,35,
 173,233,254,255,255,59,0,209,168,29,1,16,255,60,11,255,55,0,0,65,255,60,0,227,
 144,11,45,201,255,60,0,58,207,248,213,78,255,60,0,0,208,144,36,255,60,0,0,0,
 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,20,146,227,246,192,48,0,0,115,
 107,18,15,141,227,5,0,0,0,0,0,20,255,47,0,35,173,233,254,255,255,59,0,209,
 168,29,1,16,255,60,11,255,55,0,0,65,255,60,0,227,144,11,45,201,255,60,0,58,
 207,248,213,78,255,60,0,0,27,202,238,100,0,0,0,0,142,103,26,222,6,0,0,0,
 142,102,24,221,6,0,0,0,27,203,238,100,0,0,0,0,0,0,0,0,0,0,0,20,
 146,227,246,192,48,0,0,115,107,18,15,141,227,5,0,0,0,0,0,20,255,47,0,35,
 173,233,254,255,255,59,0,209,168,29,1,16,255,60,11,255,55,0,0,65,255,60,0,227,
 144,11,45,201,255,60,0,58,207,248,213,78,255,60,8,154,238,181,83,232,233,103,0,63,
 96,12,160,252,43,63,247,8,0,0,0,70,222,0,0,242,40,13,166,239,255,255,255,255,
 255,51,130,189,27,75,213,0,0,0,0,175,112,0,87,232,0,0,0,0,144,176,13,160,
 255,83,18,127,11,28,198,247,185,84,225,237,122,0,0,38,177,241,232,141,6,11,226,163,
 29,21,105,56,108,232,7,0,0,0,0,153,183,0,0,0,0,0,153,183,0,0,0,0,
 0,108,233,8,0,0,0,0,11,227,165,29,20,101,56,0,38,178,242,232,135,5,0,0,
 0,20,191,3,0,0,0,0,9,211,47,0,0,0,130,250,204,13,0,0,0,161,173,0,
 0,0,0,0,0,11,216,81,0,0,0,0,0,0,47,221,15,0,0,0,0,0,0,0,
 0,0,0,0,0,112,222,246,205,69,0,0,104,221,54,10,87,246,36,0,231,88,0,0,
 0,191,121,21,255,252,252,253,254,255,153,21,255,55,0,0,0,0,0,0,232,113,0,0,
 0,0,0,0,106,237,78,12,43,144,73,0,0,109,217,249,213,113,6,0,0,0,0,28,
 239,63,0,0,0,0,0,178,127,0,0,0,0,0,86,192,2,0,0,0,0,0,0,0,
 0,0,0,0,0,112,222,246,205,69,0,0,104,221,54,10,87,246,36,0,231,88,0,0,
 0,191,121,21,255,252,252,253,254,255,153,21,255,55,0,0,0,0,0,0,232,113,0,0,
 0,0,0,0,106,237,78,12,43,144,73,0,0,109,217,249,213,113,6,0,0,0,121,247,
 31,0,0,0,0,22,224,126,167,0,0,0,0,152,100,1,194,56,0,0,0,112,222,246,
 205,69,0,0,104,221,54,10,87,246,36,0,231,88,0,0,0,191,121,21,255,252,252,253,
 254,255,153,21,255,55,0,0,0,0,0,0,232,113,0,0,0,0,0,0,106,237,78,12,
 43,144,73,0,0,109,217,249,213,113,6,0,0,184,168,12,255,84,0,0,0,0,0,0,
 0,0,0,0,0,0,0,0,0,0,0,0,0,112,222,246,205,69,0,0,104,221,54,10,
 87,246,36,0,231,88,0,0,0,191,121,21,255,252,252,253,254,255,153,21,255,55,0,0,
 0,0,0,0,232,113,0,0,0,0,0,0,106,237,78,12,43,144,73,0,0,109,217,249,
 213,113,6,1,184,149,0,0,0,0,0,21,228,59,0,0,0,0,0,65,211,6,0,0,
 0,0,0,0,0,0,0,64,255,255,248,0,0,0,0,0,72,248,0,0,0,0,0,72,
 248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,
 0,0,0,72,248,0,0,0,200,255,255,255,255,255,120,0,0,0,44,241,45,0,0,0,
 2,199,103,0,0,0,0,110,170,0,0,0,0,0,0,0,0,0,0,64,255,255,248,0,
 0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,
 0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,200,255,255,255,
 255,255,120,0,0,145,237,17,0,0,0,37,220,138,143,0,0,0,176,76,6,208,37,0,
 64,255,255,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,
 248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,
 0,200,255,255,255,255,255,120,0,164,188,0,248,104,0,0,0,0,0,0,0,0,0,0,
 0,0,0,0,0,64,255,255,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,
 0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,0,72,248,0,0,0,0,
 0,72,248,0,0,0,200,255,255,255,255,255,120,0,0,123,226,49,99,80,0,0,17,113,
 232,254,96,10,0,0,23,69,6,172,179,1,0,0,2,133,233,253,255,101,0,0,109,235,
 62,8,127,232,4,0,218,126,0,0,18,255,70,4,252,80,0,0,0,233,111,3,251,80,
 0,0,0,229,112,0,218,125,0,0,22,252,75,0,110,233,56,20,167,221,4,0,3,135,
 234,248,192,43,0,0,144,235,73,127,105,0,1,222,24,186,225,27,0,0,0,0,0,0,
 0,0,172,160,160,244,224,77,0,172,247,84,12,138,232,4,172,188,0,0,35,255,31,172,
 155,0,0,20,255,47,172,152,0,0,20,255,48,172,152,0,0,20,255,48,172,152,0,0,
 20,255,48,172,152,0,0,20,255,48,0,1,184,149,0,0,0,0,0,0,21,228,59,0,
 0,0,0,0,0,65,211,6,0,0,0,0,0,0,0,0,0,0,0,4,139,233,248,193,
 45,0,0,116,230,53,20,161,223,5,0,221,121,0,0,20,252,76,4,252,79,0,0,0,
 228,112,4,252,79,0,0,0,229,111,0,221,121,0,0,19,252,76,0,118,229,51,19,159,
 224,5,0,5,141,235,249,195,47,0,0,0,0,0,44,241,45,0,0,0,0,2,199,103,
 0,0,0,0,0,110,170,0,0,0,0,0,0,0,0,0,0,0,0,4,139,233,248,193,
 45,0,0,116,230,53,20,161,223,5,0,221,121,0,0,20,252,76,4,252,79,0,0,0,
 228,112,4,252,79,0,0,0,229,111,0,221,121,0,0,19,252,76,0,118,229,51,19,159,
 224,5,0,5,141,235,249,195,47,0,0,0,0,145,237,17,0,0,0,0,37,220,138,143,
 0,0,0,0,176,76,6,208,37,0,0,4,139,233,248,193,45,0,0,116,230,53,20,161,
 223,5,0,221,121,0,0,20,252,76,4,252,79,0,0,0,228,112,4,252,79,0,0,0,
 229,111,0,221,121,0,0,19,252,76,0,118,229,51,19,159,224,5,0,5,141,235,249,195,
 47,0,0,0,144,235,73,127,105,0,0,1,222,24,186,225,27,0,0,0,0,0,0,0,
 0,0,0,4,139,233,248,193,45,0,0,116,230,53,20,161,223,5,0,221,121,0,0,20,
 252,76,4,252,79,0,0,0,228,112,4,252,79,0,0,0,229,111,0,221,121,0,0,19,
 252,76,0,118,229,51,19,159,224,5,0,5,141,235,249,195,47,0,0,0,208,144,36,255,
 60,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,4,139,233,248,193,
 45,0,0,116,230,53,20,161,223,5,0,221,121,0,0,20,252,76,4,252,79,0,0,0,
 228,112,4,252,79,0,0,0,229,111,0,221,121,0,0,19,252,76,0,118,229,51,19,159,
 224,5,0,5,141,235,249,195,47,0,0,0,0,160,255,12,0,0,0,0,0,160,255,12,
 0,0,0,0,0,0,0,0,0,0,100,255,255,255,255,255,255,212,0,0,0,0,0,0,
 0,0,0,0,0,160,255,12,0,0,0,0,0,160,255,12,0,0,0,0,0,0,0,0,
 0,51,0,0,4,139,233,243,188,137,167,0,0,116,229,52,19,181,251,14,0,0,220,116,
 0,41,212,251,79,0,3,251,74,17,208,49,224,114,0,5,254,78,184,87,0,229,111,0,
 0,226,223,132,0,19,252,75,0,0,165,248,52,18,159,223,4,0,68,193,133,229,248,194,
 46,0,0,41,18,0,0,0,0,0,0,0,1,184,149,0,0,0,0,0,21,228,59,0,
 0,0,0,0,65,211,6,0,0,0,0,0,0,0,0,0,172,152,0,0,20,255,48,172,
 152,0,0,20,255,48,172,152,0,0,20,255,48,172,152,0,0,20,255,48,171,152,0,0,
 23,255,48,156,166,0,0,56,255,48,105,236,42,22,178,255,48,9,169,244,219,93,255,48,
 0,0,0,44,241,45,0,0,0,2,199,103,0,0,0,0,110,170,0,0,0,0,0,0,
 0,0,0,0,172,152,0,0,20,255,48,172,152,0,0,20,255,48,172,152,0,0,20,255,
 48,172,152,0,0,20,255,48,171,152,0,0,23,255,48,156,166,0,0,56,255,48,105,236,
 42,22,178,255,48,9,169,244,219,93,255,48,0,0,145,237,17,0,0,0,37,220,138,143,
 0,0,0,176,76,6,208,37,0,172,152,0,0,20,255,48,172,152,0,0,20,255,48,172,
 152,0,0,20,255,48,172,152,0,0,20,255,48,171,152,0,0,23,255,48,156,166,0,0,
 56,255,48,105,236,42,22,178,255,48,9,169,244,219,93,255,48,0,208,144,36,255,60,0,
 0,0,0,0,0,0,0,0,0,0,0,0,0,0,172,152,0,0,20,255,48,172,152,0,
 0,20,255,48,172,152,0,0,20,255,48,172,152,0,0,20,255,48,171,152,0,0,23,255,
 48,156,166,0,0,56,255,48,105,236,42,22,178,255,48,9,169,244,219,93,255,48,0,0,
 0,0,44,241,45,0,0,0,0,2,199,103,0,0,0,0,0,110,170,0,0,0,0,0,
 0,0,0,0,0,0,27,253,57,0,0,0,162,176,0,185,150,0,0,10,243,81,0,90,
 237,6,0,89,237,6,0,9,241,80,0,181,148,0,0,0,155,173,20,251,53,0,0,0,
 59,248,125,215,0,0,0,0,0,219,250,120,0,0,0,0,0,124,253,29,0,0,0,0,
 0,139,188,0,0,0,0,0,38,239,86,0,0,0,0,188,247,150,1,0,0,0,180,144,
 0,0,0,0,0,180,144,0,0,0,0,0,180,144,0,0,0,0,0,180,158,182,248,214,
 63,0,180,253,92,15,131,237,12,180,196,0,0,5,238,95,180,155,0,0,0,204,131,180,
 155,0,0,0,204,133,180,196,0,0,5,238,98,180,253,92,15,129,240,14,180,159,184,249,
 215,66,0,180,144,0,0,0,0,0,180,144,0,0,0,0,0,180,144,0,0,0,0,0,
 0,0,208,144,36,255,60,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,
 27,253,57,0,0,0,162,176,0,185,150,0,0,10,243,81,0,90,237,6,0,89,237,6,
 0,9,241,80,0,181,148,0,0,0,155,173,20,251,53,0,0,0,59,248,125,215,0,0,
 0,0,0,219,250,120,0,0,0,0,0,124,253,29,0,0,0,0,0,139,188,0,0,0,
 0,0,38,239,86,0,0,0,0,188,247,150,1,0,0,0,0,0,0,6,42,0,0,0,
 0,0,13,188,243,68,0,0,0,21,198,192,165,192,85,0,31,194,27,27,56,4,83,102,
 112,233,174,255,255,177,0,169,112,255,255,255,255,202,0,174,112,255,255,255,234,45,81,219,
 112,255,255,248,48,71,247,220,112,255,255,178,11,244,255,220,112,255,255,144,35,255,255,220,
 107,255,255,226,197,255,255,215,7,173,255,164,85,255,235,53,0,3,154,132,24,225,40,0,
 0,0,0,132,214,28,0,0,0,0,0,0,8,0,0,0,
 0};

VDataDef const VWebGlyph vWebFontGlyphs[257] = {
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0},
    {1, 0, 0, 0, 0, 8, 0},
    {1, 2, 10, 3, 10, 8, 0},
    {1, 5, 4, 2, 10, 8, 20},
    {1, 9, 10, 0, 10, 8, 40},
    {1, 7, 13, 1, 11, 8, 130},
    {1, 9, 10, 0, 10, 8, 221},
    {1, 9, 10, 0, 10, 8, 311},
    {1, 2, 4, 3, 10, 8, 401},
    {1, 5, 12, 2, 11, 8, 409},
    {1, 4, 12, 2, 11, 8, 469},
    {1, 7, 6, 1, 10, 8, 517},
    {1, 8, 7, 0, 8, 8, 559},
    {1, 4, 4, 2, 2, 8, 615},
    {1, 4, 1, 2, 4, 8, 631},
    {1, 3, 2, 3, 2, 8, 635},
    {1, 8, 12, 0, 10, 8, 641},
    {1, 8, 10, 0, 10, 8, 737},
    {1, 7, 10, 1, 10, 8, 817},
    {1, 7, 10, 1, 10, 8, 887},
    {1, 8, 10, 0, 10, 8, 957},
    {1, 8, 10, 0, 10, 8, 1037},
    {1, 8, 10, 0, 10, 8, 1117},
    {1, 8, 10, 0, 10, 8, 1197},
    {1, 8, 10, 0, 10, 8, 1277},
    {1, 8, 10, 0, 10, 8, 1357},
    {1, 8, 10, 0, 10, 8, 1437},
    {1, 3, 7, 3, 7, 8, 1517},
    {1, 4, 9, 2, 7, 8, 1538},
    {1, 8, 7, 0, 8, 8, 1574},
    {1, 8, 4, 0, 7, 8, 1630},
    {1, 8, 7, 0, 8, 8, 1662},
    {1, 7, 10, 1, 10, 8, 1718},
    {1, 9, 12, 0, 10, 8, 1788},
    {1, 9, 10, 0, 10, 8, 1896},
    {1, 7, 10, 1, 10, 8, 1986},
    {1, 8, 10, 0, 10, 8, 2056},
    {1, 8, 10, 0, 10, 8, 2136},
    {1, 7, 10, 1, 10, 8, 2216},
    {1, 7, 10, 1, 10, 8, 2286},
    {1, 8, 10, 0, 10, 8, 2356},
    {1, 8, 10, 0, 10, 8, 2436},
    {1, 7, 10, 1, 10, 8, 2516},
    {1, 7, 10, 0, 10, 8, 2586},
    {1, 9, 10, 0, 10, 8, 2656},
    {1, 7, 10, 1, 10, 8, 2746},
    {1, 8, 10, 0, 10, 8, 2816},
    {1, 8, 10, 0, 10, 8, 2896},
    {1, 8, 10, 0, 10, 8, 2976},
    {1, 7, 10, 1, 10, 8, 3056},
    {1, 8, 12, 0, 10, 8, 3126},
    {1, 9, 10, 0, 10, 8, 3222},
    {1, 8, 10, 0, 10, 8, 3312},
    {1, 9, 10, 0, 10, 8, 3392},
    {1, 7, 10, 1, 10, 8, 3482},
    {1, 9, 10, 0, 10, 8, 3552},
    {1, 9, 10, 0, 10, 8, 3642},
    {1, 9, 10, 0, 10, 8, 3732},
    {1, 9, 10, 0, 10, 8, 3822},
    {1, 7, 10, 1, 10, 8, 3912},
    {1, 4, 12, 3, 11, 8, 3982},
    {1, 8, 12, 0, 10, 8, 4030},
    {1, 4, 12, 2, 11, 8, 4126},
    {1, 8, 4, 0, 10, 8, 4174},
    {1, 9, 1, 0, -2, 8, 4206},
    {1, 5, 3, 1, 12, 8, 4215},
    {1, 8, 8, 0, 8, 8, 4230},
    {1, 7, 11, 1, 11, 8, 4294},
    {1, 7, 8, 1, 8, 8, 4371},
    {1, 8, 11, 0, 11, 8, 4427},
    {1, 8, 8, 0, 8, 8, 4515},
    {1, 7, 11, 1, 11, 8, 4579},
    {1, 8, 11, 0, 8, 8, 4656},
    {1, 7, 11, 1, 11, 8, 4744},
    {1, 7, 11, 1, 11, 8, 4821},
    {1, 5, 14, 1, 11, 8, 4898},
    {1, 8, 11, 1, 11, 8, 4968},
    {1, 7, 11, 1, 11, 8, 5056},
    {1, 8, 8, 0, 8, 8, 5133},
    {1, 7, 8, 1, 8, 8, 5197},
    {1, 8, 8, 0, 8, 8, 5253},
    {1, 7, 11, 1, 8, 8, 5317},
    {1, 8, 11, 0, 8, 8, 5394},
    {1, 6, 8, 2, 8, 8, 5482},
    {1, 7, 8, 1, 8, 8, 5530},
    {1, 8, 10, 0, 10, 8, 5586},
    {1, 7, 8, 1, 8, 8, 5666},
    {1, 8, 8, 0, 8, 8, 5722},
    {1, 9, 8, 0, 8, 8, 5786},
    {1, 8, 8, 0, 8, 8, 5858},
    {1, 8, 11, 0, 8, 8, 5922},
    {1, 7, 8, 1, 8, 8, 6010},
    {1, 6, 13, 1, 11, 8, 6066},
    {1, 2, 14, 3, 11, 8, 6144},
    {1, 6, 13, 1, 11, 8, 6172},
    {1, 8, 2, 0, 5, 8, 6250},
    {0, 0, 0, 0, 0, 0, 0},
    {1, 8, 12, 0, 10, 8, 6266},
    {1, 8, 12, 0, 10, 8, 6362},
    {1, 8, 12, 0, 10, 8, 6458},
    {1, 8, 12, 0, 10, 8, 6554},
    {1, 8, 12, 0, 10, 8, 6650},
    {1, 8, 12, 0, 10, 8, 6746},
    {1, 8, 12, 0, 10, 8, 6842},
    {1, 8, 12, 0, 10, 8, 6938},
    {1, 8, 12, 0, 10, 8, 7034},
    {1, 8, 12, 0, 10, 8, 7130},
    {1, 8, 12, 0, 10, 8, 7226},
    {1, 8, 12, 0, 10, 8, 7322},
    {1, 8, 12, 0, 10, 8, 7418},
    {1, 8, 12, 0, 10, 8, 7514},
    {1, 8, 12, 0, 10, 8, 7610},
    {1, 8, 12, 0, 10, 8, 7706},
    {1, 8, 12, 0, 10, 8, 7802},
    {1, 8, 12, 0, 10, 8, 7898},
    {1, 8, 12, 0, 10, 8, 7994},
    {1, 8, 12, 0, 10, 8, 8090},
    {1, 8, 12, 0, 10, 8, 8186},
    {1, 8, 12, 0, 10, 8, 8282},
    {1, 8, 12, 0, 10, 8, 8378},
    {1, 8, 12, 0, 10, 8, 8474},
    {1, 8, 12, 0, 10, 8, 8570},
    {1, 8, 12, 0, 10, 8, 8666},
    {1, 8, 12, 0, 10, 8, 8762},
    {1, 8, 12, 0, 10, 8, 8858},
    {1, 8, 12, 0, 10, 8, 8954},
    {1, 8, 12, 0, 10, 8, 9050},
    {1, 8, 12, 0, 10, 8, 9146},
    {1, 8, 12, 0, 10, 8, 9242},
    {1, 0, 0, 0, 0, 8, 9338},
    {1, 2, 10, 3, 8, 8, 9338},
    {1, 7, 12, 1, 10, 8, 9358},
    {1, 8, 10, 0, 10, 8, 9442},
    {1, 7, 7, 1, 8, 8, 9522},
    {1, 9, 10, 0, 10, 8, 9571},
    {1, 2, 12, 3, 10, 8, 9661},
    {1, 7, 11, 1, 10, 8, 9685},
    {1, 5, 1, 2, 11, 8, 9762},
    {1, 9, 8, 0, 9, 8, 9767},
    {1, 6, 8, 1, 10, 8, 9839},
    {1, 8, 6, 0, 7, 8, 9887},
    {1, 8, 3, 0, 6, 8, 9935},
    {1, 4, 1, 2, 4, 8, 9959},
    {1, 9, 8, 0, 9, 8, 9963},
    {1, 5, 1, 2, 10, 8, 10035},
    {1, 5, 4, 2, 10, 8, 10040},
    {1, 8, 8, 0, 8, 8, 10060},
    {1, 5, 6, 2, 10, 8, 10124},
    {1, 5, 6, 2, 10, 8, 10154},
    {1, 4, 3, 3, 12, 8, 10184},
    {1, 8, 11, 1, 8, 8, 10196},
    {1, 8, 11, 0, 10, 8, 10284},
    {1, 3, 2, 3, 6, 8, 10372},
    {1, 4, 3, 2, 0, 8, 10378},
    {1, 5, 6, 2, 10, 8, 10390},
    {1, 6, 8, 1, 10, 8, 10420},
    {1, 7, 6, 1, 7, 8, 10468},
    {1, 8, 13, 0, 11, 8, 10510},
    {1, 8, 13, 0, 11, 8, 10614},
    {1, 8, 13, 0, 11, 8, 10718},
    {1, 6, 11, 1, 8, 8, 10822},
    {1, 9, 14, 0, 14, 8, 10888},
    {1, 9, 14, 0, 14, 8, 11014},
    {1, 9, 14, 0, 14, 8, 11140},
    {1, 9, 14, 0, 14, 8, 11266},
    {1, 9, 13, 0, 13, 8, 11392},
    {1, 9, 13, 0, 13, 8, 11509},
    {1, 9, 10, 0, 10, 8, 11626},
    {1, 8, 13, 0, 10, 8, 11716},
    {1, 7, 14, 1, 14, 8, 11820},
    {1, 7, 14, 1, 14, 8, 11918},
    {1, 7, 14, 1, 14, 8, 12016},
    {1, 7, 13, 1, 13, 8, 12114},
    {1, 7, 14, 1, 14, 8, 12205},
    {1, 7, 14, 1, 14, 8, 12303},
    {1, 7, 14, 1, 14, 8, 12401},
    {1, 7, 13, 1, 13, 8, 12499},
    {1, 8, 10, 0, 10, 8, 12590},
    {1, 8, 14, 0, 14, 8, 12670},
    {1, 8, 14, 0, 14, 8, 12782},
    {1, 8, 14, 0, 14, 8, 12894},
    {1, 8, 14, 0, 14, 8, 13006},
    {1, 8, 14, 0, 14, 8, 13118},
    {1, 8, 13, 0, 13, 8, 13230},
    {1, 7, 6, 1, 8, 8, 13334},
    {1, 9, 12, 0, 11, 8, 13376},
    {1, 7, 14, 1, 14, 8, 13484},
    {1, 7, 14, 1, 14, 8, 13582},
    {1, 7, 14, 1, 14, 8, 13680},
    {1, 7, 13, 1, 13, 8, 13778},
    {1, 9, 14, 0, 14, 8, 13869},
    {1, 7, 10, 1, 10, 8, 13995},
    {1, 7, 11, 1, 11, 8, 14065},
    {1, 8, 12, 0, 12, 8, 14142},
    {1, 8, 12, 0, 12, 8, 14238},
    {1, 8, 11, 0, 11, 8, 14334},
    {1, 8, 11, 0, 11, 8, 14422},
    {1, 8, 11, 0, 11, 8, 14510},
    {1, 8, 13, 0, 13, 8, 14598},
    {1, 9, 8, 0, 8, 8, 14702},
    {1, 7, 11, 1, 8, 8, 14774},
    {1, 8, 12, 0, 12, 8, 14851},
    {1, 8, 12, 0, 12, 8, 14947},
    {1, 8, 11, 0, 11, 8, 15043},
    {1, 8, 11, 0, 11, 8, 15131},
    {1, 7, 12, 1, 12, 8, 15219},
    {1, 7, 12, 1, 12, 8, 15303},
    {1, 7, 11, 1, 11, 8, 15387},
    {1, 7, 11, 1, 11, 8, 15464},
    {1, 8, 11, 0, 11, 8, 15541},
    {1, 7, 11, 1, 11, 8, 15629},
    {1, 8, 12, 0, 12, 8, 15706},
    {1, 8, 12, 0, 12, 8, 15802},
    {1, 8, 11, 0, 11, 8, 15898},
    {1, 8, 11, 0, 11, 8, 15986},
    {1, 8, 11, 0, 11, 8, 16074},
    {1, 8, 7, 0, 8, 8, 16162},
    {1, 9, 10, 0, 9, 8, 16218},
    {1, 7, 12, 1, 12, 8, 16308},
    {1, 7, 12, 1, 12, 8, 16392},
    {1, 7, 11, 1, 11, 8, 16476},
    {1, 7, 11, 1, 11, 8, 16553},
    {1, 8, 15, 0, 12, 8, 16630},
    {1, 7, 14, 1, 11, 8, 16750},
    {1, 8, 14, 0, 11, 8, 16848},
    {1, 8, 15, 0, 13, 8, 16960},
};
#endif
/**** End file runtime/platform/font_web_glyphs.c ****/
/**** Begin file runtime/platform/font_web.c ****/
/* The web build's font: the glyphs that tools/webfont rendered from the
 * native build's font, so text in the page has the desktop's pixels.
 * Characters past Latin-1 draw as U+FFFD. */
#if defined(VGraph_Web)
/* runtime/platform/font.h is already included above */
/* runtime/platform/font_web.h is already included above */

VApi int vPlatFontOpen(int32_t *ascent) {
  *ascent = vWebFontAscent;
  return 0;
}

VApi int vPlatFontGlyph(uint32_t ch, VPlatGlyph *g) {
  const VWebGlyph *w = &vWebFontGlyphs[ch < 256 ? ch : 256];
  if (!w->ok) return -1;
  *g = (VPlatGlyph){vWebFontCoverage + w->at, w->width, w->rows, w->width,
                    w->left,                  w->top,   w->advance};
  return 0;
}

#endif
/**** End file runtime/platform/font_web.c ****/
/**** Begin file runtime/text.c ****/
/* Text in a window: characters from the platform's font, placed along a
 * baseline and combined into the framebuffer under the drawing mode. */
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* runtime/platform/font.h is already included above */
/* runtime/vesk.h is already included above */

/* Rendered Latin-1 characters, kept for the life of the process: a program
 * draws the same few again on every frame. */
static struct {
  pthread_mutex_t lock;
  unsigned char tried[256];
  int ok[256];
  VPlatGlyph glyph[256];
} vesk__textCache = {PTHREAD_MUTEX_INITIALIZER, {0}, {0}, {{0}}};

/* The glyph of ch, from the cache where it can be kept; called locked. */
VLocal int vesk__textGlyph(uint32_t ch, VPlatGlyph *g) {
  if (ch >= 256) return vPlatFontGlyph(ch, g);
  if (!vesk__textCache.tried[ch]) {
    vesk__textCache.tried[ch] = 1;
    VPlatGlyph r;
    if (vPlatFontGlyph(ch, &r) == 0) {
      size_t bytes = (size_t)r.width * (size_t)r.rows;
      unsigned char *copy = malloc(bytes ? bytes : 1);
      if (copy) {
        for (int32_t row = 0; row < r.rows; row++)
          memcpy(copy + (size_t)row * (size_t)r.width, r.coverage + (size_t)row * (size_t)r.pitch,
                 (size_t)r.width);
        r.coverage = copy;
        r.pitch = r.width;
        vesk__textCache.glyph[ch] = r;
        vesk__textCache.ok[ch] = 1;
      }
    }
  }
  *g = vesk__textCache.glyph[ch];
  return vesk__textCache.ok[ch] ? 0 : -1;
}

/* One character of s (UTF-8), advancing s; U+FFFD for a malformed one. */
VLocal uint32_t vesk__textNext(const unsigned char **s) {
  const unsigned char *p = *s;
  uint32_t ch = *p++;
  int more = ch < 0x80 ? 0 : ch < 0xC2 ? -1 : ch < 0xE0 ? 1 : ch < 0xF0 ? 2 : ch < 0xF5 ? 3 : -1;
  if (more > 0) ch &= 0x7Fu >> (more + 1);
  for (; more > 0; more--, p++) {
    if ((*p & 0xC0) != 0x80) break; /* a zero byte ends it here too */
    ch = ch << 6 | (*p & 0x3Fu);
  }
  *s = p;
  return more ? 0xFFFD : ch;
}

VLocal uint32_t vesk__textBlend(uint32_t d, uint32_t c, uint32_t a) {
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    uint32_t dc = d >> shift & 255, cc = c >> shift & 255;
    out |= ((dc * (255 - a) + cc * a + 127) / 255) << shift;
  }
  return out;
}

/* In mode set the coverage blends the colour over the picture; the other
 * modes combine the colour into the pixels covered at least half, so that
 * xor drawn twice gives the picture back. */
VLocal void vesk__textBlit(VWin *win, int64_t x0, int64_t y0, const VPlatGlyph *g, uint32_t c) {
  for (int32_t row = 0; row < g->rows; row++) {
    int64_t y = y0 + row;
    if (y < 0 || y >= win->height) continue;
    uint32_t *line = win->pixels + (size_t)y * (size_t)win->width;
    const unsigned char *cover = g->coverage + (size_t)row * (size_t)g->pitch;
    for (int32_t col = 0; col < g->width; col++) {
      int64_t x = x0 + col;
      uint32_t a = cover[col];
      if (!a || x < 0 || x >= win->width) continue;
      if (win->mode == VWinMode_Set)
        line[x] = vesk__textBlend(line[x], c, a);
      else if (a >= 128)
        plotPixel(win, (int32_t)x, (int32_t)y, (int32_t)c);
    }
  }
}

VApi int32_t vDrawText(VWin *win, int32_t x, int32_t y, const char *text, int32_t c) {
  int32_t ascent;
  if (!win || !text || vPlatFontOpen(&ascent) != 0) return 0;
  c = resolveColour(win, c);
  int64_t left = scaleCoord(win, x), pen = left, baseline = (int64_t)scaleCoord(win, y) + ascent;
  int64_t widest = 0;
  pthread_mutex_lock(&vesk__textCache.lock);
  for (const unsigned char *s = (const unsigned char *)text; *s;) {
    uint32_t ch = vesk__textNext(&s);
    if (ch == '\n') {
      if (pen - left > widest) widest = pen - left;
      pen = left;
      baseline += VTextLine;
      continue;
    }
    VPlatGlyph g;
    if (ch < 32 || ch == 127 || vesk__textGlyph(ch, &g) != 0) continue;
    if (c >= 0) vesk__textBlit(win, pen + g.left, baseline - g.top, &g, (uint32_t)c);
    pen += g.advance;
  }
  pthread_mutex_unlock(&vesk__textCache.lock);
  if (pen - left > widest) widest = pen - left;
  if (!(win->drawFlags & VDraw_Pixels)) widest = (widest + 15) / 16;
  return widest > INT32_MAX ? INT32_MAX : (int32_t)widest;
}

VApi int32_t vDrawNum(VWin *win, int32_t x, int32_t y, int32_t n, int32_t c) {
  char digits[12]; /* "-2147483648" and its end */
  snprintf(digits, sizeof digits, "%ld", (long)n);
  return vDrawText(win, x, y, digits, c);
}
/**** End file runtime/text.c ****/
/**** Begin file runtime/platform/image.h ****/
/* Image files of the platform layer: a file's bytes, read whole, and a PNG
 * decoded from them. */
#ifndef VESK_PLATFORM_IMAGE_H
#define VESK_PLATFORM_IMAGE_H

#include <stddef.h>
#include <stdint.h>

/* runtime/vesk.h is already included above */

/* Files larger than this are refused before they are read. */
enum { VImageFileMax = 256 * 1024 * 1024 };

/* Reads the regular file at path whole into a block of the heap (free it
 * with free). 0 on success; -1 with the reason in why (a directory, a FIFO
 * or a device is refused without waiting for it). */
VApi int vPlatImageRead(const char *path, unsigned char **data, size_t *size, char *why,
                        size_t whySize);

/* Decodes a PNG of img->width x img->height pixels (its header says so)
 * into img->pixels as 0xAARRGGBB, alpha not premultiplied. 0 on success;
 * -1 with the reason in why. */
VApi int vPlatImageDecode(const unsigned char *data, size_t size, VImage *img, char *why,
                          size_t whySize);

#endif
/**** End file runtime/platform/image.h ****/
/**** Begin file runtime/platform/image_file.c ****/
/* Image files read whole: a regular file only (see regular_file.h), so that
 * a FIFO or a device named as a picture is refused instead of waited on. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L
#endif
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

/* runtime/platform/image.h is already included above */
/* runtime/platform/regular_file.h is already included above */

VApi int vPlatImageRead(const char *path, unsigned char **data, size_t *size, char *why,
                        size_t whySize) {
  int64_t length = 0;
  int err = 0;
  FILE *f = vPlatOpenRegular(path, &length, &err);
  const char *refusal = NULL;
  struct stat st;
  if (!f)
    refusal = err ? strerror(err)
              : stat(path, &st) == 0 && S_ISDIR(st.st_mode) ? "it is a folder"
                                                            : VPlatNotRegular;
  else if (length > VImageFileMax)
    refusal = "it is larger than 256 MiB";
  unsigned char *block = refusal ? NULL : malloc(length ? (size_t)length : 1);
  if (!refusal && !block) refusal = "no memory for it";
  /* A file that shrank meanwhile is read as far as it goes. */
  size_t got = block ? fread(block, 1, (size_t)length, f) : 0;
  if (block && ferror(f)) refusal = strerror(errno);
  if (f) fclose(f);
  if (refusal) {
    free(block);
    snprintf(why, whySize, "%s", refusal);
    return -1;
  }
  *data = block;
  *size = got;
  return 0;
}
/**** End file runtime/platform/image_file.c ****/
/**** Begin file runtime/platform/image_png.c ****/
/* PNG pictures decoded with libpng from bytes in memory: every colour type
 * and depth is expanded to 8-bit RGBA, a tRNS chunk to alpha. */
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* runtime/platform/image.h is already included above */

typedef struct vesk__PngSource {
  const unsigned char *data;
  size_t size, at;
  char message[128]; /* libpng's reason for stopping */
} vesk__PngSource;

VLocal void vesk__pngRead(png_structp png, png_bytep out, png_size_t n) {
  vesk__PngSource *src = png_get_io_ptr(png);
  if (n > src->size - src->at) png_error(png, "truncated");
  memcpy(out, src->data + src->at, n);
  src->at += n;
}

VLocal void vesk__pngError(png_structp png, png_const_charp message) {
  vesk__PngSource *src = png_get_error_ptr(png);
  snprintf(src->message, sizeof src->message, "%s", message);
  png_longjmp(png, 1);
}

VLocal void vesk__pngWarning(png_structp png, png_const_charp message) {
  (void)png;
  (void)message;
}

VApi int vPlatImageDecode(const unsigned char *data, size_t size, VImage *img, char *why,
                          size_t whySize) {
  vesk__PngSource src = {data, size, 0, ""};
  png_bytep *rows = malloc((size_t)img->height * sizeof *rows);
  png_structp png =
      rows ? png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, vesk__pngError, vesk__pngWarning)
           : NULL;
  png_infop info = png ? png_create_info_struct(png) : NULL;
  if (!info) {
    png_destroy_read_struct(&png, &info, NULL);
    free(rows);
    snprintf(why, whySize, "no memory for it");
    return -1;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, NULL);
    free(rows);
    if (strcmp(src.message, "truncated") == 0)
      snprintf(why, whySize, "it is truncated");
    else
      snprintf(why, whySize, "it is corrupt: %s", src.message);
    return -1;
  }
  png_set_read_fn(png, &src, vesk__pngRead);
  png_set_user_limits(png, VWinSideMax, VWinSideMax);
  png_read_info(png, info);
  if (png_get_image_width(png, info) != (png_uint_32)img->width ||
      png_get_image_height(png, info) != (png_uint_32)img->height)
    png_error(png, "its header changed");
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != (size_t)img->width * 4) png_error(png, "unexpected row size");
  unsigned char *bytes = (unsigned char *)img->pixels;
  for (int32_t y = 0; y < img->height; y++) rows[y] = bytes + (size_t)y * (size_t)img->width * 4;
  png_read_image(png, rows);
  png_read_end(png, NULL);
  png_destroy_read_struct(&png, &info, NULL);
  free(rows);
  /* RGBA bytes to 0xAARRGGBB words, in place */
  for (size_t i = 0, n = (size_t)img->width * (size_t)img->height; i < n; i++) {
    const unsigned char *p = bytes + 4 * i;
    img->pixels[i] = (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
  }
  return 0;
}
/**** End file runtime/platform/image_png.c ****/
/**** Begin file runtime/platform/image_web.c ****/
/* PNG pictures in the web build, which has no libpng: decoded by the
 * stb_image that Emscripten carries, from bytes in memory, to RGBA. */
#if defined(VGraph_Web)
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_SIMD
#include <stb_image.h>

/* runtime/platform/image.h is already included above */

VApi int vPlatImageDecode(const unsigned char *data, size_t size, VImage *img, char *why,
                          size_t whySize) {
  int w, h, channels;
  unsigned char *rgba = size > (size_t)INT32_MAX
                            ? NULL
                            : stbi_load_from_memory(data, (int)size, &w, &h, &channels, 4);
  if (!rgba) {
    const char *reason = stbi_failure_reason();
    snprintf(why, whySize, "it is corrupt: %s", reason ? reason : "unreadable");
    return -1;
  }
  if (w != img->width || h != img->height) {
    stbi_image_free(rgba);
    snprintf(why, whySize, "it is corrupt: its header changed");
    return -1;
  }
  for (size_t i = 0, n = (size_t)w * (size_t)h; i < n; i++) {
    const unsigned char *p = rgba + 4 * i;
    img->pixels[i] = (uint32_t)p[3] << 24 | (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
  }
  stbi_image_free(rgba);
  return 0;
}

#endif
/**** End file runtime/platform/image_web.c ****/
/**** Begin file runtime/image.c ****/
/* Pictures from PNG files: loading (the header checked here, the pixels
 * decoded by the platform) and drawing into a window with alpha blending,
 * clipped to the picture and to the framebuffer. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* runtime/platform/image.h is already included above */
/* runtime/vesk.h is already included above */

/* The size in a PNG's header, after its signature and the IHDR chunk's
 * length and name; -1 with the reason when the bytes are no PNG or the
 * size is none a window could show. */
VLocal int vesk__imageHeader(const unsigned char *data, size_t size, int32_t *w, int32_t *h,
                             char *why, size_t whySize) {
  static const unsigned char signature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};
  if (size < 8 || memcmp(data, signature, 8) != 0) {
    snprintf(why, whySize, "it is no PNG file");
    return -1;
  }
  if (size < 33) {
    snprintf(why, whySize, "it is truncated");
    return -1;
  }
  if (memcmp(data + 12, "IHDR", 4) != 0) {
    snprintf(why, whySize, "it is corrupt: no header chunk");
    return -1;
  }
  uint32_t width = (uint32_t)data[16] << 24 | (uint32_t)data[17] << 16 | (uint32_t)data[18] << 8 |
                   data[19];
  uint32_t height = (uint32_t)data[20] << 24 | (uint32_t)data[21] << 16 |
                    (uint32_t)data[22] << 8 | data[23];
  if (width == 0 || height == 0) {
    snprintf(why, whySize, "it has no pixels (%u x %u)", (unsigned)width, (unsigned)height);
    return -1;
  }
  if (width > VWinSideMax || height > VWinSideMax ||
      !winSizeFits((int32_t)width, (int32_t)height)) {
    snprintf(why, whySize, "it is %u x %u pixels, more than a window holds", (unsigned)width,
             (unsigned)height);
    return -1;
  }
  *w = (int32_t)width;
  *h = (int32_t)height;
  return 0;
}

VApi VImage *imageLoad(VComArg *owner, const char *path, char *why, size_t whySize) {
  unsigned char *data = NULL;
  size_t size = 0;
  VImage *img = NULL;
  int32_t w, h;
  if (!owner || !path) {
    snprintf(why, whySize, "no file named");
    return NULL;
  }
  if (vPlatImageRead(path, &data, &size, why, whySize) != 0) return NULL;
  if (vesk__imageHeader(data, size, &w, &h, why, whySize) == 0) {
    size_t bytes = (size_t)w * (size_t)h * sizeof(uint32_t);
    img = memAlloc(owner->mem, sizeof *img);
    uint32_t *pixels = img ? memAlloc(owner->mem, bytes) : NULL;
    if (!pixels) {
      if (img) memFree(owner->mem, sizeof *img, img);
      img = NULL;
      snprintf(why, whySize, "no memory for its %d x %d pixels", (int)w, (int)h);
    } else {
      *img = (VImage){w, h, pixels};
      if (vPlatImageDecode(data, size, img, why, whySize) != 0) {
        memFree(owner->mem, bytes, pixels);
        memFree(owner->mem, sizeof *img, img);
        img = NULL;
      }
    }
  }
  free(data);
  return img;
}

VApi void imageFree(VComArg *owner, VImage *img) {
  if (!owner || !img) return;
  memFree(owner->mem, (size_t)img->width * (size_t)img->height * sizeof(uint32_t), img->pixels);
  memFree(owner->mem, sizeof *img, img);
}

VApi VImage *vLoadImage(const char *path) {
  char why[200];
  VImage *img = imageLoad(vMainArg, path, why, sizeof why);
  if (!img) {
    printf("runtime error : vLoadImage: cannot load \"%s\": %s\n", path ? path : "", why);
    fflush(stdout);
    exit(1);
  }
  return img;
}

VApi int32_t vImageW(const VImage *img) {
  return img ? img->width : -1;
}

VApi int32_t vImageH(const VImage *img) {
  return img ? img->height : -1;
}

/* One picture pixel s (0xAARRGGBB) onto d: blended under mode set, and
 * under the other modes combined where it is at least half opaque. */
static inline uint32_t vesk__imageOnto(uint32_t d, uint32_t s, unsigned mode) {
  uint32_t a = s >> 24, c = s & 0xFFFFFF;
  if (mode != VWinMode_Set) {
    if (a < 128) return d;
    return mode == VWinMode_Or ? d | c : mode == VWinMode_And ? d & c : mode == VWinMode_Xor ? d ^ c : d;
  }
  if (a == 255) return c;
  if (a == 0) return d;
  uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8)
    out |= (((d >> shift & 255) * (255 - a) + (c >> shift & 255) * a + 127) / 255) << shift;
  return out;
}

VApi void vDrawImagePart(VWin *win, const VImage *img, int32_t sx, int32_t sy, int32_t w,
                         int32_t h, int32_t x, int32_t y) {
  if (!win || !img || w <= 0 || h <= 0) return;
  int64_t x0 = sx, y0 = sy, x1 = (int64_t)sx + w, y1 = (int64_t)sy + h;
  int64_t dx = scaleCoord(win, x), dy = scaleCoord(win, y);
  /* the part inside the picture, its destination moving with its start */
  if (x0 < 0) dx -= x0, x0 = 0;
  if (y0 < 0) dy -= y0, y0 = 0;
  if (x1 > img->width) x1 = img->width;
  if (y1 > img->height) y1 = img->height;
  /* then inside the framebuffer */
  if (dx < 0) x0 -= dx, dx = 0;
  if (dy < 0) y0 -= dy, dy = 0;
  if (x1 - x0 > win->width - dx) x1 = x0 + win->width - dx;
  if (y1 - y0 > win->height - dy) y1 = y0 + win->height - dy;
  if (x0 >= x1 || y0 >= y1) return;
  for (int64_t r = y0; r < y1; r++) {
    const uint32_t *src = img->pixels + (size_t)r * (size_t)img->width + (size_t)x0;
    uint32_t *dst = win->pixels + (size_t)(dy + r - y0) * (size_t)win->width + (size_t)dx;
    for (int64_t k = 0; k < x1 - x0; k++) dst[k] = vesk__imageOnto(dst[k], src[k], win->mode);
  }
}

VApi void vDrawImage(VWin *win, const VImage *img, int32_t x, int32_t y) {
  if (img) vDrawImagePart(win, img, 0, 0, img->width, img->height, x, y);
}
/**** End file runtime/image.c ****/
/**** Begin file runtime/platform/midi.h ****/
/* MIDI output of the platform layer, for the tone-string player.
 *
 * vPlatMidiOpen picks a backend from VESK_MIDI: "alsa" (the ALSA sequencer,
 * connected to a synthesizer port), "fluidsynth" (an in-process software
 * synthesizer, playing live on the first audio driver that starts:
 * PulseAudio, PipeWire, ALSA, JACK, or the one VESK_AUDIO names),
 * "smf:PATH" (a Standard MIDI File), "wav:PATH" (the software synthesizer
 * rendered into a WAV file), "none", or "auto" (the default: alsa when a
 * synthesizer port exists, else fluidsynth when it can play, else none). An
 * output that cannot start falls back to none: the player keeps its timing,
 * silently, and one line on standard error says why (once per process; for
 * auto only when nothing at all can play). The audio libraries are loaded
 * at run time.
 *
 * The file backends see time only through vPlatMidiPass, so a file holds
 * the player's planned timeline and is the same on every run.
 */
#ifndef VESK_PLATFORM_MIDI_H
#define VESK_PLATFORM_MIDI_H

#include <stdint.h>
#include <stdio.h>

/* runtime/vesk.h is already included above */

#ifdef __cplusplus
extern "C" {
#endif

struct VPlatMidi;

/* A backend's operations; each backend's state starts with struct VPlatMidi. */
typedef struct VPlatMidiOps {
  void (*send)(struct VPlatMidi *m, uint32_t msg);
  void (*pass)(struct VPlatMidi *m, int32_t ms); /* planned time moves on */
  void (*flush)(struct VPlatMidi *m);
  /* After the note-offs of vPlatMidiAllNotesOff: whatever the backend can
   * do besides, such as all-notes-off on every channel of a device. */
  void (*allNotesOff)(struct VPlatMidi *m);
  void (*drain)(struct VPlatMidi *m);
  void (*close)(struct VPlatMidi *m);
  /* Waits until the output is ready for planned time to move on by ms, or
   * until early() says to stop; returns how far it may move (0 to ms).
   * Null: the wall clock (vPlatMidiWait). */
  int32_t (*wait)(struct VPlatMidi *m, int32_t ms, int (*early)(void));
} VPlatMidiOps;

struct VPlatMidi {
  const VPlatMidiOps *ops;
  /* Note-ons sent without their note-off yet, per channel and key, kept by
   * vPlatMidiSend for vPlatMidiAllNotesOff. */
  uint8_t sounding[16][128];
};

/* Opens the output chosen by VESK_MIDI. Never null: the fallback is the
 * silent backend. */
VApi struct VPlatMidi *vPlatMidiOpen(void);

/* Sends one short message at once: status in the low byte, then the data
 * bytes. Status bytes 0xC0 to 0xDF carry one data byte, the others two. */
VApi void vPlatMidiSend(struct VPlatMidi *m, uint32_t msg);

/* Waits until the planned clock may move on by ms, or until early() (called
 * every few milliseconds) says to stop, and returns how far it may move:
 * ms, or the part of it that has passed when it stopped early. The wall
 * clock paces it, or the audio stream of a live output, so that music does
 * not run ahead of a stream that starts late. Does not move the clock:
 * vPlatMidiPass does. */
VApi int32_t vPlatMidiWait(struct VPlatMidi *m, int32_t ms, int (*early)(void));

/* Moves the backend's planned clock on by ms, at once. */
VApi void vPlatMidiPass(struct VPlatMidi *m, int32_t ms);

/* Delivers what has been sent so far: a file backend leaves a complete
 * file behind, so the process may end at any time after this. */
VApi void vPlatMidiFlush(struct VPlatMidi *m);

/* Releases every sounding note on every channel of this output, at once:
 * each note-on that has had no note-off gets one (so a file output holds
 * the note-offs too), then the backend sends all-notes-off on the 16
 * channels (a synthesizer on the sequencer, the software synthesizer). Notes
 * that were released before ring out their release as usual. Safe at any
 * moment and any number of times; the output stays open.
 *
 * Called wherever music stops before its note-offs came: a player that is
 * closed, a run that stops early (an error, an interrupt), the process end. */
VApi void vPlatMidiAllNotesOff(struct VPlatMidi *m);

/* Waits until the notes released last have rung out of a live output (at
 * most about a second), so that the process can end without cutting them
 * off; returns at once for the other outputs. */
VApi void vPlatMidiDrain(struct VPlatMidi *m);

/* Releases the output; m must not be used afterwards. */
VApi void vPlatMidiClose(struct VPlatMidi *m);

/* For the file outputs: path created (or emptied) with fopen's mode, and
 * *copy a copy of its name to free; null, with a line on standard error
 * (once per process), when it cannot be written. */
VApi FILE *vMidiFileCreate(const char *path, const char *mode, char **copy);

/* The backends' openers, for vPlatMidiOpen; each returns null when its
 * output cannot start. The file outputs say why on standard error; the
 * others leave that to vPlatMidiOpen (alsa says why in *why, the
 * software synthesizer's opener is in midi_synth.h). */
VApi struct VPlatMidi *vMidiNoneOpen(void);
VApi struct VPlatMidi *vMidiSmfOpen(const char *path);
VApi struct VPlatMidi *vMidiWavOpen(const char *path);
VApi struct VPlatMidi *vMidiAlsaOpen(const char **why);
#if defined(VGraph_Web)
VApi struct VPlatMidi *vMidiWebOpen(void);
#endif

/* Channel messages: 0xC0 to 0xDF carry one data byte. */
static inline int vMidiMsgLen(uint32_t msg) {
  unsigned status = msg & 0xF0;
  return status == 0xC0 || status == 0xD0 ? 2 : 3;
}

#ifdef __cplusplus
}
#endif

#endif
/**** End file runtime/platform/midi.h ****/
/**** Begin file runtime/platform/midi_synth.h ****/
/* The software synthesizer (FluidSynth, loaded at run time) with a General
 * MIDI soundfont: VESK_SOUNDFONT, else Debian's default. The library's own
 * messages, and those of the libraries behind it, are kept off the console. */
#ifndef VESK_PLATFORM_MIDI_SYNTH_H
#define VESK_PLATFORM_MIDI_SYNTH_H

#include <stdint.h>

/* runtime/platform/midi.h is already included above */

enum { VSynthRate = 44100 };

typedef struct VSynth VSynth;

/* Why vSynthNew gave no synthesizer. */
typedef enum VSynthFault {
  VSynthFine,
  VSynthNoLibrary, /* libfluidsynth is not installed */
  VSynthNoFont,    /* the soundfont is missing or is none; already reported */
  VSynthNoAudio    /* no audio driver started */
} VSynthFault;

/* A synthesizer at VSynthRate frames per second with the soundfont loaded,
 * playing live when `audio` is set: on the audio driver VESK_AUDIO names,
 * else on the first of vSynthDrivers that starts. Null when the library,
 * the soundfont or every audio driver is missing, with *fault saying which.
 * A soundfont that cannot be read or is no soundfont gets its line on
 * standard error here (once per process); the other faults are the
 * caller's to report. */
VApi VSynth *vSynthNew(int audio, VSynthFault *fault);

/* The audio drivers tried, as "pulseaudio, pipewire, alsa, jack", or the
 * one that VESK_AUDIO names. */
VApi const char *vSynthDrivers(void);

/* The file name of the library, for messages. */
#define VSynthLibrary "libfluidsynth.so.3"

/* The fluidsynth output: the synthesizer playing live; null, with *fault,
 * when it cannot start. */
VApi struct VPlatMidi *vMidiSynthOpen(VSynthFault *fault);

/* Hands one short message to the synthesizer. */
VApi void vSynthSend(VSynth *s, uint32_t msg);

/* Hands msg to the live driver's thread for the given frame of its stream
 * (or the next frame it renders, if that one has passed); returns the frame
 * it was queued for. */
VApi int64_t vSynthSendAt(VSynth *s, int64_t frame, uint32_t msg);

/* Frames the live driver has rendered so far; *queued (when not null) gets
 * the number of messages still waiting for their frame. */
VApi int64_t vSynthRendered(VSynth *s, int *queued);

/* The live driver's stream position without its bursts: the frame where
 * its last call began, moved on by the time since then (at most to the
 * frames rendered). A driver renders a period at once, so this tracks the
 * sound that is heard more closely than the frames rendered do. */
VApi int64_t vSynthPlayhead(VSynth *s);

/* All-notes-off on every channel: the notes go into their release. */
VApi void vSynthAllNotesOff(VSynth *s);

/* Renders frames of 16-bit stereo, interleaved left, right, into lr. */
VApi void vSynthRender(VSynth *s, int frames, int16_t *lr);

/* Voices still sounding (notes in their release included). */
VApi int vSynthVoices(VSynth *s);

/* Milliseconds of sound that the live audio driver holds in its buffers. */
VApi int vSynthBufferedMs(void);

VApi void vSynthDelete(VSynth *s);

/* Sets alsa-lib's error handler to one that prints nothing. */
VApi void vMidiAlsaQuiet(void);

#endif
/**** End file runtime/platform/midi_synth.h ****/
/**** Begin file runtime/platform/midi_open.c ****/
/* Choosing the MIDI backend, and the calls that the player makes. */
/* runtime/platform/midi.h is already included above */

#include <stdlib.h>
#include <string.h>

/* runtime/platform/clock.h is already included above */
#if !defined(VGraph_Web)
/* runtime/platform/midi_synth.h is already included above */
#endif

#if defined(VGraph_Web)
/* In a browser the page plays the music; smf:PATH works under node. */
VLocal struct VPlatMidi *vesk__midiChosen(const char *v) {
  if (!v || !*v || strcmp(v, "auto") == 0 || strcmp(v, "web") == 0) return vMidiWebOpen();
  if (strncmp(v, "smf:", 4) == 0) return vMidiSmfOpen(v + 4);
  static int warned;
  if (strcmp(v, "none") != 0 && !warned++)
    vWarn("unknown VESK_MIDI value \"%s\" (auto, web, smf:PATH, none); music plays silently", v);
  return NULL;
}
#else
/* Why the software synthesizer did not start, for "no sound output". */
VLocal const char *vesk__midiSynthWhy(VSynthFault fault, char *buf, size_t size) {
  if (fault == VSynthNoLibrary) {
    snprintf(buf, size, "%s is not installed", VSynthLibrary);
  } else {
    snprintf(buf, size, "no audio driver started (tried %s)", vSynthDrivers());
  }
  return buf;
}

/* One line per process for all the players that find no output. A
 * soundfont of no use has had its own line. */
VLocal void vesk__midiNoOutput(const char *alsaWhy, VSynthFault fault) {
  static int warned;
  char synthWhy[128] = "";
  if (fault == VSynthNoFont || warned++) return;
  if (fault != VSynthFine) vesk__midiSynthWhy(fault, synthWhy, sizeof synthWhy);
  vWarn("no sound output: %s%s%s; music plays silently", alsaWhy ? alsaWhy : "",
        alsaWhy && *synthWhy ? ", and " : "", synthWhy);
}

VLocal struct VPlatMidi *vesk__midiAuto(void) {
  const char *why;
  VSynthFault fault;
  struct VPlatMidi *m = vMidiAlsaOpen(&why);
  if (!m && !(m = vMidiSynthOpen(&fault))) vesk__midiNoOutput(why, fault);
  return m;
}

VLocal struct VPlatMidi *vesk__midiChosen(const char *v) {
  const char *why;
  VSynthFault fault;
  struct VPlatMidi *m = NULL;
  if (!v || !*v || strcmp(v, "auto") == 0) return vesk__midiAuto();
  if (strncmp(v, "smf:", 4) == 0) return vMidiSmfOpen(v + 4);
  if (strncmp(v, "wav:", 4) == 0) return vMidiWavOpen(v + 4);
  if (strcmp(v, "none") == 0) return NULL;
  if (strcmp(v, "alsa") == 0) {
    if (!(m = vMidiAlsaOpen(&why))) vesk__midiNoOutput(why, VSynthFine);
  } else if (strcmp(v, "fluidsynth") == 0) {
    if (!(m = vMidiSynthOpen(&fault))) vesk__midiNoOutput(NULL, fault);
  } else {
    static int warned;
    if (!warned++)
      vWarn(
          "unknown VESK_MIDI value \"%s\" (auto, alsa, fluidsynth, smf:PATH, wav:PATH, "
          "none); music plays silently",
          v);
  }
  return m;
}
#endif

VApi struct VPlatMidi *vPlatMidiOpen(void) {
  struct VPlatMidi *m = vesk__midiChosen(getenv("VESK_MIDI"));
  return m ? m : vMidiNoneOpen();
}

VApi void vPlatMidiSend(struct VPlatMidi *m, uint32_t msg) {
  unsigned status = msg & 0xF0, key = (msg >> 8) & 0x7F;
  uint8_t *n = &m->sounding[msg & 0x0F][key];
  if (status == 0x90 && (msg >> 16 & 0x7F)) {
    if (*n < UINT8_MAX) ++*n;
  } else if ((status == 0x80 || status == 0x90) && *n) {
    --*n; /* velocity 0 is a note-off too */
  }
  m->ops->send(m, msg);
}

VApi void vPlatMidiAllNotesOff(struct VPlatMidi *m) {
  for (uint32_t ch = 0; ch < 16; ch++)
    for (uint32_t key = 0; key < 128; key++)
      for (; m->sounding[ch][key]; m->sounding[ch][key]--)
        m->ops->send(m, 0x80 | ch | key << 8 | 64u << 16);
  m->ops->allNotesOff(m);
}

enum { MidiWaitSliceMs = 2 };

VApi int32_t vPlatMidiWait(struct VPlatMidi *m, int32_t ms, int (*early)(void)) {
  if (m->ops->wait) return m->ops->wait(m, ms, early);
  int32_t start = vPlatClockMs();
  for (;;) {
    int32_t passed = vPlatClockMs() - start;
    if (passed >= ms) return ms;
    if (early()) return passed;
    vPlatSleep(ms - passed < MidiWaitSliceMs ? ms - passed : MidiWaitSliceMs);
  }
}

VApi void vPlatMidiPass(struct VPlatMidi *m, int32_t ms) {
  m->ops->pass(m, ms);
}

VApi void vPlatMidiFlush(struct VPlatMidi *m) {
  m->ops->flush(m);
}
VApi void vPlatMidiDrain(struct VPlatMidi *m) {
  m->ops->drain(m);
}
VApi void vPlatMidiClose(struct VPlatMidi *m) {
  m->ops->close(m);
}
/**** End file runtime/platform/midi_open.c ****/
/**** Begin file runtime/platform/midi_none.c ****/
/* The silent MIDI output: the player keeps its timing, nothing sounds. */
/* runtime/platform/midi.h is already included above */

VLocal void vesk__noneSend(struct VPlatMidi *m, uint32_t msg) {
  (void)m;
  (void)msg;
}
VLocal void vesk__noneTime(struct VPlatMidi *m, int32_t ms) {
  (void)m;
  (void)ms;
}
VLocal void vesk__noneOp(struct VPlatMidi *m) {
  (void)m;
}

VApi struct VPlatMidi *vMidiNoneOpen(void) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps noneOps = {vesk__noneSend, vesk__noneTime, vesk__noneOp, vesk__noneOp,
                                       vesk__noneOp,   vesk__noneOp,   NULL};
  static struct VPlatMidi noneMidi = {.ops = &noneOps};
  return &noneMidi;
}
/**** End file runtime/platform/midi_none.c ****/
/**** Begin file runtime/platform/midi_file.c ****/
/* Creating the file of a file output (smf:PATH, wav:PATH). */
/* runtime/platform/midi.h is already included above */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

VApi FILE *vMidiFileCreate(const char *path, const char *mode, char **copy) {
  FILE *f = fopen(path, mode);
  if (!f) {
    static int warned; /* once, however many players try */
    if (!warned++) vWarn("cannot write %s: %s; music plays silently", path, strerror(errno));
    return NULL;
  }
  if (!(*copy = malloc(strlen(path) + 1))) {
    fclose(f);
    return NULL;
  }
  strcpy(*copy, path);
  return f;
}
/**** End file runtime/platform/midi_file.c ****/
/**** Begin file runtime/platform/midi_smf.c ****/
/* The smf:PATH output: a Standard MIDI File (format 0) of every message at
 * its planned time. 500 ticks per quarter at 500,000 us per quarter make one
 * tick a millisecond. The file holds the music of every player of the
 * process on one timeline, and is rewritten whole at each flush. */
/* runtime/platform/midi.h is already included above */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef struct SmfOut {
  struct VPlatMidi base;
  char *path;
  unsigned char *data; /* the track's events, without its end */
  size_t len, cap;
  int64_t now, last; /* planned ms; the time of the last event */
  int broken;        /* out of memory: the file keeps what it had */
  int warned;        /* a failed write has been reported */
} SmfOut;

static SmfOut vesk__smfOut;

VLocal void vesk__smfPut(SmfOut *o, const unsigned char *b, size_t n) {
  if (o->broken) return;
  if (o->len + n > o->cap) {
    size_t cap = o->cap ? o->cap * 2 : 4096;
    while (cap < o->len + n) cap *= 2;
    unsigned char *d = realloc(o->data, cap);
    if (!d) {
      o->broken = 1;
      return;
    }
    o->data = d;
    o->cap = cap;
  }
  memcpy(o->data + o->len, b, n);
  o->len += n;
}

/* A delta time as a variable-length quantity; longer waits than the format
 * can hold (74 hours) are cut to its limit. */
VLocal size_t vesk__smfVarLen(unsigned char *out, int64_t v) {
  uint32_t d = v > 0x0FFFFFFF ? 0x0FFFFFFFu : (uint32_t)v;
  unsigned char rev[4];
  size_t n = 0;
  do {
    rev[n++] = d & 0x7F;
    d >>= 7;
  } while (d);
  for (size_t i = 0; i < n; i++) out[i] = rev[n - 1 - i] | (i + 1 < n ? 0x80 : 0);
  return n;
}

VLocal void vesk__smfEvent(SmfOut *o, const unsigned char *b, size_t n) {
  unsigned char buf[16];
  size_t k = vesk__smfVarLen(buf, o->now - o->last);
  memcpy(buf + k, b, n);
  vesk__smfPut(o, buf, k + n);
  o->last = o->now;
}

VLocal void vesk__smfSend(struct VPlatMidi *m, uint32_t msg) {
  unsigned char b[3] = {msg & 0xFF, (msg >> 8) & 0x7F, (msg >> 16) & 0x7F};
  vesk__smfEvent((SmfOut *)m, b, (size_t)vMidiMsgLen(msg));
}

VLocal void vesk__smfPass(struct VPlatMidi *m, int32_t ms) {
  if (ms > 0) ((SmfOut *)m)->now += ms;
}

VLocal void vesk__smfPut32(unsigned char *p, uint32_t v) {
  p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = (unsigned char)v;
}

VLocal void vesk__smfFlush(struct VPlatMidi *m) {
  SmfOut *o = (SmfOut *)m;
  // clang-format off
  unsigned char head[22] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 500 >> 8, 500 & 0xFF,
                            'M', 'T', 'r', 'k'};
  // clang-format on
  unsigned char end[8];
  size_t k = vesk__smfVarLen(end, o->now - o->last);
  end[k] = 0xFF, end[k + 1] = 0x2F, end[k + 2] = 0;
  vesk__smfPut32(head + 18, (uint32_t)(o->len + k + 3));
  int err = o->broken ? ENOMEM : 0;
  FILE *f = fopen(o->path, "wb");
  if (!f) {
    err = errno;
  } else {
    int written = fwrite(head, 1, sizeof head, f) == sizeof head &&
                  fwrite(o->data, 1, o->len, f) == o->len && fwrite(end, 1, k + 3, f) == k + 3;
    if (!written && !err) err = errno ? errno : EIO;
    if (fclose(f) != 0 && !err) err = errno;
  }
  if (err && !o->warned++) vWarn("cannot write %s: %s", o->path, strerror(err));
}

/* The note-offs that vPlatMidiAllNotesOff wrote are all a file needs. */
VLocal void vesk__smfAllNotesOff(struct VPlatMidi *m) {
  (void)m;
}
VLocal void vesk__smfDrain(struct VPlatMidi *m) {
  (void)m;
}

VApi struct VPlatMidi *vMidiSmfOpen(const char *path) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps smfOps = {
      vesk__smfSend,  vesk__smfPass, vesk__smfFlush, vesk__smfAllNotesOff, vesk__smfDrain,
      vesk__smfFlush, NULL};
  SmfOut *o = &vesk__smfOut;
  if (o->path && strcmp(o->path, path) == 0) return &o->base;
  char *copy;
  FILE *f = vMidiFileCreate(path, "wb", &copy);
  if (!f) return NULL;
  fclose(f); /* each flush writes the file whole */
  free(o->path);
  free(o->data);
  *o = (SmfOut){.base = {.ops = &smfOps}, .path = copy};
  static const unsigned char tempo[6] = {0xFF, 0x51, 3, 0x07, 0xA1, 0x20};
  vesk__smfEvent(o, tempo, sizeof tempo);
  vesk__smfFlush(&o->base);
  return &o->base;
}
/**** End file runtime/platform/midi_smf.c ****/
/**** Begin file runtime/platform/midi_wav.c ****/
/* The wav:PATH output: the software synthesizer renders the planned
 * timeline into a 16-bit stereo WAV file; without the synthesizer the file
 * holds silence of the same length. Like smf:PATH, one file holds every
 * player of the process; it is complete at each flush.
 *
 * At a flush the notes released last ring out into a tail behind the
 * planned end, rendered until the synthesizer is silent (at most
 * WavTailMs). The file ends with that tail; music that comes later starts
 * at the planned end as before, mixed with the tail. */
/* runtime/platform/midi_synth.h is already included above */

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum {
  WavBlock = 1024,  /* frames rendered at once */
  WavTailMs = 5000, /* the longest tail */
  WavQuiet = 2,     /* a block whose samples all stay within this is silence */
  WavHeaderBytes = 44
};

typedef struct WavOut {
  struct VPlatMidi base;
  char *path;
  FILE *f;
  VSynth *synth;             /* null: silence */
  int64_t ms, frames;        /* planned time, frames of the planned timeline */
  int16_t *tail;             /* frames from `frames` on, already rendered */
  int64_t tailFrames, ahead; /* frames in tail; of those, rendered since the last pass */
  int failed;                /* a write failed and was reported: nothing more is written */
} WavOut;

static WavOut vesk__wavOut;

VLocal void vesk__wavLe(unsigned char *p, uint32_t v, int n) {
  for (int i = 0; i < n; i++) p[i] = (unsigned char)(v >> 8 * i);
}

VLocal void vesk__wavFail(WavOut *o, int err) {
  if (o->failed) return;
  o->failed = 1;
  vWarn("cannot write %s: %s", o->path, strerror(err ? err : EIO));
}

/* Writes n frames at frame position at. */
VLocal void vesk__wavWrite(WavOut *o, int64_t at, const int16_t *lr, int n) {
  unsigned char bytes[4 * WavBlock];
  if (o->failed) return;
  for (int i = 0; i < 2 * n; i++) vesk__wavLe(bytes + 2 * i, (uint16_t)lr[i], 2);
  if (fseek(o->f, WavHeaderBytes + at * 4, SEEK_SET) != 0 ||
      fwrite(bytes, 4, (size_t)n, o->f) != (size_t)n)
    vesk__wavFail(o, errno);
}

VLocal void vesk__wavHeader(WavOut *o, int64_t frames) {
  uint32_t data = (uint32_t)(frames * 4 > 0xFFFFFFDB ? 0xFFFFFFDB : frames * 4);
  unsigned char h[WavHeaderBytes];
  // clang-format off
  memcpy(h, "RIFF", 4), vesk__wavLe(h + 4, data + 36, 4), memcpy(h + 8, "WAVEfmt ", 8);
  /* PCM, stereo */
  vesk__wavLe(h + 16, 16, 4), vesk__wavLe(h + 20, 1, 2), vesk__wavLe(h + 22, 2, 2);
  vesk__wavLe(h + 24, VSynthRate, 4), vesk__wavLe(h + 28, VSynthRate * 4, 4);
  vesk__wavLe(h + 32, 4, 2), vesk__wavLe(h + 34, 16, 2);
  memcpy(h + 36, "data", 4), vesk__wavLe(h + 40, data, 4);
  // clang-format on
  if (o->failed) return;
  if (fseek(o->f, 0, SEEK_SET) != 0 || fwrite(h, 1, sizeof h, o->f) != sizeof h ||
      fflush(o->f) != 0)
    vesk__wavFail(o, errno);
}

VLocal void vesk__wavSend(struct VPlatMidi *m, uint32_t msg) {
  WavOut *o = (WavOut *)m;
  if (o->synth) vSynthSend(o->synth, msg);
}

VLocal int16_t vesk__wavMix(int a, int b) {
  int v = a + b;
  return (int16_t)(v > INT16_MAX ? INT16_MAX : v < INT16_MIN ? INT16_MIN : v);
}

/* Frames follow the planned milliseconds exactly: the fraction of a frame
 * is carried to the next stretch. A tail rendered before lies under them. */
VLocal void vesk__wavPass(struct VPlatMidi *m, int32_t ms) {
  WavOut *o = (WavOut *)m;
  if (ms <= 0) return;
  o->ms += ms;
  int64_t todo = o->ms * VSynthRate / 1000 - o->frames;
  int16_t buf[2 * WavBlock];
  while (todo > 0) {
    int n = todo > WavBlock ? WavBlock : (int)todo;
    memset(buf, 0, sizeof buf);
    if (o->synth && !o->failed) vSynthRender(o->synth, n, buf);
    int under = o->tailFrames < n ? (int)o->tailFrames : n;
    for (int i = 0; i < 2 * under; i++) buf[i] = vesk__wavMix(buf[i], o->tail[i]);
    if (under) {
      o->tailFrames -= under;
      memmove(o->tail, o->tail + 2 * under, (size_t)o->tailFrames * 4);
    }
    vesk__wavWrite(o, o->frames, buf, n);
    o->frames += n;
    todo -= n;
  }
  o->ahead = 0;
}

/* Renders what still sounds into the tail, until a block is silent with no
 * voice left, or the tail is WavTailMs long. */
VLocal void vesk__wavRingOut(WavOut *o) {
  const int64_t most = (int64_t)WavTailMs * VSynthRate / 1000;
  if (!o->synth || o->failed) return;
  if (!o->tail && !(o->tail = malloc((size_t)most * 4))) return;
  int16_t buf[2 * WavBlock];
  while (o->ahead < most) {
    int n = most - o->ahead > WavBlock ? WavBlock : (int)(most - o->ahead);
    int quiet = vSynthVoices(o->synth) == 0;
    memset(buf, 0, sizeof buf);
    vSynthRender(o->synth, n, buf);
    for (int i = 0; i < 2 * n && quiet; i++) quiet = buf[i] >= -WavQuiet && buf[i] <= WavQuiet;
    if (quiet) break;
    int16_t *t = o->tail + 2 * o->ahead;
    for (int i = 0; i < 2 * n; i++)
      t[i] = o->ahead + i / 2 < o->tailFrames ? vesk__wavMix(t[i], buf[i]) : buf[i];
    o->ahead += n;
    if (o->ahead > o->tailFrames) o->tailFrames = o->ahead;
  }
}

VLocal void vesk__wavFlush(struct VPlatMidi *m) {
  WavOut *o = (WavOut *)m;
  vesk__wavRingOut(o);
  for (int64_t done = 0; done < o->tailFrames; done += WavBlock) {
    int64_t left = o->tailFrames - done;
    vesk__wavWrite(o, o->frames + done, o->tail + 2 * done, left > WavBlock ? WavBlock : (int)left);
  }
  vesk__wavHeader(o, o->frames + o->tailFrames);
}

VLocal void vesk__wavAllNotesOff(struct VPlatMidi *m) {
  WavOut *o = (WavOut *)m;
  if (o->synth) vSynthAllNotesOff(o->synth);
}

/* The file's tail holds the ring-out. */
VLocal void vesk__wavDrain(struct VPlatMidi *m) {
  (void)m;
}

VApi struct VPlatMidi *vMidiWavOpen(const char *path) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps wavOps = {
      vesk__wavSend,  vesk__wavPass, vesk__wavFlush, vesk__wavAllNotesOff, vesk__wavDrain,
      vesk__wavFlush, NULL};
  WavOut *o = &vesk__wavOut;
  if (o->path && strcmp(o->path, path) == 0) return &o->base;
  char *copy;
  FILE *f = vMidiFileCreate(path, "wb+", &copy);
  if (!f) return NULL;
  if (o->f) fclose(o->f);
  free(o->path);
  free(o->tail);
  if (o->synth) vSynthDelete(o->synth);
  VSynthFault fault;
  *o = (WavOut){
      .base = {.ops = &wavOps}, .path = copy, .f = f, .synth = vSynthNew(0, &fault)};
  if (!o->synth && fault == VSynthNoLibrary)
    vWarn("%s is not installed; the WAV file holds silence", VSynthLibrary);
  vesk__wavFlush(&o->base);
  return &o->base;
}
/**** End file runtime/platform/midi_wav.c ****/
/**** Begin file runtime/platform/midi_synth.c ****/
/* FluidSynth through dlopen: the few entry points the player needs. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L /* setenv */
#endif
/* runtime/platform/midi_synth.h is already included above */

#include <dlfcn.h>
#include <errno.h>
#include <math.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* runtime/platform/clock.h is already included above */

typedef void FlSettings, FlSynth, FlDriver;
typedef void (*FlLogFn)(int level, const char *message, void *data);
typedef int (*FlAudioFn)(void *data, int len, int nfx, float **fx, int nout, float **out);
typedef void (*GlibLogFn)(const char *domain, int level, const char *message, void *data);
typedef void (*JackLogFn)(const char *message);

/* The level at which a single note of the default velocity and program
 * peaks at about -10 dBFS. More notes at once than that leaves room for
 * are held below the ceiling by the limiter. */
#define VSynthGain 6.0
#define VSynthCeiling 0.891f /* -1 dBFS */

enum {
  LimitAhead = 64,  /* frames the limiter looks ahead (1.5 ms) */
  SynthChunk = 256, /* frames rendered at once */
  /* The live driver's buffer: four periods of 1024 frames, 93 ms, of which
   * the sound server keeps about a quarter queued. Shorter periods (the
   * library's default is 64 frames) broke up on a busy machine. */
  SynthPeriod = 1024,
  SynthPeriods = 4,
  SynthStep = 64,       /* frames between two looks at the queue (1.5 ms) */
  SynthQueueSize = 4096 /* messages waiting for their frame */
};

/* Messages for the live driver, each with the frame it belongs at: the
 * driver's thread hands them over as it renders, so that the music follows
 * the audio stream's own clock, however late the stream starts. */
typedef struct SynthTimed {
  int64_t frame;
  uint32_t msg;
} SynthTimed;

typedef struct SynthQueue {
  pthread_mutex_t lock;
  SynthTimed q[SynthQueueSize];
  int head, count;
  int64_t rendered; /* frames the driver has rendered */
  int64_t callFrame; /* where the driver's last call began, and when */
  int32_t callMs;
} SynthQueue;

/* A peak limiter: the sound is delayed by LimitAhead frames, so that the
 * gain is already down when a peak arrives, and comes back up slowly. */
typedef struct SynthLimiter {
  float l[LimitAhead], r[LimitAhead], need[LimitAhead]; /* the frames ahead, their gains */
  int pos;
  float gain;
} SynthLimiter;

static struct {
  int tried, ok;
  FlSettings *(*newSettings)(void);
  void (*deleteSettings)(FlSettings *);
  int (*setNum)(FlSettings *, const char *, double);
  int (*setStr)(FlSettings *, const char *, const char *);
  int (*setInt)(FlSettings *, const char *, int);
  FlSynth *(*newSynth)(FlSettings *);
  void (*deleteSynth)(FlSynth *);
  int (*sfLoad)(FlSynth *, const char *, int);
  int (*noteOn)(FlSynth *, int, int, int);
  int (*noteOff)(FlSynth *, int, int);
  int (*cc)(FlSynth *, int, int, int);
  int (*program)(FlSynth *, int, int);
  int (*pitchBend)(FlSynth *, int, int);
  int (*chanPressure)(FlSynth *, int, int);
  int (*keyPressure)(FlSynth *, int, int, int);
  int (*process)(FlSynth *, int, int, float **, int, float **);
  int (*voices)(FlSynth *);
  FlDriver *(*newDriver)(FlSettings *, FlAudioFn, void *);
  void (*deleteDriver)(FlDriver *);
  FlLogFn (*setLog)(int, FlLogFn, void *);
} vesk__fl;

struct VSynth {
  FlSettings *settings;
  FlSynth *synth;
  FlDriver *driver;
  SynthLimiter limit;
  SynthQueue queue;
};

VLocal void vesk__flQuiet(int level, const char *message, void *data) {
  (void)level, (void)message, (void)data;
}
VLocal void vesk__glibQuiet(const char *domain, int level, const char *message, void *data) {
  (void)domain, (void)level, (void)message, (void)data;
}
VLocal void vesk__jackQuiet(const char *message) {
  (void)message;
}

/* The libraries behind the synthesizer print on their own: GLib's
 * criticals (its instrument loader, on a file that is no soundfont) and
 * JACK's failures to reach a server. Each is found through the library's
 * own dependencies, and only when it is there. */
VLocal void vesk__flQuietBehind(void *lib) {
  GlibLogFn (*glibDefault)(GlibLogFn, void *);
  void (*jackError)(JackLogFn), (*jackInfo)(JackLogFn);
  *(void **)&glibDefault = dlsym(lib, "g_log_set_default_handler");
  *(void **)&jackError = dlsym(lib, "jack_set_error_function");
  *(void **)&jackInfo = dlsym(lib, "jack_set_info_function");
  if (glibDefault) glibDefault(vesk__glibQuiet, NULL);
  if (jackError) jackError(vesk__jackQuiet);
  if (jackInfo) jackInfo(vesk__jackQuiet);
  vMidiAlsaQuiet(); /* the ALSA driver would report a missing card */
}

#define FL_SYM(field, name) ok = ok && (*(void **)&vesk__fl.field = dlsym(lib, name)) != NULL

VLocal int vesk__flLoad(void) {
  if (vesk__fl.tried) return vesk__fl.ok;
  vesk__fl.tried = 1;
  void *lib = dlopen(VSynthLibrary, RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  int ok = 1;
  FL_SYM(newSettings, "new_fluid_settings");
  FL_SYM(deleteSettings, "delete_fluid_settings");
  FL_SYM(setNum, "fluid_settings_setnum");
  FL_SYM(setStr, "fluid_settings_setstr");
  FL_SYM(setInt, "fluid_settings_setint");
  FL_SYM(newSynth, "new_fluid_synth");
  FL_SYM(deleteSynth, "delete_fluid_synth");
  FL_SYM(sfLoad, "fluid_synth_sfload");
  FL_SYM(noteOn, "fluid_synth_noteon");
  FL_SYM(noteOff, "fluid_synth_noteoff");
  FL_SYM(cc, "fluid_synth_cc");
  FL_SYM(program, "fluid_synth_program_change");
  FL_SYM(pitchBend, "fluid_synth_pitch_bend");
  FL_SYM(chanPressure, "fluid_synth_channel_pressure");
  FL_SYM(keyPressure, "fluid_synth_key_pressure");
  FL_SYM(process, "fluid_synth_process");
  FL_SYM(voices, "fluid_synth_get_active_voice_count");
  FL_SYM(newDriver, "new_fluid_audio_driver2");
  FL_SYM(deleteDriver, "delete_fluid_audio_driver");
  FL_SYM(setLog, "fluid_set_log_function");
#undef FL_SYM
  if (ok) {
    for (int level = 0; level <= 4; level++) vesk__fl.setLog(level, vesk__flQuiet, NULL);
    vesk__flQuietBehind(lib);
  }
  vesk__fl.ok = ok;
  return ok;
}

/* The audio drivers of a Linux desktop, in the order they are tried: the
 * sound server first (PulseAudio's also serves PipeWire desktops), then
 * PipeWire's own where the library has it, the bare card, JACK. */
static const char *const vesk__synthDriverNames[] = {"pulseaudio", "pipewire", "alsa", "jack"};
enum { SynthDriverCount = sizeof vesk__synthDriverNames / sizeof *vesk__synthDriverNames };

VLocal const char *vesk__synthForced(void) {
  const char *name = getenv("VESK_AUDIO");
  return name && *name ? name : NULL;
}

VApi const char *vSynthDrivers(void) {
  static char all[64];
  if (vesk__synthForced()) return vesk__synthForced();
  if (!*all)
    for (int i = 0; i < SynthDriverCount; i++)
      snprintf(all + strlen(all), sizeof all - strlen(all), "%s%s", i ? ", " : "",
               vesk__synthDriverNames[i]);
  return all;
}

/* Renders n frames, effects mixed in, through the limiter. */
VLocal void vesk__synthProcess(VSynth *s, int n, float *l, float *r) {
  SynthLimiter *lim = &s->limit;
  float *out[2] = {l, r};
  memset(l, 0, sizeof *l * (size_t)n);
  memset(r, 0, sizeof *r * (size_t)n);
  vesk__fl.process(s->synth, n, 2, out, 2, out);
  for (int i = 0; i < n; i++) {
    float x = fabsf(l[i]) > fabsf(r[i]) ? fabsf(l[i]) : fabsf(r[i]);
    int k = lim->pos;
    float outL = lim->l[k], outR = lim->r[k], outNeed = lim->need[k];
    lim->l[k] = l[i], lim->r[k] = r[i];
    lim->need[k] = x > VSynthCeiling ? VSynthCeiling / x : 1.0f;
    lim->pos = (k + 1) % LimitAhead;
    float target = 1.0f;
    for (int j = 0; j < LimitAhead; j++)
      if (lim->need[j] < target) target = lim->need[j];
    /* down within the look-ahead, up again over about 100 ms */
    lim->gain += (target - lim->gain) * (target < lim->gain ? 0.1f : 1.0f / 4410);
    float g = lim->gain < outNeed ? lim->gain : outNeed;
    l[i] = outL * g, r[i] = outR * g;
  }
}

/* Sends the queued messages that are due before frame `before`. */
VLocal void vesk__synthDue(VSynth *s, int64_t before) {
  SynthQueue *q = &s->queue;
  for (; q->count && q->q[q->head].frame < before;
       q->count--, q->head = (q->head + 1) % SynthQueueSize)
    vSynthSend(s, q->q[q->head].msg);
}

/* The live driver's callback, on the driver's thread: every SynthStep
 * frames the messages due by then go to the synthesizer. */
VLocal int vesk__synthAudio(void *data, int len, int nfx, float **fx, int nout, float **out) {
  VSynth *s = data;
  (void)nfx, (void)fx;
  for (int i = 0; i < nout; i++) memset(out[i], 0, sizeof **out * (size_t)len);
  pthread_mutex_lock(&s->queue.lock);
  s->queue.callFrame = s->queue.rendered;
  s->queue.callMs = vPlatClockMs();
  pthread_mutex_unlock(&s->queue.lock);
  for (int done = 0; done < len; done += SynthStep) {
    int n = len - done < SynthStep ? len - done : SynthStep;
    pthread_mutex_lock(&s->queue.lock);
    vesk__synthDue(s, s->queue.rendered + n);
    s->queue.rendered += n;
    pthread_mutex_unlock(&s->queue.lock);
    if (nout >= 2) vesk__synthProcess(s, n, out[0] + done, out[1] + done);
  }
  return 0;
}

VApi int64_t vSynthSendAt(VSynth *s, int64_t frame, uint32_t msg) {
  SynthQueue *q = &s->queue;
  pthread_mutex_lock(&q->lock);
  if (frame < q->rendered) frame = q->rendered;
  if (q->count == SynthQueueSize) vesk__synthDue(s, frame + 1); /* full: the oldest go now */
  if (q->count < SynthQueueSize) {
    q->q[(q->head + q->count) % SynthQueueSize] = (SynthTimed){frame, msg};
    q->count++;
  } else {
    vSynthSend(s, msg);
  }
  pthread_mutex_unlock(&q->lock);
  return frame;
}

VApi int64_t vSynthPlayhead(VSynth *s) {
  pthread_mutex_lock(&s->queue.lock);
  SynthQueue *q = &s->queue;
  int64_t frame = q->callFrame + (int64_t)(vPlatClockMs() - q->callMs) * VSynthRate / 1000;
  if (frame > q->rendered) frame = q->rendered;
  pthread_mutex_unlock(&s->queue.lock);
  return frame;
}

VApi int64_t vSynthRendered(VSynth *s, int *queued) {
  pthread_mutex_lock(&s->queue.lock);
  int64_t frames = s->queue.rendered;
  if (queued) *queued = s->queue.count;
  pthread_mutex_unlock(&s->queue.lock);
  return frames;
}

/* Starts the named driver. JACK's client library would start a JACK
 * server of its own when none runs (a daemon that outlives the program):
 * it is told not to, for this attempt only. */
VLocal FlDriver *vesk__synthDriver(VSynth *s, const char *name) {
  if (vesk__fl.setStr(s->settings, "audio.driver", name) != 0) return NULL; /* not in this build */
  int jack = strcmp(name, "jack") == 0 && !getenv("JACK_NO_START_SERVER");
  if (jack) setenv("JACK_NO_START_SERVER", "1", 1);
  FlDriver *d = vesk__fl.newDriver(s->settings, vesk__synthAudio, s);
  if (jack) unsetenv("JACK_NO_START_SERVER");
  return d;
}

VLocal FlDriver *vesk__synthStartAudio(VSynth *s) {
  const char *forced = vesk__synthForced();
  FlDriver *d = NULL;
  for (int i = 0; !d && i < (forced ? 1 : SynthDriverCount); i++)
    d = vesk__synthDriver(s, forced ? forced : vesk__synthDriverNames[i]);
  return d;
}

VLocal const char *vesk__synthFont(void) {
  const char *path = getenv("VESK_SOUNDFONT");
  return path && *path ? path : "/usr/share/sounds/sf2/default-GM.sf2";
}

/* Says once per process why the soundfont is of no use. */
VLocal void vesk__synthFontWarn(const char *font, int audio, const char *why, const char *reason) {
  static int warned;
  if (warned++) return;
  const char *instead = audio ? "music plays silently" : "the WAV file holds silence";
  if (reason)
    vWarn("%s soundfont %s: %s; %s", why, font, reason, instead);
  else
    vWarn("%s %s; %s", font, why, instead);
}

/* A soundfont is a RIFF file of the SF2 ("sfbk") or DLS form: the library's
 * loaders are not handed anything else. */
VLocal int vesk__synthFontReadable(const char *font, int audio) {
  unsigned char h[12];
  size_t n = 0;
  int err = 0;
  FILE *f = fopen(font, "rb");
  if (f) {
    n = fread(h, 1, sizeof h, f);
    if (ferror(f)) err = errno ? errno : EIO;
    fclose(f);
  } else {
    err = errno;
  }
  if (err) {
    vesk__synthFontWarn(font, audio, "cannot read", strerror(err));
    return 0;
  }
  if (n < sizeof h || memcmp(h, "RIFF", 4) != 0 ||
      (memcmp(h + 8, "sfbk", 4) != 0 && memcmp(h + 8, "DLS ", 4) != 0)) {
    vesk__synthFontWarn(font, audio, "is not a soundfont", NULL);
    return 0;
  }
  return 1;
}

VApi VSynth *vSynthNew(int audio, VSynthFault *fault) {
  *fault = VSynthNoLibrary;
  if (!vesk__flLoad()) return NULL;
  const char *font = vesk__synthFont();
  *fault = VSynthNoFont;
  if (!vesk__synthFontReadable(font, audio)) return NULL;
  *fault = VSynthNoAudio;
  VSynth *s = calloc(1, sizeof *s);
  if (!s) return NULL;
  s->limit.gain = 1.0f;
  pthread_mutex_init(&s->queue.lock, NULL);
  for (int j = 0; j < LimitAhead; j++) s->limit.need[j] = 1.0f;
  s->settings = vesk__fl.newSettings();
  if (s->settings) {
    vesk__fl.setNum(s->settings, "synth.sample-rate", VSynthRate);
    vesk__fl.setNum(s->settings, "synth.gain", VSynthGain);
    vesk__fl.setInt(s->settings, "audio.period-size", SynthPeriod);
    vesk__fl.setInt(s->settings, "audio.periods", SynthPeriods);
    s->synth = vesk__fl.newSynth(s->settings);
  }
  if (s->synth && audio) s->driver = vesk__synthStartAudio(s);
  if (!s->synth || (audio && !s->driver)) {
    vSynthDelete(s);
    return NULL;
  }
  /* the soundfont last: without an audio output its loading would be wasted */
  if (vesk__fl.sfLoad(s->synth, font, 1) < 0) {
    vesk__synthFontWarn(font, audio, "cannot load", "the file is damaged");
    *fault = VSynthNoFont;
    vSynthDelete(s);
    return NULL;
  }
  *fault = VSynthFine;
  return s;
}

VApi void vSynthSend(VSynth *s, uint32_t msg) {
  int ch = msg & 0x0F, d1 = (msg >> 8) & 0x7F, d2 = (msg >> 16) & 0x7F;
  // clang-format off
  switch (msg & 0xF0) {
    case 0x80: vesk__fl.noteOff(s->synth, ch, d1); break;
    case 0x90: vesk__fl.noteOn(s->synth, ch, d1, d2); break; /* velocity 0 ends the note */
    case 0xA0: vesk__fl.keyPressure(s->synth, ch, d1, d2); break;
    case 0xB0: vesk__fl.cc(s->synth, ch, d1, d2); break;
    case 0xC0: vesk__fl.program(s->synth, ch, d1); break;
    case 0xD0: vesk__fl.chanPressure(s->synth, ch, d1); break;
    case 0xE0: vesk__fl.pitchBend(s->synth, ch, d1 | d2 << 7); break;
    default: break;
  }
  // clang-format on
}

VApi void vSynthAllNotesOff(VSynth *s) {
  for (int ch = 0; ch < 16; ch++) vesk__fl.cc(s->synth, ch, 123, 0);
}

VApi void vSynthRender(VSynth *s, int frames, int16_t *lr) {
  float l[SynthChunk], r[SynthChunk];
  for (int done = 0; done < frames; done += SynthChunk) {
    int n = frames - done < SynthChunk ? frames - done : SynthChunk;
    vesk__synthProcess(s, n, l, r);
    for (int i = 0; i < n; i++) {
      lr[2 * (done + i)] = (int16_t)lrintf(l[i] * 32767.0f);
      lr[2 * (done + i) + 1] = (int16_t)lrintf(r[i] * 32767.0f);
    }
  }
}

VApi int vSynthVoices(VSynth *s) {
  return vesk__fl.voices(s->synth);
}

VApi int vSynthBufferedMs(void) {
  return SynthPeriod * SynthPeriods * 1000 / VSynthRate + 1;
}

VApi void vSynthDelete(VSynth *s) {
  if (s->driver) vesk__fl.deleteDriver(s->driver);
  if (s->synth) vesk__fl.deleteSynth(s->synth);
  if (s->settings) vesk__fl.deleteSettings(s->settings);
  pthread_mutex_destroy(&s->queue.lock);
  free(s);
}

#undef VSynthGain
#undef VSynthCeiling
/**** End file runtime/platform/midi_synth.c ****/
/**** Begin file runtime/platform/midi_fluidsynth.c ****/
/* The fluidsynth output: the software synthesizer playing live on the
 * first audio driver that starts.
 *
 * Messages are not handed to the synthesizer at once: each goes into the
 * driver's queue for the frame of the audio stream that its planned time
 * maps to, and waits follow the stream's own progress. An audio stream
 * can take a second or more to start moving (a sound server that wakes
 * its sink, another program's stream ending); music sent by the wall
 * clock meanwhile would be rendered all at once or not at all. This way
 * the music starts with the stream, whenever that is, and keeps its
 * timing to the frame. */
/* runtime/platform/midi_synth.h is already included above */

#include <stdlib.h>

/* runtime/platform/clock.h is already included above */

enum {
  SynthRingOutMs = 1500,
  /* How far ahead of the stream's playhead a message is queued: the
   * driver renders up to a period ahead of it at once, so this must be
   * more than a period. */
  SynthLeadFrames = 1536,
  /* A stream that has not moved for this long is not waited for: the
   * wall clock paces the music, which queues up for when it moves. */
  SynthStallMs = 2000,
  SynthPollMs = 2,
  SynthQueueWaitMs = 10000 /* the most a drain waits for queued music */
};

typedef struct SynthOut {
  struct VPlatMidi base;
  VSynth *synth;
  int64_t planned; /* planned ms */
  int64_t anchor;  /* the stream frame of planned ms 0 */
} SynthOut;

VLocal int64_t vesk__synthOutFrame(const SynthOut *o, int64_t ms) {
  return o->anchor + ms * VSynthRate / 1000;
}

/* A message whose planned frame has been rendered already (the music
 * stood still while the stream went on) moves the anchor: the music goes
 * on from a little ahead of the stream. */
VLocal void vesk__synthOutSend(struct VPlatMidi *m, uint32_t msg) {
  SynthOut *o = (SynthOut *)m;
  if (vesk__synthOutFrame(o, o->planned) < vSynthRendered(o->synth, NULL))
    o->anchor = vSynthPlayhead(o->synth) + SynthLeadFrames - o->planned * VSynthRate / 1000;
  vSynthSendAt(o->synth, vesk__synthOutFrame(o, o->planned), msg);
}

VLocal void vesk__synthOutPass(struct VPlatMidi *m, int32_t ms) {
  if (ms > 0) ((SynthOut *)m)->planned += ms;
}

/* The planned ms that the stream is ready for: where it plays, and the
 * lead. */
VLocal int64_t vesk__synthOutReady(SynthOut *o) {
  int64_t frames = vSynthPlayhead(o->synth) + SynthLeadFrames - o->anchor;
  return frames * 1000 / VSynthRate;
}

VLocal int32_t vesk__synthOutWait(struct VPlatMidi *m, int32_t ms, int (*early)(void)) {
  SynthOut *o = (SynthOut *)m;
  int64_t target = o->planned + ms;
  int64_t last = vSynthRendered(o->synth, NULL);
  int32_t start = vPlatClockMs(), moved = start;
  for (;;) {
    int64_t ready = vesk__synthOutReady(o), rendered = vSynthRendered(o->synth, NULL);
    int32_t now = vPlatClockMs();
    if (rendered != last) last = rendered, moved = now;
    if (ready >= target) return ms;
    if (now - moved >= SynthStallMs && now - start >= ms) return ms;
    if (early()) {
      int64_t passed = ready - o->planned;
      return passed < 0 ? 0 : (int32_t)passed;
    }
    vPlatSleep(SynthPollMs);
  }
}

VLocal void vesk__synthOutFlush(struct VPlatMidi *m) {
  (void)m;
}

/* Queued behind the note-offs, so that nothing queued before sounds on. */
VLocal void vesk__synthOutAllNotesOff(struct VPlatMidi *m) {
  for (uint32_t ch = 0; ch < 16; ch++) vesk__synthOutSend(m, 0xB0 | ch | 123u << 8);
}

/* The queued music plays (within a bound), the notes released last ring
 * out (within a bound), and the driver plays what it holds, so that the
 * music does not end in a click. */
VLocal void vesk__synthOutDrain(struct VPlatMidi *m) {
  VSynth *s = ((SynthOut *)m)->synth;
  int queued, waited = 0;
  for (vSynthRendered(s, &queued); queued && waited < SynthQueueWaitMs; waited += 10) {
    vPlatSleep(10);
    vSynthRendered(s, &queued);
  }
  for (waited = 0; waited < SynthRingOutMs && vSynthVoices(s) > 0; waited += 10) vPlatSleep(10);
  vPlatSleep(vSynthBufferedMs());
}

VLocal void vesk__synthOutClose(struct VPlatMidi *m) {
  vSynthDelete(((SynthOut *)m)->synth);
  free(m);
}

VApi struct VPlatMidi *vMidiSynthOpen(VSynthFault *fault) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps synthOutOps = {
      vesk__synthOutSend,  vesk__synthOutPass,  vesk__synthOutFlush, vesk__synthOutAllNotesOff,
      vesk__synthOutDrain, vesk__synthOutClose, vesk__synthOutWait};
  VSynth *synth = vSynthNew(1, fault);
  if (!synth) return NULL;
  SynthOut *o = malloc(sizeof *o);
  if (!o) {
    vSynthDelete(synth);
    return NULL;
  }
  *o = (SynthOut){.base = {.ops = &synthOutOps}, .synth = synth};
  return &o->base;
}
/**** End file runtime/platform/midi_fluidsynth.c ****/
/**** Begin file runtime/platform/midi_alsa.c ****/
/* The alsa output: the ALSA sequencer, through libasound loaded at run
 * time, connected to the first port that is a synthesizer (a software
 * synthesizer's port or a sound card's). */
/* runtime/platform/midi_synth.h is already included above */

#include <dlfcn.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>

typedef void AlsaSeq, AlsaClientInfo, AlsaPortInfo, AlsaCoder;
typedef void (*AlsaErrorFn)(const char *file, int line, const char *function, int err,
                            const char *fmt, ...);

/* A sequencer event: 28 bytes, fixed by the kernel's interface; the room
 * behind it is slack for the encoder. */
typedef union AlsaEvent {
  struct {
    unsigned char type, flags, tag, queue;
    uint32_t time[2];
    unsigned char srcClient, srcPort, dstClient, dstPort;
    unsigned char data[12];
  } ev;
  unsigned char room[64];
} AlsaEvent;

enum {
  AlsaOpenOutput = 1,
  AlsaCapWrite = 1 << 1,
  AlsaCapRead = 1 << 0,
  AlsaCapSubsRead = 1 << 5,
  AlsaCapSubsWrite = 1 << 6,
  AlsaTypeMidiGeneric = 1 << 1,
  AlsaTypeMidiGm = 1 << 2,
  AlsaTypeSynth = 1 << 10,
  AlsaTypeSynthesizer = 1 << 18,
  AlsaTypeApplication = 1 << 20,
  AlsaQueueDirect = 253,
  AlsaAddrSubscribers = 254,
  AlsaAddrUnknown = 253
};

static struct {
  int tried, ok;
  int (*setErrorHandler)(AlsaErrorFn);
  int (*open)(AlsaSeq **, const char *, int, int);
  int (*close)(AlsaSeq *);
  int (*setName)(AlsaSeq *, const char *);
  int (*clientId)(AlsaSeq *);
  int (*createPort)(AlsaSeq *, const char *, unsigned, unsigned);
  int (*connectTo)(AlsaSeq *, int, int, int);
  int (*clientInfoNew)(AlsaClientInfo **);
  void (*clientInfoFree)(AlsaClientInfo *);
  void (*clientInfoSetClient)(AlsaClientInfo *, int);
  int (*clientInfoClient)(const AlsaClientInfo *);
  int (*nextClient)(AlsaSeq *, AlsaClientInfo *);
  int (*portInfoNew)(AlsaPortInfo **);
  void (*portInfoFree)(AlsaPortInfo *);
  void (*portInfoSetClient)(AlsaPortInfo *, int);
  void (*portInfoSetPort)(AlsaPortInfo *, int);
  int (*portInfoPort)(const AlsaPortInfo *);
  unsigned (*portInfoCaps)(const AlsaPortInfo *);
  unsigned (*portInfoType)(const AlsaPortInfo *);
  int (*nextPort)(AlsaSeq *, AlsaPortInfo *);
  int (*coderNew)(size_t, AlsaCoder **);
  void (*coderFree)(AlsaCoder *);
  void (*coderReset)(AlsaCoder *);
  long (*encode)(AlsaCoder *, const unsigned char *, long, AlsaEvent *);
  int (*output)(AlsaSeq *, AlsaEvent *);
} vesk__al;

VLocal void vesk__alsaSilent(const char *file, int line, const char *function, int err,
                             const char *fmt, ...) {
  (void)file, (void)line, (void)function, (void)err, (void)fmt;
}

#define AL_SYM(field, name) ok = ok && (*(void **)&vesk__al.field = dlsym(lib, name)) != NULL

VLocal int vesk__alsaLoad(void) {
  if (vesk__al.tried) return vesk__al.ok;
  vesk__al.tried = 1;
  void *lib = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
  if (!lib) return 0;
  int ok = 1;
  AL_SYM(setErrorHandler, "snd_lib_error_set_handler");
  AL_SYM(open, "snd_seq_open");
  AL_SYM(close, "snd_seq_close");
  AL_SYM(setName, "snd_seq_set_client_name");
  AL_SYM(clientId, "snd_seq_client_id");
  AL_SYM(createPort, "snd_seq_create_simple_port");
  AL_SYM(connectTo, "snd_seq_connect_to");
  AL_SYM(clientInfoNew, "snd_seq_client_info_malloc");
  AL_SYM(clientInfoFree, "snd_seq_client_info_free");
  AL_SYM(clientInfoSetClient, "snd_seq_client_info_set_client");
  AL_SYM(clientInfoClient, "snd_seq_client_info_get_client");
  AL_SYM(nextClient, "snd_seq_query_next_client");
  AL_SYM(portInfoNew, "snd_seq_port_info_malloc");
  AL_SYM(portInfoFree, "snd_seq_port_info_free");
  AL_SYM(portInfoSetClient, "snd_seq_port_info_set_client");
  AL_SYM(portInfoSetPort, "snd_seq_port_info_set_port");
  AL_SYM(portInfoPort, "snd_seq_port_info_get_port");
  AL_SYM(portInfoCaps, "snd_seq_port_info_get_capability");
  AL_SYM(portInfoType, "snd_seq_port_info_get_type");
  AL_SYM(nextPort, "snd_seq_query_next_port");
  AL_SYM(coderNew, "snd_midi_event_new");
  AL_SYM(coderFree, "snd_midi_event_free");
  AL_SYM(coderReset, "snd_midi_event_reset_encode");
  AL_SYM(encode, "snd_midi_event_encode");
  AL_SYM(output, "snd_seq_event_output_direct");
#undef AL_SYM
  if (ok) vesk__al.setErrorHandler(vesk__alsaSilent);
  vesk__al.ok = ok;
  return ok;
}

VApi void vMidiAlsaQuiet(void) {
  vesk__alsaLoad();
}

typedef struct AlsaOut {
  struct VPlatMidi base;
  AlsaSeq *seq;
  AlsaCoder *coder;
  int port;
} AlsaOut;

/* The first writable synthesizer port of another client, as client << 8 |
 * port; -1 when there is none. */
VLocal int vesk__alsaFindSynth(AlsaSeq *seq) {
  AlsaClientInfo *ci = NULL;
  AlsaPortInfo *pi = NULL;
  int found = -1, self = vesk__al.clientId(seq);
  unsigned wants = AlsaCapWrite | AlsaCapSubsWrite;
  unsigned synth = AlsaTypeSynthesizer | AlsaTypeSynth | AlsaTypeMidiGm;
  if (vesk__al.clientInfoNew(&ci) == 0 && vesk__al.portInfoNew(&pi) == 0) {
    vesk__al.clientInfoSetClient(ci, -1);
    while (found < 0 && vesk__al.nextClient(seq, ci) >= 0) {
      int client = vesk__al.clientInfoClient(ci);
      if (client == self) continue;
      vesk__al.portInfoSetClient(pi, client);
      vesk__al.portInfoSetPort(pi, -1);
      while (found < 0 && vesk__al.nextPort(seq, pi) >= 0)
        if ((vesk__al.portInfoCaps(pi) & wants) == wants && (vesk__al.portInfoType(pi) & synth))
          found = client << 8 | vesk__al.portInfoPort(pi);
    }
  }
  if (pi) vesk__al.portInfoFree(pi);
  if (ci) vesk__al.clientInfoFree(ci);
  return found;
}

VLocal void vesk__alsaSend(struct VPlatMidi *m, uint32_t msg) {
  AlsaOut *o = (AlsaOut *)m;
  unsigned char b[3] = {msg & 0xFF, (msg >> 8) & 0x7F, (msg >> 16) & 0x7F};
  AlsaEvent e;
  memset(&e, 0, sizeof e);
  vesk__al.coderReset(o->coder);
  if (vesk__al.encode(o->coder, b, vMidiMsgLen(msg), &e) <= 0 || e.ev.type == 0) return;
  e.ev.queue = AlsaQueueDirect;
  e.ev.srcPort = (unsigned char)o->port;
  e.ev.dstClient = AlsaAddrSubscribers;
  e.ev.dstPort = AlsaAddrUnknown;
  vesk__al.output(o->seq, &e);
}

VLocal void vesk__alsaPass(struct VPlatMidi *m, int32_t ms) {
  (void)m;
  (void)ms;
}
VLocal void vesk__alsaFlush(struct VPlatMidi *m) {
  (void)m;
}
/* The synthesizer on the other end rings out on its own. */
VLocal void vesk__alsaDrain(struct VPlatMidi *m) {
  (void)m;
}

VLocal void vesk__alsaAllNotesOff(struct VPlatMidi *m) {
  for (uint32_t ch = 0; ch < 16; ch++) vesk__alsaSend(m, 0xB0 | ch | 123 << 8);
}

VLocal void vesk__alsaClose(struct VPlatMidi *m) {
  AlsaOut *o = (AlsaOut *)m;
  vesk__al.coderFree(o->coder);
  vesk__al.close(o->seq);
  free(o);
}

VApi struct VPlatMidi *vMidiAlsaOpen(const char **why) {
  /* The table lives in here so that a program that never opens this
   * output compiles none of it (the single-file library is static inline). */
  static const VPlatMidiOps alsaOps = {vesk__alsaSend,
                                       vesk__alsaPass,
                                       vesk__alsaFlush,
                                       vesk__alsaAllNotesOff,
                                       vesk__alsaDrain,
                                       vesk__alsaClose,
                                       NULL};
  AlsaSeq *seq = NULL;
  *why = "libasound.so.2 is not installed";
  if (!vesk__alsaLoad()) return NULL;
  *why = "there is no ALSA sequencer";
  if (vesk__al.open(&seq, "default", AlsaOpenOutput, 0) < 0) return NULL;
  vesk__al.setName(seq, "vesk");
  int port = vesk__al.createPort(seq, "music", AlsaCapRead | AlsaCapSubsRead,
                                 AlsaTypeMidiGeneric | AlsaTypeApplication);
  int dest = port < 0 ? -1 : vesk__alsaFindSynth(seq);
  *why = "the ALSA sequencer has no synthesizer port";
  AlsaOut *o = dest < 0 ? NULL : malloc(sizeof *o);
  AlsaCoder *coder = NULL;
  if (!o || vesk__al.connectTo(seq, port, dest >> 8, dest & 0xFF) < 0 ||
      vesk__al.coderNew(16, &coder) < 0) {
    free(o);
    vesk__al.close(seq);
    return NULL;
  }
  *o = (AlsaOut){.base = {.ops = &alsaOps}, .seq = seq, .coder = coder, .port = port};
  return &o->base;
}
/**** End file runtime/platform/midi_alsa.c ****/
/**** Begin file runtime/platform/midi_web.c ****/
/* The web output: every message goes to the page with its time on the
 * player's planned timeline, and the page plays it then, on its
 * synthesizer or on a Web MIDI output. Like smf:PATH, one timeline holds
 * every player of the process, so the page's record of a run matches the
 * native MIDI file of the same program. */
#if defined(VGraph_Web)
/* runtime/platform/midi.h is already included above */
/* runtime/platform/web.h is already included above */

typedef struct WebOut {
  struct VPlatMidi base;
  int64_t now; /* planned ms */
} WebOut;

static WebOut vesk__webOut;

VLocal void vesk__webSend(struct VPlatMidi *m, uint32_t msg) {
  vWebMidiSend(msg, (double)((WebOut *)m)->now);
}

VLocal void vesk__webPass(struct VPlatMidi *m, int32_t ms) {
  if (ms > 0) ((WebOut *)m)->now += ms;
}

VLocal void vesk__webNothing(struct VPlatMidi *m) {
  (void)m; /* the page plays and rings out on its own */
}

VLocal void vesk__webAllNotesOff(struct VPlatMidi *m) {
  vWebMidiReset((double)((WebOut *)m)->now);
}

/* Null without a page: node's build plays nothing, as a machine without a
 * sound card does. */
VApi struct VPlatMidi *vMidiWebOpen(void) {
  static const VPlatMidiOps webOps = {
      vesk__webSend,    vesk__webPass, vesk__webNothing, vesk__webAllNotesOff, vesk__webNothing,
      vesk__webNothing, NULL};
  if (!vWebHasPage()) return NULL;
  vesk__webOut.base.ops = &webOps;
  return &vesk__webOut.base;
}

#endif
/**** End file runtime/platform/midi_web.c ****/
/**** Begin file runtime/player.h ****/
/* What the tone-string translation asks of the player's engine. */
#ifndef VESK_PLAYER_H
#define VESK_PLAYER_H

#include <stdint.h>

/* runtime/vesk.h is already included above */

/* The lock that the engine holds while it reads the tracks. */
VApi void vPlayLock(void);
VApi void vPlayUnlock(void);

/* The lock, for the program's thread: music that a Ctrl+C interrupted is
 * dropped first, so that what the program appends or starts after it
 * begins at the player's clock, however late the engine saw the Ctrl+C. */
VApi void vPlayLockFor(VPlay *play);

/* Hands the engine an effect for track: count messages, each a pair of
 * planned ms after its start and the message. 0, or -1 without memory or
 * an engine. */
VApi int vPlayEffect(VPlay *play, int32_t track, const int32_t *ev, int32_t count);

#endif
/**** End file runtime/player.h ****/
/**** Begin file runtime/player.c ****/
/* The player's engine: one thread per open player plays the music that
 * VPlay_start or VPlay_run started and the effects of VPlay_now, merged on
 * one planned timeline, while the program goes on. The program's calls and
 * the engine share the player under one lock. */
#ifndef _POSIX_C_SOURCE
#define _POSIX_C_SOURCE 200809L /* clock_gettime */
#endif
/* runtime/player.h is already included above */

#include <pthread.h>
#include <signal.h>
#include <stdatomic.h>
#include <stdlib.h>
#include <time.h>

/* runtime/platform/midi.h is already included above */

// clang-format off
enum {
  VPlayTracks = 16,
  VPlayMaxStep = 24,
  VPlayWaitSliceMs = 20 /* how often VPlay_run looks at the interrupt flag */
};
// clang-format on

VDataDef VPlay *curPlay;

/* An effect of VPlay_now: messages at milliseconds after its start. The
 * program's call leaves the next effect beside the one playing; the
 * engine, at its own clock, releases what plays and starts the next. */
typedef struct VPlayEffect {
  int32_t *ev; /* count pairs: ms after the start, message */
  int32_t count, pos;
  int64_t start; /* planned ms */
  int32_t *next; /* nextCount pairs, when pending */
  int32_t nextCount, pending;
} VPlayEffect;

static struct {
  pthread_mutex_t lock;
  pthread_cond_t wake;    /* news for the engine */
  pthread_cond_t changed; /* the music ended or was stopped */
  pthread_t thread;
  int running, quit;
  atomic_int kick;            /* news for an engine that waits on the output */
  atomic_uint seen;           /* vInterruptCount when the music or an effect started */
  int music;                  /* 1 while started music plays */
  int unflushed;              /* effects were sent since the output's last flush */
  int stopAsked;              /* VPlay_stop or Ctrl+C, for the engine to do at its clock */
  int idle;                   /* the engine waits for news, its clock standing still */
  int32_t limit[VPlayTracks]; /* each track's music plays up to this word */
  int64_t clock, due;         /* planned ms; when the music's next step is due */
  int32_t nextTick;           /* the tick that step reaches */
  VPlayEffect fx[VPlayTracks];
} vesk__eng = {.lock = PTHREAD_MUTEX_INITIALIZER,
               .wake = PTHREAD_COND_INITIALIZER,
               .changed = PTHREAD_COND_INITIALIZER};

VApi void vPlayLock(void) {
  pthread_mutex_lock(&vesk__eng.lock);
}
VApi void vPlayUnlock(void) {
  pthread_mutex_unlock(&vesk__eng.lock);
}

/* Something for the engine to look at: wakes it however it waits. */
VLocal void vesk__playKick(void) {
  atomic_store(&vesk__eng.kick, 1);
  pthread_cond_signal(&vesk__eng.wake);
}

/* A Ctrl+C since the music started stops it. */
VLocal int vesk__playInterrupted(void) {
  return vInterruptCount() != atomic_load(&vesk__eng.seen);
}

VLocal int vesk__playEarly(void) {
  return atomic_load(&vesk__eng.kick) || vesk__playInterrupted();
}

/* The note-offs still to come of a track's effect go out now. */
VLocal void vesk__playEffectEnd(VPlay *p, VPlayEffect *fx) {
  for (; fx->pos < fx->count; fx->pos++) {
    uint32_t msg = (uint32_t)fx->ev[2 * fx->pos + 1];
    if ((msg & 0xF0) == 0x80) vPlatMidiSend(p->hmo, msg);
  }
}

/* Drops everything not played yet, music and effects, and releases every
 * note: the tracks' next music starts at the player's clock. */
VLocal void vesk__playStopLocked(VPlay *p) {
  for (int i = 0; i < p->trackCount; i++) {
    VPlayTrack *t = &p->tracks[i];
    t->readPos = t->used;
    if (t->endTime > p->now) t->endTime = p->now;
    vesk__eng.limit[i] = t->used;
    vesk__eng.fx[i].pos = vesk__eng.fx[i].count;
    vesk__eng.fx[i].pending = 0;
  }
  vesk__eng.stopAsked = 0;
  vesk__eng.music = 0;
  vPlatMidiAllNotesOff(p->hmo);
  vPlatMidiFlush(p->hmo);
  pthread_cond_broadcast(&vesk__eng.changed);
}

/* One step of the music at tick nextTick: sends what is due on every track
 * (track 0 first) and plans the next step, at most maxStep ticks on. */
VLocal void vesk__playStep(VPlay *p) {
  int64_t next = INT64_MAX; /* nothing to wait for */
  int32_t t0 = p->now = vesk__eng.nextTick;
  for (int i = 0; i < p->trackCount; i++) {
    VPlayTrack *t = &p->tracks[i];
    int32_t pos = t->readPos;
    while (pos < vesk__eng.limit[i]) {
      int32_t code = t->events[pos], value = t->events[pos + 1];
      if (code == VPlayEv_Wait) {
        if (value > t0) {
          if (value < next) next = value;
          break;
        }
      } else if (code == VPlayEv_Msg) {
        vPlatMidiSend(p->hmo, (uint32_t)value);
      } else if (code == VPlayEv_Tempo) {
        p->msPerTick = 1250.0 / value;
      }
      pos += 2;
    }
    t->readPos = pos;
  }
  if (next == INT64_MAX) {
    vesk__eng.music = 0;
    vPlatMidiFlush(p->hmo); /* a file output is complete when a run returns */
    pthread_cond_broadcast(&vesk__eng.changed);
    return;
  }
  if (next - t0 > p->maxStep) next = t0 + p->maxStep;
  vesk__eng.nextTick = (int32_t)next;
  vesk__eng.due = vesk__eng.clock + (int32_t)((double)(next - t0) * p->msPerTick);
}

/* Sends the effects' messages that are due; the time of the next one. */
VLocal int64_t vesk__playEffects(VPlay *p) {
  int64_t next = INT64_MAX;
  for (int i = 0; i < VPlayTracks; i++) {
    VPlayEffect *fx = &vesk__eng.fx[i];
    if (fx->pending) {
      vesk__playEffectEnd(p, fx);
      int32_t *ev = fx->ev;
      *fx = (VPlayEffect){fx->next, fx->nextCount, 0, vesk__eng.clock, ev, 0, 0};
    }
    if (fx->pos >= fx->count) continue;
    for (; fx->pos < fx->count && fx->start + fx->ev[2 * fx->pos] <= vesk__eng.clock; fx->pos++) {
      vPlatMidiSend(p->hmo, (uint32_t)fx->ev[2 * fx->pos + 1]);
      vesk__eng.unflushed = 1;
    }
    if (fx->pos < fx->count && fx->start + fx->ev[2 * fx->pos] < next)
      next = fx->start + fx->ev[2 * fx->pos];
  }
  return next;
}

VLocal int vesk__playBusy(void) {
  int busy = vesk__eng.music;
  for (int i = 0; i < VPlayTracks; i++)
    busy |= vesk__eng.fx[i].pos < vesk__eng.fx[i].count || vesk__eng.fx[i].pending;
  return busy;
}

VLocal void *vesk__playEngine(void *arg) {
  VPlay *p = arg;
  vPlayLock();
  while (!vesk__eng.quit) {
    /* VPlay_stop, or Ctrl+C, which silences the music */
    if (vesk__eng.stopAsked || (vesk__playInterrupted() && vesk__playBusy()))
      vesk__playStopLocked(p);
    if (vesk__eng.music && vesk__eng.clock >= vesk__eng.due) vesk__playStep(p);
    int64_t next = vesk__playEffects(p);
    if (vesk__eng.music && vesk__eng.due < next) next = vesk__eng.due;
    atomic_store(&vesk__eng.kick, 0);
    if (next == INT64_MAX) {
      if (vesk__eng.unflushed) vPlatMidiFlush(p->hmo); /* complete while nothing plays */
      vesk__eng.unflushed = 0;
      pthread_cond_broadcast(&vesk__eng.changed);
      vesk__eng.idle = 1;
      pthread_cond_wait(&vesk__eng.wake, &vesk__eng.lock);
      vesk__eng.idle = 0;
      continue;
    }
    int64_t ahead = next - vesk__eng.clock;
    vPlayUnlock();
    int32_t passed =
        vPlatMidiWait(p->hmo, ahead > INT32_MAX ? INT32_MAX : (int32_t)ahead, vesk__playEarly);
    vPlayLock();
    vPlatMidiPass(p->hmo, passed);
    vesk__eng.clock += passed;
  }
  vPlayUnlock();
  return NULL;
}

/* Whether the caller may play at the engine's clock itself: the engine
 * does not run yet, or it stands still waiting for news. The music that
 * starts and the effect then sound at the moment of the call, however late
 * a busy machine wakes the engine. */
VLocal int vesk__playStill(void) {
  return !vesk__eng.running || vesk__eng.idle;
}

/* The engine of the open player, started when it is first needed. */
VLocal int vesk__playEngineUp(VPlay *p) {
  if (vesk__eng.running) return 1;
  vesk__eng.quit = 0;
  /* The engine takes no signals: Ctrl+C still reaches the thread that it
   * interrupts, as before there was an engine. */
  sigset_t all, before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  vesk__eng.running = pthread_create(&vesk__eng.thread, NULL, vesk__playEngine, p) == 0;
  pthread_sigmask(SIG_SETMASK, &before, NULL);
  return vesk__eng.running;
}

/* Stops the engine and everything it plays. */
VLocal void vesk__playEngineDown(VPlay *p) {
  vPlayLock();
  if (vesk__eng.running) {
    vesk__eng.quit = 1;
    vesk__playKick();
  }
  vPlayUnlock();
  if (vesk__eng.running) pthread_join(vesk__eng.thread, NULL);
  vPlayLock();
  vesk__eng.running = 0;
  vesk__playStopLocked(p);
  for (int i = 0; i < VPlayTracks; i++) {
    free(vesk__eng.fx[i].ev);
    free(vesk__eng.fx[i].next);
    vesk__eng.fx[i] = (VPlayEffect){0};
  }
  vesk__eng.clock = vesk__eng.due = 0;
  vPlayUnlock();
}

VLocal VAlloc *vesk__playAlloc(VComArg *owner) {
  static VAlloc heap = {&VMem0};
  return owner ? owner->mem : &heap;
}

/* A track's event storage: capacity events of two words (at least a byte). */
VLocal size_t vesk__playEventBytes(int32_t capacity) {
  return capacity > 0 ? (size_t)capacity * 2 * sizeof(int32_t) : 1;
}

VLocal void vesk__playRelease(VPlay *p) {
  VAlloc *mem = vesk__playAlloc(p->owner);
  size_t bytes = vesk__playEventBytes(p->capacity);
  for (int i = 0; i < p->trackCount; i++)
    if (p->tracks[i].events) memFree(mem, bytes, p->tracks[i].events);
  memFree(mem, sizeof(VPlayTrack) * (size_t)p->trackCount, p->tracks);
  memFree(mem, sizeof(VPlay), p);
}

VLocal void vesk__playClose(VPlay *p) {
  vesk__playEngineDown(p);
  vPlatMidiClose(p->hmo);
  vesk__playRelease(p);
}

/* However the process ends, the open player's music stops with it, every
 * note is released and rings out, and the output is closed (a file output
 * complete, a device let go). */
VLocal void vesk__playAtExit(void) {
  if (!curPlay) return;
  vesk__playEngineDown(curPlay);
  vPlatMidiDrain(curPlay->hmo);
  vPlatMidiClose(curPlay->hmo);
  curPlay->hmo = vMidiNoneOpen();
}

VApi VPlay *vOpenPlay16(int32_t capacity) {
  static int exitHooked;
  if (!exitHooked) exitHooked = atexit(vesk__playAtExit) == 0;
  if (curPlay) {
    vesk__playClose(curPlay);
    curPlay = NULL;
  }
  if (capacity < 0) return NULL;
  VAlloc *mem = vesk__playAlloc(vMainArg);
  VPlay *p = memAlloc(mem, sizeof(VPlay));
  if (!p) return NULL;
  *p = (VPlay){vMainArg, NULL, VPlayTracks, 0, VPlayMaxStep, capacity, 1250.0 / 120, NULL};
  p->tracks = memAlloc(mem, sizeof(VPlayTrack) * VPlayTracks);
  if (!p->tracks) {
    memFree(mem, sizeof(VPlay), p);
    return NULL;
  }
  size_t bytes = vesk__playEventBytes(capacity);
  int ok = 1;
  for (int i = 0; i < VPlayTracks; i++) {
    VPlayTrack *t = &p->tracks[i];
    *t = (VPlayTrack){memAlloc(mem, bytes), 0, 0, 0, 48, i, 4, 63};
    ok = ok && t->events;
  }
  if (!ok) {
    vesk__playRelease(p);
    return NULL;
  }
  p->hmo = vPlatMidiOpen();
  curPlay = p;
  return p;
}

VApi void VPlay_start(VPlay *play) {
  if (!play) return;
  fflush(stdout); /* what was printed shows before the music */
  vPlayLockFor(play);
  int still = vesk__playStill();
  if (!vesk__playBusy()) atomic_store(&vesk__eng.seen, vInterruptCount());
  for (int i = 0; i < play->trackCount; i++) vesk__eng.limit[i] = play->tracks[i].used;
  if (!vesk__eng.music) {
    vesk__eng.music = 1;
    vesk__eng.nextTick = play->now;
    vesk__eng.due = vesk__eng.clock;
    if (still) vesk__playStep(play);
  }
  if (vesk__playEngineUp(play)) {
    vesk__playKick();
  } else {
    vesk__playStopLocked(play); /* no thread: nothing plays */
  }
  vPlayUnlock();
}

VApi int32_t VPlay_isPlaying(VPlay *play) {
  if (!play) return 0;
  vPlayLock();
  int32_t playing = vesk__eng.music;
  vPlayUnlock();
  return playing;
}

/* The engine stops at its clock, so that the note-offs come at the
 * moment of the stop on the output's timeline; the caller waits for it. */
VLocal void vesk__playStopAndWait(VPlay *play) {
  if (!vesk__eng.running) {
    vesk__playStopLocked(play);
    return;
  }
  vesk__eng.stopAsked = 1;
  vesk__playKick();
  while (vesk__eng.stopAsked) pthread_cond_wait(&vesk__eng.changed, &vesk__eng.lock);
}

VApi void vPlayLockFor(VPlay *play) {
  vPlayLock();
  if (vesk__playInterrupted() && vesk__playBusy()) vesk__playStopAndWait(play);
}

VApi void VPlay_stop(VPlay *play) {
  if (!play) return;
  vPlayLock();
  vesk__playStopAndWait(play);
  vPlayUnlock();
}

VApi void VPlay_run(VPlay *play) {
  if (!play) return;
  VPlay_start(play);
  vPlayLock();
  while (vesk__eng.music && !vInterrupted()) {
    struct timespec until;
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_nsec += VPlayWaitSliceMs * 1000000L;
    if (until.tv_nsec >= 1000000000L) until.tv_sec++, until.tv_nsec -= 1000000000L;
    pthread_cond_timedwait(&vesk__eng.changed, &vesk__eng.lock, &until);
  }
  /* Stopped: the music that was interrupted is dropped, so the next run
   * plays only what is appended after it. */
  if (vesk__eng.music) vesk__playStopAndWait(play);
  vPlayUnlock();
}

VApi int vPlayEffect(VPlay *play, int32_t track, const int32_t *ev, int32_t count) {
  vPlayLockFor(play);
  VPlayEffect *fx = &vesk__eng.fx[track];
  int still = vesk__playStill();
  if (!vesk__playBusy()) atomic_store(&vesk__eng.seen, vInterruptCount());
  int ok = vesk__playEngineUp(play);
  size_t bytes = vesk__playEventBytes(play->capacity);
  if (ok && !fx->ev) fx->ev = malloc(bytes);
  if (ok && !fx->next) fx->next = malloc(bytes);
  ok = ok && fx->ev && fx->next;
  if (ok) {
    for (int32_t i = 0; i < 2 * count; i++) fx->next[i] = ev[i];
    fx->nextCount = count;
    fx->pending = 1;
    if (still) vesk__playEffects(play);
    vesk__playKick();
  }
  vPlayUnlock();
  return ok ? 0 : -1;
}
/**** End file runtime/player.c ****/
/**** Begin file runtime/mml.c ****/
/* Tone strings: they become timed events per track when they are
 * appended (the engine in player.c plays them), or the messages of an
 * effect. */
/* runtime/player.h is already included above */

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { VPlayWholeNote = 192, VPlayWarnLen = 64 };

/* Semitones above the octave's C, for A B C D E F G. */
static const int32_t vesk__mmlNoteStep[7] = {9, 11, 0, 2, 4, 5, 7};

VLocal int32_t vesk__mmlClamp7(int64_t v) {
  return v < 0 ? 0 : v > 127 ? 127 : (int32_t)v;
}

VLocal void vesk__mmlSkipBlanks(const char **cursor) {
  while (**cursor == ' ' || **cursor == '\t') ++*cursor;
}

VApi int32_t mmlNumber(const char **cursor, int32_t def) {
  vesk__mmlSkipBlanks(cursor);
  const char *s = *cursor;
  if (*s < '0' || *s > '9') return def;
  uint32_t n = 0; /* 32-bit wrap-around, as all of the language's arithmetic */
  for (; *s >= '0' && *s <= '9'; s++) n = n * 10u + (uint32_t)(*s - '0');
  *cursor = s;
  return (int32_t)n;
}

VApi int32_t mmlLength(const char **cursor, int32_t def) {
  int32_t n = mmlNumber(cursor, -1);
  uint32_t len = (uint32_t)(n > 0 ? VPlayWholeNote / n : def);
  for (;;) {
    vesk__mmlSkipBlanks(cursor);
    if (**cursor != '.') break;
    ++*cursor;
    len += (uint32_t)((int32_t)len / 2);
  }
  return (int32_t)len;
}

VLocal int32_t vesk__mmlPackMsg(int32_t status, int32_t channel, int64_t d1, int64_t d2) {
  return status | channel | vesk__mmlClamp7(d1) << 8 | vesk__mmlClamp7(d2) << 16;
}

/* Appends events (code, value pairs) when all of them fit. */
VLocal int vesk__mmlTrackPut(VPlayTrack *t, int32_t capacity, const int32_t *ev, int32_t n) {
  if (t->used / 2 + n > capacity) return 0;
  for (int32_t i = 0; i < 2 * n; i++) t->events[t->used + i] = ev[i];
  t->used += 2 * n;
  return 1;
}

/* Says where a tone string stops at a character outside the grammar, once
 * for a run of the same string (a loop that appends it says it once). */
VLocal void vesk__mmlStopped(const char *mml, const char *at) {
  static char last[VPlayWarnLen];
  size_t n = strlen(mml) < sizeof last - 1 ? strlen(mml) : sizeof last - 1;
  if (strncmp(last, mml, n) == 0 && last[n] == 0) return;
  memcpy(last, mml, n);
  last[n] = 0;
  unsigned char c = (unsigned char)*at;
  char shown[8];
  snprintf(shown, sizeof shown, c > ' ' && c < 0x7F ? "%c" : "\\x%02X", c);
  vWarn("tone string stops at \"%s\" (character %d)", shown, (int)(at - mml) + 1);
}

/* Appends a tone string to track t of cap events. */
VLocal int32_t vesk__mmlAppend(VPlayTrack *t, int32_t cap, const char *mml) {
  const char *s = mml;
  while (*s) {
    if (*s == ' ' || *s == '\t') {
      s++;
      continue;
    }
    char c = *s >= 'a' && *s <= 'z' ? (char)(*s - 'a' + 'A') : *s;
    s++;
    if (c >= 'A' && c <= 'G') {
      int64_t key = 12 * ((int64_t)t->octave + 1) + vesk__mmlNoteStep[c - 'A'];
      vesk__mmlSkipBlanks(&s);
      if (*s == '+' || *s == '#') s++, key++;
      if (*s == '-') s++, key--;
      int32_t len = mmlLength(&s, t->defLen);
      int32_t end = (int32_t)((uint32_t)t->endTime + (uint32_t)len);
      // clang-format off
      int32_t ev[6] = {
          VPlayEv_Msg,  vesk__mmlPackMsg(0x90, t->channel, key, t->velocity),
          VPlayEv_Wait, end,
          VPlayEv_Msg,  vesk__mmlPackMsg(0x80, t->channel, key, t->velocity)};
      // clang-format on
      if (!vesk__mmlTrackPut(t, cap, ev, 3)) return -1;
      t->endTime = end;
    } else if (c == 'R') {
      int32_t len = mmlLength(&s, t->defLen);
      int32_t end = (int32_t)((uint32_t)t->endTime + (uint32_t)len);
      int32_t ev[2] = {VPlayEv_Wait, end};
      if (!vesk__mmlTrackPut(t, cap, ev, 1)) return -1;
      t->endTime = end;
    } else if (c == 'O') {
      t->octave = mmlNumber(&s, t->octave);
    } else if (c == '>') {
      t->octave++;
    } else if (c == '<') {
      t->octave--;
    } else if (c == 'L') {
      t->defLen = mmlLength(&s, t->defLen);
    } else if (c == 'V') {
      t->velocity = mmlNumber(&s, t->velocity);
    } else if (c == 'T') {
      int32_t tempo = mmlNumber(&s, 120);
      int32_t ev[2] = {VPlayEv_Tempo, tempo};
      /* tempo 0 would make the next wait endless */
      if (tempo >= 1 && !vesk__mmlTrackPut(t, cap, ev, 1)) return -1;
    } else if (c == '@') {
      int32_t ev[2] = {VPlayEv_Msg, vesk__mmlPackMsg(0xC0, t->channel, mmlNumber(&s, 0), 0)};
      if (!vesk__mmlTrackPut(t, cap, ev, 1)) return -1;
    } else {
      vesk__mmlStopped(mml, s - 1); /* outside the grammar: the rest is ignored */
      break;
    }
  }
  return 0;
}

VApi int32_t VPlay_mml(VPlay *play, int32_t track, const char *mml) {
  if (!play || track < 0 || track >= play->trackCount || !mml) return -1;
  vPlayLockFor(play); /* the engine may be reading the tracks */
  int32_t r = vesk__mmlAppend(&play->tracks[track], play->capacity, mml);
  vPlayUnlock();
  return r;
}

/* An effect is a tone string of its own: it starts from a fresh track's
 * settings and tempo 120, whatever the music's, and its tempo changes
 * are its own. Its ticks become milliseconds after its start. */
VApi int32_t VPlay_now(VPlay *play, int32_t track, const char *mml) {
  if (!play || track < 0 || track >= play->trackCount || !mml) return -1;
  size_t bytes = play->capacity > 0 ? (size_t)play->capacity * 2 * sizeof(int32_t) : 1;
  VPlayTrack t = {malloc(bytes), 0, 0, 0, 48, track, 4, 63};
  if (!t.events) return -1;
  int32_t r = vesk__mmlAppend(&t, play->capacity, mml), n = 0, tick = 0;
  double ms = 0, msPerTick = 1250.0 / 120;
  for (int32_t pos = 0; r == 0 && pos < t.used; pos += 2) {
    int32_t code = t.events[pos], value = t.events[pos + 1];
    if (code == VPlayEv_Wait) {
      ms += (double)(value - tick) * msPerTick;
      tick = value;
    } else if (code == VPlayEv_Tempo) {
      msPerTick = 1250.0 / value;
    } else if (code == VPlayEv_Msg) {
      t.events[2 * n] = (int32_t)ms; /* in place: never ahead of pos */
      t.events[2 * n + 1] = value;
      n++;
    }
  }
  if (r == 0) r = vPlayEffect(play, track, t.events, n);
  free(t.events);
  return r;
}
/**** End file runtime/mml.c ****/
