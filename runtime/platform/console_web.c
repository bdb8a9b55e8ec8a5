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

#include "platform/console.h"
#include "vesk.h"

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
