#pragma once

namespace VTA::ProductInfo
{

// The product's fixed texts, shown by the About panel, the information box and the preset export.
constexpr const char* pluginName = "Tarnix KQ-3";
constexpr const char* version = "3.0.0";
constexpr const char* buildNumber = "332";

} // namespace VTA::ProductInfo
