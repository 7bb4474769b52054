// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace VTA::ProductInfo
{

// The product's fixed texts, shown by the About panel, the information box and the preset export;
// the build defines them once (the top CMakeLists.txt).
constexpr const char* pluginName = JucePlugin_Name;
constexpr const char* companyName = JucePlugin_Manufacturer;
constexpr const char* version = JucePlugin_VersionString;
constexpr const char* buildNumber = KQ3_BUILD_NUMBER;

} // namespace VTA::ProductInfo
