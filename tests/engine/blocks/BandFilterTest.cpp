#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "SubnormalWatch.h"
#include "blocks/ChirpDownSampleFilter.h"
#include "blocks/CrossHigh10k.h"
#include "blocks/CrossLow10k.h"
#include "blocks/LP4k2_6P.h"
#include "blocks/SpringLowpassFilter.h"

#include <cmath>
#include <memory>
#include <string>

using namespace BlockTestSignals;

namespace
{
enum class Kind
{
    crossHigh,
    crossLow,
    order6,
    order10
};

const char* nameOf (Kind kind)
{
    switch (kind)
    {
        case Kind::crossHigh: return "CrossHigh10k";
        case Kind::crossLow: return "CrossLow10k";
        case Kind::order6: return "LP4k2_6P";
        case Kind::order10: return "ChirpDownSampleFilter";
    }
    return "";
}

std::unique_ptr<ModuleBase> makeFilter (Kind kind)
{
    switch (kind)
    {
        case Kind::crossHigh: return std::make_unique<CrossHigh10k>();
        case Kind::crossLow: return std::make_unique<CrossLow10k>();
        case Kind::order6: return std::make_unique<LP4k2_6P>();
        case Kind::order10: return std::make_unique<ChirpDownSampleFilter>();
    }
    return nullptr;
}

double decibels (double gain) { return 20.0 * std::log10 (gain); }

struct BandCase
{
    Kind kind;
    int band;
};

void PrintTo (const BandCase& c, std::ostream* os) { *os << nameOf (c.kind) << " band " << c.band; }

std::string caseName (const testing::TestParamInfo<BandCase>& info)
{
    return std::string (nameOf (info.param.kind)) + "_band" + std::to_string (info.param.band);
}

std::vector<BandCase> everyClassAndBand()
{
    std::vector<BandCase> cases;
    for (Kind kind : { Kind::crossHigh, Kind::crossLow, Kind::order6, Kind::order10 })
        for (int band = 0; band < numSampleRateBands; ++band)
            cases.push_back ({ kind, band });
    return cases;
}

class BandFilterResponse : public testing::TestWithParam<BandCase>
{
protected:
    void SetUp() override
    {
        filter = makeFilter (GetParam().kind);
        fs = static_cast<double> (nominalRateOfBand (GetParam().band));
        filter->setSampleRate (static_cast<float> (fs));
    }

    // Long enough for the slowest set (order 10 at 192 kHz) to decay.
    std::vector<double> impulse()
    {
        return impulseResponse (1 << 15, [this] (double& x) { filter->process (x); });
    }

    std::unique_ptr<ModuleBase> filter;
    double fs = 0.0;
};
} // namespace

//==============================================================================
// Each set, at its band's nominal rate, has the corner and passband the
// design asks for.
TEST_P (BandFilterResponse, CornerAndPassband)
{
    const auto h = impulse();
    const Kind kind = GetParam().kind;

    if (kind == Kind::crossHigh || kind == Kind::crossLow)
    {
        EXPECT_NEAR (decibels (magnitudeAt (h, 10000.0, fs)), -3.0103, 0.001);
        const double passFrequency = kind == Kind::crossLow ? 0.0 : fs / 2.0;
        EXPECT_NEAR (magnitudeAt (h, passFrequency, fs), 1.0, 1.0e-9);
        return;
    }

    // Half power relative to the ripple peak; the DC trough is 0 dB. At
    // 176.4 and 192 kHz the order-10 poles crowd so close to z = 1 that the
    // set rounded to doubles lifts the ripple's last peak a little (0.045 and
    // 0.052 dB instead of 0.0435 dB). Around the spring's decimator the
    // order-10 filter cuts at a sixth of the rate in bands 0 and 1, the
    // decimated Nyquist frequency there.
    const bool crowded = kind == Kind::order10 && GetParam().band >= 6;
    const double corner = kind == Kind::order10 && GetParam().band < 2 ? fs / 6.0 : 4200.0;
    EXPECT_NEAR (decibels (magnitudeAt (h, corner, fs)), -2.967, crowded ? 0.005 : 0.001);
    EXPECT_NEAR (magnitudeAt (h, 0.0, fs), 1.0, crowded ? 1.0e-3 : 1.0e-6);

    double peak = 0.0;
    for (double f = 0.0; f <= corner; f += 10.0)
        peak = std::max (peak, decibels (magnitudeAt (h, f, fs)));
    EXPECT_LE (peak, crowded ? 0.055 : 0.05);
    EXPECT_GE (peak, 0.04); // the ripple is there: 0.0435 dB
}

// A constant settles to itself through the lowpasses and to 0 through the
// highpass. The order-10 recursion's rounding leaves it a little off: about
// 1e-7 up to 96 kHz, within 1e-3 at 176.4 and 192 kHz.
TEST_P (BandFilterResponse, StepSettles)
{
    double y = 0.0;
    for (int k = 0; k < 1 << 15; ++k)
    {
        y = 1.0;
        filter->process (y);
    }
    if (GetParam().kind == Kind::crossHigh)
        EXPECT_NEAR (y, 0.0, 1.0e-12);
    else if (GetParam().kind == Kind::order10)
        EXPECT_NEAR (y, 1.0, GetParam().band >= 6 ? 1.0e-3 : 1.0e-6);
    else
        EXPECT_NEAR (y, 1.0, 1.0e-9);
}

// After noise, a silent input leaves a tail that never reaches the subnormal
// range and ends far below any audible level.
TEST_P (BandFilterResponse, SilentTailStaysNormal)
{
    Noise noise (7u + static_cast<uint32_t> (GetParam().band));
    for (int k = 0; k < 4096; ++k)
    {
        double l = noise.next(), r = noise.next();
        filter->process (l, r);
    }

    double l = 0.0, r = 0.0;
    for (int k = 0; k < 100000; ++k)
    {
        l = r = 0.0;
        filter->process (l, r);
    }

    SubnormalWatch watch;
    double largest = 0.0;
    for (int k = 0; k < 1000; ++k)
    {
        l = r = 0.0;
        filter->process (l, r);
        largest = std::max ({ largest, std::abs (l), std::abs (r) });
    }
    EXPECT_FALSE (watch.touchedSubnormal());
    EXPECT_LT (largest, 1.0e-24);
}

INSTANTIATE_TEST_SUITE_P (EveryClassAndBand, BandFilterResponse, testing::ValuesIn (everyClassAndBand()), caseName);

//==============================================================================
TEST (BandFilter, PrintedFiguresAt44100)
{
    // -25.9 dB at 15 kHz, -29.3 dB at 5 kHz; their sum is +3 dB at 10 kHz.
    CrossLow10k low;
    CrossHigh10k high;
    const auto hl = impulseResponse (1 << 14, [&] (double& x) { low.process (x); });
    const auto hh = impulseResponse (1 << 14, [&] (double& x) { high.process (x); });
    EXPECT_NEAR (decibels (magnitudeAt (hl, 15000.0, 44100.0)), -25.9, 0.05);
    EXPECT_NEAR (decibels (magnitudeAt (hh, 5000.0, 44100.0)), -29.3, 0.05);

    std::vector<double> sum (hl.size());
    for (size_t k = 0; k < sum.size(); ++k)
        sum[k] = hl[k] + hh[k];
    EXPECT_NEAR (decibels (magnitudeAt (sum, 10000.0, 44100.0)), 3.0, 0.05);

    LP4k2_6P order6;
    ChirpDownSampleFilter order10;
    const auto h6 = impulseResponse (1 << 14, [&] (double& x) { order6.process (x); });
    const auto h10 = impulseResponse (1 << 14, [&] (double& x) { order10.process (x); });
    EXPECT_NEAR (decibels (magnitudeAt (h6, 4000.0, 44100.0)), -0.83, 0.01);
    EXPECT_NEAR (decibels (magnitudeAt (h6, 5000.0, 44100.0)), -17.0, 0.05);
    EXPECT_NEAR (decibels (magnitudeAt (h6, 8000.0, 44100.0)), -51.9, 0.05);
    EXPECT_NEAR (decibels (magnitudeAt (h10, 4000.0, 44100.0)), 0.04, 0.01);
    EXPECT_NEAR (decibels (magnitudeAt (h10, 5000.0, 44100.0)), -35.4, 0.05);
    EXPECT_NEAR (decibels (magnitudeAt (h10, 6000.0, 44100.0)), -60.8, 0.05);
}

TEST (BandFilter, BandEdgesPickTheUpperSet)
{
    const float edges[] { 23025.0f, 34050.0f, 46000.0f, 68000.0f, 92000.0f, 136200.0f, 184200.0f };
    for (int i = 0; i < 7; ++i)
    {
        CrossLow10k filter;
        filter.setSampleRate (std::nextafter (edges[i], 0.0f));
        EXPECT_EQ (filter.getSet().b[0], BandFilterSets::crossLow10k[i].b[0]) << edges[i];
        filter.setSampleRate (edges[i]);
        EXPECT_EQ (filter.getSet().b[0], BandFilterSets::crossLow10k[i + 1].b[0]) << edges[i];
    }

    // Before any setSampleRate a filter holds the 44.1 kHz set.
    LP4k2_6P fresh;
    EXPECT_EQ (fresh.getSet().c[0], BandFilterSets::lowpass4k2Order6[2].c[0]);

    // Rates no host means still pick a set.
    for (float odd : { 0.0f, -1.0f, 1234.5678f, 1.2e6f, std::numeric_limits<float>::quiet_NaN() })
    {
        ChirpDownSampleFilter filter;
        filter.setSampleRate (odd);
        double x = 1.0;
        filter.process (x);
        EXPECT_TRUE (std::isfinite (x)) << odd;
    }
}

// A new rate swaps the coefficients and keeps the histories.
TEST (BandFilter, SampleRateChangeKeepsState)
{
    CrossLow10k kept, cleared;
    for (auto* f : { &kept, &cleared })
    {
        double x = 1.0;
        f->process (x);
        f->setSampleRate (48000.0f);
    }
    cleared.resetBuffer();

    double a = 0.0, b = 0.0;
    kept.process (a);
    cleared.process (b);
    EXPECT_NE (a, 0.0);
    EXPECT_EQ (b, 0.0);
}

// The two names of the order-10 lowpass are one filter from 34050 Hz up. Below,
// where the spring's decimator keeps every third sample, the filter around it
// cuts at a sixth of the rate and the output lowpass keeps its 4.2 kHz.
TEST (BandFilter, SpringLowpassIsTheDownSampleFilterFrom34050Hz)
{
    for (float fs : { 22050.0f, 24000.0f })
    {
        SpringLowpassFilter output;
        output.setSampleRate (fs);
        const auto h = impulseResponse (1 << 14, [&] (double& x) { output.process (x); });
        EXPECT_NEAR (decibels (magnitudeAt (h, 4200.0, fs)), -2.967, 0.001) << fs;
    }

    for (float fs : { 34050.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        ChirpDownSampleFilter a;
        SpringLowpassFilter b;
        a.setSampleRate (fs);
        b.setSampleRate (fs);
        Noise noise;
        for (int k = 0; k < 4096; ++k)
        {
            double x = noise.next(), y = x;
            a.process (x);
            b.process (y);
            ASSERT_EQ (x, y) << fs << " " << k;
        }
    }
}

// Stereo runs each channel through its own state: the right channel of a
// stereo call equals a mono filter fed the right signal alone.
TEST (BandFilter, ChannelsAreIndependent)
{
    LP4k2_6P stereo, mono;
    Noise noise;
    for (int k = 0; k < 2048; ++k)
    {
        double l = noise.next(), r = noise.next(), m = r;
        stereo.process (l, r);
        mono.process (m);
        ASSERT_EQ (r, m) << k;
    }
}

// The denormal guard: a tiny input dies out to exactly 0 through the
// crossover pair at 44.1 and 48 kHz (elsewhere a rounding cycle far above
// the subnormal range remains, which SilentTailStaysNormal covers).
TEST (BandFilter, TinyInputDiesOutExactly)
{
    for (float fs : { 44100.0f, 48000.0f })
    {
        CrossLow10k low;
        CrossHigh10k high;
        low.setSampleRate (fs);
        high.setSampleRate (fs);
        double l = 1.0e-30, h = 1.0e-30;
        low.process (l);
        high.process (h);
        for (int k = 0; k < 64; ++k)
        {
            l = h = 0.0;
            low.process (l);
            high.process (h);
        }
        EXPECT_EQ (l, 0.0) << fs;
        EXPECT_EQ (h, 0.0) << fs;
    }
}
