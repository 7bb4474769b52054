// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/KQ3TarnixEditor.h"

#include "dsp/KQ3TarnixDsp.h"
#include "editor/widgets/ImageMeter.h"
#include "editor/widgets/Toggle.h"
#include "processor/KQ3TarnixProcessor.h"
#include "processor/ParameterLink.h"

#include <memory>

namespace VTA
{

namespace
{
    constexpr int knobFrames = 101;
    constexpr int gainReductionFrames = 9;
    constexpr int thresholdFrames = 11;

    using Engine = KQ3TarnixDsp;

    // Switches the Gain/Output link for the two knobs, and off again if they go while it is held.
    struct LinkGuard
    {
        explicit LinkGuard (ParameterLink& l) : link (l) {}

        ~LinkGuard()
        {
            if (held)
                link.enabled = false;
        }

        void set (bool on)
        {
            held = on;
            link.enabled = on;
        }

        ParameterLink& link;
        bool held = false;
    };

    Toggle* makeToggle (const char* image, juce::Rectangle<int> bounds, bool inverted, int numColumns)
    {
        auto* toggle = new Toggle (image, bounds);
        toggle->inverted = inverted;

        // Only the first column of a two-column strip is ever shown.
        if (numColumns > 1)
        {
            toggle->setNumColumns (numColumns);
            toggle->setColumn (0);
        }

        return toggle;
    }
}

KQ3TarnixEditor::KQ3TarnixEditor (KQ3TarnixProcessor& processorToUse) : BaseEditor (processorToUse)
{
    addButton (makeToggle ("PowerSwitch_png", { 30, 33, 88, 51 }, false, 1), Engine::powerSlot);
    addButton (makeToggle ("ButtonLimit_png", { 157, 30, 40, 40 }, true, 1), Engine::limitSlot);
    addButton (makeToggle ("ButtonLink_png", { 194, 30, 40, 40 }, true, 2), Engine::linkSlot);
    addButton (makeToggle ("ButtonSC_png", { 728, 30, 40, 40 }, true, 2), Engine::extScSlot);

    // While the right button is held on Gain or Output, moving one moves the other the opposite way.
    // The guard goes with the last of the four callables, that is with the knobs: a drag that the
    // closing window cuts short, before its release arrives, does not leave the two coupled.
    const auto guard = std::make_shared<LinkGuard> (*static_cast<KQ3TarnixProcessor&> (baseProcessor).parameterLink);
    const auto enableLink = [guard] { guard->set (true); };
    const auto disableLink = [guard] { guard->set (false); };

    auto* gain = new Knob ("KnobGain_png", knobFrames, { 242, 33, 74, 74 }, false);
    gain->onRightMouseDown = enableLink;
    gain->onRightMouseUp = disableLink;
    addKnob (gain, Engine::gainSlot);

    addKnob (new Knob ("KnobRatio_png", knobFrames, { 345, 33, 74, 74 }, false), Engine::ratioSlot);
    addKnob (new Knob ("KnobAttack_png", knobFrames, { 447, 33, 74, 74 }, false), Engine::attackSlot);
    addKnob (new Knob ("KnobRelease_png", knobFrames, { 549, 33, 74, 74 }, false), Engine::releaseSlot);

    auto* output = new Knob ("KnobOutput_png", knobFrames, { 649, 33, 74, 74 }, false);
    output->onRightMouseDown = enableLink;
    output->onRightMouseUp = disableLink;
    addKnob (output, Engine::outputSlot);

    auto* gainReduction = new ImageMeter ("GRMeter_png", gainReductionFrames, { 770, 52, 110, 29 });
    gainReduction->inverted = true;
    addMeter (gainReduction, Engine::gainReductionMeter);

    auto* threshold = new ImageMeter ("ThreshMeter_png", thresholdFrames, { 880, 52, 27, 30 });
    threshold->inverted = true;
    addMeter (threshold, Engine::thresholdMeter);

    // The About area lies over the top-right corner of the artwork, the version line beside it.
    aboutButton.setBounds (925, 10, 100, 100);
    about.versionLabel.setBounds (baseWidth - 140, 15, about.versionLabel.getWidth(), about.versionLabel.getHeight());

    // Last, so that the knob settings reach all five knobs.
    menu.loadSettings();
}

} // namespace VTA
