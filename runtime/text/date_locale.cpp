/*
 * Holds the installed locale in an atomic pointer, so readers need no lock, and falls back to one
 * static English locale while none is set.
 */
#include "runtime/text/date_locale.h"

#include <atomic>

#include "runtime/text/english_date_locale.h"

namespace glowmere {

namespace {

const EnglishDateLocale& FallbackLocale() {
    static const EnglishDateLocale english;
    return english;
}

std::atomic<const DateLocale*> g_locale{nullptr};

}  // namespace

const DateLocale& GetDateLocale() {
    const DateLocale* l = g_locale.load();
    return l ? *l : FallbackLocale();
}

void SetDateLocale(const DateLocale* locale) {
    g_locale.store(locale);
}

}  // namespace glowmere
