// The main window's part for a page shown by itself, in tests and benchmarks: the
// document, the dialogs, the remembered folders and the players the caller gives,
// the page counted as the one shown.
#pragma once

#include "editor/document/editor_state.h"
#include "editor/document/kwel_doc.h"
#include "editor/ui/pages/page_host.h"
#include "platform/media/media_device.h"

namespace glowmere::testing {

class LonePageHost : public PageHost {
  public:
    explicit LonePageHost(DialogService& dialogs) : dialogs_(dialogs), doc_(dialogs) {}
    CKwelDoc& Document() override { return doc_; }
    DialogService& Dialogs() override { return dialogs_; }
    RememberedFolders& Folders() override { return folders_; }
    CMyPage* ActivePage() const override { return active; }
    CMyPage* PageAt(int) const override { return active; }
    bool UpdateCommandStates() override { return true; }
    MediaFactory& Media() override { return media != nullptr ? *media : PageHost::Media(); }

    CMyPage* active = nullptr;
    // The players to use; the system's when null.
    MediaFactory* media = nullptr;

  private:
    DialogService& dialogs_;
    CKwelDoc doc_;
    RememberedFolders folders_;
};

}  // namespace glowmere::testing
