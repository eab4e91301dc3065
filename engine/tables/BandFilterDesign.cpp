/*
 * Designs recursive filter coefficient sets and writes them out as C++ source. analogPoles places
 * Butterworth or Chebyshev poles at a prewarped corner, and denominator maps them through the
 * bilinear transform into a real polynomial. designSet then fits the numerator so that the set, as
 * rounded to double, has unit gain at DC or Nyquist. writeSetsByBand prints one class's array over
 * every band: it copies bands 2 and 3 from the given reference sets and designs the others at each
 * band's nominal rate. writeBandFilterSetsSource emits the whole file, giving fixed corners
 * through writeSets and the per-band decimationLowpassCorner directly.
 */
#include "BandFilterDesign.h"

#include "BandFilterSets.h"
#include "../base/SampleRate.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <ostream>
#include <string>

namespace BandFilterDesign
{
namespace
{
    using Real = long double;
    using Complex = std::complex<Real>;

    constexpr Real pi = 3.141592653589793238462643383279502884L;

    // Passband ripple of the Chebyshev lowpasses: 0.5 % in amplitude.
    const Real chebyshevEpsilon = std::sqrt (1.0L / (0.995L * 0.995L) - 1.0L);

    // Poles of the analog prototype, scaled to the prewarped corner.
    std::vector<Complex> analogPoles (Response response, int order, Real warpedCorner)
    {
        std::vector<Complex> poles;
        for (int k = 0; k < order; ++k)
        {
            // The pole angle is (2k+1)π/(2N). For N = 4 it runs π/8, 3π/8, 5π/8 and 7π/8, so
            // sin(theta) stays positive and every pole lies in the left half plane.
            const Real theta = pi * static_cast<Real> (2 * k + 1) / static_cast<Real> (2 * order);

            if (response == Response::chebyshevLowpass)
            {
                // Ripple-edge prototype, its half-power point (epsilon T_N(w) = 1)
                // moved onto the corner.
                const Real mu = std::asinh (1.0L / chebyshevEpsilon) / static_cast<Real> (order);
                // This is the normalised frequency where T_N equals 1/epsilon. Dividing by it and
                // scaling by warpedCorner puts the half-power point, rather than the ripple edge,
                // on the corner.
                const Real halfPower = std::cosh (std::acosh (1.0L / chebyshevEpsilon) / static_cast<Real> (order));
                const Complex p (-std::sinh (mu) * std::sin (theta), std::cosh (mu) * std::cos (theta));
                poles.push_back (p * (warpedCorner / halfPower));
            }
            else
            {
                // Butterworth poles on the circle of the corner's radius; the
                // highpass transform maps this set onto itself.
                poles.push_back (warpedCorner * Complex (-std::sin (theta), std::cos (theta)));
            }
        }
        return poles;
    }

    // Denominator 1 + a1 z^-1 + ... + aN z^-N of the bilinear-transformed poles.
    std::vector<Real> denominator (const std::vector<Complex>& poles, Real sampleRate)
    {
        std::vector<Complex> a { Complex (1.0L) };
        for (const auto& s : poles)
        {
            // The bilinear map of the analog pole. Each pole multiplies A(z) by (1 − z_p z⁻¹),
            // which is why a grows by one coefficient per pass.
            const Complex z = (2.0L * sampleRate + s) / (2.0L * sampleRate - s);
            std::vector<Complex> next (a.size() + 1, Complex (0.0L));
            for (size_t i = 0; i < a.size(); ++i)
            {
                next[i] += a[i];
                next[i + 1] -= a[i] * z;
            }
            a = next;
        }

        // The poles come in conjugate pairs, so only rounding-level imaginary parts remain and
        // they are dropped here.
        std::vector<Real> real;
        for (const auto& v : a)
            real.push_back (v.real());
        return real;
    }

    Real binomial (int n, int k)
    {
        Real r = 1.0L;
        // The binomial coefficient is built as a running product. For (4, 2): i = 1 gives 3, then
        // i = 2 gives 3·4/2 = 6.
        for (int i = 1; i <= k; ++i)
            r = r * static_cast<Real> (n - k + i) / static_cast<Real> (i);
        return r;
    }

    // One class's sets, band by band: the 44.1 and 48 kHz bands copied from
    // `reference`, the others designed with the band's corner.
    template <int Order, class CornerOfBand>
    void writeSetsByBand (std::ostream& out, const char* name, const BandFilterSet<Order> (&reference)[numSampleRateBands],
                          Response response, CornerOfBand cornerOfBand)
    {
        const auto number = [] (double v) {
            char text[40];
            std::snprintf (text, sizeof (text), "%.17g", v);
            return std::string (text);
        };

        out << "const BandFilterSet<" << Order << "> " << name << "[numSampleRateBands] {\n";
        for (int band = 0; band < numSampleRateBands; ++band)
        {
            // The 44.1 and 48 kHz sets are kept as they stand.
            std::vector<double> set;
            // Bands 2 and 3 are copied bit for bit from the reference, so regenerating the file
            // never changes them.
            if (band == 2 || band == 3)
            {
                const auto& s = reference[band];
                set.assign (s.b, s.b + BandFilterSet<Order>::numB);
                set.push_back (s.a0);
                set.insert (set.end(), s.c, s.c + Order);
            }
            else
            {
                set = designSet (response, Order, cornerOfBand (band), static_cast<double> (nominalRateOfBand (band)));
            }

            out << "    // " << static_cast<double> (nominalRateOfBand (band)) << " Hz"
                << (band == 2 || band == 3 ? " (reference set)" : "") << "\n    { { ";
            // i walks the flat set in order. For Order 4, indices 0–2 are the b values, index 3 is
            // a0 and indices 4–7 are the c values.
            size_t i = 0;
            for (; i < static_cast<size_t> (BandFilterSet<Order>::numB); ++i)
                out << (i > 0 ? ", " : "") << number (set[i]);
            out << " },\n      " << number (set[i++]) << ",\n      { ";
            for (int k = 0; k < Order; ++k, ++i)
                out << (k > 0 ? ", " : "") << number (set[i]);
            out << " } },\n";
        }
        out << "};\n\n";
    }

    template <int Order>
    void writeSets (std::ostream& out, const char* name, const BandFilterSet<Order> (&reference)[numSampleRateBands], Response response,
                    double cornerHz)
    {
        writeSetsByBand (out, name, reference, response, [cornerHz] (int) { return cornerHz; });
    }
} // namespace

// For bands 0 and 1 the corner is a sixth of the band's nominal rate; every other band uses the
// fixed 4200 Hz.
double decimationLowpassCorner (int band) { return band < 2 ? static_cast<double> (nominalRateOfBand (band)) / 6.0 : 4200.0; }

std::vector<double> designSet (Response response, int order, double cornerHz, double sampleRate)
{
    const Real fs = sampleRate;
    // The corner is prewarped so that the bilinear transform lands it exactly at cornerHz. The
    // tangent is finite and positive only while cornerHz is below fs/2.
    const Real warped = 2.0L * fs * std::tan (pi * static_cast<Real> (cornerHz) / fs);
    const auto a = denominator (analogPoles (response, order, warped), fs);

    // Feedback coefficients with the sign folded in, rounded as they are stored.
    std::vector<double> c;
    for (int k = 1; k <= order; ++k)
        c.push_back (static_cast<double> (-a[static_cast<size_t> (k)]));

    // A(z) at z = 1 (lowpass) or z = -1 (highpass) from the rounded values, and
    // the numerator's value there: 2^N b0.
    const bool highpass = response == Response::butterworthHighpass;
    Real edge = 1.0L;
    // At z = −1, z⁻ᵏ is (−1)ᵏ, so each odd-k term flips sign. The numerator (1 ± z⁻¹)^N is 2^N·b0
    // at that edge, which makes b0 = edge / 2^N give exactly unit gain.
    for (int k = 1; k <= order; ++k)
        edge -= (highpass && (k % 2) == 1 ? -1.0L : 1.0L) * static_cast<Real> (c[static_cast<size_t> (k - 1)]);
    const Real b0 = edge / std::pow (2.0L, static_cast<Real> (order));

    std::vector<double> set;
    // Only b0 to b(N/2) are kept, because the numerator is symmetric. An order-4 lowpass stores
    // b0·{1, 4, 6}, and the highpass stores b0·{1, −4, 6}.
    for (int k = 0; k <= order / 2; ++k)
        set.push_back (static_cast<double> ((highpass && (k % 2) == 1 ? -1.0L : 1.0L) * binomial (order, k) * b0));
    // This is the a0 slot of the stored layout.
    set.push_back (1.0);
    set.insert (set.end(), c.begin(), c.end());
    return set;
}

void writeBandFilterSetsSource (std::ostream& out)
{
    out << "// Written by BandFilterDesign::writeBandFilterSetsSource: the 44.1 and 48 kHz\n"
           "// sets are the reference sets; the other bands follow the design rule at\n"
           "// their nominal rates, to 17 significant digits.\n\n"
           "// clang-format off\n"
           "#include \"BandFilterSets.h\"\n\n"
           "namespace BandFilterSets\n{\n";
    writeSets (out, "crossHigh10k", BandFilterSets::crossHigh10k, Response::butterworthHighpass, 10000.0);
    writeSets (out, "crossLow10k", BandFilterSets::crossLow10k, Response::butterworthLowpass, 10000.0);
    writeSets (out, "lowpass4k2Order6", BandFilterSets::lowpass4k2Order6, Response::chebyshevLowpass, 4200.0);
    writeSets (out, "lowpass4k2Order10", BandFilterSets::lowpass4k2Order10, Response::chebyshevLowpass, 4200.0);
    // The order-10 4.2 kHz sets serve as the reference here, so in bands 2 and 3 this class
    // repeats lowpass4k2Order10.
    writeSetsByBand (out, "decimationLowpassOrder10", BandFilterSets::lowpass4k2Order10, Response::chebyshevLowpass,
                     decimationLowpassCorner);
    out << "} // namespace BandFilterSets\n"
           "// clang-format on\n";
}
} // namespace BandFilterDesign
