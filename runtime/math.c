/* Integer math and utilities: 16.16 fixed point, random numbers, arg-max. */
#include "vesk.h"

uint32_t vRndState = 0x92D68CA2u;
