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
