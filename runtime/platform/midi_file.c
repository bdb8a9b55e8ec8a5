/* Creating the file of a file output (smf:PATH, wav:PATH). */
#include "platform/midi.h"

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
