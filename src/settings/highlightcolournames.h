#pragma once

#include "base/storeresult.h"

#include <QString>
#include <array>

class SettingsStore;

// The names the reader gives the eight highlight colours, and the colour used last, in the [Highlights]
// group of the settings file (Colour1 to Colour8, LastColour). A name missing or left blank is the default.
namespace HighlightColourNames {

inline constexpr int count = 8;
inline constexpr const char *defaults[count] = {"Yellow", "Green", "Blue", "Pink", "Orange", "Purple", "Grey", "Red"};

using Names = std::array<QString, count>;

inline Names defaultNames()
{
    Names names;
    for (int i = 0; i < count; ++i)
        names[std::size_t(i)] = QString::fromLatin1(defaults[i]);
    return names;
}
Names load(const SettingsStore &store);
// Blank names are written as blank, and read back as their defaults.
StoreResult save(SettingsStore &store, const Names &names);

// 0 to count - 1; the first colour when none was chosen yet or the file holds no such colour.
int lastColour(const SettingsStore &store);
StoreResult saveLastColour(SettingsStore &store, int colour);

// The colour a name stands for among `names`, by the name the reader gave it or else its default,
// letter case aside; -1 for none.
int colourNamed(const Names &names, const QString &name);

} // namespace HighlightColourNames
