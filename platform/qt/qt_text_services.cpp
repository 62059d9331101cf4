/*
 * Keeps one system-locale QtDateLocale and registers it as the date locale; removal unregisters it
 * before destroying it.
 */
#include "platform/qt/qt_text_services.h"

#include <memory>

#include "platform/qt/qt_date_locale.h"
#include "runtime/text/date_locale.h"

namespace glowmere {

namespace {
std::unique_ptr<QtDateLocale> g_locale;
}  // namespace

void InstallQtTextServices() {
    if (!g_locale)
        g_locale = std::make_unique<QtDateLocale>(QLocale::system());
    SetDateLocale(g_locale.get());
}

void RemoveQtTextServices() {
    SetDateLocale(nullptr);
    g_locale.reset();
}

}  // namespace glowmere
