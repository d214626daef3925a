#pragma once
#include <QColor>
#include <cstdint>

// Colours are given as 0x00BBGGRR values; 0xFF000000 means the automatic (default) colour.
inline constexpr std::uint32_t AutomaticColor = 0xFF000000;

inline QColor ColorFromColorRef(std::uint32_t bbggrr) {
    if (bbggrr == AutomaticColor) return QColor();
    return QColor(bbggrr & 0xFF, (bbggrr >> 8) & 0xFF, (bbggrr >> 16) & 0xFF);
}

inline std::uint32_t ColorRefFromColor(const QColor& color) {
    if (!color.isValid()) return AutomaticColor;
    return static_cast<std::uint32_t>(color.red()) | (static_cast<std::uint32_t>(color.green()) << 8) |
           (static_cast<std::uint32_t>(color.blue()) << 16);
}
