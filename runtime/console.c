/* Console helpers. */
#include "vesk.h"
