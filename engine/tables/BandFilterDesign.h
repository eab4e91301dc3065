#pragma once

#include <iosfwd>
#include <vector>

// The design rule of the fixed band-split and resampling filters: the
// bilinear transform, with the corner prewarped, of an analog prototype,
// designed at a band's nominal sample rate. The stored sets in
// BandFilterSets.cpp were written by writeBandFilterSetsSource() (the band
// filter tests regenerate the file when TAVILON_REGENERATE_TABLES is set).
namespace BandFilterDesign
{
enum class Response
{
    butterworthLowpass,  // -3 dB at the corner, gain 1 at DC, zeros at z = -1
    butterworthHighpass, // -3 dB at the corner, gain 1 at Nyquist, zeros at z = +1
    chebyshevLowpass     // 0.5 % ripple, half power at the corner, gain 1 at DC, zeros at z = -1
};

// One coefficient set in the stored layout: the distinct numerator
// coefficients b0 .. b(order/2), then 1, then the feedback coefficients
// c1 .. c(order) with the sign folded in (y = sum b x + sum c y).
// The poles are computed in extended precision; b0 is then fitted to the
// feedback coefficients as rounded to double, so that the stored set has
// exactly unit gain at DC (lowpass) or Nyquist (highpass).
std::vector<double> designSet (Response response, int order, double cornerHz, double sampleRate);

// Half-power point of the order-10 lowpass around the spring's low decimator
// in a band: a sixth of the band's nominal rate in bands 0 and 1, where the
// decimator keeps every third sample (the decimated Nyquist frequency, below
// 4.2 kHz there), 4200 Hz in the others.
double decimationLowpassCorner (int band);

// The whole source of BandFilterSets.cpp: every class's set for every
// sample-rate band, the 44.1 and 48 kHz bands as given, the others designed.
void writeBandFilterSetsSource (std::ostream& out);
} // namespace BandFilterDesign
