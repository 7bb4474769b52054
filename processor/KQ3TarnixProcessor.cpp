// SPDX-License-Identifier: GPL-3.0-or-later
#include "processor/KQ3TarnixProcessor.h"

#include "dsp/KQ3TarnixDsp.h"
#include "processor/ParameterLink.h"

namespace VTA
{

// Static because it runs as the argument of the base constructor, before any member of this object
// exists.
juce::AudioProcessor::BusesProperties KQ3TarnixProcessor::makeBuses()
{
    return BusesProperties()
        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
        .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)
        .withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

KQ3TarnixProcessor::KQ3TarnixProcessor() : BaseProcessor (makeBuses())
{
    // createParameters fills the slot ids that its ParameterLink looks up, so the link cannot be
    // built earlier. The "OK" root type set after it becomes the tag of saved chunks;
    // setStateInformation refuses any other, so changing it would orphan existing states.
    dspEngine = std::make_unique<KQ3TarnixDsp> (this);
    createParameters();
    apvts.state = juce::ValueTree ("OK");
    createPrograms();
}

KQ3TarnixProcessor::~KQ3TarnixProcessor()
{
    // The link first, then the engine, while the parameter tree they refer to still stands.
    parameterLink.reset();
    dspEngine.reset();
}

bool KQ3TarnixProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (! mainBusesEnabled (layouts))
        return false;

    const auto mainInput = layouts.getMainInputChannelSet();
    const auto mainOutput = layouts.getMainOutputChannelSet();
    // A layout with a single input bus counts as having a disabled sidechain, whose size of 0
    // passes the check below.
    const auto sidechain =
        layouts.inputBuses.size() > 1 ? layouts.getChannelSet (true, 1) : juce::AudioChannelSet::disabled();

    const auto sidechainFits = sidechain.size() <= 2;

    if (mainInput.size() == 2 && sidechainFits && mainOutput.size() == 2)
        return true;

    // Mono pairs only with mono: 1 in and 2 out is refused, while a stereo sidechain beside a mono
    // main bus is accepted.
    return mainInput.size() == 1 && sidechainFits && mainOutput.size() == 1;
}

} // namespace VTA

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new VTA::KQ3TarnixProcessor(); }
