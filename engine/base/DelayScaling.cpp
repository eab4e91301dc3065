#include "DelayScaling.h"

#include <algorithm>

namespace DelayScaling
{
namespace
{
    // A composite n always has a divisor no larger than its square root, so
    // searching 2..sqrt(n) finds a divisor exactly when 2..n/2 would.
    bool hasDivisor (int n) noexcept
    {
        for (long long d = 2; d * d <= n; ++d)
            if (n % d == 0)
                return true;
        return false;
    }
} // namespace

int nextPrime (int n) noexcept
{
    if (n < 4)
        return n;
    while (hasDivisor (n))
        ++n;
    return n;
}

int previousPrime (int n) noexcept
{
    if (n < 4)
        return n;
    while (hasDivisor (n))
        --n;
    return n;
}

int scaleLength (int base, float ratio) noexcept
{
    const float product = static_cast<float> (base) * ratio;
    return static_cast<int> (product);
}

int cappedScaleLength (int base, float ratio) noexcept
{
    constexpr float longestLength = 1048576.0f;
    const float product = static_cast<float> (base) * ratio;
    return product < longestLength ? scaleLength (base, ratio) : static_cast<int> (longestLength);
}

int scaledPrimeTap (int base, float ratio) noexcept { return nextPrime (cappedScaleLength (base, ratio)); }

int scaledPrimeLength (int base, float ratio) noexcept { return nextPrime (std::max (1, cappedScaleLength (base, ratio))); }
} // namespace DelayScaling
