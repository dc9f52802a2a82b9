#pragma once

// The process-wide catalogue of measurement-list columns: list-item id to display name.
// Ids 0-16 are the colour values, 17-417 the spectral values at id + 363 nm, 418-442 the condition
// and information columns; 443 is only the name of an id without an entry.

#include <QString>

namespace ListItemCatalog {

inline constexpr int FirstSpectralId = 17;  // 380 nm
inline constexpr int LastSpectralId = 417;  // 780 nm
inline constexpr int FirstConditionId = 418;
inline constexpr int LastColumnId = 442;
inline constexpr int ColumnCount = 443;     // ids 0 to 442 are columns
inline constexpr int UnknownId = 443;       // the fallback name
inline constexpr int WavelengthOffset = 363; // wavelength of a spectral id, nm
inline constexpr int LvId = 3;
inline constexpr int LeId = 15;
inline constexpr int WideColumnWidth = 152;

// Assigns all 444 entries from the current UI texts and the program locale, undoing any renaming.
// Safe on any thread: readers see the old or the new catalogue, never a mix.
void Build();
// The entry of id, or the entry of 443 when id has none. A copy; safe on any thread.
QString Name(int id);
// Sets (or creates) the entry of id.
void SetName(int id, const QString& name);

// True for the ids whose default column width is 152.
bool IsWideColumn(int id);
// The built name of a spectral id: its wavelength as a whole number in the program locale and "nm".
QString SpectralName(int id);

} // namespace ListItemCatalog
