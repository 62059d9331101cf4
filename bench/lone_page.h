// A page of the editor shown by itself for a benchmark, the way the main window
// shows its active page, with a host of the test's (the dialogs answer nothing).
#pragma once

#include <QCoreApplication>

#include "tests/gui/editor/ui/pages/lone_page_host.h"

namespace glowmere::bench {

template <typename Page>
void ShowAlone(Page& page, testing::LonePageHost& host, int width, int height) {
    page.LoadFromDocument(host.Document());
    page.resize(width, height);
    page.show();
    page.CreatePageWindow();
    host.active = &page;
    page.OnSetActive();
    QCoreApplication::processEvents();
}

}  // namespace glowmere::bench
