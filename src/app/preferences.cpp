/*
 * Reads and writes the settings through a QSettings object made anew for each call, so nothing is
 * held here between calls.
 */
#include "app/preferences.h"

#include <QSettings>

#include <algorithm>

namespace flarecal {
namespace {

// Returning by value relies on C++17 copy elision, as a QSettings cannot be copied or moved.
QSettings Store()
{
    // The native format on Linux is this same INI text at $XDG_CONFIG_HOME/Flarecal/Flarecal.conf.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Flarecal"),
                     QStringLiteral("Flarecal"));
}

}  // namespace

QVariant Preferences::Value(const QString &key, const QVariant &fallback) { return Store().value(key, fallback); }

void Preferences::SetValue(const QString &key, const QVariant &value) { Store().setValue(key, value); }

void Preferences::Remove(const QString &key) { Store().remove(key); }

QString Preferences::FileName() { return Store().fileName(); }

int SweepThreadsPreference()
{
    bool ok = false;
    const int threads = Preferences::Value(kSweepThreadsKey, 0).toInt(&ok);
    // Text such as "abc" fails the conversion and gives 0, as does -3; 4 stays 4.
    return ok ? std::max(threads, 0) : 0;
}

bool KeepHardLinksPreference() { return Preferences::Value(kKeepHardLinksKey, true).toBool(); }

}  // namespace flarecal
