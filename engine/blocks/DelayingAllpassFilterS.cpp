/*
 * Forwards the section's sizing and clearing to its DelayBuffer.
 */
#include "DelayingAllpassFilterS.h"

void DelayingAllpassFilterS::setDelay (int n) { delay.setLength (n); }

void DelayingAllpassFilterS::resetBuffer() { delay.clear(); }
