// SPDX-License-Identifier: GPL-3.0-or-later
// What the module tells its host of its own accord. A host takes an automated value or an edit
// gesture for a change the user made (and marks the session modified), so the read-only meter,
// written every block, must tell it nothing; hosts that poll still read it moving.
#include "StateChunkText.h"
#include "VstTestHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace kq3test;

namespace
{
constexpr int gainReductionIndex = 0, gainIndex = 5, ratioIndex = 6;
constexpr int blockSize = 256;
constexpr double sampleRate = 44100.0;

// A 1 kHz sine on the main pair that swells block by block, silence on the side-chain.
void processBlock (VstTestHost& host, int block)
{
    const auto level = 0.05 * (block % 20 + 1);
    std::vector<std::vector<float>> inputs (4, std::vector<float> (blockSize, 0.0f));
    std::vector<std::vector<float>> outputs (2, std::vector<float> (blockSize, 0.0f));

    for (int i = 0; i < blockSize; ++i)
        inputs[0][(size_t) i] = inputs[1][(size_t) i] =
            (float) (level * std::sin (2.0 * M_PI * 1000.0 * (block * blockSize + i) / sampleRate));

    host.processFloat (inputs, outputs);
}

float valueOf (VstTestHost& host, int index) { return host.effect()->getParameter (host.effect(), index); }

bool isMeterNotification (const HostCall& call)
{
    const auto opcode = call.opcode;
    return call.index == gainReductionIndex
        && (opcode == hostOp::automate || opcode == hostOp::updateDisplay || opcode == hostOp::beginEdit
            || opcode == hostOp::endEdit);
}

void expectNoMeterNotification (const VstTestHost& host)
{
    for (const auto& call : host.calls())
        EXPECT_FALSE (isMeterNotification (call)) << "opcode " << call.opcode << " for the meter";
}

std::string chunkTextOf (VstTestHost& host)
{
    void* data = nullptr;
    const auto size = host.dispatch (op::getChunk, 0, 0, &data);
    return size > 9 && data != nullptr ? std::string ((const char*) data + 8, (size_t) size - 9) : std::string();
}

// The number a state text holds for a parameter, or NaN.
double savedValueOf (const std::string& text, const std::string& id)
{
    const auto key = "id=\"" + id + "\" value=\"";
    const auto at = text.find (key);
    return at == std::string::npos ? std::nan ("") : std::stod (text.substr (at + key.size()));
}

// Lets a notification JUCE's client sends later from its message thread arrive.
void letLateNotificationsArrive() { VstTestHost::idle (std::chrono::milliseconds (200)); }
}

TEST (HostNotification, AMovingMeterTellsTheHostNothingWhileHostsThatPollSeeItMove)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (sampleRate, blockSize);
    host.effect()->setParameter (host.effect(), gainIndex, 1.0f);
    host.effect()->setParameter (host.effect(), ratioIndex, 1.0f);
    host.clearCalls();

    std::set<float> meterValues;

    for (int block = 0; block < 40; ++block)
    {
        processBlock (host, block);
        meterValues.insert (valueOf (host, gainReductionIndex));
    }

    letLateNotificationsArrive();

    EXPECT_GE (meterValues.size(), 10u) << "the meter moves";
    expectNoMeterNotification (host);
    EXPECT_TRUE (host.callsWith (hostOp::automate).empty());

    // The saved state holds the meter's value of the last block, as getParameter does.
    EXPECT_EQ ((float) savedValueOf (chunkTextOf (host), "Gain Reduction"), valueOf (host, gainReductionIndex));
}

TEST (HostNotification, ARestoredStateSetsTheMeterWithoutTellingTheHost)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (sampleRate, blockSize);

    for (int block = 0; block < 4; ++block)
        processBlock (host, block);

    host.clearCalls();
    auto chunk = wrap (stateDeclaration
                       + "<OK><PARAM id=\"Gain Reduction\" value=\"0.375\"/><PARAM id=\"Gain\" value=\"0.25\"/></OK>");
    host.dispatch (op::setChunk, 0, (intptr_t) chunk.size(), chunk.data());
    letLateNotificationsArrive();

    EXPECT_EQ (valueOf (host, gainReductionIndex), 0.375f);
    EXPECT_EQ (valueOf (host, gainIndex), 0.25f);
    expectNoMeterNotification (host);

    // The host still hears of the controls the state changed.
    bool gainAnnounced = false;

    for (const auto& call : host.callsWith (hostOp::automate))
        gainAnnounced = gainAnnounced || (call.index == gainIndex && call.opt == 0.25f);

    EXPECT_TRUE (gainAnnounced);
}

TEST (HostNotification, AProgramChangeBetweenBlocksAnnouncesTheNineControlsOnceAndNoEdit)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (sampleRate, blockSize);
    processBlock (host, 0);
    host.clearCalls();

    processBlock (host, 1);
    host.dispatch (op::setProgram, 0, 5); // "Presence"
    processBlock (host, 2);
    processBlock (host, 3);
    letLateNotificationsArrive();

    // Presence's values, in the order the program sets them (host indices).
    const std::vector<std::pair<int, float>> expected {
        { 1, 1.0f },  { 2, 1.0f },      { 3, 1.0f },   { 5, 0.675f }, { 6, 1.0f },
        { 7, 0.15f }, { 8, 0.226667f }, { 9, 0.396f }, { 4, 0.0f },
    };
    std::vector<std::pair<int, float>> announced;

    for (const auto& call : host.callsWith (hostOp::automate))
        announced.emplace_back (call.index, call.opt);

    EXPECT_EQ (announced, expected);
    EXPECT_TRUE (host.callsWith (hostOp::beginEdit).empty());
    EXPECT_TRUE (host.callsWith (hostOp::endEdit).empty());
    expectNoMeterNotification (host);
    EXPECT_EQ (host.dispatch (op::getProgram), 5);
}

TEST (HostNotification, StatesRestoredWhileAnotherThreadProcessesNeverTellTheHostOfTheMeter)
{
    VstTestHost host (VstTestHost::defaultModulePath());
    host.start (sampleRate, blockSize);
    host.effect()->setParameter (host.effect(), gainIndex, 1.0f);
    host.effect()->setParameter (host.effect(), ratioIndex, 1.0f);
    processBlock (host, 0);
    host.clearCalls();

    std::atomic<bool> restoring { true };
    std::thread hostThread ([&host, &restoring] {
        for (int round = 0; round < 200; ++round)
        {
            auto chunk = wrap (stateDeclaration + "<OK><PARAM id=\"Gain Reduction\" value=\""
                               + std::to_string (round % 10 / 10.0) + "\"/><PARAM id=\"Gain\" value=\"1.0\"/></OK>");
            host.dispatch (op::setChunk, 0, (intptr_t) chunk.size(), chunk.data());
        }

        restoring = false;
    });

    for (int block = 1; restoring; ++block)
        processBlock (host, block);

    hostThread.join();
    letLateNotificationsArrive();

    expectNoMeterNotification (host);
    EXPECT_TRUE (std::isfinite (valueOf (host, gainReductionIndex)));
}
