#pragma once
// The desktop program's own settings beyond the three choices of FLARECAL.INI: window sizes,
// folders last used, the number of threads a sweep uses, and the like. They live in
// $XDG_CONFIG_HOME/Flarecal/Flarecal.conf (usually ~/.config), never in the data folder, so the
// data folder's files keep exactly their layout.

#include <QString>
#include <QVariant>

namespace flarecal {

class Preferences {
public:
    /// The value stored under `key` ("group/name"), or `fallback` when there is none.
    static QVariant Value(const QString &key, const QVariant &fallback = {});
    static void SetValue(const QString &key, const QVariant &value);
    static void Remove(const QString &key);

    /// The file they are kept in.
    static QString FileName();
};

/// Threads a calculation sweeps on: 0 (the default) every core, 1 one thread.
inline const QString kSweepThreadsKey = QStringLiteral("calculation/threads");

/// The stored thread count, 0 when none is stored or it is not a count.
int SweepThreadsPreference();

/// Whether a record file with other hard links is left uncompacted (true, the default) or
/// compacted anyway, which parts it from its other names.
inline const QString kKeepHardLinksKey = QStringLiteral("records/keepHardLinks");
bool KeepHardLinksPreference();

}  // namespace flarecal
