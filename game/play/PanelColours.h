#pragma once
// Text colours of the question panel.

#include <QtGlobal>

namespace torvex::colours {

constexpr quint32 kQuestion = 0x0099FF;     // the question, and the rating prompt
constexpr quint32 kOption = 0x999900;       // the three options
constexpr quint32 kRight = 0x33CC00;        // the right option and the praise
constexpr quint32 kConsolation = 0xFF66FF;  // the consolation

}  // namespace torvex::colours
