#include "platform/qt/qt_text_services.h"

#include <memory>

#include "platform/qt/qt_date_locale.h"
#include "platform/qt/qt_text_drawer.h"
#include "runtime/text/date_locale.h"
#include "runtime/text/text_drawer.h"

namespace glowmere {

namespace {
std::unique_ptr<QtTextDrawer> g_drawer;
std::unique_ptr<QtDateLocale> g_locale;
}  // namespace

void InstallQtTextServices() {
    if (!g_drawer)
        g_drawer = std::make_unique<QtTextDrawer>();
    if (!g_locale)
        g_locale = std::make_unique<QtDateLocale>(QLocale::system());
    SetTextDrawer(g_drawer.get());
    SetDateLocale(g_locale.get());
}

void RemoveQtTextServices() {
    SetTextDrawer(nullptr);
    SetDateLocale(nullptr);
    g_drawer.reset();
    g_locale.reset();
}

}  // namespace glowmere
