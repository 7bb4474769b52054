// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/KQ3TarnixEditor.h"

#include "dsp/KQ3TarnixDsp.h"
#include "editor/LayoutBounds.h"
#include "editor/widgets/ImageMeter.h"
#include "editor/widgets/Toggle.h"
#include "processor/KQ3TarnixProcessor.h"
#include "processor/ParameterLink.h"

#include <memory>

namespace VTA
{

namespace
{
    using Engine = KQ3TarnixDsp;
    namespace Layout = EditorLayout;

    // Switches the Gain/Output link for the two knobs, and off again if they go while it is held.
    struct GainOutputLinkGuard
    {
        explicit GainOutputLinkGuard (ParameterLink& l) : link (l) {}

        ~GainOutputLinkGuard()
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

    Toggle* makeToggle (const char* image, const Layout::ToggleLayout& place, bool inverted)
    {
        auto* toggle = new Toggle (image, boundsOf (place.bounds));
        toggle->inverted = inverted;

        // Only the first column of a two-column strip is ever shown.
        if (place.columns > 1)
        {
            toggle->setNumColumns (place.columns);
            toggle->setColumn (0);
        }

        return toggle;
    }

    Knob* makeKnob (const char* image, const Layout::Box& bounds)
    {
        return new Knob (image, Layout::knobFrames, boundsOf (bounds), false);
    }

    // Both meters count their frames from the end of the strip.
    ImageMeter* makeMeter (const char* image, const Layout::MeterLayout& place)
    {
        auto* meter = new ImageMeter (image, place.frames, boundsOf (place.bounds));
        meter->inverted = true;
        return meter;
    }
}

KQ3TarnixEditor::KQ3TarnixEditor (KQ3TarnixProcessor& processorToUse) : BaseEditor (processorToUse)
{
    addButton (makeToggle ("PowerSwitch_png", Layout::powerSwitch, false), Engine::powerSlot);
    addButton (makeToggle ("ButtonLimit_png", Layout::limitButton, true), Engine::limitSlot);
    addButton (makeToggle ("ButtonLink_png", Layout::stereoLinkButton, true), Engine::linkSlot);
    addButton (makeToggle ("ButtonSC_png", Layout::sidechainButton, true), Engine::extScSlot);

    // While the right button is held on Gain or Output, moving one moves the other the opposite way.
    // The guard goes with the last of the four callables, that is with the knobs: a drag that the
    // closing window cuts short, before its release arrives, does not leave the two coupled.
    const auto guard =
        std::make_shared<GainOutputLinkGuard> (*static_cast<KQ3TarnixProcessor&> (baseProcessor).parameterLink);
    const auto enableLink = [guard] { guard->set (true); };
    const auto disableLink = [guard] { guard->set (false); };

    auto* gain = makeKnob ("KnobGain_png", Layout::gainKnob);
    gain->onRightMouseDown = enableLink;
    gain->onRightMouseUp = disableLink;
    addKnob (gain, Engine::gainSlot);

    addKnob (makeKnob ("KnobRatio_png", Layout::ratioKnob), Engine::ratioSlot);
    addKnob (makeKnob ("KnobAttack_png", Layout::attackKnob), Engine::attackSlot);
    addKnob (makeKnob ("KnobRelease_png", Layout::releaseKnob), Engine::releaseSlot);

    auto* output = makeKnob ("KnobOutput_png", Layout::outputKnob);
    output->onRightMouseDown = enableLink;
    output->onRightMouseUp = disableLink;
    addKnob (output, Engine::outputSlot);

    addMeter (makeMeter ("GRMeter_png", Layout::gainReductionMeter), Engine::gainReductionMeter);
    addMeter (makeMeter ("ThreshMeter_png", Layout::thresholdMeter), Engine::thresholdMeter);

    // The About area lies over the top-right corner of the artwork, the version line beside it.
    aboutButton.setBounds (boundsOf (Layout::aboutArea));
    about.versionLabel.setBounds (baseWidth - Layout::versionLabelFromRight,
                                  Layout::versionLabelY,
                                  about.versionLabel.getWidth(),
                                  about.versionLabel.getHeight());

    // Last, so that the knob settings reach all five knobs.
    menu.loadSettings();
}

} // namespace VTA
