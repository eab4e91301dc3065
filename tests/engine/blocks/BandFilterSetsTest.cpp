#include <gtest/gtest.h>

#include "tables/BandFilterDesign.h"
#include "base/SampleRate.h"
#include "tables/BandFilterSets.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

// The stored coefficient sets against the design rule. With
// TAVILON_REGENERATE_TABLES=1 (and TAVILON_SOURCE_DIR, which ctest sets) the
// test first rewrites engine/tables/BandFilterSets.cpp from the design; the
// rebuilt tests then check the new file.

using BandFilterDesign::Response;

namespace
{
// Lays a set out as numB b values, then a0, then Order c values; for order 10 the reference sets
// give 6 + 1 + 10 = 17 values.
template <int Order>
std::vector<double> flatten (const BandFilterSet<Order>& s)
{
    std::vector<double> v (s.b, s.b + BandFilterSet<Order>::numB);
    v.push_back (s.a0);
    v.insert (v.end(), s.c, s.c + Order);
    return v;
}

// Takes the largest |a - b| / |b| over every element, so the difference is relative to the second
// argument; the size comes from a.
double worstRelativeDifference (const std::vector<double>& a, const std::vector<double>& b)
{
    double worst = 0.0;
    for (size_t i = 0; i < a.size(); ++i)
        worst = std::max (worst, std::abs (a[i] - b[i]) / std::abs (b[i]));
    return worst;
}

// cornerOfBand maps a band index to a corner in Hz, and each band is designed at that band's
// nominal rate.
template <int Order, class CornerOfBand>
void checkAgainstDesign (const BandFilterSet<Order> (&sets)[numSampleRateBands], Response response, CornerOfBand cornerOfBand,
                         const char* name)
{
    for (int band = 0; band < numSampleRateBands; ++band)
    {
        const auto stored = flatten (sets[band]);
        const auto designed = BandFilterDesign::designSet (response, Order, cornerOfBand (band), nominalRateOfBand (band));
        ASSERT_EQ (stored.size(), designed.size());
        // The a0 slot must be exactly 1.0 in every stored set.
        EXPECT_EQ (stored[static_cast<size_t> (BandFilterSet<Order>::numB)], 1.0);

        // The 44.1 and 48 kHz sets are reference values given to 14 digits;
        // the others are the design itself, to 17.
        const double tolerance = band == 2 || band == 3 ? 1.0e-6 : 1.0e-12;
        EXPECT_LT (worstRelativeDifference (stored, designed), tolerance) << name << " band " << band;
    }
}

// For a fixed corner, wraps the frequency in a lambda that ignores the band index.
template <int Order>
void checkAgainstDesign (const BandFilterSet<Order> (&sets)[numSampleRateBands], Response response, double cornerHz, const char* name)
{
    checkAgainstDesign (
        sets, response, [cornerHz] (int) { return cornerHz; }, name);
}
} // namespace

TEST (BandFilterSets, RegenerateOnRequest)
{
    const char* regenerate = std::getenv ("TAVILON_REGENERATE_TABLES");
    const char* sourceDir = std::getenv ("TAVILON_SOURCE_DIR");
    // Runs only when the variable is exactly "1" and the source directory is known; otherwise the
    // test is skipped.
    if (regenerate == nullptr || std::string (regenerate) != "1" || sourceDir == nullptr)
        GTEST_SKIP() << "set TAVILON_REGENERATE_TABLES=1 to rewrite the stored sets";

    // Overwrites the table file in the source tree; the test binary keeps the old tables until it
    // is rebuilt.
    std::ofstream out (std::string (sourceDir) + "/engine/tables/BandFilterSets.cpp");
    BandFilterDesign::writeBandFilterSetsSource (out);
    // good() is false if the file could not be opened or a write failed.
    EXPECT_TRUE (out.good());
}

TEST (BandFilterSets, FollowTheDesignRule)
{
    // Each call checks every band against the design; the name string appears only in failure
    // messages.
    checkAgainstDesign (BandFilterSets::crossHigh10k, Response::butterworthHighpass, 10000.0, "CrossHigh10k");
    checkAgainstDesign (BandFilterSets::crossLow10k, Response::butterworthLowpass, 10000.0, "CrossLow10k");
    checkAgainstDesign (BandFilterSets::lowpass4k2Order6, Response::chebyshevLowpass, 4200.0, "LP4k2_6P");
    checkAgainstDesign (BandFilterSets::lowpass4k2Order10, Response::chebyshevLowpass, 4200.0, "order 10");
    checkAgainstDesign (BandFilterSets::decimationLowpassOrder10, Response::chebyshevLowpass, BandFilterDesign::decimationLowpassCorner,
                        "order 10 around the decimator");
}

// The sets around the spring's decimator: in the two bands that decimate by 3
// one normalised set (half power at a sixth of the rate); from 34050 Hz up
// exactly the 4.2 kHz sets, so that nothing there changes.
TEST (BandFilterSets, DecimationLowpassIsOneSetBelow34050HzAndThe4k2SetsAbove)
{
    // Flattened vectors are compared with exact double equality, so bands 0 and 1 must hold
    // bit-identical sets, and so must each higher band and its 4.2 kHz order-10 set.
    EXPECT_EQ (flatten (BandFilterSets::decimationLowpassOrder10[0]), flatten (BandFilterSets::decimationLowpassOrder10[1]));
    for (int band = 2; band < numSampleRateBands; ++band)
        EXPECT_EQ (flatten (BandFilterSets::decimationLowpassOrder10[band]), flatten (BandFilterSets::lowpass4k2Order10[band])) << band;
}

// The 44.1 and 48 kHz sets are exactly the reference values.
TEST (BandFilterSets, ReferenceSetsAsGiven)
{
    // Exact equality here, while FollowTheDesignRule allows bands 2 and 3 a relative difference of
    // 1e-6 from the design; the stored values must equal these literals as parsed.
    EXPECT_EQ (flatten (BandFilterSets::crossHigh10k[2]),
               (std::vector<double> { 0.12432292040855, -0.49729168163419, 0.74593752245128, 1, 0.36316427836113, -0.52774425027577,
                                      0.078016789031552, -0.020241408868292 }));
    EXPECT_EQ (flatten (BandFilterSets::crossHigh10k[3]),
               (std::vector<double> { 0.15284325205618, -0.6113730082247, 0.91705951233705, 1, 0.65147173140507, -0.6204721546725,
                                      0.14737948079289, -0.026168666028348 }));
    EXPECT_EQ (flatten (BandFilterSets::crossLow10k[2]),
               (std::vector<double> { 0.069175286984461, 0.27670114793784, 0.41505172190676, 1, 0.36316427836114, -0.52774425027577,
                                      0.078016789031553, -0.020241408868292 }));
    EXPECT_EQ (flatten (BandFilterSets::crossLow10k[3]),
               (std::vector<double> { 0.05298685053143, 0.21194740212572, 0.31792110318858, 1, 0.65147173140507, -0.6204721546725,
                                      0.14737948079289, -0.026168666028348 }));
    EXPECT_EQ (flatten (BandFilterSets::lowpass4k2Order6[2]),
               (std::vector<double> { 6.9131042292657e-05, 0.00041478625375594, 0.0010369656343899, 0.0013826208458531, 1, 4.559238330854,
                                      -9.0579390424067, 9.9729324467519, -6.3941586188598, 2.2582323369241, -0.34272983997023 }));
    EXPECT_EQ (
        flatten (BandFilterSets::lowpass4k2Order6[3]),
        (std::vector<double> { 4.2941216947132e-05, 0.00025764730168279, 0.00064411825420697, 0.00085882433894263, 1, 4.7010077425238,
                               -9.5526028636445, 10.690163441303, -6.9289365234552, 2.4616983208352, -0.37407835544682 }));
    EXPECT_EQ (
        flatten (BandFilterSets::lowpass4k2Order10[2]),
        (std::vector<double> { 4.5544768014936e-08, 4.5544768014936e-07, 2.0495145606721e-06, 5.4653721617923e-06, 9.5644012831366e-06,
                               1.1477281539764e-05, 1, 8.1301313346364, -30.463772722548, 69.175983994749, -105.30271657631,
                               112.18695601198, -84.660867933674, 44.66502051738, -15.761251598688, 3.3586731648786, -0.32820283025242 }));
    EXPECT_EQ (
        flatten (BandFilterSets::lowpass4k2Order10[3]),
        (std::vector<double> { 2.0125659295892e-08, 2.0125659295892e-07, 9.0565466831516e-07, 2.4150791155071e-06, 4.2263884521374e-06,
                               5.0716661425649e-06, 1, 8.3342958425308, -31.878732777089, 73.617286731197, -113.56976239824,
                               122.22166911736, -92.879444723504, 49.195552430516, -17.377361615325, 3.6958546528553, -0.35937786897688 }));
}
