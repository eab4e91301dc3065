/*
 * Defines how OnePoleV2 resets its coefficients to an identity filter.
 */
#include "OnePoleV2.h"

void OnePoleV2::resetCoeffs()
{
    b0 = 1.0;
    a1 = 0.0;
    frequency = 0.0f;
}
