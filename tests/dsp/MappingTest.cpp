// SPDX-License-Identifier: GPL-3.0-or-later
#include "dsp/KQ3TarnixDspInternals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using VTA::KQ3TarnixDsp;

namespace
{
// At 44.1 kHz the engine oversamples 4x, so its one-pole coefficients belong to 176400 Hz. Raising
// this rate to 50 kHz or more changes the factor, and oversampledRate would then have to follow.
constexpr double rate = 44100.0;
constexpr double oversampledRate = 4 * rate;

// Time constant back from a one-pole coefficient.
double timeConstant (double coeff) { return -1.0 / (std::log (1.0 - coeff) * oversampledRate); }

// The caller owns the returned engine; the tests put it straight into a unique_ptr. Four inputs
// and two outputs give it two main and two side-chain channels.
KQ3TarnixDsp* preparedEngine()
{
    auto* dsp = new KQ3TarnixDsp (nullptr);
    dsp->prepare (rate, 512, 4, 2);
    return dsp;
}
}

// slot is the number that setParameter takes, element the index into targets, and the two
// numberings differ: Link is slot 2 and starts on, while element 2 starts at 0.
struct TargetCase
{
    int slot;
    int element;
    float value;
    double expected;
};

class MappingTargets : public ::testing::TestWithParam<TargetCase>
{};

TEST_P (MappingTargets, GivesTheTargetOfTheTable)
{
    const TargetCase& tc = GetParam();
    std::unique_ptr<KQ3TarnixDsp> dsp (preparedEngine());
    dsp->setParameter (tc.slot, tc.value);
    // Checks the target and not the gliding value, so no block has to be processed first. The
    // comparison allows 4 units in the last place.
    EXPECT_DOUBLE_EQ (internals (*dsp).targets[tc.element], tc.expected);
}

// The Ratio rows fit (22 + 10000 * taper (10 * (1 - value))) / 11022. At 0.5 the taper gives
// 0.143, so 1452 / 11022 = 0.1317; turning Ratio up lowers the factor. The switch rows pin a
// strict threshold: exactly 0.5 is off, and the float just above it is on.
INSTANTIATE_TEST_SUITE_P (
    Table, MappingTargets,
    ::testing::Values (
        TargetCase { KQ3TarnixDsp::gainSlot, KQ3TarnixDsp::gain, 0.0f, -0.09342392623149721 },
        TargetCase { KQ3TarnixDsp::gainSlot, KQ3TarnixDsp::gain, 0.5f, 0.0 },
        TargetCase { KQ3TarnixDsp::gainSlot, KQ3TarnixDsp::gain, 1.0f, 0.09342392623149721 },
        TargetCase { KQ3TarnixDsp::ratioSlot, KQ3TarnixDsp::ratio, 0.0f, 10022.0 / 11022.0 },
        TargetCase { KQ3TarnixDsp::ratioSlot, KQ3TarnixDsp::ratio, 0.5f, 0.13173652694610777 },
        TargetCase { KQ3TarnixDsp::ratioSlot, KQ3TarnixDsp::ratio, 1.0f, 22.0 / 11022.0 },
        TargetCase { KQ3TarnixDsp::ratioSlot, KQ3TarnixDsp::ratio, -0.5f, 10022.0 / 11022.0 }, // position clamped
        TargetCase { KQ3TarnixDsp::ratioSlot, KQ3TarnixDsp::ratio, 1.5f, 22.0 / 11022.0 },
        TargetCase { KQ3TarnixDsp::outputSlot, KQ3TarnixDsp::output, 0.0f, 0.0 },
        TargetCase { KQ3TarnixDsp::outputSlot, KQ3TarnixDsp::output, 0.5f, 0.6182352798230905 },
        TargetCase { KQ3TarnixDsp::outputSlot, KQ3TarnixDsp::output, 1.0f, 110000.0 / 13300.0 },
        TargetCase { KQ3TarnixDsp::outputSlot, KQ3TarnixDsp::output, 0.611f, 1.0249107415314254 },
        TargetCase { KQ3TarnixDsp::powerSlot, KQ3TarnixDsp::power, 0.5f, 0.0 },
        TargetCase { KQ3TarnixDsp::powerSlot, KQ3TarnixDsp::power, 0.5000001f, 1.0 },
        TargetCase { KQ3TarnixDsp::limitSlot, KQ3TarnixDsp::limit, 0.5f, 0.0 },
        TargetCase { KQ3TarnixDsp::limitSlot, KQ3TarnixDsp::limit, 0.5000001f, 1.0 },
        TargetCase { KQ3TarnixDsp::linkSlot, KQ3TarnixDsp::link, 0.5f, 0.0 },
        TargetCase { KQ3TarnixDsp::linkSlot, KQ3TarnixDsp::link, 0.5000001f, 1.0 },
        TargetCase { KQ3TarnixDsp::extScSlot, KQ3TarnixDsp::extSc, 0.5f, 0.0 },
        TargetCase { KQ3TarnixDsp::extScSlot, KQ3TarnixDsp::extSc, 0.5000001f, 1.0 }));

// No block runs between the calls, so the flag has to follow inside setParameter itself, while the
// audible Power change glides towards its target.
TEST (Mapping, PowerSwitchesTheMeterFlagAtOnce)
{
    std::unique_ptr<KQ3TarnixDsp> dsp (preparedEngine());
    dsp->setParameter (KQ3TarnixDsp::powerSlot, 0.5f);
    EXPECT_FALSE (internals (*dsp).powerOn);
    dsp->setParameter (KQ3TarnixDsp::powerSlot, 0.5000001f);
    EXPECT_TRUE (internals (*dsp).powerOn);
}

struct TimeCase
{
    int slot;
    float value;
    // Computed as resistance times capacitance, the form in which the last Release row is written
    // out.
    double expectedTau; // seconds, of the coefficient that the slot drives
    float actsAs; // the value whose coefficient this one gives exactly
};

class MappingTimes : public ::testing::TestWithParam<TimeCase>
{};

// Each case is checked twice: the time constant against the table within a relative 1e-9, and the
// coefficient bit for bit against a second engine that was sent actsAs. The second check tells a
// clamped position from one that merely lands close.
TEST_P (MappingTimes, GivesTheTimeConstantOfTheTable)
{
    const TimeCase& tc = GetParam();
    std::unique_ptr<KQ3TarnixDsp> dsp (preparedEngine());
    dsp->setParameter (tc.slot, tc.value);
    // Picks the coefficient that the slot under test drives; a slot other than Attack counts as
    // Release.
    auto coefficientOf = [&tc] (KQ3TarnixDsp& d) {
        return tc.slot == KQ3TarnixDsp::attackSlot ? internals (d).attackCoeff : internals (d).releaseCoeff;
    };
    EXPECT_NEAR (timeConstant (coefficientOf (*dsp)), tc.expectedTau, 1e-9 * tc.expectedTau);
    // The coupling time constants, about 67.3 ms and 70.4 ms, do not depend on either control, so
    // the same numbers must hold in every row.
    EXPECT_NEAR (timeConstant (internals (*dsp).releaseCouplingCoeff), 68000 * 9.89e-7, 1e-12);
    EXPECT_NEAR (timeConstant (internals (*dsp).attackCouplingCoeff), 68000 * 1.035e-6, 1e-12);

    std::unique_ptr<KQ3TarnixDsp> reference (preparedEngine());
    reference->setParameter (tc.slot, tc.actsAs);
    EXPECT_EQ (coefficientOf (*dsp), coefficientOf (*reference));
}

// Attack goes through the taper: at 0.5 it is (100 + 10000 * 0.143) * 1.035e-6 = 0.00158355 s.
// Release is linear: at 0.5 it is 600000 * 9.89e-7 = 0.5934 s. Attack stops at position 1, but
// Release carries on past it, which is why 1.7 acts as 1.7 there.
INSTANTIATE_TEST_SUITE_P (
    Table, MappingTimes,
    ::testing::Values (TimeCase { KQ3TarnixDsp::attackSlot, 0.0f, 0.0001035, 0.0f },
                       TimeCase { KQ3TarnixDsp::attackSlot, 0.5f, 0.00158355, 0.5f },
                       TimeCase { KQ3TarnixDsp::attackSlot, 1.0f, 0.0104535, 1.0f },
                       TimeCase { KQ3TarnixDsp::attackSlot, 1.7f, 0.0104535, 1.0f }, // the position is clamped
                       TimeCase { KQ3TarnixDsp::releaseSlot, 0.0f, 0.0989, 0.0f },
                       TimeCase { KQ3TarnixDsp::releaseSlot, 0.5f, 0.5934, 0.5f },
                       TimeCase { KQ3TarnixDsp::releaseSlot, 1.0f, 1.0879, 1.0f },
                       TimeCase { KQ3TarnixDsp::releaseSlot, 1.7f, (1.7f * 1000000.0 + 100000.0) * 9.89e-7, 1.7f }));

TEST (Mapping, AttackAndReleaseEachKeepTheOtherStoredValue)
{
    std::unique_ptr<KQ3TarnixDsp> dsp (preparedEngine());
    // Neither value sent here is the start value 0.5. If an Attack change fell back to the start
    // Release, the time constant would jump from 0.2967 s to 0.5934 s and the comparison below
    // would fail.
    dsp->setParameter (KQ3TarnixDsp::releaseSlot, 0.2f);
    const double release = internals (*dsp).releaseCoeff;
    dsp->setParameter (KQ3TarnixDsp::attackSlot, 0.9f);
    EXPECT_EQ (internals (*dsp).releaseCoeff, release);
    const double attack = internals (*dsp).attackCoeff;
    dsp->setParameter (KQ3TarnixDsp::releaseSlot, 0.7f);
    EXPECT_EQ (internals (*dsp).attackCoeff, attack);
    EXPECT_EQ (internals (*dsp).attackValue, 0.9f);
    EXPECT_EQ (internals (*dsp).releaseValue, 0.7f);
}

// One engine keeps its start values and the other is sent every default from the parameter table.
// They must agree exactly, so changing a default in the table also means changing the engine's
// start values.
TEST (Mapping, StartValuesEqualTheMappingOfTheDefaults)
{
    std::unique_ptr<KQ3TarnixDsp> start (preparedEngine()), mapped (preparedEngine());
    for (const auto& parameter : VTA::KQ3TarnixParameterTable::inputs)
        mapped->setParameter (parameter.slot, parameter.defaultValue);

    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (internals (*mapped).targets[j], internals (*start).targets[j]) << j;
    EXPECT_EQ (internals (*mapped).powerOn, internals (*start).powerOn);
    EXPECT_EQ (internals (*mapped).releaseCoeff, internals (*start).releaseCoeff);
    EXPECT_EQ (internals (*mapped).releaseCouplingCoeff, internals (*start).releaseCouplingCoeff);
    EXPECT_EQ (internals (*mapped).attackCoeff, internals (*start).attackCoeff);
    EXPECT_EQ (internals (*mapped).attackCouplingCoeff, internals (*start).attackCouplingCoeff);

    // The start targets themselves: Power, Limit and Link on, no gain offset, the ratio
    // factor of Ratio 0 and the output gain of Output 0.611, Ext SC off.
    const double startTargets[] = { 1.0, 1.0, 0.0, 0.9092723643621847, 1.0249107415314254, 1.0, 0.0 };
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (internals (*start).targets[j], startTargets[j]) << j;
    EXPECT_EQ (internals (*start).attackValue, 0.5f);
    EXPECT_EQ (internals (*start).releaseValue, 0.5f);

    // A newly made engine holds the same targets before any prepare.
    KQ3TarnixDsp constructed (nullptr);
    // Only the targets are compared here, because the time coefficients depend on the sample rate,
    // which this engine has not been given.
    for (int j = 0; j < 7; ++j)
        EXPECT_EQ (internals (constructed).targets[j], internals (*start).targets[j]) << j;
    EXPECT_EQ (constructed.latency, 32);
}

TEST (Mapping, TaperReadsOnlyItsElevenPoints)
{
    EXPECT_EQ (KQ3TarnixDsp::taper (10.0), 1.0);
    EXPECT_EQ (KQ3TarnixDsp::taper (0.0), 0.0);
    EXPECT_DOUBLE_EQ (KQ3TarnixDsp::taper (5.0), 0.143);
    EXPECT_DOUBLE_EQ (KQ3TarnixDsp::taper (9.5), 0.9545);
    EXPECT_EQ (KQ3TarnixDsp::taper (std::numeric_limits<double>::quiet_NaN()), 0.0);
}

namespace
{
// Holds what setParameter can change: the Power flag, the stored Attack and Release values, the
// seven targets and the four time coefficients. A new piece of mapped state has to be added here
// too, or MappingIgnored will not notice it changing.
struct Snapshot
{
    bool powerOn;
    float attack, release;
    double values[11];

    explicit Snapshot (KQ3TarnixDsp& dsp) : Snapshot (VTA::internals (dsp)) {}

    explicit Snapshot (const VTA::KQ3TarnixDspInternals& d)
        : powerOn (d.powerOn), attack (d.attackValue),
          release (d.releaseValue), values { d.targets[0],  d.targets[1],         d.targets[2],
                                             d.targets[3],  d.targets[4],         d.targets[5],
                                             d.targets[6],  d.releaseCoeff,       d.releaseCouplingCoeff,
                                             d.attackCoeff, d.attackCouplingCoeff }
    {}

    // Compares exactly. NaN equals nothing, itself included, so a NaN that got into the state also
    // fails here. A reported index of 7 or more is a time coefficient, in the order of the
    // constructor.
    void expectEqual (const Snapshot& o) const
    {
        EXPECT_EQ (powerOn, o.powerOn);
        EXPECT_EQ (attack, o.attack);
        EXPECT_EQ (release, o.release);
        for (int i = 0; i < 11; ++i)
            EXPECT_EQ (values[i], o.values[i]) << i;
    }
};
}

struct IgnoredCase
{
    int slot;
    float value;
};

class MappingIgnored : public ::testing::TestWithParam<IgnoredCase>
{};

TEST_P (MappingIgnored, ChangesNothing)
{
    std::unique_ptr<KQ3TarnixDsp> dsp (preparedEngine());
    // Moves Gain away from its start first, so that an ignored call which reset the engine to its
    // start values would show up as well.
    dsp->setParameter (KQ3TarnixDsp::gainSlot, 0.7f);
    const Snapshot before (*dsp);
    dsp->setParameter (GetParam().slot, GetParam().value);
    before.expectEqual (Snapshot (*dsp));
}

constexpr float nanValue = std::numeric_limits<float>::quiet_NaN();
constexpr float infValue = std::numeric_limits<float>::infinity();

// The valid slots are 0 to 8; the first three rows send ordinary values, so only the slot number
// can be the reason to ignore them. Infinity must be dropped, not clamped like a Ratio of 1.5. A
// bare comparison with 0.5 would let NaN turn Power off and infinity turn Ext SC on, and both
// would differ from the start state.
INSTANTIATE_TEST_SUITE_P (Slots, MappingIgnored,
                          ::testing::Values (IgnoredCase { 9, 0.0f }, IgnoredCase { -1, 1.0f },
                                             IgnoredCase { 64, 1.0f },
                                             // Values that are not finite are ignored in every slot.
                                             IgnoredCase { 0, nanValue }, IgnoredCase { 3, nanValue },
                                             IgnoredCase { 3, infValue }, IgnoredCase { 4, nanValue },
                                             IgnoredCase { 5, nanValue }, IgnoredCase { 6, -infValue },
                                             IgnoredCase { 7, nanValue }, IgnoredCase { 8, infValue }));
