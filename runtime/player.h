/* What the tone-string translation asks of the player's engine. */
#ifndef VESK_PLAYER_H
#define VESK_PLAYER_H

#include <stdint.h>

#include "vesk.h"

/* The lock that the engine holds while it reads the tracks. */
VApi void vPlayLock(void);
VApi void vPlayUnlock(void);

/* Hands the engine an effect for track: count messages, each a pair of
 * planned ms after its start and the message. 0, or -1 without memory or
 * an engine. */
VApi int vPlayEffect(VPlay *play, int32_t track, const int32_t *ev, int32_t count);

#endif
