/*
 * Sizes the allpass line, treats a negative excursion as zero, and clears its memory.
 */
#include "ModDelayingAllpassFilterS.h"

#include <algorithm>

void ModDelayingAllpassFilterS::setDelay (int n, int e)
{
    delay.setLength (n);
    excursion = std::max (e, 0);
}

void ModDelayingAllpassFilterS::resetBuffer() { delay.clear(); }
