// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "processor/BaseProcessor.h"

namespace VTA
{

class ParameterLink;

// The compressor's processor: its buses, parameters, programs, engine and the Gain/Output link.
class KQ3TarnixProcessor : public BaseProcessor
{
public:
    KQ3TarnixProcessor();
    ~KQ3TarnixProcessor() override;

    juce::AudioProcessorEditor* createEditor() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void createParameters() override;
    void createPrograms() override;

    std::unique_ptr<ParameterLink> parameterLink;

private:
    static BusesProperties makeBuses();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (KQ3TarnixProcessor)
};

} // namespace VTA
