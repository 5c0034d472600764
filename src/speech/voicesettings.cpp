/*
 * Keeps the read-aloud voice as five text values in one settings group; load and save must use the
 * same keys, or a saved choice is not found again.
 */
#include "speech/voicesettings.h"

#include "settings/settingsstore.h"

#include <cmath>

namespace VoiceSettings {

namespace {

const QString application = QStringLiteral("velluna");
const QString group = QStringLiteral("ReadAloud");

// An out-of-range level is dropped, not clamped: "1.5" gives 0, not 1.
double readLevel(const SettingsStore &store, const QString &key)
{
    bool ok = false;
    const double value = store.read(application, group, key, QString()).trimmed().toDouble(&ok);
    return ok && std::isfinite(value) && value >= -1 && value <= 1 ? value : 0.0;
}

} // namespace

VoiceChoice load(const SettingsStore &store)
{
    VoiceChoice choice;
    choice.engine = store.read(application, group, QStringLiteral("Engine"), QString()).trimmed();
    choice.locale = store.read(application, group, QStringLiteral("Language"), QString()).trimmed();
    // Unlike the engine and language, the voice is not trimmed: spaces around it count.
    choice.voice = store.read(application, group, QStringLiteral("Voice"), QString());
    choice.rate = readLevel(store, QStringLiteral("Rate"));
    choice.pitch = readLevel(store, QStringLiteral("Pitch"));
    return choice;
}

StoreResult save(SettingsStore &store, const VoiceChoice &choice)
{
    return store.writeAll(application, group,
                          {{QStringLiteral("Engine"), choice.engine},
                           {QStringLiteral("Language"), choice.locale},
                           {QStringLiteral("Voice"), choice.voice},
                           {QStringLiteral("Rate"), QString::number(choice.rate, 'f', 2)},
                           {QStringLiteral("Pitch"), QString::number(choice.pitch, 'f', 2)}});
}

} // namespace VoiceSettings
