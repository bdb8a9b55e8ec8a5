/*
 * Storage for both token tables; every entry starts null or zero.
 */
#include "vm/slots.h"

char* tokenStr[TokenSlots];
int32_t tokenVal[TokenSlots];
