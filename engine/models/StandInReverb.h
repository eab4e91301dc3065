#pragma once

#include "../base/ReverbModel.h"

// A model whose reverb is silent: it has the full model interface, parameter
// table and shared behaviour (fade, dry gain), but its wet signal is zero.
// It holds the place of a reverb type whose algorithm is not built yet.
template <class Derived>
class StandInReverb : public ReverbModel<Derived>
{
    using Base = ReverbModel<Derived>;

public:
    void setSampleRate (float fs) override { this->setSharedSampleRate (fs); }

    void resetBuffer() override {}
    void resetCoeffs() override { this->resetLevelCoeffs(); }
    void calc() override { this->calcLevels(); }

    void forceCalcParams() override
    {
        this->resetBuffer();
        this->forceFadeFromModelOn();
        this->announceArrangement();
        this->wideStereoSeen = this->wideStereo;
        this->setLevelsFromParameters();
        this->calc();
    }

    void setReverbValue (float v) { this->decayGain = ModelMath::decayGainOf (v); }
    void setToneValue (float) {}
    void calcTone() {}

    void processReverb (float* buffer, int numSamples)
    {
        for (int k = 0; k < numSamples; ++k)
            buffer[k] = static_cast<float> (this->mix (buffer[k], 0.0));
    }

    void processReverb (float* left, float* right, int numSamples)
    {
        this->checkStereoModeChange();
        for (int k = 0; k < numSamples; ++k)
        {
            double l = left[k], r = right[k];
            this->mix (l, r, 0.0, 0.0);
            left[k] = static_cast<float> (l);
            right[k] = static_cast<float> (r);
        }
    }

protected:
    using Base::Base;
};

namespace StandInTables
{
inline constexpr ModelParameterInfo sixParameters[] {
    { "Bypass", 1.0f }, { "StereoOn", 0.0f }, { "Reverb", 0.5f }, { "Tone", 0.5f }, { "DryLevel", 0.5f }, { "WetLevel", 0.5f },
};
} // namespace StandInTables
