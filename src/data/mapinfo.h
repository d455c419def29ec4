#pragma once
// The program's table of maps and their sizes in cells (Data/MapInfo.txt).

#include <QString>

#include <array>

namespace velkor {

inline constexpr int kMaxMaps = 513;

// Columns: 0 the map's file name, 1 its width, 2 its height, as the file gives them.
inline std::array<std::array<QString, 3>, kMaxMaps> MapInfoTable;
inline int MapInfoCount = 0;

// Reads MapInfoFile once at start-up; a failure is reported and the maps
// before the failing line stay.
void LoadMapInfo();

// An empty table (the tests' fresh start).
void ResetMapInfoTable();

// The row of the first map whose file name equals name exactly, or -1.
int FindMapInfoIndex(const QString& name);

} // namespace velkor
