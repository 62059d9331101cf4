// PageHost: what a wizard page needs of the window that stacks it: the project
// document, the dialog service, the remembered folders, which page is shown, a
// refresh of the commands' enabled state after the page's lists change, and the
// players of the sound and movie previews.
#pragma once

namespace glowmere {

class CKwelDoc;
class CMyPage;
class DialogService;
class MediaFactory;
struct RememberedFolders;

class PageHost {
  public:
    virtual ~PageHost() = default;

    virtual CKwelDoc& Document() = 0;
    virtual DialogService& Dialogs() = 0;
    virtual RememberedFolders& Folders() = 0;
    // The page shown now, or null.
    virtual CMyPage* ActivePage() const = 0;
    // The page at `index` (0 to 5), or null.
    virtual CMyPage* PageAt(int index) const = 0;
    // Applies the enabling rule of the commands; true when the project has content.
    virtual bool UpdateCommandStates() = 0;
    // Makes the devices that play the sound and movie previews: the system's players
    // unless a host gives others.
    virtual MediaFactory& Media();
};

}  // namespace glowmere
