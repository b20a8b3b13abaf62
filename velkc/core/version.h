// The version of the compiler as printed in headers and the version line.
#pragma once

inline constexpr const char* velk_version = "20250428";
inline constexpr int velk_build = 101;

// The core's identification line printed under -d.
inline constexpr const char* core_revision_line = "$Id: pelmor.cpp 101 2025-04-28 00:00:00 velk $";
