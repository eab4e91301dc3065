/*
 * Forwards the line's sizing and clearing to its DelayBuffer.
 */
#include "DelayLineS.h"

void DelayLineS::setDelay (int n) { delay.setLength (n); }

void DelayLineS::resetBuffer() { delay.clear(); }
