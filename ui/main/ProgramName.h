#pragma once

// The program's file name, as its console output names it.
inline constexpr const char* kProgramName = "cpl-tk3x0";
