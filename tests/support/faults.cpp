/*
 * Builds a child-process environment that preloads the fault shim through LD_PRELOAD and sets the
 * shim's variables on top of the given environment.
 */
#include "support/faults.h"

QProcessEnvironment WithFaults(const QList<std::pair<QString, QString>>& faults, QProcessEnvironment environment)
{
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(ZANVERO_FAULTSHIM));
    // A sanitized child wants its runtime first among the preloaded libraries.
    const QString asan = environment.value(QStringLiteral("ASAN_OPTIONS"));
    // Any existing options are kept; for example, "detect_leaks=0" becomes
    // "detect_leaks=0:verify_asan_link_order=0".
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       asan + (asan.isEmpty() ? "" : ":") + QStringLiteral("verify_asan_link_order=0"));
    // Applied last, so a fault entry overrides any variable of the same name.
    for (const auto& [name, value] : faults)
        environment.insert(name, value);
    return environment;
}
